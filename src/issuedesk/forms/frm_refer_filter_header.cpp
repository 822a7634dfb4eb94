// The refer form's filter header and its two boxes: the header's template by
// mode and working way, the issue-warehouse box with its picker and check,
// the issue-date box, and the check that the ticked component lines' items
// may be kept in the chosen warehouses.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/refer_client.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/core/refer_filter_header.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QLineEdit>

#include <stdexcept>

namespace issuedesk {
namespace {

constexpr char kAskClearResult[] = "Wareside.Issuedesk.Refer.AskEmptyResult";
constexpr char kNoSuchWarehouse[] = "Wareside.Issuedesk.Refer.NoSuchWarehouse";
constexpr char kWarehouseWithoutRightKey[] = "Wareside.Issuedesk.Refer.WarehouseWithoutRight";
constexpr char kBadDate[] = "Wareside.Issuedesk.Refer.BadDate";

// Throws where headerRefContext would go on with a null login: the warehouse rights read below
// need one.
std::shared_ptr<hostapi::VelaLogin> oldLogin(const Session& s) {
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  auto login = s.g_oSys->OldLogin();
  if (!login) throw std::runtime_error("No login object.");
  return login;
}

}  // namespace

// Brings the header into line with the mode and the ticked boxes: the card is chosen, its template
// number and format are looked up, the control is given the format, and a new head made from the
// template query is added.
void frmRefer::UpdateFiter() {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    // The present card goes in as well as coming out, so the choice can depend on it.
    state_.sFilterCard = FilterCardOf(state_.iMode, workingWay(), state_.sFilterCard);
    db::Recordset headTemplate;
    headTemplate.Open(FilterTemplateQuery(state_.iMode), referObject().conn(), db::adOpenForwardOnly,
                      db::adLockReadOnly);
    state_.sFilterVtid = QString::number(lookups::GetVTID(session(), state_.sFilterCard));
    // The header reads its format while it shows: the old one goes only
    // after the new one is in place.
    std::shared_ptr<db::Recordset> previous = std::move(state_.voucherFormat);
    state_.voucherFormat = lookups::GetVoucherFormat(session(), state_.sFilterVtid, state_.sFilterCard);
    // The variant carries a bare pointer; state_.voucherFormat has to keep the recordset alive for
    // as long as the header reads it.
    g.SetVouchDom(QVariant::fromValue<db::Recordset*>(state_.voucherFormat.get()));
    previous.reset();
    if (state_.voucherFormat) {
      const xml::DomDocument head = hostapi::hostHelper().RecordsetToDom(headTemplate);
      xml::DomDocument out;
      g.VoucherObject().AddNew(0, head, &out);
      g.VoucherObject().ProtectUnload2();
    }
    headTemplate.Close();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Several warehouses may be picked: "North" and "South" reach the box as "North,South". An empty
// or cancelled pick leaves the text alone, and the check in CkckLostFoucs runs in either case.
void frmRefer::BtnClick() {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    auto login = oldLogin(session());
    const QString sql = WarehousePickerSql(WarehouseRights(*login));
    auto client = com::create<hostapi::ReferClient>(QString::fromUtf16(hostapi::kReferClientClassName));
    long reserved = 0;
    if (client->StrRefInit_SetColWidth(login, true, QString(), sql, ClerkText("Wareside.Issuedesk.Picker.Warehouse"),
                                       QStringLiteral("2000,3000"), 0, 0, reserved, 0)) {
      client->Show();
      if (std::shared_ptr<db::Recordset> chosen = client->recmx(); chosen && chosen->RecordCount() > 0) {
        QStringList names;
        chosen->MoveFirst();
        while (!chosen->Eof()) {
          names << chosen->Fields(QStringLiteral("cwhname")).Value().toString();
          chosen->MoveNext();
        }
        g.Getckck()->setText(names.join(QLatin1Char(',')));
      }
    }
    g.VoucherObject().SetFocus();
    CkckLostFoucs();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::CkckGotFoucs() { state_.sOldCkck = grid().Getckck()->text(); }

// The button gets the focus before a pick changes the text, so the text to fall back on is noted
// here too.
void frmRefer::BtnClickGotFocus() { state_.sOldCkck = grid().Getckck()->text(); }

// Takes the warehouse text in three steps: planned issue lines are given up with the clerk's
// consent, names and rights are checked, then the component lines' items. A no at the first step
// puts the earlier text back and skips the rest.
void frmRefer::CkckLostFoucs() {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    QLineEdit* box = g.Getckck();
    // The heading counts as a grid row, so 1 means an empty list.
    if (g.ResultList().rows() > 1) {
      if (!AskYes(ClerkText(kAskClearResult), ui::YesNo + ui::Information)) {
        box->setText(state_.sOldCkck);
        return;
      }
      g.ResultList().SetVchLstRst(nullptr);
      g.ResultList().setRecordCount(0);
      // With the planned lines gone, the component lines' pending quantities have to be worked out
      // again.
      setdataBodyUpdate();
    }
    const WarehouseEntry entry =
        CheckWarehouseEntry(referObject().conn(), box->text(), WarehouseRights(*oldLogin(session())));
    if (!entry.accepted) {
      ShowMessage(entry.withoutRight ? modsvc::hostText(kWarehouseWithoutRightKey).arg(entry.refusedPart)
                                     : ClerkText(kNoSuchWarehouse),
                  ui::Information);
    }
    // TakeWarehouseEntry settles the box text and sCkck together, for a refused entry as well.
    // ChkInv later checks the items against sCkck, so the two must not drift apart.
    QString text = box->text();
    TakeWarehouseEntry(entry, state_.sOldCkck, text, state_.sCkck);
    box->setText(text);
    if (!entry.accepted) return;
    if (!box->text().trimmed().isEmpty() && ChkWareInv()) ChkInv(g.GetBodyDom(true));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// An empty date is allowed. One that CheckDate turns down comes back empty and clears the box; a
// good one is rewritten in the form CheckDate returns.
void frmRefer::CkrqLostFocus() {
  try {
    QLineEdit* box = grid().Getckrq();
    if (box->text().trimmed().isEmpty()) return;
    const QString date = CheckDate(box->text());
    if (date.isEmpty()) {
      ShowMessage(ClerkText(kBadDate), ui::Information);
      box->clear();
    } else {
      box->setText(date);
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

bool frmRefer::ChkWareInv() const { return issuedesk::ChkWareInv(referObject().conn()); }

// Asks about the given rows whose items may not be kept in the chosen warehouses. Yes leaves them
// ticked; no unticks them and zeroes their quantities. The sum line is refreshed either way, also
// with an empty warehouse box, but not for a document without rows.
void frmRefer::ChkInv(const xml::DomDocument& rows) {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    const listdoc::ListDoc doc(rows);
    if (doc.rowCount() == 0) return;
    if (!g.Getckck()->text().trimmed().isEmpty()) {
      const QStringList codes = ChkInvCodes(referObject().conn(), doc, state_.sInvKey, state_.sCkck);
      if (!codes.isEmpty() && !AskYes(ChkInvQuestion(codes), ui::YesNo + ui::Information)) {
        // The callers here pass just the ticked rows, while setBodyTextMatrix counts grid rows;
        // the row numbers are therefore worked out over the whole list.
        const listdoc::ListDoc all(g.GetBodyDom(false));
        for (int row : ChkInvRowsToUncheck(all, state_.sInvKey, codes)) {
          g.setBodyTextMatrix(row, 0, QString());
          g.setBodyTextMatrix(row, QStringLiteral("qty_sub"), QStringLiteral("0.00"));
          g.setBodyTextMatrix(row, QStringLiteral("js_sub"), QStringLiteral("0.00"));
        }
      }
    }
    g.UpdateSumline(true);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::setdataBodyUpdate() { issuedesk::setdataBodyUpdate(lists(), state_.iMode); }

}  // namespace issuedesk
