/*
 * Sets hostapi's list factory so that a VouchList made through it is a VouchListWidget.
 */
#include "host/controls/register_controls.h"

#include "host/controls/vouch_list_widget.h"
#include "hostapi/vouch_list.h"

namespace host {

void registerControls() {
  hostapi::setVouchListFactory([](QWidget* parent) -> hostapi::VouchList* {
    return new VouchListWidget(parent);
  });
}

}  // namespace host
