#pragma once
// SQL Server data types as the translator reasons about them: the class that
// decides comparison, arithmetic and conversion, and the sizes that decide
// rounding, padding and the declared type of new columns.

#include <QString>

namespace tsql {

enum class TypeClass : unsigned char {
  Unknown,  // not known when translating; decided on the values at run time
  Null,     // the NULL literal
  Text,     // char, nchar, varchar, nvarchar, text, ntext, sysname
  Int,      // tinyint, smallint, int, bigint
  Bit,
  Decimal,  // decimal, numeric
  Money,    // money, smallmoney
  Float,    // float, real
  Date,     // datetime, smalldatetime, date (stored as "yyyy-MM-dd HH:mm:ss[.zzz]")
  Binary,   // binary, varbinary, image, timestamp/rowversion
  Guid,     // uniqueidentifier
};

struct SqlType {
  TypeClass cls = TypeClass::Unknown;
  QString name;        // lower-case T-SQL name: "nvarchar", "int", "decimal", ...
  int length = 0;      // characters or bytes; -1 = max; 0 = not given
  int precision = 0;   // decimal/numeric/int precision
  int scale = 0;       // decimal/numeric scale
  bool fixed = false;  // char, nchar, binary: padded to length
  bool rowVersion = false;

  bool operator==(const SqlType&) const = default;

  bool known() const { return cls != TypeClass::Unknown && cls != TypeClass::Null; }
  bool isNumeric() const {
    return cls == TypeClass::Int || cls == TypeClass::Bit || cls == TypeClass::Decimal || cls == TypeClass::Money ||
           cls == TypeClass::Float;
  }
  bool isExactNumeric() const {
    return cls == TypeClass::Int || cls == TypeClass::Bit || cls == TypeClass::Decimal || cls == TypeClass::Money;
  }
  bool isTextLike() const { return cls == TypeClass::Text || cls == TypeClass::Guid; }
  // Scale of an exact numeric (0 for integers, 4 for money).
  int exactScale() const;
  // Precision of an exact numeric.
  int exactPrecision() const;

  // The declared type text used for new columns: "nvarchar(20)", "decimal(38,6)", "int".
  QString declared() const;

  static SqlType unknown() { return {}; }
  static SqlType null();
  static SqlType text(int length, bool unicode, bool fixed = false);
  static SqlType integer(const QString& name = QStringLiteral("int"));
  static SqlType bit();
  static SqlType decimal(int precision, int scale);
  static SqlType money();
  static SqlType floating();
  static SqlType dateTime();
  static SqlType binary(int length, bool fixed = false);
  static SqlType guid();
  static SqlType rowVersionType();
};

// A T-SQL type written in a statement: name plus up to two arguments.
// `inConvert` applies CONVERT/CAST defaults (char and varchar without a
// length are 30 long there, 1 long in declarations). Returns an unknown type
// for names that are not SQL Server types.
SqlType typeFromName(const QString& name, int arg1, int arg2, bool hasArg1, bool hasArg2, bool isMax, bool inConvert);

// Whether `name` (any case) is the name of an SQL Server type the translator knows.
bool isTypeName(const QString& name);

// A declared column type as SQLite reports it ("nvarchar(20)", "decimal(28, 6)",
// "INTEGER", "timestamp", ""). Unknown for empty or unrecognised text.
SqlType typeFromDeclared(const QString& declared);

// Result type of e1 op e2 for op in + - * / % on exact and approximate
// numerics, following SQL Server's precision and scale rules.
SqlType arithmeticType(char op, const SqlType& a, const SqlType& b);

// The type with the higher SQL Server precedence (CASE, COALESCE, UNION).
SqlType higherPrecedence(const SqlType& a, const SqlType& b);

}  // namespace tsql
