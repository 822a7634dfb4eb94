#pragma once
// The host's voucher-head panel ("VoucherControl85.ctlVoucher"): labelled
// header fields laid out from a voucher format, holding one row of values.
//
// Items are numbered from 0 in the order of the format. The panel asks its
// form through VoucherHeadEvents: BrowUser when the clerk asks for a
// reference on an item (a non-empty RetValue becomes the item's text), and
// CellCheck when the clerk has typed into an item (bChanged = 0 refuses the
// text and the item keeps its previous one).

#include "hostapi/control_factory.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

class QWidget;

namespace hostapi {

class VoucherHeadEvents {
 public:
  virtual ~VoucherHeadEvents() = default;
  virtual void BrowUser(int& /*index*/, QString& /*retValue*/) {}
  virtual void CellCheck(int& /*index*/, QString& /*retValue*/, int& /*bChanged*/) {}
};

struct VoucherHeadItem {
  QString sFieldname;  // the column of the head row it shows
  QString caption;
};

class VoucherHead {
 public:
  virtual ~VoucherHead() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(VoucherHeadEvents* events) = 0;  // not owned

  // The load member: the items from a voucher-format recordset, one a row,
  // the field name from its first column among FieldName, sFieldname,
  // cFieldName and cFld, the caption from CardItemName, Caption, cCaption or
  // sCaption (the field name when none). nullptr removes the items.
  virtual void LoadFormat(db::Recordset* format) = 0;
  // The mode member (1 after a format was loaded for entry).
  virtual int VoucherMode() const = 0;
  virtual void setVoucherMode(int mode) = 0;

  virtual int itemCount() const = 0;
  // The height (pixels) the panel needs to show all its items without
  // overlap when it is `width` pixels wide.
  virtual int preferredHeight(int width) const = 0;
  // The item at an index; throws std::out_of_range outside the items.
  virtual VoucherHeadItem ItemState(int index, int reserved = 0) const = 0;
  // An item's text by field name (without regard to case); "" and no change
  // for a field the panel has no item for.
  virtual QString headerText(const QString& fieldName) const = 0;
  virtual void setHeaderText(const QString& fieldName, const QString& text) = 0;

  // Starts a new head from the first row of `head` (a list document; a
  // document without rows gives empty items, and a panel without a loaded
  // format takes its items from the document's columns). `out`, when given,
  // receives the head as GetHeadDom gives it.
  virtual void AddNew(int mode, const xml::DomDocument& head, xml::DomDocument* out = nullptr) = 0;
  virtual void SetFocus() = 0;
  // Closes any open edit of an item so that the texts are final.
  virtual void ProtectUnload2() = 0;
  // The head as a list document: the schema of the document given to AddNew
  // (string columns of the items when none was given) and one row.
  virtual xml::DomDocument GetHeadDom() const = 0;

  // What the clerk does, as the panel reports it: typing a text into an
  // item and leaving it, and asking for a reference on an item.
  virtual void enterText(int index, const QString& text) = 0;
  virtual void browse(int index) = 0;
};

// Created through the host's factory: see control_factory.h.
using VoucherHeadFactory = ControlFactory<VoucherHead>::Make;
inline void setVoucherHeadFactory(VoucherHeadFactory factory) {
  ControlFactory<VoucherHead>::install(std::move(factory));
}
inline VoucherHead* createVoucherHead(QWidget* parent = nullptr) {
  return ControlFactory<VoucherHead>::create(parent, "voucher-head panel");
}

}  // namespace hostapi
