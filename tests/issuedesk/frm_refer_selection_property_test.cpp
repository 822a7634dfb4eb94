// The refer form's head and component lists under random clerk's moves on
// the demo account: ticking and unticking heads, queries that add heads,
// select-all and unselect-all of the heads and changes of the working-way
// boxes, every question answered Yes or No at random (seeded). After each
// move the component list holds exactly the open lines of the ticked heads,
// each once.

#include "frm_refer_lists_support.h"

#include "platform/ui/services.h"
#include "support/account_engine.h"

#include <QDialog>

#include <algorithm>
#include <random>

namespace issuedesktest {
namespace {

// Answers every question at random and records what was shown.
class RandomAnswers final : public ui::Services {
 public:
  explicit RandomAnswers(std::mt19937& random) : random_(random) {}

  int msgBox(const QString& prompt, int style, const QString&) override {
    const ui::BoxStyle box = ui::decodeStyle(style);
    if (box.answers.size() < 2) {
      notices << prompt;
      return box.answers.empty() ? ui::Ok : box.answers.front();
    }
    const int answer = box.answers[random_() % box.answers.size()];
    asked
        << QStringLiteral("%1 -> %2").arg(prompt).arg(answer == ui::Yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    return answer;
  }
  std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override {
    notices << QStringLiteral("input box: ") + prompt;
    return std::nullopt;
  }
  void progressBegin(const QString&, int) override {}
  void progressSet(int, const QString&) override {}
  void progressEnd() override {}
  int runDialog(QDialog& dialog) override {
    notices << QStringLiteral("dialog: ") + dialog.objectName();
    return QDialog::Rejected;
  }

  QStringList notices;  // messages with one button: none is expected
  QStringList asked;    // questions with the answer given

 private:
  std::mt19937& random_;
};

class ReferSelectionPropertyTest : public ReferFormListsTest {
 protected:
  static QString bodyKeyOf(int mode) {
    return (mode == 1 || mode == 3) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  }

  QStringList tickedHeads(int mode) {
    const QStringList keys = column(grid().HeadList(), headKeyOf(mode));
    const QStringList marks = ticks(grid().HeadList());
    QStringList ticked;
    for (qsizetype i = 0; i < keys.size(); ++i)
      if (marks[i] == QLatin1String("Y")) ticked << keys[i];
    return ticked;
  }

  // The open component lines of the ticked heads, as the refer object gives
  // them; its condition is left as the form had it.
  QStringList openLinesOfTickedHeads(int mode) {
    const QStringList heads = tickedHeads(mode);
    if (heads.isEmpty()) return {};
    const QString kept = refer().AppendCondition();
    refer().setAppendCondition(values::sqlLiteralList(heads));
    const listdoc::ListDoc lines(refer().GetDataBody(false));
    refer().setAppendCondition(kept);
    QStringList keys;
    for (const xml::Node& row : lines.dataRows())
      keys << listdoc::ListDoc::value(row, bodyKeyOf(mode)).value_or(QString());
    keys.sort();
    return keys;
  }

  QStringList listedLines(int mode) {
    QStringList keys = column(grid().BodyList(), bodyKeyOf(mode));
    keys.sort();
    return keys;
  }

  // Random moves in `mode`; the moves made so far, for the failure's message.
  void randomMoves(int mode, unsigned seed, int steps) {
    std::mt19937 random(seed);
    RandomAnswers answers(random);
    ui::ScopedServices use(answers);
    ASSERT_NE(open(mode), nullptr);
    const QString codeColumn = QStringLiteral("mocode");
    const QStringList codes =
        firstColumn(QStringLiteral("select distinct mocode from v_st_mom_orderdetail_fl order by 1"));
    ASSERT_GE(codes.size(), 3);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    QStringList moves;
    for (int step = 0; step < steps; ++step) {
      hostapi::VouchList& heads = grid().HeadList();
      const int rows = heads.rows() - 1;
      QString move;
      switch (pick(rows > 0 ? 8 : 2)) {
        case 0:
        case 1: {
          // A query for one order, or for all on the first page.
          const QString code = pick(3) == 0 ? QString() : codes[pick(static_cast<int>(codes.size()))];
          move = QStringLiteral("query ") + code;
          if (code.isEmpty())
            query();
          else
            query({{codeColumn, code}});
          break;
        }
        case 2:
        case 3:
        case 4: {
          const int row = pick(rows) + 1;
          const bool on = heads.TextMatrix(row, 0) != QLatin1String("Y");
          move = QStringLiteral("%1 head %2").arg(on ? QStringLiteral("tick") : QStringLiteral("untick")).arg(row);
          tick(heads, row, on);
          break;
        }
        case 5:
        case 6: {
          const bool on = pick(2) == 0;
          move = on ? QStringLiteral("select all heads") : QStringLiteral("unselect all heads");
          heads.selectAll(on);
          break;
        }
        default: {
          // Boxes 1 to 3: the ways of issuing and "bl" (box 4 makes the
          // query one of returns, another set of lines).
          const int box = pick(3) + 1;
          const bool on = !grid().KoCheckBox(box)->isChecked();
          move = QStringLiteral("box %1 %2").arg(box).arg(on ? QStringLiteral("on") : QStringLiteral("off"));
          tickBox(box, on);
          break;
        }
      }
      moves << QStringLiteral("%1: %2").arg(step).arg(move);
      ASSERT_TRUE(answers.notices.isEmpty()) << answers.notices.join(u'\n').toStdString() << "\nafter\n"
                                             << moves.join(u'\n').toStdString();
      ASSERT_EQ(listedLines(mode), openLinesOfTickedHeads(mode))
          << "seed " << seed << ", ticked heads " << tickedHeads(mode).join(u',').toStdString() << ", moves:\n"
          << moves.join(u'\n').toStdString() << "\nquestions:\n"
          << answers.asked.join(u'\n').toStdString();
    }
  }
};

TEST_F(ReferSelectionPropertyTest, TheListedLinesAreTheOpenLinesOfTheTickedHeads) {
  // The moves try the form, not the engine: the server, where each move
  // costs several times as much, walks the first of the sequences only.
  const std::vector<unsigned> seeds =
      testsupport::onPostgres() ? std::vector<unsigned>{1} : std::vector<unsigned>{1, 2, 3};
  for (const unsigned seed : seeds) {
    SCOPED_TRACE(seed);
    randomMoves(0, seed, 100);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace issuedesktest
