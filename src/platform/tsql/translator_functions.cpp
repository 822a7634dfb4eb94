// Functions: the T-SQL functions the translator knows, as a table of rules
// (name, argument count, how the call is written and what type it gives),
// and the aggregates, including those that belong to an enclosing select.

#include "platform/tsql/translator.h"

#include <QHash>
#include <algorithm>

namespace tsql::detail {

namespace {

using Args = std::vector<E>;

// The result type of a text function that trims or changes case: variable length.
SqlType trimmedType(const E& v) {
  // An argument that is not text has no text type to keep, so it starts as text of open length
  // (-1). For text only the name and the fixed flag change and the length stays: char(10) becomes
  // varchar(10).
  SqlType t = v.type.cls == TypeClass::Text ? v.type : SqlType::text(-1, true);
  t.fixed = false;
  if (t.name == QLatin1String("char")) t.name = QStringLiteral("varchar");
  if (t.name == QLatin1String("nchar")) t.name = QStringLiteral("nvarchar");
  return t;
}

// Keeps the order and number of the arguments as written, so a helper with optional arguments,
// such as str, receives just those the call had.
QStringList sqlOf(const Args& a) {
  QStringList out;
  for (const E& e : a) out << e.sql;
  return out;
}

// ISNULL gives the first argument's type: the fallback is converted to it.
// Of a computed first argument only the class of its type is sure.
E isnullFn(Translator& t, const Expr&, Args& a) {
  // With the first argument's type unknown, the second's is the best that can be said of the
  // result.
  const SqlType type = a[0].type.known() ? a[0].type : a[1].type;
  E fallback = a[1];
  // A column's declared type is exact, so the fallback is converted to that full type. For other
  // first arguments it is coerced only when the classes differ, and otherwise stays as written.
  if (a[0].column)
    fallback = t.asTypeOf(a[1], a[0].type);
  else if (a[0].type.known() && clsOf(a[1].type) != clsOf(a[0].type))
    fallback = t.coerce(a[1], a[0].type);
  E e = t.call(t.native(QStringLiteral("ifnull"), {a[0].sql, fallback.sql}), type);
  if (a[0].type.cls == TypeClass::Text && a[0].type.length > 0 && a[1].type.cls == TypeClass::Text)
    e.type.length = a[0].type.length;
  return e;
}

// Folds the argument types into the one of highest precedence. Bare NULLs have no say in it, but
// one argument of unknown type makes the whole result unknown.
E coalesceFn(Translator& t, const Expr&, Args& a) {
  SqlType type = SqlType::null();
  bool unknown = false;
  for (const E& e : a) {
    if (e.type.cls == TypeClass::Null) continue;
    if (!e.type.known())
      unknown = true;
    else
      type = higherPrecedence(type, e.type);
  }
  if (unknown) type = SqlType::unknown();
  QStringList parts;
  // Only arguments whose class differs from the result's are coerced: if the fold ends on an
  // integer type, a text argument is converted and the integers stay as written. With an unknown
  // result there is nothing to convert to, so all go out unchanged.
  for (const E& e : a) parts << (type.known() && clsOf(e.type) != clsOf(type) ? t.coerce(e, type).sql : e.sql);
  return t.call(t.native(QStringLiteral("coalesce"), parts), type);
}

// Both arguments reach the helper without conversion, and the result takes the first one's type
// whatever the second is.
E nullifFn(Translator& t, const Expr&, Args& a) {
  return t.call(t.helper(QStringLiteral("nullif"), {a[0].sql, a[1].sql}), a[0].type);
}

E absFn(Translator& t, const Expr&, Args& a) {
  const E v = t.asNumber(a[0]);
  return t.call(t.native(QStringLiteral("abs"), {v.sql}), v.type);
}

// The type stays that of the number, since rounding digits does not change its scale here. The
// third argument is passed only when written, so the helper is called with two or three.
E roundFn(Translator& t, const Expr&, Args& a) {
  const E v = t.asNumber(a[0]);
  QStringList args{v.sql, a[1].sql};
  if (a.size() == 3) args << a[2].sql;
  return t.call(t.helper(QStringLiteral("round"), args), v.type);
}

// floor and ceiling: an integer value of the argument's type (decimals lose their scale).
E floorCeilingFn(Translator& t, const Expr& x, Args& a) {
  const E v = t.asNumber(a[0]);
  SqlType type = v.type;
  // The precision is kept and the scale dropped: floor of a decimal(10,2) is typed decimal(10,0).
  if (type.cls == TypeClass::Decimal) type = SqlType::decimal(type.precision, 0);
  return t.call(t.helper(x.text, {v.sql}), type);
}

// The length of the result type is 10 when no length is given, the literal when there is one, and
// 8000 when it is known only at run time: STR(x, 6) gives 6, STR(x, @n) gives 8000.
E strFn(Translator& t, const Expr&, Args& a) {
  const int len = a.size() > 1 ? Translator::literalInt(a[1], 8000) : 10;
  return t.call(t.helper(QStringLiteral("str"), sqlOf(a)), SqlType::text(len, false));
}

// ltrim, rtrim, upper, lower: the engine's own functions of the same name.
E trimCaseFn(Translator& t, const Expr& x, Args& a) {
  const E v = t.asText(a[0]);
  return t.call(t.native(x.text, {v.sql}), trimmedType(v));
}

// Becomes substr from position 1. A literal count is also the type's length, so LEFT(s, 3) is
// typed as text of length 3. Any other count leaves the length open (-1).
E leftFn(Translator& t, const Expr&, Args& a) {
  const E v = t.asText(a[0]);
  return t.call(t.native(QStringLiteral("substr"), {v.sql, QStringLiteral("1"), a[1].sql}),
                SqlType::text(Translator::literalInt(a[1], -1), true));
}

E rightFn(Translator& t, const Expr&, Args& a) {
  const E v = t.asText(a[0]);
  return t.call(t.helper(QStringLiteral("right"), {v.sql, a[1].sql}),
                SqlType::text(Translator::literalInt(a[1], -1), true));
}

// The type's length comes from the third argument alone. The start plays no part, so SUBSTRING(s,
// 5, 3) is typed with length 3.
E substringFn(Translator& t, const Expr&, Args& a) {
  const E v = t.asText(a[0]);
  return t.call(t.helper(QStringLiteral("substring"), {v.sql, a[1].sql, a[2].sql}),
                SqlType::text(Translator::literalInt(a[2], -1), true));
}

// len: characters without the trailing blanks.
E lenFn(Translator& t, const Expr&, Args& a) {
  // The argument is made text first and then trimmed on the right only, so 'ab  ' counts 2 while '
  // ab' counts 3.
  return t.call(t.native(QStringLiteral("length"), {t.native(QStringLiteral("rtrim"), {t.asText(a[0]).sql})}),
                SqlType::integer());
}

// The sought text comes first and the searched text second, as in T-SQL. The start position is
// passed on only when the call has one.
E charindexFn(Translator& t, const Expr&, Args& a) {
  QStringList args{t.asText(a[0]).sql, t.asText(a[1]).sql};
  if (a.size() == 3) args << a[2].sql;
  return t.call(t.helper(QStringLiteral("charindex"), args), SqlType::integer());
}

// replace ignores case; the engine's own replace does the same where the
// searched text has no letters that have a case.
E replaceFn(Translator& t, const Expr&, Args& a) {
  // The engine's replace is chosen only for a non-empty text literal without cased letters:
  // replacing '-' qualifies, replacing 'a' does not. A column or variable goes to the helper, as
  // its letters are not known here.
  const bool caseless =
      a[1].literal && a[1].lit.kind == Value::Kind::Text && !hasCasedLetters(a[1].lit.s) && !a[1].lit.s.isEmpty();
  const QStringList args{t.asText(a[0]).sql, t.asText(a[1]).sql, t.asText(a[2]).sql};
  return t.call(caseless ? t.native(QStringLiteral("replace"), args) : t.helper(QStringLiteral("replace"), args),
                SqlType::text(4000, true));
}

// With both arguments literal the length is their product, so REPLICATE('ab', 3) gives 6, and a
// count of zero still gives 1. Otherwise it is 8000. The result is national text when the name of
// the argument's type starts with n.
E replicateFn(Translator& t, const Expr&, Args& a) {
  int len = 8000;
  if (a[0].literal && a[0].lit.kind == Value::Kind::Text && a[1].literal && a[1].lit.kind == Value::Kind::Int)
    len = std::max<int>(1, int(a[0].lit.s.size() * a[1].lit.i));
  return t.call(t.helper(QStringLiteral("replicate"), {t.asText(a[0]).sql, a[1].sql}),
                SqlType::text(len, a[0].type.name.startsWith(QLatin1Char('n'))));
}

// Written as the replicate helper on a single blank. SPACE(0) is typed with length 1, because the
// type's length is kept at 1 or more.
E spaceFn(Translator& t, const Expr&, Args& a) {
  return t.call(t.helper(QStringLiteral("replicate"), {t.quoteText(QStringLiteral(" ")), a[0].sql}),
                SqlType::text(std::max(1, Translator::literalInt(a[0], 8000)), false));
}

E getdateFn(Translator& t, const Expr&, Args&) {
  return t.call(t.helper(QStringLiteral("getdate"), {}), SqlType::dateTime());
}

E getutcdateFn(Translator& t, const Expr&, Args&) {
  return t.call(t.helper(QStringLiteral("getutcdate"), {}), SqlType::dateTime());
}

// Dates and bare NULLs pass through unchanged, and everything else, such as a date written as
// text, is converted to datetime before a date helper sees it.
E asDate(Translator& t, const E& e) {
  return clsOf(e.type) == Cls::Date || clsOf(e.type) == Cls::Null ? e : t.convertTo(SqlType::dateTime(), e, 0);
}

// The date part is not among the arguments but in x.op, and function() has checked it by now. In
// DATEADD(day, 3, d), x.op is day, a[0] is 3 and a[1] is d.
E dateaddFn(Translator& t, const Expr& x, Args& a) {
  return t.call(t.helper(QStringLiteral("dateadd"), {t.quoteText(x.op), a[0].sql, asDate(t, a[1]).sql}),
                SqlType::dateTime());
}

E datediffFn(Translator& t, const Expr& x, Args& a) {
  return t.call(t.helper(QStringLiteral("datediff"), {t.quoteText(x.op), asDate(t, a[0]).sql, asDate(t, a[1]).sql}),
                SqlType::integer());
}

E datepartFn(Translator& t, const Expr& x, Args& a) {
  return t.call(t.helper(QStringLiteral("datepart"), {t.quoteText(x.op), asDate(t, a[0]).sql}), SqlType::integer());
}

// year, month, day: the date part of the function's name.
E yearMonthDayFn(Translator& t, const Expr& x, Args& a) {
  // x.op is not used here, as these functions have no date part argument. YEAR(d) ends as the same
  // helper call as DATEPART(year, d). Unlike in asDate, a bare NULL is converted too.
  const E d = clsOf(a[0].type) == Cls::Date ? a[0] : t.convertTo(SqlType::dateTime(), a[0], 0);
  return t.call(t.helper(QStringLiteral("datepart"), {t.quoteText(x.text), d.sql}), SqlType::integer());
}

E newidFn(Translator& t, const Expr&, Args&) { return t.call(t.helper(QStringLiteral("newid"), {}), SqlType::guid()); }

E isnumericFn(Translator& t, const Expr&, Args& a) {
  return t.call(t.helper(QStringLiteral("isnumeric"), {a[0].sql}), SqlType::integer());
}

// The argument list is empty here because the rule is marked rawArgs, so the name has to be read
// from x itself.
E objectIdFn(Translator& t, const Expr& x, Args&) { return t.objectId(x); }

// One row of the table below. function() reads the flags and limits before it calls write, so a
// write function need not repeat those checks.
struct FunctionRule {
  const char* name;
  size_t minArgs;
  size_t maxArgs;
  // May index args up to minArgs - 1 without a check and must test the size for the optional ones.
  // A rawArgs function gets an empty list and may not index it at all.
  E (*write)(Translator& t, const Expr& x, Args& args);
  bool datePart = false;  // the first argument is a date part (dateadd(day, ...)), checked first
  bool rawArgs = false;   // takes its arguments as written (OBJECT_ID's name), not as values
};

// The names are matched exactly against x.text. The limits are inclusive and do not count the date
// part, which is why dateadd has 2 and datepart 1.
const FunctionRule kFunctions[] = {
    {"isnull", 2, 2, isnullFn},
    {"coalesce", 1, 1000, coalesceFn},
    {"nullif", 2, 2, nullifFn},
    {"abs", 1, 1, absFn},
    {"round", 2, 3, roundFn},
    {"floor", 1, 1, floorCeilingFn},
    {"ceiling", 1, 1, floorCeilingFn},
    {"str", 1, 3, strFn},
    {"ltrim", 1, 1, trimCaseFn},
    {"rtrim", 1, 1, trimCaseFn},
    {"upper", 1, 1, trimCaseFn},
    {"lower", 1, 1, trimCaseFn},
    {"left", 2, 2, leftFn},
    {"right", 2, 2, rightFn},
    {"substring", 3, 3, substringFn},
    {"len", 1, 1, lenFn},
    {"charindex", 2, 3, charindexFn},
    {"replace", 3, 3, replaceFn},
    {"replicate", 2, 2, replicateFn},
    {"space", 1, 1, spaceFn},
    {"getdate", 0, 0, getdateFn},
    {"current_timestamp", 0, 0, getdateFn},
    {"getutcdate", 0, 0, getutcdateFn},
    {"dateadd", 2, 2, dateaddFn, true},
    {"datediff", 2, 2, datediffFn, true},
    {"datepart", 1, 1, datepartFn, true},
    {"year", 1, 1, yearMonthDayFn},
    {"month", 1, 1, yearMonthDayFn},
    {"day", 1, 1, yearMonthDayFn},
    {"newid", 0, 0, newidFn},
    {"isnumeric", 1, 1, isnumericFn},
    {"object_id", 1, 2, objectIdFn, false, true},
};

// The hash is built on the first call and points into kFunctions, which lives as long as the
// program. If a name stood there twice, the later row would win.
const FunctionRule* functionRule(const QString& name) {
  static const QHash<QString, const FunctionRule*> byName = [] {
    QHash<QString, const FunctionRule*> h;
    for (const FunctionRule& r : kFunctions) h.insert(QString::fromLatin1(r.name), &r);
    return h;
  }();
  return byName.value(name, nullptr);
}

}  // namespace

// Also used by emitCore to tell whether a select aggregates. A name added here needs its own
// branch in aggregateHere, where whatever is not count, min, max or sum is written as avg.
bool isAggregateName(const QString& n) {
  return n == QLatin1String("sum") || n == QLatin1String("count") || n == QLatin1String("min") ||
         n == QLatin1String("max") || n == QLatin1String("avg") || n == QLatin1String("count_big");
}

// Both limits are inclusive. It counts the arguments as parsed, not the translated ones, so it
// works for rawArgs functions too.
void Translator::argCount(const Expr& x, size_t min, size_t max) const {
  if (x.args.size() < min || x.args.size() > max) {
    fail(min == max ? QStringLiteral("The %1 function requires %2 argument(s)").arg(x.text).arg(min)
                    : QStringLiteral("The %1 function requires %2 to %3 arguments").arg(x.text).arg(min).arg(max),
         x.pos);
  }
}

// For typing only: a variable or an expression gives the fallback, even if its value could be
// worked out.
int Translator::literalInt(const E& e, int fallback) {
  if (e.literal && e.lit.kind == Value::Kind::Int) return int(e.lit.i);
  return fallback;
}

// Sets just the SQL and the type. The other fields keep their defaults, so a caller that knows
// more, as aggregate() does of a hoisted result, has to set it afterwards.
E Translator::call(const QString& sql, const SqlType& t) {
  E e;
  e.sql = sql;
  e.type = t;
  return e;
}

E Translator::function(const Expr& x, const Scope& sc) {
  // A windowed aggregate goes straight to aggregateHere with its OVER clause. It takes no part in
  // the search for an owning select or in hoisting.
  if (isAggregateName(x.text)) return x.window ? aggregateHere(x, sc, windowClause(x, sc)) : aggregate(x, sc);
  const FunctionRule* rule = functionRule(x.text);
  Args a;
  if (!rule || !rule->rawArgs)
    for (const ExprPtr& arg : x.args) a.push_back(expr(*arg, sc));
  // Relies on fail not returning, since the next line dereferences rule. The arguments are
  // translated by now, so an error inside one of them is reported before the unknown name.
  if (!rule) fail(QStringLiteral("Unsupported function '%1'").arg(x.text), x.pos);
  if (rule->datePart && !value::isDatePart(x.op))
    fail(QStringLiteral("'%1' is not a recognized %2 option").arg(x.op, x.text), x.pos);
  argCount(x, rule->minArgs, rule->maxArgs);
  return rule->write(*this, x, a);
}

// An aggregate: its own select's, or (all its columns from an enclosing
// select) that select's, which is then hoisted.
E Translator::aggregate(const Expr& x, const Scope& sc) {
  const Scope* owner = &sc;
  // No search is made for COUNT(*), which has no column to go by, or for an aggregate directly in
  // the select being hoisted, which is its own.
  if (!x.star && !x.args.empty() && !(hoist && !hoistSuspended && &sc == hoist->target)) {
    std::vector<const Scope*> hits;
    std::vector<const Scope*>* saved = resolvedScopes;
    {
      // A destructor puts the two members back on every way out of the block, also when
      // translating the argument fails.
      struct Probe {
        Translator& d;
        std::vector<const Scope*>* saved;
        bool suspended;
        ~Probe() {
          d.resolvedScopes = saved;
          d.hoistSuspended = suspended;
        }
      } probe{*this, saved, hoistSuspended};
      resolvedScopes = &hits;
      // Without this, the trial run could put columns into the hoisted select's inner list that
      // nothing uses.
      hoistSuspended = true;
      // The SQL is dropped, as the call is made only to fill hits with the scopes the columns
      // resolve to. aggregateHere translates the argument again.
      expr(*x.args[0], sc);
    }
    // An enclosing trial run must see these columns too, or it would judge its own argument by
    // only part of them.
    if (saved) saved->insert(saved->end(), hits.begin(), hits.end());
    // An argument without columns, as in SUM(1), belongs to the select it stands in. So does one
    // that mixes own and outer columns, because a single own column sets local.
    bool local = hits.empty();
    const Scope* outer = nullptr;
    for (const Scope* h : hits) {
      if (h == &sc)
        local = true;
      else
        outer = h;
    }
    // In SELECT (SELECT SUM(o.v)) FROM o GROUP BY o.k the only hit is the scope of o. Its id goes
    // into pendingHoist, and emitQuery then emits that select again. A request already pending is
    // not replaced.
    if (!local && outer) {
      owner = outer;
      // the enclosing select has to be emitted again, hoisted; this pass goes on
      // and is thrown away
      if ((!hoist || hoist->target != outer) && !pendingHoist) pendingHoist = outer->id;
    }
  }
  if (hoist && !hoistSuspended && owner == hoist->target) {
    // The aggregate itself is computed in the inner select, so the columns in its argument must be
    // written plainly and not as references to that select's output.
    hoistSuspended = true;
    E a = aggregateHere(x, *owner);
    // This branch is entered only while hoistSuspended is false, so false is the value to go back
    // to.
    hoistSuspended = false;
    a.sql = hoistRef(a.sql);
    // Outside, the aggregate is now read from the derived table like any column.
    a.column = true;
    return a;
  }
  return aggregateHere(x, sc);
}

// " OVER (...)" of a windowed aggregate: partitions and order compare text
// without regard to case, as GROUP BY and ORDER BY do.
QString Translator::windowClause(const Expr& x, const Scope& sc) {
  auto term = [&](const Expr& item) {
    const E e = expr(item, sc);
    return clsOf(e.type) == Cls::Text && !(e.column && e.nocase) && !e.literal ? noCase(e.sql) : e.sql;
  };
  // The parts are joined in the order SQL demands: partition, order, frame. With none of them the
  // result is OVER (), a window over all rows.
  QStringList parts;
  if (!x.partitionBy.empty()) {
    QStringList items;
    for (const ExprPtr& p : x.partitionBy) items << term(*p);
    parts << QStringLiteral("PARTITION BY ") + items.join(QStringLiteral(", "));
  }
  if (!x.windowOrder.empty()) {
    QStringList items;
    // windowDescending runs parallel to windowOrder and must have an entry for each of its items.
    for (size_t i = 0; i < x.windowOrder.size(); ++i)
      items << term(*x.windowOrder[i]) + (x.windowDescending[i] ? QStringLiteral(" DESC") : QString());
    parts << QStringLiteral("ORDER BY ") + items.join(QStringLiteral(", "));
  }
  if (!x.frame.isEmpty()) parts << x.frame;
  return QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// over is empty for a plain aggregate. It is appended right after the aggregate call and inside
// any rounding or cast, because OVER must directly follow the call it belongs to.
E Translator::aggregateHere(const Expr& x, const Scope& sc, const QString& over) {
  const QString& n = x.text;
  if (x.star) {
    if (n != QLatin1String("count") && n != QLatin1String("count_big"))
      fail(QStringLiteral("'*' is allowed only in COUNT"), x.pos);
    return call(native(QStringLiteral("count"), {QStringLiteral("*")}) + over,
                SqlType::integer(n == QLatin1String("count") ? "int" : "bigint"));
  }
  argCount(x, 1, 1);
  const E a = expr(*x.args[0], sc);
  const QString distinct = x.distinct ? QStringLiteral("DISTINCT ") : QString();
  // A column that already compares without regard to case needs no wrapping. Other text does, or
  // MIN and MAX would order it by case.
  const bool text = clsOf(a.type) == Cls::Text && !(a.column && a.nocase);
  QString arg = text ? noCase(a.sql) : a.sql;
  // texts counted once each as SQL Server tells them apart
  if (x.distinct && clsOf(a.type) == Cls::Text) arg = dialect.textKey(a.sql, a.column && a.nocase);
  if (n == QLatin1String("count") || n == QLatin1String("count_big"))
    return call(native(QStringLiteral("count"), {distinct + arg}) + over,
                SqlType::integer(n == QLatin1String("count") ? "int" : "bigint"));
  if (n == QLatin1String("min") || n == QLatin1String("max")) {
    return call(native(n, {distinct + arg}) + over, a.type);
  }
  const E v = asNumber(a);
  const SqlType t = v.type;
  if (n == QLatin1String("sum")) {
    const QString s = native(QStringLiteral("sum"), {distinct + v.sql}) + over;
    // The sum keeps the scale of its argument and takes the widest precision: SUM over
    // decimal(10,2) is rounded to 2 places and typed decimal(38,2). Integer types other than
    // bigint give int, and types not listed pass unrounded.
    switch (t.cls) {
      case TypeClass::Int:
      case TypeClass::Bit:
        return call(s, t.name == QLatin1String("bigint") ? SqlType::integer("bigint") : SqlType::integer());
      case TypeClass::Decimal:
        return call(helper(QStringLiteral("round_scale"), {s, QString::number(t.scale)}),
                    SqlType::decimal(38, t.scale));
      case TypeClass::Money:
        return call(helper(QStringLiteral("round_scale"), {s, QStringLiteral("4")}), SqlType::money());
      default:
        return call(s, t);
    }
  }
  // avg
  const QString s = native(QStringLiteral("avg"), {distinct + v.sql}) + over;
  switch (t.cls) {
    case TypeClass::Int:
    case TypeClass::Bit:
      return call(dialect.castToInteger(s), SqlType::integer());
    case TypeClass::Decimal: {
      // An average keeps at least six decimals: decimal(10,2) gives scale 6, decimal(18,8) stays
      // at 8.
      const int scale = std::max(6, t.scale);
      return call(helper(QStringLiteral("round_scale"), {s, QString::number(scale)}), SqlType::decimal(38, scale));
    }
    case TypeClass::Money:
      return call(helper(QStringLiteral("round_scale"), {s, QStringLiteral("4")}), SqlType::money());
    default:
      return call(s, t);
  }
}

}  // namespace tsql::detail
