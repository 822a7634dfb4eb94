/*
 * Prepares the refer form's filter header and checks the issue warehouses typed in it. The mode
 * and the working way pick the header's card, and a query that yields no rows supplies its fields.
 * CheckWarehouseEntry turns the typed text into names, codes and a literal in-list, and
 * TakeWarehouseEntry moves that outcome into the caller's box text and in-list. ChkInvCodes reads
 * the same in-list back through CkckCodes to find items the accepted warehouses do not list, and
 * ChkInvRowsToUncheck maps such items to grid rows. Nothing is kept here between calls: the caller
 * holds the texts.
 */
#include "issuedesk/core/refer_filter_header.h"

#include "common/module/account_options.h"
#include "hostapi/login.h"
#include "issuedesk/mod_main.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/values/format.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QHash>
#include <QSet>
#include <stdexcept>

namespace issuedesk {
namespace {

// The rows of a query run with its values bound by position.
db::Recordset runBound(const db::Connection& conn, const QString& text, const QStringList& parameters) {
  // Binding is by position, so the values must come in the order of the "?" markers in the text.
  db::BoundValues bound;
  for (const QString& value : parameters) bound.push_back({QString(), value, db::DataType::VarWChar});
  return db::openText(conn, text, bound);
}

// A count of 3 gives "?,?,?". A count of 0 would leave "in ()", which is not standard SQL, so
// ChkInvCodes tests both of its lists for emptiness first.
QString markers(qsizetype count) {
  QStringList list;
  list.reserve(count);
  for (qsizetype i = 0; i < count; ++i) list << QStringLiteral("?");
  return list.join(QLatin1Char(','));
}

QString textOf(const db::Recordset& rs, const QString& column) { return values::text(rs.Fields(column).Value()); }

// Inventory codes per query: well inside the bound-parameter limit of every engine.
constexpr qsizetype kCodesPerQuery = 400;

}  // namespace

// Box 1 is tested before box 2 and wins when both are ticked. Boxes 3 and 4 matter only together
// with box 1 in modes 0 and 1: mode 0 gives ST10 for box 1 alone and ST11 once box 3 is added,
// while mode 2 gives ST10 either way.
QString FilterCardOf(int mode, const WorkingWay& boxes, const QString& current) {
  const bool returnOrRefill = boxes.box3 || boxes.box4;
  switch (mode) {
    case 0:
      if (boxes.box1) return returnOrRefill ? QStringLiteral("ST11") : QStringLiteral("ST10");
      if (boxes.box2) return QStringLiteral("ST12");
      break;
    case 1:
      if (boxes.box1) return returnOrRefill ? QStringLiteral("ST14") : QStringLiteral("ST13");
      if (boxes.box2) return QStringLiteral("ST15");
      break;
    case 2:
      if (boxes.box1) return QStringLiteral("ST10");
      if (boxes.box2) return QStringLiteral("ST12");
      break;
    case 3:
      if (boxes.box1) return QStringLiteral("ST13");
      if (boxes.box2) return QStringLiteral("ST15");
      break;
    default:
      break;
  }
  return current;
}

// The condition 1=2 keeps all rows out, so just the columns come back. Component columns are
// renamed with an m_ prefix to stay apart from head columns of the same name, and the head's dates
// are selected again under names ending in S and E for the from-to pairs.
QString FilterTemplateQuery(int mode) {
  if (mode == 0 || mode == 2) {
    return QStringLiteral(
               "select *,DueDate as DueDateE,DueDate as DueDateS,Startdate as StartdateE,Startdate as StartdateS,b.* "
               "from v_st_mom_orderdetail_fl inner join ") +
           QStringLiteral(
               " (select allocateid as m_allocateid,modid as m_modid,invcode as m_invcode,invname as m_invname,"
               "OpSeq as m_opseq,OpDecs as m_opdecs,DeptName as m_deptname,Dept as m_dept,whcode as m_whcode,"
               "whname as m_whname,DemDate as m_Demdate from v_mom_moallocate where isnull(ProCostFlag,0) =1 ) as b ") +
           QStringLiteral(" on 1=2 where 1=2");
  }
  if (mode == 1 || mode == 3) {
    return QStringLiteral(
               "select om_mohead_fl.*,darrivedate as darrivedates,darrivedate as darrivedatee,ddate as ddates,"
               "ddate as ddatee,dstartdate as dstartdates,dstartdate as dstartdatee,b.* from om_mohead_fl "
               "inner join om_mobody on om_mohead_fl.moid=om_mobody.moid inner join ") +
           QStringLiteral(
               " (select cinvcode as m_cinvcode,momaterialsid as m_momaterialsid,cinvname as m_cinvname,"
               "drequireddate as m_drequireddate,cwhcode as m_cwhcode,cwhname as m_cwhname from "
               "om_momaterialsbody_fl) as b ") +
           QStringLiteral(" on 1=2 where 1=2");
  }
  throw std::invalid_argument("The refer form has no mode " + std::to_string(mode) + ".");
}

// Separators are removed, not read, so month and day need their leading zeros: "2024-01-05"
// becomes 20240105 and is accepted, while "24.1.5" leaves the four digits 2415 and gives the empty
// text.
QString CheckDate(const QString& sDate) {
  QString digits = sDate;
  digits.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
  return values::dateFromDigits(digits);
}

QString WarehouseRights(const hostapi::VelaLogin& login) {
  return login.GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W"));
}

// The rights text is joined into the statement as it stands, so it must already be a well-formed
// list of literals. The ISNULL part also lets through warehouses whose code is null or empty.
QString WarehousePickerSql(const QString& authList) {
  if (authList.isEmpty()) return QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode");
  return QStringLiteral(" select cwhcode, cwhname from Warehouse where ") + QStringLiteral("(cWhCode In (") + authList +
         QStringLiteral(") OR ISNULL(cWhCode,N'') = N'')") + QStringLiteral(" order by cwhcode");
}

WarehouseEntry CheckWarehouseEntry(const db::Connection& conn, const QString& boxText, const QString& authList) {
  // The warehouses the clerk may choose, as ",code,name,code,name,".
  QString allowed = QStringLiteral(",");
  {
    db::Recordset rs;
    rs.Open(WarehousePickerSql(authList), conn);
    if (rs.State() == db::adStateOpen) {
      for (; !rs.Eof(); rs.MoveNext())
        allowed += textOf(rs, QStringLiteral("cwhcode")) + QLatin1Char(',') + textOf(rs, QStringLiteral("cwhname")) +
                   QLatin1Char(',');
    }
  }

  WarehouseEntry entry;
  // Tested before the split, because splitting an empty text gives one empty part, which the loop
  // below would look up as a warehouse.
  if (boxText.trimmed().isEmpty()) {
    entry.accepted = true;  // no warehouse: the accepted codes are emptied too
    return entry;
  }
  QStringList names;
  QStringList codes;
  for (const QString& typed : boxText.split(QLatin1Char(','))) {
    const QString part = typed.trimmed();
    // The commas on both sides make the match cover a whole code or name: with
    // ",01,Main,02,Spare," the part "01" is found but "0" is not. An empty part, as in "01,,02",
    // looks for ",,".
    if (!allowed.contains(QLatin1Char(',') + part + QLatin1Char(','), Qt::CaseInsensitive)) {
      WarehouseEntry refused;
      refused.refusedPart = part;
      // Under data rights the warehouse may exist and still not be offered.
      if (!authList.isEmpty() && !part.isEmpty()) {
        // This second look leaves the rights out and only settles the reason given; the entry is
        // refused whether or not a row is found.
        db::Recordset found = runBound(
            conn, QStringLiteral("select cwhcode from Warehouse where cwhcode = ? or cwhname = ?"), {part, part});
        refused.withoutRight = found.State() == db::adStateOpen && !found.Eof();
      }
      return refused;
    }
    // One part can bring several rows, for instance when two warehouses share a name. The shared
    // name is then shown once, but both codes are kept.
    db::Recordset rs = runBound(conn,
                                QStringLiteral("select cwhname,cwhcode from Warehouse where cwhcode = ? or cwhname = ? "
                                               "order by cwhcode"),
                                {part, part});
    if (rs.State() != db::adStateOpen) continue;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString name = textOf(rs, QStringLiteral("cwhname"));
      if (!names.contains(name)) names << name;
      codes << textOf(rs, QStringLiteral("cwhcode"));
    }
  }
  entry.accepted = true;
  entry.names = names.join(QLatin1Char(','));
  entry.codes = codes;
  entry.sCkck = values::sqlLiteralList(codes);
  return entry;
}

void TakeWarehouseEntry(const WarehouseEntry& entry, const QString& sOldCkck, QString& boxText, QString& sCkck) {
  if (!entry.accepted) {
    boxText = sOldCkck;
    return;
  }
  if (!boxText.trimmed().isEmpty()) boxText = entry.names;
  sCkck = entry.sCkck;
}

// Undoes the sqlLiteralList call of CheckWarehouseEntry, so that the codes can be bound as
// parameters instead of being pasted into a statement.
QStringList CkckCodes(const QString& sCkck) { return values::parseSqlLiteralList(sCkck); }

// Collects the distinct codes of the rows, asks the database in chunks which of them no accepted
// warehouse lists, then walks the collected codes again to answer in row order.
QStringList ChkInvCodes(const db::Connection& conn, const listdoc::ListDoc& rows, const QString& invKey,
                        const QString& sCkck) {
  QStringList items;
  QSet<QString> seen;
  for (const xml::Node& row : rows.rows()) {
    const std::optional<QString> code = listdoc::ListDoc::value(row, invKey);
    if (!code || seen.contains(*code)) continue;
    seen.insert(*code);
    items << *code;
  }
  if (items.isEmpty()) return {};
  const QStringList warehouses = CkckCodes(sCkck);

  // Not allowed, by code as the account compares it, spelled as the archive spells it.
  QHash<QString, QString> refused;
  // With 900 codes this runs three queries, of 400, 400 and 100 codes. The warehouse codes are
  // bound on top of that in each query.
  for (qsizetype from = 0; from < items.size(); from += kCodesPerQuery) {
    const QStringList chunk = items.mid(from, kCodesPerQuery);
    QString text = QStringLiteral("select cinvcode from (select cinvcode from inventory where cinvcode in (") +
                   markers(chunk.size()) + QStringLiteral(") ) as tmpA");
    // No warehouse accepted: no warehouse lists any of them.
    if (!warehouses.isEmpty())
      text += QStringLiteral(" where cinvcode not in ( select cinvcode from WhInvContrapose where cwhcode in (") +
              markers(warehouses.size()) + QStringLiteral(") )");
    // The item codes come first because their markers stand before those of the warehouses in the
    // text.
    db::Recordset rs = runBound(conn, text, chunk + warehouses);
    if (rs.State() != db::adStateOpen) continue;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString code = textOf(rs, QStringLiteral("cinvcode"));
      refused.insert(values::accountTextKey(code), code);
    }
  }
  QStringList codes;
  for (const QString& item : items) {
    const auto found = refused.constFind(values::accountTextKey(item));
    // Two spellings in the rows can lead to one archive code, so the answer is checked for repeats
    // again although the items were distinct.
    if (found != refused.constEnd() && !codes.contains(found.value())) codes << found.value();
  }
  return codes;
}

QString ChkInvQuestion(const QStringList& codes) {
  return ClerkText("Wareside.Issuedesk.Refer.AskItemNotInWarehouse").arg(codes.join(QLatin1Char(',')));
}

std::vector<int> ChkInvRowsToUncheck(const listdoc::ListDoc& allRows, const QString& invKey, const QStringList& codes) {
  QSet<QString> wanted;
  for (const QString& code : codes) wanted.insert(values::accountTextKey(code));
  std::vector<int> gridRows;
  const xml::NodeList rows = allRows.rows();
  for (int i = 0; i < rows.length(); ++i) {
    // Rows without a value for the column are passed over. Both sides are compared by account key,
    // since `codes` carries the archive's spelling and the rows may spell the same item
    // differently.
    const std::optional<QString> code = listdoc::ListDoc::value(rows.item(i), invKey);
    if (code && wanted.contains(values::accountTextKey(*code))) gridRows.push_back(i + 1);
  }
  return gridRows;
}

// The caller cannot tell an option that is switched off from one that could not be read: both
// answer false, and only the second shows a message.
bool ChkWareInv(const db::Connection& conn) {
  try {
    const std::optional<QVariant> value =
        modsvc::accountOptionValueByCaption(conn, QStringLiteral("st"), QStringLiteral("检查仓库存货关系"));
    // No such option is refused as reading a record that is not there.
    if (!value) db::errors::noCurrentRecord();
    return values::toBool(*value);
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return false;
  }
}

}  // namespace issuedesk
