// The scan's texts speak the language of the login handed over: read once
// for as long as the same login is handed over, again for another one, and
// simplified Chinese without a login or when the login names no language.

#include "support.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/mod_pub.h"

#include "common/module/texts.h"
#include "support/stub_login.h"

#include <gtest/gtest.h>

namespace scanhubtest {
namespace {

constexpr char kKey[] = "Wareside.Scanhub.NotInitialised";

QString textIn(const char* language) { return modsvc::text(kKey, QString::fromLatin1(language)); }

TEST(ScanTexts, TheLoginsLanguageReadOncePerLogin) {
  auto english = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("en-us"));
  const std::shared_ptr<hostapi::VelaLogin> login = english;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scanhub::UserTextKey(login, kKey), textIn("en-us"));
  EXPECT_EQ(english->asked, 1);
  EXPECT_NE(textIn("en-us"), textIn("zh-cn")) << "the languages differ";

  // A login put in the place of another (a parser may hand back its own)
  // speaks its own language at once.
  auto traditional = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("zh-tw"));
  EXPECT_EQ(scanhub::UserTextKey(traditional, kKey), textIn("zh-tw"));
  EXPECT_EQ(scanhub::UserTextKey(login, kKey), textIn("en-us"));
  EXPECT_EQ(traditional->asked, 1);
}

TEST(ScanTexts, WithoutALoginOrItsLanguageInSimplifiedChinese) {
  EXPECT_EQ(scanhub::UserTextKey(clientLogin(QStringLiteral("en-us")), kKey), textIn("en-us"));
  EXPECT_EQ(scanhub::UserTextKey(nullptr, kKey), textIn("zh-cn"));
  EXPECT_EQ(scanhub::UserTextKey(std::make_shared<testsupport::LanguageCountingLogin>(QString()), kKey),
            textIn("zh-cn"));
}

// The service and the parser of one scan, handed one login, speak its
// language; each call reads none of it again.
TEST(ScanTexts, TheParserAndTheServiceShareTheLoginsContext) {
  auto english = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("en-us"));
  std::shared_ptr<hostapi::VelaLogin> login = english;
  scanhub::ClsBarParser parser;
  parser.initlogin(login);
  scanhub::ScanhubSrv srv;
  srv.state().m_oLogin = login;
  db::Connection unused;  // a code no account can hold is refused before any statement
  for (int i = 0; i < 2; ++i) {
    QString code = QStringLiteral("A\u0001B"), error;
    xml::DomDocument rows;
    short box = 0;
    EXPECT_FALSE(parser.GetBarCodeInfo(code, rows, box, unused, error, nullptr));
    EXPECT_EQ(error, modsvc::text(scanhub::kUnknownBarcodeKey, QStringLiteral("en-us")));
    EXPECT_EQ(srv.state().userText(kKey), textIn("en-us"));
  }
  EXPECT_EQ(english->asked, 1);
}

}  // namespace
}  // namespace scanhubtest
