// The host reads a system barcode into its parts, and reads nothing from a
// code that is none.
#include "hostapi/voucher_barcode_reader.h"
#include "host/services/core/voucher_barcode_service.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// The reader is reached by casting the service the factory makes, and every case goes through that
// one object, so a refused code must not upset the next.
TEST(VoucherBarCodeReader, SystemBarcodesIntoTheirParts) {
  const auto service = host::makeVoucherBarCodeService();
  auto* reader = dynamic_cast<hostapi::VoucherBarCodeReader*>(service.get());
  ASSERT_NE(reader, nullptr);
  struct Case {
    QString code;
    bool read;
    QStringList parts;  // card, type, kind, code, bar type
  };
  // A readable code opens with "||" and holds four fields. Blanks around a field are dropped. The
  // third field may be empty, as in "||0412|32||SO'1", but the second may not.
  const Case cases[] = {
      {"||0412|08|1|QR-0001", true, {"0412", "08", "1", "QR-0001", "voucher"}},
      {"||0412|32||SO'1", true, {"0412", "32", "", "SO'1", "voucher"}},
      {"|| 0412 | 08 | 1 | QR-2 ", true, {"0412", "08", "1", "QR-2", "voucher"}},
      {"||0412|08", false, {"", "", "", "", ""}},
      {"||0412|08|1|QR|more", false, {"", "", "", "", ""}},
      {"||0412||1|QR", false, {"", "", "", "", ""}},
      {"0412|08|1|QR", false, {"", "", "", "", ""}},
      {"", false, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    // Each part starts as "x", so a refused code has to clear all five, not just leave them alone.
    QString card = "x", type = "x", kind = "x", code = "x", barType = "x";
    EXPECT_EQ(reader->ParseBarCodeForMakeVoucher(c.code, card, type, kind, code, QString(), QString(), barType),
              c.read);
    EXPECT_EQ((QStringList{card, type, kind, code, barType}), c.parts);
  }
}

}  // namespace
