#pragma once
// The refer form's state in one object: its public variables (read and
// written by the other issue-workbench forms), its key columns by mode and
// the documents and caches it keeps. The routines of the refer form, split
// over several files by concern, all take this object.

#include "issuedesk/core/refer_quantities.h"
#include "platform/com/dictionary.h"
#include "platform/com/object.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pickgrid {
class RefMakeVouchOfNq;
}

namespace issuedesk {

struct Session;

struct ReferState {
  // The session of the entry object the form works for (the form sets it).
  Session* session = nullptr;

  // Public variables.
  int iMode = 0;                                        // 0..3, set before the form loads
  QString sWhereAdd;                                    // extra condition the filter command appends
  std::shared_ptr<com::Object> objPublic1, objPublic2;  // free slots
  int iSearchOk = 0;
  QString sCkck;              // accepted issue-warehouse codes
  xml::DomDocument domCheck;  // stock-check document of the last voucher save
  bool bGoOn = false;
  bool bOkOnly = false;
  int iQuanDgt = 0, iNumDgt = 0, iExchDgt = 0;
  QString sOldCkck;  // last accepted text of the warehouse box

  // Private form-level state.
  QString sBodyKey;  // "allocateid" (modes 0, 2) or "momaterialsid" (1, 3)
  QString sHeadKey;  // "modid" or "modetailsid"
  QString sInvKey;   // "invcode" or "cinvcode"
  xml::DomDocument domListFormat;
  std::optional<com::Dictionary> dicBodyIds, dicBodyIdsOm;  // made on first use
  QString sCurBodyId;
  long lMarkedHeadRow = 0;
  QString sFilterCard, sFilterVtid;
  // The head condition of the last query (query button or filter dialog):
  // the page buttons load further pages under it.
  std::optional<QString> lastWhereHead;
  int helpContextId = 0;
  // The head panel's voucher format: the grid control reads it while it shows the panel.
  std::shared_ptr<db::Recordset> voucherFormat;

  // The item-kind cache, made anew by each load and dropped by the unload.
  std::optional<GroupTypeCache> g_dicGroupTypes;

  // The grid control the form hosts (owned by the form).
  QPointer<pickgrid::RefMakeVouchOfNq> ctlReferMakeVouch1;

  bool outsourcing() const { return iMode == 1 || iMode == 3; }
  bool transfer() const { return iMode == 2 || iMode == 3; }
};

// The session a refer form's state works on; throws when it has none.
inline Session& sessionOf(const ReferState& state) {
  if (!state.session) throw std::logic_error("The refer form's state has no session.");
  return *state.session;
}

// Sets the key columns of the state's mode.
void setModeKeys(ReferState& state);

}  // namespace issuedesk
