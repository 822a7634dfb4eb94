// Voucher numbers on the demo account: a free proposal is kept, a taken one
// is replaced by the seed's next, a rolled-back run consumes none.

#include "host/db/account/sql_util.h"
#include "host/services/core/voucher_numbering.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

using host::proposeVoucherCode;
using host::takeVoucherCode;

class Numbering : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
    run_.Open(text);
  }
  void TearDown() override {
    if (run_.InTransaction()) run_.RollbackTrans();
    run_.Close();
    // The account is shared by the binary's tests: the numbers used here go.
    host::sql::exec(account_, QStringLiteral("delete from VoucherCodeSeed"));
    host::sql::exec(account_, QStringLiteral("delete from rdrecord11 where cCode like N'CK2031%'"));
    account_.Close();
  }
  QVariant seed(const QString& card, const QString& prefix) {
    return host::sql::scalar(
        account_, QStringLiteral("select iNextNumber from VoucherCodeSeed where cCardNumber = @c and cPrefix = @p"),
        {{QStringLiteral("@c"), card}, {QStringLiteral("@p"), prefix}});
  }
  // A saved material-out voucher holding `code`.
  void saveHead(const QString& code) {
    host::sql::exec(
        account_, QStringLiteral("insert into rdrecord11 (cCode, cWhCode, dDate) values (@code, N'01', N'2026-06-01')"),
        {{QStringLiteral("@code"), code}});
  }

  db::Connection account_;
  db::Connection run_;
};

TEST_F(Numbering, ProposalIsPrefixMonthAndSerialAndReadsOnly) {
  const QDate date(2031, 1, 15);
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), QStringLiteral("CK2031010001"));
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0304"), date), QStringLiteral("DB2031010001"));
  // Proposing twice takes nothing.
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), QStringLiteral("CK2031010001"));
  EXPECT_TRUE(seed(QStringLiteral("0412"), QStringLiteral("CK203101")).isNull());
}

TEST_F(Numbering, FreeProposalIsKeptAndMovesTheSeedPastIt) {
  const QDate date(2031, 2, 1);
  run_.BeginTrans();
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("CK2031020001"), date),
            QStringLiteral("CK2031020001"));
  // A number further on in the series is kept too, and the seed jumps past it.
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("CK2031020007"), date),
            QStringLiteral("CK2031020007"));
  // A free number outside the series is kept and leaves the seed alone.
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("HAND-1"), date), QStringLiteral("HAND-1"));
  run_.CommitTrans();
  EXPECT_EQ(seed(QStringLiteral("0412"), QStringLiteral("CK203102")).toInt(), 8);
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), QStringLiteral("CK2031020008"));
}

TEST_F(Numbering, TakenProposalIsReplacedByTheSeedsNextFreeNumber) {
  const QDate date(2031, 3, 1);
  saveHead(QStringLiteral("CK2031030001"));
  saveHead(QStringLiteral("CK2031030002"));
  run_.BeginTrans();
  // Two vouchers of one run were both proposed the same number outside the
  // run's transaction: the second gets the next one.
  const QString first = takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("CK2031030001"), date);
  EXPECT_EQ(first, QStringLiteral("CK2031030003"));
  host::sql::exec(run_, QStringLiteral("insert into rdrecord11 (cCode, cWhCode) values (@code, N'01')"),
                  {{QStringLiteral("@code"), first}});
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("CK2031030003"), date),
            QStringLiteral("CK2031030004"));
  // An empty proposal takes the next one as well.
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QString(), date), QStringLiteral("CK2031030005"));
  run_.CommitTrans();
  EXPECT_EQ(seed(QStringLiteral("0412"), QStringLiteral("CK203103")).toInt(), 6);
}

TEST_F(Numbering, RolledBackRunConsumesNoNumber) {
  const QDate date(2031, 4, 1);
  const QString proposal = proposeVoucherCode(account_, QStringLiteral("0412"), date);
  run_.BeginTrans();
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), proposal, date), proposal);
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), QString(), date), QStringLiteral("CK2031040002"));
  // Proposals are made outside the run's transaction while it is open: they
  // see nothing of it, and wait for nothing.
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), proposal);
  run_.RollbackTrans();
  EXPECT_TRUE(seed(QStringLiteral("0412"), QStringLiteral("CK203104")).isNull());
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), proposal);

  // The next run gets the same numbers again, and its commit keeps them.
  run_.BeginTrans();
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0412"), proposal, date), proposal);
  run_.CommitTrans();
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), QStringLiteral("CK2031040002"));
}

TEST_F(Numbering, TwoRunsNumberOnFromEachOther) {
  const QDate date(2031, 5, 1);
  for (const char* expected : {"CK2031050001", "CK2031050002"}) {
    const QString proposal = proposeVoucherCode(account_, QStringLiteral("0412"), date);
    EXPECT_EQ(proposal, QString::fromLatin1(expected));
    run_.BeginTrans();
    const QString code = takeVoucherCode(run_, QStringLiteral("0412"), proposal, date);
    host::sql::exec(run_, QStringLiteral("insert into rdrecord11 (cCode, cWhCode) values (@code, N'01')"),
                    {{QStringLiteral("@code"), code}});
    run_.CommitTrans();
    EXPECT_EQ(code, QString::fromLatin1(expected));
  }
}

TEST_F(Numbering, QuotesInPrefixesAreValuesNotSql) {
  const QDate date(2031, 6, 1);
  const QString prefix = QStringLiteral("D'B';--");
  const int rules = host::sql::scalar(account_, QStringLiteral("select count(*) from VoucherCodeRule")).toInt();
  host::sql::exec(account_, QStringLiteral("update VoucherCodeRule set cPrefix = @p where cCardNumber = N'0304'"),
                  {{QStringLiteral("@p"), prefix}});
  const QString expected = prefix + QStringLiteral("2031060001");
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0304"), date), expected);
  run_.BeginTrans();
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0304"), expected, date), expected);
  // A proposal with quotes of its own is compared as a value too.
  EXPECT_EQ(takeVoucherCode(run_, QStringLiteral("0304"), QStringLiteral("O'Neil"), date), QStringLiteral("O'Neil"));
  run_.CommitTrans();
  EXPECT_EQ(seed(QStringLiteral("0304"), prefix + QStringLiteral("203106")).toInt(), 2);
  EXPECT_EQ(host::sql::scalar(account_, QStringLiteral("select count(*) from VoucherCodeRule")).toInt(), rules);
  host::sql::exec(account_, QStringLiteral("update VoucherCodeRule set cPrefix = N'DB' where cCardNumber = N'0304'"));
}

// A card without a rule numbers by the month alone, with four digits, from
// its month's seed when it has one; a rule's serial length counts.
TEST_F(Numbering, CardWithoutRuleNumbersByTheMonthAlone) {
  const QDate date(2031, 7, 3);
  host::sql::exec(account_, QStringLiteral("update VoucherCodeRule set iSerialLength = 6 where cCardNumber = N'0412'"));
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0412"), date), QStringLiteral("CK203107000001"));
  host::sql::exec(account_, QStringLiteral("update VoucherCodeRule set iSerialLength = 4 where cCardNumber = N'0412'"));
  host::sql::exec(account_, QStringLiteral("insert into VoucherCodeSeed (cCardNumber, cPrefix, iNextNumber) "
                                           "values (N'0304', N'DB203107', 12), (N'0304', N'203107', 5)"));
  host::sql::exec(account_,
                  QStringLiteral("update VoucherCodeRule set cCardNumber = N'X304' where cCardNumber = N'0304'"));
  const QString withoutRule = proposeVoucherCode(account_, QStringLiteral("0304"), date);
  host::sql::exec(account_,
                  QStringLiteral("update VoucherCodeRule set cCardNumber = N'0304' where cCardNumber = N'X304'"));
  EXPECT_EQ(withoutRule, QStringLiteral("2031070005"));
  EXPECT_EQ(proposeVoucherCode(account_, QStringLiteral("0304"), date), QStringLiteral("DB2031070012"));
}

TEST_F(Numbering, CardWithoutVoucherTableOrDateIsRefused) {
  EXPECT_THROW(proposeVoucherCode(account_, QStringLiteral("9999"), QDate(2031, 7, 1)), std::invalid_argument);
  EXPECT_THROW(proposeVoucherCode(account_, QStringLiteral("0412"), QDate()), std::invalid_argument);
  EXPECT_THROW(takeVoucherCode(run_, QStringLiteral("0412"), QStringLiteral("x"), QDate()), std::invalid_argument);
}

}  // namespace
