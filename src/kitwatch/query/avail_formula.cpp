/*
 * Writes the SQL fragments for available stock and free items. availFormula walks a table of terms
 * and adds one for each option that is on, while GetAvailFormula supplies the options from the
 * account and the edition from the session, which must be set by then. The free-item functions
 * spell out ten numbered columns or a match condition; freeItemMatch works on given column names
 * and FreeItemMatchSql reads them from the account.
 */
#include "kitwatch/query/avail_formula.h"

#include "common/module/account_options.h"
#include "common/reservation/free_item_match.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace kitwatch {

namespace {

// One row ties an option's name to its flag and its signed SQL term, so the expression and the
// flags are always set from the same value.
struct AvailTerm {
  const char* option;
  bool AvailFlags::*flag;
  bool edition2Only;
  const char* term;
};

// In the order the expression takes them, with their spacing.
const AvailTerm kAvailTerms[] = {
    {"bOnRequest", &AvailFlags::bOnRequest, false, " +  IsNull(YQGL,0) "},
    {"bOnPurchaseWay", &AvailFlags::bOnPurchaseWay, false, " + IsNull(DDZT,0) "},
    {"bOnCheck", &AvailFlags::bOnCheck, false, " +  IsNull(DHDJ,0) "},
    {"bOnTransWay", &AvailFlags::bOnTransWay, false, " +  IsNull(DBZT,0) "},
    {"bOnMakeOrder", &AvailFlags::bOnMakeOrder, true, " +  IsNull(SCDD,0) "},
    {"bMakeNoUse", &AvailFlags::bMakeNoUse, true, " -  IsNull(SCWL,0) "},
    {"bOnOMOrder", &AvailFlags::bOnOMOrder, true, " +  IsNull(WWDD,0) "},
    {"bOmNoUse", &AvailFlags::bOmNoUse, true, " -  IsNull(WWWL,0) "},
    {"bOnOrder", &AvailFlags::bOnOrder, false, " -  IsNull(YDGL,0) "},
    {"bOnDispatch", &AvailFlags::bOnDispatch, false, " -  IsNull(DFHL,0) "},
    {"bOnTransOut", &AvailFlags::bOnTransOut, false, " -  IsNull(DBDF,0) "},
    {"bOnPlaned", &AvailFlags::bOnPlaned, true, " -  IsNull(BLJH,0) "},
};

}  // namespace

// In edition 1 with only bOnRequest and bOnOrder on, the result is 0 less DJL, plus YQGL, less
// YDGL, in brackets. A missing option throws midway, when the flags of the rows before it are
// already written.
QString availFormula(const std::function<std::optional<QString>(const QString&)>& valueOf, bool edition2,
                     AvailFlags& flags) {
  // Every term brings its own sign, so it can follow this start in any combination. IsNull matters
  // throughout: a single null column would make the whole sum null.
  QString expression = QStringLiteral(" 0 -IsNull(DJL,0) ");
  for (const AvailTerm& t : kAvailTerms) {
    // A skipped option is not looked up, so its row may be missing; its flag keeps the value the
    // caller had.
    if (t.edition2Only && !edition2) continue;
    const std::optional<QString> value = valueOf(QLatin1String(t.option));
    if (!value) throw std::runtime_error(std::string("The account has no option ") + t.option + ".");
    // Only "false", in any letter case, turns a term off; an empty text or "0" leaves it on.
    const bool on = value->toLower() != QLatin1String("false");
    flags.*t.flag = on;
    if (on) expression += QLatin1String(t.term);
  }
  return QLatin1Char('(') + expression + QLatin1Char(')');
}

// The options are read once and then searched in memory. A missing row becomes nullopt, which
// makes availFormula throw.
QString GetAvailFormula(Session& s) {
  const modsvc::AccountOptionRows options = modsvc::accountOptions(*s.g_Conn, QStringLiteral("ST"));
  return availFormula(
      [&options](const QString& name) -> std::optional<QString> {
        const modsvc::AccountOptionRow* option = modsvc::firstAccountOption(options, name);
        if (!option) return std::nullopt;
        return values::text(option->valueOrDefault);
      },
      s.g_sEdition.trimmed() == QLatin1String("2"), s.availFlags);
}

QString FreeColumnList(const QString& alias, const QString& name) {
  QStringList pieces;
  for (int n = 1; n <= 10; ++n) pieces << alias + QLatin1Char('.') + name + QString::number(n);
  return pieces.join(QLatin1Char(','));
}

QString FreeColumnNames(const QString& name) {
  QStringList pieces;
  for (int n = 1; n <= 10; ++n) pieces << name + QString::number(n);
  return pieces.join(QLatin1Char(','));
}

// A null becomes twenty blanks, which SQL Server compares as equal to an empty text, so rows with
// null and with empty free items fall together.
QString FreeColumnSelect(const QString& alias, const QString& name, const QString& asName) {
  QStringList pieces;
  for (int n = 1; n <= 10; ++n)
    pieces << QStringLiteral("isnull(") + alias + QLatin1Char('.') + name + QString::number(n) +
                  QStringLiteral(",space(20)) as ") + asName + QString::number(n);
  return pieces.join(QLatin1Char(','));
}

QString freeItemMatch(const QStringList& freeColumns, const QString& a1, const QString& n1, const QString& a2,
                      const QString& n2) {
  QList<int> items;
  for (const QString& column : freeColumns) {
    // Only a number may follow the column stem: the condition names columns.
    const std::optional<qlonglong> n = values::wholeId(column.mid(5));
    // "cFree3" gives 3; "cFree12" or a column whose rest is no number is left out without an
    // error.
    if (n && *n >= 1 && *n <= 10) items << int(*n);
  }
  // The a2 side goes first because it is the one that may be empty; swapped, the condition would
  // let a1 be empty instead.
  return reservation::freeItemFit(a2 + QLatin1Char('.') + n2, a1 + QLatin1Char('.') + n1, items);
}

// Only free items with a name count, so an unnamed one never restricts the match.
QString FreeItemMatchSql(const Session& s, const QString& a1, const QString& n1, const QString& a2, const QString& n2) {
  QStringList columns;
  db::Recordset rs = db::openText(
      *s.g_Conn,
      QString::fromUtf8("select cdicdbname from userdef where citem like '自由项%' and citemname is not null "));
  for (; !rs.Eof(); rs.MoveNext()) columns << values::text(rs.Fields(0).Value());
  return freeItemMatch(columns, a1, n1, a2, n2);
}

}  // namespace kitwatch
