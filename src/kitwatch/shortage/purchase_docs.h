#pragma once
// Purchase documents of the ticked net shortages of the view's component
// list: a purchase order through the host's business API, or a purchase
// requisition through the host's purchase voucher component, each numbered
// by the account's rules and saved in one transaction with the check of
// what is still short.

#include "kitwatch/view_seams.h"

#include <QString>

namespace kitwatch {

struct Session;

inline constexpr char kNoShortageKey[] = "Vela.Rb.Zr_Kitwatch.mod130";
inline constexpr char kOrderMadeKey[] = "Vela.Rb.Zr_Kitwatch.mod140";
inline constexpr char kRequisitionMadeKey[] = "Vela.Rb.Zr_Kitwatch.mod150";
inline constexpr char kNoNumberKey[] = "Vela.Rb.Zr_Kitwatch.mod160";
// What is on order that the view's net shortages leave out: a row's name when
// it has an order (item, order, line), a row left out, a row ordered less,
// a document with no row left; and a wait for another clerk's lock that ran
// out (the items).
inline constexpr char kShortageOfOrderKey[] = "Wareside.Kitwatch.Purchase.RowOfOrder";
inline constexpr char kAlreadyOrderedKey[] = "Wareside.Kitwatch.Purchase.AlreadyOrdered";
inline constexpr char kPartlyOrderedKey[] = "Wareside.Kitwatch.Purchase.PartlyOrdered";
inline constexpr char kNothingLeftKey[] = "Wareside.Kitwatch.Purchase.NothingLeft";
inline constexpr char kOrderLockTimeOutKey[] = "Wareside.Kitwatch.Purchase.OrderLockTimeOut";
inline constexpr char kRequisitionLockTimeOutKey[] = "Wareside.Kitwatch.Purchase.RequisitionLockTimeOut";

// The refusal of a requisition on an account with several factories when
// the query did not name exactly one.
QString oneFactoryText(Session& s);

// The demand line id of a demand type, order code and line number: '' for
// type 0, an unknown type or no row; the code itself for types 4 to 6.
QString ShortageSodid(Session& s, short soType, const QString& code, int line);
// Whether the item is purchased.
bool IsPurchasedInv(Session& s, const QString& code);

// A row is ordered for its net shortage as the view read it less what is on
// order for it that the read left out (open purchase orders and
// requisitions saved since, or not audited then), never more than the row
// shows: left out when nothing is left, else ordered less, and told in
// `notes` (one line a row). A document with no row left is refused with
// those lines. The check and the save are one transaction, after the
// items are locked; a wait for another clerk's lock that runs out refuses
// the document. On success `made`, when given, receives the number the
// saved document carries.
bool MakePurchaseOrder(Session& s, const ViewListCells& components, QString& sErr, QString* made = nullptr,
                       QString* notes = nullptr);
bool MakePurchaseRequisition(Session& s, const ViewListCells& components, QString& sErr, QString* made = nullptr,
                             QString* notes = nullptr);
// Kind 1 a purchase order, any other a requisition; the outcome is shown,
// a saved document with its number.
void CreatePurchaseDoc(Session& s, const ViewListCells& components, short kind);

}  // namespace kitwatch
