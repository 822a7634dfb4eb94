#pragma once
// RefMakeVouchOfNq: the refer-and-make grid control the refer form places on
// itself. Three stacked lists (head: parent orders, body: component lines,
// result: planned issue lines), each a VchLstForRefofNq over a host grid. The
// control runs no SQL: lists come in as list documents or recordsets and go
// out as list documents, and everything the clerk does reaches the hosting
// form through its RefMakeVouchOfNqEvents listener.

#include "hostapi/toolbar.h"
#include "hostapi/voucher_head.h"
#include "pickgrid/filter_header.h"
#include "pickgrid/ref_make_vouch_events.h"
#include "pickgrid/toolbar_strip.h"
#include "pickgrid/vch_lst_for_refof_nq.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QFrame;
class QScrollArea;

namespace hostapi {
class VelaLogin;
class VouchList;
}  // namespace hostapi

namespace pickgrid {

// The strip as the host toolbar takes it.
hostapi::ButtonStrip hostStrip(const std::vector<StripButton>& strip);

class RefMakeVouchOfNq : public QWidget, private hostapi::KoToolbarEvents {
 public:
  // Reads the page size from the registry value mvPageSize (30 when unusable).
  explicit RefMakeVouchOfNq(QWidget* parent = nullptr);
  // Writes the page size back to mvPageSize.
  ~RefMakeVouchOfNq() override;

  void setEvents(RefMakeVouchOfNqEvents* events) { events_ = events; }  // not owned; nullptr: none

  // Filled from the login by Init.
  QString cAccName, cUserName, KoDbName, cUserId;
  bool IsBS = false;
  int Mode = 0;
  bool IsSum = false, IsSumB = false, IsSumR = false;

  // A column set given as absent (std::nullopt) leaves that list's columns as
  // they are; the layout document is kept. Without a login the login fields
  // stay as they were.
  void Init(bool bList, const std::optional<QString>& domColSetHead, const xml::DomDocument& domControl, int iPageSize,
            int iPageCount, int iCurPage, const std::optional<QString>& domColSetBody = std::nullopt,
            const std::optional<QString>& domColSetResult = std::nullopt, const hostapi::VelaLogin* login = nullptr);
  const xml::DomDocument& layoutDocument() const { return layout_; }

  // Loading a list: an empty QVariant does nothing; a QVariant holding an
  // xml::DomDocument or a db::Recordset* loads it; any other value is ignored.
  void SetHeadDom(const QVariant& oDom) { setDom(ListKind::Head, oDom); }
  void SetBodyDom(const QVariant& oDom) { setDom(ListKind::Body, oDom); }
  void SetResultDom(const QVariant& oDom) { setDom(ListKind::Result, oDom); }
  void SetListDom(const QVariant& domHead, const QVariant& domBody, const QVariant& domResult = QVariant());

  xml::DomDocument GetHeadDom(bool bSelect) const { return grid(ListKind::Head).GetListDom(bSelect); }
  xml::DomDocument GetBodyDom(bool bSelect) const { return grid(ListKind::Body).GetListDom(bSelect); }
  xml::DomDocument GetResultDom(bool bSelect) const { return grid(ListKind::Result).GetListDom(bSelect); }
  xml::DomDocument GetHeadLine(int Row) const { return grid(ListKind::Head).GetBodyLine(Row); }
  xml::DomDocument GetBodyLine(int Row) const { return grid(ListKind::Body).GetBodyLine(Row); }
  xml::DomDocument GetResultLine(int Row) const { return grid(ListKind::Result).GetBodyLine(Row); }
  QVariant AddHeadLine(int Row, const xml::DomDocument& oDom) { return grid(ListKind::Head).AddLine(Row, oDom); }
  QVariant AddBodyLine(int Row, const xml::DomDocument& oDom) { return grid(ListKind::Body).AddLine(Row, oDom); }
  QVariant AddResultLine(int Row, const xml::DomDocument& oDom) { return grid(ListKind::Result).AddLine(Row, oDom); }
  QVariant UpdateHeadLine(int Row, const xml::DomDocument& oDom) { return grid(ListKind::Head).UpdateLine(Row, oDom); }
  QVariant UpdateBodyLine(int Row, const xml::DomDocument& oDom) { return grid(ListKind::Body).UpdateLine(Row, oDom); }
  QVariant UpdateResultLine(int Row, const xml::DomDocument& oDom) {
    return grid(ListKind::Result).UpdateLine(Row, oDom);
  }
  void RemoveHeadAll() { removeAll(ListKind::Head); }
  void RemoveBodyAll() { removeAll(ListKind::Body); }
  void RemoveResutAll() { removeAll(ListKind::Result); }
  void SelectHeadAll() { selectAll(ListKind::Head); }
  void SelectBodyAll() { selectAll(ListKind::Body); }
  void SelectResultAll() { selectAll(ListKind::Result); }
  void UnSelectHeadAll() { unSelectAll(ListKind::Head); }
  void UnSelectBodyAll() { unSelectAll(ListKind::Body); }

  // The grids sum by themselves, so the control adds and refreshes no sum row
  // of its own: these two change nothing.
  void AddSumLine(hostapi::VouchList* /*GridBody*/, bool /*isBody*/) {}
  void RefreshSumLine(hostapi::VouchList* /*GridBody*/, bool /*isBody*/) {}
  // The sum handling of the body list (true) or the head list (false): with a
  // flag set only a sum row the grid holds at its end is taken away.
  void UpdateSumline(bool isBody) { sumHandling(isBody ? ListKind::Body : ListKind::Head); }

  // Filtering, data fetching and row marks by these members belong to the
  // host: they do nothing, leave their out-arguments as they were and answer
  // false or an empty value.
  QVariant Filters() const { return {}; }
  void setFilters(const QVariant& /*value*/) {}
  bool GetFilter(const QString& /*sName*/, const hostapi::VelaLogin* /*oLogin*/, xml::DomDocument& /*domFilter*/,
                 QString& /*sErr*/) {
    return false;
  }
  bool GetVchData(const QString& /*sRefName*/, const QVariant& /*oFilter*/, const hostapi::VelaLogin* /*oLogin*/,
                  QString& /*sColKey*/, QString& /*sErr*/, int& /*iPageSize*/, int& /*iPageCount*/, int& /*iCurPage*/,
                  xml::DomDocument& /*domHead*/, xml::DomDocument* /*domBody*/ = nullptr) {
    return false;
  }
  QVariant LineSelected(int /*Row*/) const { return {}; }
  void setLineSelected(int /*Row*/, const QVariant& /*value*/) {}

  int GetHeadColIndex(const QString& ColName) const { return grid(ListKind::Head).GetColIndex(ColName); }
  int GetBodyColIndex(const QString& ColName) const { return grid(ListKind::Body).GetColIndex(ColName); }
  int GetResultColIndex(const QString& ColName) const { return grid(ListKind::Result).GetColIndex(ColName); }
  QString GetHeadColName(int ColIndex) const { return grid(ListKind::Head).GetColName(ColIndex); }
  QString GetBodyColName(int ColIndex) const { return grid(ListKind::Body).GetColName(ColIndex); }
  QString GetResultColName(int ColIndex) const { return grid(ListKind::Result).GetColName(ColIndex); }
  void DisableHeadTextMatrix(bool bDisable, int col, int Row) {
    grid(ListKind::Head).DisableTextMatrix(bDisable, col, Row);
  }
  void DisableBodyTextMatrix(bool bDisable, int col, int Row) {
    grid(ListKind::Body).DisableTextMatrix(bDisable, col, Row);
  }
  void DisableResultTextMatrix(bool bDisable, int col, int Row) {
    grid(ListKind::Result).DisableTextMatrix(bDisable, col, Row);
  }
  void SetHeadFieldRevisable(int Index, bool fEnabled) { grid(ListKind::Head).SetFieldRevisable(Index, fEnabled); }
  void SetBodyFieldRevisable(int Index, bool fEnabled) { grid(ListKind::Body).SetFieldRevisable(Index, fEnabled); }
  void SetResultFieldRevisable(int Index, bool fEnabled) { grid(ListKind::Result).SetFieldRevisable(Index, fEnabled); }

  // A cell by column number or by column key.
  QString HeadTextMatrix(int Row, const QVariant& sIndex) const { return textMatrix(ListKind::Head, Row, sIndex); }
  QString BodyTextMatrix(int Row, const QVariant& sIndex) const { return textMatrix(ListKind::Body, Row, sIndex); }
  QString ResultTextMatrix(int Row, const QVariant& sIndex) const { return textMatrix(ListKind::Result, Row, sIndex); }
  void setHeadTextMatrix(int Row, const QVariant& sIndex, const QString& v) {
    setTextMatrix(ListKind::Head, Row, sIndex, v);
  }
  void setBodyTextMatrix(int Row, const QVariant& sIndex, const QString& v) {
    setTextMatrix(ListKind::Body, Row, sIndex, v);
  }
  void setResultTextMatrix(int Row, const QVariant& sIndex, const QString& v) {
    setTextMatrix(ListKind::Result, Row, sIndex, v);
  }
  int NowHeadRow() const { return grid(ListKind::Head).Row(); }
  int NowBodyRow() const { return grid(ListKind::Body).Row(); }
  int NowResultRow() const { return grid(ListKind::Result).Row(); }
  void setNowHeadRow(int row) { grid(ListKind::Head).setRow(row); }
  void setNowBodyRow(int row) { grid(ListKind::Body).setRow(row); }
  void setNowResultRow(int row) { grid(ListKind::Result).setRow(row); }

  hostapi::VouchList& HeadList() const { return grid(ListKind::Head); }
  hostapi::VouchList& BodyList() const { return grid(ListKind::Body); }
  hostapi::VouchList& ResultList() const { return grid(ListKind::Result); }
  VchLstForRefofNq& list(ListKind kind) const;

  // Column sets by key from the host's column-set service: always the head's,
  // the body's and the result's when their keys are not blank.
  void SetKey(const QString& colSetHeadKey, const QString& colSetBodyKey, const QString& colSetResultKey);

  // The selection rules of the head and body lists (the result list keeps
  // the empty rule). Throws std::runtime_error for a document without
  // rules/rule/head or rules/rule/body.
  void SetRulesString(const QString& rules);

  QString HeadColSetXml() const { return colSet_[0]; }
  QString BodyColSetXml() const { return colSet_[1]; }
  QString ResultColSetXml() const { return colSet_[2]; }
  void setHeadColSetXml(const QString& xml) { setColSetXml(ListKind::Head, xml); }
  void setBodyColSetXml(const QString& xml) { setColSetXml(ListKind::Body, xml); }
  void setResultColSetXml(const QString& xml) { setColSetXml(ListKind::Result, xml); }

  int PageSize() const { return pageSize_; }
  void setPageSize(int size);
  int PageCount() const { return pageCount_; }
  void setPageCount(int count) { pageCount_ = count; }
  int CurrentPage() const { return currentPage_; }
  void setCurrentPage(int page) { currentPage_ = page; }
  QLineEdit* pageSizeBox() const { return edtSize_; }

  QString LanguageID() const { return languageId_; }
  // Captions, styles and menus of the toolbar follow the language.
  void setLanguageID(const QString& id);

  // The toolbar: the host toolbar showing the button strip. Its commands are
  // handled (help, select, locate, export, preview, print, column settings)
  // and then reach the form as ButtonOnCommand and onButtonClick.
  hostapi::KoToolbar& KoToolbar() const { return *toolbar_; }
  const std::vector<StripButton>& Toolbar() const { return strip_; }
  // The page buttons by PageCount and CurrentPage.
  void UpdateToolbar();
  // Adds a menu item (key, text) to the button at a position of the strip
  // (from 1, as Toolbar() counts) at menu position `index` (from 1; an index
  // outside 1 to the item count + 1 appends it), and shows the strip anew.
  // A position outside the strip is ignored.
  void AddButtonMenu(int button, int index, const QString& key, const QString& text);
  // tlbFilter and tlbFilterSetup become plain buttons.
  void SetFilterOne();
  // List mode: captioned buttons become plain buttons; the body list is hidden.
  void SetIsList();
  // The filter header. The check boxes and labels are built from the layout
  // document at Init; a check box's value is kept in its row's `default`.
  QString GetControlValue(const QString& sName) const;
  int GetCheckValue(const QString& checkBoxName) const;
  void setSetCkckText(const QString& codes);  // appends warehouse codes not yet in the box
  void SetCheckBoxEnable(int i, bool bEnabled);
  QCheckBox* KoCheckBox(int i) const;  // element i (from 1); nullptr outside
  QLabel* KoLabel(int i) const;
  QCheckBox* KoShowBody() const { return chkShowBody_; }
  // Brings the show-body switch to the front, over the check boxes a layout
  // may place on top of it.
  void UpKoShowBody();
  QLineEdit* Getckck() const { return txtckck_; }
  QLineEdit* Getckrq() const { return txtckrq_; }
  QPushButton* queryButton() const { return btnQuery_; }
  QPushButton* warehouseButton() const { return ctlBtnCkck_; }
  // The date box's "...": the host's date picker writes the chosen day into
  // the box as yyyy-MM-dd.
  QPushButton* dateButton() const { return ctlBtnCkrq_; }
  QLabel* dateCaption() const { return ctlckrq_; }
  QLabel* warehouseCaption() const { return ctlckck_; }

  // The head panel. SetVouchDom loads a voucher format (a list document or a
  // db::Recordset* in the QVariant; anything else changes nothing) for entry;
  // the panel's reference and check questions reach the form as
  // VoucherHeadBrowUser and VoucherHeadCellCheck.
  void SetVouchDom(const QVariant& oDom);
  xml::DomDocument GetVouchDom() const;
  xml::DomDocument GetDomHead() const { return GetVouchDom(); }
  hostapi::VoucherHead& VoucherObject() const { return *voucher_; }
  QScrollArea* headPanelArea() const { return headPanel_; }

  // Pictures: ImageList is the image list the toolbar's buttons take their
  // pictures from (filled at construction); AddGraph adds one of the host's
  // numbered pictures to an image list (see pickgrid::addGraph). A picture
  // added to ImageList shows from the next time the strip is shown.
  void AddGraph(hostapi::ImageList& img, int iNum, const QString& ckey, int iResNum, int iFormat = 0) {
    addGraph(img, iNum, ckey, iResNum, iFormat);
  }
  hostapi::ImageList& ImageList() { return imageList_; }

  // The host's message box under the control's caption; the answer pressed.
  int MsgBox(const QString& text, int buttons = 0);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Relay;  // one list's events turned into the control's

  void OnCommand(int enumType, const QString& buttonId, const QString& menuId) override;
  void OnPreCommand(int enumType, const QString& buttonId, const QString& menuId) override;
  void listCommand(ToolbarAction action, hostapi::VouchList& g);
  void popupChoice(bool father);  // father: the head list; else the body list
  void bindToolbar();
  void fillStyleCombo();  // the style box's entries in LanguageID, entry 1 chosen
  void buildFilterHeader();
  // The header's own captions, in the control's language (again when it changes).
  void captionFilterHeader();
  void buildLayoutControls();
  void sizeToCaption(QCheckBox* box);
  void buildSplitters();
  // Places every part by the geometry rules (see geometry.h).
  void applyGeometry();
  bool splitterEvent(QObject* watched, QEvent* event);
  void pageSizeEdited();
  void pickDate();
  bool eventFilter(QObject* watched, QEvent* event) override;
  class Boxes;  // the check boxes as the click rule sees them
  class HeadPanelEvents;
  void showStrip();  // the strip to the host toolbar, with the buttons' enabled states
  void setButtonEnabled(const QString& key, bool enabled);
  QString resText(const QString& key) const;

  hostapi::VouchList& grid(ListKind kind) const { return list(kind).VouchList(); }
  RefMakeVouchOfNqEvents& host();
  void setDom(ListKind kind, const QVariant& oDom);
  void removeAll(ListKind kind);
  void selectAll(ListKind kind);
  void unSelectAll(ListKind kind);
  void sumHandling(ListKind kind);
  void removeSumLine(ListKind kind);
  QString textMatrix(ListKind kind, int Row, const QVariant& sIndex) const;
  void setTextMatrix(ListKind kind, int Row, const QVariant& sIndex, const QString& value);
  void setColSetXml(ListKind kind, const QString& xml);

  struct PreCommand {
    int enumType = 0;
    QString buttonId;
    QString menuId;
  };
  PreCommand preCommand_;  // the pre-command the pop-up answers
  QMenu* fs_ = nullptr;    // the head-or-body pop-up, made on first use
  RefMakeVouchOfNqEvents* events_ = nullptr;
  RefMakeVouchOfNqEvents noListener_;
  VchLstForRefofNq* lists_[3] = {nullptr, nullptr, nullptr};
  std::unique_ptr<Relay> relays_[3];
  // The drag bars: Splitter (head and body list), Splitter1 (body and result
  // list), SplitterV (head panel and head list); one dragging flag each.
  enum { kSplitter, kSplitter1, kSplitterV };
  QFrame* splitters_[3] = {nullptr, nullptr, nullptr};
  bool dragging_[3] = {false, false, false};
  hostapi::KoToolbar* toolbar_ = nullptr;  // a child widget
  std::vector<StripButton> strip_;
  hostapi::ImageList imageList_;           // ImageList1
  std::map<QString, bool> buttonEnabled_;  // by key: the strip is shown anew after each change
  QLineEdit* edtSize_ = nullptr;
  QLabel* lblSize_ = nullptr;
  QCheckBox* chkShowBody_ = nullptr;
  QComboBox* cboStyle_ = nullptr;  // the display-style box, never shown
  QLineEdit* txtckrq_ = nullptr;
  QLineEdit* txtckck_ = nullptr;
  QPushButton* ctlBtnCkck_ = nullptr;
  QPushButton* ctlBtnCkrq_ = nullptr;
  QPushButton* btnQuery_ = nullptr;
  QLabel* ctlckrq_ = nullptr;  // the date and warehouse captions
  QLabel* ctlckck_ = nullptr;
  std::vector<QCheckBox*> checks_;  // element k of Check is checks_[k - 1]
  std::vector<QLabel*> labels_;
  CheckClickRule checkRule_;
  QScrollArea* headPanel_ = nullptr;         // holds the head panel; scrolls when it cannot show all items
  hostapi::VoucherHead* voucher_ = nullptr;  // inside headPanel_
  std::unique_ptr<HeadPanelEvents> voucherEvents_;
  std::unique_ptr<db::Recordset> voucherFormat_;  // opened from a document given to SetVouchDom
  QVariant voucherKept_;
  QString sErr_;  // handed to the host's answers, never read
  xml::DomDocument layout_;
  QString colSet_[3];
  QString colSetKey_[3];
  std::map<QString, QString> sumColumns_[3];
  QVariant kept_[3];
  int pageSize_ = 30;
  int pageCount_ = 0;
  int currentPage_ = 1;
  QString languageId_ = QStringLiteral("zh-CN");
};

}  // namespace pickgrid
