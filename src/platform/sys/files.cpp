/*
 * Builds paths below one data folder and appends text to files. Names are checked before they are
 * joined to a folder, so programFile and driveRootFile return a path or throw. The append
 * functions take a finished path as it is and check nothing about its place, so callers should get
 * it from those two. Nothing is cached: the environment variable is read again at each call.
 */
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sys {
namespace {

// Refuses ".." anywhere in the name, so "a..b" fails as well.
bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name.contains(QStringLiteral(".."))) return false;
  // A single dot passes the other tests but names the folder itself.
  if (name == QStringLiteral(".")) return false;
  for (QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    switch (c.unicode()) {
      case '/':
      case '\\':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

QString dataFolder() {
  const QString overrideDir = qEnvironmentVariable("WARESIDE_DATA_DIR");
  if (!overrideDir.isEmpty()) return QDir::cleanPath(overrideDir);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) throw Error(QStringLiteral("No data folder for the program's files"));
  return QDir::cleanPath(base);
}

QString programFolder() { return dataFolder() + QStringLiteral("/program"); }

QString programFile(const QString& fileName) {
  if (!isPlainFileName(fileName))
    throw Error(QStringLiteral("Not a plain file name for the program folder: \"%1\"").arg(fileName));
  return programFolder() + u'/' + fileName;
}

QString driveRootFile(const QString& windowsPath) {
  // The length is tested first, as the index accesses rely on it; "c:\" alone fails because no
  // name follows.
  const bool shape =
      windowsPath.size() > 3 && windowsPath[1] == u':' && windowsPath[2] == u'\\' &&
      ((windowsPath[0] >= u'a' && windowsPath[0] <= u'z') || (windowsPath[0] >= u'A' && windowsPath[0] <= u'Z'));
  const QString name = shape ? windowsPath.mid(3) : QString();
  // A backslash in the rest is refused, so "c:\logs\a.log" throws: only files directly in the root
  // are mapped.
  if (!shape || !isPlainFileName(name))
    throw Error(QStringLiteral("Not a drive-root file path: \"%1\"").arg(windowsPath));
  return dataFolder() + u'/' + windowsPath[0].toLower() + u'/' + name;
}

void appendText(const QString& filePath, const QString& text) {
  const QFileInfo info(filePath);
  if (!QDir().mkpath(info.absolutePath())) throw Error(QStringLiteral("Cannot create the folder of %1").arg(filePath));
  QFile file(filePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    throw Error(QStringLiteral("Cannot open %1 for appending: %2").arg(filePath, file.errorString()));
  const QByteArray bytes = text.toUtf8();
  // One write call on an append-mode file, so that records of several
  // processes do not interleave inside a record.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw Error(QStringLiteral("Cannot write to %1: %2").arg(filePath, file.errorString()));
}

void appendTextCapped(const QString& filePath, const QString& text, qint64 capBytes) {
  const QFileInfo info(filePath);
  // The size is tested before the new text is added, so a file may pass the cap by one text and is
  // deleted at the following call. Its old content is not kept.
  if (info.exists() && info.size() > capBytes && !QFile::remove(filePath))
    throw Error(QStringLiteral("Cannot delete the full log %1").arg(filePath));
  appendText(filePath, text);
}

}  // namespace sys
