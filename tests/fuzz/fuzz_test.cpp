// The mutation fuzzer in ctest: a short run with a fixed seed over every
// target, and the inputs of the faults found by fuzzing, each of which must
// end in a result or the layer's error within the time bound. Inputs of
// faults not yet mended here are skipped with their reason (known_faults.cpp).

#include "fuzz.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <ctime>
#include <sstream>

namespace {

TEST(Fuzz, ShortRunFindsNothing) {
  fuzz::Options options;
  options.seed = 20261213;
  options.iterations = 200;
  // Generous: ctest runs tests side by side on small machines. Slowness that
  // grows with the input is caught by the found inputs below.
  options.secondsPerInput = 5;
  std::ostringstream log;
  const fuzz::Report report = fuzz::runFuzz(options, log);
  for (const fuzz::Finding& f : report.findings)
    ADD_FAILURE() << f.target.toStdString() << " #" << f.index << ": \"" << fuzz::escape(f.input) << "\"\n  "
                  << f.what.toStdString();
  for (const QString& reason : report.skipReasons) std::cout << "skipped: " << reason.toStdString() << "\n";
  // most inputs really ran, and the seeds gave results
  EXPECT_GT(report.inputs, 8 * 150);
  EXPECT_GT(report.results, 8 * 5);
}

struct FaultCase {
  const char* target;
  QString input;
};

QString repeated(const char* piece, int count) { return QString::fromUtf8(piece).repeated(count); }

// A list document of one numeric (or float) column and one row with that value.
QString rowsetWithNumber(const char* number, bool floatColumn = false) {
  return QStringLiteral(
             "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
             "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
             "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">"
             "<s:AttributeType name=\"q\" rs:number=\"1\" rs:nullable=\"true\"><s:datatype dt:type=\"number\" "
             "rs:dbtype=\"numeric\" dt:maxLength=\"19\" rs:scale=\"6\" rs:precision=\"28\"/></s:AttributeType>"
             "</s:ElementType></s:Schema><rs:data><z:row q=\"%1\"/></rs:data></xml>")
      .arg(QLatin1String(number))
      .replace(QLatin1String(floatColumn ? "dt:type=\"number\" rs:dbtype=\"numeric\"" : "\x01"),
               QLatin1String("dt:type=\"float\""));
}

std::vector<FaultCase> faultCases() {
  QString ieq = QStringLiteral("//z:row[@cInvCode $ieq$ 'x'");
  ieq += repeated(" or @cInvCode $ieq$ 'x'", 2999) + QStringLiteral("]");
  return {
      {"tsql", QStringLiteral("select 1") + repeated("-1", 10000)},
      {"tsql", QStringLiteral("select 1") + repeated("-1", 100000)},
      {"tsql", QStringLiteral("select substring('', 9999999999999999999, 3)")},
      {"tsql", QStringLiteral("select substring('abc', 2, 9223372036854775807)")},
      {"tsql", QStringLiteral("select substring('abc', 1e308, 3)")},
      {"tsql-literal", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
      {"tsql-literal", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
      {"tsql-literal", QStringLiteral("a") + QChar(0xDC00)},
      {"tsql-literal", QStringLiteral("a") + QChar(0xFFFF)},
      {"tsql-literal", QStringLiteral("a") + QChar(0xFFFE)},
      {"tsql-literal", QStringLiteral("a") + QChar(0xFDD0)},
      {"dom-value", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
      {"dom-value", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
      {"rowset-value", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
      {"rowset-value", QStringLiteral("a") + QChar(0xDFFF)},
      {"dom-value", QStringLiteral("a\rb")},
      {"dom", QStringLiteral("<r a=\"1\">&#xA;</r>")},
      {"rowset", rowsetWithNumber("2.9223372036854775807")},
      {"rowset", rowsetWithNumber("2.9223372036854775807", true)},
      {"rowset", rowsetWithNumber("0.30000000000000004", true)},
      {"filter", repeated("(", 5000) + QStringLiteral("iid = 1") + repeated(")", 5000)},
      {"filter", repeated("(", 20000) + QStringLiteral("iid = 1") + repeated(")", 20000)},
      {"filter", repeated("(", 100000) + QStringLiteral("iid = 1") + repeated(")", 100000)},
      {"xpath", ieq},
      {"dom-value", QChar(0xFEFF) + QStringLiteral("abc")},
      {"rowset-value", QChar(0xFEFF) + QStringLiteral("abc")},
  };
}

// Mutation makes inputs of some 400,000 characters by repetition. Handled in
// linear time they must stay within a small multiple of the default bound of whatever build runs
// them: each of these took over a second in the sanitizer build, which runs
// about five times slower than Release, and was reported as slow there.
TEST(Fuzz, LongLinearInputsStayWithinTheBound) {
  const FaultCase cases[] = {
      {"tsql", QStringLiteral("select identity(int,1,1) as k,") + repeated("(", 399970)},
      {"tsql", QStringLiteral("declare @n int set @n = 5 if @n > 3 be") + repeated("gin select @n * 2", 23527) +
                   QStringLiteral("gin")},
      {"filter", QStringLiteral("iid >= 1 AND iid <=") + repeated("(", 399981)},
      {"xpath", QStringLiteral("//z:row[@cInvCode <") + repeated("$ieq", 99995) + QStringLiteral("$i")},
  };
  for (const FaultCase& c : cases) {
    fuzz::Options options;
    // Four times the default bound: ctest runs tests side by side, and a busy
    // machine slows linear work by a small factor; quadratic work on inputs
    // this long would take minutes, not seconds.
    options.secondsPerInput = 4 * fuzz::kDefaultSecondsPerInput;
    options.targets << QString::fromUtf8(c.target);
    options.inputs << c.input;
    std::ostringstream log;
    const fuzz::Report report = fuzz::runFuzz(options, log);
    EXPECT_EQ(report.inputs, 1) << c.target;
    EXPECT_TRUE(report.findings.empty()) << log.str();
  }
}

class FaultInput : public ::testing::TestWithParam<std::size_t> {};

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

TEST_P(FaultInput, EndsInAResultOrAClearError) {
  const FaultCase c = faultCases()[GetParam()];
  const QString target = QString::fromUtf8(c.target);
  // WARESIDE_FUZZ_INCLUDE_KNOWN=1 runs them anyway, to see a fault or its fix.
  if (const fuzz::KnownFault* fault = fuzz::knownFault(target, c.input);
      fault && qEnvironmentVariableIntValue("WARESIDE_FUZZ_INCLUDE_KNOWN") != 1)
    GTEST_SKIP() << "known fault, not mended on this branch: " << fault->reason;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const std::unique_ptr<fuzz::Target>& t : fuzz::makeTargets(dir.path())) {
    if (t->name() != target) continue;
    const double started = threadCpuMilliseconds();
    EXPECT_NO_THROW(t->run(c.input)) << fuzz::escape(c.input);
    // Each of these takes milliseconds when handled in linear time; a second
    // of this thread's processor time leaves room for a slow machine, and
    // other tests running beside it do not count.
    EXPECT_LT(threadCpuMilliseconds() - started, 1000) << "ms for " << fuzz::escape(c.input);
    return;
  }
  FAIL() << "no target " << c.target;
}

INSTANTIATE_TEST_SUITE_P(Found, FaultInput, ::testing::Range<std::size_t>(0, faultCases().size()));

}  // namespace

namespace {

// A finding is replayed from its seed and index: the same seed gives the
// same mutations.
TEST(FuzzMutator, SameSeedSameInputs) {
  const QString text = QStringLiteral("select substring('abc', 2, 3) from Inventory where (q > 1)");
  QStringList first;
  QStringList second;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    fuzz::Mutator a(seed);
    fuzz::Mutator b(seed);
    first << a.mutate(text, text);
    second << b.mutate(text, text);
  }
  EXPECT_EQ(first, second);
  first.removeDuplicates();
  EXPECT_GT(first.size(), 150);  // and different seeds mostly differ
}

// Outside text is not ASCII: mutations of an ASCII text reach every kind of
// character beyond it that a reader of text may take wrongly.
TEST(FuzzMutator, ReachesCharactersBeyondAscii) {
  const QString text = QStringLiteral("select 1-1 from t where a = 'x'");
  const std::pair<const char*, bool (*)(const QString&, qsizetype)> kinds[] = {
      {"a digit of another script",
       [](const QString& s, qsizetype i) {
         const char32_t code = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()
                                   ? QChar::surrogateToUcs4(s[i], s[i + 1])
                                   : s[i].unicode();
         return code >= 0x80 && QChar::category(code) == QChar::Number_DecimalDigit;
       }},
      {"a full-width form",
       [](const QString& s, qsizetype i) { return s[i] >= QChar(0xFF01) && s[i] <= QChar(0xFF5E); }},
      {"a CJK ideograph", [](const QString& s, qsizetype i) { return s[i] >= QChar(0x4E00) && s[i] <= QChar(0x9FFF); }},
      {"a surrogate pair",
       [](const QString& s, qsizetype i) {
         return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
       }},
      {"a lone surrogate",
       [](const QString& s, qsizetype i) {
         return (s[i].isHighSurrogate() && !(i + 1 < s.size() && s[i + 1].isLowSurrogate())) ||
                (s[i].isLowSurrogate() && !(i > 0 && s[i - 1].isHighSurrogate()));
       }},
      {"a combining mark", [](const QString& s, qsizetype i) { return s[i].isMark(); }},
      {"a byte-order mark", [](const QString& s, qsizetype i) { return s[i] == QChar(0xFEFF); }},
      {"a no-break space", [](const QString& s, qsizetype i) { return s[i] == QChar(0x00A0); }},
  };
  std::vector<int> seen(std::size(kinds), 0);
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    fuzz::Mutator mutator(seed);
    const QString input = mutator.mutate(text, text);
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (input[i].unicode() < 0x80) continue;
      for (std::size_t k = 0; k < std::size(kinds); ++k)
        if (kinds[k].second(input, i)) ++seen[k];
    }
  }
  for (std::size_t k = 0; k < std::size(kinds); ++k) EXPECT_GT(seen[k], 5) << kinds[k].first;
}

TEST(FuzzEscape, PrintableFoldedAndCut) {
  EXPECT_EQ(fuzz::escape(QStringLiteral("a'b\\c\n\t")), "a'b\\\\c\\n\\t");
  EXPECT_EQ(fuzz::escape(QStringLiteral("x") + QChar(0) + QChar(0xFEFF) + QChar(0xD800)), "x\\0\\uFEFF\\uD800");
  EXPECT_EQ(fuzz::escape(QStringLiteral("select 1") + QStringLiteral("-1").repeated(10000)), "select <1->{x10000}1");
  EXPECT_EQ(fuzz::escape(QStringLiteral("((((((((a))))))))")), "<(>{x8}a<)>{x8}");
  EXPECT_EQ(fuzz::escape(QStringLiteral("abc").repeated(7)), "abcabcabcabcabcabcabc");  // short repeats kept
  const std::string cut = fuzz::escape(QString::fromLatin1("0123456789").repeated(1000).append(QStringLiteral("x")));
  EXPECT_LT(cut.size(), 200u);  // 10 characters repeated are folded
  QString varied;
  for (int i = 0; i < 10000; ++i) varied += QString::number(i);
  const std::string long_ = fuzz::escape(varied);
  EXPECT_LT(long_.size(), 4200u);
  EXPECT_NE(long_.find("more characters)"), std::string::npos);
}

}  // namespace
