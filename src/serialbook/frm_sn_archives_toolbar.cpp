#include "serialbook/frm_sn_archives_toolbar.h"

namespace serialbook {

const QStringList& archiveToolbarButtons() {
  static const QStringList buttons = {
      QStringLiteral("add"),       QStringLiteral("modify"),       QStringLiteral("save"),
      QStringLiteral("cancel"),    QStringLiteral("addline"),      QStringLiteral("delline"),
      QStringLiteral("bom"),       QStringLiteral("query"),        QStringLiteral("queryset"),
      QStringLiteral("refresh"),   QStringLiteral("print"),        QStringLiteral("preview"),
      QStringLiteral("printsingle"), QStringLiteral("previewsingle"), QStringLiteral("export"),
      QStringLiteral("seek"),      QStringLiteral("formatset"),    QStringLiteral("savetemplate"),
      QStringLiteral("help"),      QStringLiteral("exit")};
  return buttons;
}

std::map<QString, bool> archiveToolbarState(int editState) {
  static const QStringList kEditing = {QStringLiteral("save"), QStringLiteral("cancel"), QStringLiteral("addline"),
                                       QStringLiteral("delline"), QStringLiteral("bom")};
  static const QStringList kAlways = {QStringLiteral("savetemplate"), QStringLiteral("help"), QStringLiteral("exit")};
  const bool editing = editState != 0;
  std::map<QString, bool> out;
  for (const QString& button : archiveToolbarButtons()) {
    bool on = kEditing.contains(button) ? editing : !editing;
    if (kAlways.contains(button)) on = true;
    out[button] = on;
  }
  return out;
}

}  // namespace serialbook
