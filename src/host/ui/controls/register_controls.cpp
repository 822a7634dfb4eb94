/*
 * Connects the control interfaces of hostapi to the host's own widgets. Each factory is a lambda
 * that creates a new widget and returns it as its interface, so callers need not know the concrete
 * class. A factory can serve only requests made after it is set, so registerControls has to run
 * before forms ask for controls.
 */
#include "host/ui/controls/register_controls.h"

#include "host/ui/controls/date_picker_widget.h"
#include "host/ui/controls/form_controls.h"
#include "host/ui/controls/popup_menu.h"
#include "host/ui/controls/portal_toolbar_data.h"
#include "host/ui/controls/print_control.h"
#include "host/ui/controls/scan_control_widget.h"
#include "host/ui/controls/super_grid_widget.h"
#include "host/ui/controls/toolbar_widget.h"
#include "host/ui/controls/vouch_list_widget.h"
#include "host/ui/controls/voucher_head_widget.h"
#include "hostapi/vouch_list.h"

namespace host {

void registerControls() {
  hostapi::setVouchListFactory([](QWidget* parent) -> hostapi::VouchList* { return new VouchListWidget(parent); });
  hostapi::setSuperGridFactory([](QWidget* parent) -> hostapi::SuperGrid* { return new SuperGridWidget(parent); });
  hostapi::setKoToolbarFactory([](QWidget* parent) -> hostapi::KoToolbar* { return new KoToolbarWidget(parent); });
  hostapi::setVoucherHeadFactory(
      [](QWidget* parent) -> hostapi::VoucherHead* { return new VoucherHeadWidget(parent); });
  // Unlike the other factories this one ignores the parent it is given, so the date picker starts
  // without one.
  hostapi::setDatePickerFactory([](QWidget*) -> hostapi::DatePicker* { return new DatePickerWidget; });
  hostapi::setPopMenuFactory([](QWidget* parent) -> hostapi::PopMenu* { return new PopMenuControl(parent); });
  hostapi::setKoCheckBoxFactory([](QWidget* parent) -> hostapi::KoCheckBox* { return new KoCheckBoxWidget(parent); });
  hostapi::setKoRadioFactory([](QWidget* parent) -> hostapi::KoRadio* { return new KoRadioWidget(parent); });
  hostapi::setRefEditFactory([](QWidget* parent) -> hostapi::RefEdit* { return new RefEditWidget(parent); });
  hostapi::setScanControlFactory(
      [](QWidget* parent) -> hostapi::ScanControl* { return new ScanControlWidget(parent); });
  registerPrintControl();
  installPortalToolbarData();
  // Only the address is handed over, so the object is static and outlives this function.
  static HostWindowLook look;
  hostapi::setHostWindowHelper(&look);
}

}  // namespace host
