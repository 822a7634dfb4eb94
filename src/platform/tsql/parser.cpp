#include "platform/tsql/parser.h"

#include "platform/sqlite/types.h"
#include "platform/tsql/lexer.h"
#include "platform/tsql/sql_type.h"

#include <QSet>
#include <optional>

namespace tsql {

QString ObjectName::text() const {
  QString out;
  if (!database.isEmpty()) out = database + QLatin1Char('.') + schema + QLatin1Char('.');
  else if (!schema.isEmpty()) out = schema + QLatin1Char('.');
  return out + name;
}

QString TypeSpec::text() const {
  if (isMax) return name + QStringLiteral("(max)");
  if (hasArg2) return name + QStringLiteral("(%1,%2)").arg(arg1).arg(arg2);
  if (hasArg1) return name + QStringLiteral("(%1)").arg(arg1);
  return name;
}

QString SourcePos::text() const { return QStringLiteral("line %1, column %2").arg(line).arg(column); }

namespace {

// Words that end an expression or a name list: never taken as a bare alias,
// never a procedure name at the start of a batch.
const QSet<QString>& reservedWords() {
  static const QSet<QString> words = {
      "add",      "all",       "alter",   "and",       "any",       "as",        "asc",      "begin",
      "between",  "break",     "by",      "cascade",   "case",      "check",     "close",    "collate",
      "commit",   "compute",   "constraint", "continue", "create",  "cross",     "cursor",   "deallocate",
      "declare",  "default",   "delete",  "deny",      "desc",      "distinct",  "drop",     "else",
      "end",      "escape",    "except",  "exec",      "execute",   "exists",    "fetch",    "for",
      "foreign",  "from",      "full",    "function",  "go",        "goto",      "grant",    "group",
      "having",   "if",        "in",      "inner",     "insert",    "intersect", "into",     "is",
      "join",     "key",       "kill",    "left",      "like",      "merge",     "not",      "null",
      "of",       "on",        "open",    "option",    "or",        "order",     "outer",    "over",
      "pivot",    "primary",   "print",   "proc",      "procedure", "raiserror", "references", "return",
      "revoke",   "right",     "rollback", "save",     "select",    "set",       "table",    "then",
      "top",      "tran",      "transaction", "trigger", "truncate", "union",    "unique",   "unpivot",
      "update",   "use",       "values",  "view",      "waitfor",   "when",      "where",    "while",
      "with",
  };
  return words;
}

const QSet<QString>& tableHints() {
  static const QSet<QString> hints = {"nolock",      "readuncommitted", "readcommitted", "repeatableread",
                                      "serializable", "holdlock",       "updlock",       "xlock",
                                      "rowlock",      "paglock",        "tablock",       "tablockx",
                                      "readpast",     "nowait",         "forceseek",     "readcommittedlock",
                                      "fastfirstrow", "noexpand"};
  return hints;
}

class Parser {
 public:
  explicit Parser(const QString& text) : text_(text), toks_(tokenize(text)) {}

  std::shared_ptr<const Batch> run() {
    auto batch = std::make_shared<Batch>();
    batch->text = text_;
    skipSemicolons();
    bool first = true;
    while (!atEnd()) {
      batch->statements.push_back(parseStatement(first));
      first = false;
      skipSemicolons();
    }
    batch->statementCount = nextId_;
    batch->parameterCount = nextParam_;
    return batch;
  }

 private:
  // ---- token helpers -------------------------------------------------------
  const Token& cur() const { return toks_[std::min(i_, toks_.size() - 1)]; }
  const Token& peek(size_t ahead = 1) const { return toks_[std::min(i_ + ahead, toks_.size() - 1)]; }
  bool atEnd() const { return cur().kind == TokenKind::End; }
  void advance() {
    if (i_ < toks_.size() - 1) ++i_;
  }
  static bool isKw(const Token& t, const char* word) {
    return t.kind == TokenKind::Identifier && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isKw(const char* word) const { return isKw(cur(), word); }
  static bool isOp(const Token& t, const char* op) {
    return t.kind == TokenKind::Operator && t.text == QLatin1String(op);
  }
  bool isOp(const char* op) const { return isOp(cur(), op); }
  bool acceptKw(const char* word) {
    if (!isKw(word)) return false;
    advance();
    return true;
  }
  bool acceptOp(const char* op) {
    if (!isOp(op)) return false;
    advance();
    return true;
  }
  static bool isReserved(const Token& t) {
    return t.kind == TokenKind::Identifier && reservedWords().contains(t.text.toLower());
  }
  static QString describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::End: return QStringLiteral("end of text");
      case TokenKind::String:
      case TokenKind::NString: return QStringLiteral("string '%1'").arg(t.text.left(40));
      default: return QStringLiteral("'%1'").arg(t.text.left(40));
    }
  }
  SourcePos posOf(const Token& t) const { return SourcePos{t.pos, t.line, t.column}; }
  SourcePos here() const { return posOf(cur()); }

  [[noreturn]] void fail(const QString& message, const Token& at) const {
    throw db::Error(QStringLiteral("%1 at %2").arg(message, positionText(at)), text_);
  }
  [[noreturn]] void unexpected() const {
    fail(QStringLiteral("Incorrect syntax near %1").arg(describe(cur())), cur());
  }
  [[noreturn]] void unsupported(const QString& construct, const Token& at) const {
    fail(QStringLiteral("Unsupported T-SQL construct '%1'").arg(construct), at);
  }
  void expectKw(const char* word) {
    if (!acceptKw(word))
      fail(QStringLiteral("Expected '%1' but found %2").arg(QString::fromLatin1(word).toUpper(), describe(cur())), cur());
  }
  void expectOp(const char* op) {
    if (!acceptOp(op)) fail(QStringLiteral("Expected '%1' but found %2").arg(QLatin1String(op), describe(cur())), cur());
  }
  void skipSemicolons() {
    while (acceptOp(";")) {
    }
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p_(p) {
      if (++p_.depth_ > 150) p_.fail(QStringLiteral("Statement nested too deeply"), p_.cur());
    }
    ~DepthGuard() { --p_.depth_; }
    Parser& p_;
  };

  // A chain of binary operators or joins is parsed in a loop but builds a
  // tree as deep as it is long, which the passes over the tree walk by
  // recursion: its length is bounded like nesting.
  struct ChainGuard {
    explicit ChainGuard(Parser& p) : p_(p) {}
    void grow() {
      if (++length_ > kMaxChainLength)
        p_.fail(QStringLiteral("Statement nested too deeply: more than %1 operators or joins in a row")
                    .arg(kMaxChainLength),
                p_.cur());
    }
    Parser& p_;
    int length_ = 0;
  };

  // A name part: identifier (not reserved) or [quoted].
  bool atNamePart() const {
    const Token& t = cur();
    return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t));
  }
  QString namePart() {
    const Token& t = cur();
    if (t.kind == TokenKind::QuotedIdentifier || t.kind == TokenKind::Identifier) {
      QString s = t.text;
      advance();
      return s;
    }
    fail(QStringLiteral("Expected a name but found %1").arg(describe(t)), t);
  }

  ObjectName objectName() {
    const Token start = cur();
    QStringList parts;
    if (!(cur().kind == TokenKind::QuotedIdentifier || cur().kind == TokenKind::Identifier))
      fail(QStringLiteral("Expected a name but found %1").arg(describe(cur())), cur());
    parts << namePart();
    while (isOp(".")) {
      advance();
      if (isOp(".")) {
        parts << QString();  // tempdb..name
        continue;
      }
      parts << namePart();
    }
    if (parts.size() > 3) unsupported(QStringLiteral("four-part name"), start);
    if (parts.last().isEmpty()) fail(QStringLiteral("Incomplete name"), start);
    ObjectName n;
    n.name = parts.last();
    if (parts.size() >= 2) n.schema = parts[parts.size() - 2];
    if (parts.size() == 3) n.database = parts[0];
    return n;
  }

  TypeSpec typeSpec() {
    TypeSpec t;
    const Token start = cur();
    t.name = namePart().toLower();
    if (t.name == QLatin1String("double") && isKw("precision")) advance();
    if (acceptOp("(")) {
      if (acceptKw("max")) {
        t.isMax = true;
      } else {
        if (cur().kind != TokenKind::Integer) unexpected();
        t.arg1 = cur().text.toInt();
        t.hasArg1 = true;
        advance();
        if (acceptOp(",")) {
          if (cur().kind != TokenKind::Integer) unexpected();
          t.arg2 = cur().text.toInt();
          t.hasArg2 = true;
          advance();
        }
      }
      expectOp(")");
    }
    if (!isTypeName(t.name)) unsupported(QStringLiteral("data type %1").arg(t.name), start);
    return t;
  }

  long long signedInteger() {
    bool neg = false;
    if (acceptOp("-")) neg = true;
    else acceptOp("+");
    if (cur().kind != TokenKind::Integer) unexpected();
    bool ok = false;
    const long long v = cur().text.toLongLong(&ok);
    if (!ok) unexpected();
    advance();
    return neg ? -v : v;
  }

  // ---- statements ---------------------------------------------------------
  std::shared_ptr<Stmt> newStmt(StmtKind kind, const Token& start) {
    auto s = std::make_shared<Stmt>();
    s->kind = kind;
    s->id = nextId_++;
    s->pos = posOf(start);
    return s;
  }
  void finish(Stmt& s) { s.endOffset = toks_[i_ > 0 ? i_ - 1 : 0].end; }

  StmtPtr parseStatement(bool firstInBatch) {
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
      s = newStmt(StmtKind::Delete, start);
      s->target = objectName();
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
      if (!atEnd() && !isOp(";") && !startsStatement(cur())) s->value = parseExpr();
    } else if (firstInBatch && !isReserved(start)) {
      // A procedure called without EXEC as the first statement of a batch.
      s = parseExecBody(start);
    } else if (isReserved(start)) {
      unsupported(start.text.toUpper(), start);
    } else {
      unexpected();
    }
    finish(*s);
    return s;
  }

  static bool startsStatement(const Token& t) {
    static const QSet<QString> starters = {"select", "insert", "update", "delete", "create", "drop",
                                           "alter",  "truncate", "declare", "set",  "if",     "begin",
                                           "exec",   "execute", "return", "end",   "else"};
    return t.kind == TokenKind::Identifier && starters.contains(t.text.toLower());
  }

  std::shared_ptr<Stmt> parseInsert() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::Insert, start);
    acceptKw("into");
    s->target = objectName();
    skipTableHints(/*requireWith=*/true);
    if (isOp("(") && !(peek().kind == TokenKind::Identifier && isKw(peek(), "select"))) {
      advance();
      do {
        s->columns << columnNameInList();
      } while (acceptOp(","));
      expectOp(")");
    }
    if (acceptKw("values")) {
      do {
        expectOp("(");
        std::vector<ExprPtr> row;
        do {
          row.push_back(parseExpr());
        } while (acceptOp(","));
        expectOp(")");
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
  QString columnNameInList() {
    QString name = namePart();
    while (acceptOp(".")) name = namePart();
    return name;
  }

  void skipTableHints(bool requireWith) {
    // WITH (hint, ...) or, in FROM lists, (hint, ...)
    if (isKw("with") && isOp(peek(), "(")) {
      advance();
    } else if (requireWith || !isOp("(")) {
      return;
    } else if (!(peek().kind == TokenKind::Identifier && tableHints().contains(peek().text.toLower()))) {
      return;
    }
    expectOp("(");
    do {
      const Token h = cur();
      if (h.kind != TokenKind::Identifier) unexpected();
      const QString hint = h.text.toLower();
      if (hint == QLatin1String("index")) {
        advance();
        if (acceptOp("(")) {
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
        continue;
      }
      if (!tableHints().contains(hint)) unsupported(QStringLiteral("table hint %1").arg(h.text), h);
      advance();
    } while (acceptOp(","));
    expectOp(")");
  }

  std::shared_ptr<Stmt> parseUpdate() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::Update, start);
    if (isKw("top")) unsupported(QStringLiteral("UPDATE TOP"), cur());
    s->target = objectName();
    skipTableHints(true);
    expectKw("set");
    do {
      const Token at = cur();
      if (at.kind == TokenKind::Variable) unsupported(QStringLiteral("variable assignment in UPDATE"), at);
      Assignment a;
      a.column << namePart();
      while (acceptOp(".")) a.column << namePart();
      if (!isOp("=")) {
        if (cur().kind == TokenKind::Operator && isOp(peek(), "="))
          unsupported(QStringLiteral("compound assignment %1=").arg(cur().text), cur());
        expectOp("=");
      }
      advance();
      a.value = parseExpr();
      s->sets.push_back(std::move(a));
    } while (acceptOp(","));
    if (acceptKw("from")) s->from = parseFromList();
    if (acceptKw("where")) s->where = parseExpr();
    rejectTrailingClauses();
    return s;
  }

  std::shared_ptr<Stmt> parseDelete() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::Delete, start);
    if (isKw("top")) unsupported(QStringLiteral("DELETE TOP"), cur());
    acceptKw("from");
    s->target = objectName();
    skipTableHints(true);
    if (acceptKw("from")) s->from = parseFromList();
    if (acceptKw("where")) s->where = parseExpr();
    rejectTrailingClauses();
    return s;
  }

  void rejectTrailingClauses() {
    if (isKw("option")) unsupported(QStringLiteral("OPTION"), cur());
    if (isKw("output")) unsupported(QStringLiteral("OUTPUT clause"), cur());
  }

  std::shared_ptr<Stmt> parseCreate() {
    const Token start = cur();
    advance();
    bool unique = false;
    if (acceptKw("unique")) unique = true;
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
        if (acceptKw("desc")) desc = true;
        else acceptKw("asc");
        s->descending.push_back(desc);
      } while (acceptOp(","));
      expectOp(")");
      if (isKw("include")) unsupported(QStringLiteral("INCLUDE"), cur());
      if (isKw("with")) unsupported(QStringLiteral("index options"), cur());
      skipFileGroup();
      return s;
    }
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
    unsupported(QStringLiteral("CREATE %1").arg(cur().text.toUpper()), cur());
  }

  void skipFileGroup() {
    if (isKw("on")) {
      advance();
      namePart();
    }
  }

  void parseTableElement(Stmt& s) {
    const Token at = cur();
    if (isKw("constraint") || isKw("primary") || isKw("unique") || isKw("foreign") || isKw("check")) {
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
        acceptKw("asc") || acceptKw("desc");
      } while (acceptOp(","));
      expectOp(")");
      s.constraints.push_back(c);
      return;
    }
    s.columnDefs.push_back(parseColumnDef(at));
  }

  ColumnDef parseColumnDef(const Token& at) {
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
        if (acceptOp("(")) {
          c.seed = signedInteger();
          expectOp(",");
          c.increment = signedInteger();
          expectOp(")");
        }
      } else if (isKw("not") && isKw(peek(), "null")) {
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
        namePart();
      } else if (acceptKw("default")) {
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

  std::shared_ptr<Stmt> parseDrop() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::Drop, start);
    if (acceptKw("table")) s->dropKind = QStringLiteral("TABLE");
    else if (acceptKw("view")) s->dropKind = QStringLiteral("VIEW");
    else if (acceptKw("index")) s->dropKind = QStringLiteral("INDEX");
    else unsupported(QStringLiteral("DROP %1").arg(cur().text.toUpper()), cur());
    if (isKw("if") && isKw(peek(), "exists")) {
      advance();
      advance();
      s->ifExists = true;
    }
    if (s->dropKind == QLatin1String("INDEX")) {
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

  std::shared_ptr<Stmt> parseAlter() {
    const Token start = cur();
    advance();
    if (!acceptKw("table")) unsupported(QStringLiteral("ALTER %1").arg(cur().text.toUpper()), cur());
    auto s = newStmt(StmtKind::AlterTableAdd, start);
    s->target = objectName();
    if (!acceptKw("add")) unsupported(QStringLiteral("ALTER TABLE %1").arg(cur().text.toUpper()), cur());
    do {
      if (isKw("constraint") || isKw("primary") || isKw("unique") || isKw("foreign") || isKw("check"))
        unsupported(QStringLiteral("ALTER TABLE ADD constraint"), cur());
      s->columnDefs.push_back(parseColumnDef(cur()));
    } while (acceptOp(","));
    return s;
  }

  std::shared_ptr<Stmt> parseDeclare() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::Declare, start);
    do {
      if (cur().kind != TokenKind::Variable) {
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

  std::shared_ptr<Stmt> parseSet() {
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
    advance();
    if (name == QLatin1String("LOCK_TIMEOUT")) {
      s->optionValue = QString::number(signedInteger());
      return s;
    }
    static const QSet<QString> onOffDefaults = {"ANSI_NULLS", "QUOTED_IDENTIFIER", "ANSI_WARNINGS",
                                                "ANSI_PADDING", "ARITHABORT", "CONCAT_NULL_YIELDS_NULL"};
    if (name == QLatin1String("NOCOUNT") || onOffDefaults.contains(name)) {
      if (acceptKw("on")) s->optionValue = QStringLiteral("ON");
      else if (acceptKw("off")) s->optionValue = QStringLiteral("OFF");
      else unexpected();
      if (name != QLatin1String("NOCOUNT") && s->optionValue == QLatin1String("OFF"))
        unsupported(QStringLiteral("SET %1 OFF").arg(name), opt);
      return s;
    }
    unsupported(QStringLiteral("SET %1").arg(name), opt);
  }

  std::shared_ptr<Stmt> parseIf() {
    const Token start = cur();
    advance();
    auto s = newStmt(StmtKind::If, start);
    s->condition = parseExpr();
    s->thenStmt = parseStatement(false);
    const size_t save = i_;
    skipSemicolons();
    if (acceptKw("else")) s->elseStmt = parseStatement(false);
    else i_ = save;
    return s;
  }

  std::shared_ptr<Stmt> parseBlock() {
    const Token start = cur();
    advance();
    if (isKw("tran") || isKw("transaction") || isKw("distributed"))
      unsupported(QStringLiteral("BEGIN TRANSACTION"), start);
    if (isKw("try") || isKw("catch")) unsupported(QStringLiteral("BEGIN TRY/CATCH"), start);
    auto s = newStmt(StmtKind::Block, start);
    skipSemicolons();
    while (!isKw("end")) {
      if (atEnd()) fail(QStringLiteral("Missing END for BEGIN"), start);
      s->body.push_back(parseStatement(false));
      skipSemicolons();
    }
    advance();  // END
    return s;
  }

  std::shared_ptr<Stmt> parseExecBody(const Token& start) {
    auto s = newStmt(StmtKind::Exec, start);
    if (isOp("(")) unsupported(QStringLiteral("EXEC of a dynamic statement"), cur());
    if (cur().kind == TokenKind::Variable && isOp(peek(), "=")) {
      s->variable = cur().text;
      advance();
      advance();
    }
    if (cur().kind == TokenKind::Variable) unsupported(QStringLiteral("EXEC of a procedure named by a variable"), cur());
    if (cur().kind == TokenKind::String || cur().kind == TokenKind::NString)
      unsupported(QStringLiteral("EXEC of a dynamic statement"), cur());
    s->procedure = objectName();
    if (isExecArgStart()) {
      do {
        s->args.push_back(parseExecArg());
      } while (acceptOp(","));
    }
    return s;
  }

  bool isExecArgStart() const {
    const Token& t = cur();
    switch (t.kind) {
      case TokenKind::String:
      case TokenKind::NString:
      case TokenKind::Integer:
      case TokenKind::Decimal:
      case TokenKind::Float:
      case TokenKind::Binary:
      case TokenKind::Variable:
      case TokenKind::Parameter: return true;
      case TokenKind::Operator: return t.text == QLatin1String("-") || t.text == QLatin1String("+");
      case TokenKind::Identifier: return isKw(t, "null") || isKw(t, "default");
      default: return false;
    }
  }

  ExecArg parseExecArg() {
    ExecArg a;
    if (cur().kind == TokenKind::Variable && isOp(peek(), "=")) {
      a.name = cur().text;
      advance();
      advance();
    }
    if (acceptKw("default")) {
      return a;
    }
    const Token at = cur();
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
    if (acceptKw("output") || acceptKw("out")) a.output = true;
    return a;
  }

  // ---- queries ------------------------------------------------------------
  QueryPtr parseQuery() {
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
      if (!q->cores.back().into.empty()) fail(QStringLiteral("INTO is allowed only in the first SELECT"), cur());
    }
    if (acceptKw("order")) {
      expectKw("by");
      do {
        OrderItem o;
        o.expr = parseExpr();
        if (acceptKw("desc")) o.descending = true;
        else acceptKw("asc");
        q->orderBy.push_back(std::move(o));
      } while (acceptOp(","));
    }
    if (isKw("for")) unsupported(QStringLiteral("FOR %1").arg(peek().text.toUpper()), cur());
    if (isKw("option")) unsupported(QStringLiteral("OPTION"), cur());
    if (isKw("compute")) unsupported(QStringLiteral("COMPUTE"), cur());
    return q;
  }

  SelectCore parseQueryMember() {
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

  SelectCore parseSelectCore() {
    SelectCore c;
    c.pos = here();
    expectKw("select");
    if (acceptKw("distinct")) c.distinct = true;
    else acceptKw("all");
    if (isKw("top")) {
      advance();
      if (acceptOp("(")) {
        c.top = parseExpr();
        expectOp(")");
      } else {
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

  SelectItem parseSelectItem() {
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
        i_ = k + 1;
        item.kind = SelectItem::Kind::TableStar;
        item.qualifier = parts;
        return item;
      }
    }
    if (t.kind == TokenKind::Variable && isOp(peek(), "=")) {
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

  void parseAlias(SelectItem& item) {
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

  std::vector<SourcePtr> parseFromList() {
    std::vector<SourcePtr> list;
    do {
      list.push_back(parseJoinedSource());
    } while (acceptOp(","));
    return list;
  }

  // A FROM item: a source and the joins that follow it, left to right.
  SourcePtr parseJoinedSource() {
    DepthGuard guard(*this);
    SourcePtr left = parseSourcePrimary();
    ChainGuard chain(*this);
    while (std::optional<PendingJoin> join = parseJoinKeyword()) {
      chain.grow();
      left = finishJoin(*join, left);
    }
    return left;
  }

  struct PendingJoin {
    TableSource::JoinType type;
    Token at;
  };

  // The join words at the current token, consumed; nothing when none is there.
  std::optional<PendingJoin> parseJoinKeyword() {
    const Token at = cur();
    TableSource::JoinType type;
    if (acceptKw("join")) {
      type = TableSource::JoinType::Inner;
    } else if (isKw("inner")) {
      advance();
      expectKw("join");
      type = TableSource::JoinType::Inner;
    } else if (isKw("left") || isKw("right") || isKw("full")) {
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
      return std::nullopt;
    }
    return PendingJoin{type, at};
  }

  // The right side of `join` and its ON condition, joined to `left`.
  SourcePtr finishJoin(const PendingJoin& join, const SourcePtr& left) {
    auto j = std::make_shared<TableSource>();
    j->kind = TableSource::Kind::Join;
    j->pos = posOf(join.at);
    j->joinType = join.type;
    j->left = left;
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
  SourcePtr parseJoinRight() {
    DepthGuard guard(*this);
    SourcePtr right = parseSourcePrimary();
    ChainGuard chain(*this);
    while (std::optional<PendingJoin> join = parseJoinKeyword()) {
      chain.grow();
      right = finishJoin(*join, right);
    }
    return right;
  }

  SourcePtr parseSourcePrimary() {
    auto s = std::make_shared<TableSource>();
    s->pos = here();
    if (isOp("(")) {
      if (isKw(peek(), "select") || isOp(peek(), "(")) {
        // derived table, or a parenthesised join when the inner "(" is not a query
        size_t save = i_;
        advance();
        if (isKw("select") || looksLikeQueryParen()) {
          s->kind = TableSource::Kind::Derived;
          s->derived = parseQuery();
          expectOp(")");
          parseSourceAlias(*s);
          if (s->alias.isEmpty()) fail(QStringLiteral("A derived table needs an alias"), cur());
          return s;
        }
        i_ = save;
      }
      advance();
      SourcePtr inner = parseJoinedSource();
      expectOp(")");
      return inner;
    }
    if (cur().kind == TokenKind::Variable) unsupported(QStringLiteral("table variable"), cur());
    if (isKw("openquery") || isKw("openrowset") || isKw("opendatasource"))
      unsupported(cur().text.toUpper(), cur());
    s->kind = TableSource::Kind::Table;
    s->name = objectName();
    if (isOp("(")) {
      if (!(peek().kind == TokenKind::Identifier && tableHints().contains(peek().text.toLower())))
        unsupported(QStringLiteral("table-valued function"), cur());
    }
    skipTableHints(false);
    parseSourceAlias(*s);
    skipTableHints(false);
    return s;
  }

  bool looksLikeQueryParen() const {
    // at "(": is it "((select" ... a parenthesised query?
    size_t k = i_;
    while (isOp(toks_[k], "(")) ++k;
    return isKw(toks_[k], "select");
  }

  void parseSourceAlias(TableSource& s) {
    if (acceptKw("as")) {
      s.alias = namePart();
      return;
    }
    if (atNamePart()) s.alias = namePart();
  }

  // ---- expressions --------------------------------------------------------
  ExprPtr parseExpr() {
    DepthGuard guard(*this);
    return parseOr();
  }

  static std::shared_ptr<Expr> make(ExprKind kind, const SourcePos& pos) {
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
  }

  ExprPtr parseOr() {
    const SourcePos p = here();
    ExprPtr left = parseAnd();
    if (!isKw("or")) return left;
    auto e = make(ExprKind::Or, p);
    e->args.push_back(left);
    while (acceptKw("or")) e->args.push_back(parseAnd());
    return e;
  }

  ExprPtr parseAnd() {
    const SourcePos p = here();
    ExprPtr left = parseNot();
    if (!isKw("and")) return left;
    auto e = make(ExprKind::And, p);
    e->args.push_back(left);
    while (acceptKw("and")) e->args.push_back(parseNot());
    return e;
  }

  ExprPtr parseNot() {
    DepthGuard guard(*this);
    const SourcePos p = here();
    if (acceptKw("not")) {
      auto e = make(ExprKind::Not, p);
      e->args.push_back(parseNot());
      return e;
    }
    return parsePredicate();
  }

  ExprPtr parsePredicate() {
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
      if (isKw("all") || isKw("any") || isKw("some")) unsupported(cur().text.toUpper() + QStringLiteral(" (subquery)"), cur());
      auto e = make(ExprKind::Compare, p);
      e->op = t.text;
      e->args.push_back(left);
      e->args.push_back(parseAdditive());
      return e;
    }
    bool negated = false;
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

  ExprPtr parseAdditive() {
    ExprPtr left = parseMultiplicative();
    ChainGuard chain(*this);
    while (cur().kind == TokenKind::Operator &&
           (isOp("+") || isOp("-") || isOp("&") || isOp("|") || isOp("^"))) {
      chain.grow();
      const Token t = cur();
      advance();
      auto e = make(ExprKind::Binary, posOf(t));
      e->op = t.text;
      e->args.push_back(left);
      e->args.push_back(parseMultiplicative());
      left = e;
    }
    return left;
  }

  ExprPtr parseMultiplicative() {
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

  ExprPtr parseUnary() {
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

  ExprPtr parsePrimary() {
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
          ExprPtr inner = parseExpr();
          expectOp(")");
          return finishPostfix(inner);
        }
        unexpected();
      case TokenKind::QuotedIdentifier: return columnRef();
      case TokenKind::Identifier: break;
      default: unexpected();
    }
    const QString word = t.text.toLower();
    if (word == QLatin1String("null")) {
      advance();
      return make(ExprKind::Literal, p);
    }
    if (word == QLatin1String("case")) return parseCase();
    if (isOp(peek(), "(")) {
      if (word == QLatin1String("convert") || word == QLatin1String("try_convert")) return parseConvert();
      if (word == QLatin1String("cast") || word == QLatin1String("try_cast")) return parseCast();
      static const QSet<QString> notFunctions = {"in", "exists", "values", "select", "from", "where", "and",
                                                 "or", "not", "on", "when", "then", "else", "as", "is"};
      if (!notFunctions.contains(word)) return parseFunction();
    }
    if (isReserved(t)) unexpected();
    return columnRef();
  }

  ExprPtr finishPostfix(ExprPtr e) {
    if (isKw("collate")) unsupported(QStringLiteral("COLLATE"), cur());
    if (isKw("over")) unsupported(QStringLiteral("OVER (window function)"), cur());
    return e;
  }

  ExprPtr columnRef() {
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

  ExprPtr parseCase() {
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

  ExprPtr parseConvert() {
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

  ExprPtr parseCast() {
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

  ExprPtr parseFunction() {
    const Token start = cur();
    auto e = make(ExprKind::Function, posOf(start));
    e->text = start.text.toLower();
    advance();
    expectOp("(");
    static const QSet<QString> datePartFunctions = {"dateadd", "datediff", "datepart", "datename"};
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
      return finishPostfix(e);
    }
    if (acceptKw("distinct")) e->distinct = true;
    else acceptKw("all");
    if (!isOp(")")) {
      do {
        e->args.push_back(parseExpr());
      } while (acceptOp(","));
    }
    expectOp(")");
    return finishPostfix(e);
  }

  const QString& text_;
  std::vector<Token> toks_;
  size_t i_ = 0;
  int nextId_ = 0;
  int nextParam_ = 0;
  int depth_ = 0;
};

}  // namespace

std::shared_ptr<const Batch> parseBatch(const QString& text) { return Parser(text).run(); }

}  // namespace tsql
