/*
 * Builds two tones in memory, stores them as wave files under fixed names and plays one of them
 * for a yes-or-no answer. setUp() comes first: it has the missing files written, then remembers
 * both paths. PlayWave() works from those remembered paths alone.
 */
#include "scanpane/panel_sounds.h"

#include "platform/sys/files.h"
#include "platform/sys/sound.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace scanpane {

QString scanSoundFolder() {
  // Beside the program folder: its parent, then KCTM, whatever separator the
  // program folder ends with.
  const QDir program(QDir::cleanPath(sys::programFolder()));
  // A program folder of /app/bin gives /app/KCTM.
  return QDir::cleanPath(QFileInfo(program.absolutePath()).absolutePath() + QStringLiteral("/KCTM"));
}

QString okSoundPath() { return scanSoundFolder() + QStringLiteral("/OK.wav"); }
QString errorSoundPath() { return scanSoundFolder() + QStringLiteral("/error.wav"); }

QByteArray toneWave(int frequency, int milliseconds) {
  constexpr int kRate = 22050;
  // Fractions of a sample are dropped: 90 ms give 22050 * 90 / 1000 = 1984 samples. A negative
  // length counts as zero and leaves a header without data.
  const int samples = std::max(0, kRate * milliseconds / 1000);
  QByteArray data;
  data.reserve(samples * 2);
  for (int i = 0; i < samples; ++i) {
    // A soft start and end, so that the tone does not click.
    const double edge = std::min({1.0, i / 200.0, (samples - i) / 200.0});
    const double value = 0.4 * edge * std::sin(2 * std::numbers::pi * frequency * i / kRate);
    const qint16 sample = static_cast<qint16>(std::lround(value * 32767));
    data.append(static_cast<char>(sample & 0xff));
    data.append(static_cast<char>((sample >> 8) & 0xff));
  }
  QByteArray wave;
  QDataStream out(&wave, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 36 header bytes follow it, so 1984 samples
  // give 36 + 3968 = 4004.
  out << quint32(36 + data.size());
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << quint32(data.size());
  out.writeRawData(data.constData(), data.size());
  return wave;
}

bool writeMissingScanSounds() {
  if (!QDir().mkpath(scanSoundFolder())) return false;
  bool written = true;
  for (const auto& [path, frequency, length] :
       {std::tuple{okSoundPath(), 1760, 90}, std::tuple{errorSoundPath(), 220, 350}}) {
    if (QFileInfo::exists(path)) continue;
    QSaveFile file(path);
    // The earlier result stands last, so a failure on the first sound does not keep the second
    // from being written.
    written =
        file.open(QIODevice::WriteOnly) && file.write(toneWave(frequency, length)) >= 0 && file.commit() && written;
  }
  return written;
}

void PanelSounds::setUp() {
  // The result is not looked at: the paths are set either way, so isSetUp() does not tell whether
  // the files exist.
  writeMissingScanSounds();
  ok_ = okSoundPath();
  error_ = errorSoundPath();
}

void PanelSounds::PlayWave(bool taken) const {
  const QString& path = taken ? ok_ : error_;
  if (path.isEmpty()) return;
  sys::playSound(path);
}

}  // namespace scanpane
