/*
 * Saves serial archive records in two stages. classFill and formFill build an ArchiveWork in
 * memory and refuse bad input by throwing, before any work table exists. saveArchiveWork then
 * loads those rows into two tempdb tables, deletes the heads being replaced, runs replayStatements
 * in order and checks the whole archive, committing only when both checks return no text. Rows
 * that are not stored yet name each other by their autoid2 keys, and the replay swaps these for
 * database numbers step by step, so the order of its statements is part of the logic.
 */
#include "serialbook/archive_save.h"

#include "serialbook/mod_pulic.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/values/codes.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace serialbook {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Joins numbered column names with commas: freeList("", "cfree") gives cfree1,cfree2 and so on up
// to cfree10. The insert heads and the replay's selects both use it, which keeps their column
// order the same.
QString freeList(const char* prefix, const char* column, int from = 1) {
  QStringList out;
  for (int i = from; i <= 10; ++i)
    out << QString::fromLatin1(prefix) + QString::fromLatin1(column) + QString::number(i);
  return out.join(QLatin1Char(','));
}

// Builds the set list of an update, such as cfree1=a.cfree1,cfree2=a.cfree2 up to 10. The
// statement it goes into must give the work table the alias a.
QString assignList(const char* column) {
  QStringList out;
  for (int i = 1; i <= 10; ++i) out << QStringLiteral("%1%2=a.%1%2").arg(QString::fromLatin1(column)).arg(i);
  return out.join(QLatin1Char(','));
}

// The object_id test makes a missing table no error, so this can run both before the tables are
// made and after a save that failed before making them.
void dropWorkTables(db::Connection& conn, const WorkTables& tables) {
  for (const QString& name : {tables.productName, tables.serialName}) {
    conn.Execute(QStringLiteral("if object_id(N'tempdb..[%1]') is not null drop table tempdb..[%1]").arg(name));
  }
}

// Drops the tables on the way out of a save; a failure there only leaves
// them behind, so it is logged and does not change the save's outcome.
void dropWorkTablesQuietly(db::Connection& conn, const WorkTables& tables) {
  try {
    dropWorkTables(conn, tables);
  } catch (const std::exception& e) {
    qWarning("the archive save's work tables were left: %s", e.what());
  }
}

// The link columns (iFatherID, iChildID, iFatherSNID) are nvarchar because they hold either an
// autoid2 key or a stored number written as text. The replay converts them to int only once the
// keys have been replaced.
void createWorkTables(db::Connection& conn, const WorkTables& tables) {
  QStringList product = {QStringLiteral("editprop nvarchar(1)"), QStringLiteral("Autoid int"),
                         QStringLiteral("cInvCode nvarchar(60) null"),
                         QStringLiteral("iUseQuantity decimal(38,6) null"), QStringLiteral("iFatherID nvarchar(60)")};
  for (int i = 1; i <= 10; ++i) product << QStringLiteral("cfree%1 nvarchar(20) null").arg(i);
  product << QStringLiteral("ufts money") << QStringLiteral("autoid2 nvarchar(40)")
          << QStringLiteral("binvbatch tinyint") << QStringLiteral("binvsn tinyint");
  conn.Execute(QStringLiteral("create table ") + tables.product() + QStringLiteral(" (") +
               product.join(QLatin1Char(',')) + QStringLiteral(" )"));

  QStringList serial = {QStringLiteral("editprop nvarchar(1)"),          QStringLiteral("AutoID int not null"),
                        QStringLiteral("iFatherSNID nvarchar(60) null"), QStringLiteral("iChildID nvarchar(60) null"),
                        QStringLiteral("iFatherID nvarchar(60) null"),   QStringLiteral("cInvCode nvarchar(60) null")};
  for (int i = 1; i <= 10; ++i) serial << QStringLiteral("cfree%1 nvarchar(20) null").arg(i);
  for (int i = 1; i <= 10; ++i) serial << QStringLiteral("cSNDefine%1 nvarchar(60) null").arg(i);
  serial << QStringLiteral("cInvSN nvarchar(90) null") << QStringLiteral("iqty decimal(38,6)")
         << QStringLiteral("cbatch nvarchar(60)");
  conn.Execute(QStringLiteral("create table ") + tables.serial() + QStringLiteral(" (") +
               serial.join(QLatin1Char(',')) + QStringLiteral(" )"));
}

// Rows go in several to a statement, every value bound.
template <typename Row, typename Bind>
void insertRows(db::Connection& conn, const QString& head, int columns, const std::vector<Row>& rows, Bind bind) {
  // Each row binds one parameter per column, so the widest table needs 40 x 29 = 1160 parameters
  // in a statement, under SQL Server's limit of 2100. Check this product again when adding columns
  // or raising the row count.
  constexpr size_t kRowsPerStatement = 40;
  QString one = QStringLiteral("(");
  for (int i = 0; i < columns; ++i) one += i ? QStringLiteral(",?") : QStringLiteral("?");
  one += QLatin1Char(')');
  // With 95 rows the batches are 0-39, 40-79 and 80-94. An empty list runs no statement at all, so
  // a head without a tuple after "values" is never sent.
  for (size_t from = 0; from < rows.size(); from += kRowsPerStatement) {
    const size_t to = std::min(rows.size(), from + kRowsPerStatement);
    QStringList tuples;
    QVariantList values;
    for (size_t r = from; r < to; ++r) {
      tuples << one;
      bind(rows[r], values);
    }
    db::executeText(conn, head + tuples.join(QLatin1Char(',')), db::positional(values));
  }
}

// The values are bound by position, so each lambda must append them in the order of its column
// list, and the column count must match: 5 + 10 + 4 = 19 for products, 6 + 10 + 10 + 3 = 29 for
// serials. A new column has to be added in the list, the count, the lambda and createWorkTables
// together.
void fillWorkTables(db::Connection& conn, const WorkTables& tables, const ArchiveWork& work) {
  insertRows(conn,
             QStringLiteral("insert into ") + tables.product() +
                 QStringLiteral(" (editprop,autoid,cInvCode,iusequantity,iFatherID,") + freeList("", "cfree") +
                 QStringLiteral(",ufts,autoid2,binvbatch,binvsn) values "),
             19, work.products, [](const ProductWorkRow& r, QVariantList& v) {
               v << r.editprop << r.autoid << r.cinvcode << r.iusequantity << r.ifatherid;
               for (const QString& f : r.cfree) v << f;
               v << r.ufts << r.autoid2 << r.binvbatch << r.binvsn;
             });
  insertRows(conn,
             QStringLiteral("insert into ") + tables.serial() +
                 QStringLiteral(" (editprop,AutoID,iFatherSNID,iChildID,iFatherID,cInvCode,") + freeList("", "cfree") +
                 QLatin1Char(',') + freeList("", "cSNDefine") + QStringLiteral(",cInvSN,iqty,cbatch) values "),
             29, work.serials, [](const SerialWorkRow& r, QVariantList& v) {
               v << r.editprop << r.autoid << r.ifathersnid << r.ichildid << r.ifatherid << r.cinvcode;
               for (const QString& f : r.cfree) v << f;
               for (const QString& d : r.csndefine) v << d;
               v << r.cinvsn << r.iqty << r.cbatch;
             });
}

// Removes archived heads by their autoid: first the serial and batch rows under them, then their
// component lines, then the heads themselves. The last delete also asks for an ifatherid of 0 or
// null, so an id that belongs to a component line removes nothing there. An empty list returns
// early because "in ()" is not valid SQL.
void deleteReplacedHeads(db::Connection& conn, const std::vector<qlonglong>& heads) {
  if (heads.empty()) return;
  QStringList marks;
  QVariantList ids;
  for (qlonglong id : heads) {
    marks << QStringLiteral("?");
    ids << id;
  }
  const QString list = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  db::executeText(conn, QStringLiteral("delete ST_SNArchives_SNDetails where iFatherID in ") + list,
                  db::positional(ids));
  db::executeText(conn, QStringLiteral("delete ST_SNArchives_Products where ifatherid in ") + list,
                  db::positional(ids));
  db::executeText(conn,
                  QStringLiteral("delete ST_SNArchives_Products where isnull(ifatherid,0) = 0 and autoid in ") + list,
                  db::positional(ids));
}

// Gives one message line for each duplicate found; an empty result means the check passed. The
// fields are read by position, so the item code and the serial must stay the first two columns of
// duplicateCheckSql.
QString duplicateLines(db::Connection& conn, const modsvc::ComponentContext& archive) {
  db::Recordset rs = db::openText(conn, duplicateCheckSql());
  QString out;
  for (; !rs.Eof(); rs.MoveNext())
    out += archiveText(archive, QString::fromLatin1(kDuplicateSerialKey),
                       {values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value())}) +
           kCrLf;
  return out;
}

// Works like duplicateLines for the quantity check. The head's item code goes into the message
// first and the line's own code second; for a head's own row both name the same item.
QString countLines(db::Connection& conn, const modsvc::ComponentContext& archive) {
  db::Recordset rs = db::openText(conn, countCheckSql());
  QString out;
  for (; !rs.Eof(); rs.MoveNext())
    out += archiveText(archive, QString::fromLatin1(kCountMismatchKey),
                       {values::text(rs.Fields(QStringLiteral("chinvcode")).Value()),
                        values::text(rs.Fields(QStringLiteral("cinvcode")).Value())}) +
           kCrLf;
  return out;
}

}  // namespace

// The case expression separates two roles: a row whose ichildid equals its ifatherid is a head's
// own serial, any other row belongs to a component line. One item and serial may therefore appear
// once as a product and once as a component, but twice as a component under two heads is reported.
// Rows without a serial, such as plain batches, are left out.
QString duplicateCheckSql() {
  return QStringLiteral(
      "select cinvcode, cinvsn from ST_SNArchives_SNDetails where isnull(cinvsn,'') <> '' "
      "group by cinvcode, cinvsn, case when ichildid = ifatherid then 1 else 0 end "
      "having count(autoid) > 1 order by cinvcode, cinvsn");
}

// Serial-managed rows (binvsn = 1) compare the number of detail rows with the quantity: quantity 3
// with two serials is reported. Rows with binvsn 0 or null compare the summed iqty within a small
// tolerance: 1.5 + 1.0 passes for 2.5. The inner join means that a line with no detail rows at all
// is not checked, so a component may be stored without naming its serials or batches.
QString countCheckSql() {
  return QStringLiteral(
      "select a.cinvcode, b.isncount, a.iusequantity, c.cinvcode as chinvcode from ST_SNArchives_Products a "
      "inner join (select ichildid, count(autoid) as isncount, sum(iqty) as iqty, iFatherID "
      "from ST_SNArchives_SNDetails group by ichildid, iFatherID) b on a.autoid = b.ichildid "
      "left join ST_SNArchives_Products c on b.iFatherID = c.autoid "
      "where (b.isncount <> a.iusequantity and a.binvsn = 1) or "
      "(isnull(a.binvsn,0) = 0 and abs(b.iqty - a.iusequantity) >= 0.000001) order by a.autoid");
}

QString WorkTables::product() const { return QStringLiteral("tempdb..[") + productName + QLatin1Char(']'); }
QString WorkTables::serial() const { return QStringLiteral("tempdb..[") + serialName + QLatin1Char(']'); }

// Both names share one GUID, so the tables of saves running at the same time do not collide. The
// braces and hyphens of the GUID are why product() and serial() put the names in square brackets.
WorkTables WorkTables::make() {
  const QString guid = NewGuidString();
  return {QStringLiteral("tmptableSTSN_P") + guid, QStringLiteral("tmptableSTSN_SN") + guid};
}

// Example: a new head has key G1, its line has key G2 and father G1, and the line's serial has
// child G2 and father G1. Statement 1 stores the head, say as 501; 2 and 3 turn G1 into 501 in the
// line and the serial; 4 stores the line, say as 502; 5 turns G2 into 502; 8 can then convert both
// links to int and store the serial. Moving an insert ahead of the update that resolves its links
// would make convert fail on a key.
QStringList replayStatements(const WorkTables& t) {
  const QString P = t.product();
  const QString S = t.serial();
  // autoid is left out because the database assigns it on insert. The selects of statements 1 and
  // 4 must list their values in this same order, with the father as the third: a plain 0 for a
  // head, the resolved number for a line.
  const QString productColumns = QStringLiteral("cinvcode,iusequantity,ifatherid,") + freeList("", "cfree") +
                                 QStringLiteral(",autoid2,binvbatch,binvsn");
  // The select of statement 8 must follow this order, where cbatch comes before iqty; the insert
  // that fills the work table has these two the other way round.
  const QString detailColumns = QStringLiteral("iFatherSNID,iChildID,iFatherID,cInvCode,") + freeList("", "cfree") +
                                QLatin1Char(',') + freeList("", "cSNDefine") + QStringLiteral(",cInvSN,cbatch,iqty");
  // Link columns of the work tables are text: they are read as numbers only
  // where they name stored rows.
  return {
      // 1. New heads.
      QStringLiteral(
          "insert into ST_SNArchives_Products (%1) select cinvcode,iusequantity,0,%2,autoid2,binvbatch,binvsn "
          "from %3 where editprop = N'A' and ifatherid = N''")
          .arg(productColumns, freeList("", "cfree"), P),
      // 2. Component lines learn their head's identity.
      QStringLiteral(
          "update %1 set ifatherid = convert(nvarchar(60), a.autoid) from %1 inner join ST_SNArchives_Products a "
          "on %1.ifatherid = a.autoid2")
          .arg(P),
      // 3. Serial rows learn their head's identity.
      QStringLiteral(
          "update %1 set ifatherid = convert(nvarchar(60), a.autoid) from %1 inner join ST_SNArchives_Products a "
          "on %1.ifatherid = a.autoid2")
          .arg(S),
      // 4. New component lines.
      QStringLiteral("insert into ST_SNArchives_Products (%1) select cinvcode,iusequantity,convert(int, ifatherid),%2,"
                     "autoid2,binvbatch,binvsn from %3 where editprop = N'A' and ifatherid <> N''")
          .arg(productColumns, freeList("", "cfree"), P),
      // 5. Serial rows learn their owner's identity.
      QStringLiteral(
          "update %1 set ichildid = convert(nvarchar(60), a.autoid) from %1 inner join ST_SNArchives_Products a "
          "on %1.ichildid = a.autoid2")
          .arg(S),
      // 6. New rows without a serial under serial-managed lines are dropped.
      QStringLiteral(
          "delete from %1 where ichildid in (select convert(nvarchar(60), autoid) from ST_SNArchives_Products "
          "where binvsn = 1) and editprop = N'A' and isnull(cinvsn,'') = ''")
          .arg(S),
      // 7. New rows without a batch under other lines are dropped.
      QStringLiteral(
          "delete from %1 where ichildid in (select convert(nvarchar(60), autoid) from ST_SNArchives_Products "
          "where isnull(binvsn,0) <> 1) and editprop = N'A' and isnull(cbatch,'') = ''")
          .arg(S),
      // 8. New serials and batches.
      QStringLiteral("insert into ST_SNArchives_SNDetails (%1) select convert(int, iFatherSNID),convert(int, iChildID),"
                     "convert(int, iFatherID),cInvCode,%2,%3,cInvSN,cbatch,iqty from %4 where ichildid in "
                     "(select convert(nvarchar(60), autoid) from ST_SNArchives_Products) and editprop = N'A'")
          .arg(detailColumns, freeList("", "cfree"), freeList("", "cSNDefine"), S),
      // 9. Changed heads and lines.
      QStringLiteral("update ST_SNArchives_Products set cinvcode = a.cinvcode, iusequantity = a.iusequantity, "
                     "ifatherid = convert(int, case when a.ifatherid = N'' then N'0' else a.ifatherid end), %1 from "
                     "ST_SNArchives_Products inner join %2 a "
                     "on ST_SNArchives_Products.autoid = a.autoid and a.editprop = N'M'")
          .arg(assignList("cfree"), P),
      // 10. Changed serials and batches.
      QStringLiteral(
          "update ST_SNArchives_SNDetails set iFatherSNID = convert(int, a.iFatherSNID), "
          "iChildID = convert(int, a.iChildID), iFatherID = convert(int, a.iFatherID), cInvCode = a.cInvCode, "
          "%1, %2, cInvSN = a.cInvSN, cbatch = a.cbatch, iqty = a.iqty from ST_SNArchives_SNDetails "
          "inner join %3 a on ST_SNArchives_SNDetails.autoid = a.AutoID and a.editprop = N'M'")
          .arg(assignList("cfree"), assignList("cSNDefine"), S),
      // 11-15. Deletes. Only rows of stored rows (autoid above 0) take
      // part: a never-stored row marked "D" would otherwise match every
      // head through their ifatherid 0.
      QStringLiteral("delete ST_SNArchives_Products from ST_SNArchives_Products inner join %1 a "
                     "on ST_SNArchives_Products.autoid = a.autoid and a.editprop = N'D' and a.autoid > 0")
          .arg(P),
      QStringLiteral("delete ST_SNArchives_Products from ST_SNArchives_Products inner join %1 a "
                     "on ST_SNArchives_Products.ifatherid = a.autoid and a.editprop = N'D' and a.autoid > 0")
          .arg(P),
      QStringLiteral("delete ST_SNArchives_SNDetails from ST_SNArchives_SNDetails inner join %1 a "
                     "on ST_SNArchives_SNDetails.iFatherID = a.autoid and a.editprop = N'D' and a.autoid > 0")
          .arg(P),
      QStringLiteral("delete ST_SNArchives_SNDetails from ST_SNArchives_SNDetails inner join %1 a "
                     "on ST_SNArchives_SNDetails.iChildID = a.autoid and a.editprop = N'D' and a.autoid > 0")
          .arg(P),
      QStringLiteral("delete ST_SNArchives_SNDetails from ST_SNArchives_SNDetails inner join %1 a "
                     "on ST_SNArchives_SNDetails.autoid = a.AutoID and a.editprop = N'D' and a.AutoID > 0")
          .arg(S),
  };
}

// The work tables are made and filled before the transaction begins, so the guard row is locked
// only for the deletes, the replay and the checks. Callers can tell three results apart: ok,
// refused by a check (refusedByChecks with the check's lines), and failed (both flags false with
// the exception's text).
SaveOutcome saveArchiveWork(db::Connection& workConn, db::Connection& conn, const ArchiveWork& work,
                            const modsvc::ComponentContext& archive) {
  const WorkTables tables = WorkTables::make();
  SaveOutcome out;
  try {
    dropWorkTables(workConn, tables);
    createWorkTables(conn, tables);
    fillWorkTables(conn, tables, work);
    db::ScopedTransaction transaction(conn);
    transaction.begin();
    // Two saves never check the archive at once: the second waits here for
    // the first one's end and then checks what it wrote.
    db::openText(conn, QStringLiteral("select iKey from ST_SNArchives_Guard with (updlock) where iKey = 1"));
    // This has to come before the replay and the checks. The new head carries the same item and
    // serial as the one it replaces, so with the old rows still present duplicateCheckSql would
    // count two and refuse the save.
    deleteReplacedHeads(conn, work.replacedHeads);
    for (const QString& statement : replayStatements(tables)) conn.Execute(statement);
    out.message = duplicateLines(conn, archive);
    // The count check runs only when no duplicates were found, so a refusal message holds lines of
    // one kind.
    if (out.message.isEmpty()) out.message = countLines(conn, archive);
    out.refusedByChecks = !out.message.isEmpty();
    // Any text from the checks skips the commit, and the transaction object then goes out of scope
    // uncommitted.
    if (out.message.isEmpty()) {
      transaction.commit();
      out.ok = true;
    }
  } catch (const std::exception& e) {
    out.ok = false;
    out.refusedByChecks = false;
    out.message = QString::fromUtf8(e.what());
  }
  // Success, refusal and exception all meet here, after the try block has ended and the
  // transaction object is gone. The drop goes through workConn, not the connection that ran the
  // replay.
  dropWorkTablesQuietly(workConn, tables);
  return out;
}

// --- Reading rows ------------------------------------------------------------

namespace {

QString rowText(const xml::Node& row, const char* name) { return attributeText(row, QString::fromLatin1(name)); }

// Attributes are numbered from 1 and the array from 0: cfree1 lands in element 0 and cfree10 in
// element 9.
std::array<QString, 10> rowSet(const xml::Node& row, const char* prefix) {
  std::array<QString, 10> out;
  for (int i = 0; i < 10; ++i)
    out[i] = attributeText(row, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
  return out;
}

// The noreturn mark is what lets typedNumber end in a call to this without a return value. The
// text is thrown as UTF-8, which is what toStdString produces.
[[noreturn]] void refuse(const modsvc::ComponentContext& archive, const char* key) {
  throw std::runtime_error(archiveText(archive, QString::fromLatin1(key)).toStdString());
}

// A stored key as typed: empty is 0.
qlonglong storedId(const QString& text) { return values::wholeId(text).value_or(0); }

// A number as typed: empty is 0; text that is no number is refused.
double typedNumber(const QString& text, const modsvc::ComponentContext& archive) {
  if (text.trimmed().isEmpty()) return 0;
  if (const auto number = values::toNumber(text)) return *number;
  refuse(archive, kNotANumberKey);
}

// Whether the save writes a row of this state (new or changed).
bool writtenState(const QString& editprop) {
  const QString state = editprop.toUpper();
  return state == QLatin1String("A") || state == QLatin1String("M");
}

// Drops the sign and the fraction, so a flag given as -1 is stored as 1. The replay and the count
// check test for binvsn = 1, and the tinyint columns cannot hold a negative number.
int flagValue(const QString& text) {
  if (text.trimmed().isEmpty()) return 0;
  return static_cast<int>(std::abs(values::val(text)));
}

}  // namespace

// A serial the archive cannot keep is refused before anything is written,
// on every engine alike, naming the item it belongs to.
SerialToKeep serialToKeep(const QString& code, const QString& serial) {
  SerialToKeep out{values::cleanedCode(serial), QString(), {}};
  // The control character test comes first, so a serial that fails both tests is reported for its
  // characters and not its length. The length is that of the cleaned text: 90 characters pass, 91
  // are refused.
  if (!values::isCodeText(out.serial)) {
    out.refusalKey = QString::fromLatin1(kSerialNotACodeKey);
    out.params = {code, values::visibleCode(out.serial)};
  } else if (out.serial.size() > kSerialColumnLength) {
    out.refusalKey = QString::fromLatin1(kSerialTooLongKey);
    out.params = {code, QString::number(kSerialColumnLength)};
  }
  return out;
}

// Both fills call this while reading rows, so a refused serial ends the fill before
// saveArchiveWork can be given any work. An empty serial is not turned into a missing-serial
// refusal here; callers that need one must test the result.
QString keptSerial(const QString& code, const QString& serial, const modsvc::ComponentContext& archive) {
  const SerialToKeep kept = serialToKeep(code, serial);
  if (!kept.refusalKey.isEmpty())
    throw std::runtime_error(archiveText(archive, kept.refusalKey, kept.params).toStdString());
  return kept.serial;
}

ArchiveWork classFill(db::Connection& conn, const listdoc::ListDoc& heads, const listdoc::ListDoc& lines,
                      const modsvc::ComponentContext& archive) {
  ArchiveWork work;
  const xml::NodeList headRows = heads.rows();
  if (headRows.isEmpty()) refuse(archive, kMissingCodeOrSerialKey);
  // Every head row gives a new head with a key of its own, and this variable ends up holding the
  // last one. All component lines read afterwards are attached to that head.
  QString headKey;
  for (const xml::Node& row : headRows) {
    const QString code = rowText(row, "cinvcode");
    if (code.isEmpty()) refuse(archive, kMissingCodeOrSerialKey);
    const QString serial = keptSerial(code, rowText(row, "cinvsn"), archive);
    if (serial.isEmpty()) refuse(archive, kMissingCodeOrSerialKey);
    std::array<QString, 10> cfree = rowSet(row, "cfree");
    std::array<QString, 10> csndefine = rowSet(row, "csndefine");
    QString batch = rowText(row, "cbatch");
    // The search uses the cleaned serial, the same form that is going to be stored. The condition
    // ifatherid = 0 limits it to heads, so a component carrying the same item and serial is not
    // taken for the product being replaced.
    db::Recordset stored = db::openText(
        conn,
        QStringLiteral("select * from v_st_snarchives_products_sn where cinvcode = ? and cinvsn = ? and ifatherid = 0"),
        db::positional({code, serial}));
    if (!stored.Eof()) {
      // The old head is only noted here. Its rows are deleted by deleteReplacedHeads inside the
      // save's transaction, and until then the archive is unchanged. The stored free items,
      // user-defined items and batch overwrite those read from the incoming row.
      work.replacedHeads.push_back(storedId(values::text(stored.Fields(QStringLiteral("autoid")).Value())));
      for (int i = 0; i < 10; ++i) {
        cfree[i] = values::text(FieldDisplayValue(stored.Fields(QStringLiteral("cfree%1").arg(i + 1))));
        csndefine[i] = values::text(FieldDisplayValue(stored.Fields(QStringLiteral("csndefine%1").arg(i + 1))));
      }
      batch = values::text(FieldDisplayValue(stored.Fields(QStringLiteral("cbatch"))));
    }
    headKey = NewGuidString();
    ProductWorkRow head;
    head.editprop = QStringLiteral("A");
    head.cinvcode = code;
    // Quantity 1 together with binvsn 1 makes the count check expect exactly one serial row for
    // the head, which is the one added below.
    head.iusequantity = 1;
    head.cfree = cfree;
    head.autoid2 = headKey;
    head.binvsn = 1;
    work.products.push_back(head);
    SerialWorkRow own;
    own.editprop = QStringLiteral("A");
    // Equal links mark this row as the head's own serial. Replay statements 3 and 5 turn both into
    // the same number, and the duplicate check relies on that equality to tell the role.
    own.ichildid = own.ifatherid = headKey;
    own.cinvcode = code;
    own.cfree = cfree;
    own.csndefine = csndefine;
    own.cinvsn = serial;
    own.iqty = 1;
    own.cbatch = batch;
    work.serials.push_back(own);
  }
  for (const xml::Node& row : lines.rows()) {
    const QString code = rowText(row, "cinvcode");
    if (code.isEmpty()) continue;
    ProductWorkRow line;
    line.editprop = QStringLiteral("A");
    line.autoid = storedId(rowText(row, "autoid"));
    line.cinvcode = code;
    line.iusequantity = typedNumber(rowText(row, "iusequantity"), archive);
    line.ifatherid = headKey;
    line.cfree = rowSet(row, "cfree");
    line.autoid2 = NewGuidString();
    line.binvbatch = flagValue(rowText(row, "binvbatch"));
    line.binvsn = flagValue(rowText(row, "binvsn"));
    work.products.push_back(line);
    const QString serial = keptSerial(code, rowText(row, "cinvsn"), archive);
    const QString batch = rowText(row, "cbatch");
    // A line that names neither serial nor batch is still stored as a component but gets no detail
    // row, so the count check passes over it.
    if (serial.isEmpty() && batch.isEmpty()) continue;
    SerialWorkRow own;
    own.editprop = QStringLiteral("A");
    own.ichildid = line.autoid2;
    own.ifatherid = headKey;
    own.cinvcode = code;
    own.cfree = line.cfree;
    own.csndefine = rowSet(row, "csndefine");
    own.cinvsn = serial;
    // The single detail row carries the line's whole quantity. A batch line of 2.5 adds up, while
    // a serial-managed line of quantity 3 has one row against 3 and is refused by the count check,
    // so such a line must have quantity 1.
    own.iqty = typedNumber(rowText(row, "iusequantity"), archive);
    own.cbatch = batch;
    work.serials.push_back(own);
  }
  return work;
}

// The result is used as the link of a head's own serial. With state M and autoid 57 it is 57,
// already a stored number; with state A it is the autoid2, which the replay resolves after storing
// the head, even if an autoid is present.
QString productKey(const QString& editprop, const QString& autoid, const QString& autoid2) {
  if (autoid.isEmpty() || autoid == QLatin1String("0") || editprop.toUpper() == QLatin1String("A")) return autoid2;
  return autoid;
}

// The component and serial documents are read before the product grid because the grid loop needs
// the full list of fathers they mention to decide which unchanged products to take along.
ArchiveWork formFill(const FormDocuments& documents, const modsvc::ComponentContext& archive) {
  ArchiveWork work;
  QStringList fatherIds;
  // Collects each father id once. Empty and 0 are passed over because they name no product.
  auto noteFather = [&fatherIds](const QString& id) {
    if (!id.isEmpty() && id != QLatin1String("0") && !fatherIds.contains(id)) fatherIds << id;
  };
  std::vector<ProductWorkRow> lines;
  for (const auto& [key, doc] : documents.componentCache) {
    (void)key;
    for (const xml::Node& row : doc.rows()) {
      const QString code = rowText(row, "cinvcode");
      if (code.isEmpty()) continue;
      noteFather(rowText(row, "ifatherid"));
      ProductWorkRow line;
      line.editprop = rowText(row, "editprop");
      line.autoid = storedId(rowText(row, "autoid"));
      line.cinvcode = code;
      line.iusequantity = typedNumber(rowText(row, "iusequantity"), archive);
      line.ifatherid = rowText(row, "ifatherid");
      line.cfree = rowSet(row, "cfree");
      // A new row gets 0 without its ufts text being read, so text there that is no number cannot
      // refuse the save.
      line.ufts = line.editprop.toUpper() == QLatin1String("A") ? 0 : typedNumber(rowText(row, "ufts"), archive);
      line.autoid2 = rowText(row, "autoid2");
      line.binvbatch = flagValue(rowText(row, "binvbatch"));
      line.binvsn = flagValue(rowText(row, "binvsn"));
      lines.push_back(line);
    }
  }
  std::vector<SerialWorkRow> serials;
  for (const auto& [key, doc] : documents.serialCache) {
    (void)key;
    for (const xml::Node& row : doc.rows()) {
      noteFather(rowText(row, "ifatherid"));
      SerialWorkRow s;
      s.editprop = rowText(row, "editprop");
      s.autoid = storedId(rowText(row, "autoid"));
      s.ichildid = rowText(row, "ichildid");
      s.ifatherid = rowText(row, "ifatherid");
      s.cinvcode = rowText(row, "cinvcode");
      s.cfree = rowSet(row, "cfree");
      s.csndefine = rowSet(row, "csndefine");
      // Only rows that will be written are cleaned and tested. An unchanged or deleted row keeps
      // its serial as it stands, so an old serial that would fail today's rules does not stop its
      // own deletion.
      s.cinvsn =
          writtenState(s.editprop) ? keptSerial(s.cinvcode, rowText(row, "cinvsn"), archive) : rowText(row, "cinvsn");
      s.iqty = values::val(rowText(row, "iqty"));
      s.cbatch = rowText(row, "cbatch");
      serials.push_back(s);
    }
  }
  for (const xml::Node& row : documents.productBody.rows()) {
    const QString state = rowText(row, "editprop").toUpper();
    const QString autoid = rowText(row, "autoid");
    const QString code = rowText(row, "cinvcode");
    // An unchanged stored product is skipped unless a shown component or serial row names it as
    // father. For example, autoid 57 with an empty state is kept only if some row has ifatherid
    // 57. A kept one still has to pass the code and serial test below, but no replay statement
    // writes a row whose state is empty.
    if (state.isEmpty() && !autoid.isEmpty() && autoid != QLatin1String("0") && !fatherIds.contains(autoid)) continue;
    // A new grid row without an item code counts as not filled in and is passed over, where a
    // stored or changed row without a code is refused below.
    if (state == QLatin1String("A") && code.isEmpty()) continue;
    const QString serial =
        writtenState(state) ? keptSerial(code, rowText(row, "cinvsn"), archive) : rowText(row, "cinvsn");
    // A row marked D may lack its serial, since it is deleted by its autoid, but it still needs an
    // item code.
    if (code.isEmpty() || (state != QLatin1String("D") && serial.isEmpty())) refuse(archive, kMissingCodeOrSerialKey);
    const QString key = productKey(state, autoid, rowText(row, "autoid2"));
    ProductWorkRow head;
    head.editprop = state;
    head.autoid = storedId(autoid);
    head.cinvcode = code;
    head.iusequantity = 1;
    // For a new head an empty father is what selects it for replay statement 1; for a changed one,
    // statement 9 reads the empty text as 0.
    head.ifatherid = rowText(row, "ifatherid");
    head.cfree = rowSet(row, "cfree");
    head.ufts = state == QLatin1String("A") ? 0 : typedNumber(rowText(row, "ufts"), archive);
    head.autoid2 = rowText(row, "autoid2");
    head.binvsn = 1;
    work.products.push_back(head);
    // A deleted head without a serial needs no serial row of its own: the replay removes the
    // details under it through the head's autoid.
    if (serial.trimmed().isEmpty()) continue;
    SerialWorkRow own;
    own.editprop = state;
    // The head's own serial has its own autoid in the details table, separate from the head's, and
    // replay statements 10 and 15 match on it. Using the head's autoid here would change or delete
    // an unrelated detail row.
    own.autoid = storedId(rowText(row, "snautoid"));
    own.ichildid = own.ifatherid = key;
    own.cinvcode = code;
    own.cfree = head.cfree;
    own.csndefine = rowSet(row, "csndefine");
    own.cinvsn = serial;
    own.iqty = 1;
    own.cbatch = rowText(row, "cbatch");
    work.serials.push_back(own);
  }
  // Lines go ahead of heads in the work tables. The replay picks rows by state and link, not by
  // position, so a line may come before the head it belongs to.
  work.products.insert(work.products.begin(), lines.begin(), lines.end());
  work.serials.insert(work.serials.begin(), serials.begin(), serials.end());
  return work;
}

}  // namespace serialbook
