#pragma once
// The detail report choice (frmRptSel): purchase in transit or production
// not issued.

class QWidget;

namespace kitwatch {

struct Session;

// Asks which detail report to open through the modal-dialog service: 1 the
// purchase in-transit detail, 2 the production not-issued detail, 0 when
// the clerk closed the dialog without a choice.
int askDetailReport(const Session& s, QWidget* parent);

}  // namespace kitwatch
