/*
 * Plays one sound at a time, or notes its path when a SoundRecorder exists. playSound() asks the
 * recorder first, so under one neither the file nor the audio device is looked at.
 */
#include "platform/sys/sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtDebug>

#include <memory>

namespace sys {

namespace {

SoundRecorder* g_soundRecorder = nullptr;

// The effect still playing, kept so that the next sound can stop it. It lives
// until the application ends (or the next sound replaces it).
std::unique_ptr<QSoundEffect>& currentSoundEffect() {
  static std::unique_ptr<QSoundEffect> effect;
  return effect;
}

bool soundDeviceExists() {
  if (QCoreApplication::instance() == nullptr) return false;
  return !QMediaDevices::defaultAudioOutput().isNull();
}

}  // namespace

// Recorders nest: the newest takes the sounds and its destructor hands back to the previous one,
// so they must be destroyed in reverse order of creation.
SoundRecorder::SoundRecorder() : previous_(g_soundRecorder) { g_soundRecorder = this; }

SoundRecorder::~SoundRecorder() { g_soundRecorder = previous_; }

QStringList SoundRecorder::playedNames() const {
  QStringList names;
  for (const QString& path : played_) names.append(QFileInfo(path).fileName());
  return names;
}

void playSound(const QString& filePath) {
  if (g_soundRecorder != nullptr) {
    g_soundRecorder->played_.append(filePath);
    return;
  }
  if (!QFileInfo::exists(filePath)) {
    qInfo().noquote() << "sound: no file" << filePath;
    return;
  }
  if (!soundDeviceExists()) {
    qInfo().noquote() << "sound (no audio device):" << filePath;
    return;
  }
  auto& effect = currentSoundEffect();
  if (effect) effect->stop();
  // play() returns before the sound ends, so the effect has to outlive this call; a local one
  // would be cut off.
  effect = std::make_unique<QSoundEffect>();
  effect->setSource(QUrl::fromLocalFile(filePath));
  effect->play();
}

}  // namespace sys
