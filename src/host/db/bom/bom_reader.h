#pragma once
// The explosion's rows as the account database holds them: standard bills
// of materials in force (bom_bom with bom_parent), their component lines
// (bom_opcomponent) with the component's part (bas_part), demand-merge type
// (v_bas_Inventory) and reservation policy (Inventory); each read for a whole
// level in one statement.

#include "host/db/bom/bom_explosion.h"

#include "platform/db/connection.h"

#include <QStringList>

namespace host::bom {

class AccountBomSource final : public BomSource {
 public:
  explicit AccountBomSource(db::Connection& connection) : connection_(connection) {}
  std::vector<BomVersion> versionsOf(const std::vector<int>& parentPartIds) override;
  std::vector<BomLine> linesOf(const std::vector<int>& bomIds) override;

 private:
  db::Connection& connection_;
};

// The part of an item with these free items (a missing free item is the
// empty one); 0 when the account has none.
int partOf(db::Connection& connection, const QString& invCode, const QStringList& free);

// The account's quantity places.
int quantityPlaces(db::Connection& connection);

}  // namespace host::bom
