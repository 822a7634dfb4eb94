#pragma once
// The host's reference client ("KoReferC.KoReferClient"): a modal picker over
// the rows of an SQL text, in which the clerk chooses one row or several.

#include "platform/com/object.h"

#include <QString>

#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kReferClientClassName[] = u"KoReferC.KoReferClient";

class ReferClient : public com::Object {
 public:
  // Sets the picker up over `sql` with the column captions and widths
  // (comma-separated, in twips) given; `several` allows choosing more than
  // one row. The other arguments are kept as the host passes them. False
  // when the SQL cannot be run (the reason is shown to the clerk).
  virtual bool StrRefInit_SetColWidth(std::shared_ptr<VelaLogin> login, bool several, const QString& classSql,
                                      const QString& sql, const QString& captions, const QString& widths, int reserved1,
                                      int reserved2, long& reserved3, int reserved4) = 0;
  // Sets the picker up over `sql` with a class tree beside the rows: the
  // classes are the rows of `classSql` (code, name), and `table` names the
  // archive whose rows `sql` lists, by which each row finds its class
  // ("Inventory": by cInvCode, its class cInvCCode). Choosing a class shows
  // only its rows. `emptyText` stands for the captions the host keeps for
  // the archive. False when either SQL cannot be run.
  virtual bool StrRefInit(std::shared_ptr<VelaLogin> login, bool several, const QString& classSql, const QString& sql,
                          const QString& emptyText, const QString& table, int reserved1, int reserved2, long& reserved3,
                          int reserved4) = 0;
  // Shows the picker (modal).
  virtual void Show() = 0;
  // The chosen rows, or null when the clerk chose none or cancelled.
  virtual std::shared_ptr<db::Recordset> recmx() = 0;
};

}  // namespace hostapi
