#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/order_where.h"

#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace earmarklot {
namespace {

using values::sqlLiteral;

// Orders whose lines meet each test the reservable lines make: the item has
// a reservation policy, the line has no parent line, the order is no drop
// shipment. Blank (null, empty, only blanks) counts as none; trailing
// blanks do not make a value differ.
struct Item {
  const char* code;
  const char* policy;  // null: none
};
const Item kItems[] = {
    {"ZCOPY-LP", "LP"}, {"ZCOPY-PE", "PE"}, {"ZCOPY-NULL", nullptr}, {"ZCOPY-EMPTY", ""}, {"ZCOPY-BLANK", " "},
};

struct Head {
  int order;            // 1.. within the fixture
  const char* busType;  // null: none
};
const Head kHeads[] = {
    {1, nullptr}, {2, "普通销售"}, {3, "直运销售"}, {4, "直运销售 "}, {5, ""},
};

struct Line {
  int order;
  int row;
  const char* item;
  const char* parent;  // null: none
  double quantity, dispatched;
  bool listed;  // worked out by hand from the three tests
};
const Line kLines[] = {
    {1, 1, "ZCOPY-LP", nullptr, 10, 0, true},     // no parent
    {1, 2, "ZCOPY-LP", "", 12, 2, true},          // empty parent
    {1, 3, "ZCOPY-LP", "  ", 5, 5, true},         // a parent of blanks is none
    {1, 4, "ZCOPY-LP", "P-1", 7, 0, false},       // under a parent line
    {1, 5, "ZCOPY-NULL", nullptr, 3, 0, false},   // no policy
    {1, 6, "ZCOPY-EMPTY", nullptr, 3, 0, false},  // empty policy
    {1, 7, "ZCOPY-BLANK", nullptr, 3, 0, false},  // a blank policy is none
    {1, 8, "ZCOPY-PE", nullptr, 4, 1, true},      // the other policy
    {2, 1, "ZCOPY-LP", nullptr, 8, 0, true},      // an ordinary sale
    {3, 1, "ZCOPY-LP", nullptr, 9, 0, false},     // a drop shipment
    {4, 1, "ZCOPY-LP", nullptr, 9, 0, false},     // a drop shipment, trailing blank
    {5, 1, "ZCOPY-PE", "", 6, 0, true},           // an empty business type
};

QString textOrNull(const char* text) { return text ? sqlLiteral(QString::fromUtf8(text)) : QStringLiteral("null"); }

// The fixture's items, orders and lines, added to the suite's account and
// taken out again.
class CopyFixture {
 public:
  CopyFixture() {
    c_.Open(earmarklottest::demoConnectionText());
    remove();
    firstId_ = scalar(QStringLiteral("select isnull(max(ID), 0) + 1 from SO_SOMain")).toInt();
    for (const Item& item : kItems)
      c_.Execute(QStringLiteral("insert into Inventory (cInvCode, cInvName, cSRPolicy) values (%1, %1, %2)")
                     .arg(sqlLiteral(QString::fromLatin1(item.code)), textOrNull(item.policy)));
    for (const Head& h : kHeads)
      c_.Execute(QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate, cBusType, cVerifier) values (%1, %2, "
                                "'2024-06-01', %3, N'demo')")
                     .arg(id(h.order))
                     .arg(code(h.order), textOrNull(h.busType)));
    for (const Line& l : kLines)
      c_.Execute(QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, cparentcode, iQuantity, "
                                "iFHQuantity, idemandtype) values (%1, %2, %3, %4, %5, %6, %7, 1)")
                     .arg(id(l.order))
                     .arg(code(l.order))
                     .arg(l.row)
                     .arg(sqlLiteral(QString::fromLatin1(l.item)), textOrNull(l.parent), values::sqlNumber(l.quantity),
                          values::sqlNumber(l.dispatched)));
  }
  ~CopyFixture() { remove(); }

  int id(int order) const { return firstId_ + order - 1; }
  static QString code(int order) { return sqlLiteral(QStringLiteral("ZCOPY-%1").arg(order)); }
  QString ids() const {
    QStringList all;
    for (const Head& h : kHeads) all << QString::number(id(h.order));
    return all.join(QLatin1Char(','));
  }
  int lineId(const Line& l) {
    return scalar(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = %1 and iRowNo = %2")
                      .arg(code(l.order))
                      .arg(l.row))
        .toInt();
  }

  QVariant scalar(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c_);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  }
  db::Connection& conn() { return c_; }

 private:
  void remove() {
    c_.Execute(QStringLiteral("delete from SO_SODetails where cSOCode like N'ZCOPY-%'"));
    c_.Execute(QStringLiteral("delete from SO_SOMain where cSOCode like N'ZCOPY-%'"));
    c_.Execute(QStringLiteral("delete from Inventory where cInvCode like N'ZCOPY-%'"));
  }

  db::Connection c_;
  int firstId_ = 0;
};

// The data source copies exactly the lines that pass the three tests, with
// their order, item, policy and quantity still to dispatch, and the heads of
// the orders that keep a line, with their business type.
TEST(EarmarklotOrderCopy, CopiesExactlyTheReservableLinesAndTheirHeads) {
  CopyFixture f;
  const auto login = earmarklottest::serverLogin();
  ASSERT_NE(login, nullptr);
  clsDataSource source;
  source.setLogin(login);
  source.setConn(login->AccountConnection());
  QString message;
  ASSERT_TRUE(source.OpenFilter(QStringLiteral("id in (") + f.ids() + QLatin1Char(')'), message))
      << message.toStdString();

  // One text per line: line id, order id, item, policy, quantity to dispatch.
  auto described = [](int autoid, int order, const QString& item, const QString& policy, double quantity) {
    return QStringLiteral("%1 %2 %3 %4 %5").arg(autoid).arg(order).arg(item, policy).arg(quantity);
  };
  std::map<int, QString> expected;
  for (const Line& l : kLines) {
    if (!l.listed) continue;
    const Item* item = std::find_if(std::begin(kItems), std::end(kItems),
                                    [&](const Item& i) { return QLatin1String(i.code) == QLatin1String(l.item); });
    const int autoid = f.lineId(l);
    expected[autoid] = described(autoid, f.id(l.order), QString::fromLatin1(l.item), QString::fromLatin1(item->policy),
                                 l.quantity - l.dispatched);
  }
  std::map<int, QString> copied;
  db::Recordset lines;
  lines.Open(QStringLiteral("select autoid, id, cinvcode, csrpolicy, quantity from ") + source.OrderBodyTable(),
             f.conn());
  for (; !lines.Eof(); lines.MoveNext()) {
    const int autoid = lines.Fields(0).Value().toInt();
    copied[autoid] = described(autoid, lines.Fields(1).Value().toInt(), lines.Fields(2).Value().toString(),
                               lines.Fields(3).Value().toString(), lines.Fields(4).Value().toDouble());
  }
  QStringList expectedLines, copiedLines;
  for (const auto& [autoid, text] : expected) expectedLines << text;
  for (const auto& [autoid, text] : copied) copiedLines << text;
  EXPECT_EQ(copiedLines, expectedLines);

  QStringList heads;
  db::Recordset headRows;
  headRows.Open(QStringLiteral("select id, cbustype from ") + source.OrderHeadTable() + QStringLiteral(" order by id"),
                f.conn());
  for (; !headRows.Eof(); headRows.MoveNext())
    heads << headRows.Fields(0).Value().toString() + QLatin1Char(' ') + headRows.Fields(1).Value().toString();
  const QStringList expectedHeads = {QString::number(f.id(1)) + QLatin1Char(' '),
                                     QString::number(f.id(2)) + QStringLiteral(" 普通销售"),
                                     QString::number(f.id(5)) + QLatin1Char(' ')};
  EXPECT_EQ(heads, expectedHeads);
}

// The filter's default state chooses the lines of verified orders not yet
// closed: a verifier or a closer of blanks (null, empty, only blanks) is
// none, a trailing blank changes nothing.
TEST(EarmarklotOrderCopy, TheDefaultStateListsTheOpenLinesOfVerifiedOrders) {
  struct Case {
    const char* verifier;  // of the order; null: none
    const char* closer;    // of the line; null: none
    bool listed;
  };
  const Case cases[] = {
      {"demo", nullptr, true}, {"demo", "", true},     {"demo", "   ", true},     {"demo ", nullptr, true},
      {"demo", "x", false},    {"demo", "x  ", false}, {nullptr, nullptr, false}, {"", nullptr, false},
      {"  ", nullptr, false},  {nullptr, "x", false},
  };
  CopyFixture f;
  db::Connection& c = f.conn();
  const int first = f.scalar(QStringLiteral("select isnull(max(ID), 0) + 1 from SO_SOMain")).toInt();
  QStringList expected;
  int n = 0;
  for (const Case& k : cases) {
    const int order = first + n;
    const QString code = sqlLiteral(QStringLiteral("ZCOPY-V%1").arg(++n));
    c.Execute(QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate, cVerifier) values (%1, %2, '2024-06-01', %3)")
                  .arg(order)
                  .arg(code, textOrNull(k.verifier)));
    c.Execute(QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, "
                             "idemandtype, cSCloser) values (%1, %2, 1, N'ZCOPY-LP', 5, 0, 1, %3)")
                  .arg(order)
                  .arg(code, textOrNull(k.closer)));
    if (k.listed) expected << QString::number(order);
  }
  OrderWhereInput in;
  in.items.emplace_back(QStringLiteral("cvouchstate"), QString());
  QString error;
  const std::optional<QString> where = orderWhere(in, error);
  ASSERT_TRUE(where.has_value()) << error.toStdString();
  QStringList listed;
  db::Recordset rs;
  rs.Open(QStringLiteral("select id from SA_SaleOrderPreKeep_Batch where cSOCode like N'ZCOPY-V%' and ") + *where +
              QStringLiteral(" order by id"),
          c);
  for (; !rs.Eof(); rs.MoveNext()) listed << rs.Fields(0).Value().toString();
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace earmarklot
