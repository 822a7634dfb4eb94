// The stock references of a split row: the check of a typed batch against
// the stock of the row's key, and the batch and inbound-voucher references
// whose chosen rows the list takes. Both are the reference call of
// reference_call.h on the list's current row, with the splitter's rules;
// what the list writes of the chosen rows is frm_split_apply.cpp.

#include "issuedesk/forms/frm_split_form.h"

#include "hostapi/login.h"
#include "issuedesk/core/reference_call.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

namespace issuedesk {

std::shared_ptr<hostapi::VelaLogin> SplitForm::hostLogin() const {
  Session& s = session();
  if (!s.g_oLogin) s.g_oLogin = com::create<hostapi::VelaLogin>(QStringLiteral("VelaLogin.clsLogin"));
  return s.g_oLogin;
}

references::CallSite SplitForm::referenceSite() const {
  references::CallSite site;
  site.mode = mode();
  site.returnTicked = [this] { return returnBox(); };
  site.cell = [this](const QString& column) { return GetSplitCell(column); };
  site.currentLine = [this](int row) { return list_->GetBodyLine(row); };
  site.login = hostLogin();
  site.system = session().g_oSys;
  site.voucher = session().g_oVoucherCO;
  // The splitter has no handler of its own while rows are written: a failing
  // step reaches the caller, and the list document stays as it was.
  site.raiseApplyFailures = true;
  site.batchTables = &splitBatchTables();
  site.inVouchTables = &splitInVouchTables();
  return site;
}

void SplitForm::RefrenceBatch(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& sBatch,
                              QString& sErr, QString& sInfo, int iRow, xml::DomDocument& domList) {
  references::ReferenceCall call(references::splitListRules(), referenceSite(), sInfo);
  if (const QString refusal = call.checkTypedBatch(sColName, bWithInfo, bTrackTaken, sBatch, iRow, domList);
      !refusal.isEmpty())
    sErr = refusal;
}

void SplitForm::Refrence(bool bWithInfo, const QString& sColName, bool bTrackTaken, const QString& /*sExtra*/,
                         QString& sInfo, int iRow, xml::DomDocument& domList) {
  references::ReferenceCall call(references::splitListRules(), referenceSite(), sInfo);
  if (const QString refusal = call.refer(sColName, bWithInfo, bTrackTaken, iRow, domList); !refusal.isEmpty())
    ShowMessage(refusal, ui::Information);
}

}  // namespace issuedesk
