// Conversions between list documents and recordsets.
#include "common/listdoc/listdoc.h"

#include "platform/db/recordset.h"

namespace listdoc {

ListDoc ListDoc::fromRecordset(db::Recordset& recordset) {
  ListDoc list;
  xml::DomDocument doc = list.document();
  recordset.Save(doc);
  return list;
}

void ListDoc::toRecordset(db::Recordset& recordset) const { recordset.Open(document()); }

}  // namespace listdoc
