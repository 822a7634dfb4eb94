#include "host/db/barcode/barcode_procedures.h"

#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <mutex>

namespace host::scanning {

namespace {

// The codes packed in a box, as the barcode view shows them, in their order
// in the box. A retired code is not among them.
void expandBox(db::Connection& conn, db::ProcedureArgs& args) {
  db::Recordset contents =
      db::openText(conn,
                   QStringLiteral("select * from v_zr_barcodemain where cboxcode = ? and isnull(cnousemaker,'') = '' "
                                  "order by irowno, barcode"),
                   db::positional({args.value(QStringLiteral("@cBoxCode"))}));
  args.resultSets().push_back(db::resultSetOf(contents));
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
