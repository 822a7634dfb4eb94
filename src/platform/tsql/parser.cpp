// The parser's entry, token helpers and readers of names and types; the syntax tree's names as text.

#include "platform/tsql/parser.h"

#include "platform/dbcore/types.h"
#include "platform/tsql/parser_impl.h"
#include "platform/tsql/sql_type.h"

namespace tsql {

// A database without a schema keeps both dots, as in tempdb..t, so the text reads back as the same
// three parts.
QString ObjectName::text() const {
  QString out;
  if (!database.isEmpty())
    out = database + QLatin1Char('.') + schema + QLatin1Char('.');
  else if (!schema.isEmpty())
    out = schema + QLatin1Char('.');
  return out + name;
}

// The second argument is tested before the first because a type with two has both flags set:
// decimal with 10 and 2 gives decimal(10,2).
QString TypeSpec::text() const {
  if (isMax) return name + QStringLiteral("(max)");
  if (hasArg2) return name + QStringLiteral("(%1,%2)").arg(arg1).arg(arg2);
  if (hasArg1) return name + QStringLiteral("(%1)").arg(arg1);
  return name;
}

QString SourcePos::text() const { return QStringLiteral("line %1, column %2").arg(line).arg(column); }

namespace detail {

namespace {

// Words that end an expression or a name list: never taken as a bare alias,
// never a procedure name at the start of a batch.
const QSet<QString>& reservedWords() {
  // Entries must be lower case, since isReserved() lowers the token before the lookup. Adding a
  // word here also stops it from being a bare column name in parsePrimary().
  static const QSet<QString> words = {
      "add",         "all",      "alter",    "and",    "any",       "as",         "asc",        "begin",    "between",
      "break",       "by",       "cascade",  "case",   "check",     "close",      "collate",    "commit",   "compute",
      "constraint",  "continue", "create",   "cross",  "cursor",    "deallocate", "declare",    "default",  "delete",
      "deny",        "desc",     "distinct", "drop",   "else",      "end",        "escape",     "except",   "exec",
      "execute",     "exists",   "fetch",    "for",    "foreign",   "from",       "full",       "function", "go",
      "goto",        "grant",    "group",    "having", "if",        "in",         "inner",      "insert",   "intersect",
      "into",        "is",       "join",     "key",    "kill",      "left",       "like",       "merge",    "not",
      "null",        "of",       "on",       "open",   "option",    "or",         "order",      "outer",    "over",
      "pivot",       "primary",  "print",    "proc",   "procedure", "raiserror",  "references", "return",   "revoke",
      "right",       "rollback", "save",     "select", "set",       "table",      "then",       "top",      "tran",
      "transaction", "trigger",  "truncate", "union",  "unique",    "unpivot",    "update",     "use",      "values",
      "view",        "waitfor",  "when",     "where",  "while",     "with",       "dbcc",
  };
  return words;
}

}  // namespace

const QSet<QString>& tableHints() {
  static const QSet<QString> hints = {
      "nolock",   "readuncommitted", "readcommitted", "repeatableread",    "serializable", "holdlock",
      "updlock",  "xlock",           "rowlock",       "paglock",           "tablock",      "tablockx",
      "readpast", "nowait",          "forceseek",     "readcommittedlock", "fastfirstrow", "noexpand"};
  return hints;
}

// `first` is true only for the statement that opens the batch. The two counters are copied after
// the loop because parsing raises them; parsePrimary(), for one, takes a number for each "?" it
// meets. A text of blanks and semicolons gives a batch with no statements.
std::shared_ptr<const Batch> Parser::run() {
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

// ---- token helpers -------------------------------------------------------

bool Parser::isReserved(const Token& t) {
  // Only bare identifiers can be reserved, so [order] remains usable as a name.
  return t.kind == TokenKind::Identifier && reservedWords().contains(t.text.toLower());
}

QString Parser::describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::End:
      return QStringLiteral("end of text");
    case TokenKind::String:
    case TokenKind::NString:
      return QStringLiteral("string '%1'").arg(t.text.left(40));
    default:
      return QStringLiteral("'%1'").arg(t.text.left(40));
  }
}

void Parser::fail(const QString& message, const Token& at) const {
  // The two-argument form of arg() fills both places at once. The message may quote source text,
  // and a "%2" inside it would be replaced if the calls were chained.
  throw db::Error(QStringLiteral("%1 at %2").arg(message, positionText(at)), text_);
}

void Parser::unexpected() const { fail(QStringLiteral("Incorrect syntax near %1").arg(describe(cur())), cur()); }

void Parser::unsupported(const QString& construct, const Token& at) const {
  fail(QStringLiteral("Unsupported T-SQL construct '%1'").arg(construct), at);
}

void Parser::expectKw(const char* word) {
  if (!acceptKw(word))
    fail(QStringLiteral("Expected '%1' but found %2").arg(QString::fromLatin1(word).toUpper(), describe(cur())), cur());
}

void Parser::expectOp(const char* op) {
  if (!acceptOp(op)) fail(QStringLiteral("Expected '%1' but found %2").arg(QLatin1String(op), describe(cur())), cur());
}

void Parser::skipSemicolons() {
  while (acceptOp(";")) {
  }
}

// ---- names and types -----------------------------------------------------

// A name part: identifier (not reserved) or [quoted].
bool Parser::atNamePart() const {
  const Token& t = cur();
  return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t));
}

// Unlike atNamePart(), this takes reserved words too, which is what lets t.order pass after a dot.
// Where a bare keyword must not become a name, the caller has to test first, as parsePrimary()
// does.
QString Parser::namePart() {
  const Token& t = cur();
  if (t.kind == TokenKind::QuotedIdentifier || t.kind == TokenKind::Identifier) {
    QString s = t.text;
    advance();
    return s;
  }
  fail(QStringLiteral("Expected a name but found %1").arg(describe(t)), t);
}

ObjectName Parser::objectName() {
  // Kept so that errors about the whole name point at its first part, not at the token after it.
  const Token start = cur();
  QStringList parts;
  if (!(cur().kind == TokenKind::QuotedIdentifier || cur().kind == TokenKind::Identifier))
    fail(QStringLiteral("Expected a name but found %1").arg(describe(cur())), cur());
  parts << namePart();
  while (isOp(".")) {
    advance();
    if (isOp(".")) {
      // The second dot is left in place for the next round of the loop. tempdb..t thus gives
      // tempdb, an empty part and t, while a...b gives four parts and is refused below.
      parts << QString();  // tempdb..name
      continue;
    }
    parts << namePart();
  }
  if (parts.size() > 3) unsupported(QStringLiteral("four-part name"), start);
  // After a dot the loop ends only on a part read by namePart(), so what is caught here is an
  // empty quoted name such as [].
  if (parts.last().isEmpty()) fail(QStringLiteral("Incomplete name"), start);
  ObjectName n;
  n.name = parts.last();
  // Parts are assigned from the right: the last is the name, the one before it the schema, which
  // is empty for tempdb..t.
  if (parts.size() >= 2) n.schema = parts[parts.size() - 2];
  if (parts.size() == 3) n.database = parts[0];
  return n;
}

TypeSpec Parser::typeSpec() {
  TypeSpec t;
  const Token start = cur();
  t.name = namePart().toLower();
  // "precision" is dropped, so the type's name stays "double".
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
  // Checked after the arguments, so a malformed argument list is reported before an unknown type;
  // `start` still places this error on the type's name. A bracketed name such as [int] is
  // accepted, since namePart() drops the brackets.
  if (!isTypeName(t.name)) unsupported(QStringLiteral("data type %1").arg(t.name), start);
  return t;
}

// The lexer gives a sign as an operator of its own, so it is read separately; one sign at most is
// taken. The digits must fit a long long without the sign, which also means that negating them
// cannot overflow.
long long Parser::signedInteger() {
  bool neg = false;
  if (acceptOp("-"))
    neg = true;
  else
    acceptOp("+");
  if (cur().kind != TokenKind::Integer) unexpected();
  bool ok = false;
  const long long v = cur().text.toLongLong(&ok);
  if (!ok) unexpected();
  advance();
  return neg ? -v : v;
}

}  // namespace detail

std::shared_ptr<const Batch> parseBatch(const QString& text) { return detail::Parser(text).run(); }

}  // namespace tsql
