#include "issuedesk/core/voucher_run_core.h"

#include "common/listdoc/listdoc.h"
#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_rows_save.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/frm_sel_vtid_rules.h"
#include "issuedesk/core/frm_sys_check_rules.h"
#include "issuedesk/mod_main.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/rowset_xml.h"
#include "platform/db/text_command.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QSet>

#include <optional>
#include <stdexcept>

namespace issuedesk {
namespace {

// The rows of a list document ("//z:row"), found by a plain walk.
constexpr char kRow[] = "z:row";

QString text(const char16_t* t) { return QString::fromUtf16(t); }

// Said when the clerk has no grouping rule or its template is gone: the
// grouping dialog's own text.
constexpr char kNoGroupingRuleKey[] = "Wareside.Issuedesk.SelVtid.NoRule";

// The description of an error that ends a run.
// A lock time-out outside a voucher's save is a wait for the account itself
// (an embedded account lets one run write at a time): the clerk is told so
// in his language, naming the kind of voucher (`transfer` or material-out).
QString describe(const std::exception& error, bool transfer) {
  if (const auto* run = dynamic_cast<const VoucherRunError*>(&error)) return run->message();
  if (const auto* database = dynamic_cast<const db::Error*>(&error)) {
    if (!db::isLockTimeout(*database)) return database->message();
    return modsvc::hostText("Wareside.Host.Voucher.LockTimeOut")
        .arg(modsvc::hostText(transfer ? "Wareside.Host.Voucher.Kind.Transfer"
                                       : "Wareside.Host.Voucher.Kind.MaterialOut"),
             modsvc::hostText("Wareside.Host.Voucher.Wait.Account"));
  }
  return QString::fromUtf8(error.what());
}

db::Recordset runQuery(const db::Connection& connection, const QString& statement, const QVariant& value) {
  const db::DataType type = value.typeId() == QMetaType::LongLong ? db::DataType::BigInt : db::DataType::VarWChar;
  return db::openText(connection, statement, {{QString(), value, type}});
}

bool hasRows(const xml::DomDocument& document, const QString& xpath) { return !document.selectNodes(xpath).isEmpty(); }

// A field value that reads as the number 1 (a bit column, a number or a text).
bool isOne(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const std::optional<double> n = values::toNumber(value.toString());
  return n && *n == 1;
}

// The key column of the head and component lists in a mode.
QString headKeyOfMode(int iMode) {
  return (iMode == 1 || iMode == 3) ? QStringLiteral("modetailsid") : QStringLiteral("modid");
}
QString bodyKeyOfMode(int iMode) {
  return (iMode == 1 || iMode == 3) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
}

// The rows of a list by their key (the first row of a key wins; rows without
// the key are not listed).
ListRowsByKey rowsByKey(const xml::DomDocument& list, const QString& keyColumn) {
  ListRowsByKey rows;
  for (const xml::Node& row : list.getElementsByTagName(kRow)) {
    const std::optional<QString> key = row.getAttribute(keyColumn);
    if (key && !rows.contains(*key)) rows.insert(*key, row);
  }
  return rows;
}

// The template document of a voucher table: its columns and "editprop", no rows.
xml::DomDocument templateDocument(const db::Connection& connection, const QString& table) {
  db::Recordset rs;
  rs.Open(QStringLiteral("Select *,'A' as editprop From %1 where 1=2").arg(table), connection, db::adOpenStatic,
          db::adLockBatchOptimistic);
  xml::DomDocument document = hostapi::hostHelper().RecordsetToDom(rs);
  rs.Close();
  return document;
}

// Hides the progress bar however the save loop ends.
struct ProgressGuard {
  const std::function<void()>& hide;
  ~ProgressGuard() {
    if (hide) hide();
  }
};

}  // namespace

// ---- documents and groups --------------------------------------------------

void SetRowAttribute(xml::DomDocument& document, const QString& name, const QString& value, long& row) {
  const xml::NodeList rows = document.getElementsByTagName(kRow);
  if (rows.isEmpty()) return;
  const QString attribute = name.toLower();
  if (row >= 1) {
    xml::Node target = rows.item(static_cast<int>(row));
    if (target && target.hasAttribute(attribute)) target.setAttribute(attribute, value);
    return;
  }
  for (xml::Node r : rows) r.setAttribute(attribute, value);
}

QStringList VoucherGroupColumns(const QString& iGroup, int iMode) {
  QStringList columns = GroupingColumns(iGroup);
  const QString receiving = QStringLiteral("cwhcode1");
  if ((iMode == 2 || iMode == 3) && !columns.contains(receiving)) columns << receiving;
  return columns;
}

SortedLines SortResultLines(const xml::DomDocument& result, const QStringList& keyColumns) {
  // Pending inserts sort with the other lines; the sorted view is kept as it
  // stands (CopyRows reads its records in this order, a pending insert as a
  // plain row).
  SortedLines sorted;
  sorted.recordset.Open(result);
  QStringList present;
  for (const QString& column : keyColumns)
    if (sorted.recordset.Fields().Exists(column)) present << column;
  if (!present.isEmpty()) sorted.recordset.setSort(present.join(QStringLiteral(", ")));
  return sorted;
}

namespace {

// Whether a line whose quantity reads `quantity` is issued: an empty one is
// not; one that is no number ends the run.
bool keepsQuantity(int position, const QString& quantity) {
  if (quantity.trimmed().isEmpty()) return false;
  const std::optional<double> n = values::toNumber(quantity);
  if (!n)
    throw VoucherRunError(QString::fromUtf16(u"第%1行工作结果的数量不是数字：%2").arg(position + 1).arg(quantity));
  return *n != 0;
}

}  // namespace

std::vector<VoucherGroup> CutGroups(db::Recordset& sorted, const QStringList& keyColumns) {
  // A column the list lacks, and an empty value, read as "".
  QStringList present;
  for (const QString& column : keyColumns) present << (sorted.Fields().Exists(column) ? column : QString());
  const bool hasQuantity = sorted.Fields().Exists(QStringLiteral("iquantity"));
  const auto textOf = [](const QVariant& value) { return value.isNull() ? QString() : value.toString(); };
  std::vector<VoucherGroup> groups;
  if (sorted.RecordCount() <= 0) return groups;
  VoucherGroup current;
  QStringList previousKey;
  int i = 0;
  for (sorted.MoveFirst(); !sorted.Eof(); sorted.MoveNext(), ++i) {
    QStringList key;
    for (const QString& column : present) key << (column.isEmpty() ? QString() : textOf(sorted.Fields(column).Value()));
    if (i == 0) {
      previousKey = key;
    } else if (key != previousKey) {
      current.key = i - 1;
      groups.push_back(std::move(current));
      current = VoucherGroup();
      previousKey = key;
    }
    const QVariant quantity = hasQuantity ? sorted.Fields(QStringLiteral("iquantity")).Value() : QVariant();
    // A number column's value is a number already; a text is read as the
    // list document's text would be.
    const bool keeps = quantity.typeId() == QMetaType::Double || quantity.typeId() == QMetaType::Int ||
                               quantity.typeId() == QMetaType::LongLong
                           ? quantity.toDouble() != 0
                           : keepsQuantity(i, textOf(quantity));
    if (keeps) current.rows.push_back(i);
  }
  if (i == 0) return groups;
  current.key = i - 1;
  groups.push_back(std::move(current));
  return groups;
}

xml::DomDocument MergeCheckDocuments(const std::vector<xml::DomDocument>& checks) {
  const QString block = QStringLiteral("//rs:data/zeroout");
  xml::DomDocument merged;
  xml::Node into;
  bool okOnly = false;
  for (const xml::DomDocument& check : checks) {
    const xml::Node zeroout = check.isNull() ? xml::Node() : check.selectSingleNode(block);
    if (zeroout.isNull()) continue;
    okOnly = okOnly || zeroout.getAttribute(u"okonly").value_or(QString()) == QLatin1String("1");
    if (into.isNull()) {
      merged = check.cloneDocument();
      into = merged.selectSingleNode(block);
      continue;
    }
    for (const xml::Node& row : zeroout.selectNodes(QStringLiteral("z:row"))) into.appendChild(row.cloneNode(true));
  }
  if (into.isNull())
    return checks.empty() || checks.front().isNull() ? xml::DomDocument() : checks.front().cloneDocument();
  if (okOnly) into.setAttribute(u"okonly", QStringLiteral("1"));
  return merged;
}

// ---- the run ---------------------------------------------------------------

// A voucher of the run as it was saved first: its documents stay as they
// are for the save loop, with no trip through their text.
struct VoucherRun::VoucherDocuments {
  int key = 0;
  xml::DomDocument head, body;
};

struct VoucherRun::Run {
  db::Connection cnRun;
  // cnRun is the caller's account connection, lent to the run: rolled back
  // on failure like the run's own, but left open for the caller.
  bool lent = false;
  std::shared_ptr<hostapi::VoucherCO> voucherCO;
  QString sVouchType;
  bool bRedVoucher = false;
  QString sVtId;
  // The voucher templates, read once: each voucher starts from a copy.
  db::Recordset headShape, bodyShape;
  xml::DomDocument headList, bodyList;  // keep the rows the dictionaries point at
  ListRowsByKey dictHeadRows, dictBodyRows;
  QStringList arrVouchIds;
  // Short lines are capped without asking (material out, box 6): a capped
  // voucher has every voucher saved again, from the documents kept here,
  // which are kept for no other use.
  bool autoCap = false;
  std::vector<VoucherDocuments> vouchers;
  bool bNoResave = true;
  QString sCapMsg;
  // The check documents of the saves refused for short stock (without the
  // cap), shown together once every voucher was tried.
  std::vector<xml::DomDocument> shortChecks;

  // Releases the component, rolls back what is open and closes the connection.
  void close() {
    voucherCO.reset();
    if (cnRun.State() != db::adStateOpen) return;
    try {
      cnRun.RollbackTrans();
    } catch (const std::exception&) {
      // Nothing is left to take back; the run's own error is the one told.
    }
    if (!lent) cnRun.Close();
  }
};

VoucherRun::VoucherRun(VoucherRunSite site) : site_(std::move(site)) {}

bool VoucherRun::redVoucher() const { return materialOut() && site_.checkBox && site_.checkBox(4) != 0; }

void VoucherRun::setCkDbData() {
  Run run;
  try {
    const End end = runSteps(run);
    if (end == End::Stopped) run.close();
  } catch (const std::exception& error) {
    // Failure end: nothing of the run stays, the lists are kept.
    run.close();
    const QString message = describe(error, !materialOut());
    ShowMessage(message.isEmpty() ? text(kSaveFailed) : message, ui::Information);
  }
}

VoucherRun::End VoucherRun::runSteps(Run& run) {
  if (!site_.system) throw VoucherRunError(QStringLiteral("Issuedesk's environment is not prepared."));
  const std::shared_ptr<hostapi::VelaLogin> login = site_.system->OldLogin();
  if (!login) throw VoucherRunError(QStringLiteral("The system object has no login."));
  const db::Connection callerConnection = site_.system->AccountConnection();
  const QString accountConnection = callerConnection.ConnectionString();
  run.bRedVoucher = redVoucher();

  run.voucherCO = site_.newVoucherCO ? site_.newVoucherCO() : nullptr;
  if (!run.voucherCO) throw VoucherRunError(QStringLiteral("The voucher component cannot be created."));
  QString error;
  if (!run.voucherCO->IniLogin(login, error)) throw VoucherRunError(error);
  // The run's transaction goes on the caller's account connection when that
  // one is free: open on the login's account and holding no transaction of
  // the caller's (which the run would commit or roll back with its own). A
  // new connection reads the account's whole schema as it opens. Otherwise
  // the run opens its own, after the component's log-in, which may leave a
  // connection to the account closed and kept for it.
  if (callerConnection.State() == db::adStateOpen && accountConnection == login->ConnectionString() &&
      !callerConnection.InTransaction()) {
    run.cnRun = callerConnection;
    run.lent = true;
  } else {
    run.cnRun.Open(login->ConnectionString());
  }

  const bool transfer = site_.iMode == 2 || site_.iMode == 3;
  run.sVouchType = transfer ? QStringLiteral("12") : QStringLiteral("11");
  {
    // The templates are read on a connection to the account; the run's own
    // is one when both name the same database, and its transaction has not
    // begun yet.
    db::Connection templates;
    const bool onRun = accountConnection == login->ConnectionString();
    if (!onRun) templates.Open(accountConnection);
    const db::Connection& on = onRun ? run.cnRun : templates;
    run.headShape = hostapi::hostHelper().DomToRecordset(
        templateDocument(on, transfer ? QStringLiteral("TransM") : QStringLiteral("RecordOutQ")));
    run.bodyShape = hostapi::hostHelper().DomToRecordset(
        templateDocument(on, transfer ? QStringLiteral("TransD") : QStringLiteral("recordoutsq")));
    if (!onRun) templates.Close();
  }
  xml::DomDocument result = site_.resultDom();

  // The clerk's rule and its template; without them nothing is made.
  const std::optional<GroupingRule> rule = ReadGroupingRule(site_.referConnection, login->cUserName(), site_.iMode);
  if (!rule) {
    ShowMessage(ClerkText(kNoGroupingRuleKey), ui::Information);
    return End::Stopped;
  }
  const QStringList keyColumns = VoucherGroupColumns(rule->iGroup, site_.iMode);
  run.sVtId = rule->vt_id.trimmed();
  const std::optional<qlonglong> templateId = values::wholeId(run.sVtId);
  bool templateFound = false;
  if (templateId) {
    db::Recordset rs = runQuery(
        site_.referConnection,
        transfer ? QStringLiteral("select vt_id from vouchertemplates where vt_cardnumber='0304' and vt_id =?")
                 : QStringLiteral("select vt_id from vouchertemplates where vt_cardnumber='0412' and vt_id =?"),
        QVariant(*templateId));
    templateFound = rs.State() == db::adStateOpen && !rs.Eof();
  }
  if (!templateFound) {
    ShowMessage(ClerkText(kNoGroupingRuleKey), ui::Information);
    return End::Stopped;
  }

  // The lines sorted and cut into vouchers; their documents are let go
  // before the vouchers are made, whose work then reuses their memory.
  std::vector<VoucherGroup> groups;
  db::Recordset sortedLines;
  {
    SortedLines sorted = SortResultLines(result, keyColumns);
    result = xml::DomDocument();
    groups = CutGroups(sorted.recordset, keyColumns);
    sortedLines = std::move(sorted.recordset);
  }
  run.headList = site_.headDom();
  run.bodyList = site_.bodyDom();
  run.dictHeadRows = rowsByKey(run.headList, headKeyOfMode(site_.iMode));
  run.dictBodyRows = rowsByKey(run.bodyList, bodyKeyOfMode(site_.iMode));

  run.bNoResave = true;
  run.autoCap = materialOut() && site_.checkBox && site_.checkBox(6) == 1;
  run.cnRun.BeginTrans();
  for (const VoucherGroup& group : groups) saveGroup(run, group, sortedLines);
  if (!run.shortChecks.empty() && !clerkGoesOn(run)) {
    run.cnRun.RollbackTrans();
    return End::Stopped;
  }

  if (!run.bNoResave) {
    // A voucher was capped: everything is saved again with its capped lines.
    run.cnRun.RollbackTrans();
    run.cnRun.BeginTrans();
    run.arrVouchIds.clear();
    const QString failure = saveAgain(
        run.vouchers.size(),
        [&run](std::size_t i, xml::DomDocument& head, xml::DomDocument& body) {
          head = run.vouchers[i].head;
          body = run.vouchers[i].body;
        },
        run.cnRun, run.sVouchType, run.arrVouchIds, *run.voucherCO);
    if (!failure.isEmpty()) throw VoucherRunError(failure);
  }
  run.cnRun.CommitTrans();

  if (materialOut() && site_.checkBox && site_.checkBox(7) != 0) audit(run);

  run.voucherCO.reset();
  QString message = text(kRunSucceeded);
  if (!run.sCapMsg.isEmpty()) message += QStringLiteral("\r\n") + run.sCapMsg;
  ShowMessage(message, ui::Information);
  if (site_.emptyLists) site_.emptyLists();
  if (!run.lent) run.cnRun.Close();
  return End::Committed;
}

void VoucherRun::saveGroup(Run& run, const VoucherGroup& group, const db::Recordset& sortedLines) {
  // The group's lines as the list document of them would open: plain rows
  // of the result's columns, in sorted order.
  db::Recordset rsHead = run.headShape.CopyWithoutRows();
  db::Recordset rsBody = run.bodyShape.CopyWithoutRows();
  db::Recordset rsResult = sortedLines.CopyRows(group.rows);
  if (!site_.build) throw VoucherRunError(QStringLiteral("No voucher builder for this mode."));
  VoucherBuild build{rsResult, rsHead, rsBody, run.cnRun, run.sVtId, run.dictHeadRows, run.dictBodyRows};
  site_.build(build);

  // The voucher goes to the save as its rows where the voucher component
  // takes them (hostapi/voucher_rows_save.h), else as its documents. A capped
  // voucher is kept as its documents, which the cap changes and the save
  // loop saves again.
  auto* rowsSave = run.autoCap ? nullptr : dynamic_cast<hostapi::VoucherRowsSave*>(run.voucherCO.get());
  db::ListRows headRows, bodyRows;
  if (rowsSave && (!db::listRowsOf(rsHead, headRows) || !db::listRowsOf(rsBody, bodyRows))) rowsSave = nullptr;
  xml::DomDocument domVouchHead, domVouchBody;
  bool hasLines = false;
  if (rowsSave) {
    // Every line marked added, as in its document.
    bodyRows.setEveryRow("editprop", "A");
    hasLines = !bodyRows.rows.empty();
  } else {
    // The voucher document: plain rows, every line marked added.
    listdoc::ListDoc head = listdoc::ListDoc::fromRecordset(rsHead);
    listdoc::ListDoc body = listdoc::ListDoc::fromRecordset(rsBody);
    domVouchBody = body.document();
    long everyRow = 0;
    SetRowAttribute(domVouchBody, QStringLiteral("editprop"), QStringLiteral("A"), everyRow);
    head.removeInsertWrappers();
    body.removeInsertWrappers();
    domVouchHead = head.document();
    domVouchBody = body.document();
    hasLines = !domVouchBody.getElementsByTagName(kRow).isEmpty();
  }

  xml::DomDocument domSaveCheck;
  QString error;
  QString voucherId;
  bool saved = true;
  if (hasLines) {
    bool checkStock = true;
    bool checkLimits = true;
    if (rowsSave) {
      // The system barcodes go in with the rows, not written over them after the save.
      saved = rowsSave->SaveRows(run.sVouchType, headRows, bodyRows, error, run.cnRun, voucherId, domSaveCheck,
                                 checkStock, checkLimits, run.bRedVoucher,
                                 lines::systemBarcodeColumns(site_.system.get(), run.sVouchType, run.cnRun));
    } else {
      saved = run.voucherCO->Save(run.sVouchType, domVouchHead, domVouchBody, error, run.cnRun, voucherId, domSaveCheck,
                                  checkStock, checkLimits, run.bRedVoucher, QString(), 0);
      lines::MakeSystemBarcodes(site_.system.get(), voucherId, run.sVouchType, run.cnRun);
    }
    if (!saved && error.isEmpty() && hasRows(domSaveCheck, QStringLiteral("//rs:data/toplow/z:row"))) saved = true;
  }

  const bool autoCap = run.autoCap;
  if (!saved) {
    if (!error.isEmpty()) throw VoucherRunError(error);
    if (!autoCap) {
      // The clerk is asked once every voucher was tried (clerkGoesOn).
      run.shortChecks.push_back(domSaveCheck);
    } else {
      ReferState& state = *site_.state;
      state.bOkOnly = false;
      state.bGoOn = false;
      state.domCheck = domSaveCheck;
      if (!hasRows(domSaveCheck, QStringLiteral("//rs:data/zeroout/z:row"))) throw VoucherRunError(QString());
      lines::LimitToAvailableStock(domVouchBody, domSaveCheck, run.sCapMsg);
      run.bNoResave = false;
    }
  }
  if (hasLines) run.arrVouchIds << voucherId;
  if (autoCap) run.vouchers.push_back(VoucherDocuments{group.key, domVouchHead, domVouchBody});
}

bool VoucherRun::clerkGoesOn(Run& run) {
  ReferState& state = *site_.state;
  state.bOkOnly = false;
  state.bGoOn = false;
  state.domCheck = MergeCheckDocuments(run.shortChecks);
  if (!site_.askCheckResult) throw VoucherRunError(QStringLiteral("No one to ask about the short lines."));
  const std::optional<bool> goOn = site_.askCheckResult(state.domCheck);
  if (goOn) state.bGoOn = *goOn;
  // A document that allows only acknowledging stops the run whatever the answer.
  const SysCheckContent shortLines = ReadCheckDocument(state.domCheck);
  if (shortLines.okOnly) state.bOkOnly = true;
  if (state.bGoOn && !state.bOkOnly) return true;
  // Nothing of the run is kept: the clerk hears so, and why.
  QString message;
  if (shortLines.rows.empty()) {
    message = text(kSaveFailed);
  } else {
    message = modsvc::hostText(state.bOkOnly ? "Wareside.Host.Voucher.NothingSaved.ShortNotAllowed"
                                             : "Wareside.Host.Voucher.NothingSaved.ShortStopped")
                  .arg(static_cast<int>(shortLines.rows.size()));
  }
  ShowMessage(message, ui::Information);
  return false;
}

QString VoucherRun::Shengdan(const std::vector<VoucherTexts>& vouchers, db::Connection& cnRun,
                             const QString& sVouchType, QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO) {
  return saveAgain(
      vouchers.size(),
      [&vouchers](std::size_t i, xml::DomDocument& head, xml::DomDocument& body) {
        if (!head.loadXML(vouchers[i].head) || !body.loadXML(vouchers[i].body))
          throw VoucherRunError(QStringLiteral("A voucher document cannot be read back."));
      },
      cnRun, sVouchType, arrVouchIds, oVoucherCO);
}

QString VoucherRun::saveAgain(std::size_t count, const DocumentsOf& documents, db::Connection& cnRun,
                              const QString& sVouchType, QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO) {
  if (site_.progressShow) site_.progressShow(static_cast<int>(count));
  ProgressGuard guard{site_.progressHide};
  const bool red = redVoucher();
  xml::DomDocument domSaveCheck;
  QString collected;
  QSet<QString> seen;
  bool anyLines = false;
  for (std::size_t i = 0; i < count; ++i) {
    QString error;
    xml::DomDocument domVouchHead;
    xml::DomDocument domVouchBody;
    documents(i, domVouchHead, domVouchBody);
    if (site_.progressValue) site_.progressValue(static_cast<int>(i) + 1);
    const bool hasLines = !domVouchBody.getElementsByTagName(kRow).isEmpty();
    QString voucherId;
    if (hasLines) {
      bool checkStock = false;
      bool checkLimits = false;
      const bool saved = oVoucherCO.Save(sVouchType, domVouchHead, domVouchBody, error, cnRun, voucherId, domSaveCheck,
                                         checkStock, checkLimits, red, QString(), 0);
      lines::MakeSystemBarcodes(site_.system.get(), voucherId, sVouchType, cnRun);
      anyLines = true;
      // A refusal without a reason is still a refusal.
      if (!saved && error.isEmpty()) {
        error = lines::CheckZeroOut(domSaveCheck);
        if (error.isEmpty()) error = text(kSaveFailed);
      }
    }
    if (site_.state) site_.state->domCheck = domSaveCheck;
    if (!error.isEmpty() && !seen.contains(error)) {
      seen.insert(error);
      collected += error;
    }
    if (hasLines) arrVouchIds << voucherId;
  }
  if (!anyLines) collected = text(kNoLinesToSave);
  return collected;
}

void VoucherRun::audit(Run& run) {
  for (const QString& id : std::as_const(run.arrVouchIds)) {
    // A voucher the clerk went on without has no id: nothing to audit.
    if (id.trimmed().isEmpty()) continue;
    try {
      if (const std::optional<qlonglong> number = values::wholeId(id)) {
        db::Recordset rs = runQuery(
            run.cnRun,
            QStringLiteral(
                "select isnull(iswfcontrolled,0) as iswfcontrolled  from rdrecord11 with (nolock) where id =?"),
            QVariant(*number));
        bool workflow = false;
        if (rs.State() == db::adStateOpen) {
          if (!rs.Eof())
            workflow = isOne(hostapi::hostHelper().NullToEmpty(rs.Fields(QStringLiteral("iswfcontrolled")).Value()));
          rs.Close();
        }
        if (workflow) continue;
      }
      QString error;
      run.cnRun.BeginTrans();
      run.voucherCO->Audit(run.sVouchType, id, error, run.cnRun);
      if (error.isEmpty()) {
        run.cnRun.CommitTrans();
      } else {
        run.cnRun.RollbackTrans();
        ShowMessage(text(kAuditFailed) + error, ui::Information);
      }
    } catch (const std::exception& failure) {
      // Only this audit is lost; the saved vouchers stay.
      if (run.cnRun.InTransaction()) run.cnRun.RollbackTrans();
      ShowMessage(text(kAuditFailed) + describe(failure, !materialOut()), ui::Information);
    }
  }
}

}  // namespace issuedesk
