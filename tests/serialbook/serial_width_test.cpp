// A serial typed in another spelling of a stored one (full-width, other
// case, a zero-width space after it) is, to the archive, the stored serial:
// the duplicate check refuses it on either engine, whether the two come in
// one save or the stored one was saved before.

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

class SerialWidths : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  bool save(const QString& head, const QStringList& serials, QString& message) {
    std::vector<Row> lines;
    for (const QString& serial : serials)
      lines.push_back({{QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                       {QStringLiteral("iusequantity"), QStringLiteral("1")},
                       {QStringLiteral("binvsn"), QStringLiteral("1")},
                       {QStringLiteral("binvbatch"), QStringLiteral("0")},
                       {QStringLiteral("cinvsn"), serial}});
    clsSNArchives archive;
    return archive.SaveData(
        nullptr, conn_,
        listDocument({{{QStringLiteral("cinvcode"), QStringLiteral("FG1")}, {QStringLiteral("cinvsn"), head}}}),
        listDocument(lines), message);
  }

  // The duplicate message, naming the serial in either of its spellings.
  static bool namesDuplicate(const QString& message, const QString& spelling) {
    for (const QString& named : {QStringLiteral("SN-ABC"), spelling})
      if (message == archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey),
                                 {QStringLiteral("PT1"), named}) +
                         QStringLiteral("\r\n"))
        return true;
    return false;
  }

  db::Connection conn_;
};

const char16_t* const kSpellings[] = {
    u"\uFF33\uFF2E-\uFF21\uFF22\uFF23",       // full-width letters
    u"\uFF33\uFF2E\uFF0D\uFF41\uFF42\uFF43",  // full-width sign and lower case
    u"sn-abc",
    u"SN-ABC\u200B",  // a zero-width space after it
};

TEST_F(SerialWidths, AnotherSpellingInTheSameSaveIsADuplicate) {
  for (const char16_t* text : kSpellings) {
    const QString spelling = QString::fromUtf16(text);
    SCOPED_TRACE(spelling.toStdString());
    QString message;
    EXPECT_FALSE(save(QStringLiteral("P-1"), {QStringLiteral("SN-ABC"), spelling}, message));
    EXPECT_TRUE(namesDuplicate(message, spelling)) << message.toStdString();
    EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty());
  }
}

TEST_F(SerialWidths, AnotherSpellingOfAStoredSerialIsADuplicate) {
  QString message;
  ASSERT_TRUE(save(QStringLiteral("P-1"), {QStringLiteral("SN-ABC")}, message)) << message.toStdString();
  const QStringList stored = serialbooktest::archiveRows(conn_);
  int head = 1;
  for (const char16_t* text : kSpellings) {
    const QString spelling = QString::fromUtf16(text);
    SCOPED_TRACE(spelling.toStdString());
    message.clear();
    EXPECT_FALSE(save(QStringLiteral("P-%1").arg(++head), {spelling}, message));
    EXPECT_TRUE(namesDuplicate(message, spelling)) << message.toStdString();
    EXPECT_EQ(serialbooktest::archiveRows(conn_), stored);
  }
  // another serial is saved
  message.clear();
  EXPECT_TRUE(save(QStringLiteral("P-9"), {QStringLiteral("SN-ABD")}, message)) << message.toStdString();
}

}  // namespace
}  // namespace serialbook
