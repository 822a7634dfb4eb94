// The default-warehouse settings file: read and written in a folder of the
// test's own; a missing or broken file never fails a call.
#include "common/reservation/default_wh_file.h"

#include "support/print_qstring.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace reservation {
namespace {

// Each test works on one file path in a temporary directory that the fixture owns, and gtest
// builds a new fixture per test, so tests share no file. The cases of one table do share the path,
// so each turn removes the file before it writes its own starting bytes. The outcome is judged by
// reading back through the reader and, after a save, also by looking at the raw text.
class DefaultWarehouseFile : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(QString::fromLatin1(kDefaultWarehouseFile)); }
  void write(const QByteArray& content) {
    QFile f(path());
    // ASSERT_TRUE returns from this helper only; the test goes on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes reach the disk when f goes out of scope and closes, before the caller reads the
    // path.
    f.write(content);
  }
  QByteArray content() const {
    QFile f(path());
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST_F(DefaultWarehouseFile, ReadsAsATable) {
  struct Case {
    const char* name;
    QByteArray content;  // empty: no file
    QString expected;
  };
  const Case cases[] = {
      {"no file", {}, QString()},
      {"a list with blanks around it", "<reservwhcondition><defaultwh>  01,02  </defaultwh></reservwhcondition>",
       QStringLiteral("01,02")},
      {"no list element", "<reservwhcondition><other>01</other></reservwhcondition>", QString()},
      {"several list elements: the first",
       "<reservwhcondition><defaultwh>01</defaultwh><defaultwh>02</defaultwh></reservwhcondition>",
       QStringLiteral("01")},
      {"a file that does not parse", "<reservwhcondition><defaultwh>01", QString()},
      {"a code with a quote, as typed", "<reservwhcondition><defaultwh>0'1</defaultwh></reservwhcondition>",
       QStringLiteral("0'1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is ignored because the first case has nothing to remove.
    QFile::remove(path());
    if (!c.content.isEmpty()) write(c.content);
    EXPECT_EQ(readDefaultWarehouses(path()), c.expected);
  }
}

TEST_F(DefaultWarehouseFile, SavesAsATable) {
  struct Case {
    const char* name;
    QByteArray before;  // empty: no file
    QString list;
    QString readBack;
    bool unchanged = false;  // the file is written back as it was
  };
  const Case cases[] = {
      {"no file: made from the template", {}, QStringLiteral("01,02"), QStringLiteral("01,02")},
      {"a broken file is replaced", "<reservwhcondition><defaultwh>01", QStringLiteral("03"), QStringLiteral("03")},
      {"the first of several elements",
       "<reservwhcondition><defaultwh>01</defaultwh><defaultwh>02</defaultwh></reservwhcondition>",
       QStringLiteral("09"), QStringLiteral("09")},
      {"no list element: nothing changes", "<reservwhcondition><other>01</other></reservwhcondition>",
       QStringLiteral("05"), QString(), true},
      {"an empty list", "<reservwhcondition><defaultwh>01</defaultwh></reservwhcondition>", QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path());
    if (!c.before.isEmpty()) write(c.before);
    saveDefaultWarehouses(path(), c.list);
    EXPECT_EQ(readDefaultWarehouses(path()), c.readBack);
    // An empty read-back fits a missing file as well as an empty list, so the raw text must show
    // that the root element is there.
    const QString text = QString::fromUtf8(content());
    EXPECT_TRUE(text.contains(QStringLiteral("reservwhcondition"))) << text.toStdString();
    if (c.unchanged) {
      EXPECT_TRUE(text.contains(QStringLiteral("<other>01</other>"))) << text.toStdString();
    }
  }
}

// A folder that cannot be written to keeps its file and raises nothing.
TEST_F(DefaultWarehouseFile, AFailedSaveIsSilentAndKeepsTheFile) {
  // Nothing creates these parent folders, so the file cannot be opened for writing although the
  // temporary directory itself exists.
  const QString missing = dir_.filePath(QStringLiteral("no/such/folder/") + QString::fromLatin1(kDefaultWarehouseFile));
  EXPECT_NO_THROW(saveDefaultWarehouses(missing, QStringLiteral("01")));
  EXPECT_EQ(readDefaultWarehouses(missing), QString());
}

}  // namespace
}  // namespace reservation
