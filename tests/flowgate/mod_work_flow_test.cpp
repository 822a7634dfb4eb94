// The voucher-type descriptors, the closed-voucher test and the hook log.

#include "flowgate/mod_work_flow.h"
#include "flowgate/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/text_command.h"
#include "platform/sys/files.h"

#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace flowgate {
namespace {

// Tests the functions beneath the hooks directly: finding a descriptor by voucher type, telling
// whether a voucher is closed, writing the log and turning text into a voucher id. The descriptor
// and id tests pass only text and a language. The closed-voucher test opens a connection, writes
// its own rows and changes them with SQL before asking. The log test works on a real file, which
// it removes first and reads back afterwards.
struct DescriptorCase {
  const char* key;
  const char* maintbl;  // "" for a key of no voucher type
  const char* vouchtype;
};

TEST(FlowgateDescriptor, KeysAreFoundWithoutRegardToCaseFirstMatchAndUnknownKeysGiveNoDocument) {
  // One descriptor can answer to several keys: tamo_quoteprice and FC03RB153 both give FC03Rb153.
  // The vouchtype keeps the descriptor's own spelling whatever the key's case, and 07 and 13 share
  // a main table but differ in vouchtype, 0 against 2.
  const DescriptorCase cases[] = {
      {"sa18", "SA_InvPriceJustMain", "SA18"},
      {"SA18", "SA_InvPriceJustMain", "SA18"},
      {"Sa18", "SA_InvPriceJustMain", "SA18"},
      {"13", "SaleBillVouch", "2"},
      {"07", "SaleBillVouch", "0"},
      {"17", "SO_SOMain", "12"},
      {"01", "DispatchList", "9"},
      {"XX01", "XX_Voucher", "XX01"},
      {"tamo_quoteprice", "ZrWq_PO_QuoteMain", "FC03Rb153"},
      {"FC03RB153", "ZrWq_PO_QuoteMain", "FC03Rb153"},
      {"Tamo_AskPricePlan", "Zr_Wq_AskPricePlan", "FC03Rb301"},
      {"fc03rb089", "Zr_PO_ConsultPrice", "FC03Rb089"},
      {"zrjcgh006", "Zr_Wq_BorrowInBack", "ZrJCGH006"},
      {"03", "", ""},
      {"", "", ""},
      {"ZrJCGH007", "", ""},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.key);
    const QString text = GetVoucherDescriptor(QString::fromLatin1(c.key));
    // An unknown key still yields the closing tag with its leading blank, not an empty text, so
    // callers can't detect it by emptiness; descriptorOf turns it into an exception.
    if (*c.maintbl == 0) {
      EXPECT_EQ(text, QStringLiteral(" </Data>"));
      EXPECT_THROW(descriptorOf(QString::fromLatin1(c.key), modsvc::defaultLanguage()), std::runtime_error);
      continue;
    }
    const VoucherDescriptor d = descriptorOf(QString::fromLatin1(c.key), modsvc::defaultLanguage());
    EXPECT_EQ(d.maintbl, QLatin1String(c.maintbl));
    EXPECT_EQ(d.vouchtype, QLatin1String(c.vouchtype));
  }
  // Compared character by character, so a change of quotes, blanks or attribute order fails here
  // even if the parsed fields stay the same.
  EXPECT_EQ(GetVoucherDescriptor(QStringLiteral("17")),
            QStringLiteral("<Data maintbl='SO_SOMain' mainkey='id' mainview='SaleOrderQ' vouchtype='12' "
                           "ccode='csocode' > </Data>"));
}

class FlowgateClosed : public ::testing::Test {
 protected:
  void SetUp() override { conn_.Open(flowgatetest::demoConnectionText()); }
  db::Connection conn_;
};

TEST_F(FlowgateClosed, OnlyDispatchListsQuotationsAndSalesOrdersAreTestedAndAMissingOneCountsAsClosed) {
  using flowgatetest::Voucher;
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("01"), 9101});
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("01"), 9102});
  // A dispatch list row with another cvouchtype must count as closed although this test sets no
  // cCloser on it.
  db::executeText(conn_, QStringLiteral("update DispatchList set cvouchtype = N'06' where DLID = 9102"));
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("01"), 9103});
  db::executeText(conn_, QStringLiteral("update DispatchList set cCloser = N'demo' where DLID = 9103"));
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("16"), 9104});
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("16"), 9105});
  db::executeText(conn_, QStringLiteral("update SA_QuoMain set cCloser = N'demo' where ID = 9105"));
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("17"), 9106});
  flowgatetest::writeVoucher(conn_, Voucher{QStringLiteral("17"), 9107});
  db::executeText(conn_, QStringLiteral("update SO_SOMain set cCloser = N'demo' where ID = 9107"));

  const QString closed = flowText(kVoucherClosedKey, modsvc::defaultLanguage());
  // Id 9199 is never written here: it counts as closed for types 01 and 17, but not for 02 or
  // ZrJCGH001, which are not looked up at all.
  struct Case {
    int id;
    const char* type;
    bool closed;
  } cases[] = {{9101, "01", false}, {9102, "01", true},  {9103, "01", true},         {9199, "01", true},
               {9104, "16", false}, {9105, "16", true},  {9106, "17", false},        {9107, "17", true},
               {9199, "17", true},  {9199, "02", false}, {9199, "ZrJCGH001", false}, {9106, "sa18", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    // An open voucher gives an empty text; QString compares null and empty as equal, so either
    // passes.
    EXPECT_EQ(CheckVoucherClosed(c.id, QString::fromLatin1(c.type), conn_, modsvc::defaultLanguage()),
              c.closed ? closed : QString());
  }
}

TEST(FlowgateLog, TwoEntriesInAThreadWriteTheSessionLineAndTwoLinesEachWithDateAndTime) {
  const QString file = sys::programFile(QStringLiteral("Log.txt"));
  // Entries are appended, so lines left from an earlier run would break the count of three below.
  QFile::remove(file);
  HookLog log;
  std::thread writer([&log] {
    AppendLogFile(log, QStringLiteral("KeyDataMap"));
    AppendLogFile(log, QStringLiteral("KeyDataMap2"));
  });
  // The join makes sure both entries are finished before the file is read, and that the log
  // outlives the thread holding a reference to it.
  writer.join();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" --- New session") + QString(53, QLatin1Char('.'))));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" --- KeyDataMap")));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" --- KeyDataMap2")));
  // The " --- " mark does not contain " - ", so this finds a separate mark within the date and
  // time.
  for (const QString& line : lines) EXPECT_TRUE(line.contains(QStringLiteral(" - "))) << line.toStdString();
}

TEST(FlowgateValues, VoucherIdsAreWholeNumbersOf32Bits) {
  EXPECT_EQ(voucherIdOf(QStringLiteral("40000"), modsvc::defaultLanguage()), 40000);
  EXPECT_EQ(voucherIdOf(QStringLiteral(" 12 "), modsvc::defaultLanguage()), 12);
  // 3000000000 is all digits but exceeds 2147483647, the largest signed 32-bit value. The others
  // fail for being empty or for characters that don't belong to a whole number, while blanks
  // around 12 are accepted above.
  for (const char* bad : {"", "12a", "1;drop table x", "3000000000", "1.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(voucherIdOf(QString::fromLatin1(bad), modsvc::defaultLanguage()), std::runtime_error);
  }
}

}  // namespace
}  // namespace flowgate
