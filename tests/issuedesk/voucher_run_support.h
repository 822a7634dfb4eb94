#pragma once
// A voucher run on the demo account with scripted parts: the host's voucher
// component (what each save and audit answers, and whether it writes a
// voucher head on the run's connection), the builder (one head row and one
// line per result line), the grid's lists and check boxes, the progress bar
// and the clerk's answers. The run's own connections are real, so that what a
// rolled-back run leaves is read back from the account.

#include "support.h"

#include "host/services/account/qs_login.h"
#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/frm_sel_vtid_rules.h"
#include "issuedesk/core/frm_sys_check_rules.h"
#include "issuedesk/core/voucher_run_core.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "refer_lists_support.h"

#include <QMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace issuedesktest {

// Voucher heads a scripted save writes carry codes with this start; the
// fixture removes them afterwards.
inline const QString kScriptedCode = QStringLiteral("RUNTEST-");

// The rs:data content of a check document.
inline xml::DomDocument checkDocument(const QString& inner) {
  xml::DomDocument doc;
  doc.loadXML(QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00C04FC2A2B9' "
                             "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                             "<s:Schema id='RowsetSchema'/><rs:data>") +
              inner + QStringLiteral("</rs:data></xml>"));
  return doc;
}

// The stock key attributes a shortage row and a voucher line share.
inline QString stockKeyAttributes() {
  QString t = QStringLiteral(" cvmivencode='' cbatch='' cinvouchcode=''");
  for (int i = 1; i <= 10; ++i) t += QStringLiteral(" cfree%1=''").arg(i);
  return t;
}
// A shortage row of an item with `available` left.
inline QString zerooutRow(const QString& item, const QString& available) {
  return QStringLiteral("<z:row cinvcode='%1' cinvname='%1'%2 iquantity='9' icurquantity='9' iavaquantity='%3'/>")
      .arg(item, stockKeyAttributes(), available);
}
inline QString zeroout(const QString& rows, const QString& okonly = QStringLiteral("0")) {
  return QStringLiteral("<zeroout okonly='%1'><zerocaption cinvcode='存货编码'/>").arg(okonly) + rows +
         QStringLiteral("</zeroout>");
}
inline QString toplow() { return QStringLiteral("<toplow><z:row cinvcode='T'/></toplow>"); }

// What one save answers.
struct SaveAnswer {
  bool result = true;
  QString error;
  QString check;      // rs:data content of the check document
  bool write = true;  // writes a voucher head on the given connection; its id is returned
  QString id;         // the id returned when nothing is written
  bool wfControlled = false;
  QString fault;  // throws db::Error with this text instead
};

struct SaveCall {
  QString type;
  QStringList items;       // cinvcode of each line
  QStringList quantities;  // iquantity of each line
  QStringList editprops;   // editprop of each line
  bool insertWrappers = false;
  bool checkStock = false, checkLimits = false, red = false;
  bool inTransaction = false;
  db::Connection connection;
};

// What one audit does: `writes` sets the auditor before answering `error`.
struct AuditAnswer {
  QString error;
  QString fault;
};

class ScriptedVoucherCO : public hostapi::VoucherCO {
 public:
  explicit ScriptedVoucherCO(std::shared_ptr<hostapi::QsLogin> system) : system_(std::move(system)) {}

  bool iniResult = true;
  QString iniError;
  std::deque<SaveAnswer> saves;
  std::deque<AuditAnswer> audits;
  std::vector<SaveCall> saveCalls;
  QStringList auditIds;
  bool logged = false;

  bool IniLogin(std::shared_ptr<hostapi::VelaLogin>, QString& error) override {
    logged = true;
    error = iniError;
    return iniResult;
  }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return system_; }
  bool GetVoucherTemplates(const QString&, db::Recordset&, QVariant&, long&, const QString&, int) override {
    return false;
  }

  bool Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body, QString& error,
            db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
            bool& checkLimits, bool red, const QString&, long) override {
    SaveCall call;
    call.type = vouchType;
    for (const xml::Node& row : body.selectNodes(QStringLiteral("//z:row"))) {
      call.items << row.getAttribute(QLatin1String("cinvcode")).value_or(QString());
      call.quantities << row.getAttribute(QLatin1String("iquantity")).value_or(QString());
      call.editprops << row.getAttribute(QLatin1String("editprop")).value_or(QString());
    }
    call.insertWrappers =
        head.xml().contains(QLatin1String("rs:insert")) || body.xml().contains(QLatin1String("rs:insert"));
    call.checkStock = checkStock;
    call.checkLimits = checkLimits;
    call.red = red;
    call.inTransaction = connection.InTransaction();
    call.connection = connection;
    saveCalls.push_back(call);

    const SaveAnswer answer = saves.empty() ? SaveAnswer() : saves.front();
    if (!saves.empty()) saves.pop_front();
    if (!answer.fault.isEmpty()) throw db::Error(answer.fault);
    error = answer.error;
    voucherId = answer.id;
    if (answer.write) voucherId = writeHead(connection, answer.wfControlled);
    check = checkDocument(answer.check);
    return answer.result;
  }

  bool Audit(const QString&, const QString& voucherId, QString& error, db::Connection& connection) override {
    auditIds << voucherId;
    const AuditAnswer answer = audits.empty() ? AuditAnswer() : audits.front();
    if (!audits.empty()) audits.pop_front();
    run(connection, QStringLiteral("update rdrecord11 set cHandler = N'auditor' where ID = ?"),
        {voucherId.toLongLong()});
    if (!answer.fault.isEmpty()) throw db::Error(answer.fault);
    // Like a host that leaves an earlier text standing: only appends.
    error += answer.error;
    return answer.error.isEmpty();
  }

  static db::Recordset run(const db::Connection& connection, const QString& sql, const QVariantList& values) {
    db::Command command;
    command.setActiveConnection(connection);
    command.setCommandType(db::adCmdText);
    command.setCommandText(sql);
    for (const QVariant& v : values)
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
    return command.Execute();
  }

 private:
  QString writeHead(const db::Connection& connection, bool wf) {
    ++written_;
    run(connection,
        QStringLiteral(
            "insert into rdrecord11 (cCode, dDate, cWhCode, iswfcontrolled) values (?, '2026-12-01', '01', ?)"),
        {kScriptedCode + QString::number(written_), wf ? 1 : 0});
    db::Recordset rs = run(connection, QStringLiteral("select max(ID) from rdrecord11"), {});
    return rs.Fields(0).Value().toString();
  }

  std::shared_ptr<hostapi::QsLogin> system_;
  int written_ = 0;
};

// One result line of the test's lists.
inline Row resultLine(const QString& name, const QString& warehouse, const QString& item, const QString& quantity,
                      std::vector<std::pair<QString, QString>> more = {}) {
  Row row{{QStringLiteral("cbatch"), name}, {QStringLiteral("cwhcode"), warehouse}, {QStringLiteral("cinvcode"), item}};
  if (!quantity.isNull()) row.push_back({QStringLiteral("iquantity"), quantity});
  for (auto& m : more) row.push_back(std::move(m));
  return row;
}
inline const QStringList kResultColumns = {
    QStringLiteral("cbatch"),    QStringLiteral("cwhcode"),       QStringLiteral("cinvcode"),
    QStringLiteral("iquantity"), QStringLiteral("cwhpersoncode"), QStringLiteral("iopseq"),
    QStringLiteral("crdcode"),   QStringLiteral("cdepcode"),      QStringLiteral("cwhcode1"),
    QStringLiteral("crdcode1"),  QStringLiteral("allocateid"),    QStringLiteral("momaterialsid")};

class VoucherRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    system_ = std::make_shared<host::QsLogin>();
    ASSERT_TRUE(system_->Load(login_));
    refer_.Open(demoConnectionText());
    user_ = login_->cUserName();
  }
  void TearDown() override {
    for (const auto& [mode, rule] : savedRules_.toStdMap()) {
      if (rule) issuedesk::SaveGroupingRule(refer_, user_, mode, rule->iGroup, rule->vt_id.toInt());
    }
    ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                           {kScriptedCode + QLatin1Char('%')});
    refer_.Close();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(u'\n').toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(u'\n').toStdString();
    EXPECT_TRUE(checkAnswers_.empty()) << "a scripted check-result answer was not asked for";
  }

  // The user's rule of a mode for this test (the demo's is put back).
  void rule(int mode, const QString& iGroup, int vtId) {
    if (!savedRules_.contains(mode)) savedRules_.insert(mode, issuedesk::ReadGroupingRule(refer_, user_, mode));
    issuedesk::SaveGroupingRule(refer_, user_, mode, iGroup, vtId);
  }
  static int templateOf(int mode) { return mode < 2 ? 1 : 2; }

  // The site of a run in `mode` over the result lines.
  issuedesk::VoucherRunSite site(int mode) {
    state_.iMode = mode;
    issuedesk::VoucherRunSite s;
    s.iMode = mode;
    s.state = &state_;
    s.system = system_;
    s.referConnection = refer_;
    s.newVoucherCO = [this] {
      auto co = std::make_shared<ScriptedVoucherCO>(system_);
      co->iniResult = iniResult_;
      co->iniError = iniError_;
      co->saves = saves_;
      co->audits = audits_;
      component_ = co;
      return co;
    };
    s.resultDom = [this] { return result_.document().cloneDocument(); };
    s.headDom = [this] { return head_.document().cloneDocument(); };
    s.bodyDom = [this] { return body_.document().cloneDocument(); };
    s.checkBox = [this](int box) { return boxes_.value(box, 0); };
    s.build = [this](issuedesk::VoucherBuild& build) { buildVoucher(build); };
    s.emptyLists = [this] { ++emptied_; };
    s.progressShow = [this](int maximum) { progress_ << QStringLiteral("show %1").arg(maximum); };
    s.progressValue = [this](int value) { progress_ << QString::number(value); };
    s.progressHide = [this] { progress_ << QStringLiteral("hide"); };
    s.askCheckResult = [this](const xml::DomDocument& check) -> std::optional<bool> {
      asked_.push_back(check.cloneDocument());
      if (checkAnswers_.empty()) {
        ADD_FAILURE() << "the check-result question was put unscripted";
        return std::nullopt;
      }
      const std::optional<bool> answer = checkAnswers_.front();
      checkAnswers_.pop_front();
      return answer;
    };
    return s;
  }
  void runIn(int mode) { issuedesk::VoucherRun(site(mode)).setCkDbData(); }

  // The scripted builder: one head row (warehouse of the first line) and one
  // line per result line, with the stock key the cap reads.
  void buildVoucher(issuedesk::VoucherBuild& build) {
    ++builds_;
    if (buildFault_ && builds_ == buildFault_) buildFaultThrow_();
    QStringList names;
    build.rsHead.AddNew();
    for (build.rsResult.MoveFirst(); !build.rsResult.Eof(); build.rsResult.MoveNext()) {
      const auto value = [&](const char* column) { return build.rsResult.Fields(QLatin1String(column)).Value(); };
      names << value("cbatch").toString();
      if (names.size() == 1) setIfThere(build.rsHead, QStringLiteral("cwhcode"), value("cwhcode"));
      build.rsBody.AddNew();
      setIfThere(build.rsBody, QStringLiteral("cinvcode"), value("cinvcode"));
      setIfThere(build.rsBody, QStringLiteral("cinvname"), value("cinvcode"));
      setIfThere(build.rsBody, QStringLiteral("iquantity"), value("iquantity"));
      for (const char* key : {"cvmivencode", "cbatch", "cinvouchcode", "cvouchcode"})
        setIfThere(build.rsBody, QLatin1String(key), QString());
      for (int i = 1; i <= 10; ++i) setIfThere(build.rsBody, QStringLiteral("cfree%1").arg(i), QString());
      build.rsBody.Update();
    }
    build.rsHead.Update();
    groups_ << names.join(QLatin1Char(','));
  }

  static void setIfThere(db::Recordset& rs, const QString& name, const QVariant& value) {
    const auto fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i)
      if (fields.Item(i).Name().compare(name, Qt::CaseInsensitive) == 0) return fields.Item(i).setValue(value);
  }

  // Voucher heads of this test left in the account, as `on` sees them.
  int savedHeads(const db::Connection& on) {
    db::Recordset rs = ScriptedVoucherCO::run(on, QStringLiteral("select count(*) from rdrecord11 where cCode like ?"),
                                              {kScriptedCode + QLatin1Char('%')});
    return rs.Fields(0).Value().toInt();
  }
  int savedHeads() { return savedHeads(refer_); }
  // The run's connection, once the run ended, when the caller's account
  // connection was free: the caller's, lent to the run and left to it open,
  // outside any transaction, seeing what another connection sees.
  void expectLentConnectionLeft(const db::Connection& used) {
    EXPECT_EQ(used.State(), db::adStateOpen) << "the caller's connection stays open";
    EXPECT_EQ(used, system_->AccountConnection()) << "the run went on the caller's account connection";
    EXPECT_FALSE(used.InTransaction()) << "the run's transaction ended with it";
    EXPECT_EQ(savedHeads(used), savedHeads()) << "nothing of the run is left uncommitted on it";
  }
  QStringList audited() {
    QStringList ids;
    db::Recordset rs = ScriptedVoucherCO::run(
        refer_, QStringLiteral("select ID from rdrecord11 where cCode like ? and cHandler is not null order by ID"),
        {kScriptedCode + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(0).Value().toString();
    return ids;
  }
  QStringList messages() const { return script_.messages(); }
  // The check-result question answered through the site: go on (true),
  // stop (false), or closed without an answer (none).
  void answerCheck(std::optional<bool> goOn) { checkAnswers_.push_back(goOn); }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<host::QsLogin> system_;
  db::Connection refer_;
  QString user_;
  QMap<int, std::optional<issuedesk::GroupingRule>> savedRules_;

  issuedesk::ReferState state_;
  listdoc::ListDoc result_ = listOf(kResultColumns, {});
  listdoc::ListDoc head_ = listOf({QStringLiteral("modid")}, {});
  listdoc::ListDoc body_ = listOf({QStringLiteral("allocateid")}, {});
  QMap<int, int> boxes_;
  bool iniResult_ = true;
  QString iniError_;
  std::deque<SaveAnswer> saves_;
  std::deque<AuditAnswer> audits_;
  std::shared_ptr<ScriptedVoucherCO> component_;

  int builds_ = 0;
  int buildFault_ = 0;
  std::function<void()> buildFaultThrow_;
  QStringList groups_;
  int emptied_ = 0;
  QStringList progress_;
  std::deque<std::optional<bool>> checkAnswers_;
  std::vector<xml::DomDocument> asked_;  // the check documents the run put to the clerk
};

}  // namespace issuedesktest
