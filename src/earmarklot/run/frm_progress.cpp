/*
 * Passes a step's caption and counts to the platform's progress service, which is begun at most
 * once until Unload ends it.
 */
#include "earmarklot/run/frm_progress.h"

#include "platform/ui/services.h"

#include <algorithm>
#include <climits>

namespace earmarklot {
namespace {

// Negative counts become 0 and counts past INT_MAX stay there, where a bare cast could wrap.
int barUnits(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX)); }

}  // namespace

frmProgress::~frmProgress() { Unload(); }

void frmProgress::Show(const QString& caption) {
  if (!m_loaded) {
    ui::services().progressBegin(QString(), 0);
    m_loaded = true;
  }
  setLabel1(caption);
}

void frmProgress::setLabel1(const QString& caption) {
  m_caption = caption;
  // With the total forgotten, the next count announces its range again even if it equals the last
  // step's.
  m_total = 0;
  if (m_loaded) ui::services().progressStep(caption, 0);
}

void frmProgress::countLines(long long done, long long total) {
  if (!m_loaded || total <= 0) return;
  if (total != m_total) {
    m_total = total;
    ui::services().progressStep(m_caption, barUnits(total));
  }
  // 12 done of 10 shows as 10.
  ui::services().progressSet(barUnits(std::min(done, total)), m_caption);
}

void frmProgress::step(const QString& label) {
  if (m_loaded)
    setLabel1(label);
  else
    Show(label);
}

void frmProgress::Unload() {
  if (!m_loaded) return;
  m_loaded = false;
  ui::services().progressEnd();
}

}  // namespace earmarklot
