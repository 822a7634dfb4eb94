/*
 * Flags a quotation's detail lines through a procedure the driver finds by name: the given id
 * selects the main row, whose cCode leads to the details.
 */
#include "host/db/workflow/quote_procedure.h"

#include "platform/db/procedures.h"
#include "platform/db/text_command.h"

#include <mutex>

namespace host::workflow {

namespace {

// The quotation's approval on its detail lines.
QVariant quoteMainProcedure(db::Connection& connection, db::ProcedureArgs& args) {
  const long long n = db::executeText(connection,
                                      QStringLiteral("update d set cFlag = 1 from ZrWq_PO_QuoteDetails d inner join "
                                                     "ZrWq_PO_QuoteMain m on m.cCode = d.cCode where m.ID = @id"),
                                      {{QStringLiteral("@id"), args.value(QStringLiteral("@zID")).toInt()}});
  // The update does not test cFlag, so lines already flagged match again and a repeated call also
  // returns 0.
  return n > 0 ? 0 : 1;
}

}  // namespace

void registerQuoteProcedure() {
  static std::once_flag once;
  std::call_once(once, [] {
    db::registerProcedure(QStringLiteral("Sp_ZrWq_PO_QuoteMain"), {QStringLiteral("@zID")}, quoteMainProcedure);
  });
}

}  // namespace host::workflow
