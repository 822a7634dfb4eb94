#pragma once
// What the archive window keeps of the rows a clerk visits while editing:
// leaving a product keeps its component grid's documents, leaving a
// component keeps its serial grid's, each as a copy of its own under the
// row's key ("T" + product key, "T" + product key + "L" + component key),
// so that entering the row again shows the unsaved edits and the save
// collects every edited grid. Nothing is kept in browse mode.

#include "serialbook/archive_save.h"

#include "common/listdoc/listdoc.h"

#include <QString>
#include <map>
#include <optional>

namespace serialbook {

struct GridDocuments {
  listdoc::ListDoc head;
  listdoc::ListDoc body;
};

class ArchiveCaches {
 public:
  static QString componentKey(const QString& product);
  static QString serialKey(const QString& product, const QString& component);

  // Keeps copies, replacing what the key held.
  void storeComponents(const QString& product, const GridDocuments& grid);
  void storeSerials(const QString& product, const QString& component, const GridDocuments& grid);
  // Copies of what is kept; nothing when the row was not visited.
  std::optional<GridDocuments> components(const QString& product) const;
  std::optional<GridDocuments> serials(const QString& product, const QString& component) const;

  void clear();
  bool empty() const { return components_.empty() && serials_.empty(); }

  // The documents the save collects, with the product grid's body.
  FormDocuments formDocuments(const listdoc::ListDoc& productBody) const;

 private:
  std::map<QString, GridDocuments> components_;
  std::map<QString, GridDocuments> serials_;
};

// Which cells of the serial grid a clerk may edit, by the current
// component's flags: the serial of a serial-managed one, the quantity of
// any other, the batch of a batch-managed one.
struct SerialColumnLocks {
  bool cinvsnEditable = false;
  bool iqtyEditable = false;
  bool cbatchEditable = false;
  bool operator==(const SerialColumnLocks&) const = default;
};
SerialColumnLocks serialColumnLocks(const QString& binvsn, const QString& binvbatch);

}  // namespace serialbook
