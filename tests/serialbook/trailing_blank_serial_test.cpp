// A serial with trailing blanks is, to the archive, the serial without them,
// on either engine: it is found by its own text and by the text without the
// blanks, and the duplicate check refuses it beside the serial without them.

#include "serialbook/archive_save.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

using serialbooktest::listDocument;
using serialbooktest::Row;

// Each test gets a new fixture, and with it a fresh connection, a reset session and an empty
// archive.
class SerialBlanks : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
  }
  // The session is shared across the binary, so it is reset afterwards as well and the next suite
  // does not inherit this one's state.
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  // Each save uses a new archive object, so nothing held in the object carries over from one save
  // to the next.
  bool saveData(const Row& head, const std::vector<Row>& lines, QString& message) {
    clsSNArchives archive;
    return archive.SaveData(nullptr, conn_, listDocument({head}), listDocument(lines), message);
  }

  db::Connection conn_;
};

Row serialHead(const QString& serial) {
  return {{QStringLiteral("cinvcode"), QStringLiteral("FG1")}, {QStringLiteral("cinvsn"), serial}};
}
// Two lines made here differ only in their serial, so a duplicate refusal can come only from how
// the serials compare.
Row serialLine(const QString& serial) {
  return {{QStringLiteral("cinvcode"), QStringLiteral("PT1")},
          {QStringLiteral("iusequantity"), QStringLiteral("1")},
          {QStringLiteral("binvsn"), QStringLiteral("1")},
          {QStringLiteral("binvbatch"), QStringLiteral("0")},
          {QStringLiteral("cinvsn"), serial}};
}

TEST_F(SerialBlanks, ASerialSavedWithTrailingBlanksIsFoundByItsText) {
  QString message;
  // Only the head's serial is padded; the line's C-7 is plain. Without this save the lookups below
  // would have nothing to find, so a failure ends the test.
  ASSERT_TRUE(saveData(serialHead(QStringLiteral("SN-7  ")), {serialLine(QStringLiteral("C-7"))}, message))
      << message.toStdString();
  // Stored with two blanks, the serial is asked for with two, with none, and with one in lower
  // case, so the last text covers case as well.
  for (const QString& asked : {QStringLiteral("SN-7  "), QStringLiteral("SN-7"), QStringLiteral("sn-7 ")}) {
    xml::DomDocument heads;
    xml::DomDocument lines;
    clsSNArchives archive;
    message.clear();
    EXPECT_TRUE(archive.LoadData(conn_, QStringLiteral("FG1"), asked, heads, lines, message))
        << asked.toStdString() << ": " << message.toStdString();
    // The success flag alone would not show what was loaded; exactly one row means the head was
    // found and not returned twice.
    EXPECT_EQ(heads.documentNode().selectNodes(QStringLiteral("//z:row")).length(), 1) << asked.toStdString();
  }
}

// Both spellings come in one save into an empty archive, so the check must compare the new lines
// with each other and not just with stored rows.
TEST_F(SerialBlanks, TheDuplicateCheckRefusesASerialBesideItselfWithTrailingBlanks) {
  QString message;
  EXPECT_FALSE(saveData(serialHead(QStringLiteral("P-1")),
                        {serialLine(QStringLiteral("SN-ABC")), serialLine(QStringLiteral("SN-ABC "))}, message));
  // either of the two texts names the serial
  const QString named = archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey),
                                    {QStringLiteral("PT1"), QStringLiteral("SN-ABC")});
  const QString padded = archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey),
                                     {QStringLiteral("PT1"), QStringLiteral("SN-ABC ")});
  // The whole message must be one refusal line with its line break. A second refusal, say one for
  // each spelling, would fail here.
  EXPECT_TRUE(message == named + QStringLiteral("\r\n") || message == padded + QStringLiteral("\r\n"))
      << message.toStdString();
  // The refusal covers the whole save: neither the head P-1 nor the first, unpadded line may
  // remain in either table.
  EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty());
}

}  // namespace
}  // namespace serialbook
