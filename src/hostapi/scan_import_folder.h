#pragma once
// The folder the house keeps barcode import files in: the data folder's
// ScanImport. The demo writes its files there; the scan forms' import starts
// there (the data folder is hidden from a clerk's file dialog).

#include "platform/sys/files.h"

#include <QString>

namespace hostapi {

inline QString scanImportFolder() { return sys::dataFolder() + QStringLiteral("/ScanImport"); }

}  // namespace hostapi
