// RefMakeVouchOfNq's filter header: the issue-date and issue-warehouse boxes,
// the query button, the show-body switch, the page-size box, and the check
// boxes and labels the layout document describes.

#include "pickgrid/ref_make_vouch_of_nq.h"

#include "hostapi/date_picker.h"
#include "pickgrid/geometry.h"
#include "pickgrid/sum_paging.h"
#include "platform/db/recordset.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace pickgrid {

// Shows the check boxes to checkRule_ numbered from 1, while checks_ counts from 0. It holds just
// a reference to the control, so a fresh one is made on the stack for each toggle.
class RefMakeVouchOfNq::Boxes : public LayoutCheckBoxes {
 public:
  explicit Boxes(RefMakeVouchOfNq& owner) : owner_(owner) {}
  // The count takes in the unused element 0: three boxes give 4, and the usable indices run from 1
  // to 3.
  int count() const override { return static_cast<int>(owner_.checks_.size()) + 1; }
  int value(int i) const override { return box(i).isChecked() ? 1 : 0; }
  // Any value other than 1 clears the box. If the state really changes, the box emits toggled, so
  // a rule that sets another box enters onClick again for that box before this call returns.
  void setValue(int i, int value) override { box(i).setChecked(value == 1); }
  QString tag(int i) const override { return box(i).property("tag").toString(); }
  QString caption(int i) const override { return box(i).text(); }

 private:
  // Index 0 wraps to a huge size_t here, so at() throws std::out_of_range for it just as for an
  // index past the end.
  QCheckBox& box(int i) const { return *owner_.checks_.at(static_cast<std::size_t>(i - 1)); }
  RefMakeVouchOfNq& owner_;
};

// Creates the header widgets with sizes but no positions. applyGeometry reads these sizes and does
// the placing, so a size changed here moves the neighbouring parts too. At 15 twips per pixel a
// row is 300 / 15 = 20 pixels and rowHeight is 19.
void RefMakeVouchOfNq::buildFilterHeader() {
  // Rows of the header are 300 twips apart: boxes and buttons are at most a
  // row high so that the date and warehouse rows do not overlap.
  const int rowHeight = qRound(300 / twipsPerPixel(*this)) - 1;
  auto box = [this, rowHeight](const char* name, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(width, rowHeight);
    return edit;
  };
  auto dots = [this, rowHeight](const char* name) {
    auto* button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(rowHeight + 4, rowHeight);
    return button;
  };
  auto caption = [this] { return new QLabel(this); };
  ctlckrq_ = caption();
  txtckrq_ = box("txtckrq", 90);
  ctlBtnCkrq_ = dots("ctlBtnCkrq");
  ctlckck_ = caption();
  txtckck_ = box("txtckck", 90);
  ctlBtnCkck_ = dots("ctlBtnCkck");
  btnQuery_ = new QPushButton(this);
  btnQuery_->setObjectName(QStringLiteral("btnQuery"));
  // Narrower than the 1000 twips between it and the date caption.
  btnQuery_->setFixedSize(qRound(900 / twipsPerPixel(*this)), rowHeight + 2);
  chkShowBody_ = new QCheckBox(this);
  lblSize_ = caption();
  edtSize_ = new QLineEdit(this);
  edtSize_->setObjectName(QStringLiteral("edtSize"));
  edtSize_->setFixedWidth(44);
  // Must follow the creation of the header widgets, because it dereferences each label, the query
  // button and the show-body box.
  captionFilterHeader();

  // The handlers call host() at the time of the signal, so a listener set or replaced after
  // construction is the one that hears it.
  QObject::connect(btnQuery_, &QPushButton::clicked, this, [this] { host().btnQueryClick(); });
  QObject::connect(ctlBtnCkrq_, &QPushButton::clicked, this, [this] { pickDate(); });
  QObject::connect(ctlBtnCkck_, &QPushButton::clicked, this, [this] { host().BtnClick(); });
  // textChanged also fires for text set by code, so codes added through setSetCkckText reach the
  // host as CkckChange too.
  QObject::connect(txtckck_, &QLineEdit::textChanged, this, [this] { host().CkckChange(); });
  // clicked, unlike toggled, stays silent when code calls setChecked, so the host hears of the
  // clerk's clicks and not of its own changes.
  QObject::connect(chkShowBody_, &QCheckBox::clicked, this, [this](bool on) { host().ShowBody(on ? 1 : 0); });
  QObject::connect(edtSize_, &QLineEdit::editingFinished, this, [this] { pageSizeEdited(); });
  for (QObject* o : std::initializer_list<QObject*>{txtckrq_, txtckck_, ctlBtnCkck_}) o->installEventFilter(this);
}

// Runs at construction and again from setLanguageID. It resizes the widgets to their new texts but
// moves nothing, so applyGeometry has to follow.
void RefMakeVouchOfNq::captionFilterHeader() {
  const auto label = [this](QLabel* to, const char* key) {
    to->setText(resText(QString::fromLatin1(key)));
    to->adjustSize();
  };
  label(ctlckrq_, "Wareside.Pickgrid.Header.IssueDate");
  label(ctlckck_, "Wareside.Pickgrid.Header.IssueWarehouse");
  label(lblSize_, "Vela.SCM.OM.Main.frmVoucherList.labPageSize.Caption");
  btnQuery_->setText(resText(QStringLiteral("Wareside.Pickgrid.Header.Query")));
  chkShowBody_->setText(resText(QStringLiteral("Vela.SCM.ST.QsCONTROL.frmMakeVouchSelect.chkShowBody.Caption")));
  chkShowBody_->setToolTip(chkShowBody_->text());
  sizeToCaption(chkShowBody_);
}

bool RefMakeVouchOfNq::eventFilter(QObject* watched, QEvent* event) {
  // For a drag bar splitterEvent has already done the work. The base filter answers false, so the
  // bar still receives the event itself.
  if (splitterEvent(watched, event)) return QWidget::eventFilter(watched, event);
  const bool in = event->type() == QEvent::FocusIn;
  const bool out = event->type() == QEvent::FocusOut;
  if (in || out) {
    if (watched == txtckrq_ && out) host().CkrqLostFocus();
    if (watched == txtckck_) in ? host().CkckGotFoucs() : host().CkckLostFoucs();
    if (watched == ctlBtnCkck_ && in) host().BtnClickGotFocus();
  }
  return QWidget::eventFilter(watched, event);
}

// Whatever pick() returns replaces the box's text, an empty string included. The picker lives for
// this one call.
void RefMakeVouchOfNq::pickDate() {
  const std::unique_ptr<hostapi::DatePicker> picker(hostapi::createDatePicker());
  picker->setSeparator(QStringLiteral("-"));
  picker->setDateBox(txtckrq_);
  txtckrq_->setText(picker->pick());
}

// Runs on Enter and on loss of focus. A refused entry puts the last accepted size back into the
// box and tells the host nothing.
void RefMakeVouchOfNq::pageSizeEdited() {
  if (const std::optional<int> size = acceptPageSize(edtSize_->text(), pageSize_)) {
    pageSize_ = *size;
    // A page number counted in the old size means nothing in the new one, so paging starts over.
    // Both fields are set before EdtAccepted so that the host reads the new values.
    currentPage_ = 1;
    host().EdtAccepted();
  } else {
    edtSize_->setText(QString::number(pageSize_));
  }
}

// A check box is as wide as its caption measures plus room for the box.
void RefMakeVouchOfNq::sizeToCaption(QCheckBox* box) {
  // Text is measured in pixels but the width rule works in twips, so the value goes there and
  // back: at 15 twips per pixel a 60 pixel caption enters the rule as 900 twips. The height is
  // capped one pixel below a header row, here at 19.
  const double tpp = twipsPerPixel(*this);
  const double captionTwips = box->fontMetrics().horizontalAdvance(box->text()) * tpp;
  box->setFixedSize(qRound(layoutCheckBoxWidth(captionTwips) / tpp),
                    std::min(box->sizeHint().height(), qRound(300 / tpp) - 1));
}

// Init may run more than once, so the previous boxes and labels go first; deleting a box also
// drops its toggled connection. A document without a root element leaves both vectors empty.
void RefMakeVouchOfNq::buildLayoutControls() {
  for (QCheckBox* box : checks_) delete box;
  for (QLabel* label : labels_) delete label;
  checks_.clear();
  labels_.clear();
  if (layout_.documentElement().isNull()) return;
  const LayoutRows rows = layoutRows(layout_);
  // One box is pushed for each row, in order, so checks_[k] belongs to rows.checkBoxes[k]; the
  // default values below rely on that.
  for (const LayoutRow& r : rows.checkBoxes) {
    auto* box = new QCheckBox(r.caption, this);
    box->setProperty("tag", r.name);
    box->setToolTip(r.caption);
    sizeToCaption(box);
    // A child added to a parent that is already visible stays hidden until it is shown.
    box->show();
    checks_.push_back(box);
  }
  for (const LayoutRow& r : rows.labels) {
    auto* label = new QLabel(r.caption, this);
    label->setProperty("tag", r.name);
    label->adjustSize();
    label->show();
    labels_.push_back(label);
  }
  // Values first, then the click handling: the document's defaults are not clicks.
  for (std::size_t k = 0; k < checks_.size(); ++k) {
    bool numeric = false;
    // A default of "1" checks the box and "0" or "2" clears it; text that is no number leaves the
    // new box as it was made, unchecked.
    const int value = rows.checkBoxes[k].defaultValue.toInt(&numeric);
    if (numeric) checks_[k]->setChecked(value == 1);
  }
  for (std::size_t k = 0; k < checks_.size(); ++k) {
    // The captured number counts from 1, as Boxes expects. It stays right because a rebuild
    // deletes the boxes together with their connections.
    const int i = static_cast<int>(k) + 1;
    QObject::connect(checks_[k], &QCheckBox::toggled, this, [this, i] {
      Boxes boxes(*this);
      checkRule_.onClick(i, boxes, &layout_, host());
    });
  }
}

void RefMakeVouchOfNq::SetVouchDom(const QVariant& oDom) {
  db::Recordset* format = nullptr;
  if (oDom.userType() == qMetaTypeId<db::Recordset*>()) {
    format = oDom.value<db::Recordset*>();
  } else if (oDom.userType() == qMetaTypeId<xml::DomDocument>()) {
    // Opened in a local first, so an Open that throws leaves the format held so far in place. The
    // member then keeps the recordset alive after this call.
    auto opened = std::make_unique<db::Recordset>();
    opened->Open(oDom.value<xml::DomDocument>());
    voucherFormat_ = std::move(opened);
    format = voucherFormat_.get();
  } else {
    return;
  }
  // For a recordset this keeps the pointer alone and takes no ownership.
  voucherKept_ = oDom;
  voucher_->LoadFormat(format);
  voucher_->setVoucherMode(1);
}

xml::DomDocument RefMakeVouchOfNq::GetVouchDom() const { return voucher_->GetHeadDom(); }

QString RefMakeVouchOfNq::GetControlValue(const QString& sName) const {
  // The pickgrid:: qualifier is needed: the bare name would find this member and not the free
  // function. A layout without a root element is passed as nullptr.
  return pickgrid::GetControlValue(layout_.documentElement().isNull() ? nullptr : &layout_, sName);
}

int RefMakeVouchOfNq::GetCheckValue(const QString& checkBoxName) const {
  return pickgrid::GetCheckValue(layout_.documentElement().isNull() ? nullptr : &layout_, checkBoxName);
}

void RefMakeVouchOfNq::setSetCkckText(const QString& codes) {
  txtckck_->setText(appendWarehouseCodes(txtckck_->text(), codes));
}

void RefMakeVouchOfNq::UpKoShowBody() {
  if (chkShowBody_ != nullptr) chkShowBody_->raise();
}

void RefMakeVouchOfNq::SetCheckBoxEnable(int i, bool bEnabled) {
  // A number outside the boxes is ignored. The enabled state belongs to the widget, so it is lost
  // when Init builds the boxes anew.
  if (QCheckBox* box = KoCheckBox(i)) box->setEnabled(bEnabled);
}

// The pointer is good until the next Init, which deletes the boxes and makes new ones.
QCheckBox* RefMakeVouchOfNq::KoCheckBox(int i) const {
  return i >= 1 && i <= static_cast<int>(checks_.size()) ? checks_[static_cast<std::size_t>(i - 1)] : nullptr;
}

QLabel* RefMakeVouchOfNq::KoLabel(int i) const {
  return i >= 1 && i <= static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i - 1)] : nullptr;
}

}  // namespace pickgrid
