#pragma once
// The waybill print's preview over Qt: the labels' document in the print
// preview ("CKPrintPreview"), a dialog of the program's modal services so
// that tests answer it.

namespace host::ebiz {

// Installs it as the waybill print's WaybillPrints (once is enough; a second
// call changes nothing).
void installWaybillPrint();

}  // namespace host::ebiz
