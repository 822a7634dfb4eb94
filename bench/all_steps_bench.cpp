// The workbench's all-steps button at scale, beside the reservation run alone.
//
// A reservation-scale demo account (--scale=S, 1 by default, and --lines=N
// more sales-order lines, 100,000 by default; made in a temporary folder, or
// with --pg in a database of its own on the PostgreSQL server WARESIDE_PG
// names, --pg=<connection text> on another) is opened by the clerk through the
// portal's sales reservation, every order line ticked. In turns, --runs=R
// times (3 by default):
//
//  - the run alone: the data source's reservation run over every line (all
//    steps), as the button calls it;
//  - the button: the same run and the reload of the demand and stock grids
//    after it, through the form.
//
// Both are timed by the wall clock (the server's and the disk's work count)
// and judged by it; the thread's CPU time of each is printed beside it.
// --scale=101 --lines=0 is the clerk's 100,817 lines over a site's stock
// (stock and items grow with the account's scale), where --lines copies its
// lines over the scale's stock.
// The workbench's window is shown at 1280x800, as the clerk has it (--shown=0:
// not shown, so that the grids neither lay out nor paint).
// The goal is the button within --limit times the run alone (1.5 by default);
// the program fails (exit 1) past it, or when the grids do not hold the
// lists' rows.
//
// --after-save=1 then lets the data source fill the allocation
// automatically and save every line, and presses the button --runs times
// again over the stock the save holds: it fails when the button after the
// save takes more than 1.2 times the button before it (medians, wall clock).

#include "bench_main.h"
#include "bench_support.h"
#include "sales_workbench.h"
#include "server_database.h"

#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "wareside/registration.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLineEdit>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

long long count(db::Connection& conn, const QString& table) {
  return benchsupport::scalar(conn, QStringLiteral("select count(*) from ") + table).toLongLong();
}

struct Bench : benchsupport::SalesWorkbench {
  long long listed = 0;

  Bench(const QString& server, int scale, int lines, bool shown, benchsupport::FormBench& gui)
      : SalesWorkbench(QStringLiteral("allsteps"), scale, server, lines, gui), gui_(gui) {
    if (shown) {
      // On the screen as the clerk has it: the grids lay out and paint what
      // they load.
      form->window()->resize(1280, 800);
      form->window()->show();
      QApplication::processEvents();
    }
    form->ListSelectAll(QStringLiteral("ListTopLeft"), true);
    QApplication::processEvents();
    listed = count(conn, source->OrderBodyTable());
    static_cast<QLineEdit*>(form->control(QStringLiteral("sBomDate")))
        ->setText(QDate::currentDate().toString(Qt::ISODate));
  }
  ~Bench() {
    // The workbench holds a run not saved: closing it asks first.
    gui_.script().answerMsgBox(ui::Yes);
  }

  void runAlone() {
    QString error;
    if (!source->StockResverv(3, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString(), error, 0,
                              false) ||
        !error.isEmpty())
      throw std::runtime_error("the run failed: " + error.toStdString());
  }
  void allocateAndSave() {
    QString error;
    db::Recordset inv, res, det;
    if (!source->autoFillReservDetail(error, inv, res, det, false, false) || !error.isEmpty())
      throw std::runtime_error("the automatic allocation failed: " + error.toStdString());
    if (!source->ReservSave(true, error) || !error.isEmpty())
      throw std::runtime_error("the save failed: " + error.toStdString());
  }
  void button() {
    form->AllStepButton_Click();
    QApplication::processEvents();
  }

 private:
  benchsupport::FormBench& gui_;
};

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, -1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  const int scale = std::max(1, benchmain::intOption(args, "--scale=", 1));
  const int lines = std::max(0, benchmain::intOption(args, "--lines=", 100000));
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 3));
  const bool shown = benchmain::intOption(args, "--shown=", 1) != 0;
  const double limit = std::max(1, benchmain::intOption(args, "--limit-percent=", 150)) / 100.0;
  const bool afterSave = benchmain::intOption(args, "--after-save=", 0) != 0;
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  try {
    const double t0 = benchsupport::wallSeconds();
    Bench b(server, scale, lines, shown, gui);
    std::printf("on %s: %lld lines listed and ticked (account made and opened in %.1f s)\n", b.account.engine(),
                b.listed, benchsupport::wallSeconds() - t0);
    std::vector<double> alone, pressed, aloneCpu, pressedCpu;
    for (int r = 0; r < runs; ++r) {
      double t = benchsupport::wallSeconds(), c = benchsupport::cpuSeconds();
      b.runAlone();
      alone.push_back(benchsupport::wallSeconds() - t);
      aloneCpu.push_back(benchsupport::cpuSeconds() - c);
      t = benchsupport::wallSeconds();
      c = benchsupport::cpuSeconds();
      b.button();
      pressed.push_back(benchsupport::wallSeconds() - t);
      pressedCpu.push_back(benchsupport::cpuSeconds() - c);
      std::printf("turn %d: run alone %.2f s (CPU %.2f s), all-steps button %.2f s (CPU %.2f s)\n", r + 1, alone.back(),
                  aloneCpu.back(), pressed.back(), pressedCpu.back());
    }
    std::printf("thread CPU, medians: run alone %.2f s, all-steps button %.2f s: %.2f times (printed, not judged)\n",
                benchsupport::median(aloneCpu), benchsupport::median(pressedCpu),
                benchsupport::median(pressedCpu) / benchsupport::median(aloneCpu));
    const long long demand = count(b.conn, b.source->ReservInvTable());
    const long long stock = count(b.conn, b.source->ReservResultTable());
    const int midRows = b.form->grid(QStringLiteral("ListMid")).rows() - 1;
    const int stockRows = b.form->grid(QStringLiteral("ListbottomLeft")).rows() - 1;
    std::printf("%lld demand rows, %lld stock rows; the grids hold %d and %d\n", demand, stock, midRows, stockRows);
    int failed = 0;
    if (midRows != demand || stockRows > stock) {
      std::printf("FAILED: the grids do not hold the lists' rows\n");
      ++failed;
    }
    if (!gui.script().messages().isEmpty() || !gui.script().faults().isEmpty()) {
      std::printf("FAILED: a message was shown: %s %s\n",
                  gui.script().messages().join(QStringLiteral(" | ")).toStdString().c_str(),
                  gui.script().faults().join(QStringLiteral(" | ")).toStdString().c_str());
      ++failed;
    }
    const bool ok = benchsupport::withinTimes("the all-steps button", benchsupport::median(pressed), "the run alone",
                                              benchsupport::median(alone), limit);
    std::printf("(medians of %d, wall clock)\n", runs);
    int passed = ok ? 1 : 0;
    failed += ok ? 0 : 1;
    if (afterSave) {
      double t = benchsupport::wallSeconds();
      b.allocateAndSave();
      std::printf("automatic allocation and save of every line: %.2f s\n", benchsupport::wallSeconds() - t);
      std::vector<double> saved, savedCpu;
      for (int r = 0; r < runs; ++r) {
        t = benchsupport::wallSeconds();
        const double c = benchsupport::cpuSeconds();
        b.button();
        saved.push_back(benchsupport::wallSeconds() - t);
        savedCpu.push_back(benchsupport::cpuSeconds() - c);
        std::printf("after the save, turn %d: all-steps button %.2f s (CPU %.2f s)\n", r + 1, saved.back(),
                    savedCpu.back());
      }
      std::printf("thread CPU, medians: the button after the save %.2f s, %.2f times the button before it\n",
                  benchsupport::median(savedCpu), benchsupport::median(savedCpu) / benchsupport::median(pressedCpu));
      const bool savedOk = benchsupport::withinTimes("the button after the save", benchsupport::median(saved),
                                                     "the button before it", benchsupport::median(pressed), 1.2);
      passed += savedOk ? 1 : 0;
      failed += savedOk ? 0 : 1;
      if (!gui.script().messages().isEmpty() || !gui.script().faults().isEmpty()) {
        std::printf("FAILED: a message was shown after the save: %s %s\n",
                    gui.script().messages().join(QStringLiteral(" | ")).toStdString().c_str(),
                    gui.script().faults().join(QStringLiteral(" | ")).toStdString().c_str());
        ++failed;
      }
    }
    return benchsupport::summary(passed, failed);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
}
