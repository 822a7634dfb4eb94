#pragma once
// What the voucher run hands to a voucher builder for one group of result
// lines, and how a run ends on a fault.
//
// The run (frmRefer::setCkDbData) cuts the sorted result lines into groups,
// one voucher each, and calls the builder of the form's mode with the
// group's lines, empty head and line recordsets made from the voucher's
// templates, its own connection with the run's transaction open, the
// template id of the clerk's rule, and every row of the head and component
// lists by key. The builder adds one head row and one line per built result
// line; it may replace the line recordset (the host's pass over the lines).

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>

#include <stdexcept>

namespace issuedesk {

// Rows of a list by the text of their key column (the row elements of the
// list document, which stays alive for the run).
using ListRowsByKey = QHash<QString, xml::Node>;

struct VoucherBuild {
  db::Recordset& rsResult;            // the group's result lines, sorted
  db::Recordset& rsHead;              // empty, from the head template
  db::Recordset& rsBody;              // empty, from the line template
  db::Connection& cnRun;              // the run's connection, transaction open
  QString& sVtId;                     // template id of the clerk's rule
  const ListRowsByKey& dictHeadRows;  // head list rows ("modid" / "modetailsid")
  const ListRowsByKey& dictBodyRows;  // component rows ("allocateid" / "momaterialsid")
};

// Ends a voucher run: the run rolls back, closes its connection, shows the
// text and keeps the lists. Builders throw it for a line they cannot build
// soundly (a result line whose component or order line is gone, say); a
// db::Error ends the run the same way.
class VoucherRunError : public platform::Error {
 public:
  explicit VoucherRunError(const QString& message) : platform::Error(message) {}
};

}  // namespace issuedesk
