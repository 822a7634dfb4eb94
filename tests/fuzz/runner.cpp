// Runs the targets over mutated inputs, with a watchdog for hangs and a
// last word on fatal signals, so that a crash names its input.

#include "fuzz.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Set only under AddressSanitizer with its interface header present, so other builds need neither
// the header nor the callback it declares.
#define WARESIDE_FUZZ_SANITIZER 1
#endif

namespace fuzz {

namespace {

// What runs now, ready to be written from a signal handler.
std::string g_current;
// True only while a target runs one input. The main loop finishes g_current before setting it, and
// the signal handler and the watchdog look at it before they read that text.
std::atomic<bool> g_running{false};
std::atomic<long long> g_startedMs{0};
std::atomic<long long> g_hangMs{0};

// Writes straight to descriptor 2 without stdio or allocation, because it runs inside signal
// handlers, where the heap or a stream lock may be in a broken state. A failed write is dropped.
void say(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n > 0 && ::write(2, text, n) < 0) return;
}

void sayCurrent(const char* what) {
  say("\n*** fuzz: ");
  say(what);
  say(" while running ");
  say(g_current.c_str());
  say("\n");
}

const int kSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
// Holds the earlier action for the signal at the same index in kSignals, so both arrays must keep
// the same order and length.
struct sigaction g_previous[std::size(kSignals)];

void onSignal(int signal) {
  if (g_running.load()) sayCurrent(strsignal(signal));
  // Hand over to whoever handled it before (a sanitizer's report, or the
  // default action): a fault happens again on return, others are raised.
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
  // The signal is blocked while its own handler runs, so the raised one stays pending and reaches
  // the restored action once this function returns.
  if (signal != SIGSEGV && signal != SIGBUS) raise(signal);
}

#ifdef WARESIDE_FUZZ_SANITIZER
void onSanitizerDeath() {
  if (g_running.load()) sayCurrent("sanitizer report");
}
#endif

void installHandlers() {
  static bool installed = false;
  // A second installation would store onSignal itself in g_previous, and handing over would then
  // come back here without end.
  if (installed) return;
  installed = true;
  // The alternate stack lets the handler run after a stack overflow.
  static std::vector<char> stack(1 << 16);
  stack_t alternate{};
  alternate.ss_sp = stack.data();
  alternate.ss_size = stack.size();
  sigaltstack(&alternate, nullptr);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    // Without this flag the handler would run on the overflowed stack and fault at once.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
#ifdef WARESIDE_FUZZ_SANITIZER
  __sanitizer_set_death_callback(onSanitizerDeath);
#endif
}

// The steady clock keeps a change of the system time from looking like a hang.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Ends the process when one input runs far past its bound.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }

 private:
  void watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (g_running.load() && nowMs() - g_startedMs.load() > g_hangMs.load()) {
        sayCurrent("hang (no result within ten times the bound)");
        // SIGABRT goes through onSignal too, which hands over to the earlier action and so ends
        // the process.
        std::abort();
      }
    }
  }
  std::atomic<bool> stop_{false};
  // Declared after stop_, since members are built in this order and the thread reads stop_ as soon
  // as it starts.
  std::thread thread_;
};

// An input depends only on the seed, the target's name and the index, so a finding can be made
// again by starting at its number, without running the inputs before it.
std::uint64_t mix(std::uint64_t seed, const QString& target, int index) {
  std::uint64_t h = seed * 0x9E3779B97F4A7C15ull;
  for (const QChar c : target) h = (h ^ c.unicode()) * 0x100000001B3ull;
  return h ^ (static_cast<std::uint64_t>(index) * 0xBF58476D1CE4E5B9ull);
}

}  // namespace

Report runFuzz(const Options& options, std::ostream& log) {
  installHandlers();
  // Seconds to milliseconds, times ten: a bound of 0.5 s gives 5000 ms. Between the bound and this
  // limit an input is only a finding; beyond it the watchdog ends the process.
  g_hangMs = static_cast<long long>(options.secondsPerInput * 10000);
  Watchdog watchdog;
  Report report;
  QHash<QString, int> skips;
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("no temporary folder");
  for (const std::unique_ptr<Target>& target : makeTargets(dir.path())) {
    const QString name = target->name();
    if (!options.targets.isEmpty() && !options.targets.contains(name)) continue;
    const QStringList seeds = target->seeds();
    const QStringList words = target->words();
    // Inputs given in the options are numbered from 0 and all run once; first and iterations then
    // have no effect.
    const int first = options.inputs.isEmpty() ? options.first : 0;
    const int count = options.inputs.isEmpty() ? options.iterations : static_cast<int>(options.inputs.size());
    for (int k = first; k < first + count; ++k) {
      // The seeds themselves first, then mutations of them.
      Mutator mutator(mix(options.seed, name, k));
      const QString& base = seeds[static_cast<qsizetype>(mutator.next() % seeds.size())];
      const QString& other = seeds[static_cast<qsizetype>(mutator.next() % seeds.size())];
      const QString input = !options.inputs.isEmpty() ? options.inputs[k]
                            : k < seeds.size()        ? seeds[k]
                                                      : mutator.mutate(base, other, words);
      if (options.skipKnown) {
        if (const KnownFault* fault = knownFault(name, input)) {
          ++report.skipped;
          ++skips[name + QStringLiteral(": ") + QString::fromUtf8(fault->reason)];
          continue;
        }
      }
      g_current = name.toStdString() + " #" + std::to_string(k) + " (seed " + std::to_string(options.seed) + "): \"" +
                  escape(input) + "\"";
      if (options.verbose) log << g_current << std::endl;
      ++report.inputs;
      QString problem;
      QElapsedTimer timer;
      // Must come before g_running is set, or the watchdog could measure from the start of an
      // earlier input.
      g_startedMs = nowMs();
      g_running = true;
      timer.start();
      try {
        if (target->run(input) == Outcome::Result) {
          ++report.results;
        } else {
          ++report.errors;
          if (options.verbose) log << "  error: " << target->lastError.toStdString() << std::endl;
        }
      } catch (const Wrong& wrong) {
        problem = QStringLiteral("wrong: ") + QString::fromUtf8(wrong.what());
      } catch (const std::exception& e) {
        problem = QStringLiteral("not the layer's error type: ") + QString::fromUtf8(e.what());
      } catch (...) {
        problem = QStringLiteral("an exception of unknown type");
      }
      const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
      g_running = false;
      if (problem.isEmpty() && seconds > options.secondsPerInput)
        problem = QStringLiteral("took %1 s (bound %2 s)").arg(seconds).arg(options.secondsPerInput);
      if (!problem.isEmpty()) {
        log << "finding: " << g_current << "\n  " << problem.toStdString() << std::endl;
        report.findings.push_back({name, k, input, problem});
      }
    }
  }
  for (auto it = skips.cbegin(); it != skips.cend(); ++it)
    report.skipReasons << QStringLiteral("%1 (%2 inputs)").arg(it.key()).arg(it.value());
  // QHash has no fixed order, so sorting makes reports of equal runs comparable.
  report.skipReasons.sort();
  return report;
}

}  // namespace fuzz
