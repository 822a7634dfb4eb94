/*
 * Ties the names under which the workbench calls the stock procedures to the C++ functions that do
 * the work. Each entry pairs a name and its parameter list with a lambda that reads the arguments
 * by name, turns them into text or int and passes them on with the connection it was handed. The
 * lambdas run no SQL themselves and return an empty QVariant, because the results are left as rows
 * in the run's tables.
 */
#include "host/db/stocksearch/stock_search_procedures.h"

#include "platform/db/procedures.h"
#include "platform/values/values.h"

#include <mutex>

namespace host::stocksearch {
namespace {

QString text(db::ProcedureArgs& args, const char* name) { return values::text(args.value(QString::fromLatin1(name))); }

// Null counts as 0, and so does text that is no number, since toInt then gives 0 without an error;
// a flag passed that way reads as not set.
int number(db::ProcedureArgs& args, const char* name) {
  const QVariant v = args.value(QString::fromLatin1(name));
  return v.isNull() ? 0 : v.toInt();
}

}  // namespace

void registerStockSearchProcedures() {
  // Concurrent first callers wait here until the registration is finished; if it throws, the flag
  // stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList stockParameters{QStringLiteral("@isWc"), QStringLiteral("@isBat"), QStringLiteral("@userId")};
    db::registerProcedure(QStringLiteral("prcMaterialOutStock"), stockParameters,
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            prcMaterialOutStock(c, text(args, "@isWc"), text(args, "@userId"), false);
                            return QVariant();
                          });
    // Same parameters and function as the entry above; only the last argument differs, true
    // choosing the outsourcing component lines.
    db::registerProcedure(QStringLiteral("prcMaterialOutStockWW"), stockParameters,
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            prcMaterialOutStock(c, text(args, "@isWc"), text(args, "@userId"), true);
                            return QVariant();
                          });
    db::registerProcedure(QStringLiteral("prcMaterialOutRight"),
                          {QStringLiteral("@strWc"), QStringLiteral("@userId"), QStringLiteral("@iFlg")},
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            prcMaterialOutRight(c, text(args, "@strWc"), text(args, "@userId"), number(args, "@iFlg"));
                            return QVariant();
                          });
    db::registerProcedure(QStringLiteral("prcMaterialOutAll"), {QStringLiteral("@userId")},
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            prcMaterialOutAll(c, text(args, "@userId"));
                            return QVariant();
                          });
    db::registerProcedure(QStringLiteral("prcMaterialOutWorkList"),
                          {QStringLiteral("@userId"), QStringLiteral("@ywFlg"), QStringLiteral("@iFlg")},
                          [](db::Connection& c, db::ProcedureArgs& args) {
                            // Both flags are ints, so swapping them would still compile: ywFlg
                            // comes first, then iFlg.
                            prcMaterialOutWorkList(c, text(args, "@userId"), number(args, "@ywFlg"),
                                                   number(args, "@iFlg"));
                            return QVariant();
                          });
  });
}

}  // namespace host::stocksearch
