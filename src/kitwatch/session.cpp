#include "kitwatch/session.h"

#include "common/module/account_options.h"
#include "common/module/ids.h"
#include "common/module/texts.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/progress.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace kitwatch {

namespace {

// A run that shows nothing.
class SilentProgress final : public frmProgress {
 public:
  void setBarVisible(bool) override {}
  void setMax(int) override {}
  void setLabel(const QString&) override {}
  void showModeless() override {}
  void pumpEvents() override {}
  void finish() override {}
};

}  // namespace

Session& session() {
  thread_local Session s;
  return s;
}

void resetSession() { session() = Session(); }

std::unique_ptr<frmProgress> makeProgress() {
  if (session().progressFactory) {
    std::unique_ptr<frmProgress> p = session().progressFactory();
    if (p) return p;
  }
  return std::make_unique<SilentProgress>();
}

void FinishProgress() {
  std::shared_ptr<frmProgress> p = std::move(session().oProgressForm);
  session().oProgressForm.reset();
  if (p) p->finish();
}

QString workTableName(const QString& suffix) {
  return modsvc::workTableName(QStringLiteral("TempViZiru_"), session().g_sSessionKey + suffix);
}

QString ProductDemandTable() { return workTableName(QStringLiteral("_Temp7")); }
QString ComponentTable() { return workTableName(QStringLiteral("_Temp6")); }
QString StockPoolTable() { return workTableName(QStringLiteral("_curqty")); }
QString StockUseTable() { return workTableName(QStringLiteral("_curqty_actual")); }
QString PriorityTable() { return workTableName(QStringLiteral("_priority")); }
QString LevelTable(int n) { return workTableName(QStringLiteral("_Temp%1").arg(n)); }
QString LevelPiecesTable(int n) { return workTableName(QStringLiteral("_Temp%1_pieces").arg(n)); }

QString KitText(const char* key) {
  return modsvc::text(key, session().g_sLanguage);
}

QString KitText(const char* key, const QStringList& params) {
  return modsvc::text(key, session().g_sLanguage, params);
}

void ShowHostMessage(const QString& prompt) {
  if (session().messageSink) session().messageSink(prompt);
}

QString GetAccOptionOrDefault(const QString& name, const QString& sysId) {
  const std::optional<QString> value = modsvc::accountOptionOrDefault(*session().g_Conn, sysId, name);
  if (!value) throw std::runtime_error("The account has no option " + sysId.toStdString() + "." + name.toStdString());
  return *value;
}

}  // namespace kitwatch
