#pragma once
// The demo account the portal opens when it is given no other.

#include <QString>

namespace host {

// "<data folder>/demo.wsa" (sys::dataFolder). Throws sys::Error when the
// program has no data folder.
QString defaultDemoAccountPath();

// Makes sure the demo account exists at `path`: an existing file is left as
// it is (opening it tells whether it is usable); a missing one is created
// with the demo data of `scale`, under the progress form (ui services) with
// texts in `languageRegion` (see createDemoAccount: made whole or not at
// all). False with `error` when it cannot be created.
bool ensureDemoAccount(const QString& path, int scale, const QString& languageRegion, QString* error = nullptr);

}  // namespace host
