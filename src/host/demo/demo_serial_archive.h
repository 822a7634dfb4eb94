#pragma once
// The demo's serial-number archive: floor fans already archived with the
// serials of their motor assembly and the batch of their blades, so that
// the archive opens on something to browse.

#include <QDate>

namespace db { class Connection; }

namespace host::demo {

// Run by the generator inside its transaction, after the items.
void writeSerialArchiveDemo(db::Connection& c, const QDate& today);

}  // namespace host::demo
