/*
 * Builds the result list of an issue or transfer from the component lines picked in the refer
 * form. Each mode has a rule set naming its key columns, row order and the columns copied from
 * order line and component line. BuildConfirmIssue narrows a copy of the component rows, loads the
 * earlier result lines into a recordset and has LineWriter append one line per remaining row.
 * LineWriter resolves its columns once, before the first line, and takes item, warehouse, keeper
 * and batch data from Lookups, which caches them for the run. The finished recordset goes back as
 * a list document; when there is nothing to confirm, the clerk gets a message and the caller no
 * document.
 */
#include "issuedesk/core/refer_confirm_issue.h"

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace issuedesk {
namespace {

using listdoc::ListDoc;

// Free item columns are numbered from 1 to this count in the component list, the result list and
// the stock query alike.
constexpr int kFreeItems = 10;

// Meant for plain ASCII column names and codes. Inside LineWriter's constructor the session
// parameter has the same name and hides this helper.
QString s(const char* text) { return QString::fromLatin1(text); }

// --- The rules of the four modes --------------------------------------------

std::vector<ColumnCopy> copies(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  // Pairs are written result column first, source column second. A null source leaves the result
  // field null; columns that need an empty text instead are pushed separately with the flag true.
  std::vector<ColumnCopy> out;
  for (const auto& [result, source] : pairs) out.push_back({s(result), s(source), false});
  return out;
}

// The free items of a component line go to those of the result line.
void addFreeItems(ConfirmIssueRules& r) {
  // Reads r.freePrefix, so the prefix must be set before the call. With the prefix "free" the
  // third pair is cfree3 from free3; with "cfree" both sides are cfree3.
  for (int i = 1; i <= kFreeItems; ++i)
    r.fromComponent.push_back({s("cfree") + QString::number(i), r.freePrefix + QString::number(i), false});
}

// Rules of modes 0 and 2, whose component rows are keyed by allocateid and find their order line
// through modid.
ConfirmIssueRules productionRules(int mode) {
  ConfirmIssueRules r;
  r.bodyKey = s("allocateid");
  r.headKey = s("modid");
  r.backwards = false;
  r.itemColumn = s("invcode");
  r.itemNameFromArchive = false;
  r.batchColumn = s("lotno");
  r.freePrefix = s("free");
  // Only mode 0 may issue from the component's own warehouse. In mode 2 that warehouse fills the
  // second pair, cwhname1 and cwhcode1, further down, while cwhname still comes from the typed
  // one.
  r.ownWarehouse = mode == 0 ? s("whname") : QString();
  // The order line's invcode stays invcode in the result, while the component's invcode becomes
  // cinvcode, so the two items don't overwrite each other.
  r.fromHead = copies({{"cmocode", "mocode"}, {"imoseq", "moseq"}, {"invcode", "invcode"}, {"invname", "invname"}});
  r.fromComponent = copies({{"cinvcode", "invcode"},
                            {"cinva_unit", "cinva_unit"},
                            {"iinvexchrate", "iinvexchrate"},
                            {"cbatch", "lotno"},
                            {"iomodid", "modid"},
                            {"allocateid", "allocateid"},
                            {"isodid", "isodid"},
                            {"isocode", "isocode"},
                            {"isotype", "isotype"},
                            {"isoseq", "isoseq"},
                            {"iquantity", "qty_cksl"},
                            {"inum", "qty_ckjs"}});
  addFreeItems(r);
  if (mode == 0) r.fromComponent.push_back({s("iopseq"), s("opseq"), false});
  if (mode == 2) {
    r.fromComponent.push_back({s("cwhname1"), s("whname"), false});
    // The flag makes a missing warehouse code an empty text, whereas the name above stays null.
    r.fromComponent.push_back({s("cwhcode1"), s("whcode"), true});
  }
  // Only production rules carry a fallback; the outsourcing rules leave department unset, and mode
  // 1 copies the department straight from the order line.
  r.department = DepartmentFallback{s("deptname"), s("dept"), s("deptname"), s("mdept")};
  return r;
}

// Rules of modes 1 and 3. Rows are written last to first, and the item name comes from the archive
// lookup instead of the item query.
ConfirmIssueRules outsourcingRules(int mode) {
  ConfirmIssueRules r;
  r.bodyKey = s("momaterialsid");
  r.headKey = s("modetailsid");
  r.backwards = true;
  r.itemColumn = s("cinvcode");
  r.itemNameFromArchive = true;
  r.batchColumn = s("cbatch");
  r.freePrefix = s("cfree");
  r.ownWarehouse = mode == 1 ? s("cwhname") : QString();
  r.fromHead =
      copies({{"cmocode", "ccode"}, {"cvenabbname", "cvenabbname"}, {"invcode", "cinvcode"}, {"invname", "cinvname"}});
  // Mode 3 copies no department, so cdepname and cdepcode stay null there.
  if (mode == 1) {
    r.fromHead.push_back({s("cdepname"), s("cdepname"), false});
    r.fromHead.push_back({s("cdepcode"), s("cdepcode"), false});
  }
  r.fromComponent = copies({{"cinvcode", "cinvcode"},
                            {"cinva_unit", "cinva_unit"},
                            {"iinvexchrate", "iinvexchrate"},
                            {"cbatch", "cbatch"},
                            {"MoDetailsID", "MoDetailsID"},
                            {"MOMaterialsID", "MOMaterialsID"},
                            {"isodid", "isodid"},
                            {"isocode", "isocode"},
                            {"isotype", "isotype"},
                            {"isoseq", "isoseq"},
                            {"iquantity", "Qty_cksl"},
                            {"inum", "Qty_ckjs"}});
  addFreeItems(r);
  if (mode == 3) {
    r.fromComponent.push_back({s("cwhname1"), s("cwhname"), false});
    r.fromComponent.push_back({s("cwhcode1"), s("cwhcode"), true});
  }
  // Each type is a key from which LineWriter looks up a code and its name. An empty one, as the
  // receiving type in mode 1, leaves its two result fields untouched.
  r.outBusinessType = mode == 1 ? s("1106") : s("12");
  r.inBusinessType = mode == 3 ? s("12") : QString();
  return r;
}

// --- Columns of a list document, by name without regard to case ------------

class Columns {
 public:
  Columns(const ListDoc& doc, const char* what) : what_(what) {
    // Keyed by the lower-case name with the original spelling as value, so that rules written as
    // "Qty_cksl" and "qty_cksl" find the same column.
    for (const QString& name : doc.columnNames()) names_.insert(name.toLower(), name);
  }
  // The document's spelling of a column; a column the list lacks is an error.
  const QString& name(const QString& column) const {
    const auto it = names_.constFind(column.toLower());
    if (it == names_.constEnd())
      throw std::runtime_error(std::string("The ") + what_ + " has no column " + column.toStdString() + ".");
    return *it;
  }
  std::optional<QString> value(const xml::Node& row, const QString& column) const {
    return ListDoc::value(row, name(column));
  }
  QString text(const xml::Node& row, const QString& column) const { return value(row, column).value_or(QString()); }

 private:
  const char* what_;
  QHash<QString, QString> names_;
};

// --- Lookups, each made once per run for a key ------------------------------

struct ItemInfo {
  QVariant name, massUnit, massDate, unitName, expiryRule;
};

struct BatchDates {
  QVariant made, validUntil;
};

// Misses are cached as well: an item without a row is stored as an empty optional and not queried
// again. The references handed out point into the hashes, so use them before the next call that
// may insert into the same hash.
class Lookups {
 public:
  // conn serves the item, keeper, person and stock queries; archiveConn serves only the archive
  // names of items and warehouses.
  Lookups(db::Connection conn, db::Connection archiveConn)
      : conn_(std::move(conn)), archiveConn_(std::move(archiveConn)) {}

  const std::optional<ItemInfo>& item(const QString& code) {
    auto it = items_.constFind(code);
    if (it != items_.constEnd()) return *it;
    std::optional<ItemInfo> info;
    db::Recordset rs = run(
        QStringLiteral(
            "select i.cinvname ,i.cMassUnit,i.iMassDate,cComUnitName,b.iexpiratdatecalcu  from Inventory i LEFT JOIN "
            "Inventory_sub b  on i.cinvcode = b.cinvsubcode  left join ComputationUnit on ComputationUnit.cComunitCode "
            "= "
            "i.cComUnitCode   where i.cinvcode = ?"),
        {code});
    // The field numbers follow the select list above and the member order of ItemInfo; change all
    // three together.
    if (rs.State() == db::adStateOpen && !rs.Eof())
      info = ItemInfo{rs.Fields(0).Value(), rs.Fields(1).Value(), rs.Fields(2).Value(), rs.Fields(3).Value(),
                      rs.Fields(4).Value()};
    return *items_.insert(code, info);
  }

  QString archiveItemName(const QString& code) {
    auto it = itemNames_.constFind(code);
    if (it == itemNames_.constEnd())
      it = itemNames_.insert(code, GetArchiveName(archiveConn_, code, QStringLiteral("INVENTORY")));
    return *it;
  }

  // Warehouse names compare without regard to case, as the account does.
  QString warehouseCode(const QString& name) {
    const QString key = name.toLower();
    auto it = warehouses_.constFind(key);
    if (it == warehouses_.constEnd())
      it = warehouses_.insert(key, GetArchiveName(archiveConn_, name, QStringLiteral("WAREHOUSE1")));
    return *it;
  }

  QVariant keeper(const QString& warehouse, const QString& item) {
    // The separator keeps different pairs apart: without it warehouse "1" with item "23" and
    // warehouse "12" with item "3" would both give "123".
    const QString key = warehouse + QChar(0x1f) + item;
    auto it = keepers_.constFind(key);
    if (it == keepers_.constEnd())
      it = keepers_.insert(
          key, first(QStringLiteral("select cWhPersonCode from WhInvContrapose where cwhcode =? and cinvcode=?"),
                     {warehouse, item}));
    return *it;
  }

  QVariant personName(const QString& code) {
    auto it = persons_.constFind(code);
    if (it == persons_.constEnd())
      it = persons_.insert(code, first(QStringLiteral("select cPersonName from Person  where cPersonCode =?"), {code}));
    return *it;
  }

  // The dates of a batch of an item, in the line's warehouse and with its
  // free items where those are given: a batch number alone may belong to
  // several items.
  const std::optional<BatchDates>& batchDates(const QString& item, const QString& batch, const QString& warehouse,
                                              const QStringList& frees) {
    // Empty free items are joined too, so their position counts: a value in the first free item
    // and the same value in the second give different keys.
    const QString key = QStringList{item, batch, warehouse, frees.join(QChar(0x1e))}.join(QChar(0x1f));
    auto it = batches_.constFind(key);
    if (it != batches_.constEnd()) return *it;
    QString sql = QStringLiteral("select dVDate,dMdate from CurrentStock where cInvCode = ? and cBatch = ?");
    QVariantList values{item, batch};
    if (!warehouse.isEmpty()) {
      sql += QStringLiteral(" and cWhCode = ?");
      values << warehouse;
    }
    // Empty free items add no condition, but the column number still follows the position. For an
    // empty first and a filled second entry only cFree2 = ? is added, and values gets one entry to
    // match.
    for (int i = 0; i < frees.size(); ++i) {
      if (frees[i].isEmpty()) continue;
      sql += QStringLiteral(" and cFree%1 = ?").arg(i + 1);
      values << frees[i];
    }
    // Several stock rows can match; the order makes the one read below the row with the lowest
    // AutoID, not an arbitrary one.
    sql += QStringLiteral(" order by AutoID");
    std::optional<BatchDates> dates;
    db::Recordset rs = run(sql, values);
    // The query selects dVDate first, while BatchDates holds the made date first, hence field 1
    // before field 0.
    if (rs.State() == db::adStateOpen && !rs.Eof()) dates = BatchDates{rs.Fields(1).Value(), rs.Fields(0).Value()};
    return *batches_.insert(key, dates);
  }

 private:
  // Values are bound to the question marks by position, so they must be listed in the order of the
  // marks. All are sent as text.
  db::Recordset run(const QString& statement, const QVariantList& values) {
    return db::openText(conn_, statement, db::positional(values, db::DataType::VarWChar));
  }
  QVariant first(const QString& statement, const QVariantList& values) {
    db::Recordset rs = run(statement, values);
    return rs.State() == db::adStateOpen && !rs.Eof() ? rs.Fields(0).Value() : QVariant();
  }

  db::Connection conn_;
  db::Connection archiveConn_;
  QHash<QString, std::optional<ItemInfo>> items_;
  QHash<QString, QString> itemNames_, warehouses_;
  QHash<QString, QVariant> keepers_, persons_;
  QHash<QString, std::optional<BatchDates>> batches_;
};

bool blankValue(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// The result list to add to: the lines there are, or an empty list with the
// result column set's columns.
void openResults(const ConfirmIssueContext& context, const ListDoc& results, db::Recordset& rs) {
  // The earlier lines are loaded whole, so new lines are appended after them and the returned
  // document holds both.
  if (results.rowCount() > 0) {
    results.toRecordset(rs);
    return;
  }
  db::Recordset empty;
  // The condition 1=2 matches no row; the query serves only to get the columns of the mode's
  // result list.
  empty.Open(QStringLiteral("select ") + lookups::resultSelectList(context.resultSelectList, context.mode) +
                 QStringLiteral(" from MaterialRecordOutList where 1=2 "),
             context.conn);
  const ListDoc columns = ListDoc::fromRecordset(empty);
  empty.Close();
  columns.toRecordset(rs);
}

// Writes the result lines of one run: every column name is resolved once,
// in the lists (without regard to case) and among the result list's fields.
class LineWriter {
 public:
  // Resolving everything here means a column missing from a list raises its error before any line
  // is added. rs must already be open, since its fields are taken now; rules, heads and rs are
  // kept by reference and must outlive the writer.
  LineWriter(const Session& s, const ConfirmIssueRules& rules, const ListDoc& components, const ListDoc& heads,
             bool ownFirst, db::Recordset& rs)
      : rules_(rules),
        body_(components, "component list"),
        head_(heads, "head list"),
        heads_(heads),
        rs_(rs),
        hasHeads_(heads.rowCount() > 0),
        bodyHeadKey_(body_.name(rules.headKey)),
        headKey_(hasHeads_ ? head_.name(rules.headKey) : QString()),
        itemColumn_(body_.name(rules.itemColumn)),
        batchColumn_(body_.name(rules.batchColumn)),
        ownWarehouse_(ownFirst ? body_.name(rules.ownWarehouse) : QString()),
        cinvname_(field("cinvname")),
        cMassUnit_(field("cMassUnit")),
        iMassDate_(field("iMassDate")),
        citemcname_(field("citemcname")),
        iexpiratdatecalcu_(field("iexpiratdatecalcu")),
        cwhname_(field("cwhname")),
        cwhcode_(field("cwhcode")),
        cwhpersoncode_(field("cwhpersoncode")),
        cwhpersonname_(field("cwhpersonname")),
        dmadedate_(field("dmadedate")),
        dvdate_(field("dvdate")) {
    // Head columns are resolved only when heads has rows, so an empty head list need not have any
    // of the columns.
    if (hasHeads_)
      for (const ColumnCopy& c : rules.fromHead)
        fromHead_.push_back({head_.name(c.source), rs.Fields(c.result), c.emptyWhenNull});
    for (const ColumnCopy& c : rules.fromComponent)
      fromComponent_.push_back({body_.name(c.source), rs.Fields(c.result), c.emptyWhenNull});
    for (int i = 1; i <= kFreeItems; ++i) frees_ << body_.name(rules.freePrefix + QString::number(i));
    if (rules.department) {
      const DepartmentFallback& d = *rules.department;
      department_.emplace(Department{
          body_.name(d.componentName), body_.name(d.componentCode), hasHeads_ ? head_.name(d.headName) : QString(),
          hasHeads_ ? head_.name(d.headCode) : QString(), field("cdepname"), field("cdepcode")});
    }
    // The type codes depend on the mode and session, not on the row, so they are looked up once
    // and repeated on each line.
    if (!rules.outBusinessType.isEmpty()) {
      const QString code = lookups::CkCode(s, rules.outBusinessType);
      rdTypes_.push_back({field("crdcode"), code});
      rdTypes_.push_back({field("crdname"), lookups::RdName(s, code)});
    }
    if (!rules.inBusinessType.isEmpty()) {
      const QString code = lookups::RkCode(s, rules.inBusinessType);
      rdTypes_.push_back({field("crdcode1"), code});
      rdTypes_.push_back({field("crdname1"), lookups::RdName(s, code)});
    }
  }

  // Adds one result line for a component row. Fields that no step sets stay null.
  void write(const xml::Node& row, const QString& typedWarehouse, Lookups& look) {
    rs_.AddNew();

    // The order line, when it is among the ticked heads.
    xml::Node order;
    // With no ticked heads, or a null key in the row, order stays null and the head copies below
    // are skipped; the component is still written.
    if (hasHeads_)
      if (const std::optional<QString> key = ListDoc::value(row, bodyHeadKey_)) order = heads_.rowByKey(headKey_, *key);
    if (!order.isNull())
      for (const Copy& c : fromHead_) copy(c, ListDoc::value(order, c.source));
    for (const Copy& c : fromComponent_) copy(c, ListDoc::value(row, c.source));

    // The department: the component's own, else its order line's. A line
    // whose order line is not ticked has no fallback.
    if (department_) {
      // The fallback applies to a null value only: an empty department text in the component is
      // kept. Name and code fall back separately.
      const Department& d = *department_;
      const QString headName = order.isNull() ? QString() : ListDoc::value(order, d.headName).value_or(QString());
      const QString headCode = order.isNull() ? QString() : ListDoc::value(order, d.headCode).value_or(QString());
      setText(d.name, ListDoc::value(row, d.componentName).value_or(headName));
      setText(d.code, ListDoc::value(row, d.componentCode).value_or(headCode));
    }

    // The item.
    const QString itemCode = ListDoc::value(row, itemColumn_).value_or(QString());
    // An item without an archive row leaves its unit and shelf-life fields null, and the line is
    // still written.
    if (const std::optional<ItemInfo>& info = look.item(itemCode)) {
      if (!rules_.itemNameFromArchive) set(cinvname_, info->name);
      const QString unit = massUnitText(info->massUnit);
      // A unit outside the three known ones leaves cMassUnit null.
      if (!unit.isEmpty()) set(cMassUnit_, unit);
      set(iMassDate_, info->massDate);
      set(citemcname_, info->unitName);
      set(iexpiratdatecalcu_, info->expiryRule);
    }
    // Stands outside the branch above, so the name is written even when the item query found
    // nothing.
    if (rules_.itemNameFromArchive) setText(cinvname_, look.archiveItemName(itemCode));

    // The issue warehouse and its keeper.
    QString warehouse = typedWarehouse;
    if (!ownWarehouse_.isEmpty())
      // An own warehouse that is there, even empty, stands for the typed one.
      if (const std::optional<QString> own = ListDoc::value(row, ownWarehouse_)) warehouse = *own;
    // An empty warehouse isn't looked up. Its empty code then skips the keeper and drops the
    // warehouse condition from the batch query.
    const QString warehouseCode = warehouse.isEmpty() ? QString() : look.warehouseCode(warehouse);
    setText(cwhname_, warehouse);
    setText(cwhcode_, warehouseCode);
    if (!warehouseCode.isEmpty()) {
      const QVariant keeper = look.keeper(warehouseCode, itemCode);
      set(cwhpersoncode_, keeper);
      // A keeper code of empty text is stored as it is, but no person is looked up for it.
      if (!blankValue(keeper)) set(cwhpersonname_, look.personName(keeper.toString()));
    }

    // The batch's dates.
    const QString batch = ListDoc::value(row, batchColumn_).value_or(QString());
    // Without a batch number no stock query runs and both dates stay null.
    if (!batch.isEmpty()) {
      QStringList frees;
      // One entry per free item, empty ones included, because batchDates derives the column number
      // from the position.
      for (const QString& column : frees_) frees << ListDoc::value(row, column).value_or(QString());
      if (const std::optional<BatchDates>& dates = look.batchDates(itemCode, batch, warehouseCode, frees)) {
        set(dmadedate_, dates->made);
        set(dvdate_, dates->validUntil);
      }
    }

    // Receive and dispatch types.
    for (auto& [f, text] : rdTypes_) setText(f, text);
    rs_.Update();
  }

 private:
  // source is the spelling used in the list document, already resolved by Columns, so that reading
  // a row needs no further name lookup.
  struct Copy {
    QString source;
    db::Field field;
    bool emptyWhenNull;
  };
  struct Department {
    QString componentName, componentCode, headName, headCode;
    db::Field name, code;
  };

  db::Field field(const char* name) const { return rs_.Fields(QString::fromLatin1(name)); }
  // A null value leaves the field null.
  static void set(db::Field f, const QVariant& value) {
    if (!value.isNull()) f.setValue(value);
  }
  // A text always written: a null text as the empty text.
  static void setText(db::Field f, const QString& text) { f.setValue(text.isNull() ? QStringLiteral("") : text); }
  static void copy(const Copy& c, const std::optional<QString>& value) {
    // A value that is present is copied even when empty; a null is skipped or, with the flag,
    // written as empty text. The entry is const, so the write goes through a copy of its field
    // handle.
    if (value)
      db::Field(c.field).setValue(*value);
    else if (c.emptyWhenNull)
      setText(c.field, QString());
  }

  // Members are initialised in the order declared here, not in that of the constructor's list. rs_
  // must stay ahead of the fields taken from it, and body_, head_ and hasHeads_ ahead of the names
  // resolved through them.
  const ConfirmIssueRules& rules_;
  const Columns body_, head_;
  const ListDoc& heads_;
  db::Recordset& rs_;
  const bool hasHeads_;
  const QString bodyHeadKey_, headKey_, itemColumn_, batchColumn_, ownWarehouse_;
  db::Field cinvname_, cMassUnit_, iMassDate_, citemcname_, iexpiratdatecalcu_, cwhname_, cwhcode_, cwhpersoncode_,
      cwhpersonname_, dmadedate_, dvdate_;
  std::vector<Copy> fromHead_, fromComponent_;
  QStringList frees_;
  std::optional<Department> department_;
  std::vector<std::pair<db::Field, QString>> rdTypes_;
};

}  // namespace

const ConfirmIssueRules& confirmIssueRules(int mode) {
  // Indexed by the mode, so the order of the entries matters. The table is built on the first call
  // and shared afterwards, which keeps the returned reference valid.
  static const ConfirmIssueRules rules[] = {productionRules(0), outsourcingRules(1), productionRules(2),
                                            outsourcingRules(3)};
  if (mode < 0 || mode > 3) throw std::invalid_argument("confirm issue: no mode " + std::to_string(mode));
  return rules[mode];
}

// Returns a warehouse only when the box names exactly one. "A" gives "A"; "A, B" becomes "A,B" and
// splits into two parts, so the result is null, and so it is for "A," with its empty second part.
QString typedWarehouse(const QString& boxText) {
  const QString names = ReplaceText(boxText, QStringLiteral(" "), QString(), true);
  if (names.isEmpty()) return QString();
  const QStringList parts = names.split(QLatin1Char(','));
  return parts.size() == 1 ? parts.front() : QString();
}

// Turns the unit number into the character for year (1), month (2) or day (3). Null, text that is
// no number and other numbers give a null string, which the writer takes as nothing to set.
QString massUnitText(const QVariant& unit) {
  if (unit.isNull()) return QString();
  const std::optional<double> n = values::toNumber(unit.toString());
  if (!n) return QString();
  if (*n == 1) return QStringLiteral("年");
  if (*n == 2) return QStringLiteral("月");
  if (*n == 3) return QStringLiteral("日");
  return QString();
}

std::optional<ListDoc> BuildConfirmIssue(const ConfirmIssueContext& context, const ListDoc& heads,
                                         const ListDoc& bodies, const ListDoc& results) {
  // Raises an error for a mode outside 0 to 3 before any work is done.
  const ConfirmIssueRules& rules = confirmIssueRules(context.mode);
  // The component rows are worked on in a copy of their own.
  ListDoc components(bodies.document().cloneDocument());
  const Columns body(components, "component list");

  // Narrows components in place to the rows of the current component keys; a true result ends the
  // run with the message.
  if (context.currentOnly && KeepCurrentBodyRows(components, body.name(rules.bodyKey), context.sCurBodyId)) {
    ShowMessage(ClerkText(kNoCurrentComponent), ui::Information);
    return std::nullopt;
  }
  // Runs after the narrowing, so only rows still wanted are compared. If one of three is already
  // in the results, the other two go on; if all three are, the message is shown.
  if (results.rowCount() > 0 && RemoveRowsKeyedInOther(components, results, body.name(rules.bodyKey)) &&
      components.rowCount() == 0) {
    ShowMessage(ClerkText(kConfirmedOnce), ui::Information);
    return std::nullopt;
  }

  db::Recordset rs;
  openResults(context, results, rs);
  const xml::NodeList rows = components.rows();
  const int count = rows.length();
  // With no component rows and no message, the earlier results, or an empty list with the right
  // columns, are returned and no session is needed.
  if (count > 0) {
    const bool ownFirst = context.ownWarehouse && !rules.ownWarehouse.isEmpty();
    if (!context.session) throw std::invalid_argument("confirming an issue needs the entry's session");
    // Must follow openResults, because the constructor takes its fields from rs.
    LineWriter writer(*context.session, rules, components, heads, ownFirst, rs);
    Lookups look(context.conn, context.session->g_Conn);
    const QString typed = typedWarehouse(context.warehouseText);
    // Backwards with three rows, k = 0, 1, 2 writes rows 2, 1, 0.
    for (int k = 0; k < count; ++k) writer.write(rows.item(rules.backwards ? count - 1 - k : k), typed, look);
  }
  return ListDoc::fromRecordset(rs);
}

}  // namespace issuedesk
