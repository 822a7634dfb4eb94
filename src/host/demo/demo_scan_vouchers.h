#pragma once
// What the scan forms of sales out and other in need in the demo: codes of
// two items held in stock without free items, batch or vendor in one
// warehouse (two plain codes and a box of three of the first, one code of the
// second, a code for a return), dispatch notes to scan (an ordinary one, a
// return, and one whose line has a code printed for it), the numbering of
// sales out-vouchers. Dated `today`; inside one transaction; throws
// std::runtime_error when the account has no such items (addDemoBarcodes
// runs first: its rules are used).

class QDate;
namespace db { class Connection; }

namespace host {

void addDemoScanVouchers(db::Connection& account, const QDate& today);

}  // namespace host
