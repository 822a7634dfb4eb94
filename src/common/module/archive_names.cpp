/*
 * Looks up one column of an archive table by another, with the table and both columns chosen by a
 * kind text. archiveName finds the kind in kArchiveKinds and queryArchiveName builds and runs the
 * statement on the caller's connection. Unknown kind, missing row, Null value and failed read all
 * come back as the same empty text, so a caller cannot tell them apart.
 */
#include "common/module/archive_names.h"

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QVariant>

#include <stdexcept>

namespace modsvc {
namespace {

// The table and column texts are joined into the statement unescaped, so they must stay fixed
// literals; only the code is bound.
struct ArchiveKind {
  const char* kind;
  const char* table;
  const char* nameColumn;
  const char* codeColumn;
};

// nameColumn is what is selected and codeColumn is what is matched. WAREHOUSE1 swaps them, giving
// "select cWhCode as name from Warehouse where cWhName=?". The table is scanned from the top and
// the first equal kind wins, so a second entry with the same kind would never be reached.
constexpr ArchiveKind kArchiveKinds[] = {
    {"INVENTORY", "Inventory", "cInvName", "cInvCode"},
    {"INVENTORYC", "Inventory", "cInvCCode", "cInvCode"},
    {"INVENTORYstd", "Inventory", "cInvStd", "cInvCode"},
    {"INVENTORYAdd", "Inventory", "cInvAddCode", "cInvCode"},
    {"VENDOR", "Vendor", "cVenAbbName", "cVenCode"},
    {"CUSTOMER", "Customer", "cCusAbbName", "cCusCode"},
    {"CUSTOMERALL", "Customer", "cCusAbbName", "cCusCode"},
    {"WAREHOUSE", "Warehouse", "cWhName", "cWhCode"},
    {"WAREHOUSE1", "Warehouse", "cWhCode", "cWhName"},  // reverse: the code of a name
    {"RDSTYLE", "Rd_Style", "cRdName", "cRdCode"},
    {"PERSON", "Person", "cPersonName", "cPersonCode"},
    {"SETTLESTYLE", "SettleStyle", "cSSName", "cSSCode"},
    {"INVENTORYCLASS", "InventoryClass", "cInvCName", "cInvCCode"},
    {"VENDORCLASS", "VendorClass", "cSCName", "cSCCode"},
    {"CUSTOMERCLASS", "CustomerClass", "cCCName", "cCCCode"},
    {"BANK", "Bank", "cBName", "cBCode"},
    {"FOREIGNCURRENCY", "ForeignCurrency", "cExchName", "cExchCode"},
    {"DEPARTMENT", "Department", "cDepName", "cDepCode"},
    {"EXPENSEITEM", "ExpenseItem", "cExpName", "cExpCode"},
    {"ECOCLASS", "EcoClass", "cEcoName", "cEcoCode"},
    {"PURCHASETYPE", "PurchaseType", "cPTName", "cPTCode"},
    {"SALETYPE", "SaleType", "cSTName", "cSTCode"},
    {"SHIPPINGCHOICE", "ShippingChoice", "cSCName", "cSCCode"},
    {"PAYCONDITION", "PayCondition", "cPayName", "cPayCode"},
};

// The name column's trimmed value of the first row; the empty text when there
// is none. The code is bound as a parameter, so a quote in a typed code
// cannot change the statement.
QString queryArchiveName(db::Connection& conn, const ArchiveKind& kind, const QString& code) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdText);
  // The alias gives the result one field name whichever column was selected, so the read below
  // serves every kind.
  command.setCommandText(QStringLiteral("select ") + QLatin1String(kind.nameColumn) + QStringLiteral(" as name from ") +
                         QLatin1String(kind.table) + QStringLiteral(" where ") + QLatin1String(kind.codeColumn) +
                         QStringLiteral("=?"));
  command.Parameters().Append(
      command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, code));
  db::Recordset rs = command.Execute();
  // State is tested first because a recordset that is not open has no position for Eof to report.
  if (rs.State() != db::adStateOpen || rs.Eof()) return QString();
  const QVariant value = rs.Fields(QStringLiteral("Name")).Value();
  return value.isNull() ? QString() : value.toString().trimmed();
}

}  // namespace

QString archiveName(db::Connection& conn, const QString& code, const QString& kind) {
  for (const ArchiveKind& k : kArchiveKinds) {
    if (kind != QLatin1String(k.kind)) continue;
    // Only std::runtime_error and types derived from it turn into the empty text; other exceptions
    // pass on to the caller.
    try {
      return queryArchiveName(conn, k, code);
    } catch (const std::runtime_error&) {
      return QString();
    }
  }
  return QString();
}

}  // namespace modsvc
