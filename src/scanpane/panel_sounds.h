#pragma once
// The scan panel's two answers by sound: OK.wav when a code was taken,
// error.wav when it was refused. Both lie in the folder KCTM beside the
// program folder; before the panel is set up it plays nothing.

#include <QString>

namespace scanpane {

// The folder KCTM beside the program folder the system's path mapping
// gives (sys::programFolder()), and the two sounds in it.
QString scanSoundFolder();
QString okSoundPath();
QString errorSoundPath();

// The sounds of one panel: empty until the set-up names them.
class PanelSounds {
 public:
  // Takes the paths of the two sounds (done by the panel's set-up).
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
