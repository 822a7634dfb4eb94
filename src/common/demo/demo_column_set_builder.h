#pragma once
// Writes a list's default column set (hostapi::DemoColumnSet) column by
// column, for the components whose lists carry many columns: the tick, the
// shown and hidden columns, the summed quantities, numbered series of hidden
// columns, the columns the clerk edits and the list's order.

#include "hostapi/demo_builder.h"

#include <initializer_list>

namespace demo {

class DemoColumnSetBuilder {
 public:
  enum Show : int { Hidden = 0, Shown = 1 };
  enum Sum : int { NoSum = 0, Summed = 1 };

  explicit DemoColumnSetBuilder(const char* key, const QString& name = QString());

  // `expression` names the source column where its spelling differs from the
  // field, so that every row attribute comes out in lower case whatever
  // spelling the source declares.
  DemoColumnSetBuilder& col(const char* field, const QString& caption, int width, Show shown = Shown, Sum sum = NoSum,
                            const char* expression = nullptr);
  // The tick column "selcol", shown first in every workbench list.
  DemoColumnSetBuilder& tick(const char* expression = nullptr);
  DemoColumnSetBuilder& qty(const char* field, const QString& caption, int width = 85, Show shown = Shown,
                            const char* expression = nullptr);
  DemoColumnSetBuilder& hidden(const char* field, const QString& caption, const char* expression = nullptr);
  // Hidden numbered columns: field prefix + n (lower case), source prefix + n
  // when the source spells it otherwise, caption + (n - captionOffset).
  DemoColumnSetBuilder& series(const char* field, const char* source, const QString& caption, int from, int to,
                               int captionOffset = 0);
  // Adds the columns `add` adds: a run of columns several lists share.
  DemoColumnSetBuilder& with(void (*add)(DemoColumnSetBuilder&)) {
    add(*this);
    return *this;
  }
  // Marks the columns the clerk edits in the grid; the set's other columns
  // are then read-only.
  DemoColumnSetBuilder& editable(std::initializer_list<const char*> fields);
  DemoColumnSetBuilder& orderBy(std::initializer_list<const char*> fields);
  hostapi::DemoColumnSet build() const { return set_; }

 private:
  hostapi::DemoColumnSet set_;
};

}  // namespace demo
