#pragma once
// Purchase documents of the ticked net shortages of the view's component
// list: a purchase order through the host's business API, or a purchase
// requisition through the host's purchase voucher component, each numbered
// by the account's rules and saved in one transaction.

#include "kitwatch/view_seams.h"

#include <QString>

namespace kitwatch {

inline constexpr char kNoShortageKey[] = "Vela.Rb.Zr_Kitwatch.mod130";
inline constexpr char kOrderMadeKey[] = "Vela.Rb.Zr_Kitwatch.mod140";
inline constexpr char kRequisitionMadeKey[] = "Vela.Rb.Zr_Kitwatch.mod150";
inline constexpr char kNoNumberKey[] = "Vela.Rb.Zr_Kitwatch.mod160";

// The refusal of a requisition on an account with several factories when
// the query did not name exactly one.
QString oneFactoryText();

// The demand line id of a demand type, order code and line number: '' for
// type 0, an unknown type or no row; the code itself for types 4 to 6.
QString ShortageSodid(short soType, const QString& code, int line);
// Whether the item is purchased.
bool IsPurchasedInv(const QString& code);

// On success `made`, when given, receives the number the saved document
// carries.
bool MakePurchaseOrder(const ViewListCells& components, QString& sErr, QString* made = nullptr);
bool MakePurchaseRequisition(const ViewListCells& components, QString& sErr, QString* made = nullptr);
// Kind 1 a purchase order, any other a requisition; the outcome is shown,
// a saved document with its number.
void CreatePurchaseDoc(const ViewListCells& components, short kind);

}  // namespace kitwatch
