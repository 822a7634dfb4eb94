/*
 * Keeps copies of the component and serial grids in two maps keyed by row. Grids are cloned on the
 * way in and again on the way out, so what a caller edits after storing or fetching does not reach
 * the kept documents. For a save, formDocuments gathers the kept bodies under the same keys.
 */
#include "serialbook/archive_caches.h"

#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace serialbook {

namespace {

GridDocuments copyOf(const GridDocuments& grid) {
  return {listdoc::ListDoc(grid.head.document().cloneDocument()),
          listdoc::ListDoc(grid.body.document().cloneDocument())};
}

// Blank text counts as not set, as does any text whose value is 0.
bool flagSet(const QString& text) { return !text.trimmed().isEmpty() && values::val(text) != 0; }

}  // namespace

QString ArchiveCaches::componentKey(const QString& product) { return QStringLiteral("T") + product; }

QString ArchiveCaches::serialKey(const QString& product, const QString& component) {
  return QStringLiteral("T") + product + QStringLiteral("L") + component;
}

void ArchiveCaches::storeComponents(const QString& product, const GridDocuments& grid) {
  components_[componentKey(product)] = copyOf(grid);
}

void ArchiveCaches::storeSerials(const QString& product, const QString& component, const GridDocuments& grid) {
  serials_[serialKey(product, component)] = copyOf(grid);
}

std::optional<GridDocuments> ArchiveCaches::components(const QString& product) const {
  const auto it = components_.find(componentKey(product));
  if (it == components_.end()) return std::nullopt;
  return copyOf(it->second);
}

std::optional<GridDocuments> ArchiveCaches::serials(const QString& product, const QString& component) const {
  const auto it = serials_.find(serialKey(product, component));
  if (it == serials_.end()) return std::nullopt;
  return copyOf(it->second);
}

void ArchiveCaches::clear() {
  components_.clear();
  serials_.clear();
}

// Passes on bodies only, since heads have no place in the result, and does not go through copyOf
// as the getters do.
FormDocuments ArchiveCaches::formDocuments(const listdoc::ListDoc& productBody) const {
  FormDocuments out;
  out.productBody = productBody;
  for (const auto& [key, grid] : components_) out.componentCache[key] = grid.body;
  for (const auto& [key, grid] : serials_) out.serialCache[key] = grid.body;
  return out;
}

// Serial and quantity exclude each other: binvsn "1" with binvbatch "0" gives {true, false,
// false}, while both blank gives {false, true, false}.
SerialColumnLocks serialColumnLocks(const QString& binvsn, const QString& binvbatch) {
  const bool serial = flagSet(binvsn);
  return {serial, !serial, flagSet(binvbatch)};
}

}  // namespace serialbook
