#pragma once
// One demo account for the whole test binary, in a temporary folder that also
// holds the program's data folder (error.log, click.log) and registry. The
// binary runs with a QApplication on the offscreen platform.

#include "host/account/login.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/frm_main.h"
#include "issuedesk/frm_refer.h"
#include "support/print_qstring.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace issuedesktest {

// The entry class's name and the refusal of a second refer form.
inline const QString kEntry = QString::fromUtf16(issuedesk::kEntryClassName);
inline const QString kSecondForm = QString::fromUtf16(issuedesk::kSecondReferForm);

QString demoConnectionText();
QString scratchFolder();

// Logs into the demo account; null (and a failed expectation) when refused.
std::shared_ptr<host::ClientLogin> logIn(const QString& user = QStringLiteral("demo"));

// The open refer form (one that has not unloaded), or null.
issuedesk::frmRefer* openReferForm();
// Closes the open refer form (its unload runs) and deletes it.
void closeReferForm();

// Rows of KoSystem..Ua_Task under a task code: the tasks left registered.
int registeredTasks(const QString& taskCode);

}  // namespace issuedesktest
