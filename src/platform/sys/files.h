#pragma once
// The system's fixed Windows file locations, mapped into the user's data
// folder, and the log files written there.
//
// <data> is $WARESIDE_DATA_DIR when that is set, else the application data
// folder (QStandardPaths::AppDataLocation). "The program folder" (where the
// components keep error.log, Weighout.log, Log.txt, STReservWHCondition.xml,
// KoSTSNArcPrintSet.xml, OK.wav) is <data>/program; a drive-root file such as
// c:\click.log is <data>/c/click.log.
//
// No path is taken from outside input: only plain file names and fixed
// drive-root paths are accepted; anything else throws sys::Error.

#include "platform/sys/error.h"

#include <QString>
#include <QtGlobal>

namespace sys {

QString dataFolder();
QString programFolder();

// <data>/program/<fileName>. fileName must be a plain name: not empty, not
// "." or "..", no "..", no '/', '\\', ':' or other character Windows forbids
// in file names, no control characters.
QString programFile(const QString& fileName);

// "c:\\click.log" -> <data>/c/click.log: a drive letter, ":\\" and a plain
// file name (as for programFile). The drive letter is taken in lower case.
QString driveRootFile(const QString& windowsPath);

// The size past which a capped log is started afresh (error.log, Weighout.log).
inline constexpr qint64 LogCapBytes = 2097152;

// Appends the text as UTF-8 (nothing added: the caller writes its own line
// ends), creating the file and its folder when missing. Throws sys::Error when
// the file cannot be written.
void appendText(const QString& filePath, const QString& text);

// As appendText, but a file that is larger than capBytes is deleted first
// (a file of exactly capBytes is kept and appended to).
void appendTextCapped(const QString& filePath, const QString& text, qint64 capBytes = LogCapBytes);

}  // namespace sys
