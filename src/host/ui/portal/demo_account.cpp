#include "host/ui/portal/demo_account.h"

#include "host/demo/demo_data.h"
#include "host/services/account/file_access.h"
#include "host/services/core/text_service.h"
#include "platform/sys/files.h"
#include "platform/ui/services.h"

#include <QDir>
#include <QFileInfo>

namespace host {

QString defaultDemoAccountPath() { return sys::dataFolder() + QStringLiteral("/demo.wsa"); }

bool ensureDemoAccount(const QString& path, int scale, const QString& languageRegion, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  // The data folder holds the accounts: its owner's alone, also when an
  // older version made it readable by others.
  const bool dataFolder = [&] {
    try {
      return QDir::cleanPath(folder) == QDir::cleanPath(sys::dataFolder());
    } catch (const sys::Error&) {
      return false;
    }
  }();
  try {
    if (dataFolder || !QFileInfo::exists(folder)) makeOwnerOnlyFolder(folder);
  } catch (const std::exception&) {
    if (error)
      *error =
          textService().GetResString(QStringLiteral("Wareside.Host.Portal.FolderFailed"), languageRegion).arg(folder);
    return false;
  }
  if (QFileInfo::exists(path)) return true;
  const QString title = textService().GetResString(QStringLiteral("Wareside.Host.Portal.CreatingDemo"), languageRegion);
  ui::Progress progress(title, 100);
  DemoOptions options;
  options.scale = scale;
  options.progress = [&progress, &languageRegion](int percent, const QString& step) {
    progress.set(percent, textService().GetResString(step, languageRegion));
  };
  if (createDemoAccount(path, options, error)) return true;
  // Another program made it while this one waited for the creation lock: an
  // account file under the demo's name is always a whole one.
  return QFileInfo::exists(path);
}

}  // namespace host
