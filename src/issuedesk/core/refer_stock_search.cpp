/*
 * Hands component lines chosen in the refer form to the stock search by staging them in a work
 * table. plss starts from the checked lines and ahss from the current one; each thins out a clone
 * of the list, and prepareAndOpen parses the rest, writes the work table and runs the search's
 * procedures before its form opens. The procedures receive only a flag, so the rows must be staged
 * before they are called. The mode decides table, columns and procedure: 1 and 3 mean outsourcing,
 * 2 and 3 transfers. Standard exceptions end in showingErrors as a shown error and a false result.
 */
#include "issuedesk/core/refer_stock_search.h"

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace issuedesk {

using listdoc::ListDoc;

namespace {

// The source view's columns in the order of the work table, as one text.
constexpr char kProductionColumns[] =
    "qty_xy,qty_xyjs,qty_cksl,qty_ckjs,qty_sub,js_sub,SoSeq,SoType,SoDId,"
    "SoCode,AllocateId,MoDId,OPSeq,OpDecs,ComponentId,InvCode,"
    "InvName,InvStd,InvAddCode,Free1,Free2,Free3,Free4,Free5,Free6,Free7,"
    "Free8,Free9,Free10,InvDefine1,InvDefine2,InvDefine3,InvDefine4,"
    "InvDefine5,InvDefine6,InvDefine7,InvDefine8,InvDefine9,InvDefine10,"
    "InvDefine11,InvDefine12,InvDefine13,InvDefine14,InvDefine15,InvDefine16,"
    "IID,Policy,WcId,WcCode,WcName,Dept,DeptName,UnitCode,UnitName,FVFlag,"
    "ByproductFlag,Qty,IssQty,BomQty,Demdate,AuditDate,WhCode,WhName,LotNo,"
    "cbatchproperty1,cbatchproperty2,cbatchproperty3,cbatchproperty4,cbatchproperty5,"
    "cbatchproperty6,cbatchproperty7,cbatchproperty8,cbatchproperty9,cbatchproperty10,"
    "WIPType,Kots,ParentScrap,CompScrap,BaseQtyN,BaseQtyD,AuxUnitCode,ChangeRate,AuxBaseQtyN,"
    "AuxQty,ReplenishQty,Define22,Define23,Define24,Define25,Define26,Define27,Define28,"
    "Define29,Define30,Define31,Define32,Define33,Define34,Define35,Define36,Define37,"
    "cassunit,cinva_unit,iinvexchrate,itnum,igrouptype,isnum,iunnum,qty_dwyl1,qty_dwyl2,"
    "isnqty,isoseq,isotype,isodid,isocode";

// The insert names no target columns, so position alone decides where a value lands: adding,
// dropping or moving a name here must go with the same change in the work table.
constexpr char kOutsourcingColumns[] =
    "qty_xy,qty_xyjs,qty_cksl,qty_ckjs,qty_sub,js_sub,isoseq,isotype,isodid,isocode,"
    "qty_dwyl1,qty_dwyl2,momaterialsid,moid,modetailsid,cinvcode,cinvname,cinvstd,"
    "cinvaddcode,iquantity,drequireddate,fbasenumn,cfree2,cfree1,ccomunitcode,cunitid,"
    "cinvm_unit,igrouptype,cgroupcode,cinva_unit,iinvexchrate,iinvauthid,cinvdefine1,"
    "cinvdefine2,cinvdefine3,cinvdefine4,cinvdefine5,cinvdefine6,cinvdefine7,cinvdefine8,"
    "cinvdefine9,cinvdefine10,cinvdefine11,cinvdefine12,cinvdefine13,cinvdefine14,cinvdefine15,"
    "cinvdefine16,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,cdefine22,cdefine23,"
    "cdefine24,cdefine25,cdefine26,cdefine27,cdefine28,cdefine29,cdefine30,cdefine31,cdefine32,"
    "cdefine33,cdefine34,cdefine35,cdefine36,cdefine37,cbatch,"
    "cbatchproperty1,cbatchproperty2,cbatchproperty3,cbatchproperty4,cbatchproperty5,"
    "cbatchproperty6,cbatchproperty7,cbatchproperty8,cbatchproperty9,cbatchproperty10,"
    "cwhcode,cwhname,isendqty,iunitquantity,inum,iunitnum,isendnum,fbaseqtyn,fbaseqtyd,fcompscrp,bfvqty,iwiptype,"
    "opcomponentid,subflag,icomplementqty,icomplementnum,cassunit,itnum,isnum,iunnum,ccheckatp,iatpqty";

// One replacement in the select list. The column must be spelled exactly as in the column text,
// letter case included, because it is looked up there by an exact match.
struct Alias {
  const char* column;
  const char* transferred;  // what the transfer mode selects in its place
};

// The issued quantities that the one-line search selects under an alias.
constexpr Alias kProductionAliases[] = {
    {"IssQty", "ftransqty"}, {"isnum", "ftransnum"}, {"iunnum", "funtransnum"}, {"isnqty", "funtransqty"}};
// Both isendnum and isnum draw on ftransnum in the transfer mode, so the two work table columns
// then hold the same number.
constexpr Alias kOutsourcingAliases[] = {
    {"isendqty", "ftransqty"}, {"isendnum", "ftransnum"}, {"isnum", "ftransnum"}, {"iunnum", "funtransnum"}};

struct WorkTable {
  const char* table;
  const char* key;  // of the work table's rows
  const char* view;
  const char* viewKey;
  int nulls;  // columns after the view's, left to the stock procedures
};

// Modes 1 and 3 give the outsourcing table; every other value, not just 0 and 2, falls back to
// production.
const WorkTable& workTableOf(int mode) {
  static const WorkTable production{"MaterialOut_SubTable", "allocateid", "v_st_moallocate_fl", "AllocateId", 6};
  static const WorkTable outsourcing{"MaterialOut_SubTable_WW", "momaterialsid", "om_momaterialsbody_fl",
                                     "momaterialsid", 7};
  return mode == 1 || mode == 3 ? outsourcing : production;
}

bool isTransferMode(int mode) { return mode == 2 || mode == 3; }

// Accepts an optional sign and ASCII digits and refuses an empty text. It says nothing about size,
// so the caller still has to check that the number fits.
const QRegularExpression& wholeNumber() {
  static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
  return re;
}

// The line number is used only for the error text. Absent and blank quantities count as 0, while a
// text that is no number throws, so it cannot slip into the work table as a 0.
double quantityOf(const xml::Node& row, const char* column, int line) {
  const std::optional<QString> text = ListDoc::value(row, QLatin1String(column));
  if (!text || text->trimmed().isEmpty()) return 0;
  const std::optional<double> number = values::toNumber(*text);
  if (!number)
    throw std::runtime_error(QStringLiteral("The component line %1 has a %2 that is not a number: \"%3\".")
                                 .arg(line)
                                 .arg(QLatin1String(column), *text)
                                 .toStdString());
  return *number;
}

// The parameter has no name and starts out null: values belong to the markers by position, so the
// order of the Append calls must follow the order of the question marks.
db::Parameter parameter(const db::Command& command, db::DataType type, int size = 0) {
  return command.CreateParameter(QString(), type, db::ParameterDirection::Input, size, QVariant());
}

db::Command stockTextCommand(const db::Connection& conn, const QString& text) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(text);
  return command;
}

int message(const QString& text) { return ShowMessage(text, ui::Information); }
int message(const char* key) { return message(ClerkText(key)); }

// What `step` gives; an error it throws is shown as a message and gives false.
template <class Step>
bool showingErrors(Step step) {
  try {
    // A false from the step itself passes through without a further message, since the step has
    // already told its refusal.
    return step();
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

// The issue-warehouse box may stay empty only in the issue modes with check
// box 5 ticked (each line then issues from its own warehouse).
bool warehouseMissing(const StockSearchInput& input) {
  // With an empty box and check box 5 ticked, mode 0 goes on but mode 2 is still refused.
  if (!input.warehouseText.trimmed().isEmpty()) return false;
  return isTransferMode(input.mode) || !input.ownWarehouse;
}

// The searches remove rows from their list; working on a cloned document keeps the form's checked
// rows whole.
ListDoc copyOf(const ListDoc& doc) { return ListDoc(doc.document().cloneDocument()); }

// The common tail of plss and ahss once the chosen lines are known.
bool prepareAndOpen(const StockSearchInput& input, const ListDoc& lines, StockSearchProcedures& search, bool batch,
                    bool silent) {
  if (warehouseMissing(input)) {
    message(ClerkText(kNoIssueWarehouse));
    return false;
  }
  // Parsed before the transaction begins, so a bad key or quantity stops the search with the old
  // work table rows untouched.
  const std::vector<WorkTableLine> rows = workTableLines(lines, referKeysOf(input.mode).bodyKey);
  // input is const and writeWorkTable wants a connection it may change, hence the local copy.
  db::Connection conn = input.conn;
  // Only the one-line search selects the issued quantities through the alias tables, so the last
  // argument is the opposite of batch.
  writeWorkTable(conn, input.mode, input.instanceId, rows, !batch);
  const QString flag = batch ? QStringLiteral("1") : QStringLiteral("0");
  if (input.mode == 1 || input.mode == 3)
    search.PrcWw(flag);
  else
    search.Prc(flag);
  search.PrcRight(isTransferMode(input.mode) ? 1 : 0);
  if (silent)
    search.loadHidden();
  else
    search.showModal();
  return true;
}

}  // namespace

QStringList workTableSelectList(int mode, bool transferred) {
  const bool outsourcing = mode == 1 || mode == 3;
  QStringList columns = QString::fromLatin1(outsourcing ? kOutsourcingColumns : kProductionColumns).split(u',');
  if (!transferred) return columns;
  // Replaces each entry where it stands, which keeps the positions intact. For IssQty, mode 2
  // gives "ftransqty as IssQty" and mode 0 "IssQty as IssQty".
  const auto apply = [&](const auto& aliases) {
    for (const Alias& a : aliases) {
      const QString column = QString::fromLatin1(a.column);
      const QString source = isTransferMode(mode) ? QString::fromLatin1(a.transferred) : column;
      columns[columns.indexOf(column)] = source + QStringLiteral(" as ") + column;
    }
  };
  if (outsourcing)
    apply(kOutsourcingAliases);
  else
    apply(kProductionAliases);
  return columns;
}

QString workTableDelete(int mode) {
  return QStringLiteral("delete from %1 where userid=?").arg(QLatin1String(workTableOf(mode).table));
}

// The first marker is a selected value, the userid, and the rest stand in the IN list. Mode 0 with
// three keys ends in six nulls, then "from v_st_moallocate_fl where AllocateId in (?,?,?)".
QString workTableInsert(int mode, bool transferred, int keyCount) {
  const WorkTable& t = workTableOf(mode);
  QStringList nulls;
  // An insert without a column list needs a value for every column of the table, so the trailing
  // ones are filled with null.
  for (int i = 0; i < t.nulls; ++i) nulls << QStringLiteral("null");
  QStringList markers;
  for (int i = 0; i < keyCount; ++i) markers << QStringLiteral("?");
  return QStringLiteral("insert into %1 select ? userid,%2,%3 from %4 where %5 in (%6)")
      .arg(QLatin1String(t.table), workTableSelectList(mode, transferred).join(u','), nulls.join(u','),
           QLatin1String(t.view), QLatin1String(t.viewKey), markers.join(u','));
}

QString workTableUpdate(int mode) {
  const WorkTable& t = workTableOf(mode);
  // The instance's own row only: another clerk may search the same line.
  return QStringLiteral("update %1 set qty_cksl =?,qty_ckjs=?,qty_sub =?,js_sub =? where userid=? and %2=?")
      .arg(QLatin1String(t.table), QLatin1String(t.key));
}

std::vector<WorkTableLine> workTableLines(const ListDoc& rows, const QString& bodyKey) {
  std::vector<WorkTableLine> lines;
  // Counted from 1, as the error messages name the line.
  int number = 0;
  for (const xml::Node& row : rows.rows()) {
    ++number;
    const QString key = ListDoc::value(row, bodyKey).value_or(QString()).trimmed();
    bool ok = wholeNumber().match(key).hasMatch();
    WorkTableLine line;
    // The pattern lets through numbers of any length; the conversion clears ok when one exceeds 64
    // bits, as 9223372036854775808 does, and the line is then refused like a non-number.
    if (ok) line.key = key.toLongLong(&ok);
    if (!ok)
      throw std::runtime_error(
          QStringLiteral("The component line %1 has the key \"%2\" in %3, which is not a whole number.")
              .arg(number)
              .arg(ListDoc::value(row, bodyKey).value_or(QString()), bodyKey)
              .toStdString());
    line.qty_cksl = quantityOf(row, "qty_cksl", number);
    line.qty_ckjs = quantityOf(row, "qty_ckjs", number);
    line.qty_sub = quantityOf(row, "qty_sub", number);
    line.js_sub = quantityOf(row, "js_sub", number);
    lines.push_back(line);
  }
  return lines;
}

// Runs in three stages that depend on their order: delete the instance's rows, copy the order
// lines in groups, then set the quantities on the rows just copied. With no lines, only the delete
// takes effect.
void writeWorkTable(db::Connection& conn, int mode, const QString& instanceId, const std::vector<WorkTableLine>& lines,
                    bool transferred) {
  conn.BeginTrans();
  try {
    db::Command remove = stockTextCommand(conn, workTableDelete(mode));
    remove.Parameters().Append(parameter(remove, db::DataType::VarWChar, 50));
    remove.Parameters().Item(0).setValue(instanceId);
    remove.Execute();

    db::Command insert = stockTextCommand(conn, workTableInsert(mode, transferred, kKeysPerCopy));
    insert.Parameters().Append(parameter(insert, db::DataType::VarWChar, 50));
    for (int k = 0; k < kKeysPerCopy; ++k) insert.Parameters().Append(parameter(insert, db::DataType::BigInt));
    insert.Parameters().Item(0).setValue(instanceId);
    // 250 lines make three runs, starting at 0, 100 and 200.
    for (std::size_t first = 0; first < lines.size(); first += kKeysPerCopy) {
      for (int k = 0; k < kKeysPerCopy; ++k) {
        const std::size_t i = std::min(first + static_cast<std::size_t>(k), lines.size() - 1);
        insert.Parameters().Item(k + 1).setValue(lines[i].key);
      }
      insert.Execute();
    }

    // The copy took the order line's quantities; the lines go on with those
    // the clerk sees in the component list.
    db::Command update = stockTextCommand(conn, workTableUpdate(mode));
    for (int k = 0; k < 4; ++k) update.Parameters().Append(parameter(update, db::DataType::Double));
    update.Parameters().Append(parameter(update, db::DataType::VarWChar, 50));
    update.Parameters().Append(parameter(update, db::DataType::BigInt));
    // Items 0 to 3 are the quantities, 4 the userid and 5 the key. The userid is the same for each
    // line, so it is set once, outside the loop.
    update.Parameters().Item(4).setValue(instanceId);
    for (const WorkTableLine& line : lines) {
      update.Parameters().Item(0).setValue(line.qty_cksl);
      update.Parameters().Item(1).setValue(line.qty_ckjs);
      update.Parameters().Item(2).setValue(line.qty_sub);
      update.Parameters().Item(3).setValue(line.js_sub);
      update.Parameters().Item(5).setValue(line.key);
      update.Execute();
    }
    conn.CommitTrans();
  } catch (...) {
    // Rolling back first brings the deleted rows back; the rethrow then lets plss or ahss show the
    // error.
    conn.RollbackTrans();
    throw;
  }
}

bool plss(const StockSearchInput& input, StockSearchProcedures& search, bool bSilent) {
  return showingErrors([&] {
    const QString bodyKey = referKeysOf(input.mode).bodyKey;
    ListDoc lines = copyOf(input.checkedBody);
    // Taken before any removal, so that a list empty from the start can be told apart from one
    // whose lines all have results already.
    const int chosen = lines.rowCount();
    // Some lines dropping out is no refusal here: of three checked lines with one already in the
    // results, the other two go on. The search stops only when none is left.
    if (input.results.rowCount() > 0 && RemoveRowsKeyedInOther(lines, input.results, bodyKey) &&
        lines.rowCount() == 0) {
      message(kAlreadyIssued);
      return false;
    }
    if (chosen == 0) {
      message(kNoCheckedComponent);
      return false;
    }
    return prepareAndOpen(input, lines, search, true, bSilent);
  });
}

bool ahss(const StockSearchInput& input, StockSearchProcedures& search) {
  return showingErrors([&] {
    const QString bodyKey = referKeysOf(input.mode).bodyKey;
    ListDoc lines = copyOf(input.checkedBody);
    // A true result means there is no current line to search for, and this is settled before the
    // results are looked at.
    if (KeepCurrentBodyRows(lines, bodyKey, input.currentBodyId)) {
      message(ClerkText(kNoCurrentComponent));
      return false;
    }
    // Unlike in plss, a removal alone is enough to stop, because the list has already been
    // narrowed to the current line.
    if (input.results.rowCount() > 0 && RemoveRowsKeyedInOther(lines, input.results, bodyKey)) {
      message(kAlreadyIssued);
      return false;
    }
    return prepareAndOpen(input, lines, search, false, false);
  });
}

}  // namespace issuedesk
