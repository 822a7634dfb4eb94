#pragma once
// Pieces of SQL that the automatic allocation and the clerk's quantity edits
// of the reservation lists share.

#include <QString>

namespace earmarklot::alloc {

// The auxiliary number of the quantity expression `quantity` on a row of the
// stock or allocation list: null when the item has no unit group or its rate
// is (nearly) zero, else quantity / rate at six places (the quantity taken as
// a decimal, so that whole numbers never divide as integers). `base`, when given,
// is added to it (a running total: "isnull(yfpnum,0) + ").
QString numberOf(const QString& quantity, const QString& base = QString());

// The raised error of the allocation and the edits: its text is the clerk's.
[[noreturn]] void refuse(const QString& text);

}  // namespace earmarklot::alloc
