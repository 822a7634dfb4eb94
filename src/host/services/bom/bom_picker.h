#pragma once
// The choice of one of an item's standard bills of materials: the bills as
// data, and the reference picker the clerk chooses in
// (referclient/picker_dialogs.h).

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/db/fwd.h"

namespace host::bom {

struct BillChoice {
  int bomId = 0;
  QString version;
  QString description;
  QDate effective;  // invalid: from the start
  QDate end;        // invalid: without end
};

// Every standard bill of the item (with its free items), by the day it
// comes into force; none for an item without a part.
std::vector<BillChoice> billsOfItem(db::Connection& connection, const QString& invCode, const QStringList& free);

// The clerk's choice among `bills` (the one valid at `date` chosen to
// start with); none when he chose none.
std::optional<int> pickBill(const std::vector<BillChoice>& bills, const QDate& date);

}  // namespace host::bom
