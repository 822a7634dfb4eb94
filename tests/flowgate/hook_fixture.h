#pragma once
// A suite's engine over its demo account, with the caller logged in, and the
// reads the hook tests check.

#include "support.h"
#include "support/print_qstring.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/text_command.h"

#include <gtest/gtest.h>

namespace flowgatetest {

class HookFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_.Open(demoConnectionText());
    login_ = clerkLogin();
    ASSERT_NE(login_, nullptr);
    engine_ = std::make_unique<host::workflow::Engine>(demoConnectionText(), login_);
  }
  void TearDown() override {
    engine_.reset();
    login_.reset();
  }

  static QString text(const char* key) {
    return hostapi::textService().GetResString(QString::fromLatin1(key), QStringLiteral("zh-cn"));
  }

  // The notifications of a voucher, "card|type|user".
  QStringList notifications(int id) {
    return column(conn_, QStringLiteral("select cCardNumber + N'|' + cNotifyType + N'|' + isnull(cUser, N'') from "
                                        "WF_Notification where cVoucherId = N'%1' order by iId")
                             .arg(id));
  }

  void exec(const QString& sql) { db::executeText(conn_, sql); }

  db::Connection conn_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  std::unique_ptr<host::workflow::Engine> engine_;
};

// How a case hands the row version to the hook.
enum class Stamp { Current, Stale, Empty };

inline std::optional<QString> stampText(Stamp s) {
  switch (s) {
    case Stamp::Current:
      return std::nullopt;
    case Stamp::Stale:
      return QStringLiteral("0.0001");
    case Stamp::Empty:
      return QString();
  }
  return std::nullopt;
}

}  // namespace flowgatetest
