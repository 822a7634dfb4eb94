// The check-result dialog over a check document: acknowledging only or not,
// captions and rows, number formats by column name, widths and the OK
// button's place, and the answer the refer form stores.

#include "support.h"

#include "host/services/voucherco/voucher_co.h"
#include "hostapi/login.h"
#include "hostapi/super_grid.h"
#include "issuedesk/forms/frm_sys_check.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

namespace issuedesktest {
namespace {

using issuedesk::frmSysCheck;

QString checkDocument(const QString& zeroout) {
  return QStringLiteral(
             "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00C04FC2A2B9' xmlns:rs='urn:schemas-microsoft-com:rowset' "
             "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'/><rs:data>") +
         zeroout + QStringLiteral("</rs:data></xml>");
}

xml::DomDocument load(const QString& text) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text));
  return doc;
}

const QString kThreeByTwo = QStringLiteral(
    "<zeroout okonly='1'><zerocaption cinvcode='存货编码' iavaquantity='可用量' inum='件数'/>"
    "<z:row cinvcode='01001' iavaquantity='1234.5' inum='3'/>"
    "<z:row cinvcode='01002' iavaquantity='-4' inum='x'/></zeroout>"
    "<zeroout okonly='0'><zerocaption a='second block'/></zeroout>");

class SysCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    co_ = std::make_shared<host::VoucherCO>();
    QString error;
    ASSERT_TRUE(co_->IniLogin(login_, error)) << error.toStdString();
    account_ = co_->Login()->GetAccount();
    ASSERT_NE(account_, nullptr);
    // The expectations below are written for the demo account's two places.
    ASSERT_EQ(account_->FormatQuanDecString(), QStringLiteral("#,##0.00"));
    ASSERT_EQ(account_->FormatNumDecString(), QStringLiteral("#,##0.00"));
    ASSERT_EQ(account_->FormatExchDecString(), QStringLiteral("#,##0.00"));
  }
  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<host::VoucherCO> co_;
  std::shared_ptr<hostapi::Account> account_;
};

TEST(CheckColumnFormat, ByNameInAnyCase) {
  using F = issuedesk::CheckCellFormat;
  const std::pair<const char*, F> cases[] = {
      {"iquantity", F::Quantity},
      {"iCurQuantity", F::Quantity},
      {"IFORQUANTITY", F::Quantity},
      {"iavaquantity", F::Quantity},
      {"topstock", F::Quantity},
      {"lowstock", F::Quantity},
      {"moretopstock", F::Quantity},
      {"LessLowStock", F::Quantity},
      {"inum", F::Pieces},
      {"icurnum", F::Pieces},
      {"iAvaNum", F::Pieces},
      {"ifornum", F::Pieces},
      {"iinvexchrate", F::ExchangeRate},
      {"cinvcode", F::Text},
      {"iquantity2", F::Text},
      {"", F::Text},
  };
  for (const auto& [name, format] : cases)
    EXPECT_EQ(issuedesk::CheckColumnFormat(QString::fromLatin1(name)), format) << name;
}

TEST(SysCheckGeometry, WidthsAndTheOkButtonInTwips) {
  EXPECT_EQ(issuedesk::SysCheckColumnWidth(0, 3), 400);
  EXPECT_EQ(issuedesk::SysCheckColumnWidth(1, 3), 1200);
  EXPECT_EQ(issuedesk::SysCheckColumnWidth(2, 3), 1200);
  EXPECT_EQ(issuedesk::SysCheckColumnWidth(3, 3), 0) << "the last column keeps the default";
  EXPECT_EQ(issuedesk::SysCheckColumnWidth(0, 0), 0);
  EXPECT_EQ(issuedesk::SysCheckOkButtonLeft(true), 8280);
  EXPECT_EQ(issuedesk::SysCheckOkButtonLeft(false), issuedesk::kOkButtonLeft);
  EXPECT_LT(issuedesk::kOkButtonLeft, issuedesk::kCancelButtonLeft);
}

TEST_F(SysCheckTest, ReadsTheFirstBlockAndFormatsByColumnName) {
  const issuedesk::SysCheckContent content = issuedesk::ReadCheckDocument(load(checkDocument(kThreeByTwo)));
  EXPECT_TRUE(content.okOnly);
  EXPECT_EQ(content.captions, (QStringList{"存货编码", "可用量", "件数"}));
  ASSERT_EQ(content.rows.size(), 2u);
  ASSERT_EQ(content.rows[0].size(), 3u) << "namespace declarations are no cells";

  const issuedesk::SysCheckGrid grid = issuedesk::BuildSysCheckGrid(content, account_.get());
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.cols, 4);
  const std::vector<std::vector<QString>> expected{
      {"", "存货编码", "可用量", "件数"},
      {"", "01001", "1,234.50", "3.00"},
      {"", "01002", "-4.00", "x"},
  };
  EXPECT_EQ(grid.cells, expected);

  EXPECT_EQ(issuedesk::FormatCheckCell(QStringLiteral("iinvexchrate"), QStringLiteral("2.5"), account_.get()),
            QStringLiteral("2.50"));
  EXPECT_EQ(issuedesk::FormatCheckCell(QStringLiteral("cinvcode"), QStringLiteral("1234.5"), account_.get()),
            QStringLiteral("1234.5"))
      << "other columns as the document holds them";
  EXPECT_EQ(issuedesk::FormatCheckCell(QStringLiteral("iquantity"), QStringLiteral("1234.5"), nullptr),
            QStringLiteral("1234.5"));
}

TEST_F(SysCheckTest, MissingBlocksGiveAnEmptyGridWithBothButtons) {
  struct Case {
    const char* zeroout;
    int rows;
    int cols;
    bool okOnly;
  } cases[] = {
      {"", 1, 1, false},
      {"<zeroout><z:row a='1' b='2'/></zeroout>", 2, 3, false},
      {"<zeroout okonly='yes'><zerocaption a='A'/></zeroout>", 1, 2, false},
      {"<zeroout okonly='1'/>", 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeroout);
    const auto content = issuedesk::ReadCheckDocument(load(checkDocument(QString::fromUtf8(c.zeroout))));
    EXPECT_EQ(content.okOnly, c.okOnly);
    const auto grid = issuedesk::BuildSysCheckGrid(content, account_.get());
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.cols, c.cols);
  }
}

TEST_F(SysCheckTest, OkOnlyShowsOneButtonAtTheCancelPlaceAndAnswersGoOn) {
  frmSysCheck dialog(load(checkDocument(kThreeByTwo)), account_);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统提示"));
  EXPECT_TRUE(dialog.bOkOnly);
  EXPECT_TRUE(dialog.cmdCommand2()->isHidden());
  EXPECT_EQ(dialog.cmdCommand1()->x(), 8280 / issuedesk::kTwipsPerPixel);
  // A header row and two lines; an empty first column and one per caption.
  EXPECT_EQ(dialog.SuperGrid1()->Cols(), 4);
  EXPECT_EQ(dialog.SuperGrid1()->Rows(), 3);
  EXPECT_EQ(dialog.SuperGrid1()->FixedRows(), 1);
  EXPECT_EQ(dialog.SuperGrid1()->ColWidth(0), 400 / issuedesk::kTwipsPerPixel);
  EXPECT_EQ(dialog.SuperGrid1()->ColWidth(1), 1200 / issuedesk::kTwipsPerPixel);
  EXPECT_EQ(dialog.SuperGrid1()->TextMatrix(1, 2), QStringLiteral("1,234.50"));
  EXPECT_EQ(dialog.SuperGrid1()->ColAlignment(2), 2) << "quantities stand right";
  EXPECT_EQ(dialog.SuperGrid1()->TextMatrix(0, 1), QStringLiteral("存货编码"));

  const QImage shot = dialog.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QStringLiteral("/frm_sys_check.png"));

  dialog.cmdCommand1_Click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.bGoOn, std::optional<bool>(true));
  EXPECT_TRUE(dialog.bOkOnly);
}

TEST_F(SysCheckTest, BothButtonsOtherwiseAndCancelStops) {
  const xml::DomDocument doc = load(checkDocument(QStringLiteral(
      "<zeroout okonly='0'><zerocaption cinvcode='存货编码' iquantity='数量' cinvname='存货名称'/>"
      "<z:row cinvcode='01001' iquantity='5' cinvname='十六寸遥控落地扇电机组件（加强型）'/></zeroout>")));
  frmSysCheck dialog(doc, account_);
  dialog.show();
  // A name wider than its column widens the column; short texts keep theirs.
  EXPECT_GT(dialog.SuperGrid1()->ColWidth(3), 1200 / issuedesk::kTwipsPerPixel);
  EXPECT_EQ(dialog.SuperGrid1()->ColWidth(1), 1200 / issuedesk::kTwipsPerPixel);
  EXPECT_FALSE(dialog.bOkOnly);
  EXPECT_FALSE(dialog.cmdCommand2()->isHidden());
  EXPECT_EQ(dialog.cmdCommand1()->x(), issuedesk::kOkButtonLeft / issuedesk::kTwipsPerPixel);
  EXPECT_EQ(dialog.cmdCommand2()->x(), 8280 / issuedesk::kTwipsPerPixel);
  dialog.cmdCommand2_Click();
  EXPECT_EQ(dialog.bGoOn, std::optional<bool>(false));
  EXPECT_FALSE(dialog.bOkOnly);

  frmSysCheck again(doc, account_);
  again.cmdCommand1_Click();
  EXPECT_EQ(again.bGoOn, std::optional<bool>(true));
  EXPECT_FALSE(again.bOkOnly);
}

TEST_F(SysCheckTest, ClosingTheWindowSetsNeither) {
  frmSysCheck dialog(load(checkDocument(kThreeByTwo)), account_);
  dialog.show();
  dialog.close();
  EXPECT_FALSE(dialog.bGoOn.has_value());
  EXPECT_TRUE(dialog.bOkOnly) << "the document allowed only acknowledging";
}

}  // namespace
}  // namespace issuedesktest
