#include "host/scanning/barcode_procedures.h"

#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <mutex>

namespace host::scanning {

namespace {

// The rows of a query as a procedure's result set.
db::ResultSet resultOf(db::Recordset& rs) {
  db::ResultSet result;
  const int width = rs.Fields().Count();
  for (int i = 0; i < width; ++i) result.columns.push_back(rs.Fields(i).Info());
  result.rows = db::Rows(static_cast<std::size_t>(width));
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<QVariant> row;
    row.reserve(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) row.push_back(rs.Fields(i).Value());
    result.rows.push_back(row);
  }
  return result;
}

// The codes packed in a box, as the barcode view shows them, in their order
// in the box. A retired code is not among them.
void expandBox(db::Connection& conn, db::ProcedureArgs& args) {
  db::Recordset contents = db::openText(
      conn,
      QStringLiteral("select * from v_zr_barcodemain where cboxcode = ? and isnull(cnousemaker,'') = '' "
                     "order by irowno, barcode"),
      db::positional({args.value(QStringLiteral("@cBoxCode"))}));
  args.resultSets().push_back(resultOf(contents));
}

}  // namespace

void registerBarcodeProcedures() {
  static std::once_flag once;
  std::call_once(once, [] {
    db::registerProcedure(QString::fromLatin1(kExpandBoxProcedure), {QStringLiteral("@cBoxCode")},
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            expandBox(c, args);
                            return QVariant();
                          });
  });
}

}  // namespace host::scanning
