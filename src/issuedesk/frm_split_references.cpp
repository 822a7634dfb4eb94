// The stock references of a split row: the check of a typed batch against
// the stock of the row's key, and the batch and inbound-voucher references
// whose chosen rows the list takes (the writing is frm_split_apply.cpp).
// Both read the row's stock key and ask the host's stock reference service.

#include "issuedesk/frm_split_form.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/stock_refer.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QSet>

#include <cmath>
#include <stdexcept>

namespace issuedesk {
namespace {

// The host is asked for its text under this key first, so the clerk reads the host's wording when
// it has one.
const QString kBlankKeyText = QStringLiteral("Vela.ST.QsKCGLSQL.clsbasebillhandler.01488");
// Shown when the host has no text under that key.
const QString kBlankKeyFallback = QStringLiteral("仓库和存货不能为空！");

// The strict whole-number reading of a cell: a text that is no number (the
// empty text included) fails.
int wholeNumber(const QString& text) {
  // A fraction rounds to the nearest whole number and a half goes to the even neighbour: 2.5 gives
  // 2, 3.5 gives 4.
  const std::optional<double> n = values::toNumber(text);
  if (!n) throw values::Error(QStringLiteral("Type mismatch"));
  return static_cast<int>(values::roundHalfEven(*n));
}

}  // namespace

// Collects what identifies the stock of the current split row. The free values go in by order, so
// index 0 holds cFree1 and index 9 holds cFree10. A row whose iSoType is no number raises here,
// which ends either reference before a stock query is made. The demand type and id are the row's
// own at this point; demandLink may replace them.
SplitForm::StockKey SplitForm::readStockKey() const {
  StockKey key;
  for (int i = 1; i <= 10; ++i) key.free << GetSplitCell(QStringLiteral("cFree%1").arg(i));
  key.soType = wholeNumber(GetSplitCell(QStringLiteral("iSoType")));
  key.soDid = GetSplitCell(QStringLiteral("isodid"));
  const int m = mode();
  // The return box counts in modes 0 and 1; in the other modes a ticked box is ignored and the row
  // is treated as an issue.
  key.returning = (m == 0 || m == 1) && returnBox();
  key.warehouse = GetSplitCell(QStringLiteral("cWhCode"));
  key.item = GetSplitCell(QStringLiteral("cInvCode"));
  return key;
}

// Creates the login object on first use and keeps it in the session, so later calls here share
// that same object.
std::shared_ptr<hostapi::VelaLogin> SplitForm::hostLogin() const {
  Session& s = session();
  if (!s.g_oLogin) s.g_oLogin = com::create<hostapi::VelaLogin>(QStringLiteral("VelaLogin.clsLogin"));
  return s.g_oLogin;
}

// Loads the item master record with the session's g_oSys as login, which must be set on the loader
// before Load. Load reports through its output argument, so a null item is turned into an
// exception and callers may dereference the result without a test.
std::shared_ptr<hostapi::Inventory> SplitForm::loadItem(const QString& itemCode) const {
  auto loader = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
  loader->setLogin(session().g_oSys);
  std::shared_ptr<hostapi::Inventory> item;
  loader->Load(itemCode, item, 0, 0, QStringLiteral("W"));
  if (!item) throw std::runtime_error("The item loader gave no item.");
  return item;
}

QString SplitForm::blankKeyText() {
  const QString text = hostapi::hostHelper().GetUserText(kBlankKeyText);
  return text.isEmpty() ? kBlankKeyFallback : text;
}

// Applies to group type 1, the fixed conversion kind; items of other kinds pass whatever their
// rate is. The cell is compared as text, with "0" and the empty cell meaning that no rate was
// given.
bool SplitForm::fixedRateWithoutRate(const hostapi::Inventory& item) const {
  if (item.GroupType() != 1) return false;
  const QString rate = GetSplitCell(QStringLiteral("iinvexchrate"));
  return rate == QLatin1String("0") || rate.isEmpty();
}

// Decides which demand the stock search is tied to. A demand-tracked item keeps the type and id
// read from the row. For other items the mode supplies them: in mode 1 a row with MOMaterialsID
// 512 searches with type 8 and id "512", whatever its iSoType said. Call it before the condition
// is built and before referLine, since both read the changed key.
void SplitForm::demandLink(const hostapi::Inventory& item, StockKey& key) const {
  if (item.IsDemandTracked()) return;
  switch (mode()) {
    case 0:
      key.soType = 7;
      key.soDid = GetSplitCell(QStringLiteral("allocateid"));
      break;
    case 1:
      key.soType = 8;
      key.soDid = GetSplitCell(QStringLiteral("MOMaterialsID"));
      break;
    // Outside modes 0 and 1 there is no component line to tie to, so the link is cleared and
    // leftover row values cannot narrow the search.
    default:
      key.soType = 0;
      key.soDid.clear();
      break;
  }
}

// Packs the stock key, the finished condition and the row's current numbers into one request for
// the reference service. It copies the key as it stands, so demandLink must already have run if
// its link is wanted.
hostapi::ReferLine SplitForm::referLine(const StockKey& key, int kind, const QString& where) const {
  hostapi::ReferLine line;
  line.warehouse = key.warehouse;
  line.item = key.item;
  line.free = key.free;
  // Thousands separators are taken out of all three numbers alike.
  line.quantity = split::leadingNumberWithoutSeparators(GetSplitCell(QStringLiteral("iquantity")));
  line.pieces = split::leadingNumberWithoutSeparators(GetSplitCell(QStringLiteral("inum")));
  line.rate = split::leadingNumberWithoutSeparators(GetSplitCell(QStringLiteral("iinvexchrate")));
  line.referKind = kind;
  line.where = where;
  line.returning = key.returning;
  line.flag = true;
  line.soType = key.soType;
  line.soDid = key.soDid;
  line.vmiVendor = GetSplitCell(QStringLiteral("cvmivencode"));
  return line;
}

// Checks a typed batch without letting the clerk choose. It runs the same batch query as Refrence,
// then looks for sBatch among the returned rows. Findings go to sErr rather than to a message box,
// and sErr is left untouched when the batch is found. A missing voucher component or item raises
// an exception instead.
void SplitForm::RefrenceBatch(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& sBatch,
                              QString& sErr, QString& sInfo, int /*iRow*/, xml::DomDocument& /*domList*/) {
  // A single blank means "no information"; the test at the end trims it away, so it never gets the
  // item code put in front.
  sInfo = QStringLiteral(" ");
  auto service = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
  service->setLogin(hostLogin());
  StockKey key = readStockKey();
  // Columns other than the batch have nothing to check here and end without an error text.
  if (sColName.toLower() != QLatin1String("cbatch")) return;
  const std::shared_ptr<hostapi::Inventory> item = loadItem(key.item);
  if (hostapi::hostHelper().IsBlank(key.warehouse) || hostapi::hostHelper().IsBlank(key.item)) {
    sErr = blankKeyText();
    return;
  }
  if (fixedRateWithoutRate(*item)) {
    sErr = QStringLiteral("固定换算率存货，换算率不可以为空！");
    return;
  }
  // Has to precede the condition: the demand type and id are passed both to BatchReferCondition
  // and, through referLine, to the service.
  demandLink(*item, key);
  const std::shared_ptr<hostapi::VoucherCO> voucher = session().g_oVoucherCO;
  if (!voucher) throw std::runtime_error("Issuedesk's voucher component is not logged in.");
  QString where;
  voucher->BatchReferCondition(where, QString(), key.warehouse, key.item, key.free, QString(), 0, key.soType, key.soDid,
                              GetSplitCell(QStringLiteral("cvmivencode")));
  // With tracking on, the service narrows the condition by what the run has already taken, so a
  // batch used up by earlier rows is not offered again.
  if (bTrackTaken) where = service->AdjustBatchCondition(where);
  const hostapi::ReferLine line = referLine(key, static_cast<int>(hostapi::ReferKind::BatchStock), where);
  const std::shared_ptr<hostapi::VelaLogin> login = hostLogin();
  if (bWithInfo)
    service->ReferWithInfo(login, line, sInfo);
  else
    service->Refer(login, line);
  // A null recordset means no batch stock at all, which gets its own message, apart from a batch
  // that is not among the rows.
  const std::shared_ptr<db::Recordset> rows = service->ChosenRows();
  if (!rows) {
    sErr = QStringLiteral("没有对应的批次结存信息！");
    return;
  }
  // The typed batch must be one of the batches in stock, exactly as typed.
  QSet<QString> batches;
  for (; !rows->Eof(); rows->MoveNext())
    batches.insert(hostapi::hostHelper().FieldText(rows->Fields(QStringLiteral("批号"))));
  if (!batches.contains(sBatch)) {
    sErr = QStringLiteral("录入的批号不存在，请重新录入！");
    return;
  }
  // Puts the item code before real information text, so that messages of several rows can be told
  // apart: item "A01" with " low" gives "A01 low".
  if (!sInfo.trimmed().isEmpty()) sInfo = key.item + sInfo;
}

}  // namespace issuedesk

namespace issuedesk {

// Lets the clerk pick stock for one split row and writes the choice into the list through
// applyChosen. The cbatch column opens the batch reference and cinvouchcode the inbound-voucher
// reference. Unlike RefrenceBatch, it tells the clerk about an incomplete row in a message box and
// returns with the list unchanged.
void SplitForm::Refrence(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& /*sExtra*/,
                         QString& sInfo, int iRow, xml::DomDocument& domList) {
  sInfo = QStringLiteral(" ");
  auto service = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
  const QString column = sColName.toLower();
  StockKey key = readStockKey();
  const std::shared_ptr<hostapi::VelaLogin> login = hostLogin();
  // The run whose takings the conditions leave out is the login's.
  service->setLogin(login);
  const std::shared_ptr<hostapi::VoucherCO> voucher = session().g_oVoucherCO;
  // Answers true, after telling the clerk, when the warehouse or the item is blank; the caller
  // must then stop.
  auto blankKey = [&] {
    if (!hostapi::hostHelper().IsBlank(key.warehouse) && !hostapi::hostHelper().IsBlank(key.item)) return false;
    ShowMessage(blankKeyText(), 64);
    return true;
  };
  // sInfo is handed to the service in the variant with information alone; otherwise it keeps the
  // single blank set above.
  auto run = [&](const hostapi::ReferLine& line) {
    if (bWithInfo)
      service->ReferWithInfo(login, line, sInfo);
    else
      service->Refer(login, line);
  };
  auto prefixInfo = [&] {
    if (!sInfo.trimmed().isEmpty()) sInfo = key.item + sInfo;
  };
  if (column == QLatin1String("cbatch")) {
    const std::shared_ptr<hostapi::Inventory> item = loadItem(key.item);
    if (blankKey()) return;
    if (fixedRateWithoutRate(*item)) {
      ShowMessage(QStringLiteral("固定换算率存货，换算率不可以为空！"), 64);
      return;
    }
    // Tested after the row's own checks, so the clerk hears about an incomplete row before a
    // missing component raises.
    if (!voucher) throw std::runtime_error("Issuedesk's voucher component is not logged in.");
    QString where;
    voucher->BatchReferCondition(where, QString(), key.warehouse, key.item, key.free, QString(), 0, key.soType,
                                key.soDid, GetSplitCell(QStringLiteral("cvmivencode")));
    if (bTrackTaken) where = service->AdjustBatchCondition(where);
    run(referLine(key, static_cast<int>(hostapi::ReferKind::BatchStock), where));
    // No recordset means nothing was chosen, and the list stays as it is. The first argument tells
    // applyChosen which reference the rows come from: false for batches, true for vouchers.
    if (std::shared_ptr<db::Recordset> rows = service->ChosenRows())
      applyChosen(false, *rows, iRow, bTrackTaken, domList, *service, key);
    prefixInfo();
    return;
  }
  // Columns without a stock reference are ignored silently.
  if (column != QLatin1String("cinvouchcode")) return;
  if (blankKey()) return;
  const std::shared_ptr<hostapi::Inventory> item = loadItem(key.item);
  if (fixedRateWithoutRate(*item)) {
    ShowMessage(QStringLiteral("固定换算率存货，换算率不可以为空！"), 64);
    return;
  }
  // The row's batch narrows the voucher search, while the batch reference above searches without
  // one.
  const QString batch = GetSplitCell(QStringLiteral("cbatch"));
  if (!voucher) throw std::runtime_error("Issuedesk's voucher component is not logged in.");
  QString where;
  // An issue takes from open inbound lines (kind 1); a return gives back to
  // the demand's issued lines (kind 2), whose condition is never narrowed by
  // what a pass took.
  voucher->VouchReferCondition(where, QString(), key.warehouse, key.item, key.free, QString(), !key.returning, batch,
                                key.soType, key.soDid, GetSplitCell(QStringLiteral("cvmivencode")));
  hostapi::ReferLine line;
  if (key.returning) {
    line = referLine(key, static_cast<int>(hostapi::ReferKind::Returnable), where);
    // A return reads its quantity again by the strict rule: an empty cell or a text that is no
    // number raises here, and the strict value replaces the one referLine put in.
    const std::optional<double> quantity =
        values::toNumber(GetSplitCell(QStringLiteral("iQuantity")));
    if (!quantity) throw values::Error(QStringLiteral("Type mismatch"));
    line.quantity = *quantity;
  } else {
    if (bTrackTaken) where = service->AdjustVouchCondition(where);
    line = referLine(key, static_cast<int>(hostapi::ReferKind::InboundVouchers), where);
  }
  run(line);
  prefixInfo();
  if (std::shared_ptr<db::Recordset> rows = service->ChosenRows())
    applyChosen(true, *rows, iRow, bTrackTaken, domList, *service, key);
}

}  // namespace issuedesk
