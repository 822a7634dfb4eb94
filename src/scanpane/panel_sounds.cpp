#include "scanpane/panel_sounds.h"

#include "platform/sys/files.h"
#include "platform/sys/sound.h"

#include <QDir>
#include <QFileInfo>

namespace scanpane {

QString scanSoundFolder() {
  // Beside the program folder: its parent, then KCTM, whatever separator the
  // program folder ends with.
  const QDir program(QDir::cleanPath(sys::programFolder()));
  return QDir::cleanPath(QFileInfo(program.absolutePath()).absolutePath() + QStringLiteral("/KCTM"));
}

QString okSoundPath() { return scanSoundFolder() + QStringLiteral("/OK.wav"); }
QString errorSoundPath() { return scanSoundFolder() + QStringLiteral("/error.wav"); }

void PanelSounds::setUp() {
  ok_ = okSoundPath();
  error_ = errorSoundPath();
}

void PanelSounds::PlayWave(bool taken) const {
  const QString& path = taken ? ok_ : error_;
  if (path.isEmpty()) return;
  sys::playSound(path);
}

}  // namespace scanpane
