// The splitter's cell rules under the demo clerk's data rights: he may write
// to the raw-material and parts warehouses only, take the stock and workshop
// departments, the send and receive types granted him and the material
// vendors; the demo administrator is not limited. CheckTransOut lifts the
// warehouse rights of the receiving warehouse alone.

#include "frm_split_support.h"

#include "host/services/account/login.h"
#include "issuedesk/cls_product_facade.h"
#include "platform/com/object.h"

namespace issuedesktest {
namespace {

struct RightsCase {
  const char* user;  // "demo" or "clerk"
  bool checkTransOut;
  int mode;
  const char* column;
  const char* typed;
  const char* refusal;    // "" when the edit is accepted
  const char* shown;      // the cell afterwards
  const char* companion;  // the code cell beside it
  const char* code;       // and its text afterwards
};

class SplitRightsTest : public SplitFixture {
 protected:
  void SetUp() override {
    SplitFixture::SetUp();
    if (HasFatalFailure()) return;
    // A send type and a receive type granted to nobody.
    change(QStringLiteral("insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values "
                          "(N'SPT24', N'SPT send', 0, 2, 1)"),
           QStringLiteral("delete from Rd_Style where cRdCode = N'SPT24'"));
    change(QStringLiteral("insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values "
                          "(N'SPT14', N'SPT receive', 1, 2, 1)"),
           QStringLiteral("delete from Rd_Style where cRdCode = N'SPT14'"));
  }
  void TearDown() override {
    setCheckTransOut(false);
    SplitFixture::TearDown();
  }
  // A fresh session of `user` with CheckTransOut as given: the account's
  // options are read when the user logs in.
  void logInAs(const QString& user, bool checkTransOut) {
    split_.reset();
    closeReferForm();
    form_ = nullptr;
    setCheckTransOut(checkTransOut);
    facade_.reset();
    QString error;
    login_ = host::ClientLogin::logIn(demoConnectionText(), user,
                                      user == QLatin1String("clerk") ? QStringLiteral("clerk") : QString(),
                                      QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
    ASSERT_TRUE(facade_->Login(login_));
  }
  void setCheckTransOut(bool on) {
    account_.Execute(QStringLiteral("update accinformation set cValue = N'%1' where cName = N'CheckTransOut'")
                         .arg(on ? QStringLiteral("true") : QStringLiteral("false")));
  }
};

TEST_F(SplitRightsTest, TheCellRulesKeepToTheClerksRights) {
  // Grouped by session so that each user logs in once per setting.
  const RightsCase cases[] = {
      // The clerk.
      {"clerk", false, 0, "cdepname", "0201", "", "电机车间", "cdepcode", "0201"},
      {"clerk", false, 0, "cdepname", "总经办", "录入的领料部门无效！", "", "cdepcode", ""},
      {"clerk", false, 0, "cwhname", "01", "", "原材料库", "cwhcode", "01"},
      {"clerk", false, 0, "cwhname", "成品库", "录入的出库仓库无效！", "", "cwhcode", "05"},
      {"clerk", false, 0, "crdname", "23", "", "生产领料", "crdcode", "23"},
      {"clerk", false, 0, "crdname", "SPT24", "录入的出库类别无效！", "", "crdcode", ""},
      {"clerk", false, 0, "cvenname", "V001", "", "恒昌五金制品有限公司", "cbvencode", "V001"},
      {"clerk", false, 0, "cvenname", "明辉绕线", "录入的供应商无效！", "", "cbvencode", ""},
      {"clerk", false, 2, "cwhname1", "02", "", "零部件库", "cwhcode1", "02"},
      {"clerk", false, 2, "cwhname1", "04", "录入的转入仓库无效！", "", "cwhcode1", ""},
      {"clerk", false, 2, "crdname1", "11", "", "调拨入库", "crdcode1", "11"},
      {"clerk", false, 2, "crdname1", "SPT14", "录入的入库类别无效！", "", "crdcode1", ""},
      // CheckTransOut: the receiving warehouse is free, the issuing one is not.
      {"clerk", true, 2, "cwhname1", "04", "", "成品库", "cwhcode1", "04"},
      {"clerk", true, 2, "cwhname", "04", "录入的出库仓库无效！", "", "cwhcode", "05"},
      // The administrator is not limited.
      {"demo", false, 0, "cdepname", "总经办", "", "总经办", "cdepcode", "01"},
      {"demo", false, 0, "cwhname", "04", "", "成品库", "cwhcode", "04"},
      {"demo", false, 0, "crdname", "SPT24", "", "SPT send", "crdcode", "SPT24"},
      {"demo", false, 0, "cvenname", "明辉绕线", "", "明辉绕线加工厂", "cbvencode", "V006"},
      {"demo", false, 2, "cwhname1", "04", "", "成品库", "cwhcode1", "04"},
  };
  QString session;
  for (const RightsCase& c : cases) {
    const QString what = QStringLiteral("%1 %2 mode %3 %4 \"%5\"")
                             .arg(QLatin1String(c.user))
                             .arg(c.checkTransOut ? QStringLiteral("CheckTransOut") : QString())
                             .arg(c.mode)
                             .arg(QLatin1String(c.column), QString::fromUtf8(c.typed));
    SCOPED_TRACE(what.toStdString());
    const QString wanted = QStringLiteral("%1 %2").arg(QLatin1String(c.user)).arg(c.checkTransOut);
    if (wanted != session) {
      logInAs(QLatin1String(c.user), c.checkTransOut);
      if (HasFatalFailure()) return;
      session = wanted;
    }
    // A consignment item issued from the vendors' proxy warehouse "05".
    openSplit(c.mode, {{"cinvcode", "PT008"},
                       {"cwhcode", "05"},
                       {"cwhname", ""},
                       {"iquantity", "5"},
                       {"iinvexchrate", "1"},
                       {"isotype", "0"}});
    const qsizetype before = messages().size();
    type(1, c.column, QString::fromUtf8(c.typed));
    if (*c.refusal) {
      EXPECT_EQ(lastMessage(), QString::fromUtf8(c.refusal));
    } else {
      EXPECT_EQ(messages().size(), before) << messages().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(cell(1, c.column), QString::fromUtf8(c.shown));
    EXPECT_EQ(cell(1, c.companion), QString::fromUtf8(c.code));
  }
}

}  // namespace
}  // namespace issuedesktest
