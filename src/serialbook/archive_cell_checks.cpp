/*
 * Checks what a clerk enters in an item, serial, batch or free-item cell by querying the database,
 * and answers with a CellCheck. The item and serial checks also copy the record they find into the
 * row through writeRecord, while the batch and free-item checks leave the row alone. The value for
 * the edited cell travels back in the CellCheck, so the caller has to put it there. Item checks
 * run in two layers: checkItemCell first brings in a chosen item's free items, then
 * checkTypedItemCell does the lookup.
 */
#include "serialbook/archive_cell_checks.h"

#include "serialbook/archive_save.h"
#include "serialbook/mod_pulic.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace serialbook {

namespace {

const QString kItemNotFoundKey = QStringLiteral("Vela.ST.STSN.00069");
const QString kSameAsProductKey = QStringLiteral("Vela.ST.STSN.00070");
const QString kSerialWithoutItemKey = QStringLiteral("Vela.ST.STSN.00071");
const QString kBatchNotInStockKey = QStringLiteral("Vela.ST.QsERPBO.clsbasebohandler.00349");
const QString kFreeItemUnusedKey = QStringLiteral("Vela.ST.QsERPBO.clsbasebohandler.00195");

QString freeColumn(int i) { return QStringLiteral("cfree%1").arg(i); }

// A field as a row keeps it: a Null as the empty text, a Boolean as 1 or 0.
QString cellValueOf(const db::Field& field) {
  const QVariant value = field.Value();
  if (value.isNull()) return QString();
  // Flags must come out as digits because later checks read attributes such as bfreeN and binvsn
  // back through wholeId.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return values::text(FieldDisplayValue(field));
}

// Every field of the current record but the skipped ones into the row,
// under their lower-case names.
void writeRecord(xml::Node& row, db::Recordset& rs, const QStringList& skipped) {
  for (int f = 0; f < rs.Fields().Count(); ++f) {
    const db::Field field = rs.Fields(f);
    const QString name = field.Name().toLower();
    // The skipped names are compared after lower-casing and with case respected, so callers must
    // give them in lower case.
    if (!skipped.contains(name)) row.setAttribute(name, cellValueOf(field));
  }
}

// A typed serial as the archive keeps it (serialToKeep): cleaned of what no
// clerk sees, refused with its reason when the archive cannot keep it; then
// filled from the serial state when the state knows it.
CellCheck serialStateFill(db::Connection& conn, xml::Node& row, const QString& typed) {
  const QString code = attributeText(row, QStringLiteral("cinvcode"));
  const SerialToKeep kept = serialToKeep(code, typed);
  CellCheck c;
  c.value = kept.serial;
  if (!kept.refusalKey.isEmpty()) {
    c.result = 1;
    c.messageKey = kept.refusalKey;
    c.params = kept.params;
    return c;
  }
  db::Recordset rs = db::openText(conn, QStringLiteral("select * from v_ST_SNState where cinvcode = ? and cinvsn = ?"),
                                  db::positional({code, c.value}));
  // A serial the state does not know is accepted, and the row's other attributes stay as they
  // were.
  if (rs.Eof()) return c;
  // The cell takes the serial as the database spells it, which may differ from the typed text
  // where the comparison ignores case.
  c.value = NullToEmpty(rs.Fields(QStringLiteral("cinvsn")).Value()).toString();
  // autoid is left out so that the row keeps its own id instead of taking the state record's.
  writeRecord(row, rs, {QStringLiteral("autoid"), QStringLiteral("cinvsn")});
  return c;
}

// An item typed or chosen into the row's item cell, after its free items.
CellCheck checkTypedItemCell(db::Connection& conn, xml::Node& row, const QString& column, const QString& typed,
                             bool batchesListed, const xml::Node* product);

}  // namespace

bool isSameAsProduct(const xml::Node& product, const xml::Node& component, const QString& column,
                     const QString& value) {
  QStringList columns{QStringLiteral("cinvcode")};
  for (int i = 1; i <= 10; ++i) columns << freeColumn(i);
  for (const QString& c : columns) {
    // The new value stands in for the column being edited, as the row may still hold the old one.
    // With column "cinvcode" and value "A1", "A1" is compared with the product's code, and cfree1
    // to cfree10 come from the component row.
    const QString mine = c == column ? value : attributeText(component, c);
    if (attributeText(product, c) != mine) return false;
  }
  return true;
}

CellCheck checkItemCell(db::Connection& conn, xml::Node& row, const QString& column, const QString& typed,
                        bool batchesListed, const xml::Node* product, const ChosenItem* chosen) {
  if (!chosen) return checkTypedItemCell(conn, row, column, typed, batchesListed, product);
  QStringList before;
  for (int i = 1; i <= 10; ++i) {
    before << attributeText(row, freeColumn(i));
    // "freeN" comes second and so wins when the chosen row has both: cfree1 "Red" and free1 "Blue"
    // leave "Blue" in the row.
    for (const QString& from : {freeColumn(i), QStringLiteral("free%1").arg(i)})
      if (const auto it = chosen->find(from); it != chosen->end()) row.setAttribute(freeColumn(i), it->second);
  }
  // The free items must be in the row by now, because the comparison with the product reads them
  // from there.
  CellCheck c = checkTypedItemCell(conn, row, column, typed, batchesListed, product);
  if (c.refused())
    for (int i = 1; i <= 10; ++i) row.setAttribute(freeColumn(i), before.at(i - 1));
  return c;
}

namespace {

CellCheck checkTypedItemCell(db::Connection& conn, xml::Node& row, const QString& column, const QString& typed,
                             bool batchesListed, const xml::Node* product) {
  // Only the first record is used, so the order decides between several matches. For the text
  // "A1", the item with code A1 has itmpno 0 and comes before an item with code A0 that is merely
  // named "A1". The five placeholders all take the typed text, the first of them standing in the
  // select list.
  const QString sql =
      QStringLiteral(
          "select case when inventory.cinvcode = ? then 0 else 1 end as itmpno, bSerial as binvsn, inventory.*, "
          "ComputationUnit.cComUnitName as cinvm_unit from inventory "
          "left join inventory_sub on inventory.cinvcode = inventory_sub.cinvsubcode "
          "left join ComputationUnit on inventory.cComUnitCode = ComputationUnit.cComUnitCode "
          "where (inventory.cinvcode = ? or cinvname = ? or cinvaddcode = ? or cInvMnemCode = ?)") +
      (batchesListed ? QStringLiteral(" and (bSerial = 1 or binvbatch = 1)") : QStringLiteral(" and bSerial = 1")) +
      QStringLiteral(" order by itmpno, inventory.cinvcode");
  db::Recordset rs = db::openText(conn, sql, db::positional({typed, typed, typed, typed, typed}));
  CellCheck c;
  c.value = typed;
  if (rs.Eof()) {
    if (!typed.isEmpty()) {
      c.result = 1;
      c.messageKey = kItemNotFoundKey;
      return c;
    }
    // Emptied: nothing of the item stays on the row.
    for (int f = 0; f < rs.Fields().Count(); ++f) {
      // The recordset has no record but still lists its columns, and these names tell which
      // attributes to empty. The edited column is passed over, since its empty value goes back in
      // the CellCheck.
      const QString name = rs.Fields(f).Name().toLower();
      if (name != QLatin1String("itmpno") && name != column) row.setAttribute(name, QString());
    }
    for (int i = 1; i <= 10; ++i) row.setAttribute(freeColumn(i), QString());
    return c;
  }
  const QString code = NullToEmpty(rs.Fields(QStringLiteral("cinvcode")).Value()).toString();
  // Compares by the code found, as the clerk may have typed a name or mnemonic. This comes before
  // the row is written, so a refusal leaves the old item's columns in place.
  if (product && isSameAsProduct(*product, row, QStringLiteral("cinvcode"), code)) {
    c.result = 1;
    c.messageKey = kSameAsProductKey;
    return c;
  }
  c.value = NullToEmpty(rs.Fields(column).Value()).toString();
  writeRecord(row, rs, {QStringLiteral("itmpno"), column});
  row.setAttribute(column, c.value);
  // Has to follow writeRecord, which has just brought in the new item's bfreeN flags. A flag that
  // is 0 or no whole number empties the matching cfreeN.
  for (int i = 1; i <= 10; ++i)
    if (values::wholeId(attributeText(row, QStringLiteral("bfree%1").arg(i))).value_or(0) == 0)
      row.setAttribute(freeColumn(i), QString());
  return c;
}

}  // namespace

CellCheck checkProductSerialCell(db::Connection& conn, xml::Node& row, const QString& typed) {
  // Read before the fill, which can write cinvcode into the row.
  const bool withoutItem = attributeText(row, QStringLiteral("cinvcode")).isEmpty();
  CellCheck c = serialStateFill(conn, row, typed);
  if (withoutItem && !c.refused()) {
    c.result = 0;
    c.messageKey = kSerialWithoutItemKey;
  }
  return c;
}

CellCheck checkComponentSerialCell(db::Connection& conn, xml::Node& row, const xml::Node& component,
                                   const QString& typed) {
  // The typed serial is dropped without a message: the result is 0, the value and the key are
  // empty.
  if (values::wholeId(attributeText(component, QStringLiteral("binvsn"))).value_or(0) == 0)
    return {0, QString(), {}, {}};
  return serialStateFill(conn, row, typed);
}

CellCheck checkBatchCell(db::Connection& conn, const xml::Node& row, const QString& typed) {
  const QString code = attributeText(row, QStringLiteral("cinvcode"));
  QString sql = QStringLiteral("select cbatch from currentstock where cinvcode = ? and cbatch = ?");
  QVariantList bound{code, typed};
  for (int i = 1; i <= 10; ++i) {
    const QString free = attributeText(row, freeColumn(i));
    // An empty free item adds no condition, so stock with any value there matches. With only
    // cfree3 set to "Red", the query gains "and cfree3 = ?" and binds code, batch and "Red" in
    // that order. Text and bound values must grow together.
    if (free.isEmpty()) continue;
    sql += QStringLiteral(" and cfree%1 = ?").arg(i);
    bound << free;
  }
  db::Recordset rs = db::openText(conn, sql, db::positional(bound));
  CellCheck c;
  c.value = typed;
  if (rs.Eof()) {
    c.result = 1;
    c.messageKey = kBatchNotInStockKey;
    c.params = {code};
  }
  return c;
}

CellCheck checkFreeItemCell(db::Connection& conn, const QString& code, const QString& column, const QString& typed) {
  CellCheck c;
  c.value = typed;
  if (typed.isEmpty()) return c;
  // Skips the five letters of "cfree", so "cfree10" gives 10. A tail that is no number gives 0,
  // which the range test below catches.
  const int index = QStringView(column).mid(5).toInt();
  if (code.isEmpty() || !column.startsWith(QLatin1String("cfree")) || index < 1 || index > 10) {
    // Without an item or a valid column the value is emptied but not refused, and no message is
    // set. An item missing from inventory is answered the same way.
    c.value.clear();
    return c;
  }
  // A column name cannot be bound as a parameter, so the index goes into the text, which is why it
  // is limited to 1 to 10 first.
  db::Recordset item = db::openText(conn, QStringLiteral("select bfree%1 from inventory where cinvcode = ?").arg(index),
                                    db::positional({code}));
  if (item.Eof()) {
    c.value.clear();
    return c;
  }
  if (item.Fields(0).Value().toBool()) return c;
  db::Recordset name =
      db::openText(conn, QStringLiteral("select coalesce(citemname, citemlang) from userdef where cdicdbname = ?"),
                   db::positional({column}));
  c.result = 1;
  c.value.clear();
  c.messageKey = kFreeItemUnusedKey;
  // The message names the free item by its caption from userdef, or by the column name when
  // userdef has no record for it.
  c.params = {code, name.Eof() ? column : NullToEmpty(name.Fields(0).Value()).toString()};
  return c;
}

}  // namespace serialbook
