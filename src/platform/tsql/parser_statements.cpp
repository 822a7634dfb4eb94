// The parser's statements: DML, DDL, declarations, control of flow and EXEC.

#include "platform/tsql/parser_impl.h"

namespace tsql::detail {

// Ids rise in order of creation. IF and BEGIN create their own node before parsing their inner
// statements, so a container's id is lower than those inside it. endOffset is not set here but by
// finish().
std::shared_ptr<Stmt> Parser::newStmt(StmtKind kind, const Token& start) {
  auto s = std::make_shared<Stmt>();
  s->kind = kind;
  s->id = nextId_++;
  s->pos = posOf(start);
  return s;
}

// The end is that of the last consumed token, so call this before skipping the semicolons after a
// statement. The index test covers a cursor still at zero.
void Parser::finish(Stmt& s) { s.endOffset = toks_[i_ > 0 ? i_ - 1 : 0].end; }

// Dispatches on the first word. The methods for single keywords consume that word themselves,
// while EXEC is consumed here because parseExecBody() also serves calls written without it. Each
// branch that succeeds ends in finish().
StmtPtr Parser::parseStatement(bool firstInBatch) {
  DepthGuard guard(*this);
  const Token start = cur();
  if (start.kind != TokenKind::Identifier) {
    if (isOp("(")) {
      // "(select ...) union ..." as a statement
      auto s = newStmt(StmtKind::Select, start);
      s->query = parseQuery();
      finish(*s);
      return s;
    }
    unexpected();
  }
  const QString kw = start.text.toLower();
  std::shared_ptr<Stmt> s;
  if (kw == QLatin1String("select")) {
    s = newStmt(StmtKind::Select, start);
    s->query = parseQuery();
  } else if (kw == QLatin1String("insert")) {
    s = parseInsert();
  } else if (kw == QLatin1String("update") && isKw(peek(), "statistics") && !isKw(peek(2), "set")) {
    // UPDATE STATISTICS <table>, its options not taken; "update statistics
    // set ..." stays an update of a table of that name
    advance();
    advance();
    s = newStmt(StmtKind::UpdateStatistics, start);
    s->target = objectName();
  } else if (kw == QLatin1String("update")) {
    s = parseUpdate();
  } else if (kw == QLatin1String("delete")) {
    s = parseDelete();
  } else if (kw == QLatin1String("create")) {
    s = parseCreate();
  } else if (kw == QLatin1String("drop")) {
    s = parseDrop();
  } else if (kw == QLatin1String("alter")) {
    s = parseAlter();
  } else if (kw == QLatin1String("truncate")) {
    advance();
    expectKw("table");
    // TRUNCATE TABLE becomes a Delete without a condition. The truncate flag is what tells it
    // apart from a plain DELETE of all rows.
    s = newStmt(StmtKind::Delete, start);
    s->target = objectName();
    s->truncate = true;
  } else if (kw == QLatin1String("dbcc")) {
    // DBCC DBREINDEX without a table: every index of the database built
    // again, for indexes whose text order an earlier build kept otherwise
    advance();
    if (!isKw("dbreindex")) unsupported(QStringLiteral("DBCC %1").arg(cur().text.toUpper()), cur());
    advance();
    if (isOp("(")) unsupported(QStringLiteral("DBCC DBREINDEX of one table"), cur());
    s = newStmt(StmtKind::Reindex, start);
  } else if (kw == QLatin1String("declare")) {
    s = parseDeclare();
  } else if (kw == QLatin1String("set")) {
    s = parseSet();
  } else if (kw == QLatin1String("if")) {
    s = parseIf();
  } else if (kw == QLatin1String("begin")) {
    s = parseBlock();
  } else if (kw == QLatin1String("exec") || kw == QLatin1String("execute")) {
    advance();
    s = parseExecBody(start);
  } else if (kw == QLatin1String("return")) {
    advance();
    s = newStmt(StmtKind::Return, start);
    // The value is optional and nothing marks its absence, so the next token decides: "return 1"
    // takes the value, while in "return select 1" the SELECT is left as the next statement.
    if (!atEnd() && !isOp(";") && !startsStatement(cur())) s->value = parseExpr();
  } else if (firstInBatch && !isReserved(start)) {
    // A procedure called without EXEC as the first statement of a batch.
    s = parseExecBody(start);
  } else if (isReserved(start)) {
    // A reserved word with no branch above is reported by name as unsupported; an ordinary name
    // that is not first in the batch is simply unexpected.
    unsupported(start.text.toUpper(), start);
  } else {
    unexpected();
  }
  finish(*s);
  return s;
}

// END and ELSE are in the set although they begin no statement: a bare RETURN has to stop before
// them, as in "if @a = 1 return else select 2".
bool Parser::startsStatement(const Token& t) {
  static const QSet<QString> starters = {"select", "insert",   "update",  "delete", "create", "drop",
                                         "alter",  "truncate", "declare", "set",    "if",     "begin",
                                         "dbcc",   "exec",     "execute", "return", "end",    "else"};
  return t.kind == TokenKind::Identifier && starters.contains(t.text.toLower());
}

// The parts come in fixed order: target, hints, column list, OUTPUT, then exactly one source of
// rows. The number of values in a row is not compared with the column list here.
std::shared_ptr<Stmt> Parser::parseInsert() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::Insert, start);
  acceptKw("into");
  s->target = objectName();
  // A bare parenthesis after the target opens the column list, so hints count only when introduced
  // by WITH.
  skipTableHints(/*requireWith=*/true);
  // "insert t (a, b) ..." has a column list; "insert t (select ...)" has none, and its parenthesis
  // is left for parseQuery().
  if (isOp("(") && !(peek().kind == TokenKind::Identifier && isKw(peek(), "select"))) {
    advance();
    do {
      s->columns << columnNameInList();
    } while (acceptOp(","));
    expectOp(")");
  }
  if (isKw("output")) parseOutputClause(*s);
  if (acceptKw("values")) {
    do {
      expectOp("(");
      std::vector<ExprPtr> row;
      do {
        row.push_back(parseExpr());
      } while (acceptOp(","));
      expectOp(")");
      // Each parenthesised group is one row, so "values (1, 2), (3, 4)" yields two rows of two
      // expressions.
      s->rows.push_back(std::move(row));
    } while (acceptOp(","));
  } else if (isKw("default") && isKw(peek(), "values")) {
    advance();
    advance();
    s->defaultValues = true;
  } else if (isKw("select") || isOp("(")) {
    s->query = parseQuery();
  } else if (isKw("exec") || isKw("execute")) {
    unsupported(QStringLiteral("INSERT ... EXEC"), cur());
  } else {
    unexpected();
  }
  return s;
}

// A column in an INSERT list or index: name or alias.name (the qualifier is ignored).
QString Parser::columnNameInList() {
  // Each further part replaces the one before: "t.a" gives a.
  QString name = namePart();
  while (acceptOp(".")) name = namePart();
  return name;
}

// Returns without consuming anything, both flags false, when no hint list starts here. Without
// WITH, the first word inside the parenthesis must be a known hint, since the parenthesis could
// otherwise mean something else.
Parser::LockHints Parser::skipTableHints(bool requireWith) {
  // WITH (hint, ...) or, in FROM lists, (hint, ...)
  if (isKw("with") && isOp(peek(), "(")) {
    // Passes WITH only; the expectOp() below takes the parenthesis for both spellings.
    advance();
  } else if (requireWith || !isOp("(")) {
    return {};
  } else if (!(peek().kind == TokenKind::Identifier && tableHints().contains(peek().text.toLower()))) {
    return {};
  }
  LockHints locks;
  expectOp("(");
  do {
    const Token h = cur();
    if (h.kind != TokenKind::Identifier) unexpected();
    const QString hint = h.text.toLower();
    if (hint == QLatin1String("index")) {
      advance();
      if (acceptOp("(")) {
        // The opening parenthesis is already consumed, hence depth 1. Nested pairs are balanced,
        // and the advance() in the pass that reaches 0 consumes the closing one. The atEnd() test
        // ends the loop on unclosed text, where the cursor can no longer move.
        int depth = 1;
        while (depth > 0 && !atEnd()) {
          if (isOp("(")) ++depth;
          if (isOp(")")) --depth;
          advance();
        }
      } else {
        expectOp("=");
        advance();
      }
      // In a do-while, continue goes to the condition, so a comma after the index hint is still
      // read.
      continue;
    }
    if (!tableHints().contains(hint)) unsupported(QStringLiteral("table hint %1").arg(h.text), h);
    // Both hints set the same flag; the tree does not record which was written.
    if (hint == QLatin1String("updlock") || hint == QLatin1String("xlock")) locks.updateLock = true;
    if (hint == QLatin1String("nowait")) locks.noWait = true;
    advance();
  } while (acceptOp(","));
  expectOp(")");
  return locks;
}

// Clauses are read in the order SET, OUTPUT, FROM, WHERE, and at least one assignment is required.
std::shared_ptr<Stmt> Parser::parseUpdate() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::Update, start);
  if (isKw("top")) unsupported(QStringLiteral("UPDATE TOP"), cur());
  s->target = objectName();
  // The returned lock flags are dropped: hints on the target of a write are checked but not
  // stored.
  skipTableHints(true);
  expectKw("set");
  do {
    const Token at = cur();
    if (at.kind == TokenKind::Variable) unsupported(QStringLiteral("variable assignment in UPDATE"), at);
    Assignment a;
    // The qualifiers are kept here, unlike in an INSERT column list: "a.b = 1" stores {a, b}.
    a.column << namePart();
    while (acceptOp(".")) a.column << namePart();
    // Entered only when no equals sign is present. For "x += 1" read as the two operators + and =,
    // the message names "+="; anything else ends in expectOp().
    if (!isOp("=")) {
      if (cur().kind == TokenKind::Operator && isOp(peek(), "="))
        unsupported(QStringLiteral("compound assignment %1=").arg(cur().text), cur());
      expectOp("=");
    }
    advance();
    a.value = parseExpr();
    s->sets.push_back(std::move(a));
  } while (acceptOp(","));
  if (isKw("output")) parseOutputClause(*s);
  if (acceptKw("from")) {
    // OUTPUT comes before FROM, so `returned` is already filled by the time this combination can
    // be detected.
    if (!s->returned.empty()) unsupported(QStringLiteral("OUTPUT clause with FROM"), cur());
    s->from = parseFromList();
  }
  if (acceptKw("where")) s->where = parseExpr();
  rejectTrailingClauses();
  return s;
}

// FROM can occur twice: in "delete from t from t join u on ..." the first is an optional word
// before the target and the second starts the list of sources.
std::shared_ptr<Stmt> Parser::parseDelete() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::Delete, start);
  if (isKw("top")) unsupported(QStringLiteral("DELETE TOP"), cur());
  acceptKw("from");
  s->target = objectName();
  skipTableHints(true);
  if (acceptKw("from")) s->from = parseFromList();
  if (acceptKw("where")) s->where = parseExpr();
  // An OUTPUT written right after the target also ends up here, because neither FROM nor WHERE
  // consumes it.
  rejectTrailingClauses();
  return s;
}

// OUTPUT inserted.column [AS name], ...: the changed rows' stored values.
// Only what every engine gives back from the statement itself is taken: no
// deleted.* (values before the change), no expressions, no OUTPUT ... INTO.
void Parser::parseOutputClause(Stmt& s) {
  // On entry the cursor is on OUTPUT, which the callers have tested but not consumed.
  advance();
  do {
    const Token at = cur();
    if (!isKw("inserted") || !isOp(peek(), "."))
      unsupported(QStringLiteral("OUTPUT clause other than inserted columns"), at);
    // Passes "inserted" and the dot, both checked above.
    advance();
    advance();
    if (isOp("*")) unsupported(QStringLiteral("OUTPUT inserted.*"), cur());
    ReturnedColumn c;
    c.pos = posOf(at);
    c.column = namePart();
    // The result name defaults to the column name: "inserted.id as n" gives column id and name n.
    // An alias needs AS here.
    c.name = acceptKw("as") ? namePart() : c.column;
    s.returned.push_back(std::move(c));
  } while (acceptOp(","));
  if (isKw("into")) unsupported(QStringLiteral("OUTPUT ... INTO"), cur());
}

// Called last by UPDATE and DELETE, so that these words get an error of their own instead of being
// left for the next statement.
void Parser::rejectTrailingClauses() {
  if (isKw("option")) unsupported(QStringLiteral("OPTION"), cur());
  if (isKw("output")) unsupported(QStringLiteral("OUTPUT clause"), cur());
}

// The words before INDEX are read before the kind of object is known, so `unique` waits in a local
// until the index node exists.
std::shared_ptr<Stmt> Parser::parseCreate() {
  const Token start = cur();
  advance();
  bool unique = false;
  if (acceptKw("unique")) unique = true;
  // The short circuit consumes at most one of the two words. The choice is not stored in the tree.
  acceptKw("clustered") || acceptKw("nonclustered");
  if (acceptKw("index")) {
    auto s = newStmt(StmtKind::CreateIndex, start);
    s->unique = unique;
    s->indexName = namePart();
    expectKw("on");
    s->target = objectName();
    expectOp("(");
    do {
      s->columns << columnNameInList();
      bool desc = false;
      if (acceptKw("desc"))
        desc = true;
      else
        acceptKw("asc");
      // One entry is pushed per column, ascending ones included, so both lists stay in step: "(a
      // desc, b)" gives {a, b} and {true, false}.
      s->descending.push_back(desc);
    } while (acceptOp(","));
    expectOp(")");
    if (isKw("include")) unsupported(QStringLiteral("INCLUDE"), cur());
    if (isKw("with")) unsupported(QStringLiteral("index options"), cur());
    skipFileGroup();
    return s;
  }
  // UNIQUE belongs only to an index, so any other object after it is a syntax error.
  if (unique) unexpected();
  if (acceptKw("table")) {
    auto s = newStmt(StmtKind::CreateTable, start);
    s->target = objectName();
    expectOp("(");
    do {
      if (isOp(")")) break;  // trailing comma
      parseTableElement(*s);
    } while (acceptOp(","));
    expectOp(")");
    skipFileGroup();
    if (acceptKw("textimage_on")) namePart();
    return s;
  }
  if (acceptKw("view")) {
    auto s = newStmt(StmtKind::CreateView, start);
    s->target = objectName();
    if (acceptOp("(")) {
      do {
        s->columns << namePart();
      } while (acceptOp(","));
      expectOp(")");
    }
    if (isKw("with")) unsupported(QStringLiteral("view options"), cur());
    expectKw("as");
    s->query = parseQuery();
    if (isKw("with")) unsupported(QStringLiteral("WITH CHECK OPTION"), cur());
    return s;
  }
  // The function can end without a return value because unsupported() never returns.
  unsupported(QStringLiteral("CREATE %1").arg(cur().text.toUpper()), cur());
}

// Reads "ON name" and drops the name: where a table or index is stored does not reach the tree.
void Parser::skipFileGroup() {
  if (isKw("on")) {
    advance();
    namePart();
  }
}

// The first word decides between a table constraint and a column. FOREIGN and CHECK are listed so
// that they reach the error for constraints instead of being read as column names.
void Parser::parseTableElement(Stmt& s) {
  const Token at = cur();
  if (isKw("constraint") || isKw("primary") || isKw("unique") || isKw("foreign") || isKw("check")) {
    // The constraint's name is consumed and dropped, and the real constraint word follows it.
    if (acceptKw("constraint")) namePart();
    TableConstraint c;
    if (acceptKw("primary")) {
      expectKw("key");
      c.primaryKey = true;
    } else if (acceptKw("unique")) {
      c.primaryKey = false;
    } else {
      unsupported(cur().text.toUpper() + QStringLiteral(" constraint"), cur());
    }
    acceptKw("clustered") || acceptKw("nonclustered");
    expectOp("(");
    do {
      c.columns << namePart();
      // A sort order per key column is accepted but not kept, unlike in CREATE INDEX.
      acceptKw("asc") || acceptKw("desc");
    } while (acceptOp(","));
    expectOp(")");
    s.constraints.push_back(c);
    return;
  }
  s.columnDefs.push_back(parseColumnDef(at));
}

// Reads name and type, then column options in whatever order they come, until a word is none of
// them. That word, usually a comma or closing parenthesis, is left to the caller. ALTER TABLE ADD
// uses the same method.
ColumnDef Parser::parseColumnDef(const Token& at) {
  ColumnDef c;
  c.pos = posOf(at);
  c.name = namePart();
  if (isKw("as")) unsupported(QStringLiteral("computed column"), cur());
  c.type = typeSpec();
  while (true) {
    if (acceptKw("collate")) {
      namePart();
    } else if (acceptKw("identity")) {
      c.identity = true;
      // IDENTITY alone leaves seed and increment at their defaults; with parentheses both numbers
      // are required.
      if (acceptOp("(")) {
        c.seed = signedInteger();
        expectOp(",");
        c.increment = signedInteger();
        expectOp(")");
      }
    } else if (isKw("not") && isKw(peek(), "null")) {
      // NOT starts two different options, so the second word is checked before either is consumed.
      advance();
      advance();
      c.notNull = true;
    } else if (isKw("not") && isKw(peek(), "for")) {
      advance();
      advance();
      expectKw("replication");
    } else if (acceptKw("null")) {
      c.notNull = false;
    } else if (isKw("constraint")) {
      advance();
      // Only the name is passed here: in "constraint pk primary key" the next round of the loop
      // reads PRIMARY KEY.
      namePart();
    } else if (acceptKw("default")) {
      // A unary operand and not a full expression, so that in "default 0 not null" the NOT NULL is
      // left for this loop.
      c.defaultValue = parseUnary();
    } else if (acceptKw("primary")) {
      expectKw("key");
      acceptKw("clustered") || acceptKw("nonclustered");
      c.primaryKey = true;
    } else if (acceptKw("unique")) {
      acceptKw("clustered") || acceptKw("nonclustered");
      c.unique = true;
    } else if (acceptKw("rowguidcol")) {
    } else if (isKw("references") || isKw("check") || isKw("foreign")) {
      unsupported(cur().text.toUpper() + QStringLiteral(" constraint"), cur());
    } else {
      break;
    }
  }
  return c;
}

// Tables and views fill `names`, which may hold several. An index fills indexName and target
// instead, and only one is taken per statement.
std::shared_ptr<Stmt> Parser::parseDrop() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::Drop, start);
  if (acceptKw("table"))
    s->dropKind = QStringLiteral("TABLE");
  else if (acceptKw("view"))
    s->dropKind = QStringLiteral("VIEW");
  else if (acceptKw("index"))
    s->dropKind = QStringLiteral("INDEX");
  else
    unsupported(QStringLiteral("DROP %1").arg(cur().text.toUpper()), cur());
  if (isKw("if") && isKw(peek(), "exists")) {
    advance();
    advance();
    s->ifExists = true;
  }
  if (s->dropKind == QLatin1String("INDEX")) {
    // The name is read before its form is known. In "drop index i on t" it is the index itself; in
    // "drop index t.i" it reads as schema t and name i, and is taken apart below.
    ObjectName n = objectName();
    if (acceptKw("on")) {
      s->indexName = n.name;
      s->target = objectName();
    } else {
      // table.index
      if (n.schema.isEmpty()) fail(QStringLiteral("DROP INDEX needs the table name"), start);
      s->indexName = n.name;
      s->target.name = n.schema;
      s->target.database = n.database;
    }
    return s;
  }
  do {
    s->names.push_back(objectName());
  } while (acceptOp(","));
  return s;
}

// The node starts as AlterTableAdd and changes its kind if REBUILD follows the table name.
std::shared_ptr<Stmt> Parser::parseAlter() {
  const Token start = cur();
  advance();
  if (!acceptKw("table")) unsupported(QStringLiteral("ALTER %1").arg(cur().text.toUpper()), cur());
  auto s = newStmt(StmtKind::AlterTableAdd, start);
  s->target = objectName();
  if (acceptKw("rebuild")) {
    // ALTER TABLE ... REBUILD, its options not taken
    if (isKw("with") || isKw("partition")) unsupported(QStringLiteral("ALTER TABLE REBUILD with options"), cur());
    s->kind = StmtKind::RebuildTable;
    return s;
  }
  if (!acceptKw("add")) unsupported(QStringLiteral("ALTER TABLE %1").arg(cur().text.toUpper()), cur());
  do {
    // Checked for every item, since a constraint may follow a column after a comma and
    // parseColumnDef() would take its first word for a column name.
    if (isKw("constraint") || isKw("primary") || isKw("unique") || isKw("foreign") || isKw("check"))
      unsupported(QStringLiteral("ALTER TABLE ADD constraint"), cur());
    s->columnDefs.push_back(parseColumnDef(cur()));
  } while (acceptOp(","));
  return s;
}

// One statement holds all comma-separated variables, each with its own type and optional initial
// value.
std::shared_ptr<Stmt> Parser::parseDeclare() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::Declare, start);
  do {
    if (cur().kind != TokenKind::Variable) {
      // A plain word where a variable belongs is taken as the "declare c cursor" form, so the
      // message names that. The test further down catches a variable declared as a cursor.
      if (cur().kind == TokenKind::Identifier) unsupported(QStringLiteral("DECLARE CURSOR"), cur());
      unexpected();
    }
    VarDecl d;
    d.name = cur().text;
    advance();
    acceptKw("as");
    if (isKw("table")) unsupported(QStringLiteral("table variable"), cur());
    if (isKw("cursor")) unsupported(QStringLiteral("DECLARE CURSOR"), cur());
    d.type = typeSpec();
    if (acceptOp("=")) d.init = parseExpr();
    s->decls.push_back(std::move(d));
  } while (acceptOp(","));
  return s;
}

// A variable after SET makes an assignment; a plain word makes an option. Options that are not
// handled are rejected rather than ignored.
std::shared_ptr<Stmt> Parser::parseSet() {
  const Token start = cur();
  advance();
  if (cur().kind == TokenKind::Variable) {
    auto s = newStmt(StmtKind::SetVariable, start);
    s->variable = cur().text;
    advance();
    if (!isOp("=")) {
      if (cur().kind == TokenKind::Operator && isOp(peek(), "="))
        unsupported(QStringLiteral("compound assignment %1=").arg(cur().text), cur());
      expectOp("=");
    }
    advance();
    s->value = parseExpr();
    return s;
  }
  const Token opt = cur();
  if (opt.kind != TokenKind::Identifier) unexpected();
  const QString name = opt.text.toUpper();
  auto s = newStmt(StmtKind::SetOption, start);
  s->option = name;
  // Moves on to the value; errors about the option itself therefore use the saved `opt` for their
  // position.
  advance();
  if (name == QLatin1String("LOCK_TIMEOUT")) {
    // The number is signed, so "set lock_timeout -1" is accepted and stored as the text "-1".
    s->optionValue = QString::number(signedInteger());
    return s;
  }
  // These options are accepted with ON alone, as the test below rejects OFF for all but NOCOUNT.
  static const QSet<QString> onOffDefaults = {"ANSI_NULLS",   "QUOTED_IDENTIFIER", "ANSI_WARNINGS",
                                              "ANSI_PADDING", "ARITHABORT",        "CONCAT_NULL_YIELDS_NULL"};
  if (name == QLatin1String("NOCOUNT") || onOffDefaults.contains(name)) {
    if (acceptKw("on"))
      s->optionValue = QStringLiteral("ON");
    else if (acceptKw("off"))
      s->optionValue = QStringLiteral("OFF");
    else
      unexpected();
    if (name != QLatin1String("NOCOUNT") && s->optionValue == QLatin1String("OFF"))
      unsupported(QStringLiteral("SET %1 OFF").arg(name), opt);
    return s;
  }
  unsupported(QStringLiteral("SET %1").arg(name), opt);
}

// An ELSE goes to the nearest IF: in "if a = 1 if b = 1 select 1 else select 2" the inner call
// reaches the ELSE first and consumes it.
std::shared_ptr<Stmt> Parser::parseIf() {
  const Token start = cur();
  advance();
  auto s = newStmt(StmtKind::If, start);
  s->condition = parseExpr();
  s->thenStmt = parseStatement(false);
  // Semicolons may stand before ELSE, so they are skipped to look for it. If there is none, the
  // cursor goes back, so that the end set by finish() does not take in those semicolons.
  const size_t save = i_;
  skipSemicolons();
  if (acceptKw("else"))
    s->elseStmt = parseStatement(false);
  else
    i_ = save;
  return s;
}

// Reads statements up to the matching END. Inner blocks consume their own END, so the first one
// seen by this loop closes this block.
std::shared_ptr<Stmt> Parser::parseBlock() {
  const Token start = cur();
  advance();
  // These forms share the word BEGIN but open no plain block, so they are ruled out before a node
  // is made.
  if (isKw("tran") || isKw("transaction") || isKw("distributed"))
    unsupported(QStringLiteral("BEGIN TRANSACTION"), start);
  if (isKw("try") || isKw("catch")) unsupported(QStringLiteral("BEGIN TRY/CATCH"), start);
  auto s = newStmt(StmtKind::Block, start);
  skipSemicolons();
  while (!isKw("end")) {
    // Without this test parseStatement() would report the end of the text as unexpected; this
    // error points at the BEGIN left open.
    if (atEnd()) fail(QStringLiteral("Missing END for BEGIN"), start);
    s->body.push_back(parseStatement(false));
    skipSemicolons();
  }
  advance();  // END
  return s;
}

// On entry the cursor is past EXEC or, for a call without it, on the procedure name itself.
// `start` is the statement's first token in both cases.
std::shared_ptr<Stmt> Parser::parseExecBody(const Token& start) {
  auto s = newStmt(StmtKind::Exec, start);
  if (isOp("(")) unsupported(QStringLiteral("EXEC of a dynamic statement"), cur());
  // "exec @r = p" stores the variable for the return value. This must come before the next test,
  // which takes a remaining variable for the procedure's name.
  if (cur().kind == TokenKind::Variable && isOp(peek(), "=")) {
    s->variable = cur().text;
    advance();
    advance();
  }
  if (cur().kind == TokenKind::Variable) unsupported(QStringLiteral("EXEC of a procedure named by a variable"), cur());
  if (cur().kind == TokenKind::String || cur().kind == TokenKind::NString)
    unsupported(QStringLiteral("EXEC of a dynamic statement"), cur());
  s->procedure = objectName();
  // Arguments are optional and have no parentheses, so the next token alone decides whether there
  // are some.
  if (isExecArgStart()) {
    do {
      s->args.push_back(parseExecArg());
    } while (acceptOp(","));
  }
  return s;
}

bool Parser::isExecArgStart() const {
  const Token& t = cur();
  switch (t.kind) {
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Integer:
    case TokenKind::Decimal:
    case TokenKind::Float:
    case TokenKind::Binary:
    case TokenKind::Variable:
    case TokenKind::Parameter:
      return true;
    case TokenKind::Operator:
      // A sign may begin a number, as in "exec p -1".
      return t.text == QLatin1String("-") || t.text == QLatin1String("+");
    case TokenKind::Identifier:
      // Other unquoted words do not start an argument list, since they may begin the next
      // statement: "exec p select 1" is two statements. After a comma, parseExecArg() does accept
      // such a word.
      return isKw(t, "null") || isKw(t, "default");
    default:
      return false;
  }
}

// The tests run from the most specific form on: an optional "@name =", then DEFAULT, an unquoted
// word, and last a unary expression.
ExecArg Parser::parseExecArg() {
  ExecArg a;
  if (cur().kind == TokenKind::Variable && isOp(peek(), "=")) {
    a.name = cur().text;
    advance();
    advance();
  }
  if (acceptKw("default")) {
    // For DEFAULT the value stays unset, so code reading the arguments has to allow for an
    // argument without one.
    return a;
  }
  const Token at = cur();
  // NULL is excluded so that it goes to parseUnary() and does not become the string "null".
  if (at.kind == TokenKind::Identifier && !isKw(at, "null")) {
    // an unquoted word is a string argument
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Literal;
    e->literal = LiteralKind::String;
    e->text = at.text;
    e->pos = posOf(at);
    advance();
    a.value = e;
  } else {
    a.value = parseUnary();
  }
  // Both spellings set the same flag, and the short circuit keeps a second word from being
  // consumed.
  if (acceptKw("output") || acceptKw("out")) a.output = true;
  return a;
}

}  // namespace tsql::detail
