#pragma once
// Kitting by priority on the refer form: the clerk types a priority (`yxj`)
// into each ticked order head, and the kitting service shares the free stock
// of the ticked component lines among those heads in that order. Its kit
// counts become the heads' `iqty`, the ticked component lines' issue
// quantities are recomputed from them, and on the "tlbbody" menu item the
// silent stock search runs at once over the kitted quantities.
//
// Plain functions over the form's grids (ReferLists) and what they read
// besides, so that the form's toolbar dispatcher can call them.

#include "issuedesk/core/refer_messages.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/core/refer_rows.h"
#include "platform/db/fwd.h"

#include <QString>

#include <functional>
#include <memory>

namespace hostapi {
class KittingForm;
class KittingService;
class ReferObject;
}  // namespace hostapi
namespace listdoc {
class ListDoc;
}

namespace issuedesk {

// The keys of the clerk's messages.
inline constexpr char kNoComponents[] = "Wareside.Issuedesk.Kitting.NoComponents";
inline constexpr char kNoComponentTicked[] = "Wareside.Issuedesk.Kitting.NoComponentTicked";
inline constexpr char kPriorityRequired[] = "Wareside.Issuedesk.Kitting.PriorityRequired";
inline constexpr char kPriorityRepeated[] = "Wareside.Issuedesk.Kitting.PriorityRepeated";

// The ticked heads of `domHead` as a detached recordset, in ascending `yxj`
// taken as a number (10 after 9, whatever type the column has), equal
// priorities in list order. A priority that is no number, or any other
// error, is shown in the workbench message box: nullptr then.
std::unique_ptr<db::Recordset> GetPriority(const listdoc::ListDoc& domHead);

// The pre-checks of kitting, in this order, each failure shown with the
// information icon: a component list without lines (kNoComponents), no
// component line ticked (kNoComponentTicked), a ticked head without a
// priority (kPriorityRequired), two ticked heads with the same priority
// (kPriorityRepeated). True: go on. An unexpected error is shown and
// answers false.
bool CheckPriority(const ReferLists& lists);

// The "tlbbody" continuation: the form's BuildBodyCondition over the kitted
// component document, then the stock search's silent run (its qtjs). The
// stock-search form is not part of this module; the refer form passes a
// function that makes both calls.
using StockSearchContinuation = std::function<void(listdoc::ListDoc& domBody)>;

// What the kitting command reads and calls besides the grids.
struct KittingContext {
  int mode = 0;
  ReferLists lists;
  // The issue-warehouse box as typed (ctlReferMakeVouch1.Getckck text).
  QString warehouseBox;
  hostapi::ReferObject* refer = nullptr;
  hostapi::KittingForm* form = nullptr;  // the refer form: its accepted warehouses
  // For the recomputation of the ticked component lines (RefreshSczj /
  // RefreshWwzj); `quantities.mode` is the form's mode.
  QuantityContext quantities;
  // The form's LoadLMString(0); may be empty.
  std::function<void()> loadLMString;
  StockSearchContinuation stockSearch;  // may be empty: the run stops after the kit counts
};

enum class KittingOutcome {
  NoWarehouse,        // the warehouse box is blank: kNoIssueWarehouse shown
  CheckFailed,        // CheckPriority refused (its message shown)
  NothingToKit,       // every ticked line already has result lines: no message
  OtherMenu,          // a menu id that is neither "", "tlbhead" nor "tlbbody"
  NoPriorities,       // GetPriority failed (its message shown)
  Kitted,             // kit counts written, issue quantities recomputed
  KittedAndSearched,  // ... and the stock search run ("tlbbody")
};

// The toolbar command "tlbqt" with the menu id that ran it ("" for the
// button itself, "tlbhead" or "tlbbody", compared in lower case). A new
// kitting service is created by class id into `service` first (the form
// keeps it until the next run). Errors of the service or of the steps after
// it are not caught: they reach the toolbar's handler, and what was written
// before stays.
KittingOutcome RunKitting(const KittingContext& context, const QString& menuId,
                          std::shared_ptr<hostapi::KittingService>& service);

}  // namespace issuedesk
