// The fuzz targets: one per layer that reads outside text, with its seed
// corpus and the checks it makes on a result.

#include "fuzz.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_options.h"
#include "platform/db/types.h"
#include "platform/xml/dom.h"

#include <QDir>

#include <algorithm>

namespace fuzz {

namespace {

// Doubling the quote keeps the value inside the literal: it's becomes N'it''s'. The N prefix marks
// national text, which the Chinese seeds need.
QString literal(const QString& value) {
  QString quoted = value;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("N'") + quoted + QLatin1Char('\'');
}

// Values of every visible row, as "type:text" per field, in cursor order.
QStringList snapshot(db::Recordset& rs) {
  QStringList rows;
  // A statement that returns no rows, such as an update, may leave the recordset closed; that and
  // an empty one both give an empty list, and the cursor is not moved.
  if (rs.State() != db::adStateOpen || rs.RecordCount() == 0) return rows;
  const int fields = rs.Fields().Count();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QStringList values;
    for (int i = 0; i < fields; ++i) {
      const QVariant v = rs.Fields(i).Value();
      // The type id makes a change of type visible even where the text stays the same: the int 1
      // gives "2:1", the string 1 gives "10:1". Null gets a word of its own, so it differs from an
      // empty string, which gives "10:".
      values << (v.isNull() ? QStringLiteral("null") : QString::number(v.typeId()) + QLatin1Char(':') + v.toString());
    }
    rows << values.join(QLatin1Char('|'));
  }
  return rows;
}

// Drops the table before creating it, so it can run on a new file as well as after an input that
// changed, emptied or removed the table. The rows differ on purpose in what they hold: Chinese
// text, a quote, an empty name, nulls, a negative number and a time of day.
const char* const kAccountSetup =
    "if object_id('Inventory') is not null drop table Inventory\n"
    "create table Inventory (cInvCode nvarchar(60), cInvName nvarchar(255), iid int primary key, q decimal(28,6), "
    "d datetime)\n"
    "insert into Inventory values ('A', N'螺丝', 1, 1.5, '2024-01-01'), ('b', N'it''s', 2, null, null), "
    "(N'CkCk', '', 3, -2, '2023-12-31 23:59:59')";

// A temporary account file speaking T-SQL, with the Inventory table.
class Account {
 public:
  explicit Account(const QString& path) {
    db::SqliteOpenOptions options;
    options.path = path;
    options.create = true;
    connection_.Open(db::sqliteConnectionString(options));
    reset();
  }
  // Back to the three rows, whatever the last input did to them.
  void reset() {
    try {
      // An input may have opened a transaction and not ended it. It is rolled back first, so that
      // the setup does not run inside it and get undone later. An error here is ignored, but one
      // from the setup below escapes.
      if (connection_.InTransaction()) connection_.RollbackTrans();
    } catch (const db::Error&) {
      // nothing open any more
    }
    connection_.Execute(QString::fromUtf8(kAccountSetup));
  }
  db::Connection& connection() { return connection_; }

 private:
  db::Connection connection_;
};

// T-SQL texts parsed, translated and run on the account.
class TsqlTarget : public Target {
 public:
  explicit TsqlTarget(const QString& path) : account_(path) {}
  QString name() const override { return QStringLiteral("tsql"); }
  QStringList words() const override {
    // The mutator puts a space on each side of a word it inserts, so the words carry none at their
    // ends. The bar separates them here, so no word can contain one.
    return QStringLiteral(
               "select|from|where|and|or|not|null|is|in|like|between|case|when|then|else|end|as|top 1|"
               "distinct|order by|group by|having|union|union all|into|#t|tempdb..w|insert|values|update|"
               "set|delete|declare|@v|int|nvarchar(10)|decimal(38,4)|if|begin|end|exec|isnull(|"
               "convert(int,|cast(|substring(|left(|right(|str(|ltrim(|replicate(|charindex(|"
               "dateadd(day,|datediff(day,|getdate()|newid()|count(*)|sum(|max(|exists|with (nolock)|"
               "inner join|left join|on|Inventory|cInvCode|cInvName|iid|q|d|1|0|-1|''|N'x'|'2024-01-01'")
        .split(QLatin1Char('|'));
  }
  QStringList seeds() const override {
    return {
        QStringLiteral("select 1-1-1-1"),
        QStringLiteral("select substring('abc', 2, 3), left(N'螺丝', 1), len('x '), charindex('b', 'abc')"),
        QStringLiteral("select cInvCode, isnull(q,0) + 1 as q from Inventory with (nolock) where cInvName like "
                       "N'%螺%' order by cInvCode desc"),
        QStringLiteral("select top 1 convert(decimal(38,4), isnull(q,0)) * 2 / 3 from Inventory"),
        QStringLiteral("select convert(nvarchar(20), d, 23), dateadd(day, 1, d), convert(char, convert(money, q), 2) "
                       "from Inventory"),
        QStringLiteral("update Inventory set q = q + 1 where iid = 1"),
        QStringLiteral("declare @n int set @n = 5 if @n > 3 begin select @n * 2 end else select 0"),
        QStringLiteral("select case when q > 1 then 'a' when q is null then 'n' else 'b' end from Inventory"),
        QStringLiteral("select ltrim(str(sum(q), 30, 2)) from Inventory group by cInvCode having count(*) > 0 "
                       "union select '1'"),
        QStringLiteral("insert into Inventory (cInvCode, cInvName, iid, q) values ('Z', N'it''s', 9, 1.5) "
                       "delete from Inventory where iid = 9"),
        QStringLiteral("select N'abc' + 'def' as v, replicate('x', 3), upper(cInvCode) from Inventory"),
        QStringLiteral("select identity(int,1,1) as k, cInvCode into #t from Inventory where 1 = 0 drop table #t"),
        QStringLiteral("if exists (select 1 from Inventory where iid in (1, 2)) select 'y' else select 'n'"),
        QStringLiteral("select ((((iid)))) * (q - (1 + 2)) from Inventory where not (iid between 1 and 2)"),
        // a digit of another script outside a literal is no number
        QStringLiteral("select ０"),
        QStringLiteral("select cInvName as 名称１, N'０１Ａ😀' + cInvCode from Inventory where cInvCode <> N'Ａ'"),
    };
  }
  Outcome run(const QString& input) override {
    Outcome outcome = Outcome::Result;
    try {
      // Declared inside the try block so that the recordset is destroyed before reset() drops the
      // table it may have read from.
      db::Recordset rows;
      account_.connection().Execute(input, rows);
      // The rows are read only to make every value pass through the cursor and its conversions;
      // the list is thrown away. With arbitrary T-SQL there is no expected result to compare, so
      // any rows or a db::Error will do.
      snapshot(rows);
    } catch (const db::Error& e) {
      lastError = QString::fromUtf8(e.what());
      outcome = Outcome::Error;
    }
    // Runs after a result and after an error alike, because a batch can change the table and then
    // fail. The next input then starts from the same three rows and does not depend on this one.
    account_.reset();
    return outcome;
  }

 private:
  Account account_;
};

// A value as a T-SQL string literal: it comes back as it went in, or the
// statement fails.
class TsqlLiteralTarget : public Target {
 public:
  explicit TsqlLiteralTarget(const QString& path) : account_(path) {}
  QString name() const override { return QStringLiteral("tsql-literal"); }
  QStringList seeds() const override {
    return {QStringLiteral("abc"),        QStringLiteral("螺丝 M8"),
            QStringLiteral("it's"),       QString(),
            QStringLiteral("a\tb c "),    QStringLiteral("9999999999999999999"),
            QStringLiteral("--x /* y */")};
  }
  // The value makes two trips: through a bare select, then through a table column. Either
  // statement may refuse it with a db::Error, but once a statement has accepted the value it must
  // come back exactly.
  Outcome run(const QString& input) override {
    db::Recordset rows;
    try {
      account_.connection().Execute(QStringLiteral("select ") + literal(input) + QStringLiteral(" as v"), rows);
    } catch (const db::Error& e) {
      lastError = QString::fromUtf8(e.what());
      return Outcome::Error;
    }
    check(rows, input, "selected");
    // stored in a table and read back
    try {
      // The key 99 is free, since the setup uses only 1 to 3.
      account_.connection().Execute(QStringLiteral("insert into Inventory (cInvCode, cInvName, iid) values ('L', ") +
                                    literal(input) + QStringLiteral(", 99)"));
    } catch (const db::Error& e) {
      lastError = QString::fromUtf8(e.what());
      account_.reset();
      return Outcome::Error;
    }
    db::Recordset stored;
    // Outside any try block on purpose: the insert succeeded, so a failure to read the row back is
    // a finding and not an accepted error.
    account_.connection().Execute(QStringLiteral("select cInvName from Inventory where iid = 99"), stored);
    check(stored, input, "stored");
    // Taking out the one added row is enough here, as the value is only data and nothing else in
    // the table changed. If the check above throws, this line is not reached.
    account_.connection().Execute(QStringLiteral("delete from Inventory where iid = 99"));
    return Outcome::Result;
  }

 private:
  static void check(db::Recordset& rows, const QString& input, const char* how) {
    if (rows.State() != db::adStateOpen || rows.Eof()) throw Wrong(QStringLiteral("no row"));
    // A null value turns into an empty string here, and QString compares null and empty as equal,
    // so an empty input passes if it comes back as null.
    const QString back = rows.Fields(0).Value().toString();
    if (back != input)
      throw Wrong(
          QStringLiteral("%1, came back as \"%2\"").arg(QLatin1String(how), QString::fromStdString(escape(back))));
  }

 public:
 private:
  Account account_;
};

// Recordset Filter criteria on rows of the account.
class FilterTarget : public Target {
 public:
  explicit FilterTarget(const QString& path) : account_(path) {
    // Opened once and used for every input. A filter only hides rows and run() changes none, so
    // the account needs no reset between inputs.
    rows_.Open(QStringLiteral("select cInvCode, cInvName, iid, q, d from Inventory order by iid"),
               account_.connection(), db::adOpenStatic, db::adLockBatchOptimistic);
    // Taken before any filter is set, so it is the count of all rows, 3 with the standard setup,
    // and the upper limit for run().
    total_ = rows_.RecordCount();
  }
  QString name() const override { return QStringLiteral("filter"); }
  QStringList words() const override {
    return QStringLiteral(
               "AND|OR|NOT|LIKE|IN|=|<>|>=|<=|NULL|cInvCode|cInvName|iid|q|d|'A'|'%x*'|#2024-01-01#|"
               "1|-1.5|''")
        .split(QLatin1Char('|'));
  }
  QStringList seeds() const override {
    return {QStringLiteral("cInvCode = 'A' AND q > 0"),
            QStringLiteral("(cInvName LIKE '螺*' OR iid = 2) AND (q <> 1.5 OR q = NULL)"),
            QStringLiteral("iid >= 1 AND iid <= 2 OR cInvCode <> 'b'"),
            QStringLiteral("d > #2023-12-31# AND cInvName = 'x'"),
            QStringLiteral("((iid = 1) OR (iid = 2)) AND ((q > 0) OR (q < 0))"),
            QStringLiteral("cInvName LIKE '%''s' OR cInvCode = 'CKCK'"),
            QStringLiteral("q = -2.000 AND d = '2023-12-31 23:59:59'")};
  }
  Outcome run(const QString& input) override {
    Outcome outcome = Outcome::Result;
    try {
      rows_.setFilter(input);
      const long long count = rows_.RecordCount();
      // A filter can only narrow the rows, so any count from 0 to 3 is accepted. Which rows remain
      // is not checked.
      if (count < 0 || count > total_)
        throw Wrong(QStringLiteral("%1 rows of %2 after the filter").arg(count).arg(total_));
      snapshot(rows_);
    } catch (const db::Error& e) {
      lastError = QString::fromUtf8(e.what());
      outcome = Outcome::Error;
    }
    // Clears the criteria after a result or a db::Error, so the next input is applied to the whole
    // recordset. It stands outside the try block, so an error in clearing is a finding.
    rows_.setFilter(QString());
    return outcome;
  }

 private:
  Account account_;
  db::Recordset rows_;
  long long total_ = 0;
};

// The two rows lack different attributes, so tests for a missing one tell them apart:
// //z:row[not(@q)] matches only the first. The mixed case of CkCk gives the case-insensitive $ieq$
// something to match against 'ckck'.
const char* const kListDocument =
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
    "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
    "<z:row cInvCode=\"CkCk\" cInvName=\"螺丝\" iid=\"1\"/><z:row cInvCode=\"b\" iid=\"2\" q=\"1.5\"/>"
    "</rs:data></xml>";

// XPath, with "$ieq$", over a small list document.
class XPathTarget : public Target {
 public:
  // Parsed once and shared by all inputs, since run() only queries the document.
  XPathTarget() { doc_.loadXML(QString::fromUtf8(kListDocument)); }
  QString name() const override { return QStringLiteral("xpath"); }
  QStringList words() const override {
    return QStringLiteral(
               "//|/|z:row|rs:data|@cInvCode|@iid|*|..|.|[|]|and|or|not(|count(|position()|last()|"
               "contains(|translate(|text()|node()|$ieq$|$eq$|=|!=|'ckck'|\"x\"|1|ancestor::|"
               "following-sibling::|@*|::")
        .split(QLatin1Char('|'));
  }
  QStringList seeds() const override {
    return {QStringLiteral("//z:row[@cInvCode $ieq$ 'ckck']"),
            QStringLiteral("//z:row[@cInvCode $ieq$ 'ckck' or @cInvName $ieq$ '螺丝']"),
            QStringLiteral("/xml/rs:data/z:row[@iid = '1' and @q > 1]"),
            QStringLiteral("//z:row[not(@q)]"),
            QStringLiteral("//z:row[@cInvCode $ieq$ \"B\"][position() = 1]"),
            QStringLiteral("//*[contains(@cInvName, '螺')]")};
  }
  Outcome run(const QString& input) override {
    try {
      // The selected nodes are dropped: an expression passes if it gives any selection or an
      // xml::Error. What remains to be found is a crash, a hang or another kind of exception.
      doc_.selectNodes(input);
    } catch (const xml::Error& e) {
      lastError = QString::fromUtf8(e.what());
      return Outcome::Error;
    }
    return Outcome::Result;
  }

 private:
  xml::DomDocument doc_;
};

// XML texts loaded into the DOM; a loaded document saves to a text that
// loads again to the same text.
class DomTarget : public Target {
 public:
  QString name() const override { return QStringLiteral("dom"); }
  QStringList seeds() const override {
    return {QString::fromUtf8(kListDocument), QStringLiteral("<a b='1'>t<![CDATA[x<y]]><!-- c --><?pi x?><c/></a>"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"&amp;&lt;&quot;\">&#x87BA;</r>"),
            QStringLiteral("<!DOCTYPE r><r xmlns:p=\"u\"><p:x p:y=\"2\">  </p:x></r>")};
  }
  Outcome run(const QString& input) override {
    QString saved;
    try {
      xml::DomDocument doc;
      // Text can be refused in two ways, by a false return with the reason in parseError() or by
      // an xml::Error, and both count as a clear error.
      if (!doc.loadXML(input)) {
        lastError = doc.parseError().reason;
        return Outcome::Error;
      }
      saved = doc.xml();
    } catch (const xml::Error& e) {
      lastError = QString::fromUtf8(e.what());
      return Outcome::Error;
    }
    // From here on the text is the DOM's own output, so refusing it is a finding. The comparison
    // is with the first saved text and not with the input, whose spelling, such as single quotes
    // around an attribute, need not survive a save.
    xml::DomDocument again;
    if (!again.loadXML(saved)) throw Wrong(QStringLiteral("the saved text does not load"));
    if (again.xml() != saved) throw Wrong(QStringLiteral("saving the reloaded document changes its text"));
    return Outcome::Result;
  }
};

// A value set as an attribute and as element text, saved and reloaded.
class DomValueTarget : public Target {
 public:
  QString name() const override { return QStringLiteral("dom-value"); }
  QStringList seeds() const override {
    return {QStringLiteral("abc"), QStringLiteral("螺丝 <M8> & \"x\" 'y'"), QString(), QStringLiteral(" a\tb ")};
  }
  Outcome run(const QString& input) override {
    QString saved;
    try {
      xml::DomDocument doc;
      // Gives a document of the shape <r v="abc"><t>abc</t></r>, so one save exercises the
      // escaping rules of attributes and of element text together.
      xml::Node root = doc.appendChild(doc.createElement("r"));
      root.setAttribute("v", input);
      root.appendChild(doc.createElement("t")).setText(input);
      saved = doc.xml();
    } catch (const xml::Error& e) {
      lastError = QString::fromUtf8(e.what());
      return Outcome::Error;
    }
    xml::DomDocument again;
    if (!again.loadXML(saved)) throw Wrong(QStringLiteral("the saved text does not load"));
    const xml::Node root = again.documentElement();
    const QString attribute = root.getAttribute("v").value_or(QStringLiteral("(none)"));
    const QString text = root.firstChild().text();
    // Text of white space alone is not kept as a node, as a DOM that does not
    // preserve white space loads it; attributes keep every character.
    const bool blank = std::all_of(input.begin(), input.end(), [](QChar c) {
      return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    // The attribute must match in every case. The text may differ only when the input is all white
    // space and came back empty: a lone tab may return as "", but " a" must keep its space.
    if (attribute != input || (text != input && !(blank && text.isEmpty())))
      throw Wrong(QStringLiteral("read back as attribute \"%1\", text \"%2\"")
                      .arg(QString::fromStdString(escape(attribute)), QString::fromStdString(escape(text))));
    return Outcome::Result;
  }
};

// The list document of a recordset with pending changes.
QString savedRecordset(db::Connection& connection) {
  // Leaves one pending change of each kind: row 1 is edited, row 2 deleted and a row with iid 7
  // added, while row 3 stays as it was. No UpdateBatch follows, so with batch locking the changes
  // stay in the recordset, and the saved document has to describe them.
  db::Recordset rows;
  rows.Open(QStringLiteral("select cInvCode, cInvName, iid, q, d from Inventory order by iid"), connection,
            db::adOpenStatic, db::adLockBatchOptimistic);
  // The query orders by iid, so this is the row with iid 1 and the MoveNext below reaches iid 2.
  rows.MoveFirst();
  rows.Fields(QStringLiteral("cInvName")).setValue(QStringLiteral("changed"));
  rows.Update();
  rows.MoveNext();
  rows.Delete();
  rows.AddNew({QStringLiteral("cInvCode"), QStringLiteral("iid"), QStringLiteral("q")},
              {QStringLiteral("new"), 7, 2.25});
  xml::DomDocument doc;
  rows.Save(doc);
  return doc.xml();
}

// The recordset of a saved list document, which must load: what one save
// wrote, the next open reads.
void reopen(const QString& saved, db::Recordset& rows) {
  // Only a failed parse becomes Wrong here; an error thrown by Open passes to the caller. It
  // therefore matters whether a caller wraps this in endsInLayerError: inside, such an error is an
  // accepted outcome, outside it is a finding.
  xml::DomDocument doc;
  if (!doc.loadXML(saved)) throw Wrong(QStringLiteral("the saved document does not load"));
  rows.Open(doc);
}

// Runs `step`; an error of the database or XML layer is a clear error (its
// message kept in `lastError`), anything else escapes.
template <class Step>
bool endsInLayerError(QString& lastError, Step&& step) {
  // The result is true only when a layer error was caught. A step that fails in another way
  // returns normally and has to tell its caller through a captured variable.
  try {
    step();
    return false;
  } catch (const db::Error& e) {
    lastError = QString::fromUtf8(e.what());
  } catch (const xml::Error& e) {
    lastError = QString::fromUtf8(e.what());
  }
  return true;
}

// List documents opened as recordsets; what opens saves and reopens to the
// same rows.
class RowsetTarget : public Target {
 public:
  // The seed is made from the account's connection, so account_ must stay declared before seed_.
  // There is only this one seed, so input 0 is the document itself and a splice takes its stretch
  // from the same text.
  explicit RowsetTarget(const QString& path) : account_(path), seed_(savedRecordset(account_.connection())) {}
  QString name() const override { return QStringLiteral("rowset"); }
  QStringList seeds() const override { return {seed_}; }
  Outcome run(const QString& input) override {
    QStringList first;
    QString saved;
    bool loaded = true;
    if (endsInLayerError(lastError,
                         [&] {
                           xml::DomDocument doc;
                           if (!doc.loadXML(input)) {
                             lastError = doc.parseError().reason;
                             // The return below leaves only the lambda, and endsInLayerError then
                             // gives false. This flag is what turns a refused document into an
                             // error instead of letting the empty saved text go on to reopen().
                             loaded = false;
                             return;
                           }
                           db::Recordset rows;
                           rows.Open(doc);
                           // Taken before the save, so that the comparison is with the rows as
                           // they were first opened.
                           first = snapshot(rows);
                           xml::DomDocument out;
                           rows.Save(out);
                           saved = out.xml();
                         }) ||
        !loaded)
      return Outcome::Error;
    db::Recordset again;
    // Not wrapped in endsInLayerError: a document that this layer has just written must open, so
    // any error here is a finding.
    reopen(saved, again);
    const QStringList second = snapshot(again);
    // Compares rows in cursor order, with the type and text of each field, so a changed order, a
    // lost row or an int that returns as a string all count as differences.
    if (second != first)
      throw Wrong(QStringLiteral("reopened rows differ: \"%1\" became \"%2\"")
                      .arg(QString::fromStdString(escape(first.join(QLatin1Char('/')))),
                           QString::fromStdString(escape(second.join(QLatin1Char('/'))))));
    return Outcome::Result;
  }

 private:
  Account account_;
  QString seed_;
};

// A text value saved in a list document and reopened comes back unchanged.
class RowsetValueTarget : public Target {
 public:
  explicit RowsetValueTarget(const QString& path) : account_(path), seed_(savedRecordset(account_.connection())) {}
  QString name() const override { return QStringLiteral("rowset-value"); }
  QStringList seeds() const override {
    return {QStringLiteral("abc"), QStringLiteral("螺丝 <M8> & \"x\" 'y'"), QStringLiteral(" a\tb\n")};
  }
  Outcome run(const QString& input) override {
    QString saved;
    if (endsInLayerError(lastError, [&] {
          db::Recordset rows;
          // Each input starts from a fresh recordset read from the seed document, so no value set
          // by an earlier input is left over. The account itself serves only to make that seed.
          reopen(seed_, rows);
          rows.MoveFirst();
          rows.Fields(QStringLiteral("cInvName")).setValue(input);
          rows.Update();
          xml::DomDocument out;
          rows.Save(out);
          saved = out.xml();
        }))
      return Outcome::Error;
    db::Recordset again;
    reopen(saved, again);
    // The value was set on the first row, so the check relies on saving and reopening keeping that
    // row first.
    again.MoveFirst();
    const QString back = again.Fields(QStringLiteral("cInvName")).Value().toString();
    if (back != input) throw Wrong(QStringLiteral("came back as \"%1\"").arg(QString::fromStdString(escape(back))));
    return Outcome::Result;
  }

 private:
  Account account_;
  QString seed_;
};

}  // namespace

// Each target with a database gets a file of its own, so statements run by one cannot touch the
// table of another. The folder must exist and outlast the targets, which hold their connections
// open; runFuzz declares it before its loop for that reason. All targets are built, even when the
// options select only some.
std::vector<std::unique_ptr<Target>> makeTargets(const QString& workDir) {
  const QDir dir(workDir);
  std::vector<std::unique_ptr<Target>> targets;
  targets.push_back(std::make_unique<TsqlTarget>(dir.filePath(QStringLiteral("tsql.db"))));
  targets.push_back(std::make_unique<TsqlLiteralTarget>(dir.filePath(QStringLiteral("literal.db"))));
  targets.push_back(std::make_unique<FilterTarget>(dir.filePath(QStringLiteral("filter.db"))));
  targets.push_back(std::make_unique<XPathTarget>());
  targets.push_back(std::make_unique<DomTarget>());
  targets.push_back(std::make_unique<DomValueTarget>());
  targets.push_back(std::make_unique<RowsetTarget>(dir.filePath(QStringLiteral("rowset.db"))));
  targets.push_back(std::make_unique<RowsetValueTarget>(dir.filePath(QStringLiteral("rowsetvalue.db"))));
  return targets;
}

}  // namespace fuzz
