/*
 * Checks how program file names and drive-style paths are mapped into a data folder, and how text
 * is appended to the files found there. The fixture points WARESIDE_DATA_DIR at a temporary
 * directory before each test body, so expected paths can be built from that directory. The append
 * tests first obtain a path from the mapping functions, then write through it and compare the
 * bytes or size on disk.
 */
#include "platform/sys/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test runs against an unusable directory.
    ASSERT_TRUE(dir_.isValid());
    qputenv("WARESIDE_DATA_DIR", dir_.path().toUtf8());
  }
  void TearDown() override { qunsetenv("WARESIDE_DATA_DIR"); }
  QByteArray read(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened distinct from one that opens but is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir_;
};

TEST_F(Files, MapsProgramFolderFiles) {
  for (const char* name :
       {"error.log", "Weighout.log", "Log.txt", "STReservWHCondition.xml", "KoSTSNArcPrintSet.xml", "OK.wav"}) {
    EXPECT_EQ(sys::programFile(QString::fromUtf8(name)), dir_.path() + QStringLiteral("/program/") + name);
  }
  EXPECT_EQ(sys::programFolder(), dir_.path() + QStringLiteral("/program"));
}

TEST_F(Files, MapsDriveRootFiles) {
  EXPECT_EQ(sys::driveRootFile(QStringLiteral("c:\\click.log")), dir_.path() + QStringLiteral("/c/click.log"));
  // The drive letter becomes a lower-case folder, while the file name keeps its case:
  // C:\Rb_6.1_Log.xml maps to /c/Rb_6.1_Log.xml.
  EXPECT_EQ(sys::driveRootFile(QStringLiteral("C:\\Rb_6.1_Log.xml")),
            dir_.path() + QStringLiteral("/c/Rb_6.1_Log.xml"));
}

TEST_F(Files, RefusesAnythingButPlainNames) {
  // Two dots are refused even inside a name, as in a..b, along with separators, colons, wildcards
  // and control characters.
  for (const char* name :
       {"", ".", "..", "../error.log", "a/b", "a\\b", "c:error.log", "a..b", "x\x01y", "a*b", "/etc/passwd", "con|x"}) {
    EXPECT_THROW(sys::programFile(QString::fromUtf8(name)), sys::Error) << name;
  }
  // Only a single letter, a colon, one backslash and a plain name are accepted, so c:click.log
  // fails for lack of a root and 1:\x.log for its digit.
  for (const char* path : {"c:\\", "c:click.log", "c:\\dir\\click.log", "click.log", "\\\\server\\share\\x",
                           "1:\\x.log", "c:/click.log", "c:\\..", "cc:\\x.log", "c:\\..\\x.log", "/tmp/x.log"}) {
    EXPECT_THROW(sys::driveRootFile(QString::fromUtf8(path)), sys::Error) << path;
  }
}

TEST_F(Files, AppendCreatesFolderAndWritesUtf8) {
  const QString path = sys::driveRootFile(QStringLiteral("c:\\click.log"));
  sys::appendText(path, QStringLiteral("菜单\r\n"));
  sys::appendText(path, QStringLiteral("ST02110301\r\n"));
  EXPECT_EQ(read(path), QByteArray("\xE8\x8F\x9C\xE5\x8D\x95\r\nST02110301\r\n"));
}

TEST_F(Files, CappedLogKeepsFileAtTheCap) {
  const QString path = sys::programFile(QStringLiteral("error.log"));
  sys::appendText(path, QString(sys::LogCapBytes, u'x'));
  ASSERT_EQ(QFileInfo(path).size(), sys::LogCapBytes);
  // The cap is compared with the size before the write, so a file exactly at the cap still grows
  // by the 8 bytes of this record.
  sys::appendTextCapped(path, QStringLiteral("record\r\n"));
  EXPECT_EQ(QFileInfo(path).size(), sys::LogCapBytes + 8);
  EXPECT_TRUE(read(path).endsWith("xrecord\r\n"));
}

TEST_F(Files, CappedLogStartsAfreshPastTheCap) {
  const QString path = sys::programFile(QStringLiteral("error.log"));
  sys::appendText(path, QString(sys::LogCapBytes + 1, u'x'));
  sys::appendTextCapped(path, QStringLiteral("record\r\n"));
  EXPECT_EQ(read(path), QByteArray("record\r\n"));
}

TEST_F(Files, CappedLogWithSmallCapAndMissingFile) {
  const QString path = sys::programFile(QStringLiteral("Weighout.log"));
  sys::appendTextCapped(path, QStringLiteral("a"), 2);
  sys::appendTextCapped(path, QStringLiteral("b"), 2);
  sys::appendTextCapped(path, QStringLiteral("c"), 2);  // 2 bytes: kept
  sys::appendTextCapped(path, QStringLiteral("d"), 2);  // 3 bytes: deleted first
  EXPECT_EQ(read(path), QByteArray("d"));
}

TEST_F(Files, AppendFailureIsAnError) {
  // A folder standing where the file should be cannot be opened for appending.
  const QString path = sys::programFile(QStringLiteral("Log.txt"));
  // This write succeeds in the same folder, which ties the later failure to the directory
  // occupying the path.
  sys::appendText(sys::programFile(QStringLiteral("seed")), QStringLiteral("s"));
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_THROW(sys::appendText(path, QStringLiteral("x")), sys::Error);
}

}  // namespace
