// The scan service's set-up: scan options, the voucher type's rule, the
// parser and the empty lists; the source check of a scanned barcode.
#include "scanhub/scanhub_state.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/mod_pub.h"

#include "common/listdoc/listdoc.h"
#include "common/module/account_options.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace scanhub {

namespace {

// The scan options of system KC and the flags they set, in the order a row
// is compared with them.
enum class ScanOption { ScanOnces, ScanBoxOnces, RecordDetails, AddLine, BoxAddLine, DisUnfinished, Sort, Excess };
struct ScanOptionName {
  const char* name;
  ScanOption option;
};
// Names here must be in lower case, because GetBarOptional lowers a row's name before the exact
// comparison; an entry with a capital letter would never match.
constexpr ScanOptionName kScanOptions[] = {
    {"bkcscanonces", ScanOption::ScanOnces},
    {"bkcscanboxonces", ScanOption::ScanBoxOnces},
    {"brecordbcdetails", ScanOption::RecordDetails},
    {"bsmaddline", ScanOption::AddLine},
    {"bsmboxaddline", ScanOption::BoxAddLine},
    {"bdiskcscanunfinished", ScanOption::DisUnfinished},
    {"bscansort", ScanOption::Sort},
    {"ballowexcessscan", ScanOption::Excess},
};

// An option's truth: a number other than 0, "true" or "false" in any case.
// An empty or unreadable value leaves scanning off rather than stopping the
// set-up: an option nobody has set yet must not take scanning away.
bool optionTruth(const QString& value) {
  try {
    return values::toBool(value);
  } catch (const values::Error&) {
    return false;
  }
}

// The part of a path after its leading "//" (the lookups take plain paths only).
QStringList pathSteps(const QString& path) {
  // Skipping empty parts makes doubled or trailing slashes harmless: "//sourcecheck/values/value"
  // gives three steps, and a bare "//" gives an empty list, which ruleElements answers with no
  // elements.
  QString rest = path;
  if (rest.startsWith(QLatin1String("//"))) rest = rest.mid(2);
  return rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The columns the service adds to the barcode view's for its three lists
// (the view's own `cmaker` serves as the maker column).
constexpr char kListTemplate[] =
    " select *, convert(nvarchar(200),'') as ccusbarcode,convert(nvarchar(200),'') as cmemo, "
    "convert(decimal(38,6),null) as  fscanqty,convert(datetime,null) as dmaketime,"
    " convert(nvarchar(100),'') as computername,convert(nvarchar(30),'') as ip ,"
    "convert(nvarchar(30),'') as cvouchtype ,"
    " convert(nvarchar(1),'')   as isboxbar,csrcsubid as csrcsubid1,csrcsubid as csrcsubid2,csrcsubid as "
    "csrcsubid3,csrcsubid as csrcsubid4 ,convert(nvarchar(40),'') as taskguid "
    " from v_zr_barcodemain with (NOLOCK) where 1=2 ";

}  // namespace

ScanhubSrv::ScanhubSrv() : d_(std::make_unique<State>()) {}
// Defined here, where State is a complete type, since the unique_ptr needs that to delete it.
ScanhubSrv::~ScanhubSrv() = default;
ScanhubSrv::State& ScanhubSrv::state() { return *d_; }
const ScanhubSrv::State& ScanhubSrv::state() const { return *d_; }
bool ScanhubSrv::isInitialised() const { return d_->m_bInit; }

// The rule is handed out as a fresh parse of its text, so changes a caller makes to the result do
// not reach the service; they must come back through setEleConfig. Without a rule the result is an
// empty document.
xml::DomDocument ScanhubSrv::EleConfig() const {
  xml::DomDocument copy;
  if (d_->m_eleRule) copy.loadXML(d_->m_eleRule.xml());
  return copy;
}

// m_eleRule is the root of m_ruleDoc, so the two are replaced or cleared together. A document
// without a root, or whose text does not parse again, clears the rule instead of keeping the old
// one. The flags InitConfigInfo derives from the rule are not worked out again here.
void ScanhubSrv::setEleConfig(const xml::DomDocument& rule) {
  xml::DomDocument copy;
  if (rule.documentElement().isNull() || !copy.loadXML(rule.xml())) {
    d_->m_ruleDoc.reset();
    d_->m_eleRule = xml::Node();
    return;
  }
  d_->m_ruleDoc = copy;
  d_->m_eleRule = d_->m_ruleDoc->documentElement();
}

std::vector<xml::Node> ScanhubSrv::State::ruleElements(const QString& path) const {
  std::vector<xml::Node> found;
  if (!m_ruleDoc) return found;
  const QStringList steps = pathSteps(path);
  if (steps.isEmpty()) return found;
  // "//a/b/c": every c that is a child of a b that is a child of an a, in document order.
  for (const xml::Node& node : m_ruleDoc->getElementsByTagName(steps.last())) {
    xml::Node up = node;
    bool fits = true;
    // Climbs from the candidate towards the root, one step per parent. For
    // "//sourcecheck/values/value", i = 1 tests the parent against "values" and i = 0 tests the
    // grandparent against "sourcecheck". A path of one step skips the loop, so every element of
    // that name fits.
    for (int i = steps.size() - 2; i >= 0 && fits; --i) {
      up = up.parentNode();
      fits = !up.isNull() && up.nodeType() == xml::NodeType::Element && up.hasName(steps[i]);
    }
    if (fits) found.push_back(node);
  }
  return found;
}

xml::Node ScanhubSrv::State::ruleElement(const QString& path) const {
  std::vector<xml::Node> all = ruleElements(path);
  return all.empty() ? xml::Node() : all.front();
}

QString ScanhubSrv::State::userText(const char* key) const { return UserTextKey(m_oLogin, key); }

double ScanhubSrv::State::quantity(const QVariant& value) const { return FormatToDouble(value, m_sQtyFormat); }

// Tests the lists themselves rather than m_bInit. The text comes from the login's language lookup,
// so m_oLogin is used even on this failure path.
void ScanhubSrv::State::requireLists() const {
  if (!m_domTask || !m_domDetail || !m_domErr) throw std::runtime_error(userText(kNotInitialisedKey).toStdString());
}

// Runs after InitConfigInfo, because the box rule depends on m_sVouchType. An option with no row
// keeps the value it had, and if a name occurs twice the later row wins.
void ScanhubSrv::GetBarOptional(db::Connection& cnn) {
  State& s = *d_;
  const modsvc::AccountOptionRows rows = modsvc::accountOptions(cnn, QStringLiteral("kc"));
  const bool boxRule = s.m_sVouchType.toLower() == QLatin1String("kc01");
  for (const modsvc::AccountOptionRow& row : rows) {
    const QString name = row.name.toLower();
    const QString value = values::text(row.value);
    for (const ScanOptionName& option : kScanOptions) {
      if (name != QLatin1String(option.name)) continue;
      // Read only once the name has matched, so values of unrelated options are never parsed.
      const bool on = optionTruth(value);
      switch (option.option) {
        case ScanOption::ScanOnces:
          s.m_bKCScanOnces = on;
          break;
        case ScanOption::ScanBoxOnces:
          s.m_bKCScanBoxOnces = on;
          break;
        case ScanOption::RecordDetails:
          s.m_bRecordBCDetails = on;
          break;
        case ScanOption::AddLine:
          s.m_bSmAddLine = on;
          break;
        case ScanOption::BoxAddLine:
          // For kc01 this writes the same flag as AddLine. With both options present, the row that
          // comes later decides: "bsmaddline" = 1 followed by "bsmboxaddline" = 0 leaves it off.
          // For other voucher types the row has no effect.
          if (boxRule) s.m_bSmAddLine = on;
          break;
        case ScanOption::DisUnfinished:
          m_bDisKCScanUnFinished = on;
          break;
        case ScanOption::Sort:
          s.m_bScanSort = on;
          break;
        case ScanOption::Excess:
          s.m_bAllowExcessScan = on;
          break;
      }
      // The breaks above leave only the switch; this one ends the search through the option table
      // and goes on to the next row.
      break;
    }
  }
}

// Loads the configuration and picks out the one rule for the voucher type. Failures are reported
// through strMsg and a false result, with m_bInit cleared; success does not set m_bInit, which
// Init does after its remaining steps.
bool ScanhubSrv::InitConfigInfo(const QString& sVouchType, const QString& sConfigFile, QString& strMsg,
                                const QString& sConFigXml) {
  State& s = *d_;
  try {
    s.m_sVouchType = sVouchType;
    // Text passed in sConFigXml takes precedence; the file is read only when that text is empty.
    const bool loaded = sConFigXml.isEmpty() ? s.m_domConfig.load(sConfigFile) : s.m_domConfig.loadXML(sConFigXml);
    if (!loaded) {
      s.m_bInit = false;
      strMsg = s.userText(kRuleNotLoadedKey);
      return false;
    }
    xml::Node rule;
    for (const xml::Node& candidate : s.m_domConfig.getElementsByTagName(QStringLiteral("scanrulers"))) {
      // This comparison is case-sensitive, unlike the kc01 tests elsewhere, and the first matching
      // element wins.
      if (candidate.getAttribute(QStringLiteral("cvouchtype")) == s.m_sVouchType) {
        rule = candidate;
        break;
      }
    }
    xml::DomDocument ruleDoc;
    // The rule is parsed again as a document of its own, so later "//" searches see only this
    // voucher type's elements and not those of its neighbours in the configuration.
    if (rule.isNull() || !ruleDoc.loadXML(rule.xml())) {
      s.m_bInit = false;
      strMsg = s.userText(kNoRuleKey);
      return false;
    }
    s.m_ruleDoc = ruleDoc;
    s.m_eleRule = ruleDoc.documentElement();

    bCheckCusBarShow = false;
    if (!s.ruleElement(QStringLiteral("//checkfield")).isNull()) {
      const xml::Node first = s.ruleElement(QStringLiteral("//field"));
      bCheckCusBarShow = GetAttrText(first, QStringLiteral("bCheck")) == QLatin1String("1");
    }
    const xml::Node noTask = s.ruleElement(QStringLiteral("//notaskscan"));
    // Details show unless the rule says "0" outright; an absent element or any other value leaves
    // them on. bImportBatch below works the other way round and needs an explicit "1".
    bTaskDetailShow = noTask.isNull() || GetAttrText(noTask, QStringLiteral("bshowdetail")) != QLatin1String("0");
    const xml::Node sourceCheck = s.ruleElement(QStringLiteral("//sourcecheck"));
    bImportBatch =
        !sourceCheck.isNull() && GetAttrText(sourceCheck, QStringLiteral("bImportBatch")) == QLatin1String("1");
    return true;
  } catch (const std::exception& error) {
    s.m_bInit = false;
    strMsg = QString::fromUtf8(error.what());
    return false;
  }
}

// Prepares the service in an order that matters: login first, since error texts are looked up
// through it, then the rule, then the options and parser that depend on the rule, and the lists
// last. m_bInit becomes true only after everything has succeeded; an exception on the way turns
// into strMsg and false.
bool ScanhubSrv::Init(std::shared_ptr<hostapi::VelaLogin>& oLogin, db::Connection& cnn, IScanControl* oScanCtr,
                      const QString& sVouchType, const QString& sConfigFile, QString& strMsg,
                      const QString& sConFigXml) {
  State& s = *d_;
  s.m_oLogin = oLogin;
  s.m_cnn = cnn;
  if (!InitConfigInfo(sVouchType, sConfigFile, strMsg, sConFigXml)) {
    s.m_bInit = false;
    return false;
  }
  try {
    s.m_dicScanned = QSet<QString>();
    s.m_sComputerName = GetComputerNameText();
    s.m_sIP = GetHostNameAndIP();
    GetBarOptional(cnn);
    s.m_sQtyFormat = GetQuantityFormat(cnn);
    s.m_oScanCtr = oScanCtr;

    const xml::Node parser = s.ruleElement(QStringLiteral("//Parser"));
    const QString parserClass = GetAttrText(parser, QStringLiteral("objname"));
    if (parserClass.isEmpty()) {
      auto builtIn = std::make_shared<ClsBarParser>();
      builtIn->initlogin(s.m_oLogin);
      // m_oParser is a plain pointer that owns nothing; m_parserObject holds the shared ownership
      // and must live as long as the pointer is used. The named parser below is stored in the same
      // way.
      s.m_oParser = builtIn.get();
      s.m_parserObject = builtIn;
    } else {
      com::ObjectPtr named = com::createObject(parserClass);
      // An object that does not implement IBarParser gives null here and ends the set-up with an
      // error, before either parser member is changed.
      auto* asParser = dynamic_cast<IBarParser*>(named.get());
      if (!asParser) throw com::Error(UserTextKey(s.m_oLogin, "Wareside.Scanhub.NotAParser").arg(parserClass), 13);
      asParser->initlogin(s.m_oLogin);
      // Hands the login held after initlogin back to the caller, so that both refer to the same
      // one.
      oLogin = s.m_oLogin;
      s.m_parserObject = named;
      s.m_oParser = asParser;
    }

    // The query's condition is never true, so it yields column definitions without rows.
    db::Recordset empty = db::openText(cnn, QString::fromLatin1(kListTemplate));
    std::optional<xml::DomDocument> detail = RecordsetToDom(empty);
    if (!detail) throw std::runtime_error("The scan lists cannot be made.");
    s.m_domDetail = *detail;
    s.m_domTask = xml::DomDocument();
    s.m_domErr = xml::DomDocument();
    // Each list is parsed separately from the same text, giving three independent documents with
    // identical columns; a row added to one does not appear in the others.
    s.m_domTask->loadXML(detail->xml());
    s.m_domErr->loadXML(detail->xml());
    s.m_eleSrcSubIdField = xml::Node();
    s.m_bInit = true;
    return true;
  } catch (const std::exception& error) {
    s.m_bInit = false;
    strMsg = QString::fromUtf8(error.what());
    return false;
  }
}

// Gives an empty text when the voucher's source is just the rule's default. It relies on the two
// fields CheckBarSource fills before calling it.
QString ScanhubSrv::State::GetVouchSourceForCheck() const {
  return m_sVouchDefault == m_sVouchSource ? QString() : m_sVouchSource;
}

// Decides whether a bar may be scanned against this voucher. On the way it stores the voucher
// source, bar source, default and adapter match, which GetVouchSourceForCheck and
// IsAdaptedBarSource read, so those answers concern the bar checked last.
bool ScanhubSrv::State::CheckBarSource(const xml::DomDocument& oDomHead, xml::Node eleBar, QString& sErr,
                                       bool bSameSource) {
  try {
    const xml::Node sourceCheck = ruleElement(QStringLiteral("//sourcecheck"));
    const QString vouchName = GetAttrText(sourceCheck, QStringLiteral("vouchname"));
    if (GetAttrText(sourceCheck, QStringLiteral("bsetbarnull")) == QLatin1String("1")) {
      const QString kept =
          GetAttrText(ruleElement(QStringLiteral("//sourcecheck/excepsource")), QStringLiteral("value"));
      // A bar whose source differs from the excepted one loses its source and sub id. This has to
      // come before m_sBarSource is read, so that the checks below work with the cleared value.
      if (kept != GetAttrText(eleBar, QStringLiteral("csource"))) {
        eleBar.setAttribute(QStringLiteral("csource"), QString());
        eleBar.setAttribute(QStringLiteral("csrcsubid"), QString());
      }
    }
    m_sVouchSource =
        vouchName.isEmpty() ? QString() : GetAttrText(oDomHead.selectSingleNode(QStringLiteral("//z:row")), vouchName);
    m_sBarSource = GetAttrText(eleBar, QStringLiteral("csource"));
    if (m_sVouchType.toLower() == QLatin1String("kc01") && m_sBarSource == QStringLiteral("产品检验单"))
      m_sBarSource.clear();
    m_sVouchDefault = GetAttrText(ruleElement(QStringLiteral("//sourcecheck/vouchdefault")), QStringLiteral("value"));

    m_bAdapterMatch = false;
    for (const xml::Node& adapter : ruleElements(QStringLiteral("//scanadapters/scanadapter"))) {
      if (adapter.getAttribute(QStringLiteral("vouchsource")) != m_sVouchSource) continue;
      if (GetAttrText(adapter, QStringLiteral("barsource")) == m_sBarSource) {
        m_bAdapterMatch = true;
        break;
      }
    }
    const QString refusal = userText(kSourceBeforeKey) + m_sBarSource + userText(kSourceAfterKey);
    // Refuses a bar with a source of its own that neither an adapter nor the voucher accounts for.
    // With voucher source A and default B, a bar from A passes and one from C needs an adapter
    // pairing A with C. With source and default both A, the compared text is empty, so any bar
    // source needs an adapter.
    if (bSameSource && !m_bAdapterMatch && !m_sBarSource.isEmpty() && m_sBarSource != GetVouchSourceForCheck()) {
      sErr = refusal;
      return false;
    }
    const std::vector<xml::Node> allowed = ruleElements(QStringLiteral("//sourcecheck/values/value"));
    // A rule that lists no values accepts any source that got this far. Otherwise the bar's source
    // must equal one of the keys, and an adapter match gives no exemption.
    if (allowed.empty()) return true;
    for (const xml::Node& value : allowed) {
      if (value.getAttribute(QStringLiteral("key")) == m_sBarSource) return true;
    }
    sErr = refusal;
    return false;
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    return false;
  }
}

bool ScanhubSrv::State::IsAdaptedBarSource() const {
  for (const xml::Node& adapter : ruleElements(QStringLiteral("//scanadapters/scanadapter"))) {
    if (adapter.getAttribute(QStringLiteral("vouchsource")) != m_sVouchSource) continue;
    // Looser than the match in CheckBarSource: a bar without a source is accepted by any adapter
    // for the voucher's source, whatever its barsource says.
    if (m_sBarSource.isEmpty() || GetAttrText(adapter, QStringLiteral("barsource")) == m_sBarSource) return true;
  }
  return false;
}

}  // namespace scanhub
