// The parser's expressions: operators, predicates, literals, names, CASE, CONVERT/CAST and calls.

#include "platform/tsql/parser_impl.h"

#include <climits>

namespace tsql::detail {

// Entry of the precedence ladder: OR, AND, NOT, predicates, additive, multiplicative, unary,
// primary. Each level reads its operands with the next tighter one, and parentheses, arguments and
// CASE parts come back in here, which is why the depth guard sits at this point.
ExprPtr Parser::parseExpr() {
  DepthGuard guard(*this);
  return parseOr();
}

std::shared_ptr<Expr> Parser::make(ExprKind kind, const SourcePos& pos) {
  auto e = std::make_shared<Expr>();
  e->kind = kind;
  e->pos = pos;
  return e;
}

// A chain becomes one node with many operands: a OR b OR c is a single Or with three args, so a
// long list of conditions does not deepen the tree. A single operand is returned without a
// wrapper.
ExprPtr Parser::parseOr() {
  const SourcePos p = here();
  ExprPtr left = parseAnd();
  if (!isKw("or")) return left;
  auto e = make(ExprKind::Or, p);
  e->args.push_back(left);
  while (acceptKw("or")) e->args.push_back(parseAnd());
  return e;
}

ExprPtr Parser::parseAnd() {
  const SourcePos p = here();
  ExprPtr left = parseNot();
  if (!isKw("and")) return left;
  auto e = make(ExprKind::And, p);
  e->args.push_back(left);
  while (acceptKw("and")) e->args.push_back(parseNot());
  return e;
}

// NOT binds looser than a comparison and tighter than AND: NOT a = 1 AND b = 2 becomes And(Not(a =
// 1), b = 2). It calls itself for NOT NOT, hence its own guard.
ExprPtr Parser::parseNot() {
  DepthGuard guard(*this);
  const SourcePos p = here();
  if (acceptKw("not")) {
    auto e = make(ExprKind::Not, p);
    e->args.push_back(parseNot());
    return e;
  }
  return parsePredicate();
}

// Takes one predicate at most and does not loop, so in a = b = c the second "=" is left to the
// caller. Without a predicate the plain value is returned, which is how function arguments and
// CASE results pass through this level.
ExprPtr Parser::parsePredicate() {
  const SourcePos p = here();
  if (isKw("exists")) {
    advance();
    expectOp("(");
    auto e = make(ExprKind::Exists, p);
    e->query = parseQuery();
    expectOp(")");
    return e;
  }
  ExprPtr left = parseAdditive();
  const Token t = cur();
  if (t.kind == TokenKind::Operator &&
      (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<") ||
       t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
    advance();
    // Refused before the operand is read, because SOME is not reserved and "SOME (" would
    // otherwise be taken for a function call.
    if (isKw("all") || isKw("any") || isKw("some"))
      unsupported(cur().text.toUpper() + QStringLiteral(" (subquery)"), cur());
    auto e = make(ExprKind::Compare, p);
    e->op = t.text;
    e->args.push_back(left);
    e->args.push_back(parseAdditive());
    return e;
  }
  bool negated = false;
  // NOT is consumed only when the next word shows that it belongs to this predicate. In 0 NOT NULL
  // it stays in place for the caller.
  if (isKw("not") && (isKw(peek(), "like") || isKw(peek(), "in") || isKw(peek(), "between"))) {
    advance();
    negated = true;
  }
  if (acceptKw("like")) {
    auto e = make(ExprKind::Like, p);
    e->negated = negated;
    e->args.push_back(left);
    e->args.push_back(parseAdditive());
    if (acceptKw("escape")) e->args.push_back(parseAdditive());
    return e;
  }
  if (acceptKw("between")) {
    auto e = make(ExprKind::Between, p);
    e->negated = negated;
    e->args.push_back(left);
    // The bounds are read below the AND level, so the AND between them is not swallowed. In a
    // BETWEEN 1 AND 2 AND b = 3 the args are a, 1 and 2, and the second AND goes back to
    // parseAnd().
    e->args.push_back(parseAdditive());
    expectKw("and");
    e->args.push_back(parseAdditive());
    return e;
  }
  if (acceptKw("in")) {
    expectOp("(");
    if (isKw("select") || looksLikeQueryParen()) {
      auto e = make(ExprKind::InQuery, p);
      e->negated = negated;
      e->args.push_back(left);
      e->query = parseQuery();
      expectOp(")");
      return e;
    }
    auto e = make(ExprKind::InList, p);
    e->negated = negated;
    // args[0] is the tested value and the list starts at args[1]. An empty list is a syntax error,
    // since parseExpr() finds no operand at ")".
    e->args.push_back(left);
    do {
      e->args.push_back(parseExpr());
    } while (acceptOp(","));
    expectOp(")");
    return e;
  }
  if (negated) unexpected();
  if (acceptKw("is")) {
    auto e = make(ExprKind::IsNull, p);
    if (acceptKw("not")) e->negated = true;
    expectKw("null");
    e->args.push_back(left);
    return e;
  }
  return left;
}

// Builds from the left: 10 - 3 - 2 becomes (10 - 3) - 2. Every operator puts the tree so far one
// level deeper without any recursion, so the growth is reported to the chain guard. The bitwise
// operators &, | and ^ share this level with + and -, as in T-SQL.
ExprPtr Parser::parseAdditive() {
  ExprPtr left = parseMultiplicative();
  ChainGuard chain(*this);
  while (cur().kind == TokenKind::Operator && (isOp("+") || isOp("-") || isOp("&") || isOp("|") || isOp("^"))) {
    chain.grow();
    const Token t = cur();
    advance();
    // The node's position is that of the operator; comparisons and other predicates take the start
    // of their left operand instead.
    auto e = make(ExprKind::Binary, posOf(t));
    e->op = t.text;
    e->args.push_back(left);
    e->args.push_back(parseMultiplicative());
    left = e;
  }
  return left;
}

ExprPtr Parser::parseMultiplicative() {
  ExprPtr left = parseUnary();
  ChainGuard chain(*this);
  while (isOp("*") || isOp("/") || isOp("%")) {
    chain.grow();
    const Token t = cur();
    advance();
    auto e = make(ExprKind::Binary, posOf(t));
    e->op = t.text;
    e->args.push_back(left);
    e->args.push_back(parseUnary());
    left = e;
  }
  return left;
}

// A sign binds tighter than "*", so -a * b is (-a) * b. A negative number is not a literal of its
// own: -5 is a Unary over the literal 5.
ExprPtr Parser::parseUnary() {
  DepthGuard guard(*this);
  if (isOp("-") || isOp("+") || isOp("~")) {
    const Token t = cur();
    advance();
    auto e = make(ExprKind::Unary, posOf(t));
    e->op = t.text;
    e->args.push_back(parseUnary());
    return e;
  }
  return parsePrimary();
}

ExprPtr Parser::parsePrimary() {
  const Token t = cur();
  const SourcePos p = posOf(t);
  switch (t.kind) {
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Integer:
    case TokenKind::Decimal:
    case TokenKind::Float:
    case TokenKind::Binary: {
      auto e = make(ExprKind::Literal, p);
      e->literal = t.kind == TokenKind::String    ? LiteralKind::String
                   : t.kind == TokenKind::NString ? LiteralKind::NString
                   : t.kind == TokenKind::Integer ? LiteralKind::Integer
                   : t.kind == TokenKind::Decimal ? LiteralKind::Decimal
                   : t.kind == TokenKind::Float   ? LiteralKind::Float
                                                  : LiteralKind::Binary;
      e->text = t.text;
      advance();
      return finishPostfix(e);
    }
    case TokenKind::Variable: {
      auto e = make(ExprKind::Variable, p);
      e->name = t.text;
      advance();
      return finishPostfix(e);
    }
    case TokenKind::Parameter: {
      auto e = make(ExprKind::Parameter, p);
      // Ordinals follow the order in which markers are consumed, here from left to right. Reading
      // one marker twice would shift the numbers of all later ones.
      e->ordinal = nextParam_++;
      advance();
      return e;
    }
    case TokenKind::Operator:
      if (isOp("(")) {
        advance();
        if (isKw("select") || looksLikeQueryParen()) {
          auto e = make(ExprKind::Subquery, p);
          e->query = parseQuery();
          expectOp(")");
          return finishPostfix(e);
        }
        // Parentheses leave no node; the shape of the tree keeps their effect. (a + b) * c is a
        // "*" whose left operand is the "+".
        ExprPtr inner = parseExpr();
        expectOp(")");
        return finishPostfix(inner);
      }
      unexpected();
    case TokenKind::QuotedIdentifier:
      return columnRef();
    case TokenKind::Identifier:
      break;
    default:
      unexpected();
  }
  const QString word = t.text.toLower();
  if (word == QLatin1String("null")) {
    advance();
    // The literal kind is left at its default in Expr, which therefore has to stand for NULL.
    return make(ExprKind::Literal, p);
  }
  if (word == QLatin1String("case")) return parseCase();
  // Calls are tested before reserved words, so LEFT(s, 2) works although "left" is reserved. The
  // "(" is required, so a column named convert is still a column. The words in notFunctions can
  // stand in front of a parenthesis without being a call.
  if (isOp(peek(), "(")) {
    if (word == QLatin1String("convert") || word == QLatin1String("try_convert")) return parseConvert();
    if (word == QLatin1String("cast") || word == QLatin1String("try_cast")) return parseCast();
    static const QSet<QString> notFunctions = {"in",  "exists", "values", "select", "from", "where", "and", "or",
                                               "not", "on",     "when",   "then",   "else", "as",    "is"};
    if (!notFunctions.contains(word)) return parseFunction();
  }
  if (isReserved(t)) unexpected();
  return columnRef();
}

// Closes an operand by refusing COLLATE and OVER. A supported OVER has already been consumed by
// parseWindow() at this point, so one that is still here follows something that cannot have a
// window.
ExprPtr Parser::finishPostfix(ExprPtr e) {
  if (isKw("collate")) unsupported(QStringLiteral("COLLATE"), cur());
  if (isKw("over")) unsupported(QStringLiteral("OVER (window function)"), cur());
  return e;
}

ExprPtr Parser::columnRef() {
  auto e = make(ExprKind::Column, here());
  e->parts << namePart();
  while (isOp(".")) {
    advance();
    if (isOp(".")) {
      e->parts << QString();
      continue;
    }
    e->parts << namePart();
  }
  if (e->parts.size() > 4) fail(QStringLiteral("Too many name parts"), cur());
  return finishPostfix(e);
}

// args holds pairs of WHEN and THEN, so its size is even and at least 2. CASE x WHEN 1 THEN 'a'
// ELSE 'b' END gives operand x, args 1 and 'a', and elseExpr 'b'. The operand is unset in the form
// with conditions, and elseExpr without ELSE.
ExprPtr Parser::parseCase() {
  const Token start = cur();
  advance();
  auto e = make(ExprKind::Case, posOf(start));
  if (!isKw("when")) e->operand = parseExpr();
  if (!isKw("when")) unexpected();
  while (acceptKw("when")) {
    e->args.push_back(parseExpr());
    expectKw("then");
    e->args.push_back(parseExpr());
  }
  if (acceptKw("else")) e->elseExpr = parseExpr();
  expectKw("end");
  return finishPostfix(e);
}

// The type comes first and an optional style becomes args[1]: CONVERT(varchar(10), d, 120) gives
// args d and 120. CAST yields the same node kind with one argument.
ExprPtr Parser::parseConvert() {
  const Token start = cur();
  if (start.text.startsWith(QLatin1String("try_"), Qt::CaseInsensitive)) unsupported(start.text.toUpper(), start);
  advance();
  expectOp("(");
  auto e = make(ExprKind::Convert, posOf(start));
  e->type = typeSpec();
  expectOp(",");
  e->args.push_back(parseExpr());
  if (acceptOp(",")) e->args.push_back(parseExpr());
  expectOp(")");
  return finishPostfix(e);
}

ExprPtr Parser::parseCast() {
  const Token start = cur();
  if (start.text.startsWith(QLatin1String("try_"), Qt::CaseInsensitive)) unsupported(start.text.toUpper(), start);
  advance();
  expectOp("(");
  auto e = make(ExprKind::Convert, posOf(start));
  e->args.push_back(parseExpr());
  expectKw("as");
  e->type = typeSpec();
  expectOp(")");
  return finishPostfix(e);
}

ExprPtr Parser::parseFunction() {
  const Token start = cur();
  auto e = make(ExprKind::Function, posOf(start));
  e->text = start.text.toLower();
  advance();
  expectOp("(");
  static const QSet<QString> datePartFunctions = {"dateadd", "datediff", "datepart", "datename"};
  // The date part is a bare word that would otherwise parse as a column. It goes into op, not
  // args: DATEADD(day, 1, d) has op "day" and args 1 and d, so argument indexes are one lower than
  // in the source.
  if (datePartFunctions.contains(e->text)) {
    const Token part = cur();
    if (part.kind != TokenKind::Identifier) fail(QStringLiteral("Expected a date part"), part);
    e->op = part.text.toLower();
    advance();
    if (!isOp(")")) expectOp(",");
  }
  if (isOp("*")) {
    advance();
    e->star = true;
    expectOp(")");
    if (isKw("over")) parseWindow(*e);
    return finishPostfix(e);
  }
  if (acceptKw("distinct"))
    e->distinct = true;
  else
    acceptKw("all");
  if (!isOp(")")) {
    do {
      e->args.push_back(parseExpr());
    } while (acceptOp(","));
  }
  expectOp(")");
  // OVER has to be taken before finishPostfix(), which rejects it.
  if (isKw("over")) parseWindow(*e);
  return finishPostfix(e);
}

// OVER ([PARTITION BY ...] [ORDER BY ... [ROWS | RANGE frame]]) after an
// aggregate. The ranking functions and a windowed DISTINCT are not taken.
void Parser::parseWindow(Expr& e) {
  const Token over = cur();
  static const QSet<QString> aggregates = {"sum", "count", "count_big", "min", "max", "avg"};
  // Both refusals come before the advance. The lookup relies on parseFunction() having lowered the
  // name.
  if (!aggregates.contains(e.text)) unsupported(QStringLiteral("OVER (window function) on %1").arg(e.text), over);
  if (e.distinct) fail(QStringLiteral("Use of DISTINCT is not allowed with the OVER clause"), over);
  advance();
  expectOp("(");
  e.window = true;
  if (acceptKw("partition")) {
    expectKw("by");
    do {
      e.partitionBy.push_back(parseExpr());
    } while (acceptOp(","));
  }
  if (acceptKw("order")) {
    expectKw("by");
    do {
      e.windowOrder.push_back(parseExpr());
      bool descending = false;
      if (acceptKw("desc"))
        descending = true;
      else
        acceptKw("asc");
      // Pushed once per ORDER BY item, so windowDescending[i] belongs to windowOrder[i].
      e.windowDescending.push_back(descending);
    } while (acceptOp(","));
  }
  if (isKw("rows") || isKw("range")) {
    const Token unit = cur();
    if (e.windowOrder.empty()) fail(QStringLiteral("A ROWS or RANGE clause needs ORDER BY in its OVER clause"), unit);
    const bool rows = isKw("rows");
    advance();
    // One bound: UNBOUNDED PRECEDING | UNBOUNDED FOLLOWING | CURRENT ROW |
    // n PRECEDING | n FOLLOWING (n only for ROWS).
    auto bound = [&]() -> QString {
      const Token t = cur();
      if (acceptKw("current")) {
        expectKw("row");
        return QStringLiteral("CURRENT ROW");
      }
      QString amount;
      if (acceptKw("unbounded")) {
        amount = QStringLiteral("UNBOUNDED");
      } else if (t.kind == TokenKind::Integer) {
        if (!rows) fail(QStringLiteral("RANGE takes only UNBOUNDED and CURRENT ROW bounds"), t);
        bool ok = false;
        const qlonglong n = t.text.toLongLong(&ok);
        // The offset is written out again from its parsed value, so 007 becomes 7, and it is
        // limited to the range of an int.
        if (!ok || n > INT_MAX) fail(QStringLiteral("The window frame's offset is too large"), t);
        amount = QString::number(n);
        advance();
      } else {
        unexpected();
      }
      if (acceptKw("preceding")) return amount + QStringLiteral(" PRECEDING");
      if (acceptKw("following")) return amount + QStringLiteral(" FOLLOWING");
      unexpected();
    };
    QString start;
    // The short form gives only the start, and the frame then ends at the current row: ROWS 2
    // PRECEDING becomes ROWS BETWEEN 2 PRECEDING AND CURRENT ROW. The frame is thus stored in the
    // BETWEEN form whichever way it was written.
    QString end = QStringLiteral("CURRENT ROW");
    if (acceptKw("between")) {
      start = bound();
      expectKw("and");
      end = bound();
    } else {
      start = bound();
    }
    e.frame =
        QStringLiteral("%1 BETWEEN %2 AND %3").arg(rows ? QStringLiteral("ROWS") : QStringLiteral("RANGE"), start, end);
  }
  expectOp(")");
}

}  // namespace tsql::detail
