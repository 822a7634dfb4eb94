/*
 * Recursive-descent parsing of T-SQL text into a tree of statements, queries, sources and
 * expressions. The constructor tokenizes the whole text first; the parse methods then share one
 * cursor, i_, into that token vector and leave it on the first token they did not take. Choices
 * are made by looking at the current token and a few after it, and the rare wrong guess is undone
 * by putting i_ back. Errors go through fail(), unexpected() and unsupported(), which never
 * return, so a parse method needs no failure result.
 */
#pragma once
// The parser's class, private to this folder: members in parser*.cpp, the hot token helpers inline here.

#include "platform/tsql/ast.h"
#include "platform/tsql/lexer.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tsql::detail {

// The table hints accepted (and ignored) after a table name.
const QSet<QString>& tableHints();

class Parser {
 public:
  // text_ is only a reference, so the caller's string must outlive the parser.
  explicit Parser(const QString& text) : text_(text), toks_(tokenize(text)) {}
  std::shared_ptr<const Batch> run();

  // ---- token helpers -----------------------------------------------------
  const Token& cur() const { return toks_[std::min(i_, toks_.size() - 1)]; }
  // Looking past the end yields the last token, so callers need no bounds check. The vector must
  // hold at least one token, since size() - 1 wraps on an empty one.
  const Token& peek(size_t ahead = 1) const { return toks_[std::min(i_ + ahead, toks_.size() - 1)]; }
  bool atEnd() const { return cur().kind == TokenKind::End; }
  // Stays put on the last token, so a loop that only advances must also test atEnd() to finish.
  void advance() {
    if (i_ < toks_.size() - 1) ++i_;
  }
  // Only unquoted identifiers count as keywords: a quoted identifier spelled like one remains a
  // name.
  static bool isKw(const Token& t, const char* word) {
    return t.kind == TokenKind::Identifier && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isKw(const char* word) const { return isKw(cur(), word); }
  static bool isOp(const Token& t, const char* op) {
    return t.kind == TokenKind::Operator && t.text == QLatin1String(op);
  }
  bool isOp(const char* op) const { return isOp(cur(), op); }
  // On a mismatch the cursor does not move, which lets callers chain alternatives and optional
  // words.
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
  static bool isReserved(const Token& t);
  static QString describe(const Token& t);
  SourcePos posOf(const Token& t) const { return SourcePos{t.pos, t.line, t.column}; }
  SourcePos here() const { return posOf(cur()); }
  [[noreturn]] void fail(const QString& message, const Token& at) const;
  [[noreturn]] void unexpected() const;
  [[noreturn]] void unsupported(const QString& construct, const Token& at) const;
  void expectKw(const char* word);
  void expectOp(const char* op);
  void skipSemicolons();

  // Counts the recursion through every method holding a guard: 150 may be open at once and the
  // 151st fails. A derived table costs two levels, one in parseQuery() and one in
  // parseJoinedSource().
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
    // Call before building the next node. The count belongs to one chain, so a nested chain starts
    // again at zero.
    void grow() {
      if (++length_ > kMaxChainLength)
        p_.fail(QStringLiteral("Statement nested too deeply: more than %1 operators or joins in a row")
                    .arg(kMaxChainLength),
                p_.cur());
    }
    Parser& p_;
    int length_ = 0;
  };

  // ---- names and types ---------------------------------------------------
  bool atNamePart() const;
  QString namePart();
  ObjectName objectName();
  TypeSpec typeSpec();
  long long signedInteger();

  // ---- statements --------------------------------------------------------
  std::shared_ptr<Stmt> newStmt(StmtKind kind, const Token& start);
  void finish(Stmt& s);
  StmtPtr parseStatement(bool firstInBatch);
  static bool startsStatement(const Token& t);
  std::shared_ptr<Stmt> parseInsert();
  QString columnNameInList();
  // Skips a table's hints, keeping those about locks.
  struct LockHints {
    // Set by UPDLOCK and by XLOCK alike.
    bool updateLock = false;
    bool noWait = false;
  };
  LockHints skipTableHints(bool requireWith);
  std::shared_ptr<Stmt> parseUpdate();
  std::shared_ptr<Stmt> parseDelete();
  void rejectTrailingClauses();
  void parseOutputClause(Stmt& s);
  std::shared_ptr<Stmt> parseCreate();
  void skipFileGroup();
  void parseTableElement(Stmt& s);
  ColumnDef parseColumnDef(const Token& at);
  std::shared_ptr<Stmt> parseDrop();
  std::shared_ptr<Stmt> parseAlter();
  std::shared_ptr<Stmt> parseDeclare();
  std::shared_ptr<Stmt> parseSet();
  std::shared_ptr<Stmt> parseIf();
  std::shared_ptr<Stmt> parseBlock();
  std::shared_ptr<Stmt> parseExecBody(const Token& start);
  bool isExecArgStart() const;
  ExecArg parseExecArg();

  // ---- queries -----------------------------------------------------------
  QueryPtr parseQuery();
  SelectCore parseQueryMember();
  SelectCore parseSelectCore();
  SelectItem parseSelectItem();
  void parseAlias(SelectItem& item);
  std::vector<SourcePtr> parseFromList();
  SourcePtr parseJoinedSource();

  struct PendingJoin {
    TableSource::JoinType type;
    // The first word of the join, kept as a copy because it gives the join node its position after
    // the cursor has moved on.
    Token at;
  };
  std::optional<PendingJoin> parseJoinKeyword();
  SourcePtr finishJoin(const PendingJoin& join, const SourcePtr& left);
  SourcePtr parseJoinRight();
  SourcePtr parseSourcePrimary();
  bool looksLikeQueryParen() const;
  void parseSourceAlias(TableSource& s);

  // ---- expressions -------------------------------------------------------
  ExprPtr parseExpr();
  static std::shared_ptr<Expr> make(ExprKind kind, const SourcePos& pos);
  ExprPtr parseOr();
  ExprPtr parseAnd();
  ExprPtr parseNot();
  ExprPtr parsePredicate();
  ExprPtr parseAdditive();
  ExprPtr parseMultiplicative();
  ExprPtr parseUnary();
  ExprPtr parsePrimary();
  ExprPtr finishPostfix(ExprPtr e);
  ExprPtr columnRef();
  ExprPtr parseCase();
  ExprPtr parseConvert();
  ExprPtr parseCast();
  ExprPtr parseFunction();
  void parseWindow(Expr& e);

  const QString& text_;
  std::vector<Token> toks_;
  // Index of the current token; saved and restored where a parse has to back up.
  size_t i_ = 0;
  // Next statement id, handed out by newStmt() in order of creation.
  int nextId_ = 0;
  int nextParam_ = 0;
  // Number of DepthGuards now open.
  int depth_ = 0;
};

}  // namespace tsql::detail
