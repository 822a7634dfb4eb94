#pragma once
// The folder the house keeps barcode import files in (hostapi, where the
// components' demo reaches it too).

#include "hostapi/scan_import_folder.h"

namespace host::scanvoucher {

using hostapi::scanImportFolder;

}  // namespace host::scanvoucher
