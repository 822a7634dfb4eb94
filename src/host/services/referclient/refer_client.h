#pragma once
// The host's reference client: the picker over the rows of a caller's query,
// run on the login's account and never allowed to change it.

#include "host/services/referclient/pick_list.h"
#include "hostapi/refer_client.h"

#include <memory>
#include <vector>

namespace host::referclient {

class ReferClient final : public hostapi::ReferClient {
 public:
  ReferClient();
  ~ReferClient() override;

  bool StrRefInit_SetColWidth(std::shared_ptr<hostapi::VelaLogin> login, bool several, const QString& classSql,
                              const QString& sql, const QString& captions, const QString& widths, int reserved1,
                              int reserved2, long& reserved3, int reserved4) override;
  // The reference key `table` names the archive the rows come from: an
  // item's class is found in the archive by its cInvCode ("Inventory"), a
  // person's is the department in its own cDepCode ("Person"); rows of
  // another key, or without that column, stand under no class and show only
  // while no class is chosen. The key also gives the captions the host keeps
  // for its columns ("Inventory", "Person", and "STvmiven", the consignment
  // stock of a line, whose rows are shown by vendor, batch and free items).
  bool StrRefInit(std::shared_ptr<hostapi::VelaLogin> login, bool several, const QString& classSql, const QString& sql,
                  const QString& emptyText, const QString& table, int reserved1, int reserved2, long& reserved3,
                  int reserved4) override;
  void Show() override;
  std::shared_ptr<db::Recordset> recmx() override;

  const PickList& list() const { return list_; }

  // The rows of `rows` whose indexes `chosen` lists (ascending) as a new
  // recordset of the same fields.
  static std::shared_ptr<db::Recordset> chosenRows(db::Recordset& rows, const std::vector<int>& chosen);

 private:
  bool load(const std::shared_ptr<hostapi::VelaLogin>& login, bool several, const QString& classSql, const QString& sql,
            const QString& captions, const QString& widths, const QString& table);

  PickList list_;
  std::unique_ptr<db::Recordset> rows_;
  bool ready_ = false;
};

// Registers "KoReferC.KoReferClient" (once).
void registerReferClientClass();

}  // namespace host::referclient
