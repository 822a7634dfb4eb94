// Module procedures: text replacement, the error log and its cap, the
// instance id without a terminal service, archive names and the registry read.

#include "support.h"

#include "hostapi/system_services.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/sys/files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace issuedesktest {
namespace {

using issuedesk::ReplaceText;

// Each row gives the arguments of one ReplaceText call and the text it must return. The rows
// centre on "$$$", which the function treats as its own mark within the text.
TEST(ReplaceTextTest, Table) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    // False replaces only the first occurrence, so "a-b-c" becomes "a_b-c"; true replaces them all
    // and gives "a_b_c".
    bool all;
    const char* expected;
  };
  // The row "x$$$y-z" without the all flag can be followed by hand: marking the dash gives
  // "x$$$y$$$z", and the first mark then becomes "_", which leaves "x_y$$$z".
  const Case cases[] = {
      {"a-b-c", "-", "_", true, "a_b_c"},
      {"a-b-c", "-", "_", false, "a_b-c"},
      // A "$$$" already in the text takes the first replacement; the first
      // found text then comes back as "$$$".
      {"x$$$y-z", "-", "_", false, "x_y$$$z"},
      {"x$$$y-z", "-", "_", true, "x_y_z"},
      // A replacement holding the text to find is not searched again.
      {"a-b", "-", "--", true, "a--b"},
      {"abc", "-", "_", true, "abc"},
      // An empty text to find leaves the text unchanged (it used to loop).
      {"a-b", "", "_", true, "a-b"},
      {"a-b", "", "_", false, "a-b"},
      {"", "", "_", true, ""},
      // Texts inside the mark, or a replacement holding it, replace every
      // occurrence once instead of looping.
      {"a$b$", "$", "S", true, "aSbS"},
      {"a-b", "-", "$$$", true, "a$$$b"},
      {"a$$b", "$$", "#", false, "a#b"},
  };
  // The inputs are printed on failure because the rows share one EXPECT_EQ, whose position alone
  // would not tell which row broke.
  for (const Case& c : cases) {
    EXPECT_EQ(
        ReplaceText(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replacement), c.all),
        QString::fromUtf8(c.expected))
        << c.text << " / " << c.find << " / " << c.replacement << " / " << c.all;
  }
}

// Works on the real error.log among the program's files. Each test starts with that file removed,
// since the line and size checks count from an empty log.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = sys::programFile(QStringLiteral("error.log"));
    QFile::remove(path_);
  }
  // Makes the log exactly the given number of bytes long. Opening with WriteOnly drops the old
  // content first, and the function returns void because the ASSERT macros need that.
  void fill(qint64 bytes) {
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(bytes));
  }
  QString path_;
  const issuedesk::ErrorInfo error_{QStringLiteral("Issuedesk.frmRefer"), 91,
                                    QStringLiteral("Object variable not set")};
};

TEST_F(ErrorLogTest, RecordLines) {
  issuedesk::WriteErrLog(QStringLiteral("LoginObj LET"), false, error_);
  EXPECT_FALSE(QFile::exists(path_)) << "nothing written without the write flag";
  issuedesk::WriteErrLog(QStringLiteral("LoginObj LET"), true, error_);
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is read without text translation, so the CRLF line ends survive to be split on. Nine
  // lines that each end in CRLF give ten pieces, the last one empty.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[0], QString(70, QLatin1Char('-')));
  EXPECT_TRUE(lines[1].contains(
      QRegularExpression(QStringLiteral("^Time             : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))))
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("[Program Information]"));
  EXPECT_EQ(lines[3], QStringLiteral("  Name           : Issuedesk"));
  EXPECT_EQ(lines[4], QStringLiteral("  Function       : LoginObj LET"));
  // Only the brackets of this section title are checked, not its wording.
  EXPECT_TRUE(lines[5].startsWith(QLatin1Char('[')) && lines[5].endsWith(QLatin1Char(']')));
  EXPECT_EQ(lines[6], QStringLiteral("  Source         : Issuedesk.frmRefer"));
  EXPECT_EQ(lines[7], QStringLiteral("  Number         : 91"));
  EXPECT_EQ(lines[8], QStringLiteral("  Description    : Object variable not set"));
  EXPECT_EQ(lines[9], QString());
}

// The cap is tested on both sides of 2 * 1024 * 1024 = 2097152 bytes. It is compared with the size
// before the write, so the file may end up larger than the cap by one record.
TEST_F(ErrorLogTest, FileOfTwoMebibytesIsKeptOneByteMoreIsReplaced) {
  issuedesk::WriteErrLog(QStringLiteral("p"), true, error_);
  // The length of one record is measured rather than written down. It is the same for every call
  // here, because the arguments do not change and the time has a fixed width.
  const qint64 record = QFileInfo(path_).size();
  ASSERT_GT(record, 0);
  fill(2097152);
  issuedesk::WriteErrLog(QStringLiteral("p"), true, error_);
  EXPECT_EQ(QFileInfo(path_).size(), 2097152 + record) << "exactly 2 MiB is appended to";
  fill(2097153);
  issuedesk::WriteErrLog(QStringLiteral("p"), true, error_);
  EXPECT_EQ(QFileInfo(path_).size(), record) << "past 2 MiB the file starts afresh";
}

TEST(InstanceIdTest, EndsInAnUnderscoreWithoutTheTerminalService) {
  const QString terminal = QString::fromUtf16(hostapi::kTerminalClassName);
  issuedesk::Session entry;
  // Taken first, while the terminal service can still be created, so the id ends in a session id.
  // The same Session object is used for both ids, as the last check relies on its GUID staying the
  // same.
  const QString withSession = issuedesk::GetInstanceId(entry);
  EXPECT_FALSE(withSession.endsWith(QLatin1Char('_')));
  QString without;
  {
    // While this object lives, the terminal class is unavailable; the end of the block lifts that
    // again. The block is needed because the final check calls GetSessionId and expects a real
    // session id.
    const com::ScopedClass noTerminal(terminal);
    EXPECT_EQ(issuedesk::GetSessionId(), QString());
    without = issuedesk::GetInstanceId(entry);
  }
  EXPECT_TRUE(without.endsWith(QLatin1Char('_'))) << without.toStdString();
  EXPECT_EQ(without + issuedesk::GetSessionId(), withSession) << "the same GUID throughout the entry";
}

TEST(ArchiveNameTest, KindsAreExactAndTheReverseLookupFindsTheCode) {
  db::Connection conn;
  conn.Open(demoConnectionText());
  db::Recordset rs;
  // Takes whichever warehouse has the lowest code instead of a fixed one, so the test needs no
  // particular data, only one warehouse with a name.
  rs.Open(QStringLiteral("select top 1 cWhCode, cWhName from Warehouse order by cWhCode"), conn);
  ASSERT_FALSE(rs.Eof());
  const QString code = rs.Fields(QStringLiteral("cWhCode")).Value().toString();
  const QString name = rs.Fields(QStringLiteral("cWhName")).Value().toString();
  ASSERT_FALSE(name.isEmpty());
  EXPECT_EQ(issuedesk::GetArchiveName(conn, code, QStringLiteral("WAREHOUSE")), name.trimmed());
  // WAREHOUSE1 looks up the other way, from name to code. The name is passed as stored, while the
  // lookup above returns it trimmed.
  EXPECT_EQ(issuedesk::GetArchiveName(conn, name, QStringLiteral("WAREHOUSE1")), code);
  EXPECT_EQ(issuedesk::GetArchiveName(conn, code, QStringLiteral("warehouse")), QString())
      << "kinds are case-sensitive";
  EXPECT_EQ(issuedesk::GetArchiveName(conn, code, QStringLiteral("NOSUCHKIND")), QString());
  EXPECT_EQ(issuedesk::GetArchiveName(conn, QStringLiteral("no such code"), QStringLiteral("WAREHOUSE")), QString());
  // Pasted into the SQL as it stands, this text would close the quote and make the condition true
  // for every row. The empty result shows that it is matched as a plain code.
  EXPECT_EQ(issuedesk::GetArchiveName(conn, QStringLiteral("x' or '1'='1"), QStringLiteral("WAREHOUSE")), QString());
  conn.Close();
  // An unknown kind, an unknown code and a failed query all give the same empty text, so a caller
  // cannot tell them apart by the result.
  EXPECT_EQ(issuedesk::GetArchiveName(conn, code, QStringLiteral("WAREHOUSE")), QString())
      << "an error gives the empty text";
}

TEST(RegistryReadTest, ValuesUpTo128BytesWithTheirNulAreRead) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  const QString key = QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL");
  // 127 characters and the closing NUL make 128 bytes, just at the limit; the next value needs 129
  // and is one byte over.
  const QString fits(127, QLatin1Char('7'));
  const QString tooLong(128, QLatin1Char('8'));
  registry->SetRegString(key, QStringLiteral("fits"), fits);
  registry->SetRegString(key, QStringLiteral("toolong"), tooLong);
  registry->SetRegString(key, QStringLiteral("mvPageSize"), QStringLiteral("40"));
  EXPECT_EQ(issuedesk::GetRegString(key, QStringLiteral("fits")), fits);
  // A value that is too long comes back empty, not cut to the first 127 characters, and so looks
  // the same as a missing one.
  EXPECT_EQ(issuedesk::GetRegString(key, QStringLiteral("toolong")), QString());
  EXPECT_EQ(issuedesk::GetRegString(key, QStringLiteral("mvPageSize")), QStringLiteral("40"));
  EXPECT_EQ(issuedesk::GetRegString(key, QStringLiteral("missing")), QString());
}

}  // namespace
}  // namespace issuedesktest
