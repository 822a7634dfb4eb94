/*
 * Connects the refer form to the stock search in both directions. On the way in, the grid control
 * and the session are read into one StockSearchInput, which plss or ahss runs with the search
 * form. On the way back, the search form calls setResultData, which appends the instance's result
 * lines to the result list and then updates the component lines. Both directions work on the
 * ReferState passed in by reference, so it must outlive the ReferStockSearch object.
 */
#include "issuedesk/forms/frm_refer_stock_search.h"

#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"

#include <QCheckBox>
#include <QLineEdit>

#include <optional>
#include <stdexcept>

namespace issuedesk {

using listdoc::ListDoc;

namespace {

pickgrid::RefMakeVouchOfNq& stockSearchGridOf(const ReferState& state) {
  if (!state.ctlReferMakeVouch1) throw std::runtime_error("The refer form has no grid control.");
  return *state.ctlReferMakeVouch1;
}

// Check box 5: each line issues from its own warehouse.
bool ownWarehouseTicked(const pickgrid::RefMakeVouchOfNq& grid) {
  const QCheckBox* box5 = grid.KoCheckBox(5);
  return box5 && box5->isChecked();
}

// The form's input to the search; none, after the error is shown as a
// message, when it cannot be read.
std::optional<StockSearchInput> inputShowingErrors(const ReferState& state) {
  try {
    return stockSearchInputOf(state);
  } catch (const std::exception& error) {
    ShowError(error);
    return std::nullopt;
  }
}

}  // namespace

StockSearchInput stockSearchInputOf(const ReferState& state) {
  const pickgrid::RefMakeVouchOfNq& grid = stockSearchGridOf(state);
  const Session& s = sessionOf(state);
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  StockSearchInput input;
  input.mode = state.iMode;
  input.instanceId = s.g_sInstanceId;
  input.conn = s.g_oRefer->conn();
  // Only the checked component lines are taken, but the result list is taken whole.
  input.checkedBody = ListDoc(grid.GetBodyDom(true));
  input.results = ListDoc(grid.GetResultDom(false));
  if (const QLineEdit* box = grid.Getckck()) input.warehouseText = box->text();
  input.ownWarehouse = ownWarehouseTicked(grid);
  input.currentBodyId = state.sCurBodyId;
  return input;
}

// Works in two phases. Reading the present list and fetching the new lines must succeed as a
// whole, since an error there is shown and ends the call before any rows are loaded. After that
// each step stands alone.
void setResultData(ReferState& state) {
  pickgrid::RefMakeVouchOfNq* grid = nullptr;
  xml::DomDocument current;
  db::Recordset added;
  const hostapi::HostHelper* host = nullptr;
  try {
    host = &hostapi::hostHelper();
    grid = &stockSearchGridOf(state);
    // Taken before InitResultColumns runs, so the rows appended to are those that stood in the
    // list beforehand.
    current = grid->GetResultDom(false);
    InitResultColumns(state);
    xml::DomDocument lines = lookups::GetDataResult(sessionOf(state), state.iMode);
    CleanSingleUnitRows(state, lines);
    added = host->DomToRecordset(lines);
    // Without an open recordset there is nothing to append, and the call ends with no message.
    if (added.State() != db::adStateOpen) return;
  } catch (const std::exception& error) {
    ShowError(error);
    return;
  }

  // From here on a failing step is passed over and the next one still runs.
  const hostapi::HostHelper& helper = *host;
  hostapi::VouchList& list = grid->ResultList();
  // Passes the rows through a recordset and back, and counts them in the document the grid is
  // given. When that fails, the list's record count is not touched.
  const auto load = [&](const xml::DomDocument& rows) {
    int count = 0;
    if (!modsvc::passOver([&] {
          db::Recordset rebuilt = helper.DomToRecordset(rows);
          const xml::DomDocument shown = helper.RecordsetToDom(rebuilt);
          grid->SetResultDom(QVariant::fromValue(shown));
          count = ListDoc(shown).rowCount();
        }))
      return;
    modsvc::passOver([&] {
      list.setRecordCount(count);
      if (count > 0) {
        RemoveGridRows(list);
        // Set again so that the list ends with this count whatever RemoveGridRows did to it.
        list.setRecordCount(count);
      }
    });
  };
  xml::Node data;
  modsvc::passOver([&] {
    // data stays null when the list has no document or no rs:data node; the new lines are then
    // loaded alone. With 3 lines present and 2 new ones, current grows to 5 rows and is loaded
    // whole.
    if (!current.isNull() && !current.xml().isEmpty()) data = current.selectSingleNode(QStringLiteral("//rs:data"));
  });
  if (!data.isNull()) {
    modsvc::passOver([&] {
      // The new lines go after the existing ones, which stay as they are.
      const ListDoc fresh(helper.RecordsetToDom(added));
      for (const xml::Node& row : fresh.rows()) {
        // A clone is appended because a DOM node has one parent, and appending row itself would
        // take it out of fresh. A row that fails is skipped and the next is still tried.
        modsvc::passOver([&] { xml::Node(data).appendChild(row.cloneNode(true)); });
      }
    });
    load(current);
  } else {
    modsvc::passOver([&] { load(helper.RecordsetToDom(added)); });
  }

  // Reached even when loading failed, so the component lines are still updated against what the
  // result list holds.
  ReferLists lists;
  lists.head = &grid->HeadList();
  lists.body = &grid->BodyList();
  lists.result = &list;
  lists.refreshBodySum = [grid] { grid->UpdateSumline(true); };
  setdataBodyUpdate(lists, state.iMode);
}

// The factory gets this object while form_ is still unset. state_ is declared first and is already
// bound, but form() must not be used until the factory has returned.
ReferStockSearch::ReferStockSearch(ReferState& state, const Factory& makeForm)
    : state_(state), form_(makeForm(*this)) {}

int ReferStockSearch::mode() const { return state_.iMode; }

bool ReferStockSearch::ownWarehouseBox() const {
  return state_.ctlReferMakeVouch1 && ownWarehouseTicked(*state_.ctlReferMakeVouch1);
}

QString ReferStockSearch::acceptedWarehouses() const { return state_.sCkck; }

// The qualified name picks the free function; a plain plss would find this member. bSilent covers
// the search alone, and an error in reading the input is still shown.
bool ReferStockSearch::plss(bool bSilent) {
  const std::optional<StockSearchInput> input = inputShowingErrors(state_);
  return input && issuedesk::plss(*input, *form_, bSilent);
}

bool ReferStockSearch::ahss() {
  const std::optional<StockSearchInput> input = inputShowingErrors(state_);
  return input && issuedesk::ahss(*input, *form_);
}

void ReferStockSearch::setResultData() { issuedesk::setResultData(state_); }

void ReferStockSearch::setSearchOk(int value) { state_.iSearchOk = value; }

Session& ReferStockSearch::session() const { return sessionOf(state_); }

// Made on first use and kept in the state, so later calls share one cache. If the environment is
// missing nothing is stored, and the next call tries again.
GroupTypeCache& ReferStockSearch::groupTypes() {
  if (!state_.g_dicGroupTypes) {
    const Session& s = sessionOf(state_);
    if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
    state_.g_dicGroupTypes.emplace(GroupTypeLookup(s.g_oSys->AccountConnection()));
  }
  return *state_.g_dicGroupTypes;
}

}  // namespace issuedesk
