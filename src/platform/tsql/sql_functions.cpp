/*
 * Gives an SQLite connection the ws_ functions and its own NOCASE collation, so that SQL text can
 * use the conversion, comparison, arithmetic, text and date rules of the value namespace. A
 * handler settles NULLs and plain numbers directly where it can, turns other arguments into a
 * Value with fromSqlite, calls the value routine and hands the result back through toSqlite.
 * Bodies run under guarded turn a thrown error into the failure of the SQL statement. The handlers
 * share no mutable state here. SQLite keeps functions and collations per connection, so
 * registerSqlFunctions has to run on a connection before statements naming them are prepared
 * there.
 */
#include "platform/tsql/sql_functions.h"

#include "platform/tsql/values.h"
#include "platform/values/text.h"

#include <sqlite3.h>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace tsql {

using value::SqlError;
using value::Value;

namespace {

// Copies the argument into a Value, so the result does not depend on SQLite's buffers, which last
// only for the call. The storage class of the value decides the kind, not any declared column
// type.
Value fromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Value::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return Value::real(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      // The text is fetched before its byte count is asked for: the fetch may convert the value to
      // UTF-8, and the count then belongs to the converted form.
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Value::text(values::fromUtf8(QByteArrayView(t, sqlite3_value_bytes(v))));
    }
    case SQLITE_BLOB: {
      const void* b = sqlite3_value_blob(v);
      return Value::blob(QByteArray(static_cast<const char*>(b), sqlite3_value_bytes(v)));
    }
    default:
      return Value::null();
  }
}

void toSqlite(sqlite3_context* ctx, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      sqlite3_result_null(ctx);
      return;
    case Value::Kind::Int:
      sqlite3_result_int64(ctx, v.i);
      return;
    case Value::Kind::Real:
      sqlite3_result_double(ctx, v.r);
      return;
    case Value::Kind::Text: {
      const QByteArray u = v.s.toUtf8();
      // SQLITE_TRANSIENT makes SQLite take its own copy at once; the byte array dies when this
      // function returns.
      sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      return;
    }
    case Value::Kind::Blob:
      sqlite3_result_blob(ctx, v.b.constData(), int(v.b.size()), SQLITE_TRANSIENT);
      return;
  }
}

// Reads any storage class as text, so the number 12 arrives as "12". NULL becomes a null QString,
// which looks like empty text to the value routines; callers that must tell the two apart test for
// NULL first.
QString textArg(sqlite3_value* v) {
  const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return t ? values::fromUtf8(QByteArrayView(t, sqlite3_value_bytes(v))) : QString();
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int k = 0; k < argc; ++k)
    if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return true;
  return false;
}

// Optional arguments go through here: one left out and one passed as NULL both give the fallback.
// That lets one handler serve several argument counts.
int intArg(sqlite3_value** argv, int argc, int k, int fallback) {
  if (k >= argc || sqlite3_value_type(argv[k]) == SQLITE_NULL) return fallback;
  return sqlite3_value_int(argv[k]);
}

// Wraps a function body so that SqlError becomes the statement's error.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
  // SQLite calls the handlers from C code, which an exception must not unwind through, so it is
  // caught here and passed on as a result. SQLite copies the message, so the local byte array may
  // go afterwards.
  try {
    body();
  } catch (const SqlError& e) {
    const QByteArray m = e.message().toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// ---- comparison and arithmetic ---------------------------------------------

void fnCmp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // NULL compares as unknown, so the answer is NULL and not an order. Otherwise the result has the
  // sign convention of a comparison: below zero, zero or above zero.
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
    const char* a = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int na = sqlite3_value_bytes(argv[0]);
    const char* b = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int nb = sqlite3_value_bytes(argv[1]);
    // The same routine as the NOCASE collation below, so ws_cmp and a NOCASE index or ORDER BY
    // agree on the order of two texts. It works on the UTF-8 bytes directly, without building a
    // QString per row.
    return sqlite3_result_int(ctx, value::collateCompare(a, na, b, nb));
  }
  // Two integers are compared as integers because a double cannot hold every 64-bit value:
  // 9007199254740993 and 9007199254740992 would come out equal as doubles.
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    return sqlite3_result_int(ctx, a < b ? -1 : (a > b ? 1 : 0));
  }
  if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT)) {
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    return sqlite3_result_int(ctx, a < b ? -1 : (a > b ? 1 : 0));
  }
  // What remains has text or a blob on at least one side, paired with a different class or with
  // another blob; value::compare decides and may throw.
  guarded(ctx, [&] { sqlite3_result_int(ctx, value::compare(fromSqlite(argv[0]), fromSqlite(argv[1]))); });
}

// A binary value without its trailing zero bytes (anything else as it is).
void fnBinTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Only blobs lose bytes: X'120000' becomes X'12', while text, numbers and NULL pass through with
  // their storage class kept.
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
  const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
  int n = sqlite3_value_bytes(argv[0]);
  while (n > 0 && b[n - 1] == 0) --n;
  sqlite3_result_blob(ctx, b, n, SQLITE_TRANSIENT);
}

void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    sqlite3_int64 r;
    // On overflow nothing is returned here and control falls to the double addition below, so
    // 9223372036854775807 + 1 gives about 9.22e18 instead of wrapping round to a negative number.
    if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
      return sqlite3_result_int64(ctx, r);
  }
  if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
    return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
  // Reached when an operand is text or a blob; value::add then decides what adding means for the
  // pair.
  guarded(ctx, [&] { toSqlite(ctx, value::add(fromSqlite(argv[0]), fromSqlite(argv[1]))); });
}

void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  // Numbers and NULL keep their value and storage class; only text and blobs need the conversion,
  // which may fail the statement.
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT || t == SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, [&] { toSqlite(ctx, value::toNumber(fromSqlite(argv[0]))); });
}

void fnDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The third argument selects the division mode that value::divide understands; NULL counts as 2.
  const int mode = intArg(argv, argc, 2, 2);
  const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A shortcut for a real divisor under modes other than 1. A zero divisor falls through, so
  // value::divide alone decides how division by zero ends, and integer divisors go there as well.
  if (tb == SQLITE_FLOAT && (ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && mode != 1) {
    const double b = sqlite3_value_double(argv[1]);
    if (b != 0) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
  }
  guarded(ctx, [&] { toSqlite(ctx, value::divide(fromSqlite(argv[0]), fromSqlite(argv[1]), mode)); });
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
  guarded(ctx, [&] { toSqlite(ctx, value::modulo(fromSqlite(argv[0]), fromSqlite(argv[1]))); });
}

void fnRoundScale(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  // An integer has no fraction to round, so it is returned untouched and stays an integer. Reals
  // are rounded with halves away from zero: 2.5 at scale 0 gives 3.0, and -2.5 gives -3.0.
  if (t == SQLITE_INTEGER || t == SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  if (t == SQLITE_FLOAT)
    return sqlite3_result_double(ctx, value::roundHalfAway(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
  guarded(ctx, [&] {
    const Value n = value::toNumber(fromSqlite(argv[0]), "numeric");
    toSqlite(ctx, n.kind == Value::Kind::Real ? Value::real(value::roundHalfAway(n.r, sqlite3_value_int(argv[1]))) : n);
  });
}

void fnNullif(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Nothing equals NULL, so a NULL second argument leaves the first as it is. The first is handed
  // back as SQLite's own value, not through Value, which keeps it exactly as it came.
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, [&] {
    if (value::compare(fromSqlite(argv[0]), fromSqlite(argv[1])) == 0)
      sqlite3_result_null(ctx);
    else
      sqlite3_result_value(ctx, argv[0]);
  });
}

// ---- conversions ------------------------------------------------------------

void fnToInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Without a type name an integer is already the answer. With one, even an integer goes through
  // value::toInt, since the named type may have its own range.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc < 2) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, [&] {
    const QString type = argc > 1 ? textArg(argv[1]) : QStringLiteral("int");
    toSqlite(ctx, value::toInt(fromSqlite(argv[0]), type));
  });
}

void fnToBit(sqlite3_context* ctx, int, sqlite3_value** argv) {
  guarded(ctx, [&] { toSqlite(ctx, value::toBit(fromSqlite(argv[0]))); });
}

void fnToDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int p = sqlite3_value_int(argv[1]), s = sqlite3_value_int(argv[2]);
  // numbers that fit: rounded here, without the general conversion
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
  // The shortcut takes at most 14 digits before the point, the last power in the table, and at
  // most 12 after it. Anything else goes to value::toDecimal at the end.
  if ((t == SQLITE_FLOAT || t == SQLITE_INTEGER) && p - s < 15 && s <= 12) {
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    const double limit = powers[p - s];
    if (t == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
      if (double(v < 0 ? -v : v) < limit) return sqlite3_result_int64(ctx, v);
    } else {
      const double r = value::roundHalfAway(sqlite3_value_double(argv[0]), s);
      // The limit is tested after rounding, because rounding can add a digit. For precision 5 and
      // scale 2 the limit is 1000: 999.994 becomes 999.99 and is returned, but 999.996 becomes
      // 1000 and goes on to value::toDecimal.
      if (std::fabs(r) < limit) {
        // Scale 0 yields an SQLite integer, so 12.5 comes back as 13 and not 13.0. The cast cannot
        // overflow, as the value is below 1e14 here.
        if (s == 0) return sqlite3_result_int64(ctx, sqlite3_int64(r));
        return sqlite3_result_double(ctx, r);
      }
    }
  }
  guarded(ctx, [&] { toSqlite(ctx, value::toDecimal(fromSqlite(argv[0]), p, s)); });
}

void fnToMoney(sqlite3_context* ctx, int, sqlite3_value** argv) {
  guarded(ctx, [&] { toSqlite(ctx, value::toMoney(fromSqlite(argv[0]))); });
}

void fnToFloat(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_FLOAT || t == SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  // The integer is turned into a real even though its value looks the same, because SQLite divides
  // two integers as integers: 7 / 2 is 3, but 7.0 / 2 is 3.5.
  if (t == SQLITE_INTEGER) return sqlite3_result_double(ctx, double(sqlite3_value_int64(argv[0])));
  guarded(ctx, [&] { toSqlite(ctx, value::toFloat(fromSqlite(argv[0]))); });
}

void fnToDateTime(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int style = intArg(argv, argc, 1, 0);
  guarded(ctx, [&] { toSqlite(ctx, value::toDateTime(fromSqlite(argv[0]), style)); });
}

// ws_to_text(x, length, fixed, style, sourceClass, sourceScale)
void fnToText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A missing or NULL length is passed on as -1, which keeps it apart from a real length of 0.
  const int length = intArg(argv, argc, 1, -1);
  const bool fixed = intArg(argv, argc, 2, 0) != 0;
  const int style = intArg(argv, argc, 3, 0);
  const int source = intArg(argv, argc, 4, 0);
  const int scale = intArg(argv, argc, 5, 0);
  guarded(ctx, [&] { toSqlite(ctx, value::toText(fromSqlite(argv[0]), length, fixed, style, source, scale)); });
}

void fnToBinary(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int length = intArg(argv, argc, 1, -1);
  const bool fixed = intArg(argv, argc, 2, 0) != 0;
  guarded(ctx, [&] { toSqlite(ctx, value::toBinary(fromSqlite(argv[0]), length, fixed)); });
}

// ---- numeric functions ------------------------------------------------------

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Only the value and the digit count make the result NULL; a NULL third argument means rounding,
  // and any nonzero one means truncation.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  const int digits = sqlite3_value_int(argv[1]);
  const bool truncate = intArg(argv, argc, 2, 0) != 0;
  guarded(ctx, [&] { toSqlite(ctx, value::round(fromSqlite(argv[0]), digits, truncate)); });
}

void fnFloorCeiling(sqlite3_context* ctx, sqlite3_value** argv, bool ceiling) {
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_NULL || t == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, [&] {
    const Value n = value::toNumber(fromSqlite(argv[0]), "float");
    // Text may convert to an integer, which is its own floor and ceiling; it is returned as such
    // because the real member is not the one that holds its value.
    if (n.kind == Value::Kind::Int) return toSqlite(ctx, n);
    sqlite3_result_double(ctx, ceiling ? std::ceil(n.r) : std::floor(n.r));
  });
}
void fnFloor(sqlite3_context* ctx, int, sqlite3_value** argv) { fnFloorCeiling(ctx, argv, false); }
void fnCeiling(sqlite3_context* ctx, int, sqlite3_value** argv) { fnFloorCeiling(ctx, argv, true); }

void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int length = intArg(argv, argc, 1, 10);
  const int decimals = intArg(argv, argc, 2, 0);
  guarded(ctx, [&] { toSqlite(ctx, value::str(fromSqlite(argv[0]), length, decimals)); });
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, value::isNumeric(fromSqlite(argv[0])) ? 1 : 0);
}

// ---- text functions ---------------------------------------------------------

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[1]);
  if (n < 0) return sqlite3_result_error(ctx, "Invalid length parameter passed to the right function.", -1);
  const QString s = textArg(argv[0]);
  // QString::right returns the whole text when n exceeds its length, and empty text for 0. Lengths
  // count UTF-16 units, not bytes.
  toSqlite(ctx, Value::text(s.right(qsizetype(n))));
}

void fnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long start = sqlite3_value_int64(argv[1]);
  const long long len = sqlite3_value_int64(argv[2]);
  if (len < 0) return sqlite3_result_error(ctx, "Invalid length parameter passed to the substring function.", -1);
  const QString s = textArg(argv[0]);
  // Both ends clamped to a range far past any text's length before they are
  // added, so that start plus length cannot leave the 64-bit range.
  constexpr long long kFar = 1LL << 61;
  const long long clampedStart = std::clamp(start, -kFar, kFar);
  // Positions before the first character still use up length, so the end is computed from the
  // unclipped start. For 'abcdef' with start 0 and length 3, from is 1 and to is 3, giving 'ab';
  // with start 2 and length 3, to is 5, giving 'bcd'.
  const long long from = std::max(1LL, clampedStart);
  const long long to = clampedStart + std::min(len, kFar);  // exclusive, 1-based
  // A range that ends before the text or starts past it gives empty text, not NULL. One that
  // merely runs over the end is cut short by mid.
  if (to <= from || from > s.size()) return toSqlite(ctx, Value::text(QString()));
  toSqlite(ctx, Value::text(s.mid(qsizetype(from - 1), qsizetype(to - from))));
}

void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const int start = intArg(argv, argc, 2, 1);
  sqlite3_result_int(ctx, value::charIndex(textArg(argv[0]), textArg(argv[1]), start));
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  toSqlite(ctx, Value::text(value::replaceText(textArg(argv[0]), textArg(argv[1]), textArg(argv[2]))));
}

void fnReplicate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const long long n = sqlite3_value_int64(argv[1]);
  // A negative count gives NULL, unlike the negative lengths above, which fail the statement; a
  // count of 0 gives empty text.
  if (n < 0) return sqlite3_result_null(ctx);
  const QString s = textArg(argv[0]);
  // The size is estimated in doubles because the product of two 64-bit integers could overflow and
  // slip under the limit. It is checked before repeated() allocates anything.
  if (double(s.size()) * double(n) > 100e6) return sqlite3_result_error(ctx, "REPLICATE result too long.", -1);
  toSqlite(ctx, Value::text(s.repeated(qsizetype(n))));
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  // Stays a null character when no escape is given; a NULL third argument counts as none given. An
  // empty escape text is an error, as is one character outside the basic plane, which takes two
  // UTF-16 units.
  QChar escape;
  if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
    const QString e = textArg(argv[2]);
    if (e.size() != 1) return sqlite3_result_error(ctx, "The escape character must be a single character.", -1);
    escape = e[0];
  }
  sqlite3_result_int(ctx, value::like(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
}

// ---- dates and others -------------------------------------------------------

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) { toSqlite(ctx, Value::text(value::now())); }
void fnGetUtcDate(sqlite3_context* ctx, int, sqlite3_value**) { toSqlite(ctx, Value::text(value::nowUtc())); }

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL dates and counts are not caught here but reach value::dateAdd as null Values, so the
  // routine decides on them. The two date functions below work the same way.
  guarded(ctx, [&] { toSqlite(ctx, value::dateAdd(textArg(argv[0]), fromSqlite(argv[1]), fromSqlite(argv[2]))); });
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  guarded(ctx, [&] { toSqlite(ctx, value::dateDiff(textArg(argv[0]), fromSqlite(argv[1]), fromSqlite(argv[2]))); });
}

void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  guarded(ctx, [&] { toSqlite(ctx, value::datePart(textArg(argv[0]), fromSqlite(argv[1]))); });
}

void fnNewId(sqlite3_context* ctx, int, sqlite3_value**) {
  toSqlite(ctx, Value::text(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
}

// ws_rowversion(n): the 8-byte big-endian row version of counter value n.
void fnRowVersion(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const unsigned long long v = static_cast<unsigned long long>(sqlite3_value_int64(argv[0]));
  unsigned char b[8];
  // The highest byte comes first, so 258 becomes X'0000000000000102'. Blobs compare byte by byte
  // from the left, and this layout makes them sort like the counter for values from 0 up. The
  // unsigned type keeps the shifts free of sign bits.
  for (int k = 0; k < 8; ++k) b[k] = static_cast<unsigned char>((v >> (8 * (7 - k))) & 0xff);
  sqlite3_result_blob(ctx, b, 8, SQLITE_TRANSIENT);
}

// SQLite passes lengths in bytes and does not promise a terminating zero, so both lengths go
// along. The order must stay the same for as long as an index built with it exists, or lookups in
// that index miss rows.
int collate(void*, int na, const void* a, int nb, const void* b) {
  return value::collateCompare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// One row per name and argument count, as SQLite picks a function by both. Only functions whose
// result depends on nothing but their arguments may be marked deterministic: SQLite may then
// compute a call once and reuse the result, and accept it in an index.
struct FunctionDef {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

}  // namespace

bool registerSqlFunctions(sqlite3* db) {
  static const FunctionDef defs[] = {
      {"ws_cmp", 2, fnCmp, true},
      {"ws_bin_trim", 1, fnBinTrim, true},
      {"ws_add", 2, fnAdd, true},
      {"ws_num", 1, fnNum, true},
      {"ws_div", 3, fnDiv, true},
      {"ws_mod", 2, fnMod, true},
      {"ws_round_scale", 2, fnRoundScale, true},
      {"ws_nullif", 2, fnNullif, true},
      {"ws_to_int", 1, fnToInt, true},
      {"ws_to_int", 2, fnToInt, true},
      {"ws_to_bit", 1, fnToBit, true},
      {"ws_to_decimal", 3, fnToDecimal, true},
      {"ws_to_money", 1, fnToMoney, true},
      {"ws_to_float", 1, fnToFloat, true},
      {"ws_to_datetime", 1, fnToDateTime, true},
      {"ws_to_datetime", 2, fnToDateTime, true},
      {"ws_to_text", 6, fnToText, true},
      {"ws_to_binary", 3, fnToBinary, true},
      {"ws_round", 2, fnRound, true},
      {"ws_round", 3, fnRound, true},
      {"ws_floor", 1, fnFloor, true},
      {"ws_ceiling", 1, fnCeiling, true},
      {"ws_str", 1, fnStr, true},
      {"ws_str", 2, fnStr, true},
      {"ws_str", 3, fnStr, true},
      {"ws_isnumeric", 1, fnIsNumeric, true},
      {"ws_right", 2, fnRight, true},
      {"ws_substring", 3, fnSubstring, true},
      {"ws_charindex", 2, fnCharIndex, true},
      {"ws_charindex", 3, fnCharIndex, true},
      {"ws_replace", 3, fnReplace, true},
      {"ws_replicate", 2, fnReplicate, true},
      {"ws_like", 2, fnLike, true},
      {"ws_like", 3, fnLike, true},
      {"ws_getdate", 0, fnGetDate, false},
      {"ws_getutcdate", 0, fnGetUtcDate, false},
      {"ws_dateadd", 3, fnDateAdd, true},
      {"ws_datediff", 3, fnDateDiff, true},
      {"ws_datepart", 2, fnDatePart, true},
      {"ws_newid", 0, fnNewId, false},
      {"ws_rowversion", 1, fnRowVersion, true},
  };
  bool ok = true;
  for (const FunctionDef& d : defs) {
    // SQLITE_INNOCUOUS lets views and triggers call the functions even where the connection does
    // not trust its schema.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failure would skip the remaining registrations.
    ok = sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr, nullptr) == SQLITE_OK &&
         ok;
  }
  // This replaces SQLite's built-in NOCASE, which folds only ASCII letters, for this connection.
  // Indexes on NOCASE columns are then ordered by collate, so a connection that reads or writes
  // them needs the same registration.
  ok = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collate, nullptr) == SQLITE_OK && ok;
  return ok;
}

}  // namespace tsql
