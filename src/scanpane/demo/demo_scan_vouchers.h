#pragma once
// What the scan forms of sales out and other in need in the demo: codes of
// two items held in stock without free items, batch or vendor in one
// warehouse (two plain codes and a box of three of the first, one code of the
// second, a code for a return), dispatch notes to scan (an ordinary one, a
// return, and one whose line has a code printed for it), the numbering of
// sales out-vouchers. Dated `today`; inside one transaction; throws
// std::runtime_error when the account has no such items (Scanhub's
// barcodes are made first: their rules are used).

#include "platform/db/fwd.h"

class QDate;
class QString;

namespace scanpane {

void addDemoScanVouchers(db::Connection& account, const QDate& today);

// Barcode files a clerk imports on the scan forms, written into `folder`
// (made when missing): sales_out_sections.txt, a section file of one sales
// out (the system barcode of DL-SCAN-0003 and its line's code), and
// other_in_batch.txt, codes for an other-in batch. Files already there are
// kept. False when a file cannot be written.
bool writeDemoScanFiles(const QString& folder);
// Where the demo's barcode files are: <data>/ScanImport.
QString demoScanFolder();

}  // namespace scanpane
