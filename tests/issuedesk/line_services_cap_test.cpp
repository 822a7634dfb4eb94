// The stock cap of a refused material-out voucher and the zero-out verdict
// of its re-save, on list documents as the voucher save hands them over.

#include "issuedesk/core/frm_refer_line_services.h"
#include "platform/ui/scripted_ui.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace issuedesktest {
namespace {

using issuedesk::lines::CheckZeroOut;
using issuedesk::lines::LimitToAvailableStock;

const QString kHeader = QStringLiteral(
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
    "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'/><rs:data>");
const QString kFooter = QStringLiteral("</rs:data></xml>");

xml::DomDocument load(const QString& inner) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(kHeader + inner + kFooter));
  return doc;
}

QString frees() {
  QString t;
  for (int i = 1; i <= 10; ++i) t += QStringLiteral(" cfree%1=''").arg(i);
  return t;
}

// A voucher line of item `item` (name `name`) with quantity `q`.
QString line(const QString& item, const QString& name, const QString& q, const QString& extra = QString(),
             const QString& source = QString(), const QString& batch = QString()) {
  return QStringLiteral(
             "<z:row cinvcode='%1' cinvname='%2'%3 cvmivencode='' cbatch='%7' iquantity='%4' inum='99' "
             "iinvexchrate='2' iunitcost='10' iprice='0' cvouchcode='%5' cinvouchcode='%6'%8/>")
      .arg(item, name, frees(), q, source,
           source.isEmpty() || source == QLatin1String("0") ? QString() : QStringLiteral("IN-") + source, batch, extra);
}

// A check row: `ava` available, and for an inbound row the inbound code,
// quantity and current stock.
QString checkRow(const QString& item, const QString& ava, const QString& inbound = QString(),
                 const QString& q = QString(), const QString& cur = QString()) {
  return QStringLiteral(
             "<z:row cinvcode='%1' cinvname='n'%2 cvmivencode='' cbatch='' iavaquantity='%3' "
             "cinvouchcode='%4' iquantity='%5' icurquantity='%6'/>")
      .arg(item, frees(), ava, inbound, q, cur);
}

QString check(const QString& rows) {
  return QStringLiteral("<zeroout okonly='0'>") + rows + QStringLiteral("</zeroout>");
}

struct LineAfter {
  QString item, quantity, pieces, amount;
};

std::vector<LineAfter> linesOf(const xml::DomDocument& body) {
  std::vector<LineAfter> out;
  for (const xml::Node& n : body.selectNodes(QStringLiteral("//z:row")))
    out.push_back({n.getAttribute(QLatin1String("cinvcode")).value_or(QString()),
                   n.getAttribute(QLatin1String("iquantity")).value_or(QString()),
                   n.getAttribute(QLatin1String("inum")).value_or(QString()),
                   n.getAttribute(QLatin1String("iprice")).value_or(QString())});
  return out;
}

class StockCapTest : public ::testing::Test {
 protected:
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  void TearDown() override { EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(u'\n').toStdString(); }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

struct CapCase {
  const char* name;
  QString lines, checkRows;
  short result;
  std::vector<LineAfter> after;
  QString message;
};

TEST_F(StockCapTest, LinesShareTheAvailableStockInDocumentOrder) {
  const QString a = QStringLiteral("A"), b = QStringLiteral("B");
  const QString noStock = QString::fromUtf16(u"无可用量,没有生成单据!\r\n");
  const std::vector<CapCase> cases = {
      {"first keeps, second takes the rest",
       line(a, a, "6") + line(a, a, "5"),
       checkRow(a, "8"),
       1,
       {{a, "6", "99", "0"}, {a, "2", "1", "20"}},
       ""},
      {"what is left equals a line: capped to itself, later lines removed",
       line(a, a, "3") + line(a, a, "5") + line(a, "甲", "1"),
       checkRow(a, "8"),
       1,
       {{a, "3", "99", "0"}, {a, "5", "2.5", "50"}},
       QString::fromUtf16(u"第3行数据:存货:甲(甲)") + noStock},
      {"nothing available removes every line",
       line(a, "甲", "1") + line(a, "乙", "2"),
       checkRow(a, "0"),
       2,
       {},
       QString::fromUtf16(u"第1行数据:存货:甲(甲)") + noStock + QString::fromUtf16(u"第2行数据:存货:乙(乙)") + noStock},
      {"a negative available quantity removes too",
       line(a, "甲", "1") + line(b, b, "2"),
       checkRow(a, "-3"),
       1,
       {{b, "2", "99", "0"}},
       QString::fromUtf16(u"第1行数据:存货:甲(甲)") + noStock},
      {"an unreported key stays untouched", line(b, b, "4"), checkRow(a, "1"), 0, {{b, "4", "99", "0"}}, ""},
      {"the first check row of a key wins",
       line(a, a, "5"),
       checkRow(a, "2") + checkRow(a, "100"),
       1,
       {{a, "2", "1", "20"}},
       ""},
      {"available taken at four places, ties to even: 2.00005 is 2",
       line(a, a, "2"),
       checkRow(a, "2.00005"),
       1,
       {{a, "2", "1", "20"}},
       ""},
      {"available 2.00015 is 2.0002: above the quantity 2, the line stays",
       line(a, a, "2"),
       checkRow(a, "2.00015"),
       0,
       {{a, "2", "99", "0"}},
       ""},
      {"a line of 0 in cvouchcode is an other line",
       line(a, a, "5", QString(), "0"),
       checkRow(a, "1"),
       1,
       {{a, "1", "0.5", "10"}},
       ""},
      {"an inbound line takes the inbound entry's current stock and exhausts its key",
       line(a, a, "5", QString(), "7") + line(a, "甲", "1"),
       checkRow(a, "100", "IN-7", "5", "3.5"),
       1,
       {{a, "3.5", "1.75", "35"}},
       QString::fromUtf16(u"第2行数据:存货:甲(甲)") + noStock},
      {"an inbound line whose quantity text differs finds no entry",
       line(a, a, "5.0", QString(), "7"),
       checkRow(a, "100", "IN-7", "5", "3.5"),
       0,
       {{a, "5.0", "99", "0"}},
       ""},
      {"no lines at all", QString(), checkRow(a, "1"), 2, {}, ""},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    xml::DomDocument body = load(c.lines);
    const xml::DomDocument checkDoc = load(check(c.checkRows));
    QString message = QStringLiteral("left over from before");
    EXPECT_EQ(LimitToAvailableStock(body, checkDoc, message), c.result);
    EXPECT_EQ(message, c.message);
    const auto after = linesOf(body);
    ASSERT_EQ(after.size(), c.after.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].item, c.after[i].item) << i;
      EXPECT_EQ(after[i].quantity, c.after[i].quantity) << i;
      EXPECT_EQ(after[i].pieces, c.after[i].pieces) << i;
      EXPECT_EQ(after[i].amount, c.after[i].amount) << i;
    }
  }
  EXPECT_TRUE(script_.messages().isEmpty());
}

TEST_F(StockCapTest, AFailureBeforeTheFirstCapIsShownAndEndsThePass) {
  const QString a = QStringLiteral("A");
  // The second line's quantity is not a number: the first line's removal stays.
  xml::DomDocument body = load(line(a, "甲", "1") + line(a, a, "x"));
  const xml::DomDocument checkDoc = load(check(checkRow(a, "0")));
  QString message;
  EXPECT_EQ(LimitToAvailableStock(body, checkDoc, message), 1);
  EXPECT_EQ(script_.messages().size(), 1);
  EXPECT_EQ(linesOf(body).size(), 1u);
  EXPECT_TRUE(message.startsWith(QString::fromUtf16(u"第1行数据")));
}

TEST_F(StockCapTest, AfterTheFirstCapFailingStepsAreSkipped) {
  const QString a = QStringLiteral("A");
  // The capped line has no rate and no cost: its pieces and amount stay;
  // the following line lacks its name and is still passed over silently.
  xml::DomDocument body = load(
      QStringLiteral("<z:row cinvcode='A' cinvname='A'") + frees() +
      QStringLiteral(" cvmivencode='' cbatch='' iquantity='5' inum='7' iprice='8' cvouchcode='' cinvouchcode=''/>") +
      QStringLiteral("<z:row cinvcode='A'") + frees() +
      QStringLiteral(" cvmivencode='' cbatch='' iquantity='5' cvouchcode='' cinvouchcode=''/>"));
  const xml::DomDocument checkDoc = load(check(checkRow(a, "2")));
  QString message;
  EXPECT_EQ(LimitToAvailableStock(body, checkDoc, message), 1);
  const auto after = linesOf(body);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].quantity, QStringLiteral("2"));
  EXPECT_EQ(after[0].pieces, QStringLiteral("7"));
  EXPECT_EQ(after[0].amount, QStringLiteral("8"));
  EXPECT_TRUE(script_.messages().isEmpty());
}

TEST(ZeroOutVerdict, OkOnlyCountsAsANumber) {
  const QString rows = QStringLiteral("<z:row cinvcode='01' cinvname='钢板'/><z:row cinvcode='02'/>");
  const QString twoLines =
      QString::fromUtf16(u"存货01【钢板】可用量小于出库数量,不能出库!\r\n存货02【】可用量小于出库数量,不能出库!\r\n");
  struct Case {
    QString doc, expected;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("<zeroout okonly='1'>") + rows + QStringLiteral("</zeroout>"), twoLines},
      {QStringLiteral("<zeroout okonly='1.0'>") + rows + QStringLiteral("</zeroout>"), twoLines},
      {QStringLiteral("<zeroout okonly=' 1abc'>") + rows + QStringLiteral("</zeroout>"), twoLines},
      {QStringLiteral("<zeroout okonly='0'>") + rows + QStringLiteral("</zeroout>"), QString()},
      {QStringLiteral("<zeroout okonly=''>") + rows + QStringLiteral("</zeroout>"), QString()},
      {QStringLiteral("<zeroout>") + rows + QStringLiteral("</zeroout>"), QString()},
      {QStringLiteral("<zeroout okonly='1'/>"), QString()},
      {QStringLiteral("<toplow><z:row cinvcode='01'/></toplow>"), QString()},
      {QStringLiteral("<zeroout okonly='0'/><zeroout okonly='1'>") + rows + QStringLiteral("</zeroout>"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.toStdString());
    EXPECT_EQ(CheckZeroOut(load(c.doc)), c.expected);
  }
}

}  // namespace
}  // namespace issuedesktest
