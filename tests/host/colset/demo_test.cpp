// The default column sets of the issue and reservation workbenches' lists: the columns the
// lists' code reads, installation, and their select lists run against the
// account schema's views and work tables.
#include "host/services/colset/column_set_store.h"
#include "support.h"

#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

using host::ColumnSet;

// Moves each set out of the list and files it under its key. The key is copied before the set is
// moved, as a pair builds its first member first. Since the sets are moved, workbenchColumnSets()
// has to hand out a fresh list on each call. emplace keeps the first set of a key and silently
// drops a later one with the same key.
std::map<QString, ColumnSet> demoByKey() {
  std::map<QString, ColumnSet> out;
  for (ColumnSet& set : colsettest::workbenchColumnSets()) out.emplace(set.key, std::move(set));
  return out;
}

// Both ends count: range("cfree", 1, 3) gives cfree1, cfree2, cfree3. If from is greater than to,
// the list is empty.
QStringList range(const char* prefix, int from, int to) {
  QStringList out;
  for (int n = from; n <= to; ++n) out << QString::fromLatin1(prefix) + QString::number(n);
  return out;
}

// Splits at blanks and drops empty parts, so a doubled or trailing blank adds no empty name. Where
// a text is written as several adjacent literals, each but the last must end in a blank; otherwise
// the last word of one and the first of the next fuse into a single name that no set has.
QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Columns the lists' code reads by name from the rows of each list.
const std::map<QString, QStringList>& requiredColumns() {
  // Built once, at the first call, and handed out by reference afterwards. The keys are compared
  // with case, so they must be spelled exactly as the sets spell theirs.
  static const std::map<QString, QStringList> required = [] {
    // Shared by the four result lists. The line keys are left out here because they differ: the
    // ST_MO lists add allocateid and iomodid, the ST_OM lists momaterialsid and modetailsid.
    const QStringList result =
        words(
            "selcol editprop cinvcode cinvname invcode invname citemcname cinva_unit iinvexchrate iquantity inum "
            "cwhcode cwhname cwhcode1 cwhname1 cdepcode cdepname crdcode crdname crdcode1 crdname1 cwhpersoncode "
            "cwhpersonname cbvencode cvenname cvmivencode cvenabbname cbatch dmadedate dvdate imassdate cmassunit "
            "iexpiratdatecalcu cexpirationdate cinvouchcode cinvouchtype cvouchcode coutvouchtype coutvouchid "
            "cmocode imoseq iopseq isotype isodid isocode isoseq") +
        range("cbatchproperty", 1, 10) + range("cfree", 1, 10);
    // Each entry is a minimum: a set may hold more columns than are named here, but none fewer. A
    // set added to the workbench needs an entry too, or the comparison of the sizes fails.
    std::map<QString, QStringList> m;
    m[QStringLiteral("ST_MOHead")] =
        words(
            "selcol modid mocode moseq invcode invname invaddcode molotcode lplancode qty impqty iqty deptname mdept") +
        range("define", 1, 16);
    m[QStringLiteral("ST_OMHead")] =
        words(
            "selcol modetailsid ccode cinvcode cinvname cinvaddcode iquantity iqty cvencode cvenabbname cdepcode "
            "cdepname isourcemocode isourcemodetailsid cplanlotnumber") +
        range("cdefine", 1, 16);
    m[QStringLiteral("ST_MOBody")] =
        words(
            "selcol allocateid modid invcode invaddcode invname invstd unitname cassunit cinva_unit qty qty_xy "
            "qty_xyjs qty_cksl qty_ckjs qty_sub js_sub opseq opdecs wccode wcname fvflag isnqty issqty replenishqty "
            "iinvexchrate kots dept deptname whcode whname lotno isotype isodid isocode isoseq") +
        range("free", 1, 10) + range("define", 22, 37) + range("invdefine", 1, 16);
    m[QStringLiteral("ST_OMBody")] =
        words(
            "selcol momaterialsid modetailsid cinvcode cinvaddcode cinvstd cassunit cinva_unit iquantity qty_xy "
            "qty_xyjs qty_cksl qty_ckjs qty_sub js_sub isendqty icomplementqty bfvqty iinvexchrate iqty kots cbatch "
            "cwhcode cwhname isotype isodid isocode isoseq") +
        range("cfree", 1, 10) + range("cdefine", 22, 37) + range("cinvdefine", 1, 16);
    for (const char* key : {"ST_MOResultOut", "ST_MOResultTrans"})
      m[QString::fromLatin1(key)] = result + words("allocateid iomodid");
    for (const char* key : {"ST_OMResultOut", "ST_OMResultTrans"})
      m[QString::fromLatin1(key)] = result + words("momaterialsid modetailsid");
    // The reservation workbench: the row keys and ticks, the head id the
    // lines follow, and the cells its edits read, write back and lock.
    m[QStringLiteral("StStockReservHead")] = words("selcol id keyid csocode");
    m[QStringLiteral("StStockReservBody")] = words("selcol id keyid csocode cinvcode");
    m[QStringLiteral("StPreStockReservList")] =
        words("selcol keyid cinvcode bcylqty ylcyqty wylqty yfpqty reservdvdate csrpolicy");
    m[QStringLiteral("StStockUnReserveList")] = words("selcol keyid cinvcode yfpqty yfpnum csrpolicy");
    m[QStringLiteral("StStockReservedList")] = words("selcol keyid cinvcode yfpqty yfpnum");
    m[QStringLiteral("StStockReservedListFP")] = words("selcol keyid bcylqty bcylnum iinvexchrate");
    // The order reservation workbench: the head key the lines follow, the
    // line keys, and the cells its edits and saves read.
    m[QStringLiteral("reservscddfx")] = words("selcol modid mocode moseq invcode");
    m[QStringLiteral("reservwwddfx")] = words("selcol modetailsid moid ccode cinvcode");
    m[QStringLiteral("reservscddzx")] = words("selcol allocateid modid invcode yylqty");
    m[QStringLiteral("reservwwddzx")] = words("selcol momaterialsid modetailsid cinvcode yylqty");
    m[QStringLiteral("StPreStockReservList_order")] =
        words("selcol keyid partid cinvcode csocode isoseq bcylqty xylqty yylqty yfpqty reservdvdate csrpolicy");
    m[QStringLiteral("StStockReservedList_order")] = words("selcol keyid partid cinvcode yfpqty yfpnum igrouptype");
    m[QStringLiteral("StStockReservedListFP_order")] = words("selcol keyid invkeyid stockkeyid bcylqty bcylnum");
    m[QStringLiteral("ReleaseList_Order")] =
        words("selcol keyid cinvcode iquantity inum yfpqty yfpnum igrouptype csrpolicy");
    m[QStringLiteral("flkST10")] = words("selcol id qty_cksl qty_ckjs qty_sub js_sub cinvcode");
    m[QStringLiteral("flkST11")] = words(
        "selcol id leftid autoid dsource cinvcode favaquantity qty_kyjs qty_yzsl qty_yzjs qty_cksl qty_ckjs demrate");
    return m;
  }();
  return required;
}

TEST(DemoColumnSets, EveryListHasTheColumnsItsCodeReads) {
  const auto sets = demoByKey();
  // Equal sizes, together with every required key being found below, mean that both sides hold the
  // same keys. A set without an entry here fails just as an entry without a set does.
  ASSERT_EQ(sets.size(), requiredColumns().size());
  for (const auto& [key, needed] : requiredColumns()) {
    ASSERT_TRUE(sets.count(key)) << key.toStdString();
    const ColumnSet& set = sets.at(key);
    // Collects the fields seen so far, first to find repeats, then to look up the needed ones. The
    // lookup respects case, which is enough for repeats because each field is also expected to be
    // lower case.
    QSet<QString> have;
    for (const auto& item : set.items) {
      EXPECT_EQ(item.field, item.field.toLower()) << key.toStdString() << ": row attributes are lower case";
      EXPECT_FALSE(have.contains(item.field)) << key.toStdString() << " repeats " << item.field.toStdString();
      have.insert(item.field);
      EXPECT_FALSE(item.caption.isEmpty()) << key.toStdString() << " " << item.field.toStdString();
    }
    for (const QString& field : needed)
      EXPECT_TRUE(have.contains(field)) << key.toStdString() << " lacks " << field.toStdString();
    // front() on an empty vector is undefined, so the test has to stop here rather than go on.
    ASSERT_FALSE(set.items.empty());
    EXPECT_EQ(set.items.front().field, QStringLiteral("selcol")) << key.toStdString();
    EXPECT_TRUE(set.items.front().visible);
    // An order list is pasted behind "order by" when the lists are queried; an empty one would
    // leave that clause without a column and the query invalid.
    EXPECT_FALSE(host::orderList(set).isEmpty()) << key.toStdString();
  }
}

TEST(DemoColumnSets, SumsAreOnQuantityAndPiecesColumnsOnly) {
  // Anchored at both ests, so the whole field name has to fit: qty_cksl passes by "qty.*", ylcyqty
  // by "[a-z]*qty" and yfpnum by the last group, while a rate such as iinvexchrate or a type such
  // as igrouptype does not. A new summed column with another kind of name has to be added here.
  const QRegularExpression quantity(
      QStringLiteral("^(qty.*|iqty|js_sub|i?quantity|inum|isnqty|issqty|isendqty|"
                     "ireceivedqty|qualifiedinqty|replenishqty|icomplementqty|"
                     "favaquantity|"
                     // the reservation workbench's quantities and pieces
                     "[a-z]*qty|ifhquantity|quantity|iprekeepquantity|"
                     "(yfp|jyyl|bcyl|fava)num)$"));
  for (const ColumnSet& set : colsettest::workbenchColumnSets()) {
    // Counted per set, so that a list that has lost all its sums is noticed as well as one that
    // sums the wrong column.
    int sums = 0;
    for (const auto& item : set.items) {
      if (!item.needSum) continue;
      ++sums;
      EXPECT_TRUE(quantity.match(item.field).hasMatch())
          << set.key.toStdString() << " sums " << item.field.toStdString();
    }
    // The order heads carry no quantity; every other list sums some.
    if (set.key == QLatin1String("StStockReservHead"))
      EXPECT_EQ(sums, 0);
    else
      EXPECT_GT(sums, 0) << set.key.toStdString();
  }
}

TEST(DemoColumnSets, TextsTheListsRewriteAreThere) {
  const auto sets = demoByKey();
  // The stock rows' tick column is replaced by its text.
  EXPECT_TRUE(host::selectList(sets.at(QStringLiteral("flkST11"))).contains(QStringLiteral("'' as selcol")));
  // The outsourcing result lists name the line keys bare and once, so that
  // the refer form's replacement maps them onto the work table's columns.
  for (const char* key : {"ST_OMResultOut", "ST_OMResultTrans"}) {
    // The counts are of text, not of columns. Written as "a.momaterialsid as momaterialsid" the
    // key would count 2, and a replacement, which changes every occurrence, would turn both into
    // "allocateid as momaterialsid" and break the query.
    const QString list = host::selectList(sets.at(QString::fromLatin1(key)));
    EXPECT_EQ(list.count(QStringLiteral("momaterialsid")), 1) << key;
    EXPECT_EQ(list.count(QStringLiteral("modetailsid")), 1) << key;
    // allocateid and iomodid may enter the list only through the replacement; if the set named
    // them itself, the rewritten query would select them a second time.
    EXPECT_FALSE(list.contains(QStringLiteral("allocateid"))) << key;
    EXPECT_FALSE(list.contains(QStringLiteral("iomodid"))) << key;
  }
}

// The reservation workbench's grids let the clerk edit exactly the cells its
// edit handlers serve; the issue workbench's sets mark none.
TEST(DemoColumnSets, EditableColumnsAreTheOnesTheWorkbenchEdits) {
  // A set that is not named here must have no editable column, so an empty entry says the same as
  // no entry. The names stand in grid order, because the lists are compared element by element:
  // "reservdvdate bcylqty" would not equal "bcylqty reservdvdate".
  const std::map<QString, QStringList> expected = {
      {QStringLiteral("StStockReservHead"), {}},
      {QStringLiteral("StStockReservBody"), {}},
      {QStringLiteral("StPreStockReservList"), words("bcylqty reservdvdate")},
      {QStringLiteral("StStockUnReserveList"), words("yfpqty")},
      {QStringLiteral("StStockReservedList"), words("yfpqty")},
      {QStringLiteral("StStockReservedListFP"), words("bcylqty bcylnum iinvexchrate")},
      // the order reservation's: only what its edits hand to the data source
      {QStringLiteral("StPreStockReservList_order"), words("bcylqty reservdvdate")},
      {QStringLiteral("StStockReservedList_order"), words("yfpqty")},
      {QStringLiteral("StStockReservedListFP_order"), words("bcylqty")},
      {QStringLiteral("ReleaseList_Order"), words("yfpqty")},
  };
  for (const ColumnSet& set : colsettest::workbenchColumnSets()) {
    QStringList editable;
    for (const auto& item : set.items)
      if (item.editable) editable << item.field;
    const auto found = expected.find(set.key);
    EXPECT_EQ(editable, found == expected.end() ? QStringList() : found->second) << set.key.toStdString();
  }
}

TEST(DemoColumnSets, InstallIsIdempotentAndLeavesExistingSetsAlone) {
  colsettest::Account account;
  host::ColumnSetStore store(account.connection());
  // A copy of the first default set, cut to three columns, plays the set that was there before.
  // The changed number of columns is what later tells it from the default under the same key.
  ColumnSet own = colsettest::workbenchColumnSets().front();
  own.items.resize(3);
  store.write(own, QString());

  // The result lists the keys that were installed: one fewer than there are default sets, since
  // own.key was already taken.
  const QStringList first = colsettest::installWorkbenchColumnSets(account.connection());
  EXPECT_EQ(first.size(), int(colsettest::workbenchColumnSets().size()) - 1);
  EXPECT_FALSE(first.contains(own.key));
  EXPECT_EQ(store.read(own.key, QString())->items.size(), 3u);  // the administrator's set stays

  // The number of item rows before the second installation. That run must report no key and leave
  // the number as it was, so rows written twice would show even if the report were empty.
  const QStringList count =
      colsettest::rows(account.connection(), QStringLiteral("select count(*) from AA_ColumnSetItem"));
  EXPECT_TRUE(colsettest::installWorkbenchColumnSets(account.connection()).isEmpty());
  EXPECT_EQ(colsettest::rows(account.connection(), QStringLiteral("select count(*) from AA_ColumnSetItem")), count);
  // Installing must not leave a transaction open on the caller's connection.
  EXPECT_FALSE(account.connection().InTransaction());

  // Each installed set is read back and compared by the three texts made from it, so a column,
  // position or flag lost in storage shows wherever it affects one of them. The shortened set is
  // skipped, as it differs from its default on purpose.
  for (const ColumnSet& set : colsettest::workbenchColumnSets()) {
    if (set.key == own.key) continue;
    const auto back = store.read(set.key, QString());
    ASSERT_TRUE(back) << set.key.toStdString();
    EXPECT_EQ(host::selectList(*back), host::selectList(set));
    EXPECT_EQ(host::orderList(*back), host::orderList(set));
    EXPECT_EQ(host::columnSetDocument(*back), host::columnSetDocument(set));
  }
}

// The account schema with its views, through the T-SQL runner.
class DemoOnSchema : public ::testing::Test {
 protected:
  // The view scripts stand last, because a T-SQL view can only be created once the tables it
  // selects from exist.
  static QStringList scripts() {
    return {QStringLiteral("010_units.sql"),
            QStringLiteral("020_inventory.sql"),
            QStringLiteral("030_warehouses.sql"),
            QStringLiteral("040_reference.sql"),
            QStringLiteral("050_production_orders.sql"),
            QStringLiteral("060_outsourcing_orders.sql"),
            QStringLiteral("150_issue_workbench.sql"),
            QStringLiteral("910_views_production.sql"),
            QStringLiteral("920_views_outsourcing.sql"),
            QStringLiteral("940_views_workbench.sql")};
  }
  // gtest makes a new fixture object for each test, so each test gets its own account.
  colsettest::Account account{colsettest::Dialect::Tsql};
};

// The columns a source declares, as "select *" names them.
QStringList sourceColumns(db::Connection& connection, const QString& source) {
  // The condition 1=2 is never true: no row is read, but the recordset still describes its
  // columns. The names keep the spelling of the source, which the caller compares with the fields.
  // The source is pasted into the statement as it stands, so it must be a plain table or view
  // name.
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + source + QStringLiteral(" where 1=2"), connection);
  QStringList names;
  for (int i = 0; i < rs.Fields().Count(); ++i) names << rs.Fields(i).Name();
  return names;
}

// Checks in two steps: first each plainly named column against those the source declares, which
// names the culprit exactly, then the whole query as the lists would send it, which also covers
// literals, expressions and the order list.
TEST_F(DemoOnSchema, SelectListsRunOverTheirSourcesAndNameTheColumnsAsTheSetDoes) {
  account.runScripts(scripts());
  colsettest::installWorkbenchColumnSets(account.connection());
  // Only lists with an entry here are queried. The four result lists read the same work table and
  // differ in their column sets alone.
  const std::map<QString, const char*> sources = {
      {QStringLiteral("ST_MOHead"), "v_st_mom_orderdetail_fl"},
      {QStringLiteral("ST_OMHead"), "om_mohead_fl"},
      {QStringLiteral("ST_MOBody"), "v_st_moallocate_fl"},
      {QStringLiteral("ST_OMBody"), "om_momaterialsbody_fl"},
      {QStringLiteral("ST_MOResultOut"), "MaterialRecordOutList"},
      {QStringLiteral("ST_OMResultOut"), "MaterialRecordOutList"},
      {QStringLiteral("ST_MOResultTrans"), "MaterialRecordOutList"},
      {QStringLiteral("ST_OMResultTrans"), "MaterialRecordOutList"},
      {QStringLiteral("flkST10"), "v_left_fl"},
      {QStringLiteral("flkST11"), "v_right_fl"},
  };
  // Matches a single plain name. Texts such as '' or isnull(a.Qty,0) do not match and are left to
  // the query further down, which fails if they are wrong.
  const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  host::ColumnSetStore store(account.connection());
  for (const auto& [key, source] : sources) {
    // This test stores no copy for the user demo, so the lookup has to come back with the
    // installed default.
    const auto set = store.lookup(key, QStringLiteral("demo"));
    ASSERT_TRUE(set) << key.toStdString();
    const QStringList declared = sourceColumns(account.connection(), QLatin1String(source));
    ASSERT_FALSE(declared.isEmpty()) << source;

    // Every column taken from the source exists there, and one the source
    // spells otherwise than the field is aliased, so that the row attribute
    // is the field's name on every database.
    const bool outsourcingResult = key.startsWith(QLatin1String("ST_OMResult"));
    for (const auto& item : set->items) {
      // Mirrors the select list: without an expression the field itself is what is read from the
      // source.
      const QString taken = item.expression.isEmpty() ? item.field : item.expression;
      if (!identifier.match(taken).hasMatch()) continue;  // a literal or an expression
      if (outsourcingResult &&
          (item.field == QLatin1String("momaterialsid") || item.field == QLatin1String("modetailsid")))
        continue;  // mapped by the refer form, below
      // Found regardless of case, but the iterator keeps the spelling of the source for the
      // comparison below. For a field invcode and a source column InvCode the column is found, and
      // the set must then carry an expression, giving "InvCode as invcode".
      const auto at = std::find_if(declared.begin(), declared.end(),
                                   [&](const QString& d) { return d.compare(taken, Qt::CaseInsensitive) == 0; });
      // Reported and skipped, since the end iterator must not be dereferenced below; the remaining
      // columns are still checked.
      if (at == declared.end()) {
        ADD_FAILURE() << key.toStdString() << ": " << source << " has no column " << taken.toStdString();
        continue;
      }
      if (*at != item.field) {
        EXPECT_FALSE(item.expression.isEmpty())
            << key.toStdString() << ": " << item.field.toStdString() << " comes back as " << at->toStdString();
      }
    }

    // For the outsourcing results "momaterialsid,modetailsid" becomes "allocateid as
    // momaterialsid,iomodid as modetailsid ". No replacement puts in a text that a later one looks
    // for, so they do not disturb each other.
    QString list = host::selectList(*set);
    // The rewrites the lists make before they query.
    if (outsourcingResult)
      list.replace(QLatin1String("momaterialsid"), QLatin1String("allocateid as momaterialsid"))
          .replace(QLatin1String("modetailsid"), QLatin1String("iomodid as modetailsid "))
          .replace(QLatin1String("isotype"), QLatin1String(" isotype "));
    // This works on the exact text "'' as selcol"; spelled in another way, the replacement would
    // change nothing and the query would still run.
    if (key == QLatin1String("flkST11"))
      list.replace(QLatin1String("'' as selcol"), QLatin1String("case when qty_cksl > 0 then 'Y' else '' end selcol"));
    // The order list goes in without the rewrites, so it may name only source columns or aliases
    // that the rewritten select list still gives. No rows are needed: the statement only has to be
    // accepted and describe its columns.
    const QString query = QStringLiteral("select ") + list + QStringLiteral(" from ") + QLatin1String(source) +
                          QStringLiteral(" where 1=2 order by ") + host::orderList(*set);
    db::Recordset rs;
    // A refused query is reported with its list and the loop goes on, so one run shows every list
    // that fails this way.
    try {
      rs.Open(query, account.connection());
    } catch (const db::Error& e) {
      ADD_FAILURE() << key.toStdString() << ": " << e.message().toStdString();
      continue;
    }
    ASSERT_EQ(rs.State(), db::adStateOpen) << key.toStdString();
    // The loop below uses one index for the result's fields and the set's items, so the counts
    // must agree before it starts.
    ASSERT_EQ(static_cast<size_t>(rs.Fields().Count()), set->items.size()) << key.toStdString();
    // Compared by position and with case: the result must give the columns in the set's order and
    // under exactly the field names, as the rewrites keep each alias.
    for (int i = 0; i < rs.Fields().Count(); ++i)
      EXPECT_EQ(rs.Fields(i).Name(), set->items[static_cast<size_t>(i)].field) << key.toStdString();
  }
}

}  // namespace
