/*
 * Turns the raw arguments of a hook call into the objects a hook works with. The context supplies
 * token, task and subsystem for a login, and the key text becomes a loaded key set with the
 * voucher's id, type and version. Logging in also changes the session passed in, so its place
 * among the other steps affects the language of messages.
 */
#include "flowgate/hook_call.h"

#include "flowgate/mod_work_flow.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QDate>

namespace flowgate {

QString contextText(const hostapi::WorkflowCallContext* context, const QString& name) {
  return context ? values::text(context->property(name)) : QString();
}

std::shared_ptr<hostapi::WorkflowLogin> loginFromContext(const hostapi::WorkflowCallContext* context,
                                                         const QString& subId, Session& call) {
  // Token and task id are set before Login is called, and the language region is read after it. A
  // null context gives empty texts for both.
  auto login = com::create<hostapi::WorkflowLogin>(QString::fromUtf16(hostapi::kWorkflowLoginClassName));
  login->setToken(contextText(context, QStringLiteral("token")));
  login->setTaskId(contextText(context, QStringLiteral("TaskId")));
  const QString none;
  login->Login(subId, none, none, none, none, none, none, none);
  call.languageRegion = login->LanguageRegion();
  return login;
}

db::Connection requestConnection() {
  auto service = com::create<hostapi::WorkflowService>(QString::fromUtf16(hostapi::kWorkflowServiceClassName));
  return service->RequestConnection();
}

std::shared_ptr<hostapi::KeySet> loadKeySet(const char16_t* className, const QString& text) {
  auto set = com::create<hostapi::KeySet>(QString::fromUtf16(className));
  set->Load(text);
  return set;
}

QString keyText(const hostapi::KeySet& set, const QString& key) { return values::text(set.Value(key)); }

// The loaded set is returned along with the values so that a hook can write a new Kots into it and
// hand it back as text.
CallVoucher readCallVoucher(const QString& keyData, const QString& language) {
  CallVoucher v;
  v.keys = loadKeySet(hostapi::kKeySetClassName, keyData);
  // Throws on an unusable id, before type and version are read.
  v.id = voucherIdOf(v.keys->Value(QStringLiteral("VoucherId")), language);
  v.voucherType = keyText(*v.keys, QStringLiteral("VoucherType"));
  v.kots = keyText(*v.keys, QStringLiteral("Kots"));
  return v;
}

std::shared_ptr<hostapi::WorkflowLogin> loginForCallSubsystem(const hostapi::WorkflowCallContext* context,
                                                              Session& call) {
  return loginFromContext(context, contextText(context, QStringLiteral("subId")), call);
}

// A date that can't be read becomes a null value instead of an invalid date.
QVariant loginDate(const hostapi::WorkflowLogin& login) {
  const QDate date = values::dateOf(QVariant(login.CurDate()));
  return date.isValid() ? QVariant(date) : QVariant();
}

}  // namespace flowgate
