/*
 * Reads an item's bills from the account and lets the clerk pick one of them in a dialog. The two
 * steps are separate: billsOfItem turns the query's rows into plain data, and pickBill works on
 * that data without touching the connection. What comes back is a BomId, not a row number.
 */
#include "host/services/bom/bom_picker.h"

#include "host/db/bom/bom_explosion.h"
#include "host/db/bom/bom_reader.h"
#include "host/services/core/dialog_seam.h"
#include "host/services/referclient/pick_list.h"
#include "host/services/referclient/picker_dialogs.h"
#include "host/services/referclient/refer_texts.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

namespace host::bom {

std::vector<BillChoice> billsOfItem(db::Connection& connection, const QString& invCode, const QStringList& free) {
  std::vector<BillChoice> out;
  // Part 0 means the item has no part, so the bills are not queried.
  const int part = partOf(connection, invCode, free);
  if (part == 0) return out;
  db::Recordset rs = db::openText(
      connection,
      QStringLiteral("select b.BomId, b.version, b.versiondesc, b.VersionEffDate, b.VersionEndDate from bom_bom b "
                     "inner join bom_parent p on p.BomId = b.BomId where b.bomtype = 1 and b.status = 3 and "
                     "p.ParentId = ? order by b.VersionEffDate, b.BomId"),
      db::positional({part}));
  for (; !rs.Eof(); rs.MoveNext())
    out.push_back({rs.Fields(0).Value().toInt(), values::text(rs.Fields(1).Value()), values::text(rs.Fields(2).Value()),
                   values::dateOf(rs.Fields(3).Value()), values::dateOf(rs.Fields(4).Value())});
  return out;
}

// Row r of the list is bills[r], so rows must be added in the order of `bills` and none left out.
// With bills 12, 15 and 20, a valid bill of 15 marks row 1 beforehand; if the clerk takes row 2
// instead, the result is 20.
std::optional<int> pickBill(const std::vector<BillChoice>& bills, const QDate& date) {
  referclient::PickList list;
  list.setColumns({QStringLiteral("BomId"), QStringLiteral("version"), QStringLiteral("versiondesc"),
                   QStringLiteral("VersionEffDate"), QStringLiteral("VersionEndDate")},
                  QStringList{referclient::captionText({"BomId"}), referclient::captionText({"Version"}),
                              referclient::captionText({"Description"}), referclient::captionText({"ValidFrom"}),
                              referclient::captionText({"ValidUntil"})},
                  QString());
  std::vector<BomVersion> versions;
  for (const BillChoice& b : bills) {
    list.addRow({b.bomId, b.version, b.description, b.effective, b.end});
    versions.push_back({b.bomId, 0, b.effective, b.end});
  }
  list.setSeveral(false);
  // When no version is found for the date, the dialog opens with no row marked by this code.
  if (const std::optional<int> valid = chooseVersion(versions, 0, date))
    for (int r = 0; r < list.rowCount(); ++r)
      if (bills[size_t(r)].bomId == *valid) list.choose(r, true);
  if (!dialogsOf<referclient::PickerDialogs>().pickNamed(list, QStringLiteral("BomPicker"))) return std::nullopt;
  const std::vector<int> chosen = list.chosenRows();
  // A dialog that was accepted with no row chosen counts as no choice, like a cancelled one; it
  // also keeps front() off an empty vector.
  if (chosen.empty()) return std::nullopt;
  return bills[size_t(chosen.front())].bomId;
}

}  // namespace host::bom
