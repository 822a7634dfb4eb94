// The checks a scan makes before it books: the barcode's source, the head's
// check fields, customer barcodes, hand-entered lines; the stock direction
// of a voucher type and the stamps of scanned rows.
#include "support.h"

#include "scanhub/scanhub_srv.h"

#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace scanhubtest {
namespace {

using scanhub::ScanhubSrv;

// gtest runs SetUp and TearDown around each test of this fixture, so a scan option changed in one
// test does not reach the next. The tests build a ScanSetUp from rule XML, assert that it is ok,
// and then call the checks through srv or s(). Both lead to state that lasts as long as the
// ScanSetUp, so the order of calls inside a test is part of what it checks.
class ScanChecks : public ::testing::Test {
 protected:
  void SetUp() override { resetScanOptions(); }
  void TearDown() override { resetScanOptions(); }
};

// The type replaces %1 before the fragments are appended, so a percent sign inside a fragment is
// not taken for a placeholder. The source check and the adapters end up as siblings inside one
// scanrulers element.
QString sourceRule(const QString& sourceCheck, const QString& adapters = QString(),
                   const QString& type = QStringLiteral("08")) {
  return QStringLiteral("<r><scanrulers cvouchtype='%1'>").arg(type) + sourceCheck + adapters +
         QStringLiteral("</scanrulers></r>");
}

TEST_F(ScanChecks, BarcodeSourceAsATable) {
  const QString values = QStringLiteral(
      "<sourcecheck vouchname='csource'><values><value key='订单'/><value key=''/></values></sourcecheck>");
  const QString noList = QStringLiteral("<sourcecheck vouchname='csource'/>");
  const QString adapters =
      QStringLiteral("<scanadapters><scanadapter vouchsource='订单' barsource='采购'/></scanadapters>");
  struct Case {
    const char* what;
    QString rule;
    QString type;
    const char* vouchSource;
    const char* barSource;  // null: the code has no csource
    // Passed as the last argument of CheckBarSource. Without a values list, false lets 采购 pass on
    // a 订单 voucher; with a list, 采购 is refused even when this is false.
    bool sameSource;
    bool passes;
    const char* sourceAfter;  // the code's csource afterwards
  };
  // With bsetbarnull, 采购 is first cleared to an empty source, and an empty source passes the
  // same-source test; when excepsource names 采购, it stays on the row and fails against 订单. The
  // adapter pairs 订单 with 采购 and so replaces the test for equal sources, but it does not help once
  // a values list is present.
  const Case cases[] = {
      {"same source", noList, "08", "订单", "订单", true, true, "订单"},
      {"another source refused when sources must agree", noList, "08", "订单", "采购", true, false, "采购"},
      {"another source passes when they need not agree", noList, "08", "订单", "采购", false, true, "采购"},
      {"no source passes the same-source test", noList, "08", "订单", "", true, true, ""},
      {"an adapter lets a source through", noList + adapters, "08", "订单", "采购", true, true, "采购"},
      {"the values list admits its sources", values, "08", "订单", "订单", false, true, "订单"},
      {"the values list refuses others", values, "08", "订单", "采购", false, false, "采购"},
      {"an adapter does not widen the values list", values + adapters, "08", "订单", "采购", true, false, "采购"},
      {"a values list without the empty key refuses no source",
       QStringLiteral("<sourcecheck vouchname='csource'><values><value key='订单'/></values></sourcecheck>"), "08",
       "订单", "", true, false, ""},
      {"kc01: an inspection code has no source",
       QStringLiteral("<sourcecheck vouchname='csource'><values><value key=''/></values></sourcecheck>"), "kc01",
       "订单", "产品检验单", true, true, "产品检验单"},
      {"bsetbarnull clears the code's source", QStringLiteral("<sourcecheck vouchname='csource' bsetbarnull='1'/>"),
       "08", "订单", "采购", true, true, ""},
      {"bsetbarnull keeps the excepted source",
       QStringLiteral("<sourcecheck vouchname='csource' bsetbarnull='1'><excepsource value='采购'/></sourcecheck>"),
       "08", "订单", "采购", true, false, "采购"},
      {"the default voucher source counts as none",
       QStringLiteral("<sourcecheck vouchname='csource'><vouchdefault value='订单'/></sourcecheck>"), "08", "订单",
       "采购", true, false, "采购"},
      {"a quote in the sources is compared as text", noList, "08", "o'k", "o'k", true, true, "o'k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same type goes into the rule and into the setup, because the rule is written for one
    // cvouchtype. Adapters are passed empty here, since the cases that need them have them
    // appended to their rule text.
    ScanSetUp setUp(sourceRule(c.rule, QString(), c.type), c.type);
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    xml::DomDocument bar = listOf({{{"barcode", "X"}, {"csource", c.barSource}, {"csrcsubid", "9"}}});
    xml::Node row = bar.selectSingleNode(QStringLiteral("//z:row"));
    QString error;
    const bool passed = setUp.s().CheckBarSource(headOf({{"csource", c.vouchSource}}), row, error, c.sameSource);
    EXPECT_EQ(passed, c.passes);
    // The check may rewrite the row it is given, so the attribute is read after the call, for
    // refused codes as well. value_or makes a removed csource and an empty one count as the same
    // result.
    EXPECT_EQ(row.getAttribute(QStringLiteral("csource")).value_or(QString()), QString::fromUtf8(c.sourceAfter));
    if (!c.passes) {
      // The refusal is two message halves with the code's source between them. For the values list
      // without an empty key that source is empty, and the halves stand directly together.
      const QString shown = c.type == QLatin1String("kc01") ? QString() : QString::fromUtf8(c.sourceAfter);
      EXPECT_EQ(error, englishText(scanhub::kSourceBeforeKey) + shown + englishText(scanhub::kSourceAfterKey));
    } else {
      EXPECT_EQ(error, QString());
    }
  }
}

// The calls build on each other: a customer code is kept in m_sCusBarcode and oDomCusBar until a
// matching product arrives, and the code is then spent on a stamped row. Moving a step changes
// what the later ones find.
TEST_F(ScanChecks, CustomerBarcodePairing) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  auto& s = setUp.s();
  setUp.srv.bCheckCusBar = true;
  const xml::DomDocument customer = listOf({{{"bcusbarcode", "1"}, {"cinvcode", "A"}, {"cfree3", "red"}}});
  const xml::DomDocument product = listOf({{{"bcusbarcode", "0"}, {"cinvcode", "A"}, {"cfree3", ""}}});
  const xml::DomDocument other = listOf({{{"bcusbarcode", "0"}, {"cinvcode", "B"}}});
  QString error;
  EXPECT_FALSE(s.CheckCusBar(setUp.srv, product, QStringLiteral("P1"), error));
  EXPECT_EQ(error, englishText(scanhub::kProductFirstKey));
  error.clear();
  EXPECT_TRUE(s.CheckCusBar(setUp.srv, customer, QStringLiteral("C1"), error));
  EXPECT_EQ(s.m_sCusBarcode, QStringLiteral("C1"));
  // The refused C2 does not replace C1: the product accepted below still pairs with C1, and C1 is
  // what the stamped row receives.
  EXPECT_FALSE(s.CheckCusBar(setUp.srv, customer, QStringLiteral("C2"), error));
  EXPECT_EQ(error, englishText(scanhub::kTwoCustomerCodesKey));
  error.clear();
  // An inventory code that differs from the waiting customer code's is refused without a message,
  // so a caller has only the return value to go by. The waiting code survives this refusal too.
  EXPECT_FALSE(s.CheckCusBar(setUp.srv, other, QStringLiteral("P2"), error));
  EXPECT_EQ(error, QString());
  EXPECT_TRUE(s.CheckCusBar(setUp.srv, product, QStringLiteral("P1"), error));  // an empty free item agrees
  EXPECT_TRUE(setUp.srv.oDomCusBar.selectSingleNode(QStringLiteral("//z:row")).isNull());
  // The customer code goes into the next stamped row, once.
  xml::DomDocument detail = setUp.srv.GetDetailDom();
  // Two rows go through one call to show that the customer code is used up by the first: P1
  // carries C1 and P1b gets an empty ccusbarcode.
  s.StampBarRows(setUp.srv, listOf({{{"barcode", "P1"}}, {{"barcode", "P1b"}}}), detail);
  const auto stamped = rowsOf(detail);
  ASSERT_EQ(stamped.size(), 2u);
  EXPECT_EQ(stamped[0].at(QStringLiteral("ccusbarcode")), QStringLiteral("C1"));
  EXPECT_EQ(stamped[1].at(QStringLiteral("ccusbarcode")), QString());
  EXPECT_EQ(stamped[0].at(QStringLiteral("cvouchtype")), QStringLiteral("08"));
  EXPECT_EQ(stamped[0].at(QStringLiteral("isboxbar")), QStringLiteral("0"));
  EXPECT_EQ(stamped[0].at(QStringLiteral("cmaker")), setUp.login->cUserName());
  // The form yyyy-MM-dd hh:mm:ss has 10 + 1 + 8 = 19 characters.
  EXPECT_EQ(stamped[0].at(QStringLiteral("dmaketime")).size(), 19);
  // Pairing off: everything passes.
  setUp.srv.bCheckCusBar = false;
  EXPECT_TRUE(s.CheckCusBar(setUp.srv, product, QStringLiteral("P1"), error));
}

// A row's stamp is the local time in the zone read with the first stamp:
// the zone is not asked for again with every row.
TEST_F(ScanChecks, StampsReadTheZoneOnce) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  // Minutes the stamp stands ahead of UTC, to the quarter hour.
  const auto offsetOf = [&] {
    xml::DomDocument detail = setUp.srv.GetDetailDom();
    setUp.s().StampBarRows(setUp.srv, listOf({{{"barcode", "P1"}}}), detail);
    const auto rows = rowsOf(detail);
    if (rows.size() != 1u) return -1;
    QDateTime stamp =
        QDateTime::fromString(rows[0].at(QStringLiteral("dmaketime")), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // setTimeZone keeps the clock reading and only relabels it as UTC, so the distance from the
    // real UTC time is the zone's offset. A stamp of 18:00 made at 10:00 UTC gives 28800 seconds,
    // 32 quarter hours, 480 minutes. The rounding absorbs the moment between stamping and
    // measuring.
    stamp.setTimeZone(QTimeZone::utc());
    const qint64 seconds = QDateTime::currentDateTimeUtc().secsTo(stamp);
    return int(qRound(double(seconds) / 900.0)) * 15;
  };
  const int first = offsetOf();
  const QByteArray before = qgetenv("TZ");
  // qgetenv returns an empty value both for an unset and for an empty TZ, so this flag decides
  // whether the variable is restored or removed.
  const bool had = qEnvironmentVariableIsSet("TZ");
  // a zone of another offset than the first stamp's
  qputenv("TZ", first == 8 * 60 ? QByteArray("XST-3") : QByteArray("XST-8"));
  // tzset makes the C library read TZ again. POSIX writes the offset with the sign reversed: XST-8
  // lies eight hours ahead of UTC, which is the 480 minutes compared above.
  tzset();
  const int after = offsetOf();
  if (had)
    qputenv("TZ", before);
  else
    qunsetenv("TZ");
  tzset();
  EXPECT_EQ(after, first);
}

TEST_F(ScanChecks, StampsWaitForTheEndOfASequenceAndBoxesGetAMarker) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  xml::DomDocument detail = setUp.srv.GetDetailDom();
  setUp.srv.bmoreBarcode = true;
  setUp.s().StampBarRows(setUp.srv, listOf({{{"barcode", "P1"}}}), detail);
  EXPECT_TRUE(rowsOf(detail).empty());
  // The box marker is added although bmoreBarcode is still set; only the ordinary stamp waited for
  // the end of the sequence. The quote in the code must arrive in the row unchanged.
  setUp.s().AddBoxBarRow(QStringLiteral("BOX'1"), detail);
  const auto rows = rowsOf(detail);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at(QStringLiteral("barcode")), QStringLiteral("***:BOX'1"));
  EXPECT_EQ(rows[0].at(QStringLiteral("cmemo")), QStringLiteral("Box code"));
  EXPECT_EQ(rows[0].at(QStringLiteral("isboxbar")), QStringLiteral("1"));
  // The marker's memo is for the clerk, in the clerk's language.
  for (const auto& [language, memo] :
       {std::pair{"zh-cn", "箱码"}, std::pair{"zh-tw", "箱碼"}, std::pair{"en-us", "Box code"}}) {
    setUp.s().m_oLogin = clientLogin(QLatin1String(language));
    xml::DomDocument list = setUp.srv.GetDetailDom();
    setUp.s().AddBoxBarRow(QStringLiteral("B2"), list);
    EXPECT_EQ(rowsOf(list).back().at(QStringLiteral("cmemo")), QString::fromUtf8(memo)) << language;
  }
}

TEST_F(ScanChecks, HeadFieldsHandLinesAndTasks) {
  ScanSetUp setUp(
      baseRule(QStringLiteral("<checkfield><field source='' vouchname='cwhcode' barname='cwhcode'/>"
                              "<field source='采购' vouchname='cvencode' barname='cvencode'/></checkfield>")));
  ASSERT_TRUE(setUp.ok);
  auto& s = setUp.s();
  struct Case {
    const char* headWh;
    const char* barWh;
    const char* customerFlag;
    bool agrees;
    bool customer;
  };
  // W1 and w1 agree, so letter case does not count, and an empty warehouse on either side agrees
  // as well. The vendors V1 and V2 differ in all cases without effect, because that rule is bound
  // to the source 采购 and the head names no source.
  for (const Case& c : {Case{"W1", "w1", "", true, false}, Case{"W1", "W2", "1", false, true},
                        Case{"", "W2", "true", true, true}, Case{"W1", "", "false", true, true}}) {
    // Starts as true so that a false result shows the call wrote it.
    bool customer = true;
    const bool agrees =
        s.CheckBarAgainstHead(listOf({{{"cwhcode", c.barWh}, {"cvencode", "V2"}, {"bcusbarcode", c.customerFlag}}}),
                              headOf({{"cwhcode", c.headWh}, {"cvencode", "V1"}}), customer);
    EXPECT_EQ(agrees, c.agrees) << c.headWh << "/" << c.barWh;
    EXPECT_EQ(customer, c.customer) << c.customerFlag;
  }

  QString error;
  EXPECT_TRUE(s.CheckManualBodyLines(listOf({{{"cinvcode", "A"}}}), error));  // no line adding: fine
  s.m_bSmAddLine = true;
  EXPECT_FALSE(s.CheckManualBodyLines(listOf({{{"cinvcode", "A"}, {"cbarcode", ""}}}), error));
  EXPECT_EQ(error, englishText(scanhub::kManualLinesKey));
  EXPECT_TRUE(s.CheckManualBodyLines(listOf({{{"cinvcode", "A"}, {"cbarcode", "X"}}}), error));

  // An explicit empty list has no tasks. A null pointer makes HasTaskRows look at the service's
  // own task list, which GetTaskFromBody fills: an empty body leaves it without rows, one line
  // gives it one.
  xml::DomDocument none = listOf({});
  EXPECT_FALSE(s.HasTaskRows(&none));
  EXPECT_FALSE(s.HasTaskRows(nullptr));
  setUp.srv.GetTaskFromBody(headOf({}), listOf({}));
  EXPECT_FALSE(s.HasTaskRows(nullptr));
  setUp.srv.GetTaskFromBody(headOf({}), listOf({{{"cinvcode", "A"}}}));
  EXPECT_TRUE(s.HasTaskRows(nullptr));
  EXPECT_TRUE(s.CheckManualBodyLines(listOf({{{"cinvcode", "A"}}}), error));  // a task list: fine
}

TEST(ScanDirection, ByVoucherTypeAndRedFlag) {
  struct Case {
    const char* type;
    const char* plain;
    const char* red;
  };
  // The red flag swaps the two directions, except for 34, which is 入库 either way. Types without a
  // direction give an empty string rather than an error, and Inspect beside inspect shows that the
  // type is compared with its letter case.
  const Case cases[] = {
      {"01", "入库", "出库"},      {"08", "入库", "出库"}, {"10", "入库", "出库"},
      {"09", "出库", "入库"},      {"11", "出库", "入库"}, {"32", "出库", "入库"},
      {"inspect", "出库", "入库"}, {"34", "入库", "入库"}, {"05", "", ""},
      {"Inspect", "", ""},         {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanhubSrv::GetScanDirectionOf(QLatin1String(c.type), false), QString::fromUtf8(c.plain)) << c.type;
    EXPECT_EQ(ScanhubSrv::GetScanDirectionOf(QLatin1String(c.type), true), QString::fromUtf8(c.red)) << c.type;
  }
}

TEST_F(ScanChecks, AccountOptionsAreReadWithBoundValues) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  EXPECT_EQ(setUp.s().GetAccOption(QStringLiteral("ST"), QStringLiteral("bUnCheckBoxbarForRedvouch")),
            QStringLiteral("false"));
  EXPECT_EQ(setUp.s().GetAccOption(QStringLiteral("KC"), QStringLiteral("nothing")), QString());
  // Joined into the statement text, this module name would make the condition true for other rows.
  // As a bound value it is compared as a whole, matches no module and reads as empty, like an
  // option that does not exist.
  EXPECT_EQ(setUp.s().GetAccOption(QStringLiteral("KC' or '1'='1"), QStringLiteral("bsmaddline")), QString());
}

}  // namespace
}  // namespace scanhubtest
