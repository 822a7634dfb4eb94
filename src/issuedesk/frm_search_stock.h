#pragma once
// The stock search form as the refer form uses it. The refer form writes the
// chosen component lines into the work table of its mode, has the search
// form prepare their stock lines (Prc or PrcWw, then PrcRight), and then
// shows the form modally, or loads it hidden for the silent run of the
// kitting command (qtjs). The search form calls the refer form back through
// StockSearchCaller.
//
// The search form itself is not built yet: SearchStockPending stands in for
// it and tells the clerk so once the work table is prepared. GetRateFlg, the
// conversion kind of an item, is already what the search form will use.

#include <QString>

#include <memory>

namespace db { class Connection; }

namespace issuedesk {

// What the stock search form reads of the refer form and calls back on it.
class StockSearchCaller {
 public:
  virtual ~StockSearchCaller() = default;
  virtual int mode() const = 0;                    // frmRefer.iMode, 0 to 3
  // The grid control's check box 5 (issue from the line's own warehouse):
  // with the issue modes it makes @isWc "1".
  virtual bool ownWarehouseBox() const = 0;
  virtual QString acceptedWarehouses() const = 0;  // frmRefer.sCkck, for @strWc
  // frmRefer.plss: true when the work table was prepared.
  virtual bool plss(bool bSilent) = 0;
  // frmRefer.setResultData: the run's result lines appended to the result list.
  virtual void setResultData() = 0;
  virtual void setSearchOk(int value) = 0;         // frmRefer.iSearchOk
};

class frmSearchStock {
 public:
  virtual ~frmSearchStock() = default;
  // The stock lines of the component lines just written to MaterialOut_SubTable
  // (Prc, production modes) or MaterialOut_SubTable_WW (PrcWw, outsourcing
  // modes); isBat is "1" from the batch search, "0" from the one-line search.
  virtual void Prc(const QString& isBat) = 0;
  virtual void PrcWw(const QString& isBat) = 0;
  // The stock lines the clerk may take: iFlg 1 in the transfer modes, 0 in the issue modes.
  virtual void PrcRight(int iFlg) = 0;
  // Loads the form without showing it (the kitting run drives it then).
  virtual void loadHidden() = 0;
  // Shows the form modally; returns when it closes.
  virtual void showModal() = 0;
  // The silent run of the kitting command: search, allocate all, hand over.
  // It stops when the refer form did not prepare the work table.
  virtual void qtjs() = 0;
  // The conversion kind (igrouptype) of an item's unit group as text: "0" no
  // conversion rate, "1" fixed, "2" floating; empty when the item has none.
  virtual QString GetRateFlg(const QString& cInvCode) = 0;
};

// GetRateFlg on `conn`, the code bound as a parameter. An error is shown in
// the workbench message box and gives the empty text.
QString GetRateFlg(const db::Connection& conn, const QString& cInvCode);

// What the clerk is told where the search form would open.
inline constexpr char16_t kSearchStockNotBuilt[] =
    u"库存搜索窗体尚未建成：已准备好所选子件的搜索数据，但还不能搜索和分配库存。";

// Stands in for the search form until it is built. The stock procedures and
// the hidden load do nothing; the modal show, and the silent run once the
// work table is prepared, tell the clerk that the form is not there yet.
// GetRateFlg reads the refer object's connection.
class SearchStockPending final : public frmSearchStock {
 public:
  explicit SearchStockPending(StockSearchCaller& caller) : caller_(caller) {}
  void Prc(const QString&) override {}
  void PrcWw(const QString&) override {}
  void PrcRight(int) override {}
  void loadHidden() override {}
  void showModal() override;
  void qtjs() override;
  QString GetRateFlg(const QString& cInvCode) override;

 private:
  StockSearchCaller& caller_;
};

// The search form the refer form works with (SearchStockPending for now).
std::unique_ptr<frmSearchStock> makeSearchStock(StockSearchCaller& caller);

}  // namespace issuedesk
