#pragma once
// Tokens of a T-SQL text. Keywords are not told apart from names here: the
// parser compares identifier tokens case-insensitively.

#include <QString>
#include <vector>

namespace tsql {

enum class TokenKind : unsigned char {
  End,
  Identifier,        // name, keyword, #temp name
  QuotedIdentifier,  // [name] or "name"
  Variable,          // @name
  String,            // 'text'
  NString,           // N'text'
  Integer,           // 123
  Decimal,           // 1.5, .5, 1.
  Float,             // 1e5, 1.5E-3
  Binary,            // 0x0A1B
  Operator,          // ( ) , . ; = <> != < > <= >= !< !> + - * / % & | ^ ~
  Parameter,         // ? (positional parameter marker)
};

struct Token {
  TokenKind kind = TokenKind::End;
  QString text;  // identifier/variable name as written, literal value (quotes removed), operator
  int pos = 0;   // offset in the source text
  int end = 0;   // offset just past the token
  int line = 1;
  int column = 1;
};

// Splits `text` into tokens, the last one End. Comments are dropped;
// "> =", "< =", "! =" written with blanks become one operator. Numbers are
// of ASCII digits; letters of any script start a name, and digits of any
// script continue one. Throws db::Error for an unterminated literal, name or
// comment, or a character that T-SQL does not know (named with its code).
std::vector<Token> tokenize(const QString& text);

// "line L, column C" of a token, for error messages.
QString positionText(const Token& token);

}  // namespace tsql
