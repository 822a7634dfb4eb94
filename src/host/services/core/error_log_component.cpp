/*
 * Adds each error record to an XML log by loading the whole file, appending one element and saving
 * it again. An unusable file is moved aside first, and exceptions stop inside Write, so logging
 * does not disturb the code that reports an error.
 */
#include "host/services/core/error_log_component.h"

#include "platform/sys/files.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace host {

void XmlErrorLog::Write(const hostapi::ErrorLogRecord& record) {
  try {
    // A name without a backslash is placed in the drive root: "a.xml" becomes "c:\a.xml".
    const QString name =
        record.logFile.contains(QLatin1Char('\\')) ? record.logFile : QStringLiteral("c:\\") + record.logFile;
    const QString path = sys::driveRootFile(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    xml::DomDocument log;
    if (QFile::exists(path) && (!log.load(path) || log.documentElement().isNull() ||
                                log.documentElement().nodeName() != QLatin1String("ErrorLog"))) {
      // QFile::rename does not overwrite, so an earlier ".bad" file must go first; only the latest
      // one is kept.
      QFile::remove(path + QStringLiteral(".bad"));
      QFile::rename(path, path + QStringLiteral(".bad"));
      // Drops whatever the load left behind, so that the root test below starts a new log, as it
      // does for a file that does not exist.
      log = xml::DomDocument();
    }
    if (log.documentElement().isNull()) log.appendChild(log.createElement(QStringLiteral("ErrorLog")));
    xml::Node entry = log.createElement(QStringLiteral("Record"));
    entry.setAttribute(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate));
    entry.setAttribute(QStringLiteral("kind"), QString::number(record.kind));
    entry.setAttribute(QStringLiteral("component"), record.component);
    entry.setAttribute(QStringLiteral("version"), record.version);
    entry.setAttribute(QStringLiteral("number"), QString::number(record.number));
    entry.setAttribute(QStringLiteral("source"), record.source);
    entry.setAttribute(QStringLiteral("description"), record.description);
    log.documentElement().appendChild(entry);
    log.save(path);
  } catch (...) {
    // A log that cannot be written loses the record; its caller goes on.
  }
}

void installErrorLog() { hostapi::setErrorLogComponent(std::make_shared<XmlErrorLog>()); }

}  // namespace host
