#pragma once
// A long step's progress form: one label whose caption names the step the
// work is in, and a bar that counts what the step has done, shown through
// the platform's progress service. The work keeps the user-interface thread
// busy: a new caption is shown at once, and the service lets the window
// repaint while the count moves.
//
// The form is what a run reports to (RunProgress): a caller that shows one
// hands it to the run, and the run's steps count on it.

#include "earmarklot/run/run_progress.h"

#include <QString>

namespace earmarklot {

// The captions of the long steps outside the run: the order copy, the reload
// of the grids after a step, the release list and the two saves.
inline constexpr char kOrderCopyProgressKey[] = "Wareside.Earmarklot.Progress.OrderCopy";
inline constexpr char kListsProgressKey[] = "Wareside.Earmarklot.Progress.Lists";
inline constexpr char kReleaseListProgressKey[] = "Wareside.Earmarklot.Progress.ReleaseList";
inline constexpr char kReservSaveProgressKey[] = "Wareside.Earmarklot.Progress.ReservSave";
inline constexpr char kReleaseSaveProgressKey[] = "Wareside.Earmarklot.Progress.ReleaseSave";

class frmProgress final : public RunProgress {
 public:
  frmProgress() = default;
  ~frmProgress() override;
  frmProgress(const frmProgress&) = delete;
  frmProgress& operator=(const frmProgress&) = delete;

  // Shows the form with `caption` in Label1.
  void Show(const QString& caption);
  // A new step: Label1's caption, refreshed at once, over a busy bar until
  // the step counts.
  void setLabel1(const QString& caption);
  QString Label1() const { return m_caption; }
  // `done` of the step's `total` units are done.
  void countLines(long long done, long long total);
  // Unloads the form; nothing when it is not loaded.
  void Unload();
  bool loaded() const { return m_loaded; }

  // RunProgress: a step shows the form when it is not shown yet.
  void step(const QString& label) override;
  void count(long long done, long long total) override { countLines(done, total); }

 private:
  bool m_loaded = false;
  long long m_total = 0;
  QString m_caption;
};

}  // namespace earmarklot
