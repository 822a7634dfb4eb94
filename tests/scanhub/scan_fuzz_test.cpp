// Mutated codes, rules and voucher documents through the built-in parser
// and the scan: every call ends in a refusal with a reason or in a booking
// that the lists show, never in a crash or an exception, and a refused scan
// leaves the task and detail lists as they were.
#include "support.h"

#include "scanhub/cls_bar_parser.h"

#include "platform/db/text_command.h"

#include <QRandomGenerator>

namespace scanhubtest {
namespace {

// Fragments that mutate inserts into codes, rules and documents: quotes and statement text for the
// database side, markup characters for the XML side, numbers that are negative or near the limit
// of a double, and a run of 300 characters for length limits.
const QString kPieces[] = {QStringLiteral("'"),
                           QStringLiteral("''"),
                           QStringLiteral("\""),
                           QStringLiteral("]"),
                           QStringLiteral("[Temp_"),
                           QStringLiteral("--"),
                           QStringLiteral(";drop table zqvk;"),
                           QStringLiteral("<"),
                           QStringLiteral("&amp;"),
                           QStringLiteral("条码"),
                           QStringLiteral("%"),
                           QStringLiteral("***:"),
                           QStringLiteral("zqvk"),
                           QStringLiteral("0"),
                           QStringLiteral("-1"),
                           QStringLiteral("1e308"),
                           QString(300, QLatin1Char('x')),
                           QStringLiteral(" ")};

// Applies one to three edits, each to the result of the one before. The text is taken by value, so
// the caller's string stays whole. An edit can leave the text as it was, so a mutated code may
// still be a stored one.
QString mutate(QString text, QRandomGenerator& random) {
  const int edits = 1 + static_cast<int>(random.bounded(3));
  for (int i = 0; i < edits; ++i) {
    // The bound is size + 1 so that the end is a possible position and an insertion can append; an
    // empty text has only position 0.
    const int at = text.isEmpty() ? 0 : static_cast<int>(random.bounded(text.size() + 1));
    switch (random.bounded(3)) {
      case 0:
        text.insert(at, kPieces[random.bounded(static_cast<int>(std::size(kPieces)))]);
        break;
      case 1:
        // Takes out 0 to 3 characters; QString::remove stops at the end of the text, so a count
        // that reaches past it does no harm.
        text.remove(at, static_cast<int>(random.bounded(4)));
        break;
      default:
        // The new character lies in 0x21 to 0x7e, printable ASCII without the space. At the end
        // position there is nothing to replace and the edit is dropped.
        if (!text.isEmpty() && at < text.size()) text[at] = QChar(static_cast<char16_t>(0x21 + random.bounded(0x5e)));
    }
  }
  return text;
}

// A complete rule to mutate. It names no Parser element, so the codes go to the built-in parser
// and the rows inserted by the test are what it can find.
QString fuzzRule() {
  return QStringLiteral(
      "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource'/>"
      "<copytaskfield><field source='' vouchname='cinvcode' barname='cinvcode'/>"
      "<field source='' vouchname='iquantity' barname='iquantity' datatype='float'/></copytaskfield>"
      "<scanruler keyfield='autoid'><field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/>"
      "<field source='' bscantask='1' barname='cfree1' vouchname='cfree1' cannull='1' bbarnull='1'/></scanruler>"
      "<copyresultfield><field srcname='barcode' desname='cbarcode'/></copyresultfield>"
      "<scanadapters><scanadapter vouchsource='x' barsource=''/></scanadapters></scanrulers></r>");
}

TEST(ScanFuzz, MutatedCodesRulesAndDocumentsAreRefusedOrBooked) {
  resetScanOptions();
  db::Connection conn = openAccount();
  // Rows left by an earlier run would otherwise stand beside the ones inserted below.
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'FZ%'"));
  // One stored code contains a quote, so quoting is tested even when the code is not mutated. FZ'2
  // has quantity 0, FZ-BOX has bexpsub set, and FZ-IN is item B with FZ-BOX as its cboxcode.
  const QStringList codes{QStringLiteral("FZ-1"), QStringLiteral("FZ'2"), QStringLiteral("FZ-BOX"),
                          QStringLiteral("FZ-IN")};
  for (const QString& code : codes)
    db::executeText(
        conn,
        QStringLiteral(
            "insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum, bexpsub, cboxcode) values (?, ?, ?, 1, ?, ?)"),
        db::positional({code, code == QLatin1String("FZ-IN") ? QStringLiteral("B") : QStringLiteral("A"),
                        code == QLatin1String("FZ'2") ? 0 : 2, code == QLatin1String("FZ-BOX") ? 1 : 0,
                        code == QLatin1String("FZ-IN") ? QVariant(QStringLiteral("FZ-BOX")) : QVariant()}));

  // A fixed seed lets a failing input be met again on the next run.
  QRandomGenerator random(20261215);
  int booked = 0;
  int refused = 0;
  for (int round = 0; round < 12; ++round) {
    // Round 0 keeps the rule whole, so the scans are reached even if the mutated rules are all
    // refused.
    const QString rule = round == 0 ? fuzzRule() : mutate(fuzzRule(), random);
    ScanSetUp setUp(rule);
    // A rule that is refused must say why; there is nothing to scan with it, and it does not count
    // among the refused scans.
    if (!setUp.ok) {
      EXPECT_FALSE(setUp.message.isEmpty()) << rule.toStdString();
      continue;
    }
    for (int i = 0; i < 25; ++i) {
      const QString code = random.bounded(3) == 0 ? codes[random.bounded(codes.size())]
                                                  : mutate(codes[random.bounded(codes.size())], random);
      const QString item = random.bounded(2) ? QStringLiteral("A") : mutate(QStringLiteral("A"), random);
      xml::DomDocument head = headOf({{"csource", random.bounded(4) ? QString() : mutate(QStringLiteral("x"), random)},
                                      {"sInvWhere", mutate(QStringLiteral("cinvcode like 'A%'"), random)}},
                                     random.bounded(5) ? QString() : mutate(QStringLiteral("0"), random));
      xml::DomDocument body = listOf({{{"cinvcode", item},
                                       {"iquantity", mutate(QStringLiteral("4"), random)},
                                       {"autoid", mutate(QStringLiteral("7"), random)},
                                       {"cfree1", mutate(QString(), random)}}});
      // Runs before the snapshots, so its change to the lists is not put down to the scan. The
      // scans between carry a body the tasks did not come from.
      if (i % 5 == 0) setUp.srv.GetTaskFromBody(head, body);
      const QString tasksBefore = setUp.srv.GetTaskDom().xml();
      const size_t detailsBefore = rowsOf(setUp.srv.GetDetailDom()).size();
      xml::DomDocument lines, results, info;
      QString error;
      bool ok = false;
      // Odd rounds of i use BarScan and even ones BarScanBatch, under the same checks. If a call
      // throws, ok stays false.
      EXPECT_NO_THROW(ok = i % 2 ? setUp.srv.BarScan(code, head, body, error, lines, results, info)
                                 : setUp.srv.BarScanBatch(code, head, body, error, lines, results, info));
      if (ok) {
        ++booked;
        EXPECT_TRUE(error.isEmpty()) << code.toStdString();
        EXPECT_GT(rowsOf(setUp.srv.GetDetailDom()).size(), detailsBefore) << code.toStdString();
        EXPECT_FALSE(results.selectSingleNode(QStringLiteral("//results/z:row")).isNull());
      } else {
        ++refused;
        EXPECT_FALSE(error.isEmpty()) << code.toStdString();
        // The task list is compared as whole text, because a partly undone booking would change an
        // attribute and not the number of rows.
        EXPECT_EQ(setUp.srv.GetTaskDom().xml(), tasksBefore) << code.toStdString();
        EXPECT_EQ(rowsOf(setUp.srv.GetDetailDom()).size(), detailsBefore) << code.toStdString();
      }
    }
  }
  // Both outcomes must have occurred, or the checks of one branch above would have passed without
  // running.
  EXPECT_GT(booked, 0);
  EXPECT_GT(refused, 0);
  // No statement was changed by any code: the tables are all there.
  EXPECT_NO_THROW(db::openText(conn, QStringLiteral("select count(*) from zqvk")));
}

TEST(ScanFuzz, TheParserRefusesOrFindsEveryMutatedCode) {
  db::Connection conn = openAccount();
  QRandomGenerator random(7);
  scanhub::ClsBarParser parser;
  for (int i = 0; i < 200; ++i) {
    QString code = mutate(QStringLiteral("WS-PLAIN-0001"), random);
    xml::DomDocument rows;
    // Starts at a value other than the expected 0, which shows that the parser sets kind itself,
    // for a refused code too.
    short kind = 5;
    QString error;
    bool found = false;
    EXPECT_NO_THROW(found = parser.GetBarCodeInfo(code, rows, kind, conn, error));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(found, error.isEmpty()) << code.toStdString();
    if (found) {
      // Compared in lower case, since a stored code may be found in a different spelling of case.
      for (const auto& row : rowsOf(rows)) EXPECT_EQ(row.at(QStringLiteral("barcode")).toLower(), code.toLower());
    }
  }
}

}  // namespace
}  // namespace scanhubtest
