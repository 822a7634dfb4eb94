#pragma once
// A reservation run's progress form: one label whose caption names the step
// the run is in, and a bar that counts the lines of a step that goes line by
// line, shown through the platform's progress service. The run keeps
// the user-interface thread busy: a new caption is shown at once, and the
// service lets the window repaint while the lines are counted.

#include <QString>

namespace earmarklot {

class frmProgress {
 public:
  frmProgress() = default;
  ~frmProgress();
  frmProgress(const frmProgress&) = delete;
  frmProgress& operator=(const frmProgress&) = delete;

  // Shows the form with `caption` in Label1.
  void Show(const QString& caption);
  // A new step: Label1's caption, refreshed at once, over a busy bar until
  // the step counts its lines.
  void setLabel1(const QString& caption);
  QString Label1() const { return m_caption; }
  // `done` of the step's `total` lines are done.
  void countLines(long long done, long long total);
  // Unloads the form; nothing when it is not loaded.
  void Unload();
  bool loaded() const { return m_loaded; }

  // The steps' loops count their lines here, on the form a run has on the
  // screen (the one its thread loaded last); nothing when no form is loaded,
  // so that a step called on its own shows nothing.
  static void countLine(long long done, long long total);

 private:
  bool m_loaded = false;
  long long m_total = 0;
  QString m_caption;
};

}  // namespace earmarklot
