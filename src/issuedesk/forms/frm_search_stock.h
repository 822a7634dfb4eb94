#pragma once
// The stock search form "搜索库存": the demand rows of a run on the left, the
// stock rows offered to them on the right (all of them, or those of the
// demand row clicked last), in the control searchstock. The clerk allocates
// by ticking stock rows, typing a quantity or pieces, or allocate-all; OK has
// the result lines made and hands them to the refer form.
//
// The refer form writes the chosen component lines into the work table of
// its mode, has this form's procedures prepare the run (Prc or PrcWw, then
// PrcRight), and then shows the form modally, or loads it hidden for the
// silent run of the kitting command (qtjs). The form calls the refer form
// back through StockSearchCaller.
//
// Saving: every tick (select-all as a whole), typed value, clearing and
// procedure writes the work tables in one transaction on the refer object's
// connection. When a statement fails, all of it is rolled back, the clerk is
// shown the error and both lists are loaded again from the work tables, so
// that what the lists show is what the tables hold.

#include "issuedesk/core/refer_stock_search.h"
#include "pickgrid/searchstock_events.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace hostapi {
class VouchList;
}
namespace pickgrid {
class searchstock;
}

namespace issuedesk {

class GroupTypeCache;
struct Session;

// What the stock search form reads of the refer form and calls back on it.
class StockSearchCaller {
 public:
  virtual ~StockSearchCaller() = default;
  virtual int mode() const = 0;  // frmRefer.iMode, 0 to 3
  // The grid control's check box 5 (issue from the line's own warehouse):
  // with the issue modes it makes @isWc "1".
  virtual bool ownWarehouseBox() const = 0;
  virtual QString acceptedWarehouses() const = 0;  // frmRefer.sCkck, for @strWc
  // frmRefer.plss: true when the work table was prepared.
  virtual bool plss(bool bSilent) = 0;
  // frmRefer.setResultData: the run's result lines appended to the result list.
  virtual void setResultData() = 0;
  virtual void setSearchOk(int value) = 0;  // frmRefer.iSearchOk
  // The item group-type cache the refer form keeps for as long as it is open.
  virtual GroupTypeCache& groupTypes() = 0;
  // The session of the entry object whose refer form searches.
  virtual Session& session() const = 0;
};

class frmSearchStock : public StockSearchProcedures {
 public:
  // The procedures Prc, PrcWw and PrcRight and the loading and showing are
  // StockSearchProcedures' (refer_stock_search.h).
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

// The message keys of the refusals of a typed quantity or pieces
// (information icon, "库存管理"), shown in the clerk's language.
inline constexpr char kTickRowFirst[] = "Wareside.Issuedesk.SearchStock.TickRowFirst";
inline constexpr char kNotNumeric[] = "Wareside.Issuedesk.Edit.NotNumeric";
inline constexpr char kAboveAvailable[] = "Wareside.Issuedesk.SearchStock.AboveAvailable";
inline constexpr char kNoRateNoPieces[] = "Wareside.Issuedesk.SearchStock.NoRateNoPieces";
inline constexpr char kOnlyPositive[] = "Wareside.Issuedesk.Edit.OnlyPositive";
inline constexpr char kSearchStockCaptionKey[] = "Wareside.Issuedesk.SearchStock.Title";

// The form. Its procedures and GetRateFlg work whether it is loaded or not;
// loading makes the window and fills both lists, unloading drops the window
// (the work tables keep the run).
class SearchStockForm final : public frmSearchStock, public pickgrid::searchstockEvents {
 public:
  explicit SearchStockForm(StockSearchCaller& caller);
  ~SearchStockForm() override;

  // The caller's session: the one its refer form works on.
  Session& session() const { return caller_.session(); }

  void Prc(const QString& isBat) override;
  void PrcWw(const QString& isBat) override;
  void PrcRight(int iFlg) override;
  void loadHidden() override;
  void showModal() override;
  void qtjs() override;
  QString GetRateFlg(const QString& cInvCode) override;

  // The loaded window and its control (null while not loaded), and the field
  // that tells whether the right list holds every demand row's stock rows.
  QDialog* window() const { return dialog_.get(); }
  pickgrid::searchstock* control() const { return searchstock_; }
  bool bRightAll() const { return bRightAll_; }

  // Lists. The documents are null when the query failed (shown).
  xml::DomDocument GetDataBody();
  xml::DomDocument GetDataBodyRight(bool byLeft, short leftId);
  void LoadLMString(short side);
  void Resize();
  void setdataRight();
  void setdataRightUpdate(const xml::DomDocument& document);
  // The result lines of the allocation (prcMaterialOutWorkList); false when
  // it failed (shown), and nothing was changed.
  bool PrcResult();
  // A tick (ticked) or untick of the right list's grid row `row`: updatedata
  // finds its demand row, has FenPei move the stock side (the row's
  // allocation, the line's occupation on every listed row, both written to
  // the table) and the open amounts passed in, then writes the demand row.
  // Throws when the stock row's demand row is not listed; runs inside the
  // caller's transaction.
  void updatedata(bool ticked, int row);
  void FenPei(bool ticked, int row, double& open, double& openPieces);
  // A value as a number: null, empty or no number gives 0.
  static double ToDbl(const QString& value);

  // The control's events.
  void InitData() override;
  void LeftClick(int Row) override;
  void RightSelectClick(bool Selected, int Row) override;
  void VouchList2CellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& KeepFocus) override;
  void btnSelClick() override;
  void btnUnSelClick() override;
  void btnMakeVouchClick() override;
  void btnOkClick() override;
  void btnExitClick() override;
  void btnLmClick(int i) override;

 private:
  // Lists (frm_search_stock_lists.cpp).
  void setdataLeft();
  void loadRows(hostapi::VouchList& list, const xml::DomDocument& rows, bool emptyWhenNoRows);
  xml::DomDocument& DropRateColumns(xml::DomDocument& document);
  void RemoveBlankRows(hostapi::VouchList& list);
  void indexLists();
  // Formats (frm_search_stock_formats.cpp).
  void FormatByCaptions(hostapi::VouchList& list, const QString& key);
  void FormatColumns(hostapi::VouchList& list);
  // Saving: `work` in one transaction; on an error everything is rolled
  // back, the error shown and both lists loaded again. A transaction already
  // open (select-all's) takes the work in, and its owner handles the error.
  bool saving(const std::function<void()>& work);
  void reloadLists();
  // Loading and unloading the window.
  void load();
  void unload();
  void runProcedure(const QString& name, const QVariantList& values);

  // The account's format texts, read each time they are needed.
  struct Formats {
    QString quantity, pieces, rate, price;
  };
  Formats formats() const;
  QString rateFlagOf(const QString& cInvCode);

  StockSearchCaller& caller_;
  std::unique_ptr<QDialog> dialog_;
  pickgrid::searchstock* searchstock_ = nullptr;  // child of the dialog
  bool modal_ = false;
  bool bRightAll_ = true;
  std::optional<short> shownLeftId_;  // the demand row whose stock rows the right list shows
  xml::DomDocument domFormat_;
  // Grid rows by stock line (autoid, dsource) and by demand row id, made
  // when a list is loaded, so that a tick touches only its own rows.
  QHash<QString, QVector<int>> rightRowsByLine_;
  QHash<QString, QVector<int>> leftRowsById_;
  QHash<QString, QString> rateFlags_;  // lower-cased item code to GetRateFlg, for one load
};

// The search form the refer form works with.
std::unique_ptr<frmSearchStock> makeSearchStock(StockSearchCaller& caller);

}  // namespace issuedesk
