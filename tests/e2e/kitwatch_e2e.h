#pragma once
// The kitting outlook's query as a clerk runs it from the portal: the menu
// entry, the order kind confirmed, the selection form loaded (every
// warehouse ticked, as it opens) and the test's choices made on it, Query.

#include "host/ui/portal/portal_window.h"
#include "kitwatch/cls_interface.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/com/object.h"

#include <QListWidget>
#include <QString>

#include <functional>

namespace e2e {

inline constexpr char kKittingEntry[] = "ST040599";

// The session the portal's kitting entry runs on: the test's, so that it
// sets what the entry reads and reads what the entry wrote.
inline std::shared_ptr<kitwatch::Session>& kitEntrySession() {
  static std::shared_ptr<kitwatch::Session> session = std::make_shared<kitwatch::Session>();
  return session;
}

// The portal's kitting entries made on a fresh test session from here on,
// with the program's result view and shortage commands unless the test
// puts its own in the session first; nothing of an earlier test's kept.
inline void resetKitSession() {
  kitEntrySession() = std::make_shared<kitwatch::Session>();
  const QString name = QString::fromUtf16(kitwatch::kEntryClassName);
  com::unregisterClass(name);
  com::registerClass(name, [] {
    return std::make_shared<kitwatch::clsInterface>(kitEntrySession(), kitwatch::NewKitShortageCommands);
  });
}

inline kitwatch::Session& kitSession() { return *kitEntrySession(); }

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
  kitSession().selectionRunner = [&] {
    kitwatch::FrmQlzwCo dialog(kitSession());
    dialog.chooseKind(kind);
    dialog.ok();
    if (!dialog.bOk) return;
    kitwatch::FrmQlzw form(kitSession(), dialog.outcome.draft, dialog.outcome.lineMarker);
    form.loadLists();
    if (choose(form)) opened = form.query();
  };
  const bool ran = portal.runFunction(QString::fromLatin1(kKittingEntry));
  // The runner held this call's locals: a later entry shows nothing.
  kitSession().selectionRunner = [] {};
  return ran && opened;
}

}  // namespace e2e
