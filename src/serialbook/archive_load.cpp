/*
 * Finds a serial's head row by item code and serial, then uses that row's autoid to select its
 * component lines, so the two reads cannot change places. Each result passes through ListDoc into
 * one of the caller's XML documents, and a std::exception raised on the way comes back as false
 * with a message.
 */
#include "serialbook/archive_load.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/codes.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace serialbook {

bool loadSerialArchive(db::Connection& conn, const QString& code, const QString& serial, xml::DomDocument& heads,
                       xml::DomDocument& lines, QString& message) {
  try {
    db::Recordset head =
        db::openText(conn,
                     QStringLiteral("select * from v_st_snarchives_products_sn_crm where cinvcode = ? and cinvsn = ? "
                                    "and isnull(ifatherid,0) = 0 order by autoid"),
                     db::positional({code, values::cleanedCode(serial)}));  // as the archive keeps serials
    if (head.Eof()) {
      message = QString::fromUtf8(kNothingFoundText);
      return false;
    }
    // If several head rows match, the order by autoid puts the lowest first, and only that row's
    // lines are read below.
    const QVariant headId = head.Fields(QStringLiteral("autoid")).Value();
    heads.loadXML(listdoc::ListDoc::fromRecordset(head).xml());
    db::Recordset body = db::openText(
        conn, QStringLiteral("select * from v_st_snarchives_products_sn_crm where ifatherid = ? order by autoid"),
        db::positional({values::wholeId(headId).value_or(0)}));
    if (body.Eof()) {
      message = QString::fromUtf8(kNothingFoundText);
      return false;
    }
    lines.loadXML(listdoc::ListDoc::fromRecordset(body).xml());
    return true;
  } catch (const std::exception&) {
    message = QString::fromUtf8(kReadFailedText);
    return false;
  }
}

}  // namespace serialbook
