/*
 * Shows the waybill labels' HTML in a modal print preview and installs that as the service's way
 * of previewing them.
 */
#include "host/ui/ebiz/install_waybill_print.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/ebiz/waybill_prints.h"
#include "platform/ui/services.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace host::ebiz {
namespace {

class QtWaybillPrints final : public WaybillPrints {
 public:
  void previewLabels(const QString& html, QWidget* parent) override {
    QTextDocument labels;
    labels.setHtml(html);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("CKPrintPreview"));
    // The preview asks for its pages through this signal, again after a change of page settings.
    // The reference to labels holds because it outlives the preview on this stack.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&labels](QPrinter* target) { labels.print(target); });
    ui::runDialog(preview);
  }
};

}  // namespace

void installWaybillPrint() { installDialogs<WaybillPrints, QtWaybillPrints>(); }

}  // namespace host::ebiz
