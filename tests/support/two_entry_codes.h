#pragma once
// The barcodes the two-entry tests of the scan service and of the scan panel
// own on the demo account: two of item TA, one of item TB, each a record of
// its own, and a code that is none. Every code begins "TWO-", so that what
// the tests scanned of them is found and removed by that alone.

#include "platform/db/connection.h"
#include "platform/db/text_command.h"

#include <QString>

namespace testsupport {

inline constexpr const char* kTwoEntryCodes[][2] = {{"TWO-A1", "TA"}, {"TWO-A2", "TA"}, {"TWO-B1", "TB"}};
inline constexpr char kTwoEntryUnknownCode[] = "TWO-NONE";

// Removes the codes' records and what was scanned of them.
inline void dropTwoEntryCodes(db::Connection& conn) {
  db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where barcode like N'TWO-%'"));
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'TWO-%'"));
}

// The codes' records anew, without anything scanned of them.
inline void addTwoEntryCodes(db::Connection& conn) {
  dropTwoEntryCodes(conn);
  for (const auto& [code, item] : kTwoEntryCodes)
    db::executeText(conn,
                    QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum, bexpsub, irowno) "
                                   "values (?, ?, 1, 1, 0, 0)"),
                    db::positional({QString::fromLatin1(code), QString::fromLatin1(item)}));
}

}  // namespace testsupport
