/*
 * Opens the weighing desk: stores the business object in the session, logs in, opens the account
 * connection, checks the right and then creates, loads and shows the window. A missing business
 * object, login or right ends the call before a window exists. Later calls on the same entry reuse
 * its session.
 */
#include "weighout/cls_ckcz_client.h"

#include "weighout/desk_texts.h"
#include "weighout/frm_ckcz_list.h"
#include "weighout/frm_ckcz_list_rules.h"
#include "weighout/session.h"

#include "common/module/tasks.h"
#include "hostapi/login.h"
#include "platform/sys/system.h"

namespace weighout {

clsCKCZClient::clsCKCZClient() : session_(std::make_shared<Session>()) {}

clsCKCZClient::~clsCKCZClient() = default;

void clsCKCZClient::ShowForm(std::shared_ptr<hostapi::Business> o_Business) {
  Session& s = *session_;
  s.gBusiness = std::move(o_Business);
  if (!s.gBusiness) return;
  std::shared_ptr<hostapi::VelaLogin> login = s.gBusiness->GetVBclsLogin();
  if (login) login->Login(QStringLiteral("ST"));
  setDeskLogin(s, std::move(login));
  if (!s.gLogin) return;
  OpenAccountConnection(s);
  const QString formKey = sys::newGuidText().remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  // The right gates the opening only: it is released at once.
  const QString right = QString::fromLatin1(kDeskRight);
  if (!modsvc::beginEndTask(*s.gLogin, right, false, s.context.text(kCaptionKey))) return;
  modsvc::beginEndTask(*s.gLogin, right, true, s.context.text(kCaptionKey));
  auto* form = new FrmCKCZList(session_);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form_ = form;
  form->load();
  const auto env = s.gBusiness->CreateFormEnv(formKey, form);
  if (!s.gBusiness->ShowForm(form, QStringLiteral("KC"), formKey, false, true, env)) {
    // WA_DeleteOnClose acts on a close, so a window the portal refused is deleted here; form_, a
    // QPointer, then reads null.
    delete form;
    return;
  }
}

}  // namespace weighout
