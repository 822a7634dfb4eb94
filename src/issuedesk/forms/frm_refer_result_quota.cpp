// The result list's quota command: the whole list goes to the host's quota
// service as the body of one voucher of type "50"; when the service accepts,
// the rows it gives back with a quantity become the result list.

#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/quota.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <exception>
#include <stdexcept>

namespace issuedesk {
namespace {

// The columns of the body rows: the body view's own, with the head view's
// reference columns and the allocation figures the service reads. The query
// gives no row; only the names and types count.
const QString kBodyTemplate = QStringLiteral(
    "Select  '' as editprop,b.*,iquantity as dmatchquantity,inum as  mdmatchnum,convert(int,null)  as bfvqty ,"
    "  convert(nvarchar(20),'')  as sfvqty,convert(decimal(20,6),0) as compscrp , convert(decimal(20,6),1) as baseqtyn,"
    "  convert(decimal(20,6),1) as baseqtyd ,convert(decimal(20,6),1) as auxbaseqtyn,convert(decimal(20,6),1) as "
    "auxuseqty,"
    "  convert(int,null) as bomid ,convert(int,0) as subflag ,b.impoids as allocateid,a.crdcode as crdcode,a.crdname "
    "as crdname,"
    "  a.crdcode as crdcode1,a.crdname as crdname1, a.cdepcode as cdepcode,a.cdepname as cdepname,a.cwhcode  as "
    "cwhcode ,"
    "  a.cwhname  as cwhname,a.cwhcode  as cwhcode1 ,a.cwhname  as cwhname1,a.cVenAbbName as cvenabbname "
    " from RecordOutSQ b inner join RecordOutQ a on b.id = a.id where 1 = 2");

// Writes the values a mapping gives into the current row; a column the
// recordset lacks is passed over.
void fill(db::Recordset& rs, const resultlines::ColumnValues& values) {
  for (const auto& [column, value] : values) {
    if (!rs.Fields().Exists(column)) continue;
    // A value the column cannot take (an empty text for a number) leaves it Null.
    modsvc::passOver([&] { rs.Fields(column).setValue(value); });
  }
}

xml::DomDocument listDocumentOf(db::Recordset& rs) {
  listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rs);
  doc.removeInsertWrappers();
  return doc.document();
}

}  // namespace

void frmRefer::mnuPeie_Click() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  const Session& s = session();
  const int mode = state_.iMode;
  xml::DomDocument result, head, body, bodyTemplate;
  // Everything up to the service's answer works on copies: a failure shows
  // its message and leaves the result list as it is.
  try {
    if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
    result = g.GetResultDom(false);
    const xml::NodeList lines = result.selectNodes(QStringLiteral("//z:row"));
    auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    QString text;
    voucher->IniLogin(s.g_oLogin, text);
    xml::DomDocument unused;
    voucher->LoadVoucherDoms(QStringLiteral("50"), QStringLiteral(" (1=2) "), head, unused, nullptr, text, true,
                             QString());
    auto loader = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
    loader->setLogin(s.g_oSys);
    std::shared_ptr<hostapi::Inventory> item;
    if (!voucher->Login()) throw std::runtime_error("The voucher component is not logged in.");
    db::Recordset templ;
    templ.Open(kBodyTemplate, voucher->Login()->AccountConnection(), db::adOpenStatic, db::adLockBatchOptimistic);
    bodyTemplate = listDocumentOf(templ);
    const hostapi::HostHelper& helper = hostapi::hostHelper();
    db::Recordset rows = helper.DomToRecordset(bodyTemplate);
    for (int i = 0; i < lines.length(); ++i) {
      const xml::Node line = lines.item(i);
      const QString code = listdoc::ListDoc::value(line, QStringLiteral("cinvcode")).value_or(QString());
      // Each line's own flag: an item that cannot be loaded stops the
      // command rather than take the flag of the line before.
      if (!loader->Load(code, item, 0, 0, QStringLiteral("W")) || !item)
        throw std::runtime_error(ClerkText("Wareside.Issuedesk.Quota.NoSuchItem").arg(code).toStdString());
      rows.AddNew();
      fill(rows, resultlines::quotaBodyRow(line, mode, item->IsDemandTracked()));
      rows.Update();
    }
    body = listDocumentOf(rows);
    xml::DomDocument headed;
    const QString headRow =
        QStringLiteral("<z:row editprop=\"\" dproductquantity=\"1.00\" brdflag=\"0\" biscomplement=\"0\"/>");
    if (!headed.loadXML(
            ReplaceText(head.xml(), QStringLiteral("<rs:data>"), QStringLiteral("<rs:data>") + headRow, true)))
      throw std::runtime_error("The head document of the quota cannot be read.");
    head = headed;
  } catch (const std::exception& error) {
    ShowError(error);
    return;
  }

  QString message;
  bool accepted = false;
  // A service that cannot be made or fails refuses; a database fault is shown.
  modsvc::passOverOrShow(
      [&] {
        auto quota = com::create<hostapi::QuotaService>(QString::fromUtf16(hostapi::kQuotaServiceClassName));
        std::shared_ptr<hostapi::QsLogin> system = s.g_oSys;
        accepted = quota->ApplyQuota(50, head, body, message, system, bodyTemplate);
      },
      [&](const db::Error& fault) { message = QString::fromUtf8(fault.what()); });
  if (!accepted) {
    ShowMessage(message, ui::Information);
    return;
  }

  try {
    listdoc::ListDoc emptied(result);
    const xml::NodeList old = result.selectNodes(QStringLiteral("//z:row"));
    for (int i = 0; i < old.length(); ++i) emptied.removeRow(old.item(i));
    const hostapi::HostHelper& helper = hostapi::hostHelper();
    db::Recordset rebuilt = helper.DomToRecordset(emptied.document());
    for (const xml::Node& row : body.selectNodes(QStringLiteral("//z:row"))) {
      const std::optional<QString> quantity = listdoc::ListDoc::value(row, QStringLiteral("iquantity"));
      if (!quantity || values::val(*quantity) == 0) continue;
      rebuilt.AddNew();
      fill(rebuilt, resultlines::quotaResultLine(row, mode));
      rebuilt.Update();
    }
    g.ResultList().SetVchLstRst(nullptr);
    g.SetResultDom(QVariant::fromValue(listDocumentOf(rebuilt)));
    g.ResultList().setRecordCount(static_cast<int>(rebuilt.RecordCount()));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace issuedesk
