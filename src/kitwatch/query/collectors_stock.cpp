// The stock-record collectors: unaudited out-records still to go out, and
// unaudited in-records and out-record returns still to come in, from the
// first day of the stock start period on; one statement per record type.

#include "kitwatch/query/collector_frame.h"

namespace kitwatch::frame {

namespace {

QByteArray stockRecordStatement(const char* column, const char* qty, const char* hints, const char* quantityTest) {
  return positional(
      QStringLiteral("rdrecords{NN}.cInvCode"), column, QLatin1String(qty), QStringLiteral("dDate"),
      QStringLiteral("rdrecords{NN}"), QStringLiteral("isnull(rdrecords{NN}.isotype,0)"),
      QStringLiteral("isnull(rdrecords{NN}.isodid,'')"),
      QStringLiteral(
          "FROM rdrecord{NN} with (nolock) INNER JOIN rdrecords{NN} with (nolock) ON rdrecord{NN}.id = "
          "rdrecords{NN}.id INNER JOIN Inventory%1 ON rdrecords{NN}.cInvCode = Inventory.cInvCode LEFT JOIN "
          "WareHouse%1 ON rdrecord{NN}.cWhCode = WareHouse.cWhCode WHERE bInAvailCalcu = 1 and dDate <= '%2' AND "
          "dDate >='{P}' AND IsNull(rdrecord{NN}.cHandler ,N'') =N''")
              .replace(QLatin1String("%1"), QLatin1String(hints)) +
          QLatin1String(quantityTest) +
          // A record without a source or business type is no transfer and no
          // false return: it counts.
          QStringLiteral(" AND IsNull(cSource,N'') <> N'调拨' and IsNull(rdrecord{NN}.cbustype,N'') <> N'假退料'"));
}

}  // namespace

std::vector<CollectorDef> stockRecordCollectorDefs() {
  const std::vector<CollectorClause> clauses{{ClauseKind::Rights},
                                             {ClauseKind::InvCond},
                                             {ClauseKind::WarehouseClosed, "rdrecord{NN}.cWhCode"},
                                             {ClauseKind::Factory, "WareHouse.cfactorycode"}};
  const auto perType = [&](QByteArray sql) {
    CollectorSql s{std::move(sql), clauses};
    s.perVouchType = true;
    return s;
  };
  return {
      {.name = "insertDFHLStockOut",
       .statements = {perType(stockRecordStatement("DFHL", "(iQuantity)", "", " AND rdrecords{NN}.iQuantity > 0"))}},
      {.name = "insertDHDJStockIn",
       .statements = {perType(stockRecordStatement("DHDJ", "(iQuantity)", " with (nolock)", ""))}},
      {.name = "insertDHDJStockOutReturn",
       .statements = {perType(
           stockRecordStatement("DHDJ", "(ABS(iQuantity))", " with (nolock)", " AND rdrecords{NN}.iQuantity < 0"))}}};
}

}  // namespace kitwatch::frame
