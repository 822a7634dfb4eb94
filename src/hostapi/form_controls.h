#pragma once
// The host's small form controls: the check box ("KoCheckBox"), the radio
// ("KoRadio") and the reference edit ("VelaRef.RefEdit"), and the window
// helper that gives a form's windows the portal's look ("HostWindowHelper").
//
// The check box and the radio raise their Click the way forms rely on:
// the check box on every change of its value, also one made by code (a
// handler that sets the value back runs again, nested, before the setter
// returns); the radio only on becoming chosen, by the clerk or by code,
// never on becoming unchosen. Controls are made through the host's
// factories (control_factory.h).

#include "hostapi/control_factory.h"

#include <QString>

#include <utility>

class QWidget;

namespace hostapi {

class ControlClickEvents {
 public:
  virtual ~ControlClickEvents() = default;
  virtual void Click() {}
};

class KoCheckBox {
 public:
  virtual ~KoCheckBox() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(ControlClickEvents* events) = 0;  // not owned
  // 0 unticked, 1 ticked. Setting another value than the box has raises
  // Click once the box shows it (any value but 0 ticks); setting the value
  // it has raises nothing.
  virtual int Value() const = 0;
  virtual void setValue(int value) = 0;
  virtual QString Caption() const = 0;
  virtual void setCaption(const QString& caption) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
};

class KoRadio {
 public:
  virtual ~KoRadio() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(ControlClickEvents* events) = 0;  // not owned
  // Whether the radio is the chosen one of its group (the radios of one
  // parent widget). Setting true on an unchosen radio chooses it and raises
  // its Click (the one chosen before becomes unchosen without a Click);
  // setting the value it has, or false, raises nothing.
  virtual bool Value() const = 0;
  virtual void setValue(bool chosen) = 0;
  virtual QString Caption() const = 0;
  virtual void setCaption(const QString& caption) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
};

class RefEditEvents {
 public:
  virtual ~RefEditEvents() = default;
  // The clerk ended the entry: Enter, or the box lost the focus after its
  // text was edited.
  virtual void EntryEnded() {}
};

// A text box for codes and dates that reach SQL texts and reference lists:
// the clerk can neither type nor paste the characters RefEdit::kRefused (a
// paste holding one is refused whole, the text stays as it was). Text set
// by code is taken as given (a list of codes joined by "," included).
class RefEdit {
 public:
  static constexpr char16_t kRefused[] = u"<>'\"|&,";
  // Whether the clerk may enter the text: none of the refused characters.
  static bool acceptable(const QString& text) {
    for (const char16_t* c = kRefused; *c; ++c)
      if (text.contains(QChar(*c))) return false;
    return true;
  }

  virtual ~RefEdit() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(RefEditEvents* events) = 0;  // not owned
  virtual QString Text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual int MaxLength() const = 0;  // 0: no bound
  virtual void setMaxLength(int length) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
};

// Gives a form's windows the portal's look. A build without the host's
// helper installed gets one that does nothing (hostWindowHelper()).
class HostWindowHelper {
 public:
  virtual ~HostWindowHelper() = default;
  // The portal's look for a panel or a form window: the portal's palette and
  // font, its background filled; a background colour the form set on the
  // window stays. With `isForm` the window is a work window of the portal:
  // it takes the portal's window icon as well.
  virtual void SetHostLook(QWidget* window, bool isForm) = 0;
  // The caption the portal's tab or frame shows for the window.
  virtual void SetCaption(QWidget* window, const QString& caption) = 0;
  // A host style by name for a button ("btn.content.titlebar": the flat
  // look of a button on a title bar); an unknown name leaves the button as
  // it is.
  virtual void SetStyleName(QWidget* button, const QString& styleName) = 0;
};

HostWindowHelper& hostWindowHelper();
// The host installs its helper at start (nullptr: the one that does nothing).
void setHostWindowHelper(HostWindowHelper* helper);

using KoCheckBoxFactory = ControlFactory<KoCheckBox>::Make;
inline void setKoCheckBoxFactory(KoCheckBoxFactory factory) { ControlFactory<KoCheckBox>::install(std::move(factory)); }
inline KoCheckBox* createKoCheckBox(QWidget* parent) { return ControlFactory<KoCheckBox>::create(parent, "check box"); }

using KoRadioFactory = ControlFactory<KoRadio>::Make;
inline void setKoRadioFactory(KoRadioFactory factory) { ControlFactory<KoRadio>::install(std::move(factory)); }
inline KoRadio* createKoRadio(QWidget* parent) { return ControlFactory<KoRadio>::create(parent, "radio"); }

using RefEditFactory = ControlFactory<RefEdit>::Make;
inline void setRefEditFactory(RefEditFactory factory) { ControlFactory<RefEdit>::install(std::move(factory)); }
inline RefEdit* createRefEdit(QWidget* parent) { return ControlFactory<RefEdit>::create(parent, "reference edit"); }

}  // namespace hostapi
