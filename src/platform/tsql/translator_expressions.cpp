// Expressions: literals, names, operators, comparison with SQL Server's
// conversions and default collation, LIKE, IN, BETWEEN, CASE, and the
// statement's bound values.

#include "platform/tsql/translator.h"
#include "platform/values/account_text.h"

#include <QRegularExpression>
#include <climits>
#include <cstdint>

namespace tsql::detail {

// Lets compare and inList leave out the case-insensitive collation where it cannot change the
// result: '2024-01' has no cased letter, 'Ab' has two.
bool hasCasedLetters(const QString& s) {
  for (QChar c : s)
    if (c.toLower() != c.toUpper()) return true;
  return false;
}

// Gives each variable name and each parameter ordinal one slot for the whole statement. Slots
// count from 1, since the number is the size of bindings after the push. If @a, @b and @a are
// translated in that order, the slots are 1, 2 and 1, and bindings holds two entries. The type
// belongs to the placeholder and not to the slot, so a reuse may be typed differently.
QString Translator::slotFor(const Binding& b, const SqlType& type) {
  if (b.kind == Binding::Kind::Variable) {
    auto it = varSlots.find(b.name);
    if (it != varSlots.end()) return dialect.typedPlaceholder(int(it.value()), type);
    bindings.push_back(b);
    varSlots.insert(b.name, int(bindings.size()));
    return dialect.typedPlaceholder(int(bindings.size()), type);
  }
  auto it = paramSlots.find(b.ordinal);
  if (it != paramSlots.end()) return dialect.typedPlaceholder(int(it.value()), type);
  bindings.push_back(b);
  paramSlots.insert(b.ordinal, int(bindings.size()));
  return dialect.typedPlaceholder(int(bindings.size()), type);
}

E Translator::expr(const Expr& x, const Scope& sc) {
  const Descent descent(*this, x.pos);
  switch (x.kind) {
    case ExprKind::Literal:
      return literal(x);
    case ExprKind::Column:
      return column(x, sc);
    case ExprKind::Variable: {
      // Variable names ignore case: the lowered name serves for the type lookup and as the slot's
      // key, so @Id and @ID share one binding.
      const QString key = x.name.toLower();
      const SqlType* t = env.variableType ? env.variableType(key) : nullptr;
      // The dereference below relies on fail not returning.
      if (!t) fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(x.name), x.pos);
      E e;
      e.sql = slotFor(Binding{Binding::Kind::Variable, key, -1}, *t);
      e.type = *t;
      e.bound = true;
      return e;
    }
    case ExprKind::Parameter: {
      E e;
      e.type = env.parameterType ? env.parameterType(x.ordinal) : SqlType::unknown();
      // NULL without a type: of no type here, as when nothing is known of it
      const bool null = e.type.cls == TypeClass::Null;
      if (null) e.type = SqlType::unknown();
      e.sql = slotFor(Binding{Binding::Kind::Parameter, QString(), x.ordinal}, e.type);
      e.bound = true;
      // Read after slotFor, which has entered the ordinal in paramSlots by then. It keeps the slot
      // of a NULL parameter known although its type has been replaced by unknown.
      if (null) e.nullSlot = paramSlots.value(x.ordinal);
      return e;
    }
    case ExprKind::Unary:
      return unary(x, sc);
    case ExprKind::Binary:
      return arithmetic(x.op, expr(*x.args[0], sc), expr(*x.args[1], sc), x.pos);
    case ExprKind::Compare:
      // Tried first, on the syntax tree, because an ISNULL call can no longer be recognised once
      // its operands are translated to SQL text.
      if (std::optional<E> e = nullOrCompare(x, sc)) return *e;
      return compare(x.op, expr(*x.args[0], sc), expr(*x.args[1], sc));
    case ExprKind::And:
    case ExprKind::Or: {
      QStringList parts;
      for (const ExprPtr& a : x.args) parts << expr(*a, sc).sql;
      return boolean(QLatin1Char('(') +
                     parts.join(x.kind == ExprKind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                     QLatin1Char(')'));
    }
    case ExprKind::Not:
      return boolean(QStringLiteral("(NOT %1)").arg(expr(*x.args[0], sc).sql));
    case ExprKind::IsNull: {
      const E a = expr(*x.args[0], sc);
      return boolean(QStringLiteral("(%1 IS %2NULL)").arg(a.sql, x.negated ? QStringLiteral("NOT ") : QString()));
    }
    case ExprKind::Like:
      return like(x, sc);
    case ExprKind::Between: {
      const E a = expr(*x.args[0], sc);
      const E lo = expr(*x.args[1], sc);
      const E hi = expr(*x.args[2], sc);
      // The tested operand is translated once but written twice: x BETWEEN 1 AND 5 becomes ((x >=
      // 1) AND (x <= 5)). Going through compare gives both halves the same conversions and
      // collation as written comparisons.
      const QString s = QStringLiteral("(%1 AND %2)").arg(compare(">=", a, lo).sql, compare("<=", a, hi).sql);
      return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
    }
    case ExprKind::InList:
      return inList(x, sc);
    case ExprKind::InQuery: {
      const E a = expr(*x.args[0], sc);
      const EmittedSql sub = subquery(*x.query, sc);
      QString left = a.sql;
      const SqlType st = sub.columns.empty() ? SqlType::unknown() : sub.columns[0].type;
      const Cls ca = clsOf(a.type), cs = clsOf(st);
      // IN against a subquery cannot go through compare, so the conversion and the collation are
      // settled here on the left operand, from the class of the subquery's first column.
      if (ca == Cls::Text && cs == Cls::Num)
        left = asNumber(a).sql;  // a number has the higher precedence: the text is read as one
      else if ((ca == Cls::Text || (ca == Cls::Unknown && cs == Cls::Text)) && !(a.column && a.nocase))
        left = noCase(a.sql);
      else if (ca == Cls::Num && cs == Cls::Text && !a.column)
        left = a.sql;  // the engine applies the column's affinity
      QString list = sub.sql;
      if (dialect.countsTrailingBlanks() && ca == Cls::Text && cs == Cls::Text) {
        // both sides lose their trailing blanks, the subquery's as a column of its own
        left = dialect.textKey(a.sql, a.column && a.nocase);
        list = QStringLiteral("SELECT %1 FROM (%2) AS \"__ws_in\"(\"k\")")
                   .arg(dialect.textKey(QStringLiteral("\"__ws_in\".\"k\""), false), sub.sql);
      }
      return boolean(QStringLiteral("(%1 %2IN (%3))").arg(left, x.negated ? QStringLiteral("NOT ") : QString(), list));
    }
    case ExprKind::Exists: {
      const EmittedSql sub = subquery(*x.query, sc);
      return boolean(QStringLiteral("(EXISTS (%1))").arg(sub.sql));
    }
    case ExprKind::Subquery: {
      const EmittedSql sub = subquery(*x.query, sc);
      E e;
      e.sql = QStringLiteral("(%1)").arg(sub.sql);
      if (!sub.columns.empty()) {
        e.type = sub.columns[0].type;
        e.nocase = sub.columns[0].nocase;
      }
      return e;
    }
    case ExprKind::Case:
      return caseExpr(x, sc);
    case ExprKind::Function:
      return function(x, sc);
    case ExprKind::Convert: {
      const SqlType target = typeOf(x.type, true, x.pos);
      const E a = expr(*x.args[0], sc);
      int style = 0;
      if (x.args.size() > 1) {
        const E s = expr(*x.args[1], sc);
        // The test looks at the translated argument, so a negated number passes too: unary folds
        // it back into a literal.
        if (!s.literal || s.lit.kind != Value::Kind::Int)
          fail(QStringLiteral("The style of CONVERT must be a whole number"), x.pos);
        style = int(s.lit.i);
      }
      return convertTo(target, a, style);
    }
  }
  fail(QStringLiteral("Unsupported expression"), x.pos);
}

// Predicates are typed as integers, there being no separate class for truth values.
E Translator::boolean(const QString& sql) {
  E e;
  e.sql = sql;
  e.type = SqlType::integer();
  return e;
}

E Translator::literal(const Expr& x) {
  switch (x.literal) {
    case LiteralKind::Null: {
      E e;
      e.sql = QStringLiteral("NULL");
      e.type = SqlType::null();
      e.literal = true;
      return e;
    }
    case LiteralKind::Integer: {
      bool ok = false;
      const long long v = x.text.toLongLong(&ok);
      if (ok) {
        // 2147483647 is typed as an integer, while 2147483648 becomes decimal(19, 0). Digits too
        // long for 64 bits fall through to a double typed decimal(38, 0).
        SqlType t = (v >= INT32_MIN && v <= INT32_MAX) ? SqlType::integer() : SqlType::decimal(19, 0);
        return literalE(Value::integer(v), t);
      }
      return literalE(Value::real(x.text.toDouble()), SqlType::decimal(38, 0));
    }
    case LiteralKind::Decimal: {
      const int dot = int(x.text.indexOf(QLatin1Char('.')));
      int scale = dot < 0 ? 0 : int(x.text.size()) - dot - 1;
      QString digits = x.text;
      digits.remove(QLatin1Char('.'));
      while (digits.startsWith(QLatin1Char('0')) && digits.size() > 1) digits.remove(0, 1);
      // Leading zeros do not count towards the precision, but it may not fall below the scale.
      // 12.50 has digits 1250 and gives decimal(4, 2); 0.05 has digits 5 and scale 2 and gives
      // decimal(2, 2).
      const int precision = std::max<int>(int(digits.size()), scale);
      QString t = x.text;
      if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
      if (t.endsWith(QLatin1Char('.'))) t.append(QLatin1Char('0'));
      E e = literalE(Value::real(t.toDouble()), SqlType::decimal(std::min(38, std::max(1, precision)), scale));
      // The literal's value is held as a double, yet the SQL keeps the digits as written, so none
      // are lost on the way to the engine. The text was completed first: .5 is sent as 0.5, and 5.
      // as 5.0.
      e.sql = t;
      return e;
    }
    case LiteralKind::Float:
      return literalE(Value::real(x.text.toDouble()), SqlType::floating());
    case LiteralKind::String:
    case LiteralKind::NString:
      // An empty string still gets length 1, because arithmetic reads a length of 0 as unknown.
      return literalE(Value::text(x.text),
                      SqlType::text(std::max<int>(1, int(x.text.size())), x.literal == LiteralKind::NString));
    case LiteralKind::Binary: {
      QString hex = x.text;
      // An odd number of digits gets a zero in front: 0xABC is read as the two bytes 0A BC.
      if (hex.size() % 2) hex.prepend(QLatin1Char('0'));
      const QByteArray b = QByteArray::fromHex(hex.toLatin1());
      return literalE(Value::blob(b), SqlType::binary(int(b.size())));
    }
  }
  return E();
}

// Resolves a column reference against the scopes.
bool Translator::findColumn(const ScopeSource& src, const QString& col, E& out) {
  // On failure `out` may still have changed: a table without known columns leaves affinity set,
  // and the mark stays if no later source has the column. compare and inList then treat the
  // unresolved name as a real column and let the engine compare it directly instead of calling a
  // helper.
  if (src.isTable) {
    if (!src.table || !src.table->exists) {
      out.affinity = true;  // a table the engine knows better; it applies the column's affinity
      return false;
    }
    const ColumnMeta* c = src.table->column(col);
    if (!c) return false;
    out.type = c->type;
    out.nocase = c->nocase;
    // a view's computed column has no affinity
    out.affinity = !(src.table->isView && c->declaredType.isEmpty());
    return true;
  }
  for (const OutputColumn& oc : src.columns) {
    // The first output of that name wins when a derived table has several.
    if (oc.name.compare(col, Qt::CaseInsensitive) == 0) {
      out.type = oc.type;
      out.nocase = oc.nocase;
      out.affinity = oc.affinity;
      return true;
    }
  }
  return false;
}

E Translator::column(const Expr& x, const Scope& sc) {
  QStringList parts;
  // Empty parts come from names such as db..T.Col. At least one part must be left, as last() needs
  // one. Of the rest, just the one before the column is used: dbo.T.Col becomes "T"."Col".
  for (const QString& p : x.parts)
    if (!p.isEmpty()) parts << p;
  const QString col = parts.last();
  const QString qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
  E e;
  e.column = true;
  e.sql = qualifier.isEmpty() ? quote(col) : quote(qualifier) + QLatin1Char('.') + quote(col);
  for (const Scope* s = &sc; s; s = s->outer) {
    if (qualifier.isEmpty()) {
      // Output names are looked at in the innermost scope alone, and before its sources, so an
      // alias of the select list hides a source column of the same name. Such a match bypasses
      // resolved: it is neither noted for aggregates nor hoisted.
      if (s == &sc && s->outputs) {
        for (const OutputColumn& oc : *s->outputs) {
          if (oc.name.compare(col, Qt::CaseInsensitive) == 0) {
            e.type = oc.type;
            e.nocase = oc.nocase;
            return e;
          }
        }
      }
      // The search runs from the innermost scope outwards and stops at the first source that has
      // the column, so an inner column hides an outer one and a duplicate name within a scope is
      // not reported.
      for (const ScopeSource& src : s->sources)
        if (findColumn(src, col, e)) return resolved(e, s);
    } else {
      for (const ScopeSource& src : s->sources) {
        if (src.exposed.compare(qualifier, Qt::CaseInsensitive) == 0) {
          // A matching qualifier settles the source even if the column is not found in it: the
          // search does not go on to an outer source of the same name, and the type stays unknown.
          findColumn(src, col, e);
          return resolved(e, s);
        }
      }
    }
  }
  // A name found nowhere is no error here; it goes out as written, with an unknown type, for the
  // engine to accept or refuse.
  return e;
}

// A column found in scope `s`: noted for aggregate ownership, and taken
// from the derived table when `s` is a hoisted select.
E Translator::resolved(E e, const Scope* s) {
  // Noted before the hoisting test, so a scope is recorded whether or not the reference gets
  // rewritten.
  if (resolvedScopes) resolvedScopes->push_back(s);
  if (hoist && !hoistSuspended && s == hoist->target) e.sql = hoistRef(e.sql);
  return e;
}

QString Translator::hoistRef(const QString& innerSql) {
  // Items are keyed by their SQL text, so a repeated reference shares one column of the derived
  // table. The first "T"."Qty" adds "T"."Qty" AS "__ws_h0" to the inner select, and this and later
  // uses read "__ws_g"."__ws_h0".
  auto it = hoist->aliasBySql.find(innerSql);
  QString alias;
  if (it != hoist->aliasBySql.end()) {
    alias = it.value();
  } else {
    alias = QStringLiteral("__ws_h%1").arg(hoist->innerItems.size());
    hoist->aliasBySql.insert(innerSql, alias);
    hoist->innerItems << innerSql + QStringLiteral(" AS ") + quote(alias);
  }
  return QStringLiteral("\"__ws_g\".") + quote(alias);
}

E Translator::unary(const Expr& x, const Scope& sc) {
  const E a = expr(*x.args[0], sc);
  if (x.op == QLatin1String("+")) return a;
  if (x.op == QLatin1String("~")) {
    E e;
    e.sql = QStringLiteral("(~%1)").arg(asNumber(a).sql);
    e.type = a.type.known() ? a.type : SqlType::integer();
    return e;
  }
  // A negated number stays a literal, so that the places that treat constants specially, such as
  // inList and the style of CONVERT, see -5 as one. The type is kept: -2147483648 is still
  // decimal(19, 0), since its digits were typed before the sign was applied.
  if (a.literal && a.lit.kind == Value::Kind::Int) return literalE(Value::integer(-a.lit.i), a.type);
  if (a.literal && a.lit.kind == Value::Kind::Real) {
    E e = literalE(Value::real(-a.lit.r), a.type);
    return e;
  }
  const E n = asNumber(a);
  E e;
  e.sql = QStringLiteral("(-%1)").arg(n.sql);
  e.type = n.type;
  return e;
}

E Translator::arithmetic(const QString& op, const E& l, const E& r, const SourcePos& pos) {
  const Cls cl = clsOf(l.type), cr = clsOf(r.type);
  if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^")) {
    E e;
    e.sql = QStringLiteral("(%1 %2 %3)").arg(asNumber(l).sql, op, asNumber(r).sql);
    e.type = SqlType::integer();
    return e;
  }
  if (op == QLatin1String("+")) {
    // An untyped NULL makes the whole sum NULL; the result takes the other side's type, so that
    // the expression around it still knows what it deals with.
    if (cl == Cls::Null || cr == Cls::Null) {
      E e;
      e.sql = QStringLiteral("NULL");
      e.type = cl == Cls::Null ? r.type : l.type;
      return e;
    }
    if (cl == Cls::Text && cr == Cls::Text) {
      E e;
      e.sql = QStringLiteral("(%1 || %2)").arg(l.sql, r.sql);
      const bool unicode = l.type.name.startsWith(QLatin1Char('n')) || r.type.name.startsWith(QLatin1Char('n'));
      // A length of 0 or below on either side makes the result's length -1, that is, without a
      // stated limit. Otherwise the lengths add up: varchar(3) + varchar(4) gives 7, and 5000 +
      // 5000 is capped at 8000.
      const int len = (l.type.length < 0 || r.type.length < 0 || l.type.length == 0 || r.type.length == 0)
                          ? -1
                          : std::min(8000, l.type.length + r.type.length);
      e.type = SqlType::text(len, unicode);
      return e;
    }
    if (cl == Cls::Date && cr == Cls::Num) return dateAddDays(l, r);
    if (cl == Cls::Num && cr == Cls::Date) return dateAddDays(r, l);
    // One number is enough to make + an addition: '5' + 3 adds two numbers, where '5' + '3' was
    // joined as text above. Pairs not settled by here, such as one side of unknown type, are left
    // to the add helper, which sees the values at run time.
    if ((cl == Cls::Num || cl == Cls::Text) && (cr == Cls::Num || cr == Cls::Text) &&
        (cl == Cls::Num || cr == Cls::Num))
      return numeric('+', asNumber(l), asNumber(r));
    E e;
    e.sql = helper(QStringLiteral("add"), {l.sql, r.sql});
    e.type = SqlType::unknown();
    return e;
  }
  if (op == QLatin1String("-") && cl == Cls::Date && cr == Cls::Num) {
    // Subtracting days is adding their negative. The copy carries only the SQL and the type, which
    // is all dateAddDays needs.
    E neg;
    neg.sql = QStringLiteral("(-%1)").arg(r.sql);
    neg.type = r.type;
    return dateAddDays(l, neg);
  }
  // numeric takes a single character, so a longer operator has to be refused before op[0] is read.
  if (op.size() != 1) fail(QStringLiteral("Unsupported operator '%1'").arg(op), pos);
  return numeric(op[0].toLatin1(), asNumber(l), asNumber(r));
}

E Translator::dateAddDays(const E& date, const E& days) {
  E e;
  e.sql = helper(QStringLiteral("dateadd"), {quoteText(QStringLiteral("day")), days.sql, date.sql});
  e.type = SqlType::dateTime();
  return e;
}

E Translator::numeric(char op, const E& l, const E& r) {
  const SqlType rt = arithmeticType(op, l.type, r.type);
  E e;
  e.type = rt;
  const bool intL = l.type.cls == TypeClass::Int || l.type.cls == TypeClass::Bit;
  const bool intR = r.type.cls == TypeClass::Int || r.type.cls == TypeClass::Bit;
  QString sql;
  if (op == '/') {
    // 1: between integers; 0: real division, as soon as one side is a known
    // decimal, money or float (whatever the other holds, T-SQL divides in
    // that type); 2: both unknown, decided on the values at run time.
    auto fractional = [](const SqlType& t) {
      return t.isNumeric() && t.cls != TypeClass::Int && t.cls != TypeClass::Bit;
    };
    // 7 / 2 is mode 1 and 7 / 2.5 is mode 0. An integer against a side of unknown type is mode 2
    // as well, since the unknown side may turn out to hold a fraction.
    const int mode = (intL && intR)                                                                             ? 1
                     : ((l.type.isNumeric() && r.type.isNumeric()) || fractional(l.type) || fractional(r.type)) ? 0
                                                                                                                : 2;
    sql = mode == 1   ? dialect.integerDivision(l.sql, r.sql)
          : mode == 0 ? dialect.fractionalDivision(l.sql, r.sql)
                      : helper(QStringLiteral("div"), {l.sql, r.sql, QString::number(mode)});
  } else if (op == '%') {
    sql = helper(QStringLiteral("mod"), {l.sql, r.sql});
  } else {
    sql = QStringLiteral("(%1 %2 %3)").arg(l.sql, QString(QLatin1Char(op)), r.sql);
  }
  // Brings the engine's result to the scale T-SQL gives the type. Two integer operands are left
  // alone, as are results whose scale is 15 or more.
  if ((rt.cls == TypeClass::Decimal || rt.cls == TypeClass::Money) && !(intL && intR) && rt.exactScale() < 15)
    sql = helper(QStringLiteral("round_scale"), {sql, QString::number(rt.exactScale())});
  e.sql = sql;
  return e;
}

// `op` with its sides swapped: a op b is b mirrored(op) a.
QString mirrored(const QString& op) {
  if (op == QLatin1String("<")) return QStringLiteral(">");
  if (op == QLatin1String(">")) return QStringLiteral("<");
  if (op == QLatin1String("<=")) return QStringLiteral(">=");
  if (op == QLatin1String(">=")) return QStringLiteral("<=");
  // Equality and inequality read the same from both sides; only the four ordering operators
  // change.
  return op;
}

// Comparison with SQL Server's conversions and the default collation.
// Trailing blanks do not count in a text comparison: a constant loses them
// here; a computed text (a padded char) loses them where the engine's
// collation would not ignore them.
E Translator::compare(const QString& op, const E& lIn, const E& rIn) {
  const Cls cl = clsOf(lIn.type), cr = clsOf(rIn.type);
  auto unpadded = [&](const E& x, Cls other) {
    // Blanks matter just where the other side is, or may turn out to be, a text. 'ab  ' against a
    // varchar becomes 'ab' but keeps its declared type. Columns are passed over here, so that
    // their SQL stays a bare name; the stored-text branch below deals with them.
    if (other != Cls::Text && other != Cls::Unknown) return x;
    if (x.literal && x.lit.kind == Value::Kind::Text && x.lit.s.endsWith(QLatin1Char(' '))) {
      QString t = x.lit.s;
      while (t.endsWith(QLatin1Char(' '))) t.chop(1);
      E e = literalE(Value::text(t), x.type);
      return e;
    }
    if (clsOf(x.type) == Cls::Text && !x.literal && !x.column && !x.blankFree) {
      E e = x;
      e.sql = dialect.withoutTrailingBlanks(x.sql);
      return e;
    }
    return x;
  };
  // The operands as given stay in reach as lIn and rIn: some branches below compare the uncut text
  // where the engine's type ignores blanks itself.
  const E l = unpadded(lIn, cr), r = unpadded(rIn, cl);
  auto native = [&](const QString& a, const QString& b, bool collate) {
    const QString right = collate ? noCase(b) : b;
    return boolean(QStringLiteral("(%1 %2 %3)").arg(a, op, right));
  };
  // A column's stored text may end in blanks, which an engine whose
  // collation counts them must be told to pass over. The column is the side
  // an index can serve; against another column, the other one loses its
  // blanks as a value does.
  const bool leftStored = l.column && cl == Cls::Text && (cr == Cls::Text || (cr == Cls::Unknown && !r.column));
  const bool rightStored = r.column && cr == Cls::Text && (cl == Cls::Text || (cl == Cls::Unknown && !l.column));
  if (dialect.countsTrailingBlanks() && (leftStored || rightStored)) {
    // From here the stored column is on the left, so an operator whose column stood on the right
    // is turned round: 'abc' < Name is written as Name > 'abc'. Between two text columns the left
    // one counts as stored.
    const E& stored = leftStored ? l : r;
    const E& other = leftStored ? r : l;
    const E& otherAsGiven = leftStored ? rIn : lIn;
    // a computed text lost its blanks above; a value of no known type not yet
    QString value = other.sql;
    if (other.column)
      value = dialect.columnWithoutTrailingBlanks(other.sql);
    else if (!other.literal && clsOf(other.type) != Cls::Text)
      value = dialect.withoutTrailingBlanks(other.sql);
    // the other text as it may end in blanks, where the comparison can pass
    // over them itself
    const QString padded =
        clsOf(otherAsGiven.type) == Cls::Text && !otherAsGiven.literal ? otherAsGiven.sql : QString();
    // the value appears more than once there: not a subquery run again for each
    if (!other.sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive))
      return boolean(dialect.textComparison(leftStored ? op : mirrored(op), stored.sql, value, padded));
    // An empty result means the dialect has no type that ignores trailing blanks; the blanks are
    // then cut from the stored column itself.
    const QString storedSide = dialect.blankInsensitive(stored.sql);
    if (!storedSide.isEmpty())
      return boolean(QStringLiteral("(%1 %2 (%3))")
                         .arg(storedSide, leftStored ? op : mirrored(op),
                              noCase(dialect.blankInsensitive(padded.isEmpty() ? value : padded))));
    return boolean(QStringLiteral("(%1 %2 %3)")
                       .arg(dialect.withoutTrailingBlanks(stored.sql), leftStored ? op : mirrored(op), noCase(value)));
  }
  // No collation is needed: with NULL on one side the engine gives NULL whatever the other side
  // holds.
  if (cl == Cls::Null || cr == Cls::Null) return native(l.sql, r.sql, false);
  if (cl == Cls::Unknown || cr == Cls::Unknown) {
    // A column (the engine gives it affinity) against a constant or another column.
    const bool lcol = l.column && l.affinity, rcol = r.column && r.affinity;
    if ((lcol && (r.literal || rcol)) || (rcol && l.literal)) {
      const E& lit = l.literal ? l : r;
      const E& col = l.literal ? r : l;
      bool collate = false;
      // With 'ABC' the collation is needed unless the column already ignores case; with '123' it
      // is left out, as case cannot matter.
      if (lit.literal && lit.lit.kind == Value::Kind::Text) collate = hasCasedLetters(lit.lit.s) && !col.nocase;
      if (!lit.literal) collate = !(l.nocase || r.nocase) && (cl == Cls::Text || cr == Cls::Text);
      if (cl == Cls::Date || cr == Cls::Date) return dateCompare(op, l, r);
      if ((cl == Cls::Num && lit.literal && lit.lit.kind == Value::Kind::Text) ||
          (cr == Cls::Num && lit.literal && lit.lit.kind == Value::Kind::Text)) {
        const E a = cl == Cls::Num ? l : asNumber(l);
        const E b = cr == Cls::Num ? r : asNumber(r);
        return native(a.sql, b.sql, false);
      }
      return native(l.sql, r.sql, collate);
    }
    if ((cl == Cls::Text && rcol) || (cr == Cls::Text && lcol))
      return native(l.sql, r.sql, !((lcol && l.nocase) || (rcol && r.nocase)));
    // cmp gives an ordering to be read against 0, so a <= b is written as cmp(a, b) <= 0. It
    // serves where the types are not known well enough to choose a comparison in advance.
    return boolean(QStringLiteral("(%1 %2 0)").arg(helper(QStringLiteral("cmp"), {l.sql, r.sql}), op));
  }
  if (cl == cr) {
    if (cl == Cls::Text) {
      // The left column's collation decides. A right column that ignores case spares the explicit
      // collation only when the left side is not a column.
      const bool nocaseNative = (l.column && l.nocase) || (!l.column && r.column && r.nocase);
      // Texts that lost their blanks above are compared as they were given,
      // in a type that passes over blanks itself: no copy of either per row.
      const bool cut = l.sql != lIn.sql || r.sql != rIn.sql;
      if (cut && dialect.countsTrailingBlanks() && !dialect.blankInsensitive(l.sql).isEmpty()) {
        // Constants keep the cut form, which costs nothing per row; computed texts go back to the
        // form they were given in.
        const E& a = lIn.literal ? l : lIn;
        const E& b = rIn.literal ? r : rIn;
        return native(dialect.blankInsensitive(a.sql), dialect.blankInsensitive(b.sql), !nocaseNative);
      }
      return native(l.sql, r.sql, !nocaseNative);
    }
    if (cl == Cls::Bin) return binaryCompare(op, l, r);
    return native(l.sql, r.sql, false);
  }
  if ((cl == Cls::Num && cr == Cls::Text) || (cl == Cls::Text && cr == Cls::Num))
    return native(asNumber(l).sql, asNumber(r).sql, false);
  if (cl == Cls::Date || cr == Cls::Date) return dateCompare(op, l, r);
  if ((cl == Cls::Bin && cr == Cls::Text && r.literal) || (cr == Cls::Bin && cl == Cls::Text && l.literal)) {
    const E& t = cl == Cls::Text ? l : r;
    // The constant is turned into bytes here, once, and binaryCompare then cuts its trailing zeros
    // as it does for a binary literal.
    const E b = literalE(value::toBinary(t.lit, -1, false), SqlType::binary(-1));
    return cl == Cls::Text ? binaryCompare(op, b, r) : binaryCompare(op, l, b);
  }
  return boolean(QStringLiteral("(%1 %2 0)").arg(helper(QStringLiteral("cmp"), {l.sql, r.sql}), op));
}

// ISNULL(column, k) = k (k a text constant, on either side; or <>): the
// column is NULL or compares equal with k. Written so, the engine's planner
// can take the column's statistics and indexes, where it must guess for a
// comparison of an ISNULL. Only where the two are one value: k where the
// column is NULL is k itself (a text column it fits), and the two constants
// are one as the account compares texts.
std::optional<E> Translator::nullOrCompare(const Expr& x, const Scope& sc) {
  const bool equal = x.op == QLatin1String("=");
  if (!equal && x.op != QLatin1String("<>")) return std::nullopt;
  auto isnullCall = [](const Expr& f) {
    // The function name is matched in lower case exactly, so the tree must carry it that way. A
    // windowed call, or one with other than a column and a literal, is not rewritten.
    return f.kind == ExprKind::Function && f.text == QLatin1String("isnull") && f.args.size() == 2 && !f.window &&
           f.args[0]->kind == ExprKind::Column && f.args[1]->kind == ExprKind::Literal;
  };
  const bool leftCall = isnullCall(*x.args[0]);
  const Expr& call = leftCall ? *x.args[0] : *x.args[1];
  const Expr& constant = leftCall ? *x.args[1] : *x.args[0];
  // This test must come before the fallback is read: until it passes, `call` may be an expression
  // with no second argument.
  if ((!leftCall && !isnullCall(call)) || constant.kind != ExprKind::Literal) return std::nullopt;
  const Expr& fallback = *call.args[1];
  auto isText = [](const Expr& l) { return l.literal == LiteralKind::String || l.literal == LiteralKind::NString; };
  if (!isText(fallback) || !isText(constant) || !values::sameAccountText(fallback.text, constant.text))
    return std::nullopt;
  // If a later test gives up, expr translates the same column once more. That is harmless for the
  // bindings, because a column binds no values.
  const E col = expr(*call.args[0], sc);
  if (col.type.cls != TypeClass::Text) return std::nullopt;
  // ISNULL gives the column's type: the constant must fit it, blanks at the
  // end aside (a narrow text's length counted in bytes, at most)
  QString kept = fallback.text;
  while (kept.endsWith(QLatin1Char(' '))) kept.chop(1);
  const bool unicode = col.type.name.startsWith(QLatin1Char('n'));
  const qsizetype size = unicode ? kept.size() : kept.toUtf8().size();
  // ISNULL(Code, 'abcd') on a varchar(3) yields 'abc', which no longer equals 'abcd', so the
  // rewrite would change the result. A length of 0 or below sets no limit to test.
  if (col.type.length > 0 && size > col.type.length) return std::nullopt;
  const E cmp = compare(x.op, col, literal(constant));
  // ISNULL(Name, 'x') = 'x' becomes (Name IS NULL OR Name = 'x'), and with <> it becomes (Name IS
  // NOT NULL AND Name <> 'x'). The second form needs its NULL test, since a row whose Name is NULL
  // stands for 'x' and must not match.
  return boolean(equal ? QStringLiteral("(%1 IS NULL OR %2)").arg(col.sql, cmp.sql)
                       : QStringLiteral("(%1 IS NOT NULL AND %2)").arg(col.sql, cmp.sql));
}

// Binary values compare as if the shorter were padded with zero bytes (an
// empty value equals eight zero bytes): each side loses its trailing zeros,
// unless both have one fixed length.
E Translator::binaryCompare(const QString& op, const E& l, const E& r) {
  const bool sameFixed = l.type.fixed && r.type.fixed && l.type.length > 0 && l.type.length == r.type.length;
  auto side = [&](const E& x) {
    if (sameFixed) return x.sql;
    if (x.literal && x.lit.kind == Value::Kind::Blob) {
      // A constant is cut here rather than by the engine for each row: 0x010000 is sent as 0x01,
      // and a value of zero bytes alone becomes empty.
      QByteArray b = x.lit.b;
      while (b.endsWith('\0')) b.chop(1);
      return literalE(Value::blob(b), SqlType::binary(int(b.size()))).sql;
    }
    return dialect.withoutTrailingZeroBytes(x.sql);
  };
  return boolean(QStringLiteral("(%1 %2 %3)").arg(side(l), op, side(r)));
}

E Translator::dateCompare(const QString& op, const E& l, const E& r) {
  auto toDate = [&](const E& x) -> E {
    if (clsOf(x.type) == Cls::Date) return x;
    // A text or a constant can be converted before comparing. A value of unknown type that is no
    // constant stays as it is, which leads to the cmp helper below; that one receives the operands
    // as given, not the converted ones.
    if (clsOf(x.type) == Cls::Text || x.literal) return convertTo(SqlType::dateTime(), x, 0);
    return x;
  };
  const E a = toDate(l), b = toDate(r);
  if (clsOf(a.type) == Cls::Date && clsOf(b.type) == Cls::Date)
    return boolean(QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql));
  return boolean(QStringLiteral("(%1 %2 0)").arg(helper(QStringLiteral("cmp"), {l.sql, r.sql}), op));
}

E Translator::like(const Expr& x, const Scope& sc) {
  E a = expr(*x.args[0], sc);
  if (clsOf(a.type) == Cls::Date || clsOf(a.type) == Cls::Num) a = asText(a);
  const E p = expr(*x.args[1], sc);
  E esc;
  const bool hasEscape = x.args.size() > 2;
  if (hasEscape) esc = expr(*x.args[2], sc);
  // In T-SQL a bracket opens a character set such as [a-c], which the engine's own LIKE may not
  // know, so those patterns go to the like helper, as does a pattern that is not a constant.
  bool simple = p.literal && p.lit.kind == Value::Kind::Text && !p.lit.s.contains(QLatin1Char('['));
  if (simple) {
    // An engine may answer a pattern's fixed start from an index under the
    // column's collation, which passes over trailing blanks: a start that
    // ends in a blank would take texts without it.
    const qsizetype wild = p.lit.s.indexOf(QRegularExpression(QStringLiteral("[%_]")));
    const QString start = wild < 0 ? p.lit.s : p.lit.s.left(wild);
    // For 'ab %' the fixed start is 'ab ', which ends in a blank, so the helper decides. 'ab%'
    // stays with the engine. A pattern without wildcards is a fixed start as a whole.
    if (start.endsWith(QLatin1Char(' '))) simple = false;
  }
  QString s;
  if (simple) {
    s = dialect.likeMatch(a.sql, p.sql, hasEscape ? esc.sql : QString());
  } else {
    const QStringList args = hasEscape ? QStringList{a.sql, p.sql, esc.sql} : QStringList{a.sql, p.sql};
    s = QStringLiteral("(%1 = 1)").arg(helper(QStringLiteral("like"), args));
  }
  return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
}

E Translator::inList(const Expr& x, const Scope& sc) {
  const E a = expr(*x.args[0], sc);
  std::vector<E> items;
  // The items are translated once, before the form is chosen. Both the IN list and the chain of
  // comparisons are built from them, so values are not bound twice.
  for (size_t k = 1; k < x.args.size(); ++k) items.push_back(expr(*x.args[k], sc));
  const Cls ca = clsOf(a.type);
  // a stored text against each value, as = compares them
  bool fallback = dialect.countsTrailingBlanks() && a.column && ca == Cls::Text;
  bool collate = false;
  QStringList parts;
  for (const E& it : items) {
    if (fallback) break;
    const Cls ci = clsOf(it.type);
    // NULL stays in the list, because it affects the result: x NOT IN (1, NULL) is not true for
    // any x.
    if (ci == Cls::Null) {
      parts << it.sql;
      continue;
    }
    if (ca == Cls::Unknown) {
      // Without a known type, a native IN needs a column whose affinity the engine applies and a
      // constant to apply it to. One item that does not qualify sends the whole list to the
      // comparisons, and the parts gathered so far are dropped.
      if (!(a.column && a.affinity) || !it.literal) {
        fallback = true;
        break;
      }
      if (it.lit.kind == Value::Kind::Text && hasCasedLetters(it.lit.s)) collate = true;
      parts << it.sql;
      continue;
    }
    if (ci == ca) {
      parts << it.sql;
      continue;
    }
    if (ca == Cls::Num && ci == Cls::Text) {
      parts << asNumber(it).sql;
      continue;
    }
    if (ca == Cls::Date && (ci == Cls::Text || it.literal)) {
      parts << convertTo(SqlType::dateTime(), it, 0).sql;
      continue;
    }
    if (ca == Cls::Text && ci == Cls::Num && it.literal) {
      parts << convertTo(SqlType::text(-1, true), it, 0).sql;
      continue;
    }
    fallback = true;
    break;
  }
  if (fallback) {
    QStringList ors;
    // x IN (1, '2') in this form reads ((x = 1) OR (x = '2')), with each pair converted by compare
    // as its own types require. The left operand's SQL is repeated for each item.
    for (const E& it : items) ors << compare(QStringLiteral("="), a, it).sql;
    const QString s = QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
  }
  if (ca == Cls::Text && !(a.column && a.nocase)) collate = true;
  // Comes last so that it overrides both earlier reasons for a collation: a column that already
  // ignores case stays bare on the left side.
  if (a.column && a.nocase) collate = false;
  const QString left = collate ? noCase(a.sql) : a.sql;
  return boolean(QStringLiteral("(%1 %2IN (%3))")
                     .arg(left, x.negated ? QStringLiteral("NOT ") : QString(), parts.join(QStringLiteral(", "))));
}

E Translator::caseExpr(const Expr& x, const Scope& sc) {
  std::optional<E> operand;
  if (x.operand) operand = expr(*x.operand, sc);
  std::vector<QString> whens;
  std::vector<E> thens;
  // The arguments come in pairs, a WHEN followed by its THEN; a last one without a partner would
  // be skipped.
  for (size_t k = 0; k + 1 < x.args.size(); k += 2) {
    const E w = expr(*x.args[k], sc);
    // The simple form is rewritten as the searched one: CASE x WHEN 1 THEN ... becomes CASE WHEN
    // (x = 1) THEN .... The engine's own matching would miss the conversions and collation that
    // compare adds.
    whens.push_back(operand ? compare(QStringLiteral("="), *operand, w).sql : w.sql);
    thens.push_back(expr(*x.args[k + 1], sc));
  }
  std::optional<E> otherwise;
  if (x.elseExpr) otherwise = expr(*x.elseExpr, sc);
  SqlType t = SqlType::null();
  bool unknown = false;
  auto merge = [&](const E& e) {
    // A NULL branch has no say in the result's type. One branch of unknown type makes the whole
    // result unknown, whatever the others are, and then no branch is converted.
    if (e.type.cls == TypeClass::Null) return;
    if (!e.type.known()) {
      unknown = true;
      return;
    }
    t = higherPrecedence(t, e.type);
  };
  for (const E& e : thens) merge(e);
  if (otherwise) merge(*otherwise);
  if (unknown) t = SqlType::unknown();
  QString s = QStringLiteral("(CASE");
  for (size_t k = 0; k < whens.size(); ++k) {
    // Branches are converted just where their class differs from the result's. With 1 in one
    // branch and '2' in another, T-SQL's precedence makes the result an int, so the text is the
    // one converted.
    const E v = t.known() && clsOf(thens[k].type) != clsOf(t) ? coerce(thens[k], t) : thens[k];
    s += QStringLiteral(" WHEN %1 THEN %2").arg(whens[k], v.sql);
  }
  if (otherwise) {
    const E v = t.known() && clsOf(otherwise->type) != clsOf(t) ? coerce(*otherwise, t) : *otherwise;
    s += QStringLiteral(" ELSE %1").arg(v.sql);
  }
  s += QStringLiteral(" END)");
  E e;
  e.sql = s;
  // If every branch is NULL there is no type to report, and unknown leaves the surrounding
  // expression to decide on the value.
  e.type = t.cls == TypeClass::Null ? SqlType::unknown() : t;
  return e;
}

}  // namespace tsql::detail
