#pragma once
// The reservation workbench "整单预留": the host toolbar, the condition
// strip, five list grids in three bands with the step bar and the due-date
// strip between them. It reaches the data source, the login and the column
// sets only through the session it is given (its entry's); what differs by
// order kind comes from its profile.
//
// Every event handler and command runs through guard(): an error is shown
// to the clerk and the window stays as the failing step left it, open and
// usable.

#include "earmarklot/workbench/frm_stock_reserv.h"
#include "earmarklot/workbench/workbench_collapse.h"
#include "earmarklot/workbench/workbench_layout.h"
#include "earmarklot/workbench/workbench_profile.h"
#include "hostapi/form_controls.h"
#include "hostapi/toolbar.h"
#include "platform/db/fwd.h"
#include "platform/db/text_command.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace hostapi {
class VouchList;
class VouchListEvents;
class VouchListEventFan;
class ColumnSetService;
class RefService;
class QsLogin;
}  // namespace hostapi

namespace hostapi {
class VouchList;
class VouchListEvents;
class VouchListEventFan;
class ColumnSetService;
class FilterSrv;
}  // namespace hostapi

namespace earmarklot {

class ReservationDataSource;
struct Session;

class StockReservForm final : public frmStockReserv {
 public:
  // Without a profile the load takes the one of the data source's order type.
  // The workbench works on `state`, the session of the entry that opens it
  // (another component that opens it for its own orders gives a state of
  // its own), which must outlive the workbench.
  StockReservForm(std::optional<WorkbenchProfile> profile, Session& state);
  ~StockReservForm() override;

  // frmStockReserv
  bool IsRelease() const override;
  void Showform() override;
  void InitData() override;
  void ZOrder() override;
  int WindowState() const override;
  void setWindowState(int state) override;
  void Unload() override;

  // Runs the load now if it has not run (the first use of a control or the
  // first show runs it).
  void ensureLoaded();
  bool isLoaded() const { return loaded_; }
  bool isUnloaded() const { return unloaded_; }

  // The window and its controls by the names the design gives them.
  QWidget* window() const;
  QWidget* control(const QString& name) const;
  hostapi::VouchList& grid(const QString& name) const;
  hostapi::KoToolbar& hostToolbar() const { return *CTBCtrl1_; }
  // The workbench's own button strip behind the host toolbar.
  const hostapi::ButtonStrip& Toolbar1() const { return toolbar1_.Buttons; }
  const WorkbenchProfile& profile() const { return profile_; }
  // The module state this workbench works on (its run's login, data source,
  // mode and column sets).
  Session& session() const;
  QString caption() const;
  QString helpFile() const { return helpFile_; }
  int helpContextId() const { return helpContext_; }
  long midHeight() const { return layout_.m_lMidHeight; }
  bool showBottom() const { return layout_.m_bShowBottom; }
  QString activeList() const { return m_sActiveList; }

  // Applies the account's number formats to a grid's columns; errors per
  // column are passed over.
  void SetGridFormats(hostapi::VouchList& list);
  // The reservation policy column in upper case, whatever case its rows
  // were written in.
  void showPolicyInOneSpelling(hostapi::VouchList& list);

  // The clerk's text of a message key, in the run's language.
  QString userText(const char* key) const;

  // Runs an event handler or command: any error is shown as its text.
  void guard(const std::function<void()>& handler);
  // Run after every handler guard() ran, whatever it did (the opener keeps
  // its own state in step with the workbench's here).
  std::function<void()> afterHandler;

  // Toolbar1's click: the dispatcher of every command (button keys in any
  // case).
  void ButtonClick(const QString& key);

  // -- public: order heads and lines, ticks, toolbar commands
  // The grid the toolbar's grid commands act on, by its name in any case (a
  // click or a select-all of a grid sets it).
  void setActiveList(const QString& name) { m_sActiveList = name; }
  // A head's tick changed (`row` the head grid's row): its lines join the
  // line grid or every line of its id leaves it, the ticks reach the work
  // tables, and the demand, stock and allocation grids are emptied.
  void HeadSelectChanged(bool selected, int row);
  // After the clerk changed the head grid's columns: the heads again, the
  // other grids emptied with their column sets as they are.
  void InitDataLM();
  // A row's tick toggled, and a grid's select-all box, by grid name.
  void ListSelectClick(const QString& gridName, bool selected);
  void ListSelectAll(const QString& gridName, bool selected);
  // The display check boxes.
  void ChkShowAll_Click();
  void KoCheckBoxFP_Click();
  void KoCheckBoxJG_Click();
  void ChkNl_Click();
  // The default order of the middle grid.
  void ctlCommandButton1_Click();
  // A menu entry of the toolbar: the stock button's current-stock queries.
  void ButtonMenuClick(const QString& buttonKey, const QString& menuKey);

  // -- public: reservation steps, grid edits, save
  // The step buttons: 1 single level, 2 lowest level, 3 all levels in
  // reserve mode; 4 and 5 release. A run not refused keeps its code in the
  // session's g_iLastStep.
  void AllStepButton_Click();
  void SigleStepButton_Click();
  void EndStepButton_Click();
  // The level box has been left: a negative level is refused and cleared.
  void BomStep_EntryEnded();
  // Cell edits of the three work grids: a refused edit puts the old value
  // into newValue.
  void ListMid_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  void ListbottomLeft_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  void Listbottomright_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue);
  // Row changes: the locks of the new current row; the stock grid's also
  // shows that stock row's allocation rows.
  void ListMid_RowChanged();
  void ListbottomLeft_RowChanged();
  void Listbottomright_RowChanged();
  // A click on one of the five grids (by its name): it becomes the grid the
  // toolbar's grid commands act on; a click on an order line also moves the
  // order heads to the line's order.
  void GridClicked(const QString& gridName);
  // A click on an allocation row also moves the stock grid onto the stock
  // row the allocation draws from (the order workbench's way).
  void setAllocationClickMovesStock(bool moves) { allocationClickMovesStock_ = moves; }
  // "tlbok": the save as a host task; "tlbbatchpos": automatic allocation.
  void SaveReservation();
  void AutoAllocate();
  // The save's task id by sub-system, order kind, mode and run.
  static QString SaveFunctionId(const QString& subId, const QString& orderType, bool reserve, bool forProductionOrders);
  // The task id of this workbench's save in a mode: by sub-system and order
  // kind, or the profile's own.
  QString SaveFunctionId(bool reserve) const;

  // -- public: band layout and mode switch
  // The window's resize: the layout gets the window's client size (none
  // while it is minimised, so the last size stands) and the widgets take
  // the places and visibility it gives them.
  void Form_Resize();
  // The show-detail box's click.
  void ChkMx_Click();
  // The mode radios' clicks (a radio clicks only on becoming chosen).
  void rFree_Click();
  void rReserve_Click();
  const layout::LayoutState& layoutState() const { return layout_; }
  // Another kind's rules for the window's and the upper bar's resize.
  void setLayoutRules(std::function<void(layout::LayoutState&)> formResize,
                      std::function<void(layout::LayoutState&)> midTopResize) {
    layout_.formResize = std::move(formResize);
    layout_.midTopResize = std::move(midTopResize);
  }
  // Another component's own filter-again for a mode switch: it shows its
  // filter for the mode the state now holds, replaces the data source and
  // sets the state's g_bFilterOk. Set, it is used in place of
  // showFilterAgain (frm_stock_reserv.h).
  std::function<void()> filterAgainHook;
  // Told of each click Toolbar1 hands on (button key; menu key, empty for a
  // button) before it is handled.
  std::function<void(const QString&, const QString&)> toolbar1Heard;

  // -- public: band and pane collapse, splitters
  // The collapse buttons of the two horizontal bars (top and middle band)
  // and of the two vertical bars (left and right pane); each mirrors the
  // new places onto the widgets.
  void cmdmidtop_Click();
  void cmdmidtopdown_Click();
  void cmdPicbottom_Click();
  void cmdPicbottomDown_Click();
  void cmdTopLeft_Click();
  void cmdtopright_Click();
  void cmdbottomLeft_Click();
  void cmdbottomRight_Click();
  // A splitter bar's mouse press, move and release (the bar by its name, X
  // and Y in twips in the bar's own coordinates); the press takes the mouse
  // for the bar until the release.
  void BarMouseDown(const QString& bar, int button, int shift, double x, double y);
  void BarMouseMove(const QString& bar, int button, int shift, double x, double y);
  void BarMouseUp(const QString& bar, int button, int shift, double x, double y);
  const layout::SplitterDrag& splitterDrag() const { return drag_; }

  // -- public: due date, warehouses, production-order link
  // "BtnDvDate": the due date of the box to every pegged ("pe") demand row,
  // after the clerk's yes; "cmdwh": the warehouses of the run chosen in the
  // host's reference, within the clerk's rights.
  void BtnDvDate_Click();
  void cmdwh_Click();
  // The order-line grid's link cells: their locks at a row change, the
  // production-order reference and the typed code or line number.
  void ListtopRight_LinkRowChanged();
  void ListtopRight_LinkBrowse(QString& retValue, int row, int col);
  void ListtopRight_LinkEdit(int row, int col, QString& newValue, const QString& oldValue);
  // The query of production-order lines a link may name: released lines of
  // LP special-order items within the clerk's item rights, narrowed by the
  // terms given ("" and a "0" type or line leave theirs out). With `bound`
  // the terms' values are "?" markers bound in `values`; else N'' literals.
  struct MoDetailQuery {
    QString sql;
    QString where;
    db::BoundValues values;
  };
  MoDetailQuery getMoDetailSql(const QString& sMocode, const QString& sMoseq, const QString& sSoType,
                               const QString& sSoDid, bool bound) const;
  // The demand id of the order line `sKeyId`; a missing line raises.
  QString getOrderInfo(const QString& sKeyId) const;

  // -- public: stock query, print
  // "tlbprint", "tlbpre", "tlbexport" (lower case): the focused grid
  // printed or previewed with its stored layout and the footer, or exported.
  void PrintActiveList(const QString& command);

 private:
  // The run's data source and login; a run without them is an error.
  ReservationDataSource& workbenchSource() const;
  hostapi::QsLogin& workbenchLogin() const;
  // The order lines of the heads `ids` into rs (none listed: no rows); false
  // when there are none or the query failed.
  bool LoadBodyRs(db::Recordset& rs, const std::vector<qlonglong>& ids);
  // The ids of the ticked head rows, and of every head row (the profile's
  // head key, whole numbers only).
  std::vector<qlonglong> tickedHeadIds() const;
  std::vector<qlonglong> allHeadIds() const;
  // Rows of `sql` into rs on the run's connection; false when none or the
  // query failed.
  bool openRows(db::Recordset& rs, const QString& sql) const;
  // The order heads into rs: the profile's fixed columns from the head work
  // table, or the data source's query of its heads.
  bool loadHeadRows(db::Recordset& rs);

  void buildWindow();
  void buildToolbar();
  void Form_Load();
  void Form_Unload();
  void EnableStepControls(bool enabled);
  // The controls the profile's kind has no use for are hidden.
  void hideAbsentControls();
  void LoadCaptions();
  // The window's caption and title for the mode: release mode has its own.
  void showModeCaption(bool release);
  void LoadDefineDigits(db::Connection& conn);
  void refreshHostToolbar();
  void showHelp();
  void resetColumns(hostapi::VouchList& list, hostapi::ColumnSetService& set);
  std::shared_ptr<hostapi::ColumnSetService> newColumnSet(const QString& key);
  void applyWindowState(int state);
  // Adds a listener of a grid's events: every part of the form that handles
  // a grid's events listens beside the others.
  void listenTo(const QString& gridName, hostapi::VouchListEvents* events);

  // -- private: order heads and lines, ticks, toolbar commands
  // Ticks (or unticks) the rows of a work table that `where` picks (all
  // rows when it is empty); a failing statement changes nothing.
  void UpdateBodySelect(const QString& where, bool select);
  void UpdateHeadSelect(const QString& where, bool select);
  void UpdateResultSelect(const QString& where, bool select);
  void runSelection(const QString& table, const QString& setPart, const QString& where);
  // A clerk's tick of one row (a head's with its lines) written into the
  // `tables` for the rows `where` picks, all or nothing; one they do not take
  // throws TickNotWritten with its reason.
  void writeTick(const QStringList& tables, const QString& where, bool select);
  // Ticks every head and line and lists every line, the lower grids emptied.
  void ReloadAllOrderLines();
  // A grid loaded with no rows and given its column set's columns.
  void emptyGrid(const QString& gridName, hostapi::ColumnSetService& set);
  // The same when the set is there, then the source's column list of the
  // grid (`setCols`) from the set and the grid's number formats.
  void clearGrid(const QString& gridName, hostapi::ColumnSetService* set,
                 void (ReservationDataSource::*setCols)(const QString&));
  // The demand, stock and allocation grids emptied so that a step must run
  // again (reserve mode's column sets).
  void clearLowerGrids();
  // The bottom band (stock and allocation grids) is there: reserve mode with
  // the detail box ticked. Release mode keeps its rows and column list.
  bool bottomBandShown() const;
  // The column set that serves a grid in the current mode (none: nullptr).
  hostapi::ColumnSetService* columnSetOf(const QString& lowerGridName) const;
  void wireSelectionEvents();
  void commandLocate();
  void commandSelect(bool select);
  void commandFilter();
  void commandRefresh();
  void commandColumns();
  void commandFilterSetup();
  void reloadAllocationRows();
  // Each grid's listener for its ticks and select-all box.
  class SelectionEvents;
  std::vector<std::shared_ptr<SelectionEvents>> selectionEvents_;

  // -- private: reservation steps, grid edits, save
  struct StepRows;  // the rows last read for the three work grids
  bool ReservationStepRunner(long iStep, int iLevel);
  bool runStep(long iStep, int iLevel);
  QString warehouseCondition() const;
  bool hasDemandRows() const;
  // Whether the run holds something a save would write: a demand row with
  // stock allocated to it, or one with a quantity to release. A demand grid
  // without that column counts every demand row.
  bool runHasWorkToSave() const;
  // Whether the run's unsaved rows may go: none, or the clerk says yes.
  bool mayDropRun();
  // The same, asked only when the run holds something to save.
  bool mayClose();
  void wireStepsAndEdits();
  StepRows& stepRows();
  std::shared_ptr<StepRows> stepRows_;
  QString m_sErr;

  // -- private: band layout and mode switch
  // Builds the host controls of the operation strip and wires the clicks.
  void buildModeControls(QWidget* operate);
  // Binds Toolbar1 to the host toolbar and tags its buttons for the portal.
  void bindToolbar();
  // What the layout reads of the form (mode, language, toolbar height).
  void refreshLayoutInputs();
  // Gives every placed widget its place and visibility from the layout.
  void applyLayout();
  // Step buttons and condition captions get the width their text needs.
  void fitCaptions();
  void filterAgain();
  hostapi::KoRadio& radio(const char* name) const;
  hostapi::KoCheckBox& checkBox(const char* name) const;

  layout::LayoutState layout_ = layout::designedLayout();
  std::vector<std::shared_ptr<hostapi::ControlClickEvents>> clickEvents_;
  std::shared_ptr<hostapi::CommonToolbarEvents> toolbar1Events_;

  // -- private: stock query, print
  // The current-stock report for the current demand row, and for all.
  void StockQueryRow();
  void StockQueryAll();
  // A new filter and report in the session, the filter opened for filling,
  // `fill` run on it, the report opened.
  void openStockReport(const std::function<void(hostapi::FilterSrv&)>& fill);

  class Window;
  friend class Window;

  std::optional<WorkbenchProfile> givenProfile_;
  WorkbenchProfile profile_;
  Session* state_;
  QDialog* window_ = nullptr;  // a Window
  hostapi::KoToolbar* CTBCtrl1_ = nullptr;
  hostapi::CommonToolbar toolbar1_;
  std::map<QString, QWidget*> controls_;  // by lower-case name
  std::map<QString, hostapi::VouchList*> grids_;
  std::map<QString, std::unique_ptr<hostapi::VouchListEventFan>> gridListeners_;  // by lower-case name

  // What the load opened, released by the unload (not whatever the module's
  // globals hold by then).
  struct Opened {
    std::shared_ptr<ReservationDataSource> source;
    QString handedOverTable;
    bool forProductionOrders = false;
  } opened_;

  bool loaded_ = false;
  bool loading_ = false;
  bool unloaded_ = false;
  QString helpFile_;
  int helpContext_ = 0;
  std::optional<std::map<QString, QString>> m_dicDefineDigits;

  QString m_sActiveList;
  bool allocationClickMovesStock_ = false;
  // The stock row the last allocation click moved the stock grid to (0:
  // none); a run of the steps starts again from none.
  int m_lMarkedStockRow = 0;
  // The stock key of an allocation row ("0" when the work table has none).
  QString GetDetailStockKey(const QString& keyId) const;
  int FindStockRow(const QString& key) const;
  bool m_bNlReverting = false;
  bool m_bSkipModeClick = false;
  bool m_bMOEntry = false;

  // -- private: band and pane collapse, splitters
  // Wires the collapse buttons' clicks and the bars' mouse events, and the
  // layout's hook that collapses the top band after a resize.
  void wireCollapse();
  layout::Ctl splitterBar(const QString& name) const;
  layout::SplitterDrag drag_;

  // -- private: due date, warehouses, production-order link
  struct MoLine {
    QString code;
    int modid = 0;
  };
  void wireDueDateAndLinks();
  bool linkCellsOpen() const;
  QString itemRights() const;
  std::optional<MoLine> findMoLine(const QString& code, const QString& seq, const QString& soType,
                                   const QString& soDid) const;
  std::shared_ptr<hostapi::RefService> m_oRefService;
  std::shared_ptr<hostapi::VouchListEvents> moLinkEvents_;
};

}  // namespace earmarklot
