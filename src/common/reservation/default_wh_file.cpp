/*
 * Keeps a warehouse list as the text of one XML element. The overloads that take a path do the
 * reading and writing; the others work out the program folder's file and call them. Exceptions are
 * caught at both levels and logged as warnings.
 */
#include "common/reservation/default_wh_file.h"

#include "platform/sys/files.h"
#include "platform/xml/dom.h"

#include <QDir>
#include <QLoggingCategory>

namespace reservation {
namespace {

Q_LOGGING_CATEGORY(lcDefaultWh, "wareside.reservation.defaultwh")

const QString kTemplate =
    QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><reservwhcondition><defaultwh/></reservwhcondition>");
const QString kListPath = QStringLiteral("//defaultwh");

QString programFilePath() { return sys::programFile(QString::fromLatin1(kDefaultWarehouseFile)); }

}  // namespace

QString readDefaultWarehouses(const QString& path) {
  try {
    xml::DomDocument doc;
    if (!doc.load(path) || doc.xml().isEmpty()) return QString();
    const xml::Node list = doc.selectSingleNode(kListPath);
    return list ? list.text().trimmed() : QString();
  } catch (const std::exception& e) {
    qCWarning(lcDefaultWh) << "reading the default warehouses failed:" << e.what();
    return QString();
  }
}

void saveDefaultWarehouses(const QString& path, const QString& list) {
  try {
    xml::DomDocument doc;
    if (!doc.load(path) || doc.xml().isEmpty()) {
      // Starting from a new document drops whatever the failed load left behind. The template
      // already holds an empty defaultwh, so the list finds its place below.
      doc = xml::DomDocument();
      if (!doc.loadXML(kTemplate)) return;
    }
    if (xml::Node node = doc.selectSingleNode(kListPath)) node.setText(list);
    doc.save(path);
  } catch (const std::exception& e) {
    qCWarning(lcDefaultWh) << "storing the default warehouses failed:" << e.what();
  }
}

QString readDefaultWarehouses() {
  // The path is worked out before the inner function's own try begins, so an exception raised
  // there needs this handler.
  try {
    return readDefaultWarehouses(programFilePath());
  } catch (const std::exception& e) {
    qCWarning(lcDefaultWh) << "the default-warehouse file has no place:" << e.what();
    return QString();
  }
}

void saveDefaultWarehouses(const QString& list) {
  try {
    // The program folder is made on first use, as the log files make it.
    QDir().mkpath(sys::programFolder());
    saveDefaultWarehouses(programFilePath(), list);
  } catch (const std::exception& e) {
    qCWarning(lcDefaultWh) << "the default-warehouse file has no place:" << e.what();
  }
}

}  // namespace reservation
