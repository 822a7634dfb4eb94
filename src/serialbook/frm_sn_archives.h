#pragma once
// The archive window frmSNArchives.

#include <QString>

#include <memory>

namespace xml {
class DomDocument;
}

namespace serialbook {

struct Session;

// ShowSNArc: opens the window of the archive `session` (its entry's, which
// the window shares) in add mode (`oDomSN` given, or `sMode` "add") or
// browse mode. Add mode asks for the edit right first and shows nothing when
// it is refused.
void showArchiveWindow(std::shared_ptr<Session> session, const QString& strWhere, const xml::DomDocument* oDomSN,
                       const QString& sMode);

}  // namespace serialbook
