#pragma once
// The scan panel's two answers by sound: OK.wav when a code was taken,
// error.wav when it was refused. Both lie in the folder KCTM beside the
// program folder; before the panel is set up it plays nothing.

#include <QByteArray>
#include <QString>

namespace scanpane {

// The folder KCTM beside the program folder the system's path mapping
// gives (sys::programFolder()), and the two sounds in it.
QString scanSoundFolder();
QString okSoundPath();
QString errorSoundPath();

// Writes the two sounds where they are missing (a short high tone for a
// code taken, a longer low one for a refusal); sounds already there, perhaps
// the site's own, are kept. False when the folder cannot be written (the
// panel then stays silent).
bool writeMissingScanSounds();

// A mono 16-bit PCM wave file of a tone (frequency in Hz, length in ms).
QByteArray toneWave(int frequency, int milliseconds);

// The sounds of one panel: empty until the set-up names them.
class PanelSounds {
 public:
  // Takes the paths of the two sounds (done by the panel's set-up), writing
  // those that are missing.
  void setUp();
  bool isSetUp() const { return !ok_.isEmpty(); }
  // The sound of a code taken (true) or refused (false); a new sound cuts
  // the one still playing. Nothing before the set-up.
  void PlayWave(bool taken) const;

 private:
  QString ok_;
  QString error_;
};

}  // namespace scanpane
