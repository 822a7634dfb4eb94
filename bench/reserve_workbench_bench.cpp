// The reservation workbench at scale, through the real form and data source.
//
// A reservation-scale demo account (--lines=N more sales-order lines, 100,000
// by default; made in a temporary folder, or with --pg in a database of its
// own on the PostgreSQL server WARESIDE_PG names, --pg=<connection text> on
// another) is opened by the clerk through the portal's sales reservation with
// the order filter confirmed on its default items. Three operations of the
// workbench are each timed beside what they cannot do without:
//
//  - the select-all reset of the order heads (every head and line ticked,
//    every line listed) beside its statements run bare plus one load of the
//    lines into an empty grid; goal 3 times;
//  - unticking a head whose lines are every other line of the line grid
//    (half of them) beside loading the kept lines afresh into an empty grid;
//    goal 2 times;
//  - a stock row's allocated quantity edited while the demand grid holds as
//    many rows as the account lists lines, all of them drawing on that stock
//    row, so that the update hands every demand row back: the whole edit
//    beside the data source's update alone; goal 2 times;
//  - the due date set on every pegged row of a demand grid of --due-rows=N
//    pegged rows (20,000 by default) and a few lot rows between them, the
//    question answered Yes, beside the same UPDATE statement prepared once
//    and run bare for each of those rows; goal 3 times.
//
// Each is timed in turns with its baseline, by the median of --runs=R (5 by
// default; the thread's CPU time, on a server the wall clock so that the
// server's work counts). --limits=R,U,E,D replaces the four goals, in the
// order above, each a number of times: CI runs a small account, whose fixed
// costs weigh more than the goals allow for, with limits a loaded machine
// stays under and a doubling of an operation's own cost does not (an
// operation quicker than its baseline there gets a limit under 1). The
// program fails (exit 1) when a goal or limit is missed,
// when an operation leaves other rows than it should, or when a message was
// shown that the operation does not ask.

#include "bench_main.h"
#include "bench_support.h"
#include "sales_workbench.h"
#include "server_database.h"

#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/dates.h"
#include "wareside/registration.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString kHeads = QStringLiteral("ListTopLeft");
const QString kLines = QStringLiteral("ListtopRight");

using benchsupport::scalar;
using benchsupport::wallSeconds;

long long count(db::Connection& conn, const QString& table, const QString& where = QStringLiteral("1=1")) {
  return scalar(conn, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toLongLong();
}

// The columns of `table` but `skipped`, as a select list.
QString columnsBut(db::Connection& conn, const QString& table, const QStringList& skipped) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"), conn);
  QStringList kept;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const QString name = rs.Fields(i).Name();
    if (!skipped.contains(name, Qt::CaseInsensitive)) kept << name;
  }
  return kept.join(QLatin1Char(','));
}

QString idList(const QStringList& ids) {
  return QStringLiteral("id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// One operation and its baseline, each after its own untimed preparation.
struct Pair {
  std::string what, baseWhat;
  double limit;
  std::function<void()> prepare, operation, prepareBase, base;
  std::function<std::string()> check;  // after the operation: empty when it left what it should
  int asks = 0;                        // questions the operation asks, answered by its preparation
};

// The account, the clerk in the portal, and the workbench opened on every
// listed line.
struct Bench : benchsupport::SalesWorkbench {
  long long listed = 0;
  QStringList headIds;
  QString digits;

  Bench(const QString& server, int lines, benchsupport::FormBench& gui)
      : SalesWorkbench(QStringLiteral("workbench"), 1, server, lines, gui), gui_(gui) {
    listed = count(conn, source->OrderBodyTable());
    const QHash<QString, int> heads = grid(kHeads).RowsByKey(QStringLiteral("id"));
    for (auto it = heads.cbegin(); it != heads.cend(); ++it) headIds << it.key();
  }
  ~Bench() {
    if (!digits.isEmpty()) conn.Execute(QStringLiteral("drop table ") + digits);
  }

  hostapi::VouchList& grid(const QString& name) const { return form->grid(name); }

  // The line grid loaded with `sql`'s rows, as a load of the form does.
  void load(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, conn, db::adOpenStatic, db::adLockOptimistic);
    grid(kLines).SetVchLstRst(&rs);
    QApplication::processEvents();
  }
  void emptyLines() {
    grid(kLines).SetVchLstRst(nullptr);
    QApplication::processEvents();
  }
  // The heads' select-all box, ticked or not.
  void selectAll(bool selected) {
    form->ListSelectAll(kHeads, selected);
    QApplication::processEvents();
  }
  QString linesSelect(const QString& where) const {
    return QStringLiteral("select ") + source->OrderBodyCols() + QStringLiteral(" from ") + source->OrderBodyTable() +
           QStringLiteral(" where ") + where;
  }

  // ---- the select-all reset ----------------------------------------------------

  Pair reset(double limit) {
    Pair p;
    p.what = "select-all reset of " + std::to_string(listed) + " lines";
    p.baseWhat = "its statements bare and one load into an empty grid";
    p.limit = limit;
    p.prepare = [this] { selectAll(false); };
    p.operation = [this] { selectAll(true); };
    p.check = [this]() -> std::string {
      if (grid(kLines).rows() != listed + 1) return "the reset did not list every line";
      if (count(conn, source->OrderBodyTable(), QStringLiteral("selcol = N'Y'")) != listed)
        return "the reset did not tick every line";
      return {};
    };
    p.prepareBase = [this] {
      selectAll(false);
      emptyLines();
    };
    p.base = [this] {
      conn.Execute(QStringLiteral(" update ") + source->OrderHeadTable() +
                   QStringLiteral(" set selcol=N'Y' where 1=1 "));
      conn.Execute(QStringLiteral(" update ") + source->OrderBodyTable() +
                   QStringLiteral(" set selcol=N'Y' where 1=1 "));
      load(linesSelect(idList(headIds)));
    };
    return p;
  }

  // ---- unticking a head of every other line -------------------------------------

  // The last head takes every other line of the listed lines, so that its
  // lines lie between those of all the other heads.
  QString interleavedHead() {
    const QString head = headIds.back();
    conn.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set id = ") + head +
                 QStringLiteral(" where keyid % 2 = 0"));
    return head;
  }

  Pair untick(double limit) {
    const QString head = interleavedHead();
    const long long own = count(conn, source->OrderBodyTable(), QStringLiteral("id = ") + head);
    QStringList others = headIds;
    others.removeAll(head);
    Pair p;
    p.what = "unticking a head of " + std::to_string(own) + " interleaved lines";
    p.baseWhat = "loading the " + std::to_string(listed - own) + " kept lines afresh";
    p.limit = limit;
    p.prepare = [this, head] {
      selectAll(true);
      hostapi::VouchList& heads = grid(kHeads);
      heads.setRow(heads.RowsWhere(QStringLiteral("id"), {head}).front());
    };
    p.operation = [this] {
      hostapi::VouchList& heads = grid(kHeads);
      heads.setTextMatrix(heads.Row(), 0, QString());
      form->ListSelectClick(kHeads, false);
      QApplication::processEvents();
    };
    p.check = [this, head, own]() -> std::string {
      if (grid(kLines).rows() != listed - own + 1) return "the head's lines were not all taken out";
      if (!grid(kLines).RowsWhere(QStringLiteral("id"), {head}).empty()) return "a line of the head stayed";
      if (count(conn, source->OrderBodyTable(), QStringLiteral("selcol = N'Y'")) != listed - own)
        return "the head's lines are still ticked";
      return {};
    };
    p.prepareBase = [this] { emptyLines(); };
    p.base = [this, others] { load(linesSelect(idList(others))); };
    return p;
  }

  // ---- a stock edit's write-back -------------------------------------------------

  struct Edit {
    long stockKey = 0;
    QString demandKey;  // the demand row of the allocation the edit changes
    int stockRow = 0;
    double low = 0, high = 0;
  };

  // Only the lines `where` picks ticked (and their heads), and listed.
  void tickOnly(const QString& where) {
    selectAll(false);
    conn.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y' where ") +
                 where);
    conn.Execute(QStringLiteral("update ") + source->OrderHeadTable() +
                 QStringLiteral(" set selcol = N'Y' where id in (select id from ") + source->OrderBodyTable() +
                 QStringLiteral(" where selcol = N'Y')"));
    load(linesSelect(QStringLiteral("selcol = N'Y'")));
  }

  // `copies` more rows of `table`, each a copy of its row `key` but for the
  // key; made from a table of ten digits multiplied.
  void copyRow(const QString& table, const QString& key, long long copies) {
    if (copies <= 0) return;
    if (digits.isEmpty()) {
      digits = QStringLiteral("tempdb..[wb_%1_digits]").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
      conn.Execute(QStringLiteral("create table ") + digits + QStringLiteral(" (d int)"));
      conn.Execute(QStringLiteral("insert into ") + digits +
                   QStringLiteral(" (d) values (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)"));
    }
    const QString columns = columnsBut(conn, table, {QStringLiteral("keyid")});
    conn.Execute(
        QStringLiteral("insert into %1 (%2) select %3 from %1 t, %4 a, %4 b, %4 c, %4 e, %4 f, %4 g where t.keyid = %5 "
                       "and a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 100000 * g.d < %6")
            .arg(table, columns, QStringLiteral("t.") + columns.split(QLatin1Char(',')).join(QStringLiteral(",t.")),
                 digits, key)
            .arg(copies));
  }

  QString firstLine(const QString& where) {
    return scalar(conn, QStringLiteral("select min(keyid) from ") + source->OrderBodyTable() +
                            QStringLiteral(" where ") + where)
        .toString();
  }

  // All steps over a line of a made product kept by the lot and a pegged
  // line; then the demand list grown to as many rows as the account lists
  // lines, each new row allocated (nothing) from the first stock row that
  // holds an allocation, and the demand grid reloaded.
  Edit prepareEdit() {
    // Every line back under its own order.
    const QString body = source->OrderBodyTable();
    conn.Execute(QStringLiteral("update ") + body +
                 QStringLiteral(" set id = (select d.ID from SO_SODetails d where d.iSOsID = ") + body +
                 QStringLiteral(".iSOsID)"));
    const QString made =
        firstLine(QStringLiteral("csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select ParentId "
                                 "from bom_parent)"));
    const QString pegged = firstLine(QStringLiteral("csrpolicy = N'PE'"));
    if (made.isEmpty() || pegged.isEmpty()) throw std::runtime_error("no line of a made product or of a pegged item");
    tickOnly(QStringLiteral("keyid in (") + made + QLatin1Char(',') + pegged + QLatin1Char(')'));
    form->AllStepButton_Click();
    QApplication::processEvents();

    const QString inv = source->ReservInvTable();
    const QString res = source->ReservResultTable();
    const QString det = source->ReservDetailTable();
    // The first allocation (in the order the update walks them) of a stock
    // row holding at least 2 allocated.
    db::Recordset first;
    first.Open(QStringLiteral("select d.keyid, d.stockkeyid, d.invkeyid, s.yfpqty from ") + det +
                   QStringLiteral(" d inner join ") + res +
                   QStringLiteral(" s on s.keyid = d.stockkeyid where d.bcylqty >= 1 and s.yfpqty >= 2 and "
                                  "isnull(s.cinvcode, N'') <> N'' and not exists (select 1 from ") +
                   det +
                   QStringLiteral(" e where e.stockkeyid = d.stockkeyid and (e.partid < d.partid or (e.partid = "
                                  "d.partid and e.keyid < d.keyid))) order by d.keyid"),
               conn);
    if (first.Eof()) throw std::runtime_error("all steps allocated no stock row with 2 or more");
    const QString detailKey = first.Fields(0).Value().toString();
    Edit e;
    e.stockKey = first.Fields(1).Value().toInt();
    const QString invKey = first.Fields(2).Value().toString();
    e.demandKey = invKey;
    e.high = first.Fields(3).Value().toDouble();
    e.low = e.high - 1;
    first.Close();

    // The new demand rows, copies of the allocated one.
    const long long wanted = listed - count(conn, inv);
    const long long lastInv = scalar(conn, QStringLiteral("select max(keyid) from ") + inv).toLongLong();
    const long long lastDetail = scalar(conn, QStringLiteral("select max(keyid) from ") + det).toLongLong();
    copyRow(inv, invKey, wanted);
    const QStringList detailColumns =
        columnsBut(conn, det, {QStringLiteral("keyid"), QStringLiteral("invkeyid")}).split(QLatin1Char(','));
    QStringList copied;
    for (const QString& c : detailColumns) {
      const QString lower = c.toLower();
      copied << (lower == QLatin1String("bcylqty") || lower == QLatin1String("bcylnum") ? QStringLiteral("0")
                                                                                        : QStringLiteral("d.") + c);
    }
    conn.Execute(
        QStringLiteral(
            "insert into %1 (invkeyid,%2) select i.keyid,%3 from %1 d, %4 i where d.keyid = %5 and i.keyid > %6")
            .arg(det, detailColumns.join(QLatin1Char(',')), copied.join(QLatin1Char(',')), inv, detailKey)
            .arg(lastInv));
    if (count(conn, det, QStringLiteral("keyid > ") + QString::number(lastDetail)) != wanted)
      throw std::runtime_error("the demand rows were not all allocated");

    QString error;
    db::Recordset rows;
    if (!source->getReservInvDate(error, rows, QString())) throw std::runtime_error(error.toStdString());
    hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
    mid.SetVchLstRst(&rows);
    mid.InitHead(form->session().g_oColSetPreReserv->getColInfo());
    form->SetGridFormats(mid);
    hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
    const std::vector<int> found = stock.RowsWhere(QStringLiteral("keyid"), {QString::number(e.stockKey)});
    if (found.size() != 1) throw std::runtime_error("the stock row is not in the stock grid");
    e.stockRow = found.front();
    QApplication::processEvents();
    return e;
  }

  Pair edit(double limit) {
    const Edit e = prepareEdit();
    Pair p;
    p.what =
        "a stock edit written back into " + std::to_string(grid(QStringLiteral("ListMid")).rows() - 1) + " demand rows";
    p.baseWhat = "the data source's update alone";
    p.limit = limit;
    // Both raise the stock row's quantity by one from the same state, each
    // after an untimed update that lowers it.
    auto lower = [this, e] {
      QString error;
      db::Recordset inv, result, detail;
      if (!source->updateReservResultQty(e.stockKey, e.low, error, inv, result, detail))
        throw std::runtime_error("the update failed: " + error.toStdString());
    };
    // The edit's demand row shows a figure the write-back must replace.
    p.prepare = [this, e, lower] {
      lower();
      hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
      mid.setTextMatrix(mid.RowsWhere(QStringLiteral("keyid"), {e.demandKey}).front(), QStringLiteral("yfpqty"),
                        QStringLiteral("-1"));
    };
    p.operation = [this, e] {
      hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
      const int col = stock.GetColIndex(QStringLiteral("yfpqty"));
      QString value = QString::number(e.high);
      form->ListbottomLeft_CellValueChanged(e.stockRow, col, value, QString::number(e.low));
      QApplication::processEvents();
    };
    p.check = [this, e]() -> std::string {
      hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
      if (mid.rows() != listed + 1) return "the demand grid lost rows";
      const int row = mid.RowsWhere(QStringLiteral("keyid"), {e.demandKey}).front();
      const double held = scalar(conn, QStringLiteral("select yfpqty from ") + source->ReservInvTable() +
                                           QStringLiteral(" where keyid = ") + e.demandKey)
                              .toDouble();
      if (mid.TextMatrix(row, QStringLiteral("yfpqty")).toDouble() != held)
        return "the demand row was not written back";
      if (scalar(conn, QStringLiteral("select yfpqty from ") + source->ReservResultTable() +
                           QStringLiteral(" where keyid = ") + QString::number(e.stockKey))
              .toDouble() != e.high)
        return "the edit did not reach the stock row";
      return {};
    };
    p.prepareBase = lower;
    p.base = [this, e] {
      QString error;
      db::Recordset inv, result, detail;
      if (!source->updateReservResultQty(e.stockKey, e.high, error, inv, result, detail))
        throw std::runtime_error("the update failed: " + error.toStdString());
    };
    return p;
  }

  // ---- the due date of the pegged demand rows ----------------------------------

  // The demand grid's rows for the due date: a run of the reservation table's
  // keys, all pegged but one in every 101 (a lot row, which the date passes
  // by), every row of the table holding the same old date.
  struct DueRows {
    long long first = 0, last = 0;
    std::vector<long long> pegged;
    QSet<long long> lots;
    QHash<int, QString> lotCells;  // grid row of a lot row: its date as shown
  };

  DueRows prepareDueRows(int wanted) {
    const QString inv = source->ReservInvTable();
    const long long total = wanted + wanted / 100;
    const long long had = count(conn, inv);
    if (had == 0) throw std::runtime_error("the reservation table has no demand row to copy");
    copyRow(inv, scalar(conn, QStringLiteral("select min(keyid) from ") + inv).toString(), total - had);
    DueRows d;
    {
      db::Recordset keys;
      keys.Open(QStringLiteral("select keyid from ") + inv + QStringLiteral(" order by keyid"), conn);
      QStringList lotKeys;
      for (long long i = 0; i < total && !keys.Eof(); ++i, keys.MoveNext()) {
        const long long key = keys.Fields(0).Value().toLongLong();
        if (i == 0) d.first = key;
        d.last = key;
        if (i % 101 == 100) {
          d.lots.insert(key);
          lotKeys << QString::number(key);
        } else {
          d.pegged.push_back(key);
        }
      }
      if (static_cast<long long>(d.pegged.size()) != wanted)
        throw std::runtime_error("too few demand rows for the due date");
      db::executeText(conn, QStringLiteral("update ") + inv + QStringLiteral(" set reservdvdate = ?"),
                      {{QString(), kOldDueDate, db::DataType::DBTimeStamp}});
      conn.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set csrpolicy = N'PE' where ") + range(d));
      if (!lotKeys.isEmpty())
        conn.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set csrpolicy = N'LP' where keyid in (") +
                     lotKeys.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    QString error;
    db::Recordset rows;
    if (!source->getReservInvDate(error, rows, QStringLiteral("a.") + range(d)))
      throw std::runtime_error(error.toStdString());
    hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
    mid.SetVchLstRst(&rows);
    mid.InitHead(form->session().g_oColSetPreReserv->getColInfo());
    form->SetGridFormats(mid);
    QApplication::processEvents();
    if (mid.rows() != total + 1) throw std::runtime_error("the demand grid does not hold the due-date rows");
    for (int r = 1; r < mid.rows(); ++r)
      if (d.lots.contains(mid.TextMatrix(r, QStringLiteral("keyid")).toLongLong()))
        d.lotCells.insert(r, mid.TextMatrix(r, QStringLiteral("reservdvdate")));
    return d;
  }
  static QString range(const DueRows& d) { return QStringLiteral("keyid between %1 and %2").arg(d.first).arg(d.last); }

  Pair dueDate(double limit, int wanted) {
    auto d = std::make_shared<const DueRows>(prepareDueRows(wanted));
    const QString inv = source->ReservInvTable();
    // Each write, the form's or the bare one, sets the other of two dates,
    // so that every row really changes.
    auto writes = std::make_shared<int>(0);
    auto nextDate = [writes] { return QDate::currentDate().addDays(30 + (*writes)++ % 2); };
    auto written = std::make_shared<QDate>();
    Pair p;
    p.what = "the due date on " + std::to_string(d->pegged.size()) + " pegged demand rows";
    p.baseWhat = "its " + std::to_string(d->pegged.size()) + " updates bare";
    p.limit = limit;
    p.asks = 1;
    p.prepare = [this, nextDate, written, &gui = gui_] {
      *written = nextDate();
      static_cast<QLineEdit*>(form->control(QStringLiteral("EdtDvDate")))->setText(written->toString(Qt::ISODate));
      gui.script().answerMsgBox(ui::Yes);
    };
    p.operation = [this] {
      form->BtnDvDate_Click();
      QApplication::processEvents();
    };
    p.check = [this, d, inv, written, &gui = gui_]() -> std::string {
      if (!gui.script().unusedAnswers().isEmpty()) return "the due date was not asked for";
      const QString shown = written->toString(Qt::ISODate);
      hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
      for (int r = 1; r < mid.rows(); ++r) {
        const QString cell = mid.TextMatrix(r, QStringLiteral("reservdvdate"));
        const auto lot = d->lotCells.constFind(r);
        if (lot != d->lotCells.cend() ? cell != *lot : cell != shown) return "a cell does not show its row's date";
      }
      db::Recordset rows;
      rows.Open(QStringLiteral("select keyid, reservdvdate from ") + inv + QStringLiteral(" order by keyid"), conn);
      std::size_t next = 0;
      for (; !rows.Eof(); rows.MoveNext()) {
        const long long key = rows.Fields(0).Value().toLongLong();
        const bool pegged = next < d->pegged.size() && d->pegged[next] == key;
        if (pegged) ++next;
        if (values::dateOf(rows.Fields(1).Value()) != (pegged ? *written : kOldDueDate))
          return pegged ? "a pegged row does not hold the new date" : "a row other than the pegged ones was dated";
      }
      if (next != d->pegged.size()) return "a pegged row is gone";
      return {};
    };
    // The statement the data source sends per row, prepared once and bound
    // per row. On PostgreSQL it goes through the project's connection too:
    // the bench has no libpq path of its own, and the connection prepares a
    // text that comes again, as libpq would be asked to.
    auto update = std::make_shared<db::Command>(benchsupport::command(
        conn, QStringLiteral("update ") + inv + QStringLiteral(" set reservdvdate = ? where keyid = ?"), 0));
    update->Parameters().Append(update->CreateParameter(QString(), db::DataType::DBTimeStamp));
    update->Parameters().Append(update->CreateParameter(QString(), db::DataType::Integer));
    p.prepareBase = [] {};
    p.base = [d, update, nextDate] {
      update->Parameters().Item(0).setValue(nextDate());
      for (const long long key : d->pegged) {
        update->Parameters().Item(1).setValue(static_cast<int>(key));
        update->Execute();
      }
    };
    return p;
  }

  static inline const QDate kOldDueDate{2001, 1, 1};
  benchsupport::FormBench& gui_;
};

int run(Bench& b, std::vector<Pair> pairs, int runs, bool onServer, benchsupport::FormBench& gui) {
  double (*const now)() = onServer ? wallSeconds : benchsupport::cpuSeconds;
  int passed = 0, failed = 0;
  const qsizetype shownBefore = gui.script().messages().size();
  qsizetype asked = 0;
  for (Pair& p : pairs) {
    std::vector<double> op, base;
    std::string problem;
    for (int r = 0; r <= runs; ++r) {  // the first turn warms and is not counted
      p.prepareBase();
      double t0 = now();
      p.base();
      const double s = now() - t0;
      p.prepare();
      t0 = now();
      p.operation();
      const double o = now() - t0;
      asked += p.asks;
      if (problem.empty()) problem = p.check();
      if (r > 0) op.push_back(o), base.push_back(s);
    }
    if (!problem.empty()) {
      std::printf("FAILED: %s: %s\n", p.what.c_str(), problem.c_str());
      ++failed;
    }
    const bool ok =
        benchsupport::withinTimes(p.what, benchsupport::median(op), p.baseWhat, benchsupport::median(base), p.limit);
    (ok ? passed : failed)++;
  }
  const QStringList shown = gui.script().messages().mid(shownBefore);
  if (shown.size() != asked || !gui.script().faults().isEmpty()) {
    std::printf("FAILED: a message was shown: %s %s\n", shown.join(QStringLiteral(" | ")).toStdString().c_str(),
                gui.script().faults().join(QStringLiteral(" | ")).toStdString().c_str());
    ++failed;
  }
  std::printf("(medians of %d, %s)\n", runs, onServer ? "wall clock" : "thread CPU");
  (void)b;
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory freed stays with the program: the lists of 100,000 rows are made
  // and dropped again and again, and fresh pages from the system (faulted in
  // one by one) would fall on whichever side happens to need them.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, -1);
  // Each measurement is printed as it is made, also into a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  const int lines = std::max(10, benchmain::intOption(args, "--lines=", 100000));
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 5));
  // The goals of the reset, the untick, the edit and the due date, in turns.
  std::vector<double> limits{3, 2, 2, 3};
  if (const char* text = benchmain::textOption(args, "--limits=")) {
    const QStringList given = QString::fromLocal8Bit(text).split(QLatin1Char(','));
    bool ok = given.size() == static_cast<int>(limits.size());
    for (int k = 0; ok && k < given.size(); ++k) limits[k] = given[k].toDouble(&ok);
    if (!ok || *std::min_element(limits.begin(), limits.end()) <= 0) {
      std::printf("--limits takes four numbers of times above 0, separated by commas\n");
      return 2;
    }
  }
  const int dueRows = std::max(100, benchmain::intOption(args, "--due-rows=", 20000));
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int result = 1;
  try {
    Bench bench(server, lines, gui);
    std::printf("on %s: %lld lines listed under %lld heads\n", bench.account.engine(), bench.listed,
                static_cast<long long>(bench.headIds.size()));
    std::vector<Pair> pairs;
    pairs.push_back(bench.reset(limits[0]));
    pairs.push_back(bench.untick(limits[1]));
    result = run(bench, std::move(pairs), runs, onServer, gui);
    std::vector<Pair> edits;
    edits.push_back(bench.edit(limits[2]));
    result = std::max(result, run(bench, std::move(edits), runs, onServer, gui));
    std::vector<Pair> dates;
    dates.push_back(bench.dueDate(limits[3], dueRows));
    result = std::max(result, run(bench, std::move(dates), runs, onServer, gui));
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    result = 1;
  }
  return result;
}
