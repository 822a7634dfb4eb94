#pragma once
// The reservation run's progress form: one label whose caption names the
// phase the run is in, shown modeless over the platform's progress service
// and repainted at once when the caption changes, because the run keeps the
// user-interface thread busy.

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
  // Label1's caption, refreshed at once.
  void setLabel1(const QString& caption);
  QString Label1() const { return m_caption; }
  // Unloads the form; nothing when it is not loaded.
  void Unload();
  bool loaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
  int m_phase = 0;
  QString m_caption;
};

}  // namespace earmarklot
