#pragma once
// The result view's shortage commands: reservation of the usable free stock
// of the ticked component rows, and purchase documents of net shortages.
// They read the view's lists through ShortageLists and write on the session
// connection, each in one transaction.

#include "kitwatch/shortage/cls_ql_reserv.h"
#include "kitwatch/view_seams.h"

#include <QString>
#include <QStringList>

namespace kitwatch {

// Message keys of the reservation command.
inline constexpr char kNoComponentTickedKey[] = "Vela.Rb.Zr_Kitwatch.Msg200";
inline constexpr char kNoDemandTypeKey[] = "Vela.Rb.Zr_Kitwatch.Msg230";
inline constexpr char kNothingToReserveKey[] = "Vela.Rb.Zr_Kitwatch.Msg240";
inline constexpr char kPeggedProductKey[] = "Vela.Rb.Zr_Kitwatch.Msg250";
inline constexpr char kOrderClosedKey[] = "Vela.Rb.Zr_Kitwatch.Msg260";
inline constexpr char kNoDemandNameKey[] = "Vela.Rb.Zr_Kitwatch.Res1200";
inline constexpr char kNoDemandRowsKey[] = "Vela.ST.V870.00433";
// A sales or export line offered more than it may still hold: item, order,
// line, what the line holds, its need, what may still be reserved for it.
inline constexpr char kLineHoldsItsNeedKey[] = "Wareside.Kitwatch.Reserve.LineHoldsItsNeed";
// Another user held what the reservation waited for past the lock time-out.
inline constexpr char kReserveLockTimeOutKey[] = "Wareside.Kitwatch.Reserve.LockTimeOut";

// The reservation kinds the view passes.
inline constexpr short kReserveSalesOrExport = 1;
inline constexpr short kReserveProduction = 7;
inline constexpr short kReserveOutsourcing = 8;

// The AutoID cells of the ticked component rows (rows 2 on), in row order.
// With `checkDemand`, a ticked row without a demand type (cstype empty, the
// text of kNoDemandNameKey, or the account's name of "no demand") refuses
// with kNoDemandTypeKey in `refusalKey`. A key that is not a whole number
// throws.
QStringList TickedComponentIds(Session& s, const ViewListCells& components, bool checkDemand,
                               const QString& noDemandName, const char*& refusalKey);

// The reservation command on the session's module state: kind 1 (sales or
// export orders: reservation stock-in vouchers), 7 (production orders) or 8
// (outsourcing orders: pegged locks). One transaction on g_Conn; False with
// the reason in sErr, nothing written.
bool MakeReservation(Session& s, clsQlReserv& reserv, const ShortageLists& lists, short& kind, QString& sErr);

// The commands of one command of the view, over one reservation service.
class KitShortageCommands final : public ShortageCommands {
 public:
  bool MakeReservation(Session& s, const ShortageLists& lists, short& kind, QString& sErr) override;
  void CreatePurchaseDoc(Session& s, const ShortageLists& lists, short& kind) override;
  clsQlReserv& reserv() { return reserv_; }

 private:
  clsQlReserv reserv_;
};

// New KitShortageCommands: what the entry plugs into its session's seams
// (Session::shortageCommandsFactory).
std::unique_ptr<ShortageCommands> NewKitShortageCommands();

}  // namespace kitwatch
