/*
 * Fills a demo account with web-shop parcels ready for weighing. One stocked item is looked up
 * first, because the out-vouchers need it; then the two express companies are added, and each row
 * of a fixed table becomes a dispatch note, a trade and a sales out-voucher with one line. The
 * note's number, its code and the waybill tie these records together, so they are written in that
 * order with the same values. Option settings for the scale and the automatic audit come last.
 */
#include "weighout/demo/demo_weighing.h"

#include "common/sql/statements.h"

#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QDate>

#include <stdexcept>

namespace weighout {

namespace sql = accountsql;

namespace {

// One demo parcel, from which the rows of several tables are written. company has to be an OID
// inserted into EB_ExpressCo, here 1 or 2.
struct DemoTrade {
  const char* tid;
  const char* waybill;  // the dispatch note's own (the main parcel's)
  int company;
  const char* shipMode;
  int pickSelf;
  int hold;
  double weighedBefore;  // 0: not weighed
  bool shortOfStock;     // its out-voucher asks for more than the warehouse holds
  const char* receiver;
};

// Each row but the plain ones sets up one special case: the second is short of stock, the fourth
// is on hold, the fifth is picked up by the buyer and the sixth already weighs 1.35. The position
// in the table gives the running number in the dispatch code.
constexpr DemoTrade kTrades[] = {
    {"TB24060001", "SF1000000001", 1, "EnterpriseDeliver", 0, 0, 0, false, "王晓明"},
    {"TB24060002", "SF1000000002", 1, "EnterpriseDeliver", 0, 0, 0, true, "李娜"},
    {"TB24060003", "YT1000000003", 2, "EnterpriseDeliver", 0, 0, 0, false, "张伟"},
    {"TB24060004", "SF1000000004", 1, "EnterpriseDeliver", 0, 1, 0, false, "刘洋"},
    {"TB24060005", "SF1000000005", 1, "SelfPick", 1, 0, 0, false, "陈静"},
    {"TB24060006", "YT1000000006", 2, "EnterpriseDeliver", 0, 0, 1.35, false, "杨帆"},
    {"TB24060007", "SF1000000007", 1, "EnterpriseDeliver", 0, 0, 0, false, "赵磊"},
};

// Changes an option that the account already has; where no row matches the system and name, the
// update touches nothing and no option is added.
void setDemoOption(db::Connection& c, const char* system, const char* name, const QString& value) {
  db::executeText(c, QStringLiteral("update accinformation set cValue = @value where cSysID = @sys and cName = @name"),
                  {{QStringLiteral("@value"), value},
                   {QStringLiteral("@sys"), QString::fromLatin1(system)},
                   {QStringLiteral("@name"), QString::fromLatin1(name)}});
}

}  // namespace

// Works on the caller's connection and neither begins nor commits a transaction, so undoing a
// partly written demo after an exception is up to the caller.
void addDemoWeighing(db::Connection& c, const QDate& today) {
  // Takes the first warehouse and item, by code, whose summed stock is at least 20, so rows of 12
  // and 9 qualify together with 21. Batch and serial items are left out because the voucher lines
  // below carry neither; a null flag counts as 0. Six ordinary vouchers of 2 pieces need 12, which
  // the 20 covers.
  const auto stock = sql::rows(
      c, QStringLiteral("select top 1 s.cWhCode, s.cInvCode, sum(s.iQuantity) from CurrentStock s inner join Inventory "
                        "i on i.cInvCode = s.cInvCode where isnull(i.bInvBatch,0) = 0 and isnull(i.bSerial,0) = 0 "
                        "group by s.cWhCode, s.cInvCode having sum(s.iQuantity) >= 20 order by s.cWhCode, s.cInvCode"));
  // Checked before the first insert, so an account without a suitable item is left unchanged.
  if (stock.empty()) throw std::runtime_error("The demo's weighing needs an item with 20 or more in stock.");
  const QString warehouse = values::text(stock[0][0]);
  const QString item = values::text(stock[0][1]);
  const double onHand = stock[0][2].toDouble();

  // The OIDs are given explicitly because the table above refers to the companies by 1 and 2.
  db::executeText(c, QStringLiteral("insert into EB_ExpressCo (OID, cExpressCoCode, cExpressCoName, iYKgPrice) values "
                                    "(1, N'SF', N'顺丰速运', 12), (2, N'YT', N'圆通速递', 8)"));

  // Read once and then counted up locally; an empty DispatchList gives 0 + 1 = 1. Another writer
  // adding notes meanwhile could take the same numbers.
  int dlid = sql::scalar(c, QStringLiteral("select isnull(max(DLID), 0) from DispatchList")).toInt() + 1;
  int n = 1;
  for (const DemoTrade& t : kTrades) {
    // The number is padded to three digits: the third trade on 5 June 2024 gets EB240605-003.
    const QString dlCode =
        QStringLiteral("EB%1-%2").arg(today.toString(QStringLiteral("yyMMdd"))).arg(n, 3, 10, QLatin1Char('0'));
    const QString waybill = QString::fromLatin1(t.waybill);
    // A weight of 0 stands for not weighed and is stored as null, together with the time and the
    // weigher, so the three are either all set or all null.
    const QVariant weighed = t.weighedBefore > 0 ? QVariant(t.weighedBefore) : QVariant();
    const QVariant weighedAt = t.weighedBefore > 0 ? QVariant(today) : QVariant();
    const QVariant weigher = t.weighedBefore > 0 ? QVariant(QStringLiteral("demo")) : QVariant();
    db::executeText(c,
                    QStringLiteral("insert into DispatchList (DLID, cDLCode, dDate, cvouchtype, csvouchtype, cMaker, "
                                   "cEBExpressCode, fEBweight, cweighter, dweighttime, iebexpresscoid) values (@id, "
                                   "@code, @day, N'05', N'EB10', N'demo', @waybill, @weight, @weigher, @at, @company)"),
                    {{QStringLiteral("@id"), dlid},
                     {QStringLiteral("@code"), dlCode},
                     {QStringLiteral("@day"), today},
                     {QStringLiteral("@waybill"), waybill},
                     {QStringLiteral("@weight"), weighed},
                     {QStringLiteral("@weigher"), weigher},
                     {QStringLiteral("@at"), weighedAt},
                     {QStringLiteral("@company"), t.company}});
    // cshipid carries the DLID of the note just inserted and links the trade to it. The trade code
    // is the tid behind TC, such as TCTB24060001, and bCreatePost is 1 just for the trade weighed
    // before.
    db::executeText(
        c,
        QStringLiteral("insert into EB_Trade (tid, cshipid, cShopID, ctradecode, cExpressCode, cExpressCoID, "
                       "isPickSelf, cShipMode, receiver_name, buyer_nick, receiver_address, receiver_mobile, "
                       "cshipaddress, cProvinceID, cCityID, post_fee, bCreatePost, isHold) values (@tid, @id, "
                       "N'SHOP01', @tradecode, @waybill, @company, @pickself, @mode, @receiver, @nick, "
                       "N'杭州市西湖区文三路 90 号', N'13800000000', N'杭州市西湖区文三路 90 号', N'330000', "
                       "N'330100', 10, @posted, @hold)"),
        {{QStringLiteral("@tid"), QString::fromLatin1(t.tid)},
         {QStringLiteral("@id"), dlid},
         {QStringLiteral("@tradecode"), QStringLiteral("TC") + QString::fromLatin1(t.tid)},
         {QStringLiteral("@waybill"), waybill},
         {QStringLiteral("@company"), t.company},
         {QStringLiteral("@pickself"), t.pickSelf},
         {QStringLiteral("@mode"), QString::fromLatin1(t.shipMode)},
         {QStringLiteral("@receiver"), QString::fromUtf8(t.receiver)},
         {QStringLiteral("@nick"), QStringLiteral("buyer%1").arg(n)},
         {QStringLiteral("@posted"), t.weighedBefore > 0 ? 1 : 0},
         {QStringLiteral("@hold"), t.hold}});
    // A parcel weighed before also needs its weighing record, with the same weight and waybill as
    // the note; in this table that is the 1.35 trade alone.
    if (t.weighedBefore > 0)
      db::executeText(c,
                      QStringLiteral("insert into EB_ExpressWeighing (cExpressCoID, cshipid, cExpressCode, ctradecode, "
                                     "tid, iweight) values (@company, @id, @waybill, @tradecode, @tid, @weight)"),
                      {{QStringLiteral("@company"), t.company},
                       {QStringLiteral("@id"), dlid},
                       {QStringLiteral("@waybill"), waybill},
                       {QStringLiteral("@tradecode"), QStringLiteral("TC") + QString::fromLatin1(t.tid)},
                       {QStringLiteral("@tid"), QString::fromLatin1(t.tid)},
                       {QStringLiteral("@weight"), t.weighedBefore}});
    // The sales out-voucher that ships it.
    db::executeText(
        c,
        QStringLiteral("insert into rdrecord32 (cCode, cVouchType, bRdFlag, cSource, dDate, cWhCode, cDLCode, "
                       "cMaker, cEBExpressCode, fEBweight, cweighter, dweighttime) values (@code, N'32', 0, "
                       "N'发货单', @day, @wh, @dl, N'demo', @waybill, @weight, @weigher, @at)"),
        {{QStringLiteral("@code"), QStringLiteral("XC%1").arg(dlCode)},
         {QStringLiteral("@day"), today},
         {QStringLiteral("@wh"), warehouse},
         {QStringLiteral("@dl"), dlCode},
         {QStringLiteral("@waybill"), waybill},
         {QStringLiteral("@weight"), weighed},
         {QStringLiteral("@weigher"), weigher},
         {QStringLiteral("@at"), weighedAt}});
    // The insert names no ID, so it is read back through the voucher code, the dispatch code
    // behind XC, for the line below to refer to. That code therefore has to identify a single
    // voucher.
    const int voucher = sql::scalar(c, QStringLiteral("select ID from rdrecord32 where cCode = @code"),
                                    {{QStringLiteral("@code"), QStringLiteral("XC%1").arg(dlCode)}})
                            .toInt();
    // The short voucher asks for 1000 more than the stock found, for example 1020 with 20 on hand,
    // so it exceeds the stock whatever the account holds; the others ask for 2.
    db::executeText(c,
                    QStringLiteral("insert into rdrecords32 (ID, iRowNo, cInvCode, iQuantity, iNum, iinvexchrate) "
                                   "values (@id, 1, @item, @qty, null, null)"),
                    {{QStringLiteral("@id"), voucher},
                     {QStringLiteral("@item"), item},
                     {QStringLiteral("@qty"), t.shortOfStock ? onHand + 1000 : 2.0}});
    // Both counters advance once per trade, keeping the note's number and the running number in
    // its code unique within the run.
    ++dlid;
    ++n;
  }

  // A scale on the first serial port sending STX and seven weight characters.
  setDemoOption(c, "KC", "port", QStringLiteral("1"));
  setDemoOption(c, "KC", "portag", QStringLiteral("9600,n,8,1"));
  setDemoOption(c, "KC", "iSigle", QStringLiteral("STX"));
  setDemoOption(c, "KC", "iBegin", QStringLiteral("1"));
  setDemoOption(c, "KC", "iLength", QStringLiteral("7"));
  setDemoOption(c, "KC", "sReadDir", QStringLiteral("1"));
  // Kept under the system id EB, unlike the scale's options under KC, and stored as text.
  setDemoOption(c, "EB", "bAutoOutAfterWeight", QStringLiteral("true"));
}

}  // namespace weighout
