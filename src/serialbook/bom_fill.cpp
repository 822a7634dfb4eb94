/*
 * Turns a bill's components into new rows of the component grid. Each component's code is looked
 * up in the inventory table by a query that lets through just the managed items, and a row is
 * built from the bill's values first and the item's columns after. The rows go straight into the
 * caller's list, so an exception midway leaves those already added in place.
 */
#include "serialbook/bom_fill.h"

#include "serialbook/mod_pulic.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace serialbook {

int fillFromBom(db::Connection& conn, const std::vector<BomComponent>& components, const QString& productKey,
                bool batchesListed, listdoc::ListDoc& lines) {
  // The code is bound, while batchesListed picks one of two fixed conditions: serial-managed items
  // alone, or serial- and batch-managed ones.
  const QString sql =
      QStringLiteral(
          "select bSerial as binvsn, inventory.*, ComputationUnit.cComUnitName as cinvm_unit from inventory "
          "left join ComputationUnit on inventory.cComUnitCode = ComputationUnit.cComUnitCode "
          "where cinvcode = ?") +
      (batchesListed ? QStringLiteral(" and (bSerial = 1 or binvbatch = 1)") : QStringLiteral(" and bSerial = 1"));
  const QStringList columns = lines.columnNames();
  int added = 0;
  for (const BomComponent& component : components) {
    db::Recordset item = db::openText(conn, sql, db::positional({component.invcode}));
    // No record means the code is unknown or the item is not managed this way; the component is
    // skipped and not counted.
    if (item.Eof()) continue;
    std::vector<xml::Attribute> row = {{QStringLiteral("editprop"), QStringLiteral("A")},
                                       {QStringLiteral("autoid2"), NewGuidString()},
                                       {QStringLiteral("ifatherid"), productKey},
                                       {QStringLiteral("iusequantity"), component.cqty}};
    // The first value under a name wins, so the bill's cfree1 is not overwritten by an item column
    // of that name.
    auto has = [&row](const QString& name) {
      for (const xml::Attribute& a : row)
        if (a.name == name) return true;
      return false;
    };
    for (int i = 0; i < 10; ++i) row.push_back({QStringLiteral("cfree%1").arg(i + 1), component.free[size_t(i)]});
    // The item's columns the grid has, under their lower-case names; a Null
    // is left out; a Boolean is written 1 or 0.
    for (int f = 0; f < item.Fields().Count(); ++f) {
      const db::Field field = item.Fields(f);
      const QString name = field.Name().toLower();
      const QVariant value = field.Value();
      // A list that names no columns sets no limit, and every non-null field is taken.
      if (value.isNull() || has(name) || (!columns.isEmpty() && !columns.contains(name))) continue;
      const QString text = value.typeId() == QMetaType::Bool
                               ? (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                               : values::text(value);
      row.push_back({name, text});
    }
    lines.addRow(row);
    ++added;
  }
  lines.removeInsertWrappers();
  return added;
}

}  // namespace serialbook
