// The refer form's list set-up: the head panel's template, the column sets of
// the head, body and result lists, their number and date formats, and the
// clean-up of list documents for items without an auxiliary unit.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/module/pass_over.h"
#include "hostapi/colset.h"
#include "hostapi/host_helper.h"
#include "hostapi/host_objects.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QHash>

#include <array>
#include <stdexcept>

namespace issuedesk {
namespace {

const QString kColumnSetClass = QStringLiteral("VelaColset.clsColSet");
const QString kDateFormat = QStringLiteral("YYYY-MM-DD");

// The pointers refer to string literals, which live as long as the program, so the struct can be
// copied freely.
struct ListTitles {
  const char16_t* head;
  const char16_t* body;
  const char16_t* result;
};
// Modes 1 and 3 take the outsourcing titles and any other value the production ones. The returned
// reference is to a function-local static, so a caller may keep it.
const ListTitles& titlesOf(int mode) {
  static const ListTitles production{u"生产父项选择", u"生产所属子项", u"工作结果列表"};
  static const ListTitles outsourcing{u"委外父项选择", u"委外所属子项", u"工作结果列表"};
  return (mode == 1 || mode == 3) ? outsourcing : production;
}

// A missing object becomes an exception here, so callers can use the reference without a null
// test. LoadLMString and InitResultColumns turn the exception into a message, InitListSources into
// its error text.
hostapi::ReferObject& refer(const Session& s) {
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  return *s.g_oRefer;
}

hostapi::QsLogin& sys(const Session& s) {
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  return *s.g_oSys;
}

// The shared pointer keeps the account alive for the caller's whole expression, as in
// account(s)->FormatQuanDecString().
std::shared_ptr<hostapi::Account> account(const Session& s) {
  auto acc = sys(s).GetAccount();
  if (!acc) throw std::runtime_error("The system object has no account.");
  return acc;
}

pickgrid::RefMakeVouchOfNq& gridOf(const ReferState& state) {
  if (!state.ctlReferMakeVouch1) throw std::runtime_error("The refer form has no grid control.");
  return *state.ctlReferMakeVouch1;
}

// A column-set service initialised for the account and the column-set user;
// the grid control takes the same user.
std::shared_ptr<hostapi::ColumnSetService> columnSetService(const Session& s, pickgrid::RefMakeVouchOfNq& grid) {
  auto login = sys(s).OldLogin();
  if (!login) throw std::runtime_error("The system object has no login.");
  auto service = com::create<hostapi::ColumnSetService>(kColumnSetClass);
  // This is the login's own user id except for the three batch refer types, which share the column
  // sets stored under "asuser". The service and the grid must get the same value.
  const QString user = columnSetUser(s.g_sReferType, login->cUserId());
  service->init(login->KoDbName(), user);
  // Fetching a service therefore also changes the grid: each caller resets the grid's user, even
  // if it goes on to load no list.
  grid.cUserId = user;
  return service;
}

// Every empty cName of a column-set document gets the list's title.
QString withTitle(const QString& colSetXml, const char16_t* title) {
  // This is a replacement on the text, not on parsed XML, so the title goes in unescaped and must
  // not contain a quote, an ampersand or an angle bracket. A column that already has a cName keeps
  // it, since the pattern needs the two quotes side by side.
  return ReplaceText(colSetXml, QStringLiteral("cName=\"\""),
                     QStringLiteral("cName=\"") + QString::fromUtf16(title) + QLatin1Char('"'), true);
}

// The mode number as text is the ckey under which ApplyDictionaryFormats looks up captions, so
// mode 1 reads the rows with ckey "1".
QString modeKey(const ReferState& state) { return QString::number(state.iMode); }

// The user-defined item definitions, kept for the component's life.
hostapi::UserDefine& userDefine(Session& s) {
  if (!s.g_oUserDefine) {
    auto object = com::create<hostapi::UserDefine>(QString::fromUtf16(hostapi::kUserDefineClassName));
    object->SetConnection(sys(s).AccountConnection());
    // The object is stored after its connection is set. If SetConnection throws, nothing is kept
    // and the next call starts again with a new object.
    s.g_oUserDefine = object;
  }
  return *s.g_oUserDefine;
}

}  // namespace

// The comparison is case-sensitive and the listed names are lower case, so referType has to arrive
// in lower case to match. Any other type, the empty one included, yields userId unchanged.
QString columnSetUser(const QString& referType, const QString& userId) {
  static const std::array<QLatin1String, 3> batchRefers = {QLatin1String("clspuarrivebatchrefer"),
                                                           QLatin1String("clspuorderbatchrefer"),
                                                           QLatin1String("clssadispatchbatchrefer")};
  for (const auto& r : batchRefers)
    if (referType == r) return QStringLiteral("asuser");
  return userId;
}

// Failures are reported through the return value and sErr, with no message shown here. State is
// filled step by step, so after a false return sFilterCard, sFilterVtid or voucherFormat may
// already hold new values.
bool InitListSources(ReferState& state, QString& sErr) {
  try {
    const Session& s = sessionOf(state);
    const bool outsourcing = state.outsourcing();
    // The card number must be set first: it is the key for the template id below, and both
    // together select the voucher format.
    state.sFilterCard = outsourcing ? QStringLiteral("ST13") : QStringLiteral("ST10");
    // The condition 1=2 makes either query return columns but no rows; the head panel needs just
    // the field list. Each date is selected again under aliases ending in s and e, and the
    // component columns carry the prefix m_ so that they do not collide with head columns such as
    // cinvcode.
    const QString templateSql =
        outsourcing
            ? QStringLiteral(
                  "select om_mohead_fl.*,darrivedate as darrivedates,darrivedate as darrivedatee,ddate as ddates,"
                  "ddate as ddatee,dstartdate as dstartdates,dstartdate as dstartdatee,b.* from om_mohead_fl inner "
                  "join om_mobody on om_mohead_fl.moid=om_mobody.moid inner join  (select cinvcode as m_cinvcode,"
                  "momaterialsid as m_momaterialsid,cinvname as m_cinvname,drequireddate as m_drequireddate,"
                  "cwhcode as m_cwhcode,cwhname as m_cwhname from om_momaterialsbody_fl) as b  on 1=2 where 1=2")
            : QStringLiteral(
                  "select *,DueDate as DueDateE,DueDate as DueDateS,Startdate as StartdateE,Startdate as StartdateS,"
                  "b.* from v_st_mom_orderdetail_fl inner join  (select allocateid as m_allocateid,modid as m_modid,"
                  "invcode as m_invcode,invname as m_invname,OpSeq as m_opseq,OpDecs as m_opdecs,DeptName as "
                  "m_deptname,Dept as m_dept,whcode as m_whcode,whname as m_whname,DemDate as m_Demdate from "
                  "v_mom_moallocate where isnull(ProCostFlag,0) =1) as b  on 1=2 where 1=2");
    db::Recordset headTemplate;
    headTemplate.Open(templateSql, refer(s).conn(), db::adOpenForwardOnly, db::adLockReadOnly);
    state.sFilterVtid = QString::number(lookups::GetVTID(s, state.sFilterCard));
    pickgrid::RefMakeVouchOfNq& grid = gridOf(state);
    state.voucherFormat = lookups::GetVoucherFormat(s, state.sFilterVtid, state.sFilterCard);
    // The variant carries a bare pointer and no ownership; the recordset belongs to
    // state.voucherFormat. Without a format the pointer handed over is null.
    grid.SetVouchDom(QVariant::fromValue<db::Recordset*>(state.voucherFormat.get()));
    // Without a format the head panel has no items: the template, whose
    // columns the panel would otherwise show one by one, is not handed over.
    if (state.voucherFormat) {
      // The conversion reads the open recordset, so it has to come before the Close below.
      const xml::DomDocument head = hostapi::hostHelper().RecordsetToDom(headTemplate);
      xml::DomDocument out;
      grid.VoucherObject().AddNew(0, head, &out);
      grid.VoucherObject().ProtectUnload2();
    }
    headTemplate.Close();
    return true;
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    return false;
  }
}

// Selector 0 prepares the head list, 1 the body list, 5 the result list and 3 all three in that
// order. Any other value loads no list. Errors are shown here and do not reach the caller, which
// cannot tell a failed set-up from a finished one; with selector 3 a failure in one list also
// leaves out those after it.
void LoadLMString(ReferState& state, long selector) {
  try {
    Session& s = sessionOf(state);
    pickgrid::RefMakeVouchOfNq& grid = gridOf(state);
    auto service = columnSetService(s, grid);
    const ListTitles& titles = titlesOf(state.iMode);
    if (selector == 0 || selector == 3) {
      // setColMode chooses the column set that the following reads describe. With selector 3 one
      // service serves head and body in turn, so everything needed for the head must be read
      // before the body's setColMode.
      service->setColMode(refer(s).ColSetKeyHead(), 0, 0);
      refer(s).setColSetOrderHead(service->GetOrderString());
      refer(s).setColSetSqlHead(service->GetSqlString());
      grid.HeadList().setSumStyle(2);
      grid.setHeadColSetXml(withTitle(service->getColInfo(), titles.head));
      // The XML is stored in the grid first because InitHead on the next line reads it back from
      // there.
      grid.HeadList().InitHead(grid.HeadColSetXml());
      // Formats by caption go first and formats by column name second, so the name rule has the
      // last word. A column iqty captioned "件数" first gets the pieces format and then the quantity
      // format.
      ApplyDictionaryFormats(s, grid.HeadList(), grid.BodyList(), modeKey(state));
      ApplyColumnFormats(s, grid.HeadList());
    }
    if (selector == 1 || selector == 3) {
      // A mode without a body column set has no result list to prepare either.
      if (refer(s).ColSetKeyBody().isEmpty()) return;
      service->setColMode(refer(s).ColSetKeyBody(), 0, 0);
      refer(s).setColSetOrderBody(service->GetOrderString());
      refer(s).setColSetSqlBody(service->GetSqlString());
      grid.BodyList().setSumStyle(2);
      grid.setBodyColSetXml(withTitle(service->getColInfo(), titles.body));
      grid.BodyList().InitHead(grid.BodyColSetXml());
      ApplyDictionaryFormats(s, grid.BodyList(), grid.BodyList(), modeKey(state));
      ApplyColumnFormats(s, grid.BodyList());
    }
    // InitResultColumns creates its own service and shows its own errors, so a failure there does
    // not reach the catch below.
    if (selector == 3 || selector == 5) InitResultColumns(state);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// It follows the same steps as the head and body parts of LoadLMString, in the same order: choose
// the column set, read it, store the XML, build the heading, then format.
void InitResultColumns(ReferState& state) {
  try {
    Session& s = sessionOf(state);
    pickgrid::RefMakeVouchOfNq& grid = gridOf(state);
    auto service = columnSetService(s, grid);
    // The result list has two column sets: index 1 for a transfer, index 0 otherwise.
    service->setColMode(refer(s).ColSetKeyResult(state.transfer() ? 1 : 0), 0, 0);
    refer(s).setColSetOrderResult(service->GetOrderString());
    refer(s).setColSetSqlResult(service->GetSqlString());
    grid.ResultList().setSumStyle(2);
    grid.setResultColSetXml(withTitle(service->getColInfo(), titlesOf(state.iMode).result));
    grid.ResultList().InitHead(grid.ResultColSetXml());
    ApplyDictionaryFormats(s, grid.ResultList(), grid.BodyList(), modeKey(state));
    ApplyColumnFormats(s, grid.ResultList());
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// The first matching test wins, so the order matters: "数量单价" counts as Quantity, not Price.
// Patterns without a closing asterisk match at the end of the caption alone: "税率" is Rate and "运费"
// is Amount, but "费用" is None.
ColumnKind ColumnKindOfCaption(const QString& caption) {
  if (values::like(caption, QStringLiteral("*数量*"))) return ColumnKind::Quantity;
  if (values::like(caption, QStringLiteral("*件数*"))) return ColumnKind::Pieces;
  if (values::like(caption, QStringLiteral("*单价*"))) return ColumnKind::Price;
  if (values::like(caption, QStringLiteral("*率"))) return ColumnKind::Rate;
  if (values::like(caption, QStringLiteral("*额")) || values::like(caption, QStringLiteral("*费")))
    return ColumnKind::Amount;
  if (values::like(caption, QStringLiteral("*日期*"))) return ColumnKind::Date;
  return ColumnKind::None;
}

ColumnKind ColumnKindOfName(const QString& name) {
  // Besides the quantity, pieces and rate columns every list formats by name,
  // the columns that other rules give the quantity or rate format in some
  // lists only (the fixed stock and replenishment columns, the refer object's
  // list formats) and the lists' other quantities of the main unit, so that
  // no list shows one of them as stored.
  static const QHash<QString, ColumnKind> byName = [] {
    QHash<QString, ColumnKind> kinds;
    // Entries must be written in lower case, because the lookup uses the lowered column name and
    // an entry with a capital would not be found.
    for (const char* n :
         {"qty", "qty_cksl", "qty_sub", "qty_xy", "qty_yzsl", "iqty", "iquantity", "isnqty", "replenishqty",
          "icomplementqty", "favaquantity", "iissqty", "isendqty", "issqty", "qualifiedinqty", "ireceivedqty"})
      kinds.insert(QString::fromLatin1(n), ColumnKind::Quantity);
    for (const char* n :
         {"qty_ckjs", "qty_xyjs", "js_sub", "qty_kyjs", "qty_yzjs", "inum", "isnum", "itnum", "iunnum", "fcurnum"})
      kinds.insert(QString::fromLatin1(n), ColumnKind::Pieces);
    for (const char* n : {"iinvexchrate", "demrate"}) kinds.insert(QString::fromLatin1(n), ColumnKind::Rate);
    return kinds;
  }();
  const QString lower = name.toLower();
  if (const auto found = byName.constFind(lower); found != byName.constEnd()) return *found;
  // The name must end in "date": dDate and m_Demdate become Date, while the alias DueDateE does
  // not. The two exceptions end in "date" but are left without a date format.
  if (values::like(lower, QStringLiteral("*date")) && lower != QLatin1String("cexpirationdate") &&
      lower != QLatin1String("imassdate"))
    return ColumnKind::Date;
  return ColumnKind::None;
}

// Quantity, pieces, price and rate follow the account's decimal settings and throw if there is no
// account; amounts and dates are fixed and need none. None gives a null string, and callers test
// for None before setting a format.
QString FormatOfKind(const Session& s, ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Quantity:
      return account(s)->FormatQuanDecString();
    case ColumnKind::Pieces:
      return account(s)->FormatNumDecString();
    case ColumnKind::Price:
      return account(s)->FormatPriceDecString();
    case ColumnKind::Rate:
      return account(s)->FormatExchDecString();
    case ColumnKind::Amount:
      return QStringLiteral("#,##0.00");
    case ColumnKind::Date:
      return kDateFormat;
    case ColumnKind::None:
      break;
  }
  return QString();
}

// Each step is passed over on failure, so one bad column does not stop the rest. The session is
// not const because userDefine may create its object on the way.
void ApplyColumnFormats(Session& s, hostapi::VouchList& list) {
  int columns = 0;
  // If the count cannot be read, columns stays 0, the loop is skipped and DoFormat still runs.
  modsvc::passOver([&] { columns = list.cols(); });
  for (int i = 0; i < columns; ++i) {
    // A column whose format fails keeps the grid's own.
    modsvc::passOver([&] {
      const QString column = list.GetColName(i);
      const QString name = column.toLower();
      const ColumnKind kind = ColumnKindOfName(name);
      // The list gets the column name in its own spelling; the lowered copy serves for matching.
      if (kind != ColumnKind::None) list.SetFormatString(column, FormatOfKind(s, kind));
      // Quantity, pieces and rate also get their number of decimals, from the same account
      // settings as their format strings. A date has no decimals to set.
      if (kind == ColumnKind::Quantity) {
        list.setColPoint(column, account(s)->QuanDecDgt());
      } else if (kind == ColumnKind::Pieces) {
        list.setColPoint(column, account(s)->NumDecDgt());
      } else if (kind == ColumnKind::Rate) {
        list.setColPoint(column, account(s)->ExchRateDecDgt());
      } else if (kind == ColumnKind::None && values::like(name, QStringLiteral("*define*"))) {
        // The key is "def" plus the lowered column name, so a column cDefine26 is looked up as
        // "defcdefine26". An empty entry leaves the column's format alone; otherwise the entry is
        // read as the number of decimals.
        const QString entry = userDefine(s).Item(QStringLiteral("def") + name);
        if (!entry.isEmpty()) {
          const int decimals = values::wholeNumber(entry);
          list.SetFormatString(column, hostapi::hostHelper().FormatOfDecimals(decimals));
        }
      }
    });
  }
  modsvc::passOver([&] { list.DoFormat(); });
}

// Unlike ApplyColumnFormats this passes over no errors: one failing field ends the whole set-up of
// the list through the caller's catch. The body list is a separate argument because captions of no
// family act on it even while the head or result list is prepared.
void ApplyDictionaryFormats(const Session& s, hostapi::VouchList& list, hostapi::VouchList& bodyList,
                            const QString& key) {
  // The account's formats are read once, before the captions.
  std::array<QString, 7> formatOf;
  // The array is indexed by the enum's value, so a new kind needs a slot here as well as an entry
  // in this list. The slot for None stays empty and is not read below.
  for (ColumnKind kind : {ColumnKind::Quantity, ColumnKind::Pieces, ColumnKind::Price, ColumnKind::Rate,
                          ColumnKind::Amount, ColumnKind::Date})
    formatOf[static_cast<std::size_t>(kind)] = FormatOfKind(s, kind);
  // The query has no order, and distinct works on the pair of field and caption. A field with two
  // captions of different kinds therefore ends with the format of whichever row comes last.
  db::Recordset rs = db::openText(
      sys(s).AccountConnection(),
      QStringLiteral("select distinct cfld,ccaption from aa_columndic_base where LocaleID=N'zh-CN' and ckey=?"),
      {{QString(), key, db::DataType::VarWChar}});
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
    const QString field = rs.Fields(QStringLiteral("cfld")).Value().toString();
    const QString caption = rs.Fields(QStringLiteral("ccaption")).Value().toString();
    const ColumnKind kind = ColumnKindOfCaption(caption);
    if (kind != ColumnKind::None) {
      list.SetFormatString(field, formatOf[static_cast<std::size_t>(kind)]);
    } else {
      // A caption of no family sets the body list's six quantity columns,
      // whichever list is being prepared.
      bodyList.SetFormatString(QStringLiteral("Qty_xy"), account(s)->FormatQuanDecString());
      bodyList.SetFormatString(QStringLiteral("Qty_xyjs"), account(s)->FormatNumDecString());
      bodyList.SetFormatString(QStringLiteral("Qty_cksl"), account(s)->FormatQuanDecString());
      bodyList.SetFormatString(QStringLiteral("Qty_ckjs"), account(s)->FormatNumDecString());
      bodyList.SetFormatString(QStringLiteral("replenishqty"), account(s)->FormatQuanDecString());
      bodyList.SetFormatString(QStringLiteral("icomplementqty"), account(s)->FormatQuanDecString());
    }
  }
  if (rs.State() == db::adStateOpen) rs.Close();
  list.DoFormat();
}

// The document is changed in place and the same reference is returned, so the caller's own
// document is the cleaned one. Both the data rows and the schema are adjusted.
xml::DomDocument& CleanSingleUnitRows(ReferState& state, xml::DomDocument& document) {
  // The lookup is built on first use and kept in the form's state for later documents. This runs
  // outside passOver, so a missing system object is an error for the caller.
  if (!state.g_dicGroupTypes) state.g_dicGroupTypes.emplace(GroupTypeLookup(sys(sessionOf(state)).AccountConnection()));
  GroupTypeCache& cache = *state.g_dicGroupTypes;
  // XML attribute names are case-sensitive, hence the separate spellings. The first one present is
  // used, even if its value is empty.
  static const std::array<QLatin1String, 4> codeAttributes = {QLatin1String("CINVCODE"), QLatin1String("cinvcode"),
                                                              QLatin1String("INVCODE"), QLatin1String("invcode")};
  for (const xml::Node& row : document.selectNodes(QStringLiteral("//rs:data/z:row"))) {
    // A row that fails keeps its attributes.
    modsvc::passOver([&] {
      QString code;
      for (const auto& a : codeAttributes)
        if (auto v = row.getAttribute(a)) {
          code = *v;
          break;
        }
      // An unknown item counts as a single-unit one.
      if (cache.kind(code) != 0) return;
      for (const xml::Attribute& a : row.attributes()) {
        // Matching is done on the lowered name, but removal needs the original spelling. For a
        // single-unit item iNum and iInvExchRate go, while iQuantity stays.
        const QString name = a.name.toLower();
        if (values::like(name, QStringLiteral("*num")) || values::like(name, QStringLiteral("*number")) ||
            values::like(name, QStringLiteral("*exchrate")) || values::like(name, QStringLiteral("*chang*rate")))
          xml::Node(row).removeAttribute(a.name);
      }
    });
  }
  // The schema is adjusted whether or not a row lost attributes, and for the number columns alone;
  // the rate patterns are not repeated here.
  for (const xml::Node& type : document.selectNodes(QStringLiteral("//s:Schema/s:ElementType/s:AttributeType"))) {
    modsvc::passOver([&] {
      const QString name = type.getAttribute(u"name").value_or(QString()).toLower();
      if (!values::like(name, QStringLiteral("*num")) && !values::like(name, QStringLiteral("*number"))) return;
      // Text or comment nodes may come before the datatype element, so the loop looks for the
      // first real element. In ADO's XML a column without rs:maybenull counts as nullable, which
      // suits rows whose attribute was removed, as an absent attribute stands for null.
      xml::Node child = type.firstChild();
      while (child && child.nodeType() != xml::NodeType::Element) child = child.nextSibling();
      if (child) child.removeAttribute(u"rs:maybenull");
    });
  }
  return document;
}

// The qualification is needed: inside the class the bare name would find this member, not the free
// function.
void frmRefer::LoadLMString(long selector) { issuedesk::LoadLMString(state_, selector); }

}  // namespace issuedesk
