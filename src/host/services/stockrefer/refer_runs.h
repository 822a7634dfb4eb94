#pragma once
// The runs of the stock reference service: while a pass over many lines runs
// for a login, what each line took is recorded under its stock key, and the
// rows offered to a later line of the pass show what is left.
//
// The state belongs to the login object, so every service object made with
// one login shares it; it goes when the login object goes. A stock key is
// the warehouse, item, free items and batch (letter case and trailing blanks
// aside, as the account compares codes): one batch's stock is counted once,
// whichever demand a line took it for, so no later line is offered what an
// earlier one took.
//
// A pass marks a condition by adding a predicate that is always true and
// names the pass: (condition) and N'stockrun' <> N'batch:17'. The service
// reads the mark back from the condition it is given; a mark of a pass that
// has ended, or of another login's pass, counts for nothing.

#include "host/services/stockrefer/refer_choice.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace hostapi {
class VelaLogin;
}

namespace host::stockrefer {

enum class Pass { Batch, InVouch };

// The number of a stock key for a login (the same key, the same number).
long stockKeyNumber(const std::shared_ptr<hostapi::VelaLogin>& login, const QString& stockKey);
// Starts (nothing taken yet) or ends a login's pass.
void setPassRunning(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, bool running);
// Adds what a line took under a key number; nothing outside a pass.
void recordTaken(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, long key, double quantity, double pieces);
// The condition marked for the login's running pass; unchanged outside one.
QString markCondition(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, const QString& where);
// What the pass marked in `where` took, by stock key, when it is the login's
// running pass; nothing otherwise.
std::optional<QHash<QString, Taken>> takenOfMarkedPass(const std::shared_ptr<hostapi::VelaLogin>& login,
                                                       const QString& where);

}  // namespace host::stockrefer
