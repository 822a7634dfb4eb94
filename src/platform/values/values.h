#pragma once
// Numbers, Booleans and patterns as the components expect them to behave.
//
// Numbers are doubles. Where a value is rounded, it is rounded as the decimal
// number it shows (15 significant digits), not as its binary fraction, so that
// 2.675 rounds like the 2.675 a clerk typed.

#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

#include "platform/error.h"

namespace values {

// Conversion failures ("Type mismatch", "Overflow", "Invalid use of Null",
// "Invalid procedure call or argument").
class Error : public platform::Error {
 public:
  explicit Error(const QString& message) : platform::Error(message) {}
};

// The text of a value: the empty text for a null (or invalid) value, its
// QVariant text otherwise. Fields and cells are read as text through here.
QString text(const QVariant& value);

// A whole-number id as its text gives it (blanks around allowed, an optional
// sign, digits only: "12", " 7 ", "-3"); nullopt for anything else: a null,
// an empty text, "12.5", "1e3", "12abc", a number beyond 64 bits.
std::optional<qlonglong> wholeId(const QString& text);
std::optional<qlonglong> wholeId(const QVariant& value);

// Numeric test. A text is numeric when, after blanks (spaces, tabs) around it,
// it is: an optional sign (blanks may follow it), digits, an optional decimal
// point with digits, and an optional exponent (E or D, optional sign, digits);
// at least one digit. Commas may group the whole digits by thousands (a first
// group of one to three digits, then groups of three: "1,234", "1,234,567.5");
// a comma anywhere else ("1,5", "12,34", ",5", "1,,234", "1234,567") makes the
// text not numeric. Empty text and blanks only are not numeric.
bool isNumeric(const QString& text);
// A null (or invalid) value and dates are not numeric; numbers and Booleans
// are; texts follow the text rule.
bool isNumeric(const QVariant& value);
// Whether values of the QMetaType `typeId` are numbers: integers of every
// width (the char types too), double and float. Booleans are not.
bool isNumberType(int typeId);

// The number a numeric text stands for (commas dropped); nullopt when the text
// is not numeric or the number does not fit a double.
std::optional<double> toNumber(const QString& text);

// Leading-number parse: blanks, tabs and line feeds are ignored wherever they
// stand; reading stops at the first character that cannot continue the number
// ("12abc" -> 12, "-3.5x" -> -3.5, "" -> 0, "1,000" -> 1). Hexadecimal and
// octal prefixes are not read (they give 0). Throws Error on overflow.
double val(const QString& text);

// A typed number: the number of a numeric text (toNumber: commas read only as
// thousands separators), else the leading number val reads. Where a text was
// found numeric, this and not val gives its number ("1,234" is 1234, where
// val stops at the comma).
double readNumber(const QString& text);

// The one decimal rounding of the system. x is taken as the decimal it shows
// (the shortest text that reads back as x: 2.675, not the binary fraction
// 2.67499999999999982...), and cut at `scale` places after the point, or
// before it when `scale` is negative: half to even, half away from zero
// (2.675 -> 2.68, -2.5 -> -3) or toward zero (truncation). Every rounding of
// a number to decimal places goes through here; infinities and NaN come back
// as they are.
enum class Rounding { HalfEven, HalfAway, TowardZero };
double roundTo(double x, int scale, Rounding mode);

// Round(x, n): half to even at n decimal places. Throws Error for n < 0.
double roundHalfEven(double x, int decimals = 0);
// Half away from zero at n decimal places (the rounding of Format). Throws
// Error for n < 0.
double roundHalfAway(double x, int decimals = 0);
// Stock quantities and amounts as an account keeps them: to the places of
// its decimal(28,6) columns, half away from zero, as the database rounds a
// value it stores (0.0000005 is 0.000001, -0.0000005 is -0.000001). Every
// comparison or figure of a stored quantity or amount is rounded here, so
// that a save, a stock search and a reference agree on a tie.
constexpr int kStoredDecimals = 6;
double roundStored(double x);
// CInt(Val(text)): the leading number of the text (as val reads it), rounded
// half to even to a whole number ("2.5" -> 2, "3.5x" -> 4, "" -> 0). Throws
// Error("Overflow") when it does not fit an int.
int wholeNumber(const QString& text);

// Int(x): the largest whole number not above x (toward minus infinity).
double floorInt(double x);

// CBool: "True"/"False" in any case (blanks around allowed), a numeric text is
// True when not zero; anything else throws Error("Type mismatch").
bool toBool(const QString& text);
// Booleans as they are, numbers non-zero, texts as above; a null throws
// Error("Invalid use of Null"), other types Error("Type mismatch").
bool toBool(const QVariant& value);

// Wildcard match of the whole text: '*' any run of characters (also none),
// '?' exactly one character; every other character stands for itself.
bool like(const QString& text, const QString& pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive);

}  // namespace values
