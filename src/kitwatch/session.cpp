/*
 * Derives a run's work-table names, texts, account options and progress sink from the session's
 * state. Table names are rebuilt from g_sSessionKey on each call, so the key must be set first and
 * stay unchanged while its tables are in use.
 */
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

std::unique_ptr<frmProgress> Session::makeProgress() const {
  if (progressFactory) {
    // A factory may return null; the silent sink then stands in, so the caller gets a usable
    // object either way. Storing it in oProgressForm is left to the caller.
    std::unique_ptr<frmProgress> p = progressFactory();
    if (p) return p;
  }
  return std::make_unique<SilentProgress>();
}

void Session::FinishProgress() {
  // The session lets go of the sink before finish() runs, so a nested call finds none and cannot
  // finish it twice; the local pointer keeps it alive meanwhile.
  std::shared_ptr<frmProgress> p = std::move(oProgressForm);
  oProgressForm.reset();
  if (p) p->finish();
}

QString Session::workTableName(const QString& suffix) const {
  return modsvc::workTableName(QStringLiteral("TempViZiru_"), g_sSessionKey + suffix);
}

QString Session::ProductDemandTable() const { return workTableName(QStringLiteral("_Temp7")); }
QString Session::ComponentTable() const { return workTableName(QStringLiteral("_Temp6")); }
QString Session::StockPoolTable() const { return workTableName(QStringLiteral("_curqty")); }
QString Session::StockUseTable() const { return workTableName(QStringLiteral("_curqty_actual")); }
QString Session::PriorityTable() const { return workTableName(QStringLiteral("_priority")); }
// n = 6 and n = 7 give the same names as ComponentTable and ProductDemandTable.
QString Session::LevelTable(int n) const { return workTableName(QStringLiteral("_Temp%1").arg(n)); }
QString Session::LevelPiecesTable(int n) const { return workTableName(QStringLiteral("_Temp%1_pieces").arg(n)); }

QString Session::KitText(const char* key) const { return modsvc::text(key, g_sLanguage); }

QString Session::KitText(const char* key, const QStringList& params) const {
  return modsvc::text(key, g_sLanguage, params);
}

void Session::ShowHostMessage(const QString& prompt) const {
  if (messageSink) messageSink(prompt);
}

QString Session::GetAccOptionOrDefault(const QString& name, const QString& sysId) const {
  // Needs g_Conn set, as it is dereferenced unchecked.
  const std::optional<QString> value = modsvc::accountOptionOrDefault(*g_Conn, sysId, name);
  if (!value) throw std::runtime_error("The account has no option " + sysId.toStdString() + "." + name.toStdString());
  return *value;
}

}  // namespace kitwatch
