/*
 * Loads the product grid as two list documents, one for the columns and one for the rows. Add mode
 * looks up the shown products by item and serial, while browse mode filters by the given
 * condition. On request, add mode then appends shown rows that the query did not return, marked as
 * new.
 */
#include "serialbook/frm_sn_archives_rules.h"

#include "serialbook/mod_pulic.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/xml/dom.h"

#include <QSet>

namespace serialbook {

ProductGridDocuments loadProductGrid(db::Connection& conn, bool addMode, const QString& condition,
                                     const xml::DomDocument* shown, bool addMissing) {
  QString where;
  QVariantList bound;
  xml::NodeList shownRows;
  if (addMode) {
    if (shown) shownRows = shown->documentNode().selectNodes(QStringLiteral("//z:row"));
    QString any;
    for (const xml::Node& row : shownRows) {
      any += QStringLiteral(" or (cinvcode = ? and cinvsn = ?)");
      // Bind order must follow the placeholders: code first, then serial, for each row.
      bound << attributeText(row, QStringLiteral("cinvcode")) << attributeText(row, QStringLiteral("cinvsn"));
    }
    // The false 1=0 lets every pair start with "or"; the brackets keep those alternatives under
    // the ifatherid test.
    if (!any.isEmpty()) where = QStringLiteral(" and (1=0") + any + QLatin1Char(')');
  } else if (!condition.trimmed().isEmpty()) {
    where = QStringLiteral(" and ") + condition;
  }
  ProductGridDocuments out;
  // No row can match, so this recordset supplies column definitions only.
  db::Recordset head = db::openText(conn, QStringLiteral("select autoid from v_ST_SNArchives_Products_sn where 1=0"));
  out.head = listdoc::ListDoc::fromRecordset(head);
  db::Recordset body =
      db::openText(conn,
                   QStringLiteral("select N'' as editprop, * from v_ST_SNArchives_Products_sn where ifatherid = 0") +
                       where + QStringLiteral(" order by autoid"),
                   db::positional(bound));
  out.body = listdoc::ListDoc::fromRecordset(body);
  // Matching row by row is skipped once the query returns at least as many rows as are shown.
  if (!(addMode && addMissing && out.body.rowCount() < shownRows.length())) return out;
  // The rows found, by item and serial as the account compares them: a
  // shown row spelled otherwise than its stored one is found all the same.
  const auto foundKey = [](const QString& code, const QString& serial) {
    // The tabs keep code and serial apart, so "A1" with "2" differs from "A" with "12".
    return values::accountTextKey(code) + QStringLiteral("\t\t") + values::accountTextKey(serial);
  };
  QSet<QString> found;
  for (const xml::Node& row : out.body.rows())
    found.insert(
        foundKey(attributeText(row, QStringLiteral("cinvcode")), attributeText(row, QStringLiteral("cinvsn"))));
  for (xml::Node row : shownRows) {
    const QString code = attributeText(row, QStringLiteral("cinvcode"));
    const QString serial = attributeText(row, QStringLiteral("cinvsn"));
    // Added rows do not join the found set, so a missing pair shown twice is added twice.
    if (found.contains(foundKey(code, serial))) continue;
    // These values are set before columnValues reads the row, so that the copy can carry them.
    row.setAttribute("editprop", QStringLiteral("A"));
    row.setAttribute("iusequantity", QStringLiteral("1"));
    row.setAttribute("autoid2", NewGuidString());
    std::vector<xml::Attribute> copy;
    for (const xml::Attribute& a : listdoc::ListDoc::columnValues(row)) copy.push_back(a);
    out.body.addRow(copy);
    out.addedNew = true;
  }
  out.body.removeInsertWrappers();
  return out;
}

}  // namespace serialbook
