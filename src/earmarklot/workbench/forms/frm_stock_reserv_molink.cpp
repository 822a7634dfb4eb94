// The link of a sales-order line to a production-order line: the code and
// line number typed into the order line's cells or picked in the host's
// reference, written into the order-body work table where the data
// source's later steps read it.
//
// The table is written first and the cells only once it took the change,
// so a failing statement leaves both as they were. Every value the clerk
// typed goes to the engine bound; the reference's condition, which must
// travel as text, quotes its values as N'' literals.

#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"

#include "hostapi/login.h"
#include "hostapi/ref_service.h"
#include "platform/com/object.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace earmarklot {
namespace {

// Texts reach the clerk through userText, which is given these keys; the numeric code goes with
// the com::Error that getOrderInfo throws when it finds no order line.
constexpr char kBadMoCodeKey[] = "Wareside.Earmarklot.Workbench.BadMoCode";
constexpr char kBadMoSeqKey[] = "Wareside.Earmarklot.Workbench.BadMoSeq";
constexpr char kMoCodeFirstKey[] = "Wareside.Earmarklot.Workbench.MoCodeFirst";
constexpr char kNoOrderLineKey[] = "Wareside.Earmarklot.Workbench.NoOrderLine";
constexpr long kNoOrderLineError = 0x80040064;

// The names are in lower case because the handlers compare them with a lowered GetColName. The
// same strings name the grid's columns and the fields of the reference's recordset.
const QString kMoCode = QStringLiteral("mocode");
const QString kMoSeq = QStringLiteral("moseq");
const QString kMoDId = QStringLiteral("modid");

// A whole number as the clerk or a cell gives it (blanks around allowed).
std::optional<int> wholeOf(const QString& text) {
  // A value outside the range of int fails like any other bad text: " 12 " gives 12, while "",
  // "1.5" and "99999999999" give no value.
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

QString fieldText(db::Recordset& rs, const QString& name) { return values::text(rs.Fields(name).Value()); }

// A field as a bound value: a null stays a null.
db::BoundValue boundField(db::Recordset& rs, const QString& name, db::DataType type) {
  // The statements mark their parameters with plain question marks, so a value is matched by its
  // place in the list and not by a name.
  return {QString(), rs.Fields(name).Value(), type};
}

// Listens to the order-line grid for the link: row changes, references and
// edits of the link cells.
class MoLinkEvents final : public hostapi::VouchListEvents {
 public:
  // The listener keeps a bare reference, so it must not be called once the form is gone.
  explicit MoLinkEvents(StockReservForm& form) : form_(form) {}
  void CurrentRowChanged() override {
    form_.guard([&] { form_.ListtopRight_LinkRowChanged(); });
  }
  void Browse(QString& retValue, int& row, int& col) override {
    form_.guard([&] { form_.ListtopRight_LinkBrowse(retValue, row, col); });
  }
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& /*keepFocus*/) override {
    form_.guard([&] {
      try {
        form_.ListtopRight_LinkEdit(row, col, newValue, oldValue);
      } catch (...) {
        // The cell gets its old text back before the error travels on to guard, so a failed lookup
        // or update does not leave the typed value standing beside an unchanged table.
        newValue = oldValue;
        throw;
      }
    });
  }

 private:
  StockReservForm& form_;
};

}  // namespace

void StockReservForm::wireDueDateAndLinks() {
  // listenTo is handed a raw pointer; the shared pointer in the member is what keeps the listener
  // alive while the grid may call it.
  moLinkEvents_ = std::make_shared<MoLinkEvents>(*this);
  listenTo(QStringLiteral("ListtopRight"), moLinkEvents_.get());
  // The window is the connection's context object, so Qt drops the connection when the window is
  // destroyed. The cast is unchecked: the control under this name has to be a QPushButton.
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("BtnDvDate"))), &QPushButton::clicked, window(),
                   [this] {
                     guard([this] {
                       ensureLoaded();
                       BtnDvDate_Click();
                     });
                   });
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("cmdwh"))), &QPushButton::clicked, window(),
                   [this] {
                     guard([this] {
                       ensureLoaded();
                       cmdwh_Click();
                     });
                   });
}

bool StockReservForm::linkCellsOpen() const {
  // One failing condition is enough to close the cells: a profile that locks the links, a
  // workbench without m_bMOEntry, or release mode.
  return !profile_.productionOrderLinksLocked && m_bMOEntry && !IsRelease();
}

void StockReservForm::ListtopRight_LinkRowChanged() {
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  const int row = lines.Row();
  // The lock is set for the current row's two cells alone, so it is worked out again at each row
  // change and follows a switch of mode from the next change on.
  const bool lock = !linkCellsOpen();
  lines.LockCell(lock, kMoCode, row);
  lines.LockCell(lock, kMoSeq, row);
}

StockReservForm::MoDetailQuery StockReservForm::getMoDetailSql(const QString& sMocode, const QString& sMoseq,
                                                               const QString& sSoType, const QString& sSoDid,
                                                               bool bound) const {
  // Builds the condition and the full select together, because the reference dialog needs the
  // condition alone and findMoLine runs the whole statement. With bound false the values are
  // written into the text as literals and q.values stays empty.
  MoDetailQuery q;
  // Each bound call appends one value and returns one question mark, so the conditions below must
  // be added in the same order as their marks appear in the text. A new condition with a value has
  // to go through this helper too.
  auto value = [&](const QString& text, std::optional<int> number) {
    if (!bound) return values::sqlLiteral(text);
    if (number)
      q.values.push_back({QString(), *number, db::DataType::Integer});
    else
      q.values.push_back({QString(), text, db::DataType::VarWChar});
    return QStringLiteral("?");
  };
  q.where = QStringLiteral(" byProductflag=0 and isnull(sotype,0)  in (1,3,4,5,6)  and isnull(status,0) = 3 ");
  if (!sMocode.isEmpty()) {
    // The code matches anywhere in the order's code: "12" becomes "%12%" and also finds "A0123".
    // findMoLine narrows the result afterwards.
    const QString pattern = QLatin1Char('%') + sMocode + QLatin1Char('%');
    q.where += QStringLiteral(" AND  Mocode like ") + value(pattern, std::nullopt);
  }
  // An empty line number or "0" means any line. When bound, a whole number travels as an integer
  // and other text as a string.
  if (sMoseq != QLatin1String("0") && !sMoseq.isEmpty())
    q.where += QStringLiteral(" AND  moseq = ") + value(sMoseq, bound ? wholeOf(sMoseq) : std::nullopt);
  // The rights are a ready list of ids and go in as text. An empty list adds no condition, which
  // leaves the items unrestricted.
  const QString rights = itemRights();
  if (!rights.isEmpty()) q.where += QStringLiteral(" AND  ( i.iid IN (") + rights + QStringLiteral(") ) ");
  if (sSoType != QLatin1String("0") && !sSoType.isEmpty())
    q.where += QStringLiteral(" AND  sotype = ") + value(sSoType, bound ? wholeOf(sSoType) : std::nullopt);
  if (!sSoDid.isEmpty()) q.where += QStringLiteral(" AND  sodid = ") + value(sSoDid, std::nullopt);
  // The subquery has its own alias i, so its conditions do not touch the outer join, and it lets
  // the condition work without that join.
  q.where += QStringLiteral(
      " and invcode in (select cinvcode from inventory i with (nolock) where isnull(i.csrpolicy,'') =N'lp'  and  "
      "isnull(i.bspecialorder,0) = 1)");
  // The select ends with the condition and has no order, so a caller can append its own. The left
  // join to v_aa_enum keeps orders whose status has no name there.
  q.sql = QStringLiteral(
              "select v.MoDId,v.MDept as depcode,v.deptname as depname,v.Mocode,v.MoSeq,v.InvCode,v.invaddcode,"
              "v.InvName,v.InvStd,v.unitcode as unitid ") +
          QStringLiteral(
              ",v.free1,v.free2,v.free3,v.free4,v.free5,v.free6,v.free7,v.free8,v.free9,v.free10,"
              "isnull(enumname,'') as sState,v.MrpQty as fqty ") +
          QStringLiteral(
              " from v_mom_orderdetail v left join inventory i with (nolock) on v.invcode = i.cinvcode left join "
              "v_aa_enum on v.Status = enumcode and enumtype = 'MO.Status' ") +
          QStringLiteral("  where ") + q.where;
  return q;
}

// The items the clerk may read, as the login's list of item ids ("" when
// he is not limited).
QString StockReservForm::itemRights() const {
  const std::shared_ptr<hostapi::QsLogin>& login = session().g_oLogin;
  // A missing login must fail here, since returning an empty string would read as no limit on the
  // items.
  if (!login) throw std::runtime_error("the workbench has no login");
  if (login->SubSystem() == QLatin1String("ST"))
    return login->GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("R"));
  return login->GetAuthStringEX(QStringLiteral("inventory"), QString(), QStringLiteral("R"));
}

QString StockReservForm::getOrderInfo(const QString& sKeyId) const {
  // Takes the order line's key as the grid shows it and returns the demand id that getMoDetailSql
  // compares with sodid.
  const std::optional<int> key = wholeOf(sKeyId);
  db::Recordset rs;
  if (key) {
    ReservationDataSource& source = workbenchSource();
    // The table name comes from the data source and cannot be a parameter, so it is joined into
    // the text; the key is bound.
    rs = db::openText(
        session().g_oLogin->AccountConnection(),
        QStringLiteral("select cdemandid from ") + source.OrderBodyTable() + QStringLiteral(" where keyid = ?"),
        {{QString(), *key, db::DataType::Integer}});
  }
  // A key that is no whole number and a key without a row end in the same error. The key is tested
  // first, so the recordset is not looked at when no query ran.
  if (!key || workbench::noRows(rs))
    throw com::Error(QStringLiteral("getOrderInfo:") + userText(kNoOrderLineKey), kNoOrderLineError);
  return values::text(SqlStr(rs.Fields(QStringLiteral("cdemandid"))));
}

void StockReservForm::ListtopRight_LinkBrowse(QString& retValue, int row, int col) {
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  const QString column = lines.GetColName(col).toLower();
  auto service = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
  // Other columns of the grid raise the same event and are left alone, with retValue untouched.
  if (column != kMoCode && column != kMoSeq) return;
  const QString keyText = lines.TextMatrix(row, QStringLiteral("keyid"));
  const QString demandId = getOrderInfo(keyText);
  // Code and line number are passed empty, so the dialog offers all orders that fit this line's
  // demand and not just those matching the cells' present content.
  const MoDetailQuery q =
      getMoDetailSql(QString(), QString(), lines.TextMatrix(row, QStringLiteral("idemandtype")), demandId, false);
  service->setRefID(QStringLiteral("mom_orderdetailref"));
  service->setMode(0);
  service->setWeb(false);
  service->setFillText(lines.TextMatrix(row, kMoCode));
  // The item column loses its alias here because the reference receives the condition alone,
  // without the join in which getMoDetailSql names the table i.
  service->setFilterSQL(QString(q.where).replace(QStringLiteral("i.iid"), QStringLiteral("iid")));
  service->setMetaXML(
      QStringLiteral("<Ref><RefSet   bMultiSel='0' bAuth='0'  /><RefColSet cancelOrderby='{all}'  "
                     "mustSelectColumns='free1,free2,free3,free4,free5,free6,free7,free8,free9,free10'/></Ref>"));
  std::shared_ptr<db::Recordset> first;
  std::shared_ptr<db::Recordset> chosen;
  QString error;
  const bool shown = service->ShowRefSecond(session().g_oLogin->OldLogin(), first, chosen, error);
  // A dialog that returns false without an error text ends quietly, as a cancel does; an error
  // text is shown. Either way table and cells stay as they were.
  if (!error.isEmpty() || !shown) {
    if (!error.isEmpty()) ShowMessage(error, ui::Critical);
    return;
  }
  if (!chosen || workbench::noRows(*chosen)) return;
  // One row is used even if the recordset holds more.
  chosen->MoveFirst();
  // getOrderInfo has already refused a key that is not whole; the number is needed again here as a
  // bound value.
  const std::optional<int> key = wholeOf(keyText);
  if (!key)
    throw std::runtime_error(userText("Wareside.Earmarklot.Workbench.RowKeyNotWhole").arg(keyText).toStdString());
  // The three link fields are replaced in one statement, so code, line number and id come from the
  // same chosen row. The value list follows the question marks, with the key last.
  db::executeText(session().g_oLogin->AccountConnection(),
                  QStringLiteral("update ") + workbenchSource().OrderBodyTable() +
                      QStringLiteral(" set mocode = ?, moseq = ?, modid = ? where keyid = ?"),
                  {boundField(*chosen, kMoCode, db::DataType::VarWChar),
                   boundField(*chosen, kMoSeq, db::DataType::Integer),
                   boundField(*chosen, kMoDId, db::DataType::Integer),
                   {QString(), *key, db::DataType::Integer}});
  lines.setTextMatrix(row, kMoCode, fieldText(*chosen, kMoCode));
  lines.setTextMatrix(row, kMoSeq, fieldText(*chosen, kMoSeq));
  lines.setTextMatrix(row, kMoDId, fieldText(*chosen, kMoDId));
  // The grid takes the browsed cell's text from retValue, so it must match the column the clerk
  // was in: the code for mocode, otherwise the line number.
  retValue = fieldText(*chosen, column == kMoCode ? kMoCode : kMoSeq);
}

// newValue goes in as typed and comes out as the cell's final text: the found value, an empty text
// after clearing, or oldValue after a refusal.
void StockReservForm::ListtopRight_LinkEdit(int row, int col, QString& newValue, const QString& oldValue) {
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  const QString column = lines.GetColName(col).toLower();
  if (column != kMoCode && column != kMoSeq) return;
  const QString keyText = lines.TextMatrix(row, QStringLiteral("keyid"));
  const std::optional<int> key = wholeOf(keyText);
  auto refuse = [&](const char* messageKey) {
    if (messageKey) ShowMessage(userText(messageKey), ui::Information);
    newValue = oldValue;
  };
  // This message carries the key's text as an argument, so it does not go through refuse, which
  // shows a fixed text.
  if (!key) {
    ShowMessage(userText("Wareside.Earmarklot.Workbench.RowKeyNotWhole").arg(keyText), ui::Information);
    newValue = oldValue;
    return;
  }
  const db::BoundValue keyValue{QString(), *key, db::DataType::Integer};
  db::Connection conn = session().g_oLogin->AccountConnection();
  const QString table = workbenchSource().OrderBodyTable();
  const QString typed = newValue.trimmed();

  if (column == kMoCode) {
    if (typed.isEmpty()) {
      // Without a code the line number and id would point to nothing, so all three are emptied
      // together.
      db::executeText(conn,
                      QStringLiteral("update ") + table +
                          QStringLiteral(" set mocode = N'', moseq = null, modid = null where keyid = ?"),
                      {keyValue});
      for (const QString& c : {kMoCode, kMoSeq, kMoDId}) lines.setTextMatrix(row, c, QString());
      newValue.clear();
      return;
    }
    const QString seq = lines.TextMatrix(row, kMoSeq).trimmed();
    const std::optional<MoLine> line =
        findMoLine(typed, seq, lines.TextMatrix(row, QStringLiteral("idemandtype")), getOrderInfo(keyText));
    if (!line) return refuse(kBadMoCodeKey);
    // With a line number the found line is the one meant, so its id is stored. With a blank or 0,
    // findMoLine returns merely the order's first line, and its id is not written because the
    // clerk has named no line yet.
    const bool withLine = wholeOf(seq).value_or(0) != 0;
    if (withLine) {
      db::executeText(
          conn, QStringLiteral("update ") + table + QStringLiteral(" set mocode = ?, modid = ? where keyid = ?"),
          {{QString(), line->code, db::DataType::VarWChar}, {QString(), line->modid, db::DataType::Integer}, keyValue});
      lines.setTextMatrix(row, kMoDId, QString::number(line->modid));
    } else {
      db::executeText(conn, QStringLiteral("update ") + table + QStringLiteral(" set mocode = ? where keyid = ?"),
                      {{QString(), line->code, db::DataType::VarWChar}, keyValue});
    }
    // The full code replaces a typed part: "123" becomes "MO00123" when that is the one order
    // containing it.
    lines.setTextMatrix(row, kMoCode, line->code);
    newValue = line->code;
    return;
  }

  // The line number.
  if (typed.isEmpty()) {
    // The code stays, so the clerk can enter another line number for the same order.
    db::executeText(
        conn, QStringLiteral("update ") + table + QStringLiteral(" set moseq = null, modid = null where keyid = ?"),
        {keyValue});
    lines.setTextMatrix(row, kMoSeq, QString());
    lines.setTextMatrix(row, kMoDId, QString());
    newValue.clear();
    return;
  }
  // A line number has no meaning without an order, so the code cell has to be filled first.
  const QString code = lines.TextMatrix(row, kMoCode).trimmed();
  if (code.isEmpty()) return refuse(kMoCodeFirstKey);
  // A line number names one line: a whole number from 1 up.
  const std::optional<int> seq = wholeOf(typed);
  if (!seq || *seq < 1) return refuse(kBadMoSeqKey);
  // The number is turned back into text, so " 07 " is looked up, stored and shown as 7.
  const std::optional<MoLine> line = findMoLine(
      code, QString::number(*seq), lines.TextMatrix(row, QStringLiteral("idemandtype")), getOrderInfo(keyText));
  if (!line) return refuse(kBadMoSeqKey);
  db::executeText(
      conn, QStringLiteral("update ") + table + QStringLiteral(" set moseq = ?, modid = ? where keyid = ?"),
      {{QString(), *seq, db::DataType::Integer}, {QString(), line->modid, db::DataType::Integer}, keyValue});
  lines.setTextMatrix(row, kMoSeq, QString::number(*seq));
  lines.setTextMatrix(row, kMoDId, QString::number(line->modid));
  newValue = QString::number(*seq);
}

// The production-order line a typed code (or a part of one) and line number
// name for the order line's demand: the order whose code is the text, else
// the one order whose code contains it; none when no order or several do.
std::optional<StockReservForm::MoLine> StockReservForm::findMoLine(const QString& code, const QString& seq,
                                                                   const QString& soType, const QString& soDid) const {
  // The order by puts an order's lowest line number first, which decides the line returned when
  // seq is empty or "0".
  const MoDetailQuery q = getMoDetailSql(code, seq, soType, soDid, true);
  db::Recordset rs = db::openText(session().g_oLogin->AccountConnection(),
                                  q.sql + QStringLiteral(" order by v.Mocode, v.MoSeq"), q.values);
  std::vector<MoLine> found;
  QStringList codes;
  for (; !workbench::noRows(rs) && !rs.Eof(); rs.MoveNext()) {
    MoLine line{values::text(rs.Fields(QStringLiteral("Mocode")).Value()),
                values::wholeNumber(values::text(rs.Fields(QStringLiteral("MoDId")).Value()))};
    // An order with three lines yields three rows but one code, so the count of codes below is a
    // count of orders.
    if (!codes.contains(line.code)) codes << line.code;
    found.push_back(line);
  }
  // An exact code, ignoring case, wins over partial matches: "a1" with A1 and A10 found gives A1.
  QString chosen;
  for (const QString& c : codes)
    if (c.compare(code, Qt::CaseInsensitive) == 0) chosen = c;
  // A part of a code is accepted when it fits a single order: "A" with A1 and A10 found stays
  // undecided and gives no line.
  if (chosen.isEmpty() && codes.size() == 1) chosen = codes.front();
  if (chosen.isEmpty()) return std::nullopt;
  for (const MoLine& line : found)
    if (line.code == chosen) return line;
  return std::nullopt;
}

}  // namespace earmarklot
