// Kitwatch's module services: the task registration's answers and messages,
// the session key and the keys of live entries, the order kinds by name,
// quoted code lists and warehouse names.

#include "kit_fixture.h"

#include "host/services/core/text_service.h"
#include "hostapi/services.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"
#include "support/stub_login.h"

#include <memory>
#include <vector>

namespace kittest {
namespace {

// A login that answers the task registration as a case says.
class TaskLogin final : public testsupport::StubVelaLogin {
 public:
  bool TaskExec(const QString& code, int mode, int) override {
    calls << QStringLiteral("%1:%2").arg(code).arg(mode);
    return granted;
  }
  QString ShareString() const override { return share; }
  long ErrorNumber() const override { return error; }
  void ClearError() override { cleared = true; }
  bool granted = true;
  long error = 0;
  QString share;
  QStringList calls;
  bool cleared = false;
};

struct TaskCase {
  const char* name;
  bool granted;
  long error;
  const char* share;
  bool expected;
  const char* message;
};

const TaskCase kTaskCases[] = {
    {"Granted", true, 0, "", true, ""},
    {"ErrorTwentyTwoCountsAsGranted", false, 22, "busy", true, ""},
    {"RefusedWithTheHostsText", false, 5, " In use by demo ", false, " In use by demo "},
    {"RefusedWithoutTextNamesTheTask", false, 5, "  ", false, "[]Vela.Rb.Zr_Kitwatch.mod090"},
};

class KitTask : public KitFixture, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(KitTask, AnswersAndTellsTheClerk) {
  const TaskCase& c = GetParam();
  auto login = std::make_shared<TaskLogin>();
  login->granted = c.granted;
  login->error = c.error;
  login->share = QString::fromUtf8(c.share);
  session().g_Login = login;
  QStringList messages;
  session().messageSink = [&](const QString& m) { messages << m; };
  EXPECT_EQ(kitwatch::AuthTaskBeginEnd(session(), QStringLiteral("KW-NONE"), true), c.expected);
  EXPECT_EQ(messages.join('\n'), QString::fromUtf8(c.message));
  EXPECT_EQ(login->calls, QStringList{QStringLiteral("KW-NONE:-1")});
  EXPECT_EQ(login->cleared, !c.granted);
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitTask, ::testing::ValuesIn(kTaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal the host gives no text for names the right as the host would, in
// the clerk's language, never by the catalogue's name in another.
TEST_F(KitFixture, ARefusalWithoutTheHostsTextNamesTheRightInTheClerksLanguage) {
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
  const QString code = QStringLiteral("ST040599");
  for (const char* language : {"en-us", "zh-tw", "zh-cn"}) {
    SCOPED_TRACE(language);
    auto login = std::make_shared<TaskLogin>();
    login->granted = false;
    login->error = 5;
    session().g_Login = login;
    session().g_sLanguage = QLatin1String(language);
    QStringList messages;
    session().messageSink = [&](const QString& m) { messages << m; };
    EXPECT_FALSE(kitwatch::AuthTaskBeginEnd(session(), code, true));
    const QString name =
        host::textService().GetResString(QStringLiteral("Wareside.Host.Right.") + code, QLatin1String(language));
    EXPECT_EQ(messages, QStringList{QLatin1Char('[') + name + QLatin1Char(']') +
                                    host::textService().GetResString(QStringLiteral("Vela.Rb.Zr_Kitwatch.mod090"),
                                                                     QLatin1String(language))});
    if (QLatin1String(language) == QLatin1String("en-us")) {
      EXPECT_EQ(name, QStringLiteral("Kitting analysis"));
      for (const QChar c : messages.join(QString()))
        EXPECT_LT(c.unicode(), 0x3000) << messages.join(QString()).toStdString();
    }
  }
}

TEST_F(KitFixture, ModuleLookUps) {
  EXPECT_EQ(kitwatch::GetSessionKey(QStringLiteral("PC-07"), QStringLiteral("3")), QStringLiteral("PC_07_3"));
  EXPECT_EQ(kitwatch::GetSessionKey(QStringLiteral("PC"), QString()), QStringLiteral("PC_"));
  EXPECT_EQ(kitwatch::QuoteList({QStringLiteral("A01"), QStringLiteral("B-2"), QStringLiteral("O'K")}),
            QStringLiteral("'A01','B-2','O''K'"));
  EXPECT_EQ(kitwatch::QuoteList({}), QString());
  EXPECT_EQ(kitwatch::GetWhName(session(), QStringLiteral("KW1")), QStringLiteral("Kit counted"));
  EXPECT_EQ(kitwatch::GetWhName(session(), QStringLiteral("no'such")), QString());
  EXPECT_EQ(kitwatch::GetNoNullValue(QString(""), QStringLiteral("d")).toString(), QString());
  EXPECT_EQ(kitwatch::GetNoNullValue(QVariant(), QStringLiteral("d")).toString(), QStringLiteral("d"));
  // Texts are their keys here.
  EXPECT_EQ(kitwatch::GetOrderMainTable(session(), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res180")),
            QStringLiteral("OM_MOMain"));
  EXPECT_EQ(kitwatch::GetOrderDetailTable(session(), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res160")),
            QStringLiteral("ex_orderdetailQL"));
  EXPECT_TRUE(kitwatch::GetOrderDetailTable(session(), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res170"))
                  .endsWith(QStringLiteral(") mps_forecastdetail_invcode")));
  EXPECT_EQ(kitwatch::GetOrderMainTable(session(), QStringLiteral("none")), QString());
  EXPECT_EQ(QLatin1String(kitwatch::orderKind(-1).freeColumn), QStringLiteral(".CFree"));
  // The forecast lines read through the derived table as through the host's copy.
  EXPECT_EQ(first(QStringLiteral("select count(*) from %1 where 1=2")
                      .arg(kitwatch::GetOrderDetailTable(session(), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res170")))),
            QStringLiteral("0"));
}

// The keys of live entries in one process: the first of a base key keeps
// it, the others are numbered with the lowest free number, and a key whose
// last claim is gone is handed out again.
TEST(KitSessionKeys, EachLiveEntryHasItsOwnKeyAndTheFirstKeepsTheBaseKey) {
  struct Step {
    const char* base;  // claims a key of this base; null: drops claim `drop`
    int drop;
    const char* key;  // the key the claim gets
  } const steps[] = {
      {"PC_1", 0, "PC_1"},   {"PC_1", 0, "PC_1_E2"}, {"PC_1", 0, "PC_1_E3"}, {"PC_2", 0, "PC_2"},
      {nullptr, 1, nullptr}, {"PC_1", 0, "PC_1_E2"}, {nullptr, 0, nullptr},  {"PC_1", 0, "PC_1"},
      {nullptr, 3, nullptr}, {"PC_2", 0, "PC_2"},    {"PC_", 0, "PC_"},      {"PC_", 0, "PC__E2"},
  };
  kitwatch::SessionKeyClaims claims;
  std::vector<std::shared_ptr<const kitwatch::SessionKeyClaim>> held;
  for (const Step& step : steps) {
    if (!step.base) {
      held.at(std::size_t(step.drop)).reset();
      continue;
    }
    held.push_back(claims.claim(QLatin1String(step.base)));
    SCOPED_TRACE(held.size());
    EXPECT_EQ(held.back()->key, QLatin1String(step.key));
    EXPECT_EQ(held.back()->base, QLatin1String(step.base));
  }
  // A copy of a claim holds its key as long as it lives.
  std::shared_ptr<const kitwatch::SessionKeyClaim> copy = held.at(5);
  held.at(5).reset();
  EXPECT_EQ(claims.claim(QStringLiteral("PC_1"))->key, QStringLiteral("PC_1_E4"));
  copy.reset();
  EXPECT_EQ(claims.claim(QStringLiteral("PC_1"))->key, QStringLiteral("PC_1"));
}

}  // namespace
}  // namespace kittest
