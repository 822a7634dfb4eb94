/*
 * Keeps the window's two ticks and each grid's column layout as text values under one per-user
 * registry key, so a save and a later read meet through the value names built here.
 */
#include "serialbook/archive_settings.h"

#include "platform/sys/registry.h"

#include <QString>

namespace serialbook {

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kKey = QStringLiteral("Software\\VB and VBA Program Settings\\KoKCGL\\SNArc");

// Exactly "1" counts as ticked; "0", an empty text or anything else reads as off.
bool ticked(const char* name) {
  return sys::registryGetString(kRoot, kKey, QString::fromLatin1(name)) == QLatin1String("1");
}

void keep(const char* name, bool on) {
  sys::registrySetString(kRoot, kKey, QString::fromLatin1(name), on ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

ArchiveTicks readArchiveTicks() { return {ticked("KoChKByMa"), ticked("KoChKBatch")}; }

void saveArchiveTicks(const ArchiveTicks& ticks) {
  keep("KoChKByMa", ticks.byOrder);
  keep("KoChKBatch", ticks.batches);
}

QString readGridLayout(const QString& grid) {
  return sys::registryGetString(kRoot, kKey, grid + QStringLiteral("Layout"));
}

void saveGridLayout(const QString& grid, const QString& layout) {
  sys::registrySetString(kRoot, kKey, grid + QStringLiteral("Layout"), layout);
}

}  // namespace serialbook
