/*
 * Shows a voucher's head fields as captioned text boxes and turns their texts into a one-row
 * rowset document. The boxes come from a format recordset or, when there are none yet, from the
 * columns of the document given to AddNew, and both ways end in setItems. Each item keeps its last
 * accepted text beside its box: typed text goes through commit, which lets the event handler
 * refuse it, while texts set by code are accepted at once. The grid is rearranged whenever the
 * width allows a different number of items a line.
 */
#include "host/ui/controls/voucher_head_widget.h"

#include "platform/db/recordset.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

#include <stdexcept>

namespace host {

namespace {

constexpr int kMaxItemsPerLine = 3;
constexpr int kMargin = 4;
constexpr int kSpacing = 6;
constexpr int kMinBoxWidth = 100;  // the narrowest box an item keeps

// Left open after the row's ElementType: GetHeadDom appends one AttributeType per item and then
// the closing tags, so the two texts must be changed together.
const QString kRowsetHead = QStringLiteral(
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>");

}  // namespace

VoucherHeadWidget::VoucherHeadWidget(QWidget* parent) : QWidget(parent), layout_(new QGridLayout(this)) {
  layout_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout_->setHorizontalSpacing(kSpacing);
  layout_->setVerticalSpacing(kSpacing);
  layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// One width serves for the whole panel, that of the widest item, so the count a line does not
// depend on which items share it. Zero means there are no items, which itemsPerLine tests before
// dividing.
int VoucherHeadWidget::itemWidth() const {
  int width = 0;
  for (const Item& i : items_)
    width = std::max(
        width, i.label->sizeHint().width() + kSpacing + std::max(kMinBoxWidth, i.edit->minimumSizeHint().width()));
  return width;
}

int VoucherHeadWidget::itemsPerLine(int width) const {
  const int item = itemWidth();
  if (item == 0) return kMaxItemsPerLine;
  // n items have only n - 1 gaps, hence the added kSpacing. With items 150 wide, a width of 470
  // gives 468 / 156 = 3 and a width of 400 gives 398 / 156 = 2. The clamp keeps one item a line
  // even when the panel is narrower than an item.
  const int fit = (width - 2 * kMargin + kSpacing) / (item + kSpacing);
  return std::clamp(fit, 1, kMaxItemsPerLine);
}

QSize VoucherHeadWidget::minimumSizeHint() const {
  // The height is the one the present width needs: a scroll area asks the
  // layout, not the widget, for a height for a width, and a resize that
  // changes the items a line asks again.
  const int least = 2 * kMargin + itemWidth();
  return {least, preferredHeight(std::max(width(), least))};
}

int VoucherHeadWidget::preferredHeight(int width) const {
  if (items_.empty()) return 2 * kMargin;
  int lineHeight = 0;
  for (const Item& i : items_)
    lineHeight = std::max({lineHeight, i.label->sizeHint().height(), i.edit->sizeHint().height()});
  const int perLine = itemsPerLine(width);
  // Rounds up, so a part-filled last line counts: 7 items at 3 a line give (7 + 2) / 3 = 3 lines,
  // with two gaps between them.
  const int lines = (static_cast<int>(items_.size()) + perLine - 1) / perLine;
  return 2 * kMargin + lines * lineHeight + (lines - 1) * kSpacing;
}

QRect VoucherHeadWidget::itemRect(int index) const {
  const Item& i = items_.at(static_cast<std::size_t>(index));
  return i.label->geometry().united(i.edit->geometry());
}

// The items flow into as many lines as the width needs, so that none is
// squeezed under another when the panel is narrow.
void VoucherHeadWidget::arrange(int perLine) {
  perLine_ = perLine;
  // removeWidget takes a widget out of the layout without deleting it; the same labels and boxes
  // are placed again below.
  for (const Item& i : items_) {
    layout_->removeWidget(i.label);
    layout_->removeWidget(i.edit);
  }
  // The grid keeps its columns and their stretch after the widgets have left. Going from 3 items a
  // line to 1 would otherwise leave columns 3 and 5 taking a share of the width while empty.
  for (int c = 0; c < layout_->columnCount(); ++c) layout_->setColumnStretch(c, 0);
  for (std::size_t n = 0; n < items_.size(); ++n) {
    const int index = static_cast<int>(n);
    const int line = index / perLine;
    const int column = (index % perLine) * 2;
    layout_->addWidget(items_[n].label, line, column);
    layout_->addWidget(items_[n].edit, line, column + 1);
    layout_->setColumnStretch(column + 1, 1);
  }
  updateGeometry();
}

void VoucherHeadWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (const int perLine = itemsPerLine(width()); perLine != perLine_) arrange(perLine);
}

void VoucherHeadWidget::setItems(std::vector<hostapi::VoucherHeadItem> items) {
  for (Item& i : items_) {
    delete i.label;
    delete i.edit;
  }
  items_.clear();
  for (std::size_t n = 0; n < items.size(); ++n) {
    Item i;
    i.item = std::move(items[n]);
    i.label = new QLabel(i.item.caption, this);
    i.edit = new QLineEdit(this);
    const int index = static_cast<int>(n);
    // The reference button of the item.
    QAction* more =
        i.edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    more->setText(QStringLiteral("..."));
    more->setToolTip(QStringLiteral("参照"));
    // The captured index stays right because items are replaced only as a whole, and deleting the
    // old box ends its connections too.
    connect(more, &QAction::triggered, this, [this, index] { browse(index); });
    // editingFinished comes on Return and again when the focus leaves; commit ignores the repeat
    // because the text then equals the accepted one.
    connect(i.edit, &QLineEdit::editingFinished, this, [this, index] { commit(index); });
    i.edit->setMinimumWidth(kMinBoxWidth);
    items_.push_back(std::move(i));
  }
  arrange(itemsPerLine(width()));
}

// A null recordset leaves the panel with no items.
void VoucherHeadWidget::LoadFormat(db::Recordset* format) {
  std::vector<hostapi::VoucherHeadItem> items;
  if (format != nullptr) {
    const listdoc::ListDoc rows = listdoc::ListDoc::fromRecordset(*format);
    for (const xml::Node& row : rows.rows()) {
      hostapi::VoucherHeadItem item;
      item.sFieldname =
          listdoc::ListDoc::valueOf(row, {u"FieldName", u"sFieldname", u"cFieldName", u"cFld"}).value_or(QString());
      // Items are found by field name, so a row without one gets no box.
      if (item.sFieldname.isEmpty()) continue;
      item.caption = listdoc::ListDoc::valueOf(row, {u"CardItemName", u"Caption", u"cCaption", u"sCaption"})
                         .value_or(item.sFieldname);
      items.push_back(std::move(item));
    }
  }
  setItems(std::move(items));
}

hostapi::VoucherHeadItem VoucherHeadWidget::ItemState(int index, int /*reserved*/) const {
  if (index < 0 || index >= itemCount())
    throw std::out_of_range("the voucher head has no item " + std::to_string(index));
  return items_[static_cast<std::size_t>(index)].item;
}

// Ignores case; with duplicate names the first item wins, and -1 means none.
int VoucherHeadWidget::indexOf(const QString& fieldName) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].item.sFieldname.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString VoucherHeadWidget::headerText(const QString& fieldName) const {
  const int i = indexOf(fieldName);
  return i < 0 ? QString() : items_[static_cast<std::size_t>(i)].edit->text();
}

void VoucherHeadWidget::setHeaderText(const QString& fieldName, const QString& text) {
  const int i = indexOf(fieldName);
  if (i < 0) return;
  Item& item = items_[static_cast<std::size_t>(i)];
  item.edit->setText(text);
  // Moving the accepted text along keeps a later commit from raising CellCheck for a value the
  // program set itself.
  item.accepted = text;
}

void VoucherHeadWidget::AddNew(int /*mode*/, const xml::DomDocument& head, xml::DomDocument* out) {
  // Callers pass 0 as the kind of new head; the panel knows no other.
  template_ = listdoc::ListDoc(head.cloneDocument());
  hasTemplate_ = true;
  if (items_.empty()) {
    std::vector<hostapi::VoucherHeadItem> items;
    for (const QString& name : template_.columnNames()) items.push_back({name, name});
    setItems(std::move(items));
  }
  const xml::NodeList rows = template_.rows();
  const xml::Node first = rows.isEmpty() ? xml::Node() : rows.item(0);
  // Only the first row fills the boxes; an item without a value there, or a document without rows,
  // leaves its box empty.
  for (Item& item : items_) {
    const QString text =
        first.isNull() ? QString() : listdoc::ListDoc::value(first, item.item.sFieldname).value_or(QString());
    item.edit->setText(text);
    item.accepted = text;
  }
  if (out != nullptr) *out = GetHeadDom();
}

void VoucherHeadWidget::SetFocus() {
  if (!items_.empty()) items_.front().edit->setFocus();
}

void VoucherHeadWidget::ProtectUnload2() {
  // Catches text still being typed in a box that has not lost the focus, for which editingFinished
  // has not come yet.
  for (int i = 0; i < itemCount(); ++i) commit(i);
}

xml::DomDocument VoucherHeadWidget::GetHeadDom() const {
  listdoc::ListDoc doc;
  if (hasTemplate_) {
    // Works on a clone, so that emptying its rows leaves template_ as it was for the next call.
    doc = listdoc::ListDoc(template_.document().cloneDocument());
    for (const xml::Node& r : doc.rows()) r.parentNode().removeChild(r);
  } else {
    QString text = kRowsetHead;
    for (const Item& item : items_)
      text += QStringLiteral("<s:AttributeType name=\"%1\"><s:datatype dt:type=\"string\"/></s:AttributeType>")
                  .arg(item.item.sFieldname.toHtmlEscaped());
    text += QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data></rs:data></xml>");
    doc = listdoc::ListDoc::fromXml(text);
  }
  std::vector<xml::Attribute> values;
  // Takes what the boxes show now, including text not yet committed.
  for (const Item& item : items_) values.push_back({item.item.sFieldname, item.edit->text()});
  doc.addRow(values);
  doc.removeInsertWrappers();
  return doc.document();
}

void VoucherHeadWidget::commit(int index) {
  if (index < 0 || index >= itemCount()) return;
  Item& item = items_[static_cast<std::size_t>(index)];
  QString text = item.edit->text();
  if (text == item.accepted) return;
  // Starts as accepted, so without an event handler every change stands; a handler refuses by
  // setting it to 0, which brings back the last accepted text.
  int changed = 1;
  int at = index;
  if (events_) events_->CellCheck(at, text, changed);
  if (changed == 0) {
    item.edit->setText(item.accepted);
    return;
  }
  // Reads the box again, since the handler may have replaced its text through setHeaderText.
  item.accepted = item.edit->text();
}

void VoucherHeadWidget::enterText(int index, const QString& text) {
  if (index < 0 || index >= itemCount()) return;
  items_[static_cast<std::size_t>(index)].edit->setText(text);
  // setText does not emit editingFinished, so the check that typing would bring is called here.
  commit(index);
}

void VoucherHeadWidget::browse(int index) {
  if (index < 0 || index >= itemCount()) return;
  QString value;
  int at = index;
  if (events_) events_->BrowUser(at, value);
  // An empty value leaves the box as it was; a chosen one is accepted directly, without CellCheck.
  if (value.isEmpty()) return;
  Item& item = items_[static_cast<std::size_t>(index)];
  item.edit->setText(value);
  item.accepted = value;
}

}  // namespace host
