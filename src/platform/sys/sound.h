#pragma once
// Short sounds that answer a clerk's scan or weighing (OK.wav, error.wav).
//
// A sound plays through the machine's default audio output when there is
// one; on a machine without (a server session, CI) the sound is only logged.
// One sound plays at a time: a new one cuts the one still playing, so that a
// fast scanner never queues a tail of beeps.

#include <QString>
#include <QStringList>

namespace sys {

// Plays the sound file at filePath (a .wav). A missing file is logged, not
// thrown: a lost sound must never stop a scan.
void playSound(const QString& filePath);

// While one exists, sounds are recorded instead of played: tests read which
// sounds a scan or weighing asked for, in order.
class SoundRecorder {
 public:
  SoundRecorder();
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  const QStringList& played() const { return played_; }
  // The file names (no folder) of what was played.
  QStringList playedNames() const;
  void clear() { played_.clear(); }

 private:
  friend void playSound(const QString& filePath);
  QStringList played_;
  SoundRecorder* previous_ = nullptr;
};

}  // namespace sys
