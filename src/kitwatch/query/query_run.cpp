/*
 * Turns what the clerk chose in the selection form into the session state of a run and opens a
 * result view on it. RunQuery wraps the inner runQuery and turns an exception into a host message
 * and false. runQuery checks the rows and dates first, then fills the warehouse table, closes the
 * earlier view and builds the demand inside one StepTransaction; the new view is made after the
 * commit. The functions below it write the warehouse and factory conditions as text and run
 * nothing themselves.
 */
#include "kitwatch/query/query_run.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "hostapi/services.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/frm_qlzw_rules.h"
#include "kitwatch/query/step_transaction.h"
#include "kitwatch/session.h"
#include "kitwatch/view_seams.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"

namespace kitwatch {

namespace {

// The limit itself passes unasked: 100 ticked rows run at once, 101 bring up the question.
constexpr int kAskAbove = 100;
const QString kViewFormKey = QStringLiteral("frmQlzw_View2_key");

// The date of a box as the run keeps it; an empty box keeps `kept`, or the
// login date when there is none yet. A text that is no date throws.
QString runDate(const Session& s, const QString& box, const QString& kept) {
  const QString text = box.trimmed();
  if (text.isEmpty()) {
    // The kept date goes back as it stands, without being parsed again.
    if (!kept.isEmpty()) return kept;
    const auto& login = s.g_Login;
    // Without a login, or with a login date that cannot be read, the invalid date here leads to
    // the machine's current date.
    const QDate d = login ? values::dateOf(login->CurDate()) : QDate();
    return (d.isValid() ? d : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
  }
  const QDate d = values::dateOf(text);
  if (!d.isValid())
    throw std::runtime_error((s.KitText("Vela.Rb.Zr_Kitwatch.Msg040") + QStringLiteral(": ") + text).toStdString());
  return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// An empty warehouse list stops the query, but a list with nothing ticked passes, because runQuery
// then falls back on the clerk's rights. Order rows must be present and at least one of them
// ticked.
bool checkQueryInput(const Session& s, const QueryInput& in, const QString& orderTypeName) {
  if (in.warehouses.empty()) {
    s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.Msg170") + s.KitText("Vela.Rb.Zr_Kitwatch.WarehouseWord") +
                      QLatin1Char('!'));
    return false;
  }
  if (in.hasOrderRows && !in.picks.empty()) return true;
  s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.Msg170") + orderTypeName + QLatin1Char('!'));
  return false;
}

// Closes the view of an earlier run, dropping its work tables.
void closeEarlierView(Session& s) {
  // The session lets go of the view before ExitForm runs, so code reached from the exit no longer
  // finds it in g_frmView. A null pointer or a view of another kind fails the cast and is left
  // alone.
  KitView* old = s.g_frmView;
  s.g_frmView = nullptr;
  if (auto* view = dynamic_cast<KitResultView*>(old)) {
    int cancel = 1, unloadMode = 1;
    view->ExitForm(cancel, unloadMode);
  }
}

// planWhere is not copied, as it narrows the order list and not the demand. Call this after
// closeEarlierView, so that the old view still finds its own settings while it exits.
void commitDraft(Session& s, const SelectionDraft& d) {
  s.g_iOrderType = d.orderType;
  s.g_sOrderTypeName = d.orderTypeName;
  s.g_sFilterWhere = d.filterWhere;
  s.g_sCloseState = d.closeState;
  s.g_sIsoTypeCond = d.isoTypeCond;
  s.sInvCodeFrom = d.invCodeFrom;
  s.sInvCodeTo = d.invCodeTo;
  s.sFreeItemFilter = d.freeItemCond;
  s.sInvDefineFilter = d.invDefineCond;
  s.g_bSpreadByBom = d.spreadByBom;
}

bool runQuery(Session& s, const QueryInput& in, const QueryHooks& hooks) {
  // The flag is off while the hook stores the setting, and stays off if the hook throws.
  s.g_bShowNet = false;
  if (hooks.storeShowNet) hooks.storeShowNet(in.showNet);
  s.g_bShowNet = in.showNet;
  s.bKeepZeroNet = in.showNet;
  s.g_bBomVersionChosen = false;
  s.g_bLpFree = in.lpFree;
  s.g_bPu = in.pu;

  const QString typeName = in.draft.orderTypeName;
  const int count = static_cast<int>(in.picks.size());
  if (count > kAskAbove && hooks.confirm &&
      !hooks.confirm(s.KitText("Vela.Rb.Zr_Kitwatch.Msg020") + typeName + s.KitText("Vela.Rb.Zr_Kitwatch.Msg030")))
    return false;
  if (!checkQueryInput(s, in, typeName)) return false;
  // Dates are checked before anything of the last run is touched.
  const QString viewFrom = runDate(s, in.viewFrom, s.g_dViewFrom);
  // An empty end box without a kept end takes the start just worked out, not the login date: a
  // start of 2024-03-01 gives a one-day range.
  const QString viewTo = runDate(s, in.viewTo, s.g_dViewTo.isEmpty() ? viewFrom : s.g_dViewTo);

  // Warehouses: every one, the ticked ones, or (none ticked) those of the rights.
  QStringList all, chosen, chosenNames;
  for (const WarehouseEntry& w : in.warehouses) {
    all << w.code;
    if (w.ticked) chosen << w.code, chosenNames << w.name;
  }
  const QString allList = QuoteList(all);
  s.sAllWarehouses = allList;
  s.g_bSingleWh = false;
  s.g_sSingleWh.clear();
  s.g_SelWarehouse.clear();
  // The ticked codes are a subset of the list, so equal sizes mean that everything is ticked. The
  // names then hold the codes too.
  if (chosen.size() == all.size()) {
    s.g_sWhList = s.g_sWhNames = allList;
  } else {
    s.g_sWhList = QuoteList(chosen);
    if (!chosen.isEmpty()) s.g_sWhNames = QuoteList(chosenNames);
  }
  // The single warehouse is kept twice: g_sSingleWh as the quoted list text, g_SelWarehouse as the
  // bare code.
  if (!s.g_sWhList.isEmpty() && chosen.size() == 1) {
    s.g_bSingleWh = true;
    s.g_sSingleWh = s.g_sWhList;
    s.g_SelWarehouse = chosen.front();
  }
  QString rights;
  // Rights are fetched when nothing is ticked; with ticked codes warehouseFillSql does not read
  // them.
  if (s.g_sWhList.isEmpty() && s.g_SysLogin) {
    rights = MultiFactoryAccount(s)
                 ? s.g_SysLogin->GetWHAuthWithFactory(QString(), QStringLiteral("R"))
                 : s.g_SysLogin->GetAuthString(QStringLiteral("Warehouse"), QString(), QStringLiteral("R"));
  }
  const QString table = WarehouseTable(s);
  db::Connection& conn = *s.g_Conn;
  // The warehouse table, the earlier view's tables dropped and the demand
  // are one transaction: one commit of the account's file, not one a table.
  StepTransaction transaction(conn);
  // The table is made anew, so no codes of an earlier run remain in it.
  hostapi::hostHelper().DropTableIfExists(conn, table);
  db::executeText(conn, QStringLiteral("CREATE TABLE %1 (cwhcode nvarchar(10))").arg(table));
  db::executeText(conn, warehouseFillSql(
                            table, s.g_sWhList.isEmpty() ? QStringList() : (chosen.size() == all.size() ? all : chosen),
                            rights, factoryCodes(in.factoryText)));
  // The condition is a subquery on the work table, not a list of codes, so the table must exist
  // for as long as statements use this text.
  s.g_sWhCondition = QStringLiteral(" select cwhcode from %1 ").arg(table);

  const QString factoryRights =
      s.g_SysLogin ? s.g_SysLogin->GetAuthString(QStringLiteral("factory"), QString(), QStringLiteral("W")) : QString();
  s.sFactoryCond = factoryCondition(in.factoryText, factoryRights);

  // The order matters: the old view exits while the session still holds its filter and dates, and
  // after that the new ones are written.
  closeEarlierView(s);
  commitDraft(s, in.draft);
  s.g_dViewFrom = viewFrom;
  s.g_dViewTo = viewTo;

  DemandRequest request;
  request.orderType = in.draft.orderType;
  request.closeState = closeStateOf(s, in.draft.closeState, s.g_Login ? s.g_Login->LanguageRegion() : s.g_sLanguage);
  request.filterWhere = in.draft.filterWhere;
  request.warehouseQuery = s.g_sWhCondition;
  request.date = viewFrom;
  request.lpFree = in.lpFree;
  request.picks = in.picks;
  const bool built = BuildDemand(s, request);
  // The commit comes before the result is looked at, so the new warehouse table and the exit of
  // the old view stand even when no demand was built. An exception leaves before this line.
  transaction.commit();
  if (!built) {
    s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.Msg170") + typeName + QLatin1Char('!'));
    return false;
  }
  s.g_sViewDate = viewFrom;

  KitResultView* view = NewResultView(s);
  if (!view) {
    s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.ViewMissing"));
    return false;
  }
  // The form closes once a view exists; the stops above return with it still open.
  if (hooks.closeForm) hooks.closeForm();
  s.g_frmView = view;
  QWidget* widget = view->Widget();
  // With the host's service the view opens in a host form, otherwise as a window of its own.
  if (s.Business && widget) {
    const auto env = s.Business->CreateFormEnv(kViewFormKey, widget);
    s.Business->ShowForm(widget, QStringLiteral("ST"), kViewFormKey, false, true, env);
  } else if (widget) {
    view->ShowAlone();
  }
  const QString countText = QString::number(count);
  view->SetCountCaptions(countText, countText);
  return true;
}

}  // namespace

// The brackets are added because the rebuild takes a whole list, and the answer keeps them:
// callers write "in %1", not "in (%1)".
QString rightsInList(const QString& rights) {
  // Only the quoted codes of what the host hands on go on.
  return rights.trimmed().isEmpty() ? QString()
                                    : values::rebuildSqlLiteralList(QLatin1Char('(') + rights + QLatin1Char(')'));
}

// For example "01, ,02," gives 01 and 02.
QStringList factoryCodes(const QString& boxText) {
  QStringList codes;
  for (const QString& piece : boxText.split(QLatin1Char(','))) {
    const QString code = piece.trimmed();
    if (!code.isEmpty()) codes << code;
  }
  return codes;
}

QString factoryCondition(const QString& boxText, const QString& rights) {
  const QStringList codes = factoryCodes(boxText);
  return codes.isEmpty() ? rights : values::sqlLiteralList(codes);
}

// Ticked codes are taken as they are, without the rights, factory or bMRP tests. In the other
// branch the left join keeps a warehouse that has no factory, until factories are given: its null
// code then fails the IN. A null bMRP counts as on.
QString warehouseFillSql(const QString& table, const QStringList& chosen, const QString& rights,
                         const QStringList& factories) {
  if (!chosen.isEmpty())
    return QStringLiteral("insert into %1 (cwhcode) select cWhCode from Warehouse where cWhCode in (%2)")
        .arg(table, values::sqlLiteralList(chosen));
  QString sql = QStringLiteral(
                    "insert into %1 (cwhcode) select Warehouse.cWhCode from Warehouse left join factory on "
                    "Warehouse.cfactorycode = factory.cfactorycode where 1=1")
                    .arg(table);
  const QString rightsList = rightsInList(rights);
  if (!rightsList.isEmpty()) sql += QStringLiteral(" and Warehouse.cWhCode in %1").arg(rightsList);
  if (!factories.isEmpty())
    sql += QStringLiteral(" and factory.cfactorycode in (%1)").arg(values::sqlLiteralList(factories));
  return sql + QStringLiteral(" and isnull(Warehouse.bMRP,1)=1");
}

QString WarehouseTable(const Session& s) { return s.workTableName(QStringLiteral("_Warehouse")); }

bool RunQuery(Session& s, const QueryInput& input, const QueryHooks& hooks) {
  try {
    return runQuery(s, input, hooks);
  } catch (const BadPriority& e) {
    s.ShowHostMessage(e.message());
  } catch (const std::exception& e) {
    // The text is read as UTF-8, which is what toStdString in runDate wrote.
    s.ShowHostMessage(QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace kitwatch
