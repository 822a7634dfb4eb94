/*
 * Joins Qt's own widgets to the host's control interfaces, so that a form can drive them without
 * knowing Qt's classes. Each control forwards interface calls to its Qt base and reports back
 * through an events pointer, which may be null and is not owned here. User input and values set by
 * the form both end in the same Qt state, which the getters read directly.
 */
#pragma once
// The host's check box, radio and reference edit as Qt widgets, and the
// helper that gives windows the portal's look.

#include "hostapi/form_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace host {

class KoCheckBoxWidget : public QCheckBox, public hostapi::KoCheckBox {
  Q_OBJECT
 public:
  explicit KoCheckBoxWidget(QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  // The object is called on later clicks, so it must outlive the control or be replaced by null
  // first.
  void setEvents(hostapi::ControlClickEvents* events) override { events_ = events; }
  // A partially checked box also counts as 1.
  int Value() const override { return checkState() == Qt::Unchecked ? 0 : 1; }
  // Any value but 0 checks the box, so setting 5 reads back as 1.
  void setValue(int value) override { setCheckState(value == 0 ? Qt::Unchecked : Qt::Checked); }
  QString Caption() const override { return text(); }
  void setCaption(const QString& caption) override { setText(caption); }
  bool Enabled() const override { return isEnabled(); }
  // The class name is needed here: an unqualified call would call this method again without end.
  void setEnabled(bool enabled) override { QCheckBox::setEnabled(enabled); }

 private:
  hostapi::ControlClickEvents* events_ = nullptr;
};

class KoRadioWidget : public QRadioButton, public hostapi::KoRadio {
  Q_OBJECT
 public:
  explicit KoRadioWidget(QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void setEvents(hostapi::ControlClickEvents* events) override { events_ = events; }
  bool Value() const override { return isChecked(); }
  // Choosing goes through Qt's group handling; clearing lifts the exclusivity for a moment,
  // because Qt refuses to uncheck the chosen radio of an exclusive group.
  void setValue(bool chosen) override;
  QString Caption() const override { return text(); }
  void setCaption(const QString& caption) override { setText(caption); }
  bool Enabled() const override { return isEnabled(); }
  void setEnabled(bool enabled) override { QRadioButton::setEnabled(enabled); }

 private:
  hostapi::ControlClickEvents* events_ = nullptr;
};

class RefEditWidget : public QLineEdit, public hostapi::RefEdit {
  Q_OBJECT
 public:
  explicit RefEditWidget(QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void setEvents(hostapi::RefEditEvents* events) override { events_ = events; }
  QString Text() const override { return text(); }
  // Text set by the form skips the acceptable() check, and raises no EntryEnded, since Qt sends
  // editingFinished only for the user's entry.
  void setText(const QString& text) override { QLineEdit::setText(text); }
  // 32767 is Qt's default limit and stands for "no limit", reported as 0. Setting 20 reads back as
  // 20, while 0 or a negative length is stored as 32767 and reads back as 0.
  int MaxLength() const override { return maxLength() >= 32767 ? 0 : maxLength(); }
  void setMaxLength(int length) override { QLineEdit::setMaxLength(length > 0 ? length : 32767); }
  bool Enabled() const override { return isEnabled(); }
  void setEnabled(bool enabled) override { QLineEdit::setEnabled(enabled); }

 protected:
  // Typing, the context menu's paste and dropping are separate ways into the box, so each handler
  // makes its own acceptable() check before Qt changes the text.
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  hostapi::RefEditEvents* events_ = nullptr;
};

// The portal's look: see hostapi::HostWindowHelper.
class HostWindowLook final : public hostapi::HostWindowHelper {
 public:
  void SetHostLook(QWidget* window, bool isForm) override;
  void SetCaption(QWidget* window, const QString& caption) override;
  void SetStyleName(QWidget* button, const QString& styleName) override;
};

}  // namespace host
