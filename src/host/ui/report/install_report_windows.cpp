/*
 * Opens report rows in top-level Qt windows, either as a bare table or with buttons for refresh,
 * preview, PDF and export. Both kinds start from reportWindow() and end in shown(), which places
 * the window and shows it. In a report the table and the print control are each given the rows
 * separately, so a refresh has to feed both. The windows delete themselves when closed, and the
 * button handlers go with them.
 */
#include "host/ui/report/install_report_windows.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/report/report_windows.h"
#include "host/ui/controls/print_control.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/ui/services.h"
#include "platform/ui/window_fit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace host::report {
namespace {

QString text(const QString& key) { return hostapi::hostHelper().GetString(key); }

// The rows as a table task of the print control: preview, PDF and export
// lay them out the same way.
PrintTaskData printTask(const ReportTable& table) {
  PrintTaskData task;
  task.title = table.title;
  task.header = table.header;
  task.rows = table.rows;
  return task;
}

// Serves the first fill and each refresh: clear() drops the old cells and captions, and the counts
// and captions are set anew because fresh rows may have another shape. The table takes ownership
// of the items.
void fillTable(QTableWidget& table, const ReportTable& rows) {
  table.clear();
  table.setColumnCount(static_cast<int>(rows.header.size()));
  table.setHorizontalHeaderLabels(rows.header);
  table.setRowCount(static_cast<int>(rows.rows.size()));
  for (std::size_t r = 0; r < rows.rows.size(); ++r)
    for (int c = 0; c < rows.rows[r].size(); ++c)
      table.setItem(static_cast<int>(r), c, new QTableWidgetItem(rows.rows[r][c]));
}

// The window with its table filled; the caller adds what else it holds.
QWidget* reportWindow(const ReportTable& rows, QTableWidget*& table) {
  auto* window = new QWidget(nullptr, Qt::Window);
  // The window has no parent, so closing it is what frees it, along with its table and buttons;
  // the pointer must not be used after that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("ReportWindow"));
  window->setWindowTitle(rows.title);
  table = new QTableWidget(window);
  table->setObjectName(QStringLiteral("ReportRows"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fillTable(*table, rows);
  // The mode stays in force, so the columns also follow the texts a refresh brings in.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return window;
}

// Placed like the portal's other work windows: whole, within the screen's
// free area.
QWidget* shown(QWidget* window) {
  // Placed before show(), so that the window first appears where it is meant to stand.
  ui::openWithinScreen(*window, QSize(960, 560));
  window->show();
  return window;
}

class QtReportWindows final : public ReportWindows {
 public:
  QWidget* showRows(const ReportTable& rows) override {
    QTableWidget* table = nullptr;
    QWidget* window = reportWindow(rows, table);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(table);
    return shown(window);
  }

  QWidget* showReport(const ReportTable& rows, Refresh refresh) override {
    QTableWidget* table = nullptr;
    QWidget* window = reportWindow(rows, table);
    // Shared by the button handlers, which hold it by value. They are connected with the window as
    // context, so the control is released once the window goes and its connections are dropped.
    auto control = std::make_shared<QtPrintControl>();
    control->setTask(printTask(rows));
    auto* buttons = new QHBoxLayout;
    auto* refreshButton = new QPushButton(text(QStringLiteral("Wareside.Host.Report.Refresh")), window);
    refreshButton->setObjectName(QStringLiteral("ReportRefresh"));
    auto* preview = new QPushButton(text(QStringLiteral("Wareside.Host.Report.Preview")), window);
    auto* pdf = new QPushButton(QStringLiteral("PDF"), window);
    auto* exportFile = new QPushButton(text(QStringLiteral("Wareside.Host.Report.Export")), window);
    // The refresh: the report prepares its rows anew, and the window and its
    // print task show them.
    QObject::connect(refreshButton, &QPushButton::clicked, window, [refresh, control, table, window] {
      try {
        // An empty answer leaves both the table and the print task as they were, and so does an
        // exception from refresh(). It is caught here because Qt does not support exceptions
        // leaving a slot.
        const std::optional<ReportTable> fresh = refresh();
        if (!fresh) return;
        control->setTask(printTask(*fresh));
        fillTable(*table, *fresh);
      } catch (const std::exception& e) {
        ui::services().msgBox(QString::fromUtf8(e.what()), ui::OkOnly + ui::Critical, window->windowTitle());
      }
    });
    QObject::connect(preview, &QPushButton::clicked, window, [control, window] { control->PrintPreview(window); });
    QObject::connect(pdf, &QPushButton::clicked, window, [control, window] {
      QFileDialog dialog(window, QStringLiteral("PDF"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // A name typed without an ending gets this one: stock becomes stock.pdf.
      dialog.setDefaultSuffix(QStringLiteral("pdf"));
      if (ui::runDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        control->ExportPdf(dialog.selectedFiles().front());
    });
    QObject::connect(exportFile, &QPushButton::clicked, window,
                     [control, window] { control->ExportToFile(1, {}, {}, {}, {}, window); });
    buttons->addWidget(refreshButton);
    buttons->addWidget(preview);
    buttons->addWidget(pdf);
    buttons->addWidget(exportFile);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(table);
    return shown(window);
  }
};

}  // namespace

void installReportWindows() { installDialogs<ReportWindows, QtReportWindows>(); }

}  // namespace host::report
