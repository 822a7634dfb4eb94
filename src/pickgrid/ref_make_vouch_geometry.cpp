// RefMakeVouchOfNq's geometry: every part placed by the rules of geometry.h
// on each resize, and the drag bars between the head panel and the lists.

#include "pickgrid/geometry.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace pickgrid {

void RefMakeVouchOfNq::buildSplitters() {
  const char* names[3] = {"Splitter", "Splitter1", "SplitterV"};
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QFrame(this);
    bar->setObjectName(QString::fromLatin1(names[i]));
    bar->setCursor(Qt::SplitVCursor);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Mid);
    bar->installEventFilter(this);
    splitters_[i] = bar;
  }
}

void RefMakeVouchOfNq::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyGeometry();
}

void RefMakeVouchOfNq::applyGeometry() {
  if (lists_[2] == nullptr || splitters_[kSplitterV] == nullptr || edtSize_ == nullptr) return;  // still being built
  const double tpp = twipsPerPixel(*this);
  auto extent = [tpp](const QWidget* w) { return Extent{w->width() * tpp, w->height() * tpp}; };
  auto place = [tpp](QWidget* w, const Rect& r) { w->setGeometry(toPixels(r, tpp)); };

  RefMakeVouchLayoutInput in;
  in.width = width() * tpp;
  in.height = height() * tpp;
  in.toolbarHeight = toolbar_->widget()->sizeHint().height() * tpp;
  in.styleBox = extent(cboStyle_);
  in.sizeBox = extent(edtSize_);
  in.lblSize = extent(lblSize_);
  in.chkShowBody = extent(chkShowBody_);
  in.ctlckrq = extent(ctlckrq_);
  in.ctlckck = extent(ctlckck_);
  in.txtckrq = extent(txtckrq_);
  in.txtckck = extent(txtckck_);
  in.btnCkrq = extent(ctlBtnCkrq_);
  in.btnCkck = extent(ctlBtnCkck_);
  in.btnQuery = extent(btnQuery_);
  // Without a layout document the date and warehouse rows keep the places an
  // empty document gives them (their design places), so they stay in view.
  in.hasLayout = true;
  in.layoutRowCount = layout_.documentElement().isNull() ? 0 : layout_.selectNodes(QStringLiteral("//row")).length();
  for (const QCheckBox* box : checks_) in.checkBoxes.push_back(extent(box));
  in.listMode = splitters_[kSplitter]->property("tag").toString() == QLatin1String("N");
  in.headPanelNeeded = voucher_->preferredHeight(qRound(kHeadPanelWidth / tpp)) * tpp;
  RefMakeVouchLayout g = layoutRefMakeVouch(in);
  if (g.headPanel.width != kHeadPanelWidth) {
    // A narrower panel wraps its items into more height.
    in.headPanelNeeded = voucher_->preferredHeight(qRound(g.headPanel.width / tpp)) * tpp;
    g = layoutRefMakeVouch(in);
  }

  place(toolbar_->widget(), g.toolbar);
  place(cboStyle_, g.styleBox);
  place(edtSize_, g.sizeBox);
  place(lblSize_, g.lblSize);
  place(chkShowBody_, g.chkShowBody);
  const FilterHeaderRects& f = *g.filter;
  place(ctlckrq_, f.ctlckrq);
  place(ctlckck_, f.ctlckck);
  place(txtckrq_, f.txtckrq);
  place(txtckck_, f.txtckck);
  place(ctlBtnCkrq_, f.btnCkrq);
  place(ctlBtnCkck_, f.btnCkck);
  place(btnQuery_, f.btnQuery);
  for (std::size_t k = 0; k < checks_.size() && k < f.checkBoxes.size(); ++k) place(checks_[k], f.checkBoxes[k]);
  // The layout's labels have no place of their own: they share the place of
  // the label template, beside the head panel at the height of the show-body box.
  for (QLabel* label : labels_)
    label->move(toPixels(Rect{g.headPanel.right() + kHeadPanelGap, g.chkShowBody.top, 0, 0}, tpp).topLeft());
  place(headPanel_, g.headPanel);
  headPanel_->lower();
  if (!g.lists) return;  // list mode: the lists stay where they are
  const ListRects& l = *g.lists;
  place(lists_[0], l.headList);
  place(lists_[1], l.bodyList);
  place(lists_[2], l.resultList);
  place(splitters_[kSplitterV], l.splitterV);
  place(splitters_[kSplitter], l.splitter);
  place(splitters_[kSplitter1], l.splitter1);
  for (QFrame* bar : splitters_) bar->raise();
}

bool RefMakeVouchOfNq::splitterEvent(QObject* watched, QEvent* event) {
  int i = 0;
  while (i < 3 && splitters_[i] != watched) ++i;
  if (i == 3) return false;
  if (event->type() == QEvent::MouseButtonPress) dragging_[i] = true;
  if (event->type() == QEvent::MouseButtonRelease) dragging_[i] = false;
  if (event->type() != QEvent::MouseMove || !dragging_[i]) return true;
  const double tpp = twipsPerPixel(*this);
  QWidget* upper = i == kSplitterV ? static_cast<QWidget*>(headPanel_) : i == kSplitter ? lists_[0] : lists_[1];
  QWidget* lower = i == kSplitterV ? lists_[0] : i == kSplitter ? lists_[1] : lists_[2];
  const double dy = static_cast<QMouseEvent*>(event)->position().y() * tpp;
  const SplitterDrag drag = dragSplitterVertically(
      toTwips(upper->geometry(), tpp), toTwips(splitters_[i]->geometry(), tpp), toTwips(lower->geometry(), tpp), dy);
  if (drag.moved) {
    upper->setGeometry(toPixels(drag.upper, tpp));
    splitters_[i]->setGeometry(toPixels(drag.splitter, tpp));
    lower->setGeometry(toPixels(drag.lower, tpp));
  }
  return true;
}

}  // namespace pickgrid
