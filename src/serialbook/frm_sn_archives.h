#pragma once
// The archive window frmSNArchives.

#include <QString>

namespace xml {
class DomDocument;
}

namespace serialbook {

// ShowSNArc: opens the window in add mode (`oDomSN` given, or `sMode`
// "add") or browse mode. Add mode asks for the edit right first and shows
// nothing when it is refused.
void showArchiveWindow(const QString& strWhere, const xml::DomDocument* oDomSN, const QString& sMode);

}  // namespace serialbook
