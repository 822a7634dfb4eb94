#pragma once
// A deterministic mutation fuzzer over the layers that read outside text:
// the T-SQL translator (parse, emit, run on a temporary account), recordset
// Filter criteria, XPath with "$ieq$", the DOM loader and the list-document
// (rowset) reader with a save and reopen round trip.
//
// Each target turns one input into either a result or the layer's own error
// type; anything else is a finding: another exception, a wrong value after a
// round trip, an input that took longer than the time bound. A crash or a
// hang ends the process after printing the input (see runFuzz).
//
// Inputs are made from each target's seed corpus by mutations: byte flips,
// inserted operators, parentheses and quotes, repetition (long chains, deep
// nesting), huge numbers, NUL, byte-order marks and lone surrogates, and
// characters beyond ASCII: digits and letters of other scripts, full-width
// forms of ASCII (in place of the ASCII character too), CJK, surrogate pairs,
// combining marks and spaces that look like nothing. Input k of a target
// depends only on the seed, the target and k, so that one finding can be
// replayed alone.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace fuzz {

// A target's check failed (a wrong value, a lost character).
class Wrong : public std::runtime_error {
 public:
  explicit Wrong(const QString& what) : std::runtime_error(what.toStdString()) {}
};

enum class Outcome { Result, Error };

class Target {
 public:
  virtual ~Target() = default;
  virtual QString name() const = 0;
  virtual QStringList seeds() const = 0;
  // Words of the target's language that mutations insert besides operators.
  virtual QStringList words() const { return {}; }
  // Runs one input: Result, or Error when the layer refused it with its own
  // error type. Throws Wrong when a check fails; any other exception
  // escapes as a finding.
  virtual Outcome run(const QString& input) = 0;

  QString lastError;  // the message of the last Error outcome
};

// The targets, each with whatever it needs (a temporary account) made in
// `workDir`, which must outlive them.
std::vector<std::unique_ptr<Target>> makeTargets(const QString& workDir);

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}
  // One to three mutations of `text`; `other` is a second seed to splice
  // from, `words` the target's words to insert.
  QString mutate(const QString& text, const QString& other, const QStringList& words = {});
  std::uint64_t next() { return rng_(); }

 private:
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  QString mutateOnce(const QString& text, const QString& other, const QStringList& words);
  QString beyondAscii();
  QString lookAlike(QChar c);
  std::mt19937_64 rng_;
};

// An input that hits a fault already known and not yet mended on this
// branch; runs skip it, counting it under the reason.
struct KnownFault {
  const char* target;
  const char* reason;
  bool (*hits)(const QString& input);
};
const std::vector<KnownFault>& knownFaults();
const KnownFault* knownFault(const QString& target, const QString& input);

// The time bound per input. A sanitizer build (Debug, AddressSanitizer and
// UndefinedBehaviorSanitizer) runs the same work about five times slower, so
// that a mutated input of some 400,000 characters, handled in linear time
// within a quarter of a second in Release, takes over a second there; it and
// any other unoptimised build get a wider bound, so that only slowness that
// grows with the input is found.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
inline constexpr double kDefaultSecondsPerInput = 5.0;
#else
inline constexpr double kDefaultSecondsPerInput = 1.0;
#endif

struct Options {
  std::uint64_t seed = 1;
  int iterations = 200;  // per target
  int first = 0;         // index of the first input (replay one finding: first = k, iterations = 1)
  double secondsPerInput = kDefaultSecondsPerInput;  // slower is a finding; 10x that aborts as a hang
  bool skipKnown = true;
  QStringList targets;   // empty: all
  bool verbose = false;  // print every input before running it
  QStringList inputs;    // when given: exactly these inputs, no mutations
};

struct Finding {
  QString target;
  int index = 0;
  QString input;
  QString what;
};

struct Report {
  int inputs = 0;
  int results = 0;
  int errors = 0;
  int skipped = 0;
  QStringList skipReasons;  // one line per reason with its count
  std::vector<Finding> findings;
};

// Runs the targets. While an input runs, a fatal signal or a hang prints the
// target, the index and the input (escaped) to stderr before the process ends.
Report runFuzz(const Options& options, std::ostream& log);

// The input as printable ASCII: \n, \t, \\, \0, \uXXXX for the rest, long
// repeats folded to "<text>{xN}", cut after about 4,000 characters.
std::string escape(const QString& input);

}  // namespace fuzz
