/*
 * Answers from plain values, with no window at hand, which toolbar buttons are enabled, which
 * command a hot key runs, where the focus goes next and what F2 does. Any edit state other than 0
 * counts as editing. The functions keep nothing between calls, so the caller passes state, grid
 * and column each time and carries out the result itself.
 */
#include "serialbook/frm_sn_archives_toolbar.h"

#include <QtCore/qnamespace.h>

namespace serialbook {

const QStringList& archiveToolbarButtons() {
  static const QStringList buttons = {
      QStringLiteral("add"),         QStringLiteral("modify"),        QStringLiteral("save"),
      QStringLiteral("cancel"),      QStringLiteral("addline"),       QStringLiteral("delline"),
      QStringLiteral("bom"),         QStringLiteral("query"),         QStringLiteral("queryset"),
      QStringLiteral("refresh"),     QStringLiteral("print"),         QStringLiteral("preview"),
      QStringLiteral("printsingle"), QStringLiteral("previewsingle"), QStringLiteral("export"),
      QStringLiteral("seek"),        QStringLiteral("formatset"),     QStringLiteral("savetemplate"),
      QStringLiteral("help"),        QStringLiteral("exit")};
  return buttons;
}

std::map<QString, bool> archiveToolbarState(int editState) {
  static const QStringList kEditing = {QStringLiteral("save"), QStringLiteral("cancel"), QStringLiteral("addline"),
                                       QStringLiteral("delline"), QStringLiteral("bom")};
  static const QStringList kAlways = {QStringLiteral("savetemplate"), QStringLiteral("help"), QStringLiteral("exit")};
  const bool editing = editState != 0;
  std::map<QString, bool> out;
  for (const QString& button : archiveToolbarButtons()) {
    // In browse mode "save" gets false and "print" true; editing swaps the two. A button in
    // neither list is a browse button, so a new one is disabled during editing by default.
    bool on = kEditing.contains(button) ? editing : !editing;
    if (kAlways.contains(button)) on = true;
    out[button] = on;
  }
  return out;
}

QString archiveHotKeyCommand(int key, int editState) {
  const bool editing = editState != 0;
  switch (key) {
    case Qt::Key_F5:
      return editing ? QString() : QStringLiteral("add");
    case Qt::Key_F6:
      return editing ? QStringLiteral("save") : QString();
    case Qt::Key_F8:
      return editing ? QString() : QStringLiteral("modify");
    case Qt::Key_P:
      return editing ? QString() : QStringLiteral("printsingle");
    default:
      return QString();
  }
}

// From "VoucherLeft", right gives "VoucherRight" and left gives "VoucherTop". Names match in any
// case.
QString archiveFocusAfter(const QString& active, bool right) {
  const QString top = QStringLiteral("VoucherTop"), left = QStringLiteral("VoucherLeft"),
                serial = QStringLiteral("VoucherRight");
  const QString a = active.toLower();
  if (right) {
    if (a == top.toLower()) return left;
    if (a == left.toLower()) return serial;
    return top;
  }
  if (a == serial.toLower()) return left;
  if (a == top.toLower()) return serial;
  return top;
}

ArchiveReferenceKey archiveReferenceKey(bool control, const QString& active, const QString& column) {
  const QString grid = active.toLower();
  const bool itemGrid = grid == QLatin1String("vouchertop") || grid == QLatin1String("voucherleft");
  const bool itemCell = itemGrid && (column == QLatin1String("cinvcode") || column == QLatin1String("cinvname"));
  ArchiveReferenceKey key;
  // Ctrl+F2 on another column of an item grid, say "iquantity", is swallowed although no reference
  // opens; plain F2 there is left to the grid.
  key.consumed = itemGrid && (control || itemCell);
  key.openReference = itemCell;
  key.productInventory = control && itemCell;
  return key;
}

}  // namespace serialbook
