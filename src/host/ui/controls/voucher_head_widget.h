#pragma once
// The voucher-head panel as a Qt widget: a label and a line edit an item.

#include "common/listdoc/listdoc.h"
#include "hostapi/voucher_head.h"

#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace host {

class VoucherHeadWidget : public QWidget, public hostapi::VoucherHead {
  Q_OBJECT
 public:
  explicit VoucherHeadWidget(QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  void setEvents(hostapi::VoucherHeadEvents* events) override { events_ = events; }
  void LoadFormat(db::Recordset* format) override;
  int VoucherMode() const override { return mode_; }
  void setVoucherMode(int mode) override { mode_ = mode; }
  int itemCount() const override { return static_cast<int>(items_.size()); }
  int preferredHeight(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return preferredHeight(width); }
  // As narrow as one item a line: the items flow into more lines rather
  // than hold the panel wider than the room it is given.
  QSize minimumSizeHint() const override;
  // The label and the box of an item, in the panel's pixels (for checks).
  QRect itemRect(int index) const;
  hostapi::VoucherHeadItem ItemState(int index, int reserved = 0) const override;
  QString headerText(const QString& fieldName) const override;
  void setHeaderText(const QString& fieldName, const QString& text) override;
  void AddNew(int mode, const xml::DomDocument& head, xml::DomDocument* out = nullptr) override;
  void SetFocus() override;
  void ProtectUnload2() override;
  xml::DomDocument GetHeadDom() const override;
  void enterText(int index, const QString& text) override;
  void browse(int index) override;

 private:
  int itemWidth() const;  // the widest caption and box, side by side
  struct Item {
    hostapi::VoucherHeadItem item;
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QString accepted;  // the text as last accepted
  };
  void setItems(std::vector<hostapi::VoucherHeadItem> items);
  // How many items a line holds at a width: as many as fit, from 1 to 3.
  int itemsPerLine(int width) const;
  void arrange(int perLine);
  void resizeEvent(QResizeEvent* event) override;
  int indexOf(const QString& fieldName) const;
  void commit(int index);

  hostapi::VoucherHeadEvents* events_ = nullptr;
  QGridLayout* layout_ = nullptr;
  std::vector<Item> items_;
  listdoc::ListDoc template_;
  bool hasTemplate_ = false;
  int mode_ = 0;
  int perLine_ = 0;  // items a line as last arranged
};

}  // namespace host
