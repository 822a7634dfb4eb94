// The available-quantity expression by edition and options (exact
// spacing), the free-item texts, and the column dictionary's preparation,
// which leaves the dictionary as it was when any of it fails.

#include "kit_fixture.h"

#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "platform/db/fault_switch.h"
#include "support/print_qstring.h"

#include <QHash>

namespace kittest {
namespace {

// One run of the formula builder: an edition, the single value handed out for whichever option is
// asked, and the text that must come back.
struct FormulaCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold no spaces
  // or punctuation that googletest rejects.
  const char* name;
  bool edition2;
  const char* value;  // every option's value
  // Compared character by character, doubled spaces included, so a change of spacing in the
  // builder fails here even when the SQL means the same.
  const char* expected;
};

// The empty value in edition2AllOn counts as on; an option is off when its value is "false" in any
// letter case. With all options off, DJL is still subtracted. Adjacent literals join without a
// break, so a lone " " adds one more space: after "IsNull(YDGL,0) " it makes the two spaces that
// stand before "-  IsNull(DFHL,0)".
const FormulaCase kFormulaCases[] = {
    {"edition1AllOn", false, "True",
     "( 0 -IsNull(DJL,0)  +  IsNull(YQGL,0)  + IsNull(DDZT,0)  +  IsNull(DHDJ,0)  +  IsNull(DBZT,0)  -  IsNull(YDGL,0) "
     " "
     "-  IsNull(DFHL,0)  -  IsNull(DBDF,0) )"},
    {"edition2AllOn", true, "",
     "( 0 -IsNull(DJL,0)  +  IsNull(YQGL,0)  + IsNull(DDZT,0)  +  IsNull(DHDJ,0)  +  IsNull(DBZT,0)  +  IsNull(SCDD,0) "
     " "
     "-  IsNull(SCWL,0)  +  IsNull(WWDD,0)  -  IsNull(WWWL,0)  -  IsNull(YDGL,0)  -  IsNull(DFHL,0)  -  IsNull(DBDF,0) "
     " "
     "-  IsNull(BLJH,0) )"},
    {"edition1AllOff", false, "FALSE", "( 0 -IsNull(DJL,0) )"},
    {"edition2AllOff", true, "false", "( 0 -IsNull(DJL,0) )"},
};

class AvailFormulaCases : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(AvailFormulaCases, ExactText) {
  const FormulaCase& c = GetParam();
  // Filled by the lookup below while the formula is being built, so it shows which options the
  // builder read, not just what it made of them.
  QStringList asked;
  kitwatch::AvailFlags flags;
  // This lookup has a value for any name, so these cases never reach the missing-option error;
  // that has its own test below.
  const QString formula = kitwatch::availFormula(
      [&](const QString& name) -> std::optional<QString> {
        asked << name;
        return QString::fromLatin1(c.value);
      },
      c.edition2, flags);
  EXPECT_EQ(formula, QString::fromLatin1(c.expected));
  // Equality with the edition checks both directions: edition 2 must ask for bOnPlaned, and
  // edition 1 must not.
  EXPECT_EQ(asked.contains(QStringLiteral("bOnPlaned")), c.edition2) << "edition-2 options are read only there";
  // The flags follow the same rule as the text: "True" and "" give true, "FALSE" and "false" give
  // false.
  EXPECT_EQ(flags.bOnOrder, QString::fromLatin1(c.value).toLower() != QLatin1String("false"));
}

INSTANTIATE_TEST_SUITE_P(Kitting, AvailFormulaCases, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A lookup without an answer differs from one that answers with an empty string: the empty string
// switches the option on (edition2AllOn), while an empty optional must throw.
TEST(AvailFormula, AMissingOptionIsAnError) {
  kitwatch::AvailFlags flags;
  EXPECT_THROW(kitwatch::availFormula([](const QString&) { return std::optional<QString>(); }, false, flags),
               std::runtime_error);
}

TEST(FreeItemTexts, TenPiecesAndOneConditionPerNamedItem) {
  EXPECT_EQ(
      kitwatch::FreeColumnList(QStringLiteral("T"), QStringLiteral("cFree")),
      QStringLiteral("T.cFree1,T.cFree2,T.cFree3,T.cFree4,T.cFree5,T.cFree6,T.cFree7,T.cFree8,T.cFree9,T.cFree10"));
  EXPECT_EQ(kitwatch::FreeColumnNames(QStringLiteral("Free")),
            QStringLiteral("Free1,Free2,Free3,Free4,Free5,Free6,Free7,Free8,Free9,Free10"));
  // Checks just the first two of the pieces, enough to fix the null replacement and the alias
  // numbering.
  EXPECT_TRUE(kitwatch::FreeColumnSelect(QStringLiteral("a"), QStringLiteral("cFree"), QStringLiteral("F"))
                  .startsWith(QStringLiteral("isnull(a.cFree1,space(20)) as F1,isnull(a.cFree2,space(20)) as F2,")));
  // The prefix is matched without regard to case, and the output uses the prefix passed in, so
  // "cfree10" comes out as A.cFree10. "cFreeX')" has no number after the prefix and yields no
  // condition, which keeps its quote and bracket out of the SQL. In the condition an empty B.Free3
  // compares A.cFree3 with itself and so matches any row; with B.Free3 = 'red', A.cFree3 must be
  // 'red' too.
  EXPECT_EQ(kitwatch::freeItemMatch({QStringLiteral("cFree3"), QStringLiteral("cfree10"), QStringLiteral("cFreeX')")},
                                    QStringLiteral("A"), QStringLiteral("cFree"), QStringLiteral("B"),
                                    QStringLiteral("Free")),
            QStringLiteral(" and (case when isnull(B.Free3,'')='' then isnull(A.cFree3,'') else isnull(B.Free3,'') "
                           "end) = isnull(A.cFree3,'') and (case when isnull(B.Free10,'')='' then isnull(A.cFree10,'') "
                           "else isnull(B.Free10,'') end) = isnull(A.cFree10,'')"));
  // No named items give an empty text rather than a dangling " and ", so the result can be
  // appended to a where clause as it is.
  EXPECT_TRUE(
      kitwatch::freeItemMatch({}, QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("d"))
          .isEmpty());
}

class ColumnDictionary : public KitFixture {
 protected:
  // A snapshot of the dictionary as text, one line per column in the form field|caption|flag. The
  // fixed order lets two snapshots be compared as strings; a null caption reads the same as an
  // empty one.
  QString dictionary() {
    return rows(
        QStringLiteral("select cfld, isnull(cCaption,''), bmustsel from aa_columndic where cKey = "
                       "'ZrWarppage_ProState' order by cfld"));
  }
};

TEST_F(ColumnDictionary, MustShowColumnsAndFreeItemCaptions) {
  // Setting the flag everywhere first means that the columns expected without it pass only if the
  // preparation really clears it.
  exec(QStringLiteral("update aa_columndic set bmustsel = 1 where cKey = 'ZrWarppage_ProState'"));
  ASSERT_TRUE(kitwatch::clsViZiru(session()).updateColSet());
  const QString after = dictionary();
  // Without this check an empty dictionary would pass the loop below, since its one blank line has
  // no field and reads as flag 0.
  EXPECT_TRUE(after.contains(QStringLiteral("cWhCode|")) && after.contains(QStringLiteral("InvCode|")));
  for (const QString& line : after.split(QLatin1Char('\n'))) {
    const QString field = line.section(QLatin1Char('|'), 0, 0);
    const bool must =
        field == QLatin1String("InvCode") || field == QLatin1String("sumiQuantity") || field == QLatin1String("cBatch");
    // Free-item columns are left out of the flag check; the other columns must carry the flag
    // exactly when they are one of the three named above.
    if (!field.startsWith(QLatin1String("cfree"))) {
      EXPECT_EQ(line.section(QLatin1Char('|'), 2, 2).toInt() != 0, must) << line.toStdString();
    }
  }
}

TEST_F(ColumnDictionary, AFailingStatementLeavesItAsItWas) {
  const QString before = dictionary();
  // Makes the first statement fail, then the second, and so on. If the preparation runs k
  // statements, round k + 1 finds nothing to break, must succeed and ends the loop.
  for (int n = 1;; ++n) {
    bool ok = false;
    bool fired = false;
    {
      // Lives only for the inner block: fired() has to be read before it goes, and the snapshot
      // query below must run after it has gone, or that query could be hit itself.
      db::testing::StatementFault fault(n);
      ok = kitwatch::clsViZiru(session()).updateColSet();
      fired = fault.fired();
    }
    if (!fired) {
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok) << "statement " << n;
    // Compared with the snapshot from before the first round, so small leftovers cannot build up
    // unnoticed from one failure to the next.
    EXPECT_EQ(dictionary(), before) << "statement " << n;
  }
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

class AccountOptions : public KitFixture {};

TEST_F(AccountOptions, ValueElseDefaultAndAMissingOptionIsAnError) {
  // Removes rows left by an interrupted run, so that the insert below meets no duplicates.
  exec(QStringLiteral("delete from Accinformation where cSysID = N'ST' and cName in (N'KW34Set', N'KW34Unset')"));
  exec(QStringLiteral(
      "insert into Accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values "
      "(N'ST', 934001, N'KW34Set', N'k', N'False', N'True'), (N'ST', 934002, N'KW34Unset', N'k', N'', N'True')"));
  // Value and default differ on purpose: "False" can only have come from cValue. The next check
  // has an empty cValue and must fall back to cDefault.
  EXPECT_EQ(session().GetAccOptionOrDefault(QStringLiteral("KW34Set"), QStringLiteral("ST")), QStringLiteral("False"));
  EXPECT_EQ(session().GetAccOptionOrDefault(QStringLiteral("KW34Unset"), QStringLiteral("ST")), QStringLiteral("True"));
  EXPECT_THROW(session().GetAccOptionOrDefault(QStringLiteral("KW34None"), QStringLiteral("ST")), std::runtime_error);
  exec(QStringLiteral("delete from Accinformation where cSysID = N'ST' and cName in (N'KW34Set', N'KW34Unset')"));
}

}  // namespace
}  // namespace kittest

#include "host/db/account/account_object.h"

namespace kittest {
namespace {

TEST_F(AccountOptions, StockStartAndCalendarPeriods) {
  // The stock start date belongs to the shared account data, so the old value is kept here and
  // written back at the end.
  const QString kept =
      first(QStringLiteral("select cValue from Accinformation where cSysID = N'ST' and cName = N'dSTFirstDate'"));
  exec(QStringLiteral(
      "update Accinformation set cValue = N'2026-01-01' where cSysID = N'ST' and cName = N'dSTFirstDate'"));
  // Loaded after the update, because the account must see the new date; the empty date further
  // down is likewise read through a fresh load.
  const std::shared_ptr<host::Account> account = host::Account::load(conn_);
  EXPECT_EQ(account->STStartDate(), QDate(2026, 1, 1));
  // 2028 is a leap year, so a fixed 28-day February would fail on the end date.
  const hostapi::Account::Period feb = account->AllPeriod(2028, 2);
  EXPECT_EQ(feb.BeginDate, QDate(2028, 2, 1));
  EXPECT_EQ(feb.EndDate, QDate(2028, 2, 29));
  // A month outside 1 to 12 gives an invalid date instead of running over into the next year.
  EXPECT_FALSE(account->AllPeriod(2026, 13).BeginDate.isValid());
  exec(QStringLiteral("update Accinformation set cValue = N'' where cSysID = N'ST' and cName = N'dSTFirstDate'"));
  EXPECT_FALSE(host::Account::load(conn_)->STStartDate().isValid());
  exec(QStringLiteral("update Accinformation set cValue = ? where cSysID = N'ST' and cName = N'dSTFirstDate'"), {kept});
}

}  // namespace
}  // namespace kittest
