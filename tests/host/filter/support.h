#pragma once
// One demo account for the whole test binary, in a temporary folder that also
// holds the program's data and configuration folders, and a login into it.
// The binary runs with a QApplication on the offscreen platform, the
// filter's dialogs, the reference picker and the report windows installed.

#include "host/services/account/login.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QString>
#include <memory>

namespace hosttest {

QString demoConnectionText();
// The demo account's file.
QString demoPath();

// Logs a user (the demo user when none is named) into the demo account;
// null (and a failed expectation) when refused.
std::shared_ptr<host::ClientLogin> logIn(const QString& user = QStringLiteral("demo"));

// When WARESIDE_SCREENSHOT_DIR is set, saves a picture of `widget` there as
// `name`.png (for looking at the dialogs by eye); else does nothing.
void screenshot(QWidget& widget, const QString& name);

}  // namespace hosttest
