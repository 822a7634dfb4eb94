#pragma once
// The archive window's two check boxes, kept per user where the host keeps
// an application's settings: application "KoKCGL", section "SNArc", keys
// "KoChKByMa" (pick by production order) and "KoChKBatch" (batch-managed
// components listed too), each "1" or "0"; a missing key reads as "0".

#include <QString>

namespace serialbook {

struct ArchiveTicks {
  bool byOrder = false;  // KoChKByMa
  bool batches = false;  // KoChKBatch
  bool operator==(const ArchiveTicks&) const = default;
};

ArchiveTicks readArchiveTicks();
void saveArchiveTicks(const ArchiveTicks& ticks);

// A grid's kept column layout (layoutText of archive_lines.h) under the
// grid's name ("VoucherTop", "VoucherLeft", "VoucherRight") + "Layout" in
// the same section; empty when none was kept.
QString readGridLayout(const QString& grid);
void saveGridLayout(const QString& grid, const QString& layout);

}  // namespace serialbook
