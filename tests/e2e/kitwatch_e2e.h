#pragma once
// The kitting outlook's query as a clerk runs it from the portal: the menu
// entry, the order kind confirmed, the selection form loaded (every
// warehouse ticked, as it opens) and the test's choices made on it, Query.

#include "host/ui/portal/portal_window.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/session.h"

#include <QListWidget>
#include <QString>

#include <functional>

namespace e2e {

inline constexpr char kKittingEntry[] = "ST040599";

// Leaves only the warehouse rows whose text starts with `code` and a blank
// ticked (the list shows the code padded, then the name). The number of
// rows left ticked.
inline int tickOnlyWarehouse(kitwatch::FrmQlzw& form, const QString& code) {
  QListWidget& list = form.warehouseList();
  int ticked = 0;
  for (int i = 0; i < list.count(); ++i) {
    const bool tick = list.item(i)->text().startsWith(code + QLatin1Char(' '));
    list.item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    ticked += tick;
  }
  return ticked;
}

// Runs the portal's kitting entry for the order kind `kind` (its position
// in the order-type dialog). `choose` makes the clerk's choices on the
// loaded selection form and returns whether to query. True when the entry
// ran and the query opened its view.
inline bool queryKitting(host::PortalWindow& portal, int kind, const std::function<bool(kitwatch::FrmQlzw&)>& choose) {
  bool opened = false;
  kitwatch::session().selectionRunner = [&] {
    kitwatch::FrmQlzwCo dialog;
    dialog.chooseKind(kind);
    dialog.ok();
    if (!dialog.bOk) return;
    kitwatch::FrmQlzw form(dialog.outcome.draft, dialog.outcome.lineMarker);
    form.loadLists();
    if (choose(form)) opened = form.query();
  };
  const bool ran = portal.runFunction(QString::fromLatin1(kKittingEntry));
  // The runner held this call's locals: a later entry shows nothing.
  kitwatch::session().selectionRunner = [] {};
  return ran && opened;
}

}  // namespace e2e
