// The refer object with the conditions the form's filter hands it: texts
// upper-cased as a whole, body conditions naming the body view unaliased,
// the "all" flag for lines with nothing left to issue, and paging of the
// demo account's heads.

#include "host/services/refer/refer_object.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

using listdoc::ListDoc;

using refertest::column;

QStringList firstColumn(db::Connection& c, const QString& text) {
  db::Recordset rs;
  rs.Open(text, c);
  QStringList values;
  while (!rs.Eof()) {
    values << rs.Fields(0).Value().toString();
    rs.MoveNext();
  }
  rs.Close();
  return values;
}

class ReferConditionTest : public refertest::ReferModeFixture {
 protected:
  ReferConditionTest() : ReferModeFixture(QStringLiteral("Korvane_test_c")) {}
  QStringList headKeys(long pageSize = 1000) {
    long pageCount = 0, page = 1, records = 0;
    return column(refer_->GetDataHead(all_, pageSize, pageCount, page, records), info_.headKey);
  }
  QStringList bodyKeys() { return column(refer_->GetDataBody(false), info_.bodyKey); }
  QString lines() const { return info_.bodyView; }

  bool all_ = false;
};

TEST_P(ReferConditionTest, DemoHeadsFillMoreThanOnePageOfThirty) {
  long pageCount = 0, page = 1, records = 0;
  const ListDoc first(refer_->GetDataHead(all_, 30, pageCount, page, records));
  EXPECT_GT(records, 30);
  EXPECT_GE(pageCount, 2);
  EXPECT_EQ(first.rowCount(), 30);
  long pc = 0, cur = 2, rc = 0;
  const QStringList second = column(refer_->GetDataHead(all_, 30, pc, cur, rc), info_.headKey);
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(second.size(), std::min<long>(30, records - 30));
  for (const QString& key : second) EXPECT_FALSE(column(first.document(), info_.headKey).contains(key));
}

TEST_P(ReferConditionTest, UpperCasedHeadConditionRunsAfterTheModesOwn) {
  // One open head, named by its order code as the filter writes it: the
  // whole text upper-cased, values in N'' literals.
  const QString codeColumn = info_.outsourcing ? QStringLiteral("ccode") : QStringLiteral("mocode");
  const QStringList open = firstColumn(
      account_,
      QStringLiteral("select %1 from %2 where iqty > 0 order by %3").arg(codeColumn, info_.headView, info_.headKey));
  ASSERT_FALSE(open.isEmpty());
  const QString code = open.first();
  const QStringList expected =
      firstColumn(account_, QStringLiteral("select %1 from %2 where iqty > 0 and %3 = N'%4' order by %1")
                                .arg(info_.headKey, info_.headView, codeColumn, code));
  ASSERT_FALSE(expected.isEmpty());

  const QString filterText = QStringLiteral(" 1=1  and ( isnull(sotype,0) ='0' and %1.%2 = N'%3' or 1=2)")
                                 .arg(info_.headView, codeColumn, code)
                                 .toUpper();
  refer_->setWhereHead(filterText);
  EXPECT_EQ(headKeys(), expected);
  // The trailing "or" stays inside the condition's parentheses: complete
  // heads of the same order stay out.
  refer_->setWhereHead(QStringLiteral(" %1 = N'%2' OR 1=1 ").arg(codeColumn.toUpper(), code));
  EXPECT_EQ(headKeys().size(),
            firstColumn(account_, QStringLiteral("select count(*) from %1 where iqty > 0").arg(info_.headView))
                .first()
                .toInt());
  // Text compares without regard to case.
  refer_->setWhereHead(QStringLiteral("%1 = N'%2'").arg(codeColumn.toUpper(), code.toLower()));
  EXPECT_EQ(headKeys(), expected);
  if (info_.outsourcing) {
    // The makers are stored in lower case.
    refer_->setWhereHead(QStringLiteral(" CMAKER = N'DEMO' AND %1 = N'%2'").arg(codeColumn.toUpper(), code));
    EXPECT_EQ(headKeys(), expected);
  }
}

TEST_P(ReferConditionTest, UpperCasedBodyConditionNamesTheBodyViewUnaliased) {
  const QString invColumn = info_.outsourcing ? QStringLiteral("cinvcode") : QStringLiteral("invcode");
  // A head with at least two component items left to issue.
  const QStringList heads = firstColumn(
      account_,
      QStringLiteral("select %1 from %2 where isnull(qty_xy, 0) <> 0 group by %1 having count(distinct %3) > 1 "
                     "order by %1")
          .arg(info_.bodyHeadKey, lines(), invColumn));
  ASSERT_FALSE(heads.isEmpty());
  const QString head = heads.first();
  const QStringList items =
      firstColumn(account_, QStringLiteral("select %1 from %2 where %3 = %4 and isnull(qty_xy, 0) <> 0 order by %5")
                                .arg(invColumn, lines(), info_.bodyHeadKey, head, info_.bodyKey));
  ASSERT_GE(items.size(), 2);
  const QStringList expected = firstColumn(
      account_, QStringLiteral("select %1 from %2 where %3 = %4 and isnull(qty_xy, 0) <> 0 and %5 = N'%6' order by %1")
                    .arg(info_.bodyKey, lines(), info_.bodyHeadKey, head, invColumn, items.first()));

  refer_->setAppendCondition(QStringLiteral("'%1'").arg(head));
  // As the filter's rewrite hands it on: the order kind's view name with
  // "_FL", the whole text upper-cased, the value in lower case.
  const QString prefix =
      info_.outsourcing ? QStringLiteral("om_momaterialsbody_fl") : QStringLiteral("v_st_moallocate_fl");
  refer_->setWhereBody(QStringLiteral(" (1=1)  and (%1.%2 = N'%3')")
                           .arg(prefix, invColumn, items.first())
                           .toUpper()
                           .replace(items.first().toUpper(), items.first().toLower()));
  QStringList got = bodyKeys();
  got.sort();
  QStringList want = expected;
  want.sort();
  EXPECT_EQ(got, want);
  // An "or" in the filter's text does not reach the lines of other heads.
  refer_->setWhereBody(
      QStringLiteral(" (1=1)  AND (%1.%2 = N'%3' OR 1=1)").arg(prefix.toUpper(), invColumn.toUpper(), items.first()));
  for (const QString& k : column(refer_->GetDataBody(false), info_.bodyHeadKey)) EXPECT_EQ(k, head);
}

TEST_P(ReferConditionTest, AllFlagAlsoListsLinesWithNothingLeftToIssue) {
  // A head with lines fully issued and lines still open.
  const QStringList heads = firstColumn(
      account_,
      QStringLiteral("select %1 from %2 group by %1 having sum(case when isnull(qty_xy, 0) = 0 then 1 else 0 end) > 0 "
                     "and sum(case when isnull(qty_xy, 0) <> 0 then 1 else 0 end) > 0 order by %1")
          .arg(info_.bodyHeadKey, lines()));
  ASSERT_FALSE(heads.isEmpty()) << "the demo account needs partly issued order lines in every mode";
  const QString head = heads.first();
  auto linesWhere = [&](const QString& condition) {
    QStringList keys = firstColumn(account_, QStringLiteral("select %1 from %2 where %3 = %4%5")
                                                 .arg(info_.bodyKey, lines(), info_.bodyHeadKey, head, condition));
    keys.sort();
    return keys;
  };
  refer_->setAppendCondition(QStringLiteral("'%1'").arg(head));
  QStringList open = bodyKeys();
  open.sort();
  EXPECT_EQ(open, linesWhere(QStringLiteral(" and isnull(qty_xy, 0) <> 0")));

  refer_->setbIsAll(true);
  QStringList every = bodyKeys();
  every.sort();
  EXPECT_EQ(every, linesWhere(QString()));
  EXPECT_GT(every.size(), open.size());

  // A return takes back what was issued: its lines come too.
  refer_->setbIsAll(false);
  refer_->setIsRed(true);
  QStringList returned = bodyKeys();
  returned.sort();
  EXPECT_EQ(returned, every);
}

TEST_P(ReferConditionTest, AppendConditionNamesHeadsByKey) {
  const QStringList keys = headKeys(3);
  ASSERT_EQ(keys.size(), 3);
  refer_->setAppendCondition(QStringLiteral("'%1','%2'").arg(keys[0], keys[2]));
  EXPECT_EQ(refer_->AppendCondition(), QStringLiteral("'%1','%2'").arg(keys[0], keys[2]));
  const QStringList owners = column(refer_->GetDataBody(false), info_.bodyHeadKey);
  ASSERT_FALSE(owners.isEmpty());
  for (const QString& k : owners) EXPECT_TRUE(k == keys[0] || k == keys[2]) << k.toStdString();
  EXPECT_FALSE(owners.contains(keys[1]));
  // The kept texts the lists do not read change nothing.
  const QStringList before = bodyKeys();
  refer_->setAppendConditionBody(QStringLiteral(" 1=2 "));
  refer_->setAppendCunh(QStringLiteral("'X'"));
  refer_->setIsReqFlag(true);
  EXPECT_EQ(bodyKeys(), before);
  // The forms quote keys as national literals: the same heads.
  refer_->setAppendCondition(QStringLiteral("N'%1', n'%2'").arg(keys[0], keys[2]));
  EXPECT_EQ(column(refer_->GetDataBody(false), info_.bodyHeadKey), owners);
  refer_->setAppendCondition(QStringLiteral("N%1").arg(keys[0]));
  EXPECT_THROW(refer_->GetDataBody(false), std::invalid_argument);
}

// The filter upper-cases its whole text, values included: every text column
// of the mode's views must find its rows by the upper-cased value, under the
// upper-cased column name.
TEST_P(ReferConditionTest, EveryTextColumnOfTheViewsComparesWithoutRegardToCase) {
  int tried = 0;
  for (const QString& view : {info_.headView, info_.bodyView}) {
    db::Recordset probe;
    probe.Open(QStringLiteral("select * from %1 where 1=2").arg(view), account_);
    QStringList names;
    for (int i = 0; i < probe.Fields().Count(); ++i) {
      switch (probe.Fields(i).Type()) {
        case db::DataType::Char:
        case db::DataType::VarChar:
        case db::DataType::LongVarChar:
        case db::DataType::WChar:
        case db::DataType::VarWChar:
        case db::DataType::LongVarWChar:
        case db::DataType::BSTR:
          names << probe.Fields(i).Name();
          break;
        default:
          break;
      }
    }
    probe.Close();
    for (const QString& name : names) {
      QString mixed;
      for (const QString& v : firstColumn(account_, QStringLiteral("select distinct [%1] from %2").arg(name, view))) {
        if (v != v.toUpper()) {
          mixed = v;
          break;
        }
      }
      if (mixed.isEmpty()) continue;
      ++tried;
      const QString count = QStringLiteral("select count(*) from %1 where %2 = %3");
      const int asStored = firstColumn(account_, count.arg(view, name, values::sqlLiteral(mixed))).value(0).toInt();
      const int upper =
          firstColumn(account_, count.arg(view.toUpper(), QStringLiteral("%1.%2").arg(view, name).toUpper(),
                                          values::sqlLiteral(mixed.toUpper())))
              .value(0)
              .toInt();
      EXPECT_GT(asStored, 0) << view.toStdString() << "." << name.toStdString();
      EXPECT_EQ(upper, asStored) << view.toStdString() << "." << name.toStdString() << " = " << mixed.toStdString();
    }
  }
  EXPECT_GT(tried, 0) << "the demo views hold text in lower case";
}

INSTANTIATE_TEST_SUITE_P(Modes, ReferConditionTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
