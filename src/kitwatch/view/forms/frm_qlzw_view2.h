#pragma once
// The kitting result view (frmQlzw_View2): the product list of the chosen
// orders on top, the component list of the kitting result below, the date
// and warehouse header, the level row and the portal toolbar. It is made by
// the query run through the registered factory (view_seams.h), keeps a copy
// of the run's values for its life (KitViewRun) and deletes itself when it
// closes.

#include "hostapi/toolbar.h"
#include "kitwatch/view/frm_qlzw_view2_rules.h"
#include "kitwatch/view_seams.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hostapi {
class ColumnSetService;
class KoToolbar;
class VouchList;
}  // namespace hostapi

namespace kitwatch {

// The run values a view works with, copied from the session when the query
// run makes the view, and written back before each engine call of the view:
// a later query set-up, or one the clerk cancelled, does not change the run
// under an open view.
struct KitViewRun {
  int orderType = 0;
  QString ordersChosen;
  QString whList, allWhList, whNames, whCondition, singleWh, selWarehouse;
  bool singleWhFlag = false;
  QDate viewFrom, viewTo;
  QString isoTypeCond, factoryCond, filterWhere, closeState;
  QString freeItemFilter, invDefineFilter, invCodeFrom, invCodeTo;
  bool lpFree = false, pu = false, spreadByBom = false, keepZeroNet = false;

  static KitViewRun taken(const Session& s);
  void apply(Session& s) const;
};

class frmQlzw_View2 final : public QWidget, public KitResultView, private hostapi::CommonToolbarEvents {
 public:
  // A view of the run `session` holds; the session outlives the view.
  explicit frmQlzw_View2(Session& session, QWidget* parent = nullptr);
  ~frmQlzw_View2() override;

  // KitResultView
  QWidget* Widget() override { return this; }
  void ShowAlone() override { show(); }
  void ExitForm(int& Cancel, int& UnloadMode) override;
  void SetCountCaptions(const QString& count, const QString& selCount) override;
  void GETBOMID(const QString& table) override;

  // The form's load: the explosion, both lists, header and day buttons.
  void Form_Load();
  // The line id of a demand line (the purchase requisition asks it).
  QString GetSodid(int type, const QString& orderCode, int rowNo);

  // What the toolbar and its menus raise (by key, compared exactly).
  void ToolbarCommand(const QString& buttonKey);
  void ToolbarMenuCommand(const QString& buttonKey, const QString& menuKey);

  // The lists, for the shortage commands and tests.
  hostapi::VouchList& productList() const { return *VouchList1_[0]; }
  hostapi::VouchList& componentList() const { return *VouchList1_[1]; }
  // Component-list rows as the grid counts them: its header rows (the
  // column groups and the captions) first.
  int componentRows() const;
  QString componentCell(int row, const QString& key) const;
  void setComponentCell(int row, const QString& key, const QString& text);

  // The level row.
  QCheckBox& chkLowestLevel() const { return *chkLowestLevel_; }
  QLineEdit& TxtLevel() const { return *TxtLevel_; }
  void cmdLevel_Click();
  void cmdLevelReport_Click();
  // The component list's double click on (view row, column key).
  void BodyGrid_DblClick(int row, const QString& columnKey);
  // The product list's tick click on a row, with the modifier state.
  void VouchList1_SelectClick2(int row, int shiftState);
  int focusedList() const { return focusedList_; }
  void setFocusedList(int index) { focusedList_ = index; }

  QString viewDate() const;
  QString headerWarehouses() const;
  QString selCountCaption() const;
  bool toolbarButtonEnabled(const QString& key) const;
  QString toolbarButtonTip(const QString& key) const;
  const KitViewRun& run() const { return run_; }
  Session& kitSession() { return s; }

 private:
  void ButtonClick(const hostapi::ToolButton& button) override;
  void ButtonMenuClick(const hostapi::ToolButton& button, const hostapi::ButtonMenu& menu) override;

  void buildControls();
  void BuildToolbarButtons();
  void ApplyViewCaptions();
  void SetViewHeader();
  void SetPageButtons();
  void layoutView();
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  enum class ViewExplosion { First, Level, LevelReport };
  // The explosion, then the result query (the level report's for
  // LevelReport); the progress sink is finished either way.
  bool explodeAndLoad(ViewExplosion explosion, int level, QString& error);
  // The level the view's last explosion reached (-1 the lowest), which the
  // level report's tree reads the tables of.
  int explodedLevel_ = -1;
  // Whether the view has read a result: the documents on order that the
  // figures leave out are noted from then on until the view closes.
  bool purchaseNoted_ = false;
  bool loadResult(bool report, QString& error);
  bool InitData(int level);
  bool ReInitData(int level);
  bool ReReportInitData(int level);
  // The level of the level box and the lowest-level box; a text that is no
  // level is refused with a message in the clerk's language (thrown).
  int GetChosenLevel() const;
  void InitList(int slot);
  void ViewDataByGrid();
  void FillBillGrid(int slot);
  void emptyComponentList();
  void MoveDay(DayMove move);
  void SelectAllRows();
  void SelectNoneRows();
  void OpenDetailReport();
  void RecalcOutlook();
  void ExecSetCatalog();
  void PrintLists(const QString& action);
  void reserve();
  void purchaseDocument(short kind);
  void startQuery();
  void showHelp();
  void autoWrap();
  void openReport(const char* reportId);
  void syncProductChoice(const std::function<void(ProductChoice&)>& change);

  // Runs a handler: an error is shown, logged under the handler's source,
  // and goes no further; the view stays as the handler left it.
  void guarded(const char* procedure, const std::function<void()>& handler);
  void unloadView();

  Session& s;  // the session of the entry that opened the view
  KitViewRun run_;
  hostapi::CommonToolbar Toolbar1_;
  hostapi::KoToolbar* KoToolbar1_ = nullptr;
  QWidget* Picture1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* LabDateView_ = nullptr;
  QLabel* LabVeiwValue_ = nullptr;
  QLabel* LabWare_ = nullptr;
  QLabel* txtWare_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label9_ = nullptr;
  QLabel* LblSelCount_ = nullptr;
  QLabel* LblCount_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label7_ = nullptr;
  QLineEdit* TxtLevel_ = nullptr;
  QCheckBox* chkLowestLevel_ = nullptr;
  QPushButton* cmdLevel_ = nullptr;
  QPushButton* cmdLevelReport_ = nullptr;
  std::array<hostapi::VouchList*, 2> VouchList1_{};
  std::array<std::shared_ptr<hostapi::ColumnSetService>, 3> colSets_{};
  std::array<std::unique_ptr<class ViewListEvents>, 2> listEvents_{};
  int focusedList_ = 0;
  int anchor_ = 1;
  QString anchorTick_;
  bool closing_ = false;
  bool unloaded_ = false;
};

// A new view on the last query run of `s`, loaded: the one the entry plugs
// into its session's seams (Session::resultViewFactory).
KitResultView* OpenResultView(Session& s);

}  // namespace kitwatch
