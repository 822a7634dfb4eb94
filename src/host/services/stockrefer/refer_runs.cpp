/*
 * Keeps for each login object the numbers of its stock keys and the state of its two passes, in
 * one map for the process behind one mutex. setPassRunning starts a pass under a fresh serial;
 * stockKeyNumber then turns a key into a number and recordTaken adds to that number's totals.
 * markCondition writes the pass and serial into a condition, from which takenOfMarkedPass finds
 * the totals again while that same pass is running.
 */
#include "host/services/stockrefer/refer_runs.h"

#include "hostapi/login.h"

#include <QRegularExpression>

#include <cmath>

#include <atomic>
#include <map>
#include <mutex>

namespace host::stockrefer {
namespace {

struct PassState {
  bool running = false;
  // 0 while no pass runs; serials of running passes start at 1.
  unsigned long long serial = 0;
  QHash<long, Taken> taken;
};

struct LoginRuns {
  // Weak, so the registry does not keep a login alive and can tell when its object is gone.
  std::weak_ptr<hostapi::VelaLogin> login;
  QHash<QString, long> keys;
  // The reverse of keys, needed to give totals back by key text; stockKeyNumber fills both
  // together.
  QHash<long, QString> keyTexts;
  PassState passes[2];
};

std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<const hostapi::VelaLogin*, LoginRuns>& registry() {
  static std::map<const hostapi::VelaLogin*, LoginRuns> runs;
  return runs;
}

// Shared by all logins, so a mark made for one login does not match a pass of another.
std::atomic<unsigned long long>& serials() {
  static std::atomic<unsigned long long> next{0};
  return next;
}

// The login's state (made on first use); entries of login objects that
// are gone are dropped first, so a new object at the same address starts
// afresh. Called with the mutex held.
LoginRuns& runsOf(const std::shared_ptr<hostapi::VelaLogin>& login) {
  auto& all = registry();
  for (auto it = all.begin(); it != all.end();) it = it->second.login.expired() ? all.erase(it) : std::next(it);
  LoginRuns& runs = all[login.get()];
  if (runs.login.expired()) runs.login = login;
  return runs;
}

PassState& passOf(LoginRuns& runs, Pass pass) { return runs.passes[pass == Pass::Batch ? 0 : 1]; }

const char* passName(Pass pass) { return pass == Pass::Batch ? "batch" : "invouch"; }

void requireLogin(const std::shared_ptr<hostapi::VelaLogin>& login) {
  if (!login) throw com::Error(QStringLiteral("The stock reference needs a login."));
}

}  // namespace

long stockKeyNumber(const std::shared_ptr<hostapi::VelaLogin>& login, const QString& stockKey) {
  requireLogin(login);
  const std::lock_guard<std::mutex> lock(registryMutex());
  LoginRuns& runs = runsOf(login);
  auto it = runs.keys.constFind(stockKey);
  if (it != runs.keys.constEnd()) return *it;
  // Numbers run from 1 and outlast the passes. Since no key is removed singly, the size plus one
  // is always unused: after two keys the next gets 3.
  const long number = static_cast<long>(runs.keys.size()) + 1;
  runs.keys.insert(stockKey, number);
  runs.keyTexts.insert(number, stockKey);
  return number;
}

void setPassRunning(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, bool running) {
  requireLogin(login);
  const std::lock_guard<std::mutex> lock(registryMutex());
  PassState& state = passOf(runsOf(login), pass);
  state.running = running;
  state.taken.clear();
  // Starting a pass that already runs also takes a new serial, which voids marks made before.
  state.serial = running ? ++serials() : 0;
}

void recordTaken(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, long key, double quantity,
                 double pieces) {
  requireLogin(login);
  const std::lock_guard<std::mutex> lock(registryMutex());
  LoginRuns& runs = runsOf(login);
  PassState& state = passOf(runs, pass);
  // A number this login never gave out is ignored, so each recorded total has a key text.
  if (!state.running || !runs.keyTexts.contains(key)) return;
  Taken& taken = state.taken[key];
  // A return line brings stock back: what a pass takes is counted without sign.
  taken.quantity += std::abs(quantity);
  taken.pieces += std::abs(pieces);
}

QString markCondition(const std::shared_ptr<hostapi::VelaLogin>& login, Pass pass, const QString& where) {
  if (!login) return where;
  const std::lock_guard<std::mutex> lock(registryMutex());
  const PassState& state = passOf(runsOf(login), pass);
  if (!state.running) return where;
  const QString mark = QStringLiteral("N'stockrun' <> N'%1:%2'").arg(QLatin1String(passName(pass))).arg(state.serial);
  // Without the parentheses, "a or b and mark" would tie the mark to b alone.
  return where.trimmed().isEmpty() ? mark : QStringLiteral("(") + where + QStringLiteral(") and ") + mark;
}

std::optional<QHash<QString, Taken>> takenOfMarkedPass(const std::shared_ptr<hostapi::VelaLogin>& login,
                                                       const QString& where) {
  static const QRegularExpression mark(QStringLiteral("N'stockrun' <> N'(batch|invouch):(\\d+)'$"));
  const QRegularExpressionMatch m = mark.match(where.trimmed());
  if (!login || !m.hasMatch()) return std::nullopt;
  const Pass pass = m.captured(1) == QLatin1String("batch") ? Pass::Batch : Pass::InVouch;
  const unsigned long long serial = m.captured(2).toULongLong();
  const std::lock_guard<std::mutex> lock(registryMutex());
  LoginRuns& runs = runsOf(login);
  const PassState& state = passOf(runs, pass);
  // A mark batch:17 counts for nothing once pass 18 has started, though a batch pass is running.
  if (!state.running || state.serial != serial) return std::nullopt;
  QHash<QString, Taken> byKey;
  for (auto it = state.taken.constBegin(); it != state.taken.constEnd(); ++it)
    byKey.insert(runs.keyTexts.value(it.key()), it.value());
  return byKey;
}

}  // namespace host::stockrefer
