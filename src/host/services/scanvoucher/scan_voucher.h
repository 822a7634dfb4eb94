#pragma once
// A stock voucher made by scanning, without its window: sales out ("32",
// from a dispatch note, red for a return) and other in ("08"). It keeps the
// voucher's head and lines as the list documents the scan panel and the
// voucher component read, applies what each scan booked, fills its lines
// from a dispatch note, and saves or deletes the voucher together with its
// scan details in one transaction. The form (scan_voucher_form.h) only
// shows it.

#include "common/listdoc/listdoc.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QDate>
#include <QString>

#include <functional>

namespace hostapi {
class BarScanPanel;
class VoucherCO;
}  // namespace hostapi

namespace host::scanvoucher {

// A voucher type the scan form makes, as data.
struct ScanVoucherProfile {
  const char* vouchType;  // "32", "08"
  const char* headTable;  // where its heads are: rdrecord32, rdrecord08
  const char* menuId;     // the portal function that opens it
  const char16_t* titleKey;
  bool canBeRed;          // the red check box
  bool fromDispatchNote;  // lines come from dispatch notes ("||" codes, new lines)
};

// The profile of a voucher type or of a menu id; null for another.
const ScanVoucherProfile* scanProfileOfType(const QString& vouchType);
const ScanVoucherProfile* scanProfileOfMenu(const QString& menuId);

// The scan rule of a voucher type, as the form hands it to the panel.
QString scanRuleOf(const QString& vouchType);

// The body columns of a line: its own key (rowguid), the item, the batch,
// the quantity to ship from a dispatch note (inquantity), the quantity
// scanned or typed (iquantity), and the dispatch-note line it came from
// (idlsid). A task line carries its voucher line's key as crowguid.
inline constexpr char kRowKey[] = "rowguid";
inline constexpr char kTaskRowKey[] = "crowguid";

// What a save or delete did: the voucher's id and number.
struct SavedVoucher {
  QString id;
  QString code;
  bool red = false;
  bool isSaved() const { return !id.isEmpty(); }
};

class ScanVoucher {
 public:
  ScanVoucher(const ScanVoucherProfile& profile, QDate date);

  const ScanVoucherProfile& profile() const { return *profile_; }

  // Head fields.
  QDate date;
  QString warehouse;
  QString customer;
  QString dispatchCode;
  QString memo;
  QString maker;  // the clerk's name
  bool red = false;

  // The head as the panel and the voucher component read it: one row, the
  // check options (isred) beside it.
  xml::DomDocument headDocument() const;
  // The lines, every column as text.
  xml::DomDocument bodyDocument() const { return body_.document(); }
  listdoc::ListDoc& body() { return body_; }
  int lineCount() const { return body_.rowCount(); }
  QString lineValue(int line, const char* column) const;

  // Empties head (but the date and warehouse) and lines.
  void clear();

  // Applies a scan's result rows: "M" adds the booked quantity to the line
  // the scan matched (sets it when boverwriteqty is "1"), "A" adds a line
  // made from the matched line (or from the result alone) with the booked
  // quantity, unless a line of the same item, batch, free items and
  // dispatch-note line is there: that line takes the quantity. Rows whose
  // matched line is gone are added so too.
  void applyScan(const xml::DomDocument& lines, const xml::DomDocument& results);

  // Fills head and lines from the dispatch note `code` (its lines still to
  // ship, quantity to ship as inquantity, nothing scanned yet). False with
  // the reason (in `language`) when there is none, it is closed, or nothing
  // of it is left to ship.
  bool loadDispatchNote(db::Connection& c, const QString& code, const QString& language, QString& error);
  // Adds the dispatch-note line `lineId` (a scan asked for it) unless the
  // voucher has it; false with the reason when it is not a line of a
  // dispatch note this voucher may take.
  bool addDispatchLine(db::Connection& c, const QString& lineId, const QString& language, QString& error);

  // A quantity the clerk typed on a line: true when it is a number (the
  // line then holds it), false with the reason otherwise. The old quantity
  // comes back for the panel.
  bool setTypedQuantity(int line, const QString& text, const QString& language, QString& oldQuantity, QString& error);

  // A scanned code taken back before the save (a detail row of the scan
  // panel: barcode, iquantity, item columns). Its line: the one the task
  // line `rowKey` serves when the code was booked to one, else the line of
  // its item, batch and free items.
  xml::Node lineOfScan(const QString& rowKey, const xml::Node& detail) const;
  // Takes the code's quantity off its line (never below 0). A line the
  // scans made (none of a dispatch note) that is left with nothing goes.
  void takeBackScan(const xml::Node& line, double quantity);
  // A line taken out whole: a line of the dispatch note stays with nothing
  // scanned, as the note gave it; another goes. False for no such line.
  bool clearLine(int line);

  // The lines to save: those holding a quantity other than 0.
  xml::DomDocument saveBodyDocument() const;

 private:
  xml::Node newLine();
  // The line a new line made from `matched` and `result` would repeat, or null.
  xml::Node lineLike(const xml::Node& matched, const xml::Node& result) const;

  const ScanVoucherProfile* profile_;
  listdoc::ListDoc body_;
};

// Saves the voucher through the voucher component and its scan details
// through the panel, on `c` in one transaction: both or neither. True with
// `saved` set; false with `error` and nothing written (lines short of stock
// refuse the save, naming their items).
bool saveScanVoucher(db::Connection& c, hostapi::VoucherCO& vouchers, hostapi::BarScanPanel& panel,
                     const ScanVoucher& voucher, const QString& language, SavedVoucher& saved, QString& error);

// Deletes a saved voucher and its scan details (their codes' last scan
// turned back) on `c` in one transaction: both or neither.
bool deleteScanVoucher(db::Connection& c, hostapi::BarScanPanel& panel, const ScanVoucherProfile& profile,
                       const SavedVoucher& saved, const QString& language, QString& error);

}  // namespace host::scanvoucher
