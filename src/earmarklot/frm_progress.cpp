/*
 * Starts the platform's progress display on the first caption shown and ends it once, numbering
 * captions upward without a reset so that each is a new phase.
 */
#include "earmarklot/frm_progress.h"

#include "platform/ui/services.h"

namespace earmarklot {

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
  if (m_loaded) ui::services().progressSet(++m_phase, caption);
}

void frmProgress::Unload() {
  if (!m_loaded) return;
  m_loaded = false;
  ui::services().progressEnd();
}

}  // namespace earmarklot
