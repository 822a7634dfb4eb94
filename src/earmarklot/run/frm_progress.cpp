#include "earmarklot/run/frm_progress.h"

#include "platform/ui/services.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace earmarklot {
namespace {

// The forms loaded and not yet unloaded, of the calling thread, the last
// loaded last: a run counts on its own thread's form, and a form unloaded
// out of order leaves no pointer to it behind.
std::vector<frmProgress*>& shownForms() {
  thread_local std::vector<frmProgress*> shown;
  return shown;
}

int barUnits(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX)); }

}  // namespace

frmProgress::~frmProgress() { Unload(); }

void frmProgress::Show(const QString& caption) {
  if (!m_loaded) {
    ui::services().progressBegin(QString(), 0);
    m_loaded = true;
    shownForms().push_back(this);
  }
  setLabel1(caption);
}

void frmProgress::setLabel1(const QString& caption) {
  m_caption = caption;
  m_total = 0;
  if (m_loaded) ui::services().progressStep(caption, 0);
}

void frmProgress::countLines(long long done, long long total) {
  if (!m_loaded || total <= 0) return;
  if (total != m_total) {
    m_total = total;
    ui::services().progressStep(m_caption, barUnits(total));
  }
  ui::services().progressSet(barUnits(done), m_caption);
}

void frmProgress::Unload() {
  if (!m_loaded) return;
  m_loaded = false;
  std::vector<frmProgress*>& shown = shownForms();
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  ui::services().progressEnd();
}

void frmProgress::countLine(long long done, long long total) {
  const std::vector<frmProgress*>& shown = shownForms();
  if (!shown.empty()) shown.back()->countLines(done, total);
}

}  // namespace earmarklot
