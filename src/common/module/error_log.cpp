/*
 * Formats one error as a block of labelled lines under a dashed rule and appends it to error.log.
 * The whole record is built in memory first and handed over in a single call, which also gets the
 * size cap.
 */
#include "common/module/error_log.h"

#include "platform/sys/files.h"
#include "platform/sys/system.h"

#include <QDateTime>

namespace modsvc {

void writeErrorLog(const QString& programName, const QString& procName, const ErrorInfo& error) {
  const QString crlf = QStringLiteral("\r\n");
  QString record;
  record += QString(70, QLatin1Char('-')) + crlf;
  // Local time, not UTC.
  record += QStringLiteral("Time             : ") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + crlf;
  record += QStringLiteral("[Program Information]") + crlf;
  record += QStringLiteral("  Name           : ") + programName + crlf;
  record += QStringLiteral("  Function       : ") + procName + crlf;
  record += QStringLiteral("[Error Information]") + crlf;
  record += QStringLiteral("  Source         : ") + error.source + crlf;
  record += QStringLiteral("  Number         : ") + QString::number(error.number) + crlf;
  record += QStringLiteral("  Description    : ") + error.description;
  // The description has no line end of its own, so one is added here to start the next record on a
  // fresh line.
  sys::appendTextCapped(sys::programFile(QStringLiteral("error.log")), record + crlf, sys::LogCapBytes);
}

}  // namespace modsvc
