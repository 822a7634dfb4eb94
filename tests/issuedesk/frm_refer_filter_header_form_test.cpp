// The refer form's filter-header boxes on the demo account: the warehouse
// box typed (by name, by code, in any case, with an unknown second part,
// emptied, with result lines present) and picked, the check of the ticked
// lines' items against the chosen warehouses answered No, and the date box.

#include "frm_refer_lists_support.h"
#include "refer_lists_support.h"

#include "host/ui/referclient/picker_dialog.h"
#include "support/clerk_language.h"

#include <QTableWidget>

#include <functional>
#include <utility>

namespace issuedesktest {
namespace {

const QString kNoSuchWarehouse = QStringLiteral("输入的仓库不存在，请重新录入！");
const QString kAskClearResult = QStringLiteral("此操作将清空工作结果列表数据，是否继续？");

TEST_F(ReferFormListsTest, WarehouseBoxTakesNamesAndCodesAndRefusesAWholeEntry) {
  ASSERT_NE(open(0), nullptr);
  QLineEdit* box = grid().Getckck();
  struct Case {
    const char* typed;
    const char16_t* shown;  // the box afterwards
    const char* sCkck;      // the accepted codes afterwards
    bool refused;
  };
  const Case cases[] = {
      {"01", u"原材料库", "N'01'", false},
      {"半成品库, 02", u"半成品库,零部件库", "N'03',N'02'", false},
      {"原材料库,ZZ", u"半成品库,零部件库", "N'03',N'02'", true},          // old text back, codes kept
      {"04,半成品库,04", u"成品库,半成品库", "N'04',N'03',N'04'", false},  // a name once, its code as typed
      {"", u"", "", false},                                                // emptied: no warehouse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const qsizetype before = messages().size();
    typeWarehouse(QString::fromUtf8(c.typed));
    EXPECT_EQ(box->text(), QString::fromUtf16(c.shown));
    EXPECT_EQ(form_->state().sCkck, QString::fromUtf8(c.sCkck));
    const QStringList shown = messages().mid(before);
    EXPECT_EQ(shown, c.refused ? QStringList{kNoSuchWarehouse} : QStringList());
  }
}

// A warehouse that exists but lies outside the clerk's data rights is
// refused as such, naming it; one that does not exist as not existing.
TEST_F(ReferFormListsTest, AWarehouseOutsideTheClerksRightsIsRefusedAsSuch) {
  QString error;
  login_ = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("clerk"), QStringLiteral("clerk"),
                                    QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(login_, nullptr) << error.toStdString();
  ASSERT_TRUE(facade_->Login(login_));
  ASSERT_NE(open(0), nullptr);
  QLineEdit* box = grid().Getckck();
  struct Case {
    const char* typed;
    const char16_t* shown;    // the box afterwards
    const char16_t* message;  // empty: none
  };
  const Case cases[] = {
      {"01", u"原材料库", u""},
      {"05", u"原材料库", u"您没有仓库“05”的权限，请重新录入！"},  // he may only read it
      {"02,成品库", u"原材料库", u"您没有仓库“成品库”的权限，请重新录入！"},
      {"ZZ", u"原材料库", u"输入的仓库不存在，请重新录入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const qsizetype before = messages().size();
    typeWarehouse(QString::fromUtf8(c.typed));
    EXPECT_EQ(box->text(), QString::fromUtf16(c.shown));
    const QString message = QString::fromUtf16(c.message);
    EXPECT_EQ(messages().mid(before), message.isEmpty() ? QStringList() : QStringList{message});
  }
}

TEST_F(ReferFormListsTest, WarehouseCodesCompareWithoutCase) {
  ASSERT_NE(open(0), nullptr);
  // A code with letters, added for this test and taken away after it.
  db::Connection& c = account_;
  c.Execute(
      QStringLiteral("insert into Warehouse (cWhCode, cWhName, cDepCode, bProxyWh, iSTConMode, bInAvailCalcu, bMRP) "
                     "values (N'WA', N'试验库', N'03', 0, 0, 1, 1)"));
  typeWarehouse(QStringLiteral("wa"));
  EXPECT_EQ(grid().Getckck()->text(), QStringLiteral("试验库"));
  EXPECT_EQ(form_->state().sCkck, QStringLiteral("N'WA'"));
  c.Execute(QStringLiteral("delete from Warehouse where cWhCode = N'WA'"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferFormListsTest, WarehouseBoxWithResultLinesAsksFirst) {
  ASSERT_NE(open(0), nullptr);
  typeWarehouse(QStringLiteral("01"));
  grid().SetResultDom(QVariant::fromValue(listOf({QStringLiteral("allocateid"), QStringLiteral("iquantity")},
                                                 {{{QStringLiteral("allocateid"), QStringLiteral("1")},
                                                   {QStringLiteral("iquantity"), QStringLiteral("1")}}})
                                              .document()));
  ASSERT_EQ(grid().ResultList().rows(), 2);
  // Even an unchanged text asks; No keeps the result lines and the old text.
  script_.answerMsgBox(ui::No, kAskClearResult);
  typeWarehouse(QStringLiteral("02"));
  EXPECT_EQ(grid().Getckck()->text(), QStringLiteral("原材料库"));
  EXPECT_EQ(form_->state().sCkck, QStringLiteral("N'01'"));
  EXPECT_EQ(grid().ResultList().rows(), 2);
  script_.answerMsgBox(ui::Yes, kAskClearResult);
  typeWarehouse(QStringLiteral("02"));
  EXPECT_EQ(grid().Getckck()->text(), QStringLiteral("零部件库"));
  EXPECT_EQ(form_->state().sCkck, QStringLiteral("N'02'"));
  EXPECT_EQ(grid().ResultList().rows(), 1);
}

// A question that fails is a No: the result lines and the old warehouse stay.
TEST_F(ReferFormListsTest, AWarehouseQuestionThatFailsKeepsTheResultLines) {
  ASSERT_NE(open(0), nullptr);
  typeWarehouse(QStringLiteral("01"));
  grid().SetResultDom(QVariant::fromValue(listOf({QStringLiteral("allocateid"), QStringLiteral("iquantity")},
                                                 {{{QStringLiteral("allocateid"), QStringLiteral("1")},
                                                   {QStringLiteral("iquantity"), QStringLiteral("1")}}})
                                              .document()));
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    script_.failMsgBox(how, kAskClearResult);
    typeWarehouse(QStringLiteral("02"));
    EXPECT_EQ(grid().Getckck()->text(), QStringLiteral("原材料库"));
    EXPECT_EQ(form_->state().sCkck, QStringLiteral("N'01'"));
    EXPECT_EQ(grid().ResultList().rows(), 2);
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
}

TEST_F(ReferFormListsTest, WarehousePickerWritesTheChosenNamesAndChecksThem) {
  ASSERT_NE(open(0), nullptr);
  script_.answerDialog(
      [](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        // Every warehouse of the demo: five stock warehouses and three that transfers go into.
        EXPECT_EQ(table->rowCount(), 8);
        table->item(3, 0)->setCheckState(Qt::Checked);
        table->item(0, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  form_->BtnClickGotFocus();
  form_->BtnClick();
  EXPECT_EQ(grid().Getckck()->text(), QStringLiteral("原材料库,成品库"));
  EXPECT_EQ(form_->state().sCkck, QStringLiteral("N'01',N'04'"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// The warehouse box's picker captions its columns in the clerk's language.
TEST_F(ReferFormListsTest, TheWarehousePickerCaptionsItsColumnsInTheClerksLanguage) {
  struct Case {
    const char* language;
    QStringList captions;
  };
  // The picker takes several warehouses: its tick column comes first, without a caption.
  const Case cases[] = {{"zh-cn", {"", "仓库编码", "仓库名称"}},
                        {"zh-tw", {"", "倉庫編碼", "倉庫名稱"}},
                        {"en-us", {"", "Warehouse code", "Warehouse name"}}};
  testsupport::ClerkLanguage language;
  ASSERT_NE(open(0), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language.set(c.language);
    QStringList shown;
    cancelPickerReadingCaptions(shown);
    form_->BtnClickGotFocus();
    form_->BtnClick();
    EXPECT_EQ(shown, c.captions);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// Answered No, or asked in a box that fails (which is a No), the lines of
// items the warehouse does not list are unchecked.
TEST_F(ReferFormListsTest, ItemsOutsideTheWarehouseAnsweredNoAreUnchecked) {
  const QString question = QStringLiteral("在仓库存货对照表中不存在,是否继续?");
  const std::pair<const char*, std::function<void()>> answers[] = {
      {"no", [&] { script_.answerMsgBox(ui::No, question); }},
      {"the screen service throws", [&] { script_.failMsgBox(ui::BoxFailure::Throws, question); }},
      {"no box is shown", [&] { script_.failMsgBox(ui::BoxFailure::NoBox, question); }},
      {"an answer of no button", [&] { script_.failMsgBox(ui::BoxFailure::NoSuchButton, question); }},
  };
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    ASSERT_NE(open(0), nullptr);
    const QStringList codes = firstColumn(
        QStringLiteral("select distinct mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode"));
    query({{QStringLiteral("mocode"), codes[0]}});
    query({{QStringLiteral("mocode"), codes[1]}});
    hostapi::VouchList& body = grid().BodyList();
    ASSERT_GT(body.rows(), 1);
    const QStringList items = column(body, QStringLiteral("invcode"));
    // The finished-goods store keeps none of the component items.
    const QStringList kept = firstColumn(QStringLiteral("select cinvcode from WhInvContrapose where cwhcode = N'04'"));
    QStringList outside;
    for (const QString& item : items)
      if (!kept.contains(item, Qt::CaseInsensitive) && !outside.contains(item)) outside << item;
    ASSERT_FALSE(outside.isEmpty());
    for (int r = 1; r < body.rows(); ++r) grid().setBodyTextMatrix(r, QStringLiteral("qty_sub"), QStringLiteral("7"));

    answer();
    const qsizetype before = messages().size();
    typeWarehouse(QStringLiteral("04"));
    const QStringList shown = messages().mid(before);
    ASSERT_EQ(shown.size(), 1);
    for (const QString& item : outside) EXPECT_TRUE(shown.first().contains(item)) << item.toStdString();
    for (int r = 1; r < body.rows(); ++r) {
      SCOPED_TRACE(r);
      const bool out = outside.contains(items[r - 1]);
      EXPECT_EQ(body.TextMatrix(r, 0), out ? QString() : QStringLiteral("Y"));
      EXPECT_EQ(grid().BodyTextMatrix(r, QStringLiteral("qty_sub")),
                out ? QStringLiteral("0.00") : QStringLiteral("7"));
      if (out) {
        EXPECT_EQ(grid().BodyTextMatrix(r, QStringLiteral("js_sub")), QStringLiteral("0.00"));
      }
    }
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
}

// An item issued from a warehouse that does not list it goes on only on a
// Yes: a box that fails leaves the cell as it was, as No does.
TEST_F(ReferFormListsTest, AnItemOutsideTheWarehouseIsTakenOnlyOnAYes) {
  ASSERT_NE(open(0), nullptr);
  const QString item = firstColumn(QStringLiteral("select min(cInvCode) from Inventory where cInvCode not in (select "
                                                  "cinvcode from WhInvContrapose where cwhcode = N'04')"))
                           .value(0);
  ASSERT_FALSE(item.isEmpty());
  const QString question = QStringLiteral("存货%1在仓库存货对照表中不存在,是否继续?").arg(item);
  script_.answerMsgBox(ui::Yes, question);
  EXPECT_TRUE(form_->CheckWhInvContrapose(QStringLiteral("04"), item));
  script_.answerMsgBox(ui::No, question);
  EXPECT_FALSE(form_->CheckWhInvContrapose(QStringLiteral("04"), item));
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    script_.failMsgBox(how, question);
    EXPECT_FALSE(form_->CheckWhInvContrapose(QStringLiteral("04"), item));
  }
  EXPECT_EQ(messages().size(), 5);
}

TEST_F(ReferFormListsTest, DateBoxIsNormalisedOrEmptied) {
  ASSERT_NE(open(0), nullptr);
  QLineEdit* box = grid().Getckrq();
  struct Case {
    const char* typed;
    const char* shown;
    bool refused;
  };
  for (const Case& c : {Case{"2024.06.05", "2024-06-05", false}, Case{"240605", "2024-06-05", false},
                        Case{"2024-1-5", "", true}, Case{"2024-13-01", "", true}, Case{"  ", "  ", false}}) {
    SCOPED_TRACE(c.typed);
    const qsizetype before = messages().size();
    box->setText(QString::fromLatin1(c.typed));
    form_->CkrqLostFocus();
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(messages().mid(before), c.refused ? QStringList{QStringLiteral("输入的日期不合法!")} : QStringList());
  }
}

}  // namespace
}  // namespace issuedesktest
