// The scan forms of sales out ("32") and other in ("08") on the demo
// account, with the real panel and scan service: each type (sales out also
// red) is scanned, saved with its scan details and deleted again; every
// statement of a save and of a delete is failed in turn and nothing is
// changed; a typed quantity reaches the task list; a paused scan comes back;
// a code printed for a dispatch-note line the voucher lacks adds that line.
#include "host/ui/scanvoucher/scan_voucher_form.h"

#include "scanpane/ctl_bar_scan.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"
#include "support/table_snapshot.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/sys/sound.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/format.h"
#include "platform/values/values.h"
#include "scanpane/demo/demo_scan_vouchers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

namespace host::scanvoucher {
namespace {

using Rows = std::vector<std::vector<QVariant>>;

std::shared_ptr<hostapi::VelaLogin> clerkLogin() {
  QString error;
  std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                               QDate::currentDate().toString(Qt::ISODate), QStringLiteral("en-us"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

// The tables a save or delete writes, every row as text.
constexpr const char* kWrittenTables[] = {"rdrecord32",         "rdrecords32",    "rdrecord08",
                                          "rdrecords08",        "CurrentStock",   "VoucherCodeSeed",
                                          "zr_bar_scandetails", "Zr_BarCodeMain", "DispatchLists"};

class ScanVoucherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    account_.Open(testsupport::DemoEnvironment::connectionText());
  }
  void TearDown() override {
    form_.reset();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  ScanVoucherForm& open(const char* type) {
    form_ = std::make_unique<ScanVoucherForm>(*scanProfileOfType(QString::fromLatin1(type)), clerkLogin());
    form_->setWarehouse(QStringLiteral("01"));
    EXPECT_TRUE(form_->message().isEmpty()) << form_->message().toStdString();
    return *form_;
  }

  Rows rows(const QString& sql, const sql::Args& args = {}) { return sql::rows(account_, sql, args); }
  QString value(const QString& sql, const sql::Args& args = {}) {
    const Rows found = rows(sql, args);
    return found.empty() ? QString() : values::text(found[0][0]);
  }
  double stockOf(const QString& item) {
    return values::val(
        value(QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cInvCode = @i and "
                             "cWhCode = @w"),
              {{QStringLiteral("@i"), item}, {QStringLiteral("@w"), form_->voucher().warehouse}}));
  }
  QString itemOf(const QString& code) {
    return value(QStringLiteral("select cinvcode from Zr_BarCodeMain where BarCode = @c"),
                 {{QStringLiteral("@c"), code}});
  }
  double recordQuantity(const QString& code) {
    return values::val(
        value(QStringLiteral("select qty from Zr_BarCodeMain where BarCode = @c"), {{QStringLiteral("@c"), code}}));
  }
  QString lastScan(const QString& code) {
    return value(QStringLiteral("select isnull(clastscantype, N'') from Zr_BarCodeMain where BarCode = @c"),
                 {{QStringLiteral("@c"), code}});
  }
  QStringList detailCodes(const QString& key, const QString& type) {
    QStringList codes;
    for (const auto& row :
         rows(QStringLiteral("select barcode from zr_bar_scandetails where keyval = @k and cvouchtype = @t"),
              {{QStringLiteral("@k"), key}, {QStringLiteral("@t"), type}}))
      codes << values::text(row[0]);
    codes.sort();
    return codes;
  }
  // The voucher's quantities by item.
  QStringList savedLines(const char* type, const QString& id) {
    QStringList lines;
    for (const auto& row : rows(QStringLiteral("select cInvCode, sum(iQuantity) from rdrecords%1 where ID = @id "
                                               "group by cInvCode order by cInvCode")
                                    .arg(QLatin1String(type)),
                                {{QStringLiteral("@id"), id.toLongLong()}}))
      lines << values::text(row[0]) + QLatin1Char(' ') + QString::number(values::val(values::text(row[1])));
    return lines;
  }
  QStringList tablesNow(int count = static_cast<int>(std::size(kWrittenTables))) {
    testsupport::RowText cells;
    cells.null = QString();
    return testsupport::tableSnapshot(account_, std::span(kWrittenTables, static_cast<std::size_t>(count)), cells);
  }
  // What the lines of a dispatch note count as shipped, together.
  double shippedOn(const char* note) {
    return values::val(value(QStringLiteral("select isnull(sum(l.fOutQuantity), 0) from DispatchLists l inner join "
                                            "DispatchList h on h.DLID = l.DLID where h.cDLCode = @c"),
                             {{QStringLiteral("@c"), QLatin1String(note)}}));
  }
  QStringList formLines() {
    QStringList out;
    for (int i = 0; i < form_->voucher().lineCount(); ++i)
      out << form_->voucher().lineValue(i, "cinvcode") + QLatin1Char(' ') + form_->voucher().lineValue(i, "iquantity");
    return out;
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  sys::SoundRecorder sounds_;
  db::Connection account_;
  std::unique_ptr<ScanVoucherForm> form_;
};

TEST_F(ScanVoucherTest, EachTypeIsSavedWithItsDetailsAndDeletedAgain) {
  struct Case {
    const char* type;
    const char* dispatchNote;  // its system barcode is scanned first
    std::vector<const char*> codes;
    bool red;
    const char* savedDirection;    // the codes' last scan after the save
    const char* deletedDirection;  // and after the delete
    double stockSign;              // what the save does to the items' stock
  };
  const Case cases[] = {
      {"32", "DL-SCAN-0001", {"WS-SO-0001", "WS-SO-0002", "WS-SO-BOX-01"}, false, "出库", "入库", -1},
      {"32", "DL-SCAN-0002", {"WS-SO-0003"}, true, "入库", "出库", 1},
      {"08", nullptr, {"WS-PLAIN-0003", "WS-SN-0002"}, false, "入库", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.type)).arg(c.red).toStdString());
    ScanVoucherForm& form = open(c.type);
    const int shown = script_.messages().size();
    if (c.dispatchNote) {
      ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|") + QLatin1String(c.dispatchNote)));
      EXPECT_EQ(form.voucher().dispatchCode, QLatin1String(c.dispatchNote)) << form.message().toStdString();
      EXPECT_EQ(form.voucher().red, c.red);
    }
    // What each item's stock and lines should come to.
    QMap<QString, double> booked;
    QStringList allCodes;
    for (const char* code : c.codes) {
      ASSERT_TRUE(form.scanCode(QLatin1String(code)));
      const QStringList inside = QString::fromLatin1(code) == QLatin1String("WS-SO-BOX-01")
                                     ? QStringList{"WS-SO-BOXED-01", "WS-SO-BOXED-02", "WS-SO-BOXED-03"}
                                     : QStringList{QLatin1String(code)};
      // Each code books what its record stands for (WS-PLAIN-0003: two).
      for (const QString& one : inside) booked[itemOf(one)] += recordQuantity(one);
      allCodes << inside;
    }
    ASSERT_EQ(script_.messages().mid(shown), QStringList());
    QMap<QString, double> stockBefore;
    for (const QString& item : booked.keys()) stockBefore[item] = stockOf(item);
    double total = 0;
    for (double quantity : booked) total += quantity;
    const double shippedBefore = c.dispatchNote ? shippedOn(c.dispatchNote) : 0;

    ASSERT_TRUE(form.save()) << form.message().toStdString();
    const SavedVoucher saved = form.saved();
    EXPECT_FALSE(saved.code.isEmpty());
    QStringList expectedLines;
    for (auto it = booked.begin(); it != booked.end(); ++it)
      expectedLines << it.key() + QLatin1Char(' ') + QString::number(c.red ? -it.value() : it.value());
    QStringList lines = savedLines(c.type, saved.id);
    lines.sort();
    EXPECT_EQ(lines, expectedLines);
    for (auto it = booked.begin(); it != booked.end(); ++it)
      EXPECT_DOUBLE_EQ(stockOf(it.key()), stockBefore[it.key()] + c.stockSign * it.value()) << it.key().toStdString();
    QStringList details = detailCodes(saved.code, QLatin1String(c.type));
    details.removeIf([](const QString& code) { return code.startsWith(QLatin1String("***:")); });
    allCodes.sort();
    EXPECT_EQ(details, allCodes);
    for (const QString& code : allCodes)
      EXPECT_EQ(lastScan(code), QString::fromUtf8(c.savedDirection)) << code.toStdString();
    if (c.dispatchNote) {
      EXPECT_EQ(value(QStringLiteral("select cDLCode from rdrecord32 where ID = @id"),
                      {{QStringLiteral("@id"), saved.id.toLongLong()}}),
                QLatin1String(c.dispatchNote));
      // Shipped on the note's lines; a return takes back.
      EXPECT_DOUBLE_EQ(shippedOn(c.dispatchNote), shippedBefore + (c.red ? -total : total));
    }

    // Deleted: the voucher, its stock and its details are gone, the codes'
    // last scan turned back.
    script_.answerMsgBox(ui::Yes);
    ASSERT_TRUE(form.deleteVoucher()) << form.message().toStdString();
    EXPECT_TRUE(savedLines(c.type, saved.id).isEmpty());
    for (auto it = booked.begin(); it != booked.end(); ++it)
      EXPECT_DOUBLE_EQ(stockOf(it.key()), stockBefore[it.key()]) << it.key().toStdString();
    EXPECT_TRUE(detailCodes(saved.code, QLatin1String(c.type)).isEmpty());
    for (const QString& code : allCodes)
      EXPECT_EQ(lastScan(code), QString::fromUtf8(c.deletedDirection)) << code.toStdString();
    EXPECT_EQ(form.voucher().lineCount(), 0);
    if (c.dispatchNote) {
      EXPECT_DOUBLE_EQ(shippedOn(c.dispatchNote), shippedBefore);
    }
    form_.reset();
  }
}

// Codes of one item, batch and dispatch-note line add up on one line,
// whether they come one by one or packed in a box; a sales out without a
// customer (no dispatch note scanned) is not saved.
TEST_F(ScanVoucherTest, LinesOfOneItemAndBatchAddUpAndASalesOutNeedsACustomer) {
  struct Case {
    const char* type;
    const char* dispatchNote;
    std::vector<const char*> codes;
    std::vector<std::pair<const char*, int>> lines;  // an item by one of its codes, its quantity
  };
  const Case cases[] = {
      {"32", "DL-SCAN-0001", {"WS-SO-0001", "WS-SO-0002", "WS-SO-BOX-01"}, {{"WS-SO-0001", 2}, {"WS-SO-BOXED-01", 3}}},
      {"32", nullptr, {"WS-SO-BOX-01", "WS-SO-0001", "WS-SO-0002"}, {{"WS-SO-BOXED-01", 3}, {"WS-SO-0001", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2")
                     .arg(QLatin1String(c.type), QLatin1String(c.dispatchNote ? c.dispatchNote : ""))
                     .toStdString());
    ScanVoucherForm& form = open(c.type);
    // The dispatch-note box takes no typing: it says how a note comes in.
    auto* dispatch = form.findChild<QLineEdit*>(QStringLiteral("dispatch"));
    ASSERT_NE(dispatch, nullptr);
    EXPECT_TRUE(dispatch->isReadOnly());
    EXPECT_EQ(dispatch->placeholderText(),
              hostapi::textService().GetResString(QStringLiteral("Wareside.Host.ScanVoucher.DispatchHint"),
                                                  QStringLiteral("en-us")));
    if (c.dispatchNote) {
      ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|") + QLatin1String(c.dispatchNote)));
    }
    for (const char* code : c.codes) ASSERT_TRUE(form.scanCode(QLatin1String(code))) << form.message().toStdString();
    QStringList expected;
    for (const auto& [code, quantity] : c.lines)
      expected << itemOf(QLatin1String(code)) + QLatin1Char(' ') + QString::number(quantity);
    EXPECT_EQ(formLines(), expected) << form.message().toStdString();
    if (QLatin1String(c.type) == QLatin1String("32") && !c.dispatchNote) {
      const QStringList before = tablesNow();
      EXPECT_FALSE(form.save());
      const auto english = [](const char* key) {
        return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("en-us"));
      };
      EXPECT_EQ(form.message(),
                english("Wareside.Host.ScanVoucher.NotSaved").arg(english("Wareside.Host.ScanVoucher.NoCustomer")));
      EXPECT_FALSE(form.saved().isSaved());
      EXPECT_EQ(tablesNow(), before);
    }
    form_.reset();
  }
}

// Fails each statement of `run` in turn until it goes through: every run
// that fails says why and leaves the tables and what `kept` reads as they
// were. The statements that were failed, in their count.
int sweepStatements(const char* what, ScanVoucherForm& form, const std::function<bool()>& run,
                    const std::function<QStringList()>& tables, const std::function<QString()>& kept) {
  const QStringList before = tables();
  const QString keptBefore = kept();
  for (int n = 1; n < 400; ++n) {
    bool ok = false, fired = false;
    QString statement;
    {
      db::testing::StatementFault fault(n);
      ok = run();
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    const std::string where =
        QStringLiteral("%1, statement %2: %3").arg(QLatin1String(what)).arg(n).arg(statement).toStdString();
    if (!fired) {
      EXPECT_TRUE(ok) << form.message().toStdString();
    }
    // Through: a statement failed after the commit, if any, was no part of it.
    if (ok || !fired) return n - 1;
    EXPECT_FALSE(form.message().isEmpty()) << where;
    EXPECT_EQ(tables(), before) << where;
    EXPECT_EQ(kept(), keptBefore) << where;
    if (::testing::Test::HasFailure()) return n;
  }
  ADD_FAILURE() << what << " never went through";
  return 0;
}

TEST_F(ScanVoucherTest, AFailingStatementOfASaveOrDeleteChangesNothing) {
  ScanVoucherForm& form = open("32");
  ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
  for (const char* code : {"WS-SO-0001", "WS-SO-0002"}) ASSERT_TRUE(form.scanCode(QLatin1String(code)));
  const QStringList before = tablesNow();
  const auto tables = [&] { return tablesNow(); };
  EXPECT_GT(sweepStatements(
                "save", form, [&] { return form.save(); }, tables, [&] { return formLines().join(QLatin1Char(';')); }),
            5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(form.saved().isSaved());
  sweepStatements(
      "delete", form,
      [&] {
        script_.answerMsgBox(ui::Yes);
        return form.deleteVoucher();
      },
      tables, [&] { return form.saved().code; });
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(form.saved().isSaved());
  // The vouchers, stock and details are as before the save (the number
  // taken stays taken), the codes stand as a delete leaves them: in stock.
  EXPECT_EQ(tablesNow(5), before.mid(0, 5));
  EXPECT_EQ(tablesNow().value(6), before.value(6));
  EXPECT_EQ(tablesNow().value(8), before.value(8));  // nothing counted as shipped
  for (const char* code : {"WS-SO-0001", "WS-SO-0002"})
    EXPECT_EQ(lastScan(QLatin1String(code)), QStringLiteral("入库"));
}

// The delete goes on only on a Yes: a question that fails (the screen
// service throws, shows no box or answers with no button of it) deletes
// nothing.
TEST_F(ScanVoucherTest, ADeleteWhoseQuestionFailsDeletesNothing) {
  ScanVoucherForm& form = open("32");
  ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
  for (const char* code : {"WS-SO-0001", "WS-SO-0002"}) ASSERT_TRUE(form.scanCode(QLatin1String(code)));
  ASSERT_TRUE(form.save()) << form.message().toStdString();
  const QStringList saved = tablesNow();
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    script_.failMsgBox(how);
    EXPECT_FALSE(form.deleteVoucher());
    EXPECT_TRUE(form.saved().isSaved());
    EXPECT_EQ(tablesNow(), saved);
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  // The codes are back in stock for the other tests.
  script_.answerMsgBox(ui::Yes);
  ASSERT_TRUE(form.deleteVoucher()) << form.message().toStdString();
}

TEST_F(ScanVoucherTest, TypedQuantitiesPausedScansAndLinesAskedFor) {
  ScanVoucherForm& form = open("32");
  ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
  ASSERT_EQ(form.voucher().lineCount(), 2);
  const auto taskScanned = [&](int line) {
    const xml::DomDocument tasks = form.panel()->GetTaskDom();
    for (const xml::Node& task : tasks.selectNodes(QStringLiteral("//z:row")))
      if (task.getAttribute(QLatin1String(kTaskRowKey)) == form.voucher().lineValue(line, kRowKey))
        return task.getAttribute(QStringLiteral("fscanqty")).value_or(QString());
    return QStringLiteral("no task");
  };
  // Typed quantities: a number within the task reaches it; others are refused.
  struct Typed {
    const char* text;
    bool taken;
    const char* line;  // the line's quantity afterwards
  };
  const Typed typed[] = {{"1", true, "1"}, {"abc", false, "1"}, {"-2", false, "1"}, {"", false, "1"}, {"2", true, "2"}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(form.typeQuantity(0, QLatin1String(t.text)), t.taken) << form.message().toStdString();
    EXPECT_EQ(form.voucher().lineValue(0, "iquantity"), QLatin1String(t.line));
    EXPECT_EQ(values::val(taskScanned(0)), values::val(QLatin1String(t.line)));
  }

  // A paused scan comes back with its lines and task list.
  const QStringList lines = formLines();
  ASSERT_TRUE(form.pause());
  EXPECT_EQ(form.voucher().lineCount(), 0);
  EXPECT_TRUE(form.isPaused());
  ASSERT_TRUE(form.resume()) << form.message().toStdString();
  EXPECT_EQ(formLines(), lines);
  EXPECT_EQ(values::val(taskScanned(0)), 2);
  EXPECT_EQ(form.voucher().dispatchCode, QStringLiteral("DL-SCAN-0001"));

  // On a fresh voucher a code printed for a dispatch-note line brings that line.
  form.newVoucher();
  ASSERT_TRUE(form.scanCode(QStringLiteral("WS-SO-LINE-01")));
  ASSERT_EQ(form.voucher().lineCount(), 1) << form.message().toStdString();
  EXPECT_EQ(form.voucher().lineValue(0, "cinvcode"), itemOf(QStringLiteral("WS-SO-LINE-01")));
  EXPECT_EQ(values::val(form.voucher().lineValue(0, "iquantity")), 1);
  EXPECT_EQ(form.voucher().dispatchCode, QStringLiteral("DL-SCAN-0003"));
  // A quote in a code changes no statement: the code is unknown.
  const QStringList before = tablesNow();
  ASSERT_TRUE(form.scanCode(QStringLiteral("WS'; delete from Zr_BarCodeMain; --")));
  EXPECT_EQ(formLines().size(), 1);
  EXPECT_EQ(tablesNow(), before);
}

// Print, preview and export of the form's lines are the house list grid's:
// the form hands it the grid's shown columns with their captions, the
// voucher's lines and a footer naming the voucher.
TEST_F(ScanVoucherTest, TheLinesGoToPrintAndExportWithTheirCaptions) {
  struct Case {
    const char* type;
    const char* dispatchNote;
    std::vector<const char*> codes;
  };
  const Case cases[] = {
      {"32", "DL-SCAN-0001", {"WS-SO-0001", "WS-SO-BOX-01"}},
      {"08", nullptr, {"WS-PLAIN-0003", "WS-SN-0002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ScanVoucherForm& form = open(c.type);
    // The dispatch-note box takes no typing: it says how a note comes in.
    auto* dispatch = form.findChild<QLineEdit*>(QStringLiteral("dispatch"));
    ASSERT_NE(dispatch, nullptr);
    EXPECT_TRUE(dispatch->isReadOnly());
    EXPECT_EQ(dispatch->placeholderText(),
              hostapi::textService().GetResString(QStringLiteral("Wareside.Host.ScanVoucher.DispatchHint"),
                                                  QStringLiteral("en-us")));
    if (c.dispatchNote) {
      ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|") + QLatin1String(c.dispatchNote)));
    }
    for (const char* code : c.codes) ASSERT_TRUE(form.scanCode(QLatin1String(code)));
    ASSERT_GT(form.voucher().lineCount(), 0) << form.message().toStdString();
    // Numbers as numbers: the list grid writes them in its own format.
    const auto normal = [](const QString& cell) {
      const std::optional<double> n = values::toNumber(cell.trimmed().remove(QLatin1Char(',')));
      return n ? values::format(*n, QString()) : cell;
    };
    // What the clerk sees: the shown columns' captions, then each line.
    QTableWidget& grid = *form.lines();
    QStringList seen;
    QStringList cells;
    for (int col = 0; col < grid.columnCount(); ++col)
      if (!grid.isColumnHidden(col)) cells << grid.horizontalHeaderItem(col)->text();
    seen << cells.join(QLatin1Char('\t'));
    for (int row = 0; row < grid.rowCount(); ++row) {
      cells.clear();
      for (int col = 0; col < grid.columnCount(); ++col)
        if (!grid.isColumnHidden(col)) cells << normal(grid.item(row, col)->text());
      seen << cells.join(QLatin1Char('\t'));
    }

    ASSERT_NE(form.printList(), nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.txt"));
    ASSERT_TRUE(form.exportLines(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList exported = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < exported.size(); ++i) {
      QStringList parts = exported[i].split(QLatin1Char('\t'));
      for (QString& part : parts) part = normal(part);
      exported[i] = parts.join(QLatin1Char('\t'));
    }
    EXPECT_EQ(exported, seen);
    EXPECT_EQ(exported.value(0).count(QLatin1Char('\t')), c.dispatchNote ? 4 : 3);

    ASSERT_TRUE(form.save()) << form.message().toStdString();
    const QString footer = form.printList()->PrintOtherInfo();
    EXPECT_TRUE(footer.contains(form.saved().code)) << footer.toStdString();
    if (c.dispatchNote) {
      EXPECT_TRUE(footer.contains(QLatin1String(c.dispatchNote))) << footer.toStdString();
    }
    form_.reset();
  }
}

// The codes the taking-back tests scan, as scanned by no voucher yet,
void freeCodes(db::Connection& account) {
  sql::exec(account,
            QStringLiteral("update Zr_BarCodeMain set clastscantype = null where BarCode in (N'WS-SO-0001', "
                           "N'WS-SO-0002', N'WS-SO-BOX-01', N'WS-SO-BOXED-01', N'WS-SO-BOXED-02', N'WS-SO-BOXED-03', "
                           "N'WS-PLAIN-0003')"));
  // and the dispatch note they are scanned for with nothing shipped yet.
  sql::exec(account,
            QStringLiteral("update DispatchLists set fOutQuantity = 0 where DLID in (select DLID from DispatchList "
                           "where cDLCode = N'DL-SCAN-0001')"));
}

QString englishText(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("en-us"));
}

// A wrong scan is taken back before the save: from the scanned list (its
// command), by its code, or with the form's line (Delete and the context
// menu). Its quantity leaves its line and its task, and the code may be
// scanned again; a saved voucher takes nothing back.
TEST_F(ScanVoucherTest, AScanIsTakenBackBeforeTheSave) {
  freeCodes(account_);
  ScanVoucherForm& form = open("32");
  auto* panel = dynamic_cast<scanpane::CtlBarScan*>(form.panel());
  ASSERT_NE(panel, nullptr);
  const QString scannedAlready = englishText("Vela.CW.CM.KoContract.frmExplorer.241");
  ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
  ASSERT_EQ(form.voucher().lineCount(), 2);
  const QString item = itemOf(QStringLiteral("WS-SO-0001"));
  const QString boxed = itemOf(QStringLiteral("WS-SO-BOXED-01"));
  const auto lineOf = [&](const QString& code) {
    for (int n = 0; n < form.voucher().lineCount(); ++n)
      if (form.voucher().lineValue(n, "cinvcode") == code) return n;
    return -1;
  };
  const auto quantityOf = [&](const QString& lineItem) {
    return values::val(form.voucher().lineValue(lineOf(lineItem), "iquantity"));
  };
  const auto scannedCodes = [&] {
    QStringList codes;
    for (const xml::Node& row : form.panel()->GetDetailDom().selectNodes(QStringLiteral("//rs:data/z:row")))
      codes << row.getAttribute(QStringLiteral("barcode")).value_or(QString());
    codes.sort();
    return codes;
  };
  const auto taskScanned = [&](const QString& lineItem) {
    const QString key = form.voucher().lineValue(lineOf(lineItem), kRowKey);
    for (const xml::Node& task : form.panel()->GetTaskDom().selectNodes(QStringLiteral("//z:row")))
      if (task.getAttribute(QLatin1String(kTaskRowKey)) == key)
        return values::val(task.getAttribute(QStringLiteral("fscanqty")).value_or(QString()));
    return -1.0;
  };
  const auto scan = [&](const char* code) {
    EXPECT_TRUE(form.scanCode(QLatin1String(code)));
    return !panel->message().contains(scannedAlready);
  };
  ASSERT_TRUE(scan("WS-SO-0001"));
  ASSERT_TRUE(scan("WS-SO-0002"));
  EXPECT_FALSE(scan("WS-SO-0001"));
  EXPECT_EQ(quantityOf(item), 2);

  // By its code: the line and the task give one back; scanned again, taken.
  ASSERT_TRUE(form.removeCode(QStringLiteral("ws-so-0001"))) << form.message().toStdString();
  EXPECT_EQ(quantityOf(item), 1);
  EXPECT_EQ(taskScanned(item), 1);
  EXPECT_EQ(scannedCodes(), QStringList{"WS-SO-0002"});
  EXPECT_FALSE(form.removeCode(QStringLiteral("WS-SO-0001")));
  EXPECT_EQ(form.message(), englishText("Wareside.Scanhub.NotScanned").arg(QStringLiteral("WS-SO-0001")));
  EXPECT_TRUE(scan("WS-SO-0001"));
  EXPECT_EQ(quantityOf(item), 2);
  EXPECT_EQ(taskScanned(item), 2);

  // From the scanned list: its current row's code.
  panel->showPage(scanpane::kDetailPage);
  hostapi::VouchList* list = panel->list(scanpane::kDetailPage);
  ASSERT_NE(list, nullptr);
  for (int row = list->FixedRows(); row < list->rows(); ++row)
    if (list->GetBodyLine(row).selectSingleNode(QStringLiteral("//z:row")).getAttribute(QStringLiteral("barcode")) ==
        QStringLiteral("WS-SO-0002"))
      list->setRow(row);
  panel->command(QStringLiteral("tlbRemove"));
  EXPECT_EQ(scannedCodes(), QStringList{"WS-SO-0001"});
  EXPECT_EQ(quantityOf(item), 1);
  EXPECT_EQ(panel->message(), englishText("Wareside.Scanpane.CodeRemoved").arg(QStringLiteral("WS-SO-0002")));

  // A box's codes go back together, by the box's code.
  ASSERT_TRUE(scan("WS-SO-BOX-01"));
  EXPECT_EQ(quantityOf(boxed), 3);
  ASSERT_TRUE(form.removeCode(QStringLiteral("WS-SO-BOX-01"))) << form.message().toStdString();
  EXPECT_EQ(quantityOf(boxed), 0);
  EXPECT_EQ(scannedCodes(), QStringList{"WS-SO-0001"});

  // The line's Delete: its codes go; the dispatch note's line stays with
  // nothing scanned.
  QAction* removeLine = form.lines()->findChild<QAction*>(QStringLiteral("removeLineAction"));
  ASSERT_NE(removeLine, nullptr);
  EXPECT_EQ(removeLine->shortcut(), QKeySequence(QKeySequence::Delete));
  EXPECT_TRUE(form.lines()->actions().contains(removeLine));
  EXPECT_EQ(form.lines()->contextMenuPolicy(), Qt::ActionsContextMenu);
  form.lines()->setCurrentCell(lineOf(item), 0);
  removeLine->trigger();
  EXPECT_EQ(scannedCodes(), QStringList());
  EXPECT_EQ(form.voucher().lineCount(), 2);
  EXPECT_EQ(quantityOf(item), 0);
  EXPECT_EQ(taskScanned(item), 0);

  // Everything scanned again is taken, and saved as scanned.
  for (const char* code : {"WS-SO-0001", "WS-SO-BOX-01"}) EXPECT_TRUE(scan(code)) << code;
  EXPECT_EQ(quantityOf(item), 1);
  EXPECT_EQ(quantityOf(boxed), 3);
  ASSERT_TRUE(form.save()) << form.message().toStdString();
  const SavedVoucher saved = form.saved();
  QStringList details = detailCodes(saved.code, QStringLiteral("32"));
  details.removeIf([](const QString& code) { return code.startsWith(QLatin1String("***:")); });
  EXPECT_EQ(details, (QStringList{"WS-SO-0001", "WS-SO-BOXED-01", "WS-SO-BOXED-02", "WS-SO-BOXED-03"}));

  // Saved: nothing is taken back.
  const QStringList before = tablesNow();
  EXPECT_FALSE(form.removeCode(QStringLiteral("WS-SO-0001")));
  EXPECT_FALSE(form.removeLine(lineOf(item)));
  QString error;
  EXPECT_FALSE(form.panel()->RemoveScannedCode(QStringLiteral("WS-SO-0001"), error));
  EXPECT_EQ(error, englishText("Wareside.Scanpane.RemoveClosed"));
  EXPECT_EQ(quantityOf(item), 1);
  EXPECT_EQ(tablesNow(), before);
  script_.answerMsgBox(ui::Yes);
  ASSERT_TRUE(form.deleteVoucher()) << form.message().toStdString();
  form_.reset();

  // An other in without tasks: a line the scans made goes with its codes.
  ScanVoucherForm& otherIn = open("08");
  ASSERT_TRUE(otherIn.scanCode(QStringLiteral("WS-PLAIN-0003")));
  ASSERT_EQ(otherIn.voucher().lineCount(), 1) << otherIn.message().toStdString();
  ASSERT_TRUE(otherIn.removeCode(QStringLiteral("WS-PLAIN-0003"))) << otherIn.message().toStdString();
  EXPECT_EQ(otherIn.voucher().lineCount(), 0);
  ASSERT_TRUE(otherIn.scanCode(QStringLiteral("WS-PLAIN-0003")));
  ASSERT_EQ(otherIn.voucher().lineCount(), 1) << otherIn.message().toStdString();
  EXPECT_EQ(values::val(otherIn.voucher().lineValue(0, "iquantity")), recordQuantity(QStringLiteral("WS-PLAIN-0003")));
  ASSERT_TRUE(otherIn.removeLine(0));
  EXPECT_EQ(otherIn.voucher().lineCount(), 0);
  EXPECT_TRUE(otherIn.panel()->GetDetailDom().selectSingleNode(QStringLiteral("//rs:data/z:row")).isNull());
  form_.reset();
}

// A refused save says once that the voucher was not saved: the reason the
// save gives does not say it again inside the form's own words.
TEST_F(ScanVoucherTest, ARefusedSaveSaysOnceThatTheVoucherWasNotSaved) {
  freeCodes(account_);
  const struct {
    const char* dispatchNote;  // scanned first: the voucher's customer
    std::vector<const char*> codes;
    const char* reasonKey;
  } cases[] = {
      {nullptr, {"WS-SO-0001"}, "Wareside.Host.ScanVoucher.NoCustomer"},
      {"DL-SCAN-0001", {}, "Wareside.Host.ScanVoucher.NothingScanned"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reasonKey);
    ScanVoucherForm& form = open("32");
    if (c.dispatchNote) {
      ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|") + QLatin1String(c.dispatchNote)));
    }
    for (const char* code : c.codes) ASSERT_TRUE(form.scanCode(QLatin1String(code))) << form.message().toStdString();
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(form.message().contains(englishText(c.reasonKey))) << form.message().toStdString();
    EXPECT_EQ(form.message().count(QStringLiteral("not saved"), Qt::CaseInsensitive), 1)
        << form.message().toStdString();
    form_.reset();
  }
  // Every reason the save gives of its own, in each language.
  const struct {
    const char* language;
    QString notSaved;
  } languages[] = {
      {"en-us", QStringLiteral("not saved")}, {"zh-cn", QStringLiteral("未保存")}, {"zh-tw", QStringLiteral("未儲存")}};
  for (const auto& l : languages)
    for (const char* key : {"Wareside.Host.ScanVoucher.NoCustomer", "Wareside.Host.ScanVoucher.NothingScanned",
                            "Wareside.Host.ScanVoucher.StockShort", "Wareside.Host.ScanVoucher.DetailsNotSaved"}) {
      const auto text = [&](const QString& k) {
        return hostapi::textService().GetResString(k, QLatin1String(l.language));
      };
      const QString told = text(QStringLiteral("Wareside.Host.ScanVoucher.NotSaved")).arg(text(QLatin1String(key)));
      EXPECT_EQ(told.count(l.notSaved, Qt::CaseInsensitive), 1)
          << l.language << " " << key << ": " << told.toStdString();
    }
}

// The red refusal of the message line does not outlive its voucher: a save,
// a new voucher or a pause empties the line.
TEST_F(ScanVoucherTest, ARefusalLeavesTheMessageLineWithItsVoucher) {
  freeCodes(account_);
  ScanVoucherForm& form = open("32");
  auto* panel = dynamic_cast<scanpane::CtlBarScan*>(form.panel());
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->scanControl(), nullptr);
  const QString scannedAlready = englishText("Vela.CW.CM.KoContract.frmExplorer.241");
  for (const char* end : {"save", "new", "pause"}) {
    SCOPED_TRACE(end);
    ASSERT_TRUE(form.scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
    ASSERT_TRUE(form.scanCode(QStringLiteral("WS-SO-0001")));
    ASSERT_TRUE(form.scanCode(QStringLiteral("WS-SO-0001")));
    ASSERT_TRUE(panel->message().contains(scannedAlready)) << panel->message().toStdString();
    ASSERT_TRUE(panel->scanControl()->Message().contains(scannedAlready));
    const std::string which = end;
    if (which == "save")
      ASSERT_TRUE(form.save()) << form.message().toStdString();
    else if (which == "new")
      form.newVoucher();
    else
      ASSERT_TRUE(form.pause());
    EXPECT_EQ(panel->message(), QString());
    EXPECT_FALSE(panel->scanControl()->Message().contains(scannedAlready))
        << panel->scanControl()->Message().toStdString();
    if (form.saved().isSaved()) {
      script_.answerMsgBox(ui::Yes);
      ASSERT_TRUE(form.deleteVoucher()) << form.message().toStdString();
    }
  }
  form_.reset();
}

// Two clerks scan the same code onto their own vouchers: the first save
// books it; the second is refused whole, naming the code, and writes nothing.
using ScanVoucherTwoClerks = ScanVoucherTest;

TEST_F(ScanVoucherTwoClerks, ACodeBookedByOneClerkRefusesTheOthersSave) {
  ScanVoucherForm& first = open("32");
  ScanVoucherForm second(*scanProfileOfType(QStringLiteral("32")), clerkLogin());
  for (ScanVoucherForm* form : {&first, &second}) {
    ASSERT_TRUE(form->scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
    ASSERT_TRUE(form->scanCode(QStringLiteral("WS-SO-0001")));
    // The code adds up on the note's line of its item.
    ASSERT_EQ(form->voucher().lineCount(), 2) << form->message().toStdString();
  }
  ASSERT_TRUE(first.save()) << first.message().toStdString();
  const QStringList before = tablesNow();
  EXPECT_FALSE(second.save());
  EXPECT_TRUE(second.message().contains(QStringLiteral("WS-SO-0001"))) << second.message().toStdString();
  EXPECT_FALSE(second.saved().isSaved());
  EXPECT_EQ(tablesNow(), before);
  QStringList vouchers;
  for (const auto& row : rows(QStringLiteral("select cCode from rdrecord32 where cDLCode = N'DL-SCAN-0001'")))
    vouchers << values::text(row[0]);
  EXPECT_EQ(vouchers, QStringList{first.saved().code});
}

// The demo's barcode files: a section file makes and saves one sales out
// per section and is written back with the section marked; a batch file
// fills an other in at once.
using ScanVoucherImport = ScanVoucherTest;

TEST_F(ScanVoucherImport, TheDemoFilesOfBothKinds) {
  QTemporaryDir folder;
  ASSERT_TRUE(scanpane::writeDemoScanFiles(folder.path()));

  ScanVoucherForm& sales = open("32");
  ASSERT_TRUE(sales.importFile(folder.filePath(QStringLiteral("sales_out_sections.txt"))));
  const auto saved =
      rows(QStringLiteral("select h.cCode, l.cInvCode, l.iQuantity from rdrecord32 h inner join rdrecords32 l "
                          "on l.ID = h.ID where h.cDLCode = N'DL-SCAN-0003'"));
  ASSERT_EQ(saved.size(), 1u) << sales.message().toStdString();
  EXPECT_EQ(values::text(saved[0][1]), itemOf(QStringLiteral("WS-SO-LINE-01")));
  EXPECT_EQ(values::val(values::text(saved[0][2])), 1);
  EXPECT_EQ(detailCodes(values::text(saved[0][0]), QStringLiteral("32")), QStringList{"WS-SO-LINE-01"});
  QFile written(folder.filePath(QStringLiteral("sales_out_sections.txt")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(written.readAll()).startsWith(QStringLiteral("导入成功32\r\n")));
  EXPECT_EQ(sales.voucher().lineCount(), 0) << "the form is fresh for the next section";

  ScanVoucherForm& other = open("08");
  ASSERT_TRUE(other.importFile(folder.filePath(QStringLiteral("other_in_batch.txt"))));
  QMap<QString, double> lines;
  for (int i = 0; i < other.voucher().lineCount(); ++i)
    lines[other.voucher().lineValue(i, "cinvcode")] += values::val(other.voucher().lineValue(i, "iquantity"));
  // A batch books what each code stands for (WS-PLAIN-0003: two); each
  // code is saved and stamped under its own name.
  QMap<QString, double> expected;
  for (const char* code : {"WS-PLAIN-0003", "WS-SN-0002", "WS-SO-BOXED-01"})
    expected[itemOf(QLatin1String(code))] += recordQuantity(QLatin1String(code));
  EXPECT_EQ(lines, expected) << other.message().toStdString();
  ASSERT_TRUE(other.save()) << other.message().toStdString();
  const QStringList codes{"WS-PLAIN-0003", "WS-SN-0002", "WS-SO-BOXED-01"};
  EXPECT_EQ(detailCodes(other.saved().code, QStringLiteral("08")), codes);
  for (const QString& code : codes) EXPECT_EQ(lastScan(code), QStringLiteral("入库")) << code.toStdString();
}

}  // namespace
}  // namespace host::scanvoucher
