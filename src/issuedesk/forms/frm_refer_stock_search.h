#pragma once
// The refer form's side of the stock search: it reads what the search starts
// from off the form's grid control (the checked component lines, the result
// lines, the issue-warehouse box and check box 5), hands that to plss / ahss
// (refer_stock_search.h), and takes the search's result lines back into the
// result list.

#include "issuedesk/core/refer_stock_search.h"
#include "issuedesk/forms/frm_search_stock.h"

#include <QString>

#include <functional>
#include <memory>

namespace issuedesk {

struct ReferState;

// The input as the refer form stands: its grid control, the session's
// instance id and refer object. Throws std::runtime_error without them.
StockSearchInput stockSearchInputOf(const ReferState& state);

// frmRefer.setResultData: the instance's result lines (MaterialRecordOutList)
// appended after the result list's lines, then the component lines' open
// quantities brought in line.
void setResultData(ReferState& state);

// The refer form's side of the stock search over its state: the form holds
// one and calls plss / ahss for "tlbsskc"; the kitting command calls
// form().qtjs().
class ReferStockSearch final : public StockSearchCaller {
 public:
  using Factory = std::function<std::unique_ptr<frmSearchStock>(StockSearchCaller&)>;
  explicit ReferStockSearch(ReferState& state, const Factory& makeForm = makeSearchStock);

  frmSearchStock& form() { return *form_; }

  int mode() const override;
  bool ownWarehouseBox() const override;
  QString acceptedWarehouses() const override;
  bool plss(bool bSilent) override;
  bool ahss();
  void setResultData() override;
  void setSearchOk(int value) override;
  GroupTypeCache& groupTypes() override;
  Session& session() const override;

 private:
  ReferState& state_;
  std::unique_ptr<frmSearchStock> form_;
};

}  // namespace issuedesk
