// The parser's queries: SELECT with its set operators and select items, FROM lists and joins.

#include "platform/tsql/parser_impl.h"

namespace tsql::detail {

// Members and set operators are stored flat in source order: setOps[k] stands between cores[k] and
// cores[k + 1], so there is always one core more than there are operators. "a UNION b INTERSECT c"
// gives three cores and {UNION, INTERSECT}; no grouping is recorded here.
QueryPtr Parser::parseQuery() {
  DepthGuard guard(*this);
  auto q = std::make_shared<Query>();
  q->pos = here();
  q->cores.push_back(parseQueryMember());
  while (true) {
    QString op;
    if (isKw("union")) {
      advance();
      op = acceptKw("all") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
    } else if (isKw("except")) {
      advance();
      op = QStringLiteral("EXCEPT");
    } else if (isKw("intersect")) {
      advance();
      op = QStringLiteral("INTERSECT");
    } else {
      break;
    }
    q->setOps.push_back(op);
    q->cores.push_back(parseQueryMember());
    // Tested after each later member is added, so the first core is the one that may carry INTO.
    if (!q->cores.back().into.empty()) fail(QStringLiteral("INTO is allowed only in the first SELECT"), cur());
  }
  // Read once all members are in, so ORDER BY belongs to the whole query and not to the last
  // SELECT.
  if (acceptKw("order")) {
    expectKw("by");
    do {
      OrderItem o;
      o.expr = parseExpr();
      if (acceptKw("desc"))
        o.descending = true;
      else
        acceptKw("asc");
      q->orderBy.push_back(std::move(o));
    } while (acceptOp(","));
  }
  // These clauses are named in an error here rather than left over for the caller to trip on.
  if (isKw("for")) unsupported(QStringLiteral("FOR %1").arg(peek().text.toUpper()), cur());
  if (isKw("option")) unsupported(QStringLiteral("OPTION"), cur());
  if (isKw("compute")) unsupported(QStringLiteral("COMPUTE"), cur());
  return q;
}

// A parenthesised member is a core holding a complete Query in `parenthesized`, with its own set
// operators and ORDER BY. Its other fields apart from pos keep their defaults, so test
// `parenthesized` before reading them.
SelectCore Parser::parseQueryMember() {
  if (isOp("(")) {
    SelectCore c;
    c.pos = here();
    advance();
    c.parenthesized = parseQuery();
    expectOp(")");
    return c;
  }
  return parseSelectCore();
}

// Clauses are tried once each in their fixed order. One that is absent leaves its field at the
// default, and one out of order is not consumed but left for the caller.
SelectCore Parser::parseSelectCore() {
  SelectCore c;
  c.pos = here();
  expectKw("select");
  if (acceptKw("distinct"))
    c.distinct = true;
  else
    acceptKw("all");
  if (isKw("top")) {
    advance();
    if (acceptOp("(")) {
      c.top = parseExpr();
      expectOp(")");
    } else {
      // Without parentheses only a primary is read: in "TOP 10 * FROM t" a full expression could
      // take the star as a multiplication.
      c.top = parsePrimary();
    }
    if (isKw("percent")) unsupported(QStringLiteral("TOP ... PERCENT"), cur());
    if (isKw("with") && isKw(peek(), "ties")) unsupported(QStringLiteral("TOP ... WITH TIES"), cur());
  }
  do {
    c.items.push_back(parseSelectItem());
  } while (acceptOp(","));
  if (acceptKw("into")) {
    c.into = objectName();
  }
  if (acceptKw("from")) c.from = parseFromList();
  if (acceptKw("where")) c.where = parseExpr();
  if (isKw("group")) {
    advance();
    expectKw("by");
    if (isKw("all")) unsupported(QStringLiteral("GROUP BY ALL"), cur());
    do {
      c.groupBy.push_back(parseExpr());
    } while (acceptOp(","));
    if (isKw("with")) unsupported(QStringLiteral("GROUP BY ... WITH"), cur());
  }
  if (acceptKw("having")) c.having = parseExpr();
  return c;
}

// The special forms are recognised by lookahead first; whatever matches none of them is an
// expression with an optional alias.
SelectItem Parser::parseSelectItem() {
  SelectItem item;
  item.pos = here();
  const Token t = cur();
  if (isOp("*")) {
    advance();
    item.kind = SelectItem::Kind::Star;
    return item;
  }
  // t.* / db..t.*
  if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) {
    // Scans with its own index, so a failed match leaves the cursor untouched. "a.b.*" collects
    // {a, b} and stops on the star, while "a.b + 1" fails at the missing dot after b and is parsed
    // again as an expression. The indexing is unchecked and relies on the last token being neither
    // a name nor a dot.
    size_t k = i_;
    QStringList parts;
    bool ok = true;
    while (true) {
      const Token& p = toks_[k];
      if (p.kind != TokenKind::Identifier && p.kind != TokenKind::QuotedIdentifier) {
        ok = false;
        break;
      }
      parts << p.text;
      ++k;
      if (!isOp(toks_[k], ".")) {
        ok = false;
        break;
      }
      ++k;
      if (isOp(toks_[k], "*")) break;
    }
    if (ok) {
      // k is on the star, so the cursor goes just past it.
      i_ = k + 1;
      item.kind = SelectItem::Kind::TableStar;
      item.qualifier = parts;
      return item;
    }
  }
  if (t.kind == TokenKind::Variable && isOp(peek(), "=")) {
    // The lookahead saw "@v =", so both tokens are passed before the value; parseExpr() never sees
    // this equals sign.
    advance();
    advance();
    item.kind = SelectItem::Kind::Assign;
    item.variable = t.text;
    item.expr = parseExpr();
    return item;
  }
  if (isKw("identity") && isOp(peek(), "(")) {
    advance();
    advance();
    item.kind = SelectItem::Kind::Identity;
    item.identityType = typeSpec();
    // Seed and increment come as a pair: once a comma follows the type, both are required.
    if (acceptOp(",")) {
      item.seed = signedInteger();
      expectOp(",");
      item.increment = signedInteger();
    }
    expectOp(")");
    parseAlias(item);
    if (!item.hasAlias) fail(QStringLiteral("IDENTITY() needs a column name"), t);
    return item;
  }
  // alias = expression
  if ((t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier || t.kind == TokenKind::String) &&
      isOp(peek(), "=") && !(t.kind == TokenKind::Identifier && isReserved(t))) {
    // A string or quoted name may be the alias here, but an unquoted reserved word is left to
    // parseExpr().
    item.alias = t.text;
    item.hasAlias = true;
    advance();
    advance();
    item.expr = parseExpr();
    return item;
  }
  item.expr = parseExpr();
  parseAlias(item);
  return item;
}

// After AS a reserved word is accepted as the alias. Without AS it is not consumed, because it may
// begin the next clause; an item without an alias keeps hasAlias as it was.
void Parser::parseAlias(SelectItem& item) {
  if (acceptKw("as")) {
    const Token a = cur();
    if (a.kind == TokenKind::Identifier || a.kind == TokenKind::QuotedIdentifier || a.kind == TokenKind::String ||
        a.kind == TokenKind::NString) {
      item.alias = a.text;
      item.hasAlias = true;
      advance();
      return;
    }
    unexpected();
  }
  const Token a = cur();
  if (a.kind == TokenKind::QuotedIdentifier || a.kind == TokenKind::String ||
      (a.kind == TokenKind::Identifier && !isReserved(a))) {
    item.alias = a.text;
    item.hasAlias = true;
    advance();
  }
}

std::vector<SourcePtr> Parser::parseFromList() {
  std::vector<SourcePtr> list;
  do {
    list.push_back(parseJoinedSource());
  } while (acceptOp(","));
  return list;
}

// A FROM item: a source and the joins that follow it, left to right.
SourcePtr Parser::parseJoinedSource() {
  // Needed because parentheses recurse: parseSourcePrimary() calls back here for "((a join b on x)
  // join c on y)".
  DepthGuard guard(*this);
  SourcePtr left = parseSourcePrimary();
  ChainGuard chain(*this);
  while (std::optional<PendingJoin> join = parseJoinKeyword()) {
    chain.grow();
    // The tree so far becomes the left child, so "a JOIN b ON x JOIN c ON y" is (a JOIN b) JOIN c.
    left = finishJoin(*join, left);
  }
  return left;
}

// The join words at the current token, consumed; nothing when none is there.
std::optional<Parser::PendingJoin> Parser::parseJoinKeyword() {
  const Token at = cur();
  TableSource::JoinType type;
  if (acceptKw("join")) {
    type = TableSource::JoinType::Inner;
  } else if (isKw("inner")) {
    advance();
    expectKw("join");
    type = TableSource::JoinType::Inner;
  } else if (isKw("left") || isKw("right") || isKw("full")) {
    // Kept before advancing, since cur() then names another word.
    const QString w = cur().text.toLower();
    advance();
    acceptKw("outer");
    expectKw("join");
    type = w == QLatin1String("left")    ? TableSource::JoinType::Left
           : w == QLatin1String("right") ? TableSource::JoinType::Right
                                         : TableSource::JoinType::Full;
  } else if (isKw("cross")) {
    advance();
    if (isKw("apply")) unsupported(QStringLiteral("CROSS APPLY"), at);
    expectKw("join");
    type = TableSource::JoinType::Cross;
  } else if (isKw("outer") && isKw(peek(), "apply")) {
    unsupported(QStringLiteral("OUTER APPLY"), at);
  } else {
    // Nothing has been consumed on this path, so the caller still sees the word that ended the
    // chain.
    return std::nullopt;
  }
  return PendingJoin{type, at};
}

// The right side of `join` and its ON condition, joined to `left`.
SourcePtr Parser::finishJoin(const PendingJoin& join, const SourcePtr& left) {
  auto j = std::make_shared<TableSource>();
  j->kind = TableSource::Kind::Join;
  j->pos = posOf(join.at);
  j->joinType = join.type;
  j->left = left;
  // CROSS JOIN has no ON, so it takes just one source. With parseJoinRight(), "a CROSS JOIN b JOIN
  // c ON x" would pull c into the right side instead of joining it to the pair.
  if (join.type == TableSource::JoinType::Cross) {
    j->right = parseSourcePrimary();
    return j;
  }
  j->right = parseJoinRight();
  expectKw("on");
  j->on = parseExpr();
  return j;
}

// The right side of a join that still waits for its ON. Joins written
// before that ON nest inside it, each ON closing the nearest open join:
// "A JOIN B JOIN C ON c2 ON c1" is "A JOIN (B JOIN C ON c2) ON c1".
SourcePtr Parser::parseJoinRight() {
  // Each join still waiting for its ON adds one level. For the example above, the call that read B
  // finishes the join with C and its "ON c2", then returns B JOIN C on meeting the second ON,
  // which the outer finishJoin() consumes.
  DepthGuard guard(*this);
  SourcePtr right = parseSourcePrimary();
  ChainGuard chain(*this);
  while (std::optional<PendingJoin> join = parseJoinKeyword()) {
    chain.grow();
    right = finishJoin(*join, right);
  }
  return right;
}

// Reads one table, derived table or parenthesised join; the caller's loop handles the joins after
// it.
SourcePtr Parser::parseSourcePrimary() {
  auto s = std::make_shared<TableSource>();
  s->pos = here();
  if (isOp("(")) {
    if (isKw(peek(), "select") || isOp(peek(), "(")) {
      // derived table, or a parenthesised join when the inner "(" is not a query
      size_t save = i_;
      // Steps onto the second token so that the parentheses inside can be looked through:
      // "((select a from t) union select b from u) d" is a derived table, "((a join b on x) join c
      // on y)" is not.
      advance();
      if (isKw("select") || looksLikeQueryParen()) {
        s->kind = TableSource::Kind::Derived;
        s->derived = parseQuery();
        expectOp(")");
        parseSourceAlias(*s);
        if (s->alias.isEmpty()) fail(QStringLiteral("A derived table needs an alias"), cur());
        return s;
      }
      // Back to the outer parenthesis, which the shared join path below consumes.
      i_ = save;
    }
    advance();
    SourcePtr inner = parseJoinedSource();
    expectOp(")");
    // The inner tree is returned as it is, with its own position; `s` is dropped and the
    // parentheses leave no node.
    return inner;
  }
  if (cur().kind == TokenKind::Variable) unsupported(QStringLiteral("table variable"), cur());
  if (isKw("openquery") || isKw("openrowset") || isKw("opendatasource")) unsupported(cur().text.toUpper(), cur());
  s->kind = TableSource::Kind::Table;
  s->name = objectName();
  if (isOp("(")) {
    // "t (nolock)" is a table with a hint, so only a word from the hint list may follow the
    // parenthesis.
    if (!(peek().kind == TokenKind::Identifier && tableHints().contains(peek().text.toLower())))
      unsupported(QStringLiteral("table-valued function"), cur());
  }
  // Hints may stand on either side of the alias, as in "t (nolock) a" and "t a with (nolock)".
  // Both places are read and their lock flags combined.
  LockHints locks = skipTableHints(false);
  parseSourceAlias(*s);
  const LockHints after = skipTableHints(false);
  s->updateLock = locks.updateLock || after.updateLock;
  s->noWait = locks.noWait || after.noWait;
  return s;
}

// Only looks ahead and moves nothing. Any number of opening parentheses is passed before the test
// for SELECT.
bool Parser::looksLikeQueryParen() const {
  // at "(": is it "((select" ... a parenthesised query?
  size_t k = i_;
  while (isOp(toks_[k], "(")) ++k;
  return isKw(toks_[k], "select");
}

// The alias stays empty when there is none, which parseSourcePrimary() relies on to reject a
// derived table without a name.
void Parser::parseSourceAlias(TableSource& s) {
  if (acceptKw("as")) {
    s.alias = namePart();
    return;
  }
  if (atNamePart()) s.alias = namePart();
}

}  // namespace tsql::detail
