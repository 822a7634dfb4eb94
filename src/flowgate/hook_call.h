#pragma once
// What every hook call builds from the engine's call: the login made from
// the call's context, the connection of the engine's call, the key sets.

#include "flowgate/session.h"
#include "hostapi/workflow.h"

#include <QString>
#include <memory>

namespace flowgate {

// A login object given the context's token and task id and logged in for
// `subId` with seven empty texts (its answer is not examined: a failed
// log-in raises). Message texts of the call (`call`) follow its language
// from then on.
std::shared_ptr<hostapi::WorkflowLogin> loginFromContext(const hostapi::WorkflowCallContext* context,
                                                         const QString& subId, Session& call);

// The text of a context property; empty when there is no context or no such
// property.
QString contextText(const hostapi::WorkflowCallContext* context, const QString& name);

// The connection of the engine's call in progress.
db::Connection requestConnection();

// A key set of the class named, loaded with `text` (the load's own answer
// is not examined: a text that is no set loads as the empty set).
std::shared_ptr<hostapi::KeySet> loadKeySet(const char16_t* className, const QString& text);

// A value of a key set as text (null: empty).
QString keyText(const hostapi::KeySet& set, const QString& key);

// The voucher a call is about, as its key set names it.
struct CallVoucher {
  std::shared_ptr<hostapi::KeySet> keys;
  int id = 0;
  QString voucherType;
  QString kots;
};

// Loads the call's key set and reads the voucher's id, type and row version;
// a voucher id that is none is refused in `language`.
CallVoucher readCallVoucher(const QString& keyData, const QString& language);

// The login of a decision hook: made for the subsystem the call's context
// names ("subId").
std::shared_ptr<hostapi::WorkflowLogin> loginForCallSubsystem(const hostapi::WorkflowCallContext* context,
                                                              Session& call);

// The login's date, bound into statements as a date.
QVariant loginDate(const hostapi::WorkflowLogin& login);

}  // namespace flowgate
