// Two desk entries in one process, opened for two clerks (other users,
// login dates and languages), side by side and after each other: each desk
// weighs under its own clerk's name and speaks its own clerk's language,
// whatever the other desk's clerk did before or meanwhile.

#include "support.h"
#include "support/print_qstring.h"

#include "weighout/cls_ckcz_client.h"
#include "weighout/frm_ckcz_list.h"

#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

// The portal's business object as a desk sees it: the clerk's login; the
// desk's window is taken and left unshown.
class DeskBusiness final : public hostapi::Business {
 public:
  explicit DeskBusiness(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {}
  std::shared_ptr<hostapi::VelaLogin> GetVBclsLogin() override { return login_; }
  QWidget* GetActiveForm() override { return nullptr; }
  bool ShowForm(QWidget*, const QString&, const QString&, bool) override { return true; }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// A desk entry opened for a clerk, its audit timer stopped (the test
// weighs, it does not audit).
struct OpenedDesk {
  std::shared_ptr<hostapi::VelaLogin> login;
  QString language;
  std::shared_ptr<clsCKCZClient> entry = std::make_shared<clsCKCZClient>();

  OpenedDesk(const QString& user, const QString& password, const QString& date, const QString& lang) : language(lang) {
    QString error;
    login = host::ClientLogin::logIn(demoConnectionText(), user, password, date, language, &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    entry->ShowForm(std::make_shared<DeskBusiness>(login));
    EXPECT_NE(entry->form(), nullptr);
    if (entry->form()) entry->form()->desk().auditTimer().stop();
  }
  ~OpenedDesk() { delete entry->form(); }

  FrmCKCZList& form() { return *entry->form(); }
  // A single parcel weighed with a typed weight.
  void weigh(const char* waybill, const char* weight) {
    form().setBatchWeighing(true);
    form().setParcelCountText(QStringLiteral("1"));
    form().setTypedWeight(QString::fromLatin1(weight));
    form().scanWaybill(QString::fromLatin1(waybill));
  }
  // The refusal of a parcel count that is none, as the desk shows it.
  QString refusedCount(ui::ScriptedUi& script) {
    form().setParcelCountText(QStringLiteral("x"));
    return script.messages().value(script.messages().size() - 1);
  }
  QString text(const char* key) const {
    return hostapi::textService().GetResString(QString::fromLatin1(key), language);
  }
};

QString weigher(const char* waybill) {
  return column(QStringLiteral("select cweighter from DispatchList where cEBExpressCode = N'%1'")
                    .arg(QString::fromLatin1(waybill)))
      .value(0);
}

TEST(WeighDeskEntries, EachDeskWeighsAndSpeaksForItsOwnClerkSideBySideAndAfterEachOther) {
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  openDesk();
  {
    OpenedDesk first(QStringLiteral("demo"), QString(), QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"));
    auto second = std::make_unique<OpenedDesk>(QStringLiteral("clerk"), QStringLiteral("clerk"),
                                               QStringLiteral("2024-06-05"), QStringLiteral("en-us"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(first.login->cUserName(), second->login->cUserName());
    ASSERT_NE(first.text(kBadParcelCountKey), second->text(kBadParcelCountKey));

    // Side by side: the first desk weighs after the second opened.
    first.weigh(kSingle, "1.5");
    second->weigh(kSingle2, "2");
    EXPECT_EQ(weigher(kSingle), first.login->cUserName());
    EXPECT_EQ(weigher(kSingle2), second->login->cUserName());
    EXPECT_EQ(first.refusedCount(script), first.text(kBadParcelCountKey));
    EXPECT_EQ(second->refusedCount(script), second->text(kBadParcelCountKey));

    // After each other: the second desk gone, the first goes on as its own
    // clerk; a desk opened after it is its own clerk's.
    second.reset();
    EXPECT_EQ(first.refusedCount(script), first.text(kBadParcelCountKey));
    first.form().setParcelCountText(QStringLiteral("3"));
    first.form().setTypedWeight(QStringLiteral("1"));
    for (const char* parcel : {kThree, "YT3-B", "YT3-C"}) first.form().scanWaybill(QString::fromLatin1(parcel));
    EXPECT_EQ(weigher(kThree), first.login->cUserName());
  }
  OpenedDesk third(QStringLiteral("clerk"), QStringLiteral("clerk"), QStringLiteral("2024-06-07"),
                   QStringLiteral("en-us"));
  EXPECT_EQ(third.refusedCount(script), third.text(kBadParcelCountKey));
  closeDesk();
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace weighout
