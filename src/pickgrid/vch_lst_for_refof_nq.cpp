/*
 * Wraps the host's voucher grid in a widget that sits between the grid and a single listener. Grid
 * notifications arrive through the private overrides; some are only forwarded, while clicks and
 * shift-clicks first pass through the selection rule or the row calculation. The rule functions
 * reach the grid through a small adapter that is built for each call. Where the listener expects
 * variants, arguments are converted and its answers copied back. With no listener set, the grid's
 * arguments keep their values.
 */
#include "pickgrid/vch_lst_for_refof_nq.h"

#include "common/module/messages.h"
#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "pickgrid/geometry.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QResizeEvent>

namespace pickgrid {

namespace {

constexpr double kRuleBorderTwips = 120;  // the border the hit-testing rule takes off the pointer's y

}  // namespace

// The selection rule's view of the grid. Clearing the marks clears the tick of
// every data row: the rule's "start a new selection" must leave only the
// clicked row chosen, and the grid's own clear-marks member only clears the
// highlighted cells.
class VchLstForRefofNq::Grid : public SelectionGrid {
 public:
  // Holds only a reference, so building one on the stack for a single operation is cheap; it must
  // not outlive the grid.
  explicit Grid(hostapi::VouchList& grid) : grid_(grid) {}
  int rows() const override { return grid_.rows(); }
  int cols() const override { return grid_.cols(); }
  QString text(int row, int col) const override { return grid_.TextMatrix(row, col); }
  void setText(int row, int col, const QString& text) override { grid_.setTextMatrix(row, col, text); }
  int colIndex(const QString& name) const override { return grid_.GetColIndex(name); }
  void clearMarks() override {
    grid_.clearMarks();
    // Row 0 is the header and is skipped. Only a first cell of at most one character counts as a
    // tick; longer text there is row content and must survive.
    for (int r = 1; r < grid_.rows(); ++r)
      if (grid_.TextMatrix(r, 0).size() <= 1) grid_.setTextMatrix(r, 0, QString());
  }

 private:
  hostapi::VouchList& grid_;
};

// Both child widgets get this object as parent, so Qt deletes them with it.
VchLstForRefofNq::VchLstForRefofNq(QWidget* parent) : QWidget(parent) {
  grid_ = hostapi::createVouchList(this);
  grid_->setEvents(this);
  grid_->setDisplayOption(1);
  chkSumStyle_ = new QCheckBox(modsvc::hostText(QStringLiteral("Wareside.Pickgrid.List.Sum")), this);
  chkSumStyle_->setChecked(false);
  chkSumStyle_->setToolTip(chkSumStyle_->text());
  chkSumStyle_->hide();
  // The clicked signal comes from the user's action and not from setChecked, so setting the box in
  // code does not reach the listener.
  QObject::connect(chkSumStyle_, &QCheckBox::clicked, this, [this](bool checked) {
    if (events_) events_->ListSumStyle(checked);
  });
}

VchLstForRefofNq::~VchLstForRefofNq() {
  // The grid is deleted after this object's own part: it must not call back.
  grid_->setEvents(nullptr);
}

void VchLstForRefofNq::setIsShowSum(bool /*show*/) { chkSumStyle_->hide(); }

void VchLstForRefofNq::showRuleMessage(const QString& text) const {
  // The title is looked up on each call, so a changed LocalID applies from the next message on.
  const QString caption = modsvc::text(modsvc::kMessageTitleKey, LocalID);
  modsvc::showMessage(text, ui::Information, caption);
}

void VchLstForRefofNq::SelectAll() {
  Grid grid(*grid_);
  // The rule reports through the callback, which keeps the rule code free of any message box. The
  // grid's own notification of the same name, further down, is a separate overload.
  pickgrid::selectAll(rule_, grid, [this](const QString& text) { showRuleMessage(text); });
}

void VchLstForRefofNq::UnSelectAll() {
  Grid grid(*grid_);
  pickgrid::unSelectAll(grid);
}

void VchLstForRefofNq::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The box must have its final size first, because the layout calculation takes that size as
  // input.
  chkSumStyle_->adjustSize();
  const double tpp = twipsPerPixel(*this);
  // The layout works in twips, so pixel sizes are scaled up here and the results scaled back
  // below. At 15 twips per pixel, a width of 400 pixels goes in as 6000.
  const ListControlLayout layout = layoutListControl(width() * tpp, height() * tpp,
                                                     Extent{chkSumStyle_->width() * tpp, chkSumStyle_->height() * tpp});
  grid_->widget()->setGeometry(toPixels(layout.grid, tpp));
  chkSumStyle_->setGeometry(toPixels(layout.sumStyleBox, tpp));
}

void VchLstForRefofNq::SelectClick(bool selected) {
  hostapi::VouchListBody& body = grid_->GetGridBody();
  // The grid body stays disabled until both the rule, which may show a message, and the listener
  // have finished.
  body.setEnabled(false);
  Grid grid(*grid_);
  // The rule runs before the listener is told, so the listener sees the ticks as the rule left
  // them.
  enforceRuleOnSelectClick(rule_, grid, grid_->Row(), selected, [this](const QString& text) { showRuleMessage(text); });
  if (events_) events_->ListSelectClick(selected);
  body.setEnabled(true);
}

void VchLstForRefofNq::MouseDown(int button, int shift, int x, int y) {
  MouseDownInput in;
  const int rows = grid_->rows();
  // Row 1 exists only when there is a data row below the header; otherwise the height is passed as
  // 0.
  const int row1Height = rows >= 2 ? grid_->GetGridBody().rowHeight(1) : 0;
  const double tpp = twipsPerPixel(*this);
  in.y = y * tpp;
  // The grid reports y from the top of its first visible data row. The rule
  // counts from a header one row high under a border, so the offset moves the
  // origin up by both: the row under the pointer is then the one it computes.
  in.topOffset = -row1Height * tpp - kRuleBorderTwips;
  in.rows = rows;
  in.row1Height = row1Height * tpp;
  in.firstVisibleRow = grid_->firstVisibleRow();
  in.shift = shift;
  in.anchorRow = anchorRow_;
  const MouseDownResult out = mouseDownRow(in);
  if (out.hit) {
    // A shift-click leaves anchorRow_ alone, so a second shift-click extends from the same
    // starting row. Only a plain click that hits a row moves the anchor.
    if (out.shiftSelect) {
      grid_->setRow(out.currentRow);
      QVariant other;
      if (events_) events_->ListShiftSelect(out.fromRow, out.toRow, other);
    } else {
      anchorRow_ = out.anchorRow;
      clickedRow_ = grid_->Row();
      // The current row can lie outside the data rows, so its first cell is read only after a
      // range check.
      clickedMark_ = clickedRow_ >= 1 && clickedRow_ < rows ? grid_->TextMatrix(clickedRow_, 0) : QString();
    }
  }
  // Sent for every press, even one that hits no row, and after any shift-select event.
  if (events_) events_->ListMouseDown(button, shift, x, y);
}

void VchLstForRefofNq::Click() {
  if (events_) events_->ListClick();
}
void VchLstForRefofNq::DblClick() {
  if (events_) events_->ListDblClick();
}
void VchLstForRefofNq::MouseUp(int button, int shift, int x, int y) {
  if (events_) events_->ListMouseUp(button, shift, x, y);
}
// The listener takes the code by value, so the grid gets its own code back unchanged; KeyPress and
// KeyUp work the same way.
void VchLstForRefofNq::KeyDown(int& keyCode, int shift) {
  if (events_) events_->ListKeyDown(keyCode, shift);
}
void VchLstForRefofNq::KeyPress(int& keyAscii) {
  if (events_) events_->ListKeyPress(keyAscii);
}
void VchLstForRefofNq::KeyUp(int& keyCode, int shift) {
  if (events_) events_->ListKeyUp(keyCode, shift);
}
void VchLstForRefofNq::Scroll() {
  if (events_) events_->ListScroll();
}
void VchLstForRefofNq::Resize() {
  if (events_) events_->ListResize();
}
void VchLstForRefofNq::GotFocus() {
  if (events_) events_->ListGotFocus();
}
void VchLstForRefofNq::LostFocus() {
  if (events_) events_->ListLostFocus();
}
void VchLstForRefofNq::DragDrop(QObject*& source, int x, int y) {
  // The dragged widget travels as an object in a variant; what the listener
  // leaves there goes back to the grid.
  QVariant Source = QVariant::fromValue(source);
  // The position is converted to twips in local variables, so a listener's change to it goes no
  // further.
  double X = x * twipsPerPixel(*this);
  double Y = y * twipsPerPixel(*this);
  if (events_) events_->ListDragDrop(Source, X, Y);
  // A variant that no longer holds an object pointer yields nullptr here.
  source = Source.value<QObject*>();
}
void VchLstForRefofNq::Validate(bool& cancel) {
  if (events_) events_->ListValidate(cancel);
}

void VchLstForRefofNq::CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) {
  if (!events_) return;
  // Both texts travel as variants and return through toString, so a number left by the listener
  // reaches the grid as text. keepFocus is passed straight through by reference.
  QVariant newV(newValue);
  QVariant oldV(oldValue);
  events_->ListCellValueChanged(row, col, newV, oldV, keepFocus);
  newValue = newV.toString();
  oldValue = oldV.toString();
}

void VchLstForRefofNq::Browse(QString& retValue, int& row, int& col) {
  if (!events_) return;
  QVariant ret(retValue);
  // row and col are the grid's own references, so the listener can redirect the answer to another
  // cell.
  events_->ListBrowUser(ret, row, col);
  retValue = ret.toString();
}

void VchLstForRefofNq::FillList(int row, int col, QStringList& choices) {
  if (!events_) return;
  QVariant list(choices);
  events_->ListFillList(row, col, list);
  choices = list.toStringList();
}

void VchLstForRefofNq::PrintSettingsChanged(const QString& local, const QString& module) {
  if (events_) events_->ListPrintSettingChanged(local, module);
}
void VchLstForRefofNq::BeforeSort(int col, bool ascending) {
  if (events_) events_->ListBeforeSort(col, ascending);
}
void VchLstForRefofNq::AfterSort(int col, bool ascending) {
  if (events_) events_->ListAfterSort(col, ascending);
}
void VchLstForRefofNq::BatchModify(QString& itemXml) {
  if (events_) events_->BatchModfiy(itemXml);
}
// canModify goes through by reference; without a listener the grid's initial value stands.
void VchLstForRefofNq::AllowBatchModify(bool& canModify, int row, const QString& colKey) {
  if (events_) events_->ListIsAllowBatchModify(canModify, row, colKey);
}
void VchLstForRefofNq::BatchModifyBrowse(QString& retValue, const QString& colKey) {
  if (!events_) return;
  QVariant value = retValue;
  events_->ListBatchModifyBrowUser(value, colKey);
  retValue = value.toString();
}
void VchLstForRefofNq::SelectAll(bool selected, bool& isOverWrite) {
  if (events_) events_->ListSelectAll(selected, isOverWrite);
}

}  // namespace pickgrid
