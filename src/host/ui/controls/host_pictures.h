#pragma once
// The host's numbered pictures (the numbers components give in their image
// lists) as Qt icons: the host's own 16 x 16 drawings in its picture store
// (resources/icons, inside the library) first, then standard icons of the
// current style where one fits, small drawn ones where none does.

#include <QIcon>

namespace host {

// The picture with a number; a null icon for a number the host has no
// picture for. Bitmaps (format 0) and icons (1) look the same here.
QIcon hostPicture(int resource, int format = 1);

// Whether the host has a picture with this number.
bool hasHostPicture(int resource);

}  // namespace host
