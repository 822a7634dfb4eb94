/*
 * Builds the warehouse list and the factory picker's condition from the clerk's rights, and keeps
 * one yes/no choice in the registry. The rights come from the session's login as text, and
 * rightsInList turns them into an SQL list; when that list is empty, no rights condition is added.
 * LoadWarehouseRows runs the warehouse statement on the session's connection, while PickFactories
 * reports through its result what the clerk chose and whether a reload is due.
 */
#include "kitwatch/query/frm_qlzw_rules.h"

#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/ref_service.h"
#include "kitwatch/query/query_run.h"
#include "kitwatch/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/registry.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

namespace kitwatch {

namespace {

// Where the clerk's "show net" choice is kept: the per-user settings of the
// program, under the names the outlook has always used.
const QString kShowNetRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kShowNetKey =
    QStringLiteral("Software\\VB and VBA Program Settings\\Vela_Zr_Kitwatch_bShowNet\\bShowNet");
const QString kShowNetName = QStringLiteral("bShow");

}  // namespace

QString warehouseRowText(const QString& code, const QString& name, const QString& factoryName) {
  // leftJustified pads but does not cut: "01" is followed by eight blanks, while a code of ten or
  // more characters runs straight into the name.
  QString text = code.leftJustified(10, QLatin1Char(' ')) + name;
  if (!factoryName.isEmpty()) text += QStringLiteral(" (") + factoryName + QStringLiteral(") ");
  return text;
}

QString warehouseListSql(const QString& rights, const QString& factoryBox) {
  QString sql = QStringLiteral(
      " Select cWhCode,cWhName ,isnull(factory.cfactoryname,'') as cfactoryname From WareHouse left join factory on "
      "Warehouse.cfactorycode = factory.cfactorycode  where 1=1 ");
  const QString rightsList = rightsInList(rights);
  if (!rightsList.isEmpty()) sql += QStringLiteral(" and  WareHouse.cWhcode IN ") + rightsList;
  const QStringList factories = factoryCodes(factoryBox);
  // The test is on the joined factory's column, so once the box names a factory, warehouses
  // without one drop out in spite of the left join.
  if (!factories.isEmpty())
    sql += QStringLiteral(" and factory.cfactorycode in ( ") + values::sqlLiteralList(factories) + QStringLiteral(" )");
  return sql + QStringLiteral(
                   " and bMRP=1 AND isnull(WareHouse.bInAvailCalcu,0) =1 "
                   " order by factory.cfactorycode,Warehouse.cwhcode ");
}

std::vector<WarehouseListRow> LoadWarehouseRows(const Session& s, const QString& factoryBox) {
  const QString rights = s.g_SysLogin ? s.g_SysLogin->GetWHAuthWithFactory(QString(), QStringLiteral("R")) : QString();
  std::vector<WarehouseListRow> rows;
  db::Recordset rs = db::openText(*s.g_Conn, warehouseListSql(rights, factoryBox));
  for (; !rs.Eof(); rs.MoveNext()) {
    WarehouseListRow row;
    // Fields 0, 1 and 2 follow the select list of warehouseListSql: code, name, factory name.
    row.code = values::text(rs.Fields(0).Value());
    row.name = values::text(rs.Fields(1).Value());
    row.text = warehouseRowText(row.code, row.name, values::text(rs.Fields(2).Value()));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A session without an account, a null value and a value toBool cannot read all count as one
// factory, which hides the factory box.
bool MultiFactoryAccount(const Session& s) {
  if (!s.g_Account) return false;
  const QVariant multi = s.g_Account->AccountInfo(QStringLiteral("AAMultiFactoryEnabled"));
  try {
    return !multi.isNull() && values::toBool(multi);
  } catch (const std::exception&) {
    return false;
  }
}

QString factoryPickFilter(const QString& rights) {
  const QString list = rightsInList(rights);
  return list.isEmpty() ? QString() : QStringLiteral(" #FN[cfactorycode] IN") + list;
}

FactoryPick PickFactories(const Session& s, const QString& box) {
  FactoryPick out;
  // Set before the picker runs, so a failed call or a pick without rows returns the text as it
  // was.
  out.box = box;
  auto ref = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
  const QString rights =
      s.g_SysLogin ? s.g_SysLogin->GetAuthString(QStringLiteral("factory"), QString(), QStringLiteral("R")) : QString();
  const QString filter = factoryPickFilter(rights);
  ref->setFilterSQL(filter);
  ref->setRefID(QLatin1String(kFactoryRefId));
  ref->setMode(0);
  ref->setFilterSQL(filter);
  ref->setWeb(false);
  ref->setMetaXML(QLatin1String(kFactoryPickMeta));
  std::shared_ptr<db::Recordset> rows, chosen;
  if (!ref->ShowRef(s.g_Login, rows, chosen, out.error)) return out;
  out.shown = true;
  const QString before = box.trimmed();
  if (chosen) {
    QStringList codes;
    for (chosen->MoveFirst(); !chosen->Eof(); chosen->MoveNext())
      codes << values::text(chosen->Fields(QStringLiteral("cfactorycode")).Value());
    const QString picked = codes.join(QLatin1Char(','));
    if (!picked.isEmpty()) out.box = picked;
  }
  // Going from "f01 " to "F01" is no change, so pickFactories does not reload the warehouses for
  // it.
  out.changed = out.box.trimmed().toLower() != before.toLower();
  return out;
}

bool StoredShowNet() {
  // Starts as false, so a read that does not finish leaves the choice off; only the exact text "1"
  // turns it on.
  bool show = false;
  modsvc::passOver(
      [&] { show = sys::registryGetString(kShowNetRoot, kShowNetKey, kShowNetName) == QStringLiteral("1"); });
  return show;
}

void StoreShowNet(bool show) {
  sys::registrySetString(kShowNetRoot, kShowNetKey, kShowNetName, show ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace kitwatch
