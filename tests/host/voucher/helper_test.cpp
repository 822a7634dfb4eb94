// The host helper's voucher operations on the demo account: the proposed
// number from a head row still being edited, the text test, the empty
// template and the archive objects it does not hold.

#include "common/listdoc/listdoc.h"
#include "host/services/core/host_helper_service.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Checks the helper's document and numbering operations without saving a voucher. The numbering
// and template tests start from editedHead, which builds a one-row head recordset, and hand it to
// the helper directly or as a DOM document. The system object is built on the account opened in
// SetUp, so the account has to be open first, and TearDown closes it.
class HelperOnDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
    system_ = std::make_shared<testsupport::FakeSystem>(account_);
  }
  void TearDown() override { account_.Close(); }

  // A material-out head template with one new row being edited.
  db::Recordset editedHead(const QVariant& date) {
    db::Recordset head;
    // The false condition fetches the columns without rows, and editprop is added as a constant
    // column so that it reaches the document too. The batch lock leaves the new row pending in the
    // recordset, since no batch update follows.
    head.Open(QStringLiteral("select *, 'A' as editprop from RecordOutQ where 1=2"), account_, db::adOpenStatic,
              db::adLockBatchOptimistic);
    head.AddNew();
    head.Fields().Item(QStringLiteral("cwhcode")).setValue(QStringLiteral("01"));
    // A null date leaves ddate unset, which is the case where the helper has to find a month
    // itself.
    if (!date.isNull()) head.Fields().Item(QStringLiteral("ddate")).setValue(date);
    return head;
  }

  db::Connection account_;
  std::shared_ptr<testsupport::FakeSystem> system_;
  host::HostHelperService helper_;
};

TEST_F(HelperOnDemo, VoucherCodeFollowsTheHeadRowsDate) {
  db::Recordset head = editedHead(QStringLiteral("2032-09-30"));
  const xml::DomDocument doc = helper_.RecordsetToDom(head);
  short flag1 = 0;
  short flag2 = 0;
  // The number is prefix, year and month, then a four-digit serial: 0412 with 2032-09-30 gives CK,
  // 203209, 0001. The same document under 0304 changes the prefix alone.
  EXPECT_EQ(helper_.GetVoucherCode(*system_, QStringLiteral("0412"), doc, flag1, flag2),
            QStringLiteral("CK2032090001"));
  EXPECT_EQ(flag1, 0);
  EXPECT_EQ(flag2, 0);
  EXPECT_EQ(helper_.GetVoucherCode(*system_, QStringLiteral("0304"), doc, flag1, flag2),
            QStringLiteral("DB2032090001"));
}

TEST_F(HelperOnDemo, VoucherCodeWithoutDateTakesTodaysMonth) {
  db::Recordset head = editedHead(QVariant());
  short flag = 0;
  const QString code =
      helper_.GetVoucherCode(*system_, QStringLiteral("0412"), helper_.RecordsetToDom(head), flag, flag);
  EXPECT_EQ(code,
            QStringLiteral("CK") + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral("0001"));
}

TEST_F(HelperOnDemo, HasTextIsTrueForAnyNonEmptyText) {
  const struct {
    QVariant value;
    bool expected;
  } cases[] = {{QStringLiteral("PT001"), true}, {QStringLiteral(" "), true},
               {QStringLiteral("0"), true},     {QString(), false},
               {QStringLiteral(""), false},     {QVariant(), false}};
  for (const auto& c : cases) EXPECT_EQ(helper_.HasText(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_F(HelperOnDemo, TemplateDocumentHasTheColumnsAndNoRows) {
  db::Recordset head = editedHead(QStringLiteral("2032-09-30"));
  const xml::DomDocument doc = helper_.GetTemplateDocument(head);
  const listdoc::ListDoc list(doc);
  // The source holds one row, so zero here shows that the template drops rows and not just that it
  // was given none.
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_TRUE(list.columnNames().contains(QStringLiteral("ddate")));
  EXPECT_TRUE(list.columnNames().contains(QStringLiteral("editprop")));
  db::Recordset back = helper_.DomToRecordset(doc);
  EXPECT_EQ(back.RecordCount(), 0);
  EXPECT_EQ(back.Fields().Count(), head.Fields().Count());
  // The recordset it was made from keeps its row.
  EXPECT_EQ(head.RecordCount(), 1);
}

TEST_F(HelperOnDemo, HoldsNoArchiveObjects) {
  EXPECT_EQ(helper_.GetArchiveObject(QStringLiteral("FG001"), QStringLiteral("inventory")), nullptr);
}

}  // namespace
