/*
 * Prepares a voucher or transfer run that needs no window. The constructor works through a chain
 * in which each step uses the one before: open the account, log in, load the system, set up the
 * refer object, fill the session, list and tick lines, confirm them. That leaves heads, bodies and
 * results, which chooseRule groups and site hands out, and the dictionaries in state, which
 * buildContext passes on. What buildContext and site return points back into this object, so it
 * must outlive them.
 */
#include "issue_run_setup.h"
#include "issuedesk/core/frm_refer_rules.h"

#include "bench_rows.h"

#include "host/demo/demo_column_sets.h"
#include "host/services/colset/column_set.h"
#include "host/services/refer/refer_factory.h"
#include "hostapi/services.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/refer_confirm_issue.h"
#include "issuedesk/demo/demo_column_sets.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_sel_vtid.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "wareside/registration.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace runbench {

namespace {

using benchrows::scalar;
using listdoc::ListDoc;

// The name is converted once, here; the object itself is made when the returned function is
// called, a new com::create for each call.
template <class T>
std::function<std::shared_ptr<T>()> factory(const char16_t* className) {
  return [name = QString::fromUtf16(className)] { return com::create<T>(name); };
}

}  // namespace

// Runs before the account is made because registered_ is declared ahead of it: members are built
// in the order of their declaration, not of the initializer list.
RunSetup::Registered::Registered() {
  // As the program registers them: without the builders' item, warehouse
  // and dispatch-type objects and the line services a run skips work.
  host::registerAll();
}

RunSetup::RunSetup(const Options& o) : options(o), account(o.name, o.scale, o.server) {
  conn.Open(account.connectionText());
  QString error;
  login = host::ClientLogin::logIn(account.connectionText(), QStringLiteral("demo"), QString(),
                                   QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  if (!login) throw std::runtime_error("login: " + error.toStdString());
  system = std::make_shared<host::QsLogin>();
  if (!system->Load(login)) throw std::runtime_error("the server-side login did not load");
  refer = std::make_shared<host::refer::ReferObject>(options.mode);
  refer->init(system, options.instance);
  // When no set has the wanted key, nothing is set and nothing is thrown here; confirm() later
  // reads the select list back from refer.
  for (const host::ColumnSet& set : host::columnSetsOf(issuedesk::demoColumnSets()))
    if (set.key == options.resultColumnSet) refer->setColSetSqlResult(host::selectList(set));
  session.g_Conn = conn;
  session.g_oRefer = refer;
  session.g_oSys = system;
  session.g_oLogin = login;
  // A pointer to a member of this same object, which a copy of the object would leave aimed at the
  // original.
  state.session = &session;

  listLines();
  confirm();
}

RunSetup::~RunSetup() = default;

// Ticked order lines and their component lines, up to `rows` lines.
void RunSetup::listLines() {
  bool all = true;
  long pageCount = 0, page = 1, records = 0;
  heads = ListDoc(refer->GetDataHead(all, 0, pageCount, page, records));
  QStringList keys;
  for (const xml::Node& row : heads.rows())
    keys << values::sqlLiteral(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
  // Has to come before GetDataBody, so that the condition with the listed heads' keys is in place
  // when the lines are asked for.
  refer->setAppendCondition(keys.join(QLatin1Char(',')));
  bodies = ListDoc(refer->GetDataBody(true));
  int kept = 0;
  QSet<QString> tickedHeads;
  // The first options.rows lines are ticked and the rest removed: with 1000 asked and 1200 listed,
  // the last 200 go.
  for (xml::Node row : bodies.rows()) {
    if (kept >= options.rows) {
      row.parentNode().removeChild(row);
      continue;
    }
    bodies.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
    tickedHeads.insert(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
    ++kept;
  }
  bodies = ListDoc(bodies.document());
  // A head stays only if at least one of its lines was kept above.
  for (xml::Node row : heads.rows()) {
    if (tickedHeads.contains(ListDoc::value(row, QStringLiteral("modid")).value_or(QString())))
      heads.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
    else
      row.parentNode().removeChild(row);
  }
  heads = ListDoc(heads.document());
  if (kept < options.rows)
    std::printf("note: the account lists %d component lines of the %d asked; use a larger --scale\n", kept,
                options.rows);
  state.iMode = options.mode;
  // Both dictionaries must exist, even the second, which stays empty here: buildContext
  // dereferences them.
  state.dicBodyIds.emplace();
  state.dicBodyIdsOm.emplace();
  for (const xml::Node& row : bodies.chosenRows()) {
    // The key is a number, not text; a missing or unreadable allocateid becomes 0.
    const QVariant key(ListDoc::value(row, QStringLiteral("allocateid")).value_or(QString()).toLongLong());
    // On a repeated allocateid the first line's value stays.
    if (!state.dicBodyIds->Exists(key))
      state.dicBodyIds->Add(key, ListDoc::value(row, QStringLiteral("kots")).value_or(QString()));
  }
}

// Out of the warehouse that holds most, typed as the clerk would.
void RunSetup::confirm() {
  warehouseCode =
      scalar(conn, QStringLiteral("select cWhCode from CurrentStock group by cWhCode order by sum(iQuantity) desc"))
          .toString();
  issuedesk::ConfirmIssueContext c;
  c.mode = options.mode;
  c.warehouseText =
      scalar(conn,
             QStringLiteral("select cWhName from Warehouse where cWhCode = %1").arg(values::sqlLiteral(warehouseCode)))
          .toString();
  c.conn = conn;
  c.resultSelectList = refer->ColSetSqlResult();
  c.session = &session;
  // The last list passed has a schema but no rows. A missing result becomes an empty ListDoc, so
  // the row count check below catches that case too.
  results = ListDoc(
      issuedesk::BuildConfirmIssue(
          c, heads, bodies, ListDoc::fromXml(benchsupport::listSchema({"allocateid"}, 60) + benchsupport::kListEnd))
          .value_or(ListDoc()));
  if (results.rowCount() == 0) throw std::runtime_error("confirm issue made no result line");
}

// Each key needs 15 values in the order of the where clause: warehouse, item, ten free items,
// batch, isotype, isodid. The same list binds the count and the update and, with a new ItemId in
// front, the insert.
void RunSetup::stockUp(const std::vector<QVariantList>& keys, bool pieces) {
  using namespace benchrows;
  QString where = QStringLiteral(" where cWhCode = ? and cInvCode = ?");
  for (int i = 1; i <= 10; ++i) where += QStringLiteral(" and cFree%1 = ?").arg(i);
  where += QStringLiteral(" and cBatch = ? and cvmivencode = '' and isotype = ? and isodid = ?");
  conn.BeginTrans();
  // The id is raised before use, so the first new row gets the highest ItemId plus 1001, or 1001
  // in an empty table.
  long long id = scalar(conn, QStringLiteral("select isnull(max(ItemId), 0) from CurrentStock")).toLongLong() + 1000;
  // Without isnull a null quantity would stay null after the addition.
  db::Command more =
      prepared(conn, QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity, 0) + 1000000") +
                         (pieces ? QStringLiteral(", iNum = isnull(iNum, 0) + 1000000") : QString()) + where);
  db::Command held = prepared(conn, QStringLiteral("select count(*) from CurrentStock") + where);
  db::Command insert = prepared(
      conn, QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cFree2, cFree3, cFree4, "
                           "cFree5, cFree6, cFree7, cFree8, cFree9, cFree10, cBatch, cvmivencode, isotype, isodid, "
                           "iQuantity, iNum) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, 1000000, %1)")
                .arg(pieces ? 1000000 : 0));
  db::Command noTop = prepared(conn, QStringLiteral("update Inventory set iTopSum = null where cInvCode = ?"));
  QSet<QString> seen;
  for (const QVariantList& key : keys) {
    QStringList text;
    for (const QVariant& v : key) text << v.toString();
    // The separator keeps neighbouring values apart: "1", "23" and "12", "3" would otherwise both
    // read "123".
    if (seen.contains(text.join(QChar(0x1f)))) continue;
    seen.insert(text.join(QChar(0x1f)));
    bindAll(held, key);
    db::Recordset count = held.Execute();
    const bool there = count.Fields(0).Value().toLongLong() > 0;
    count.Close();
    bindAll(more, key);
    more.Execute();
    // The update above changed nothing for a missing row, so the insert brings the million itself.
    // Inserting before updating would give two million.
    if (!there) {
      bindAll(insert, QVariantList{++id} + key);
      insert.Execute();
    }
    bindAll(noTop, {key[1]});
    noTop.Execute();
  }
  conn.CommitTrans();
  // A site's server gathers its tables' statistics soon after they grow
  // (autovacuum); without them the planner takes every table for a few
  // pages. The run is measured on the account as the site would have it.
  account.gatherStatistics();
}

// Boxes 1 to 7 of the rule's text; 0 stands for no box.
void RunSetup::chooseRule(int wanted, int vtId, bool atLeast) {
  // Better: as many as wanted or more (when asked for), then closer.
  auto better = [&](int n, int than) {
    // With wanted 10 and atLeast, 14 beats 9 although 9 is closer; without it 9 wins. Equal
    // distances are not better, so the earlier rule stays.
    if (atLeast && (n >= wanted) != (than >= wanted)) return n >= wanted;
    return std::abs(n - wanted) < std::abs(than - wanted);
  };
  bool first = true;
  for (int one = 0; one < issuedesk::kGroupBoxCount; ++one) {
    // Starting at one tries each pair once. Zero twice sets no box, and zero with 3 sets box 3
    // alone; equal numbers repeat such a single-box rule, which changes nothing.
    for (int two = one; two < issuedesk::kGroupBoxCount; ++two) {
      QString text(issuedesk::kGroupBoxCount, QLatin1Char('0'));
      if (one > 0) text[one] = QLatin1Char('1');
      if (two > 0) text[two] = QLatin1Char('1');
      const QStringList columns = issuedesk::VoucherGroupColumns(text, options.mode);
      // Each rule is tried on the confirmed lines, sorted and cut by the same columns; the number
      // of groups is what is compared with wanted.
      issuedesk::SortedLines sorted = issuedesk::SortResultLines(results.document(), columns);
      const int n = static_cast<int>(issuedesk::CutGroups(sorted.recordset, columns).size());
      if (first || better(n, groups)) {
        first = false;
        groups = n;
        iGroup = text;
      }
    }
  }
  issuedesk::SaveGroupingRule(refer->conn(), login->cUserName(), options.mode, iGroup, vtId);
}

issuedesk::VoucherBuildContext RunSetup::buildContext() {
  issuedesk::VoucherBuildContext context;
  context.iMode = options.mode;
  context.issueDate = QStringLiteral("2024-06-03");
  // Addresses of the values inside the optionals, valid until listLines() emplaces them again or
  // this object ends.
  context.bodyKots = &*state.dicBodyIds;
  context.bodyMaterialIds = &*state.dicBodyIdsOm;
  context.system = system;
  context.login = system->OldLogin();
  context.account = system->GetAccount();
  context.referConnection = refer->conn();
  context.isProxyWarehouse = [this](const QString& code) { return issuedesk::lookups::ProxyWarehouse(session, code); };
  context.helper = &hostapi::hostHelper();
  context.makeItemLoader = factory<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  context.makeWarehouseLoader = factory<hostapi::WarehouseService>(hostapi::kWarehouseServiceClassName);
  context.makeRdType = factory<hostapi::VouchRdType>(hostapi::kVouchRdTypeClassName);
  context.makeVoucherHelper = factory<hostapi::VoucherHelper>(hostapi::kVoucherHelperClassName);
  return context;
}

issuedesk::VoucherRunSite RunSetup::site(std::function<void(issuedesk::VoucherBuild&)> build,
                                         std::function<std::shared_ptr<hostapi::VoucherCO>()> newVoucherCO) {
  issuedesk::VoucherRunSite s;
  s.iMode = options.mode;
  s.state = &state;
  s.system = system;
  s.referConnection = refer->conn();
  s.newVoucherCO = std::move(newVoucherCO);
  // Every call gives a fresh copy, so a run that changes its documents leaves the prepared lists
  // as they were for the next run.
  s.resultDom = [this] { return results.document().cloneDocument(); };
  s.headDom = [this] { return heads.document().cloneDocument(); };
  s.bodyDom = [this] { return bodies.document().cloneDocument(); };
  s.checkBox = [](int) { return 0; };
  s.build = std::move(build);
  // These do nothing but must be set: calling an empty std::function throws
  // std::bad_function_call.
  s.emptyLists = [] {};
  s.progressShow = [](int) {};
  s.progressValue = [](int) {};
  s.progressHide = [] {};
  return s;
}

}  // namespace runbench
