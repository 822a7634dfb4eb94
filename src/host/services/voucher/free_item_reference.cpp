/*
 * Lets the clerk pick one listed value for a column. chooseFreeItemValue only builds the query;
 * chooseListedValue runs it, fills a pick list from the rows, shows the picker and returns the
 * chosen row's value. A failed read, an empty result or a picker left without a choice gives back
 * the caller's own text.
 */
#include "host/services/voucher/free_item_reference.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/referclient/pick_list.h"
#include "host/services/referclient/picker_dialogs.h"
#include "host/services/referclient/refer_texts.h"
#include "host/services/referclient/reference_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"

namespace host {

// The query travels as plain text without parameters, so the column name has to go in as a quoted
// SQL literal.
QString chooseFreeItemValue(const QString& connectionText, const QString& column, const QString& current) {
  return chooseListedValue(
      connectionText,
      QStringLiteral("select d.cValue as cvalue, d.cAlias as calias from UserDefine d inner join UserDef u "
                     "on u.cID = d.cId where u.cdicdbname = ") +
          values::sqlLiteral(column) + QStringLiteral(" order by d.cValue"),
      "FreeItemValue", current);
}

QString chooseListedValue(const QString& connectionText, const QString& sql, const char* valueCaption,
                          const QString& unchanged) {
  std::unique_ptr<db::Recordset> rows;
  try {
    rows = referclient::readRows(connectionText, sql);
  } catch (const std::exception& e) {
    ui::msgBox(QString::fromStdString(e.what()), ui::OkOnly + ui::Exclamation, referclient::referText("Picker.Title"));
    return unchanged;
  }
  // An empty list returns quietly, with neither a message nor an empty picker.
  if (rows->State() != db::adStateOpen || rows->Eof()) return unchanged;
  referclient::PickList list;
  list.setColumns({QStringLiteral("cvalue"), QStringLiteral("calias")},
                  QStringList{referclient::captionText({valueCaption}), referclient::captionText({"Description"})},
                  QStringLiteral("2000,3000"));
  // Columns are read by position, so any query passed in must select the value first and the
  // description second.
  for (; !rows->Eof(); rows->MoveNext()) list.addRow({rows->Fields(0).Value(), rows->Fields(1).Value()});
  if (!dialogsOf<referclient::PickerDialogs>().pick(list)) return unchanged;
  const std::vector<int> chosen = list.chosenRows();
  // The first chosen row counts; an accepted picker may still have none.
  return chosen.empty() ? unchanged : list.row(chosen.front()).value(0).toString();
}

}  // namespace host
