// The demo account: made whole or not at all, its users log in, the clerk's
// rights are restricted.
#include "earmarkorder/demo/demo_column_sets.h"
#include "host/db/account/sql_util.h"
#include "host/demo/demo_column_sets.h"
#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/colset/column_set.h"
#include "hostapi/demo_builder.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using demotest::count;

// Builds one demo account for the whole suite and keeps it in static members, so the tests below
// share the same files. Many of them compare exact row counts, so a test added here has to leave
// the account's data as it found it, or the outcome of the others would depend on the order they
// run in. The tests that need a connection open one of their own and close it at the end.
class DemoAccount : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The outcome is stored in created_ before it is
  // asserted, because a failed assertion merely returns from this function. Tests that begin by
  // asserting created_ then stop on that plain cause and not on a later query.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    path_ = testsupport::newAccountTarget(dir_->path(), QStringLiteral("demo.wsa"));
    host::DemoOptions options;
    // The callback needs no capture because progress_ is static. It keeps the percentages in the
    // order they are reported and drops the text. HoldsTheDemoDataAndColumnSets examines the
    // sequence afterwards.
    options.progress = [](int percent, const QString&) { progress_.push_back(percent); };
    QString error;
    created_ = host::createDemoAccount(path_, options, &error);
    ASSERT_TRUE(created_) << error.toStdString();
  }
  // Destroying the temporary directory deletes it with its contents: the shared account, its
  // companions and the scale account that one test adds beside it. Connections should be closed by
  // then.
  static void TearDownTestSuite() { dir_.reset(); }

  // Logs in to the shared account with a fixed date and language, so the result does not depend on
  // the day or the machine's locale. A refused login gives a null pointer, which callers must test
  // before use. The reason goes to error when one is passed.
  static std::shared_ptr<host::ClientLogin> logIn(const QString& user, const QString& password,
                                                  QString* error = nullptr) {
    return host::ClientLogin::logIn(testsupport::accountConnectionText(path_), user, password,
                                    QStringLiteral("2024-06-03"), QStringLiteral("en-us"), error);
  }

  // Static because the suite's set-up and tear-down run without a fixture object. The unique_ptr
  // lets tear-down delete the folder at a chosen moment and not at program exit.
  static std::unique_ptr<QTemporaryDir> dir_;
  static QString path_;
  // Starts false, so a set-up that stops before the creation, for instance on an invalid temporary
  // folder, also counts as not created.
  static bool created_;
  static std::vector<int> progress_;
};

std::unique_ptr<QTemporaryDir> DemoAccount::dir_;
QString DemoAccount::path_;
bool DemoAccount::created_ = false;
std::vector<int> DemoAccount::progress_;

TEST_F(DemoAccount, HoldsTheDemoDataAndColumnSets) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  // A reference into the opened account, not a connection of its own: it is valid while opened
  // lives, so opened must stay in scope until after the last query and the Close.
  db::Connection& c = opened->connection;
  // The generator's 40 production orders; the reservation cases add their
  // own ("MOSR...", to which order lines may be linked), and so do the
  // material-line reservation's production and outsourcing orders ("MOYL...",
  // "OMYL..."), the kitting outlook its closed one ("MOKT...") and the
  // kitting view's purchasing case ("MOPU...").
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from mom_order where MoCode not like N'MOSR%' and MoCode not like "
                                    "N'MOYL%' and MoCode not like N'MOKT%' and MoCode not like N'MOPU%'")),
            40);
  // Outsourcing orders are counted the same way as the production orders above: the cases with
  // their own code prefix are left out, so that adding a reservation case does not change the
  // generator's figure.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from OM_MOMain where cCode not like N'OMYL%'")), 40);
  EXPECT_GT(count(c, QStringLiteral("select count(*) from CurrentStock")), 0);
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from AA_ColumnSet where cKey = N'ST_MOHead' and cUser_Id = N''")),
            1);
  // The users are read through the account's own connection by naming the database before the two
  // dots. Two rows mean that both users are there and neither is entered twice.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id in (N'demo', N'clerk')")),
            2);
  c.Close();

  // Must be fatal: front() and back() on an empty vector are undefined, and the loop below would
  // have nothing to compare.
  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.front(), 0);
  EXPECT_EQ(progress_.back(), 100);
  // Progress may repeat a value but not fall back. Reports of 0, 40, 40, 100 pass, while 0, 40,
  // 30, 100 fail at index 2, which is printed. Starting at 1 keeps the look at the previous
  // element within the vector.
  for (size_t i = 1; i < progress_.size(); ++i) EXPECT_LE(progress_[i - 1], progress_[i]) << i;
}

// The default column sets the components register with their demo data
// (the scan panel's and the kitting view's lists) are written with the
// host's, each with its columns.
TEST_F(DemoAccount, HoldsTheColumnSetsTheComponentsRegister) {
  ASSERT_TRUE(created_);
  const std::vector<hostapi::DemoColumnSet> registered = hostapi::registeredDemoColumnSets();
  // The keys are gathered to prove first that the five known sets are registered at all. Without
  // that check an empty registry would pass the comparison further down, since its loop would not
  // run.
  QStringList keys;
  for (const hostapi::DemoColumnSet& set : registered) keys << set.key;
  for (const char* key : {"BarTaskList", "BarDetailList", "BarErrList", "KitwatchT_01", "KitwatchB_01"})
    EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  for (const hostapi::DemoColumnSet& set : registered) {
    SCOPED_TRACE(set.key.toStdString());
    // Key and name are replaced in one call, so a percent sign with a digit inside the key could
    // not be taken for the second placeholder. The empty user id selects the default set and not a
    // user's own copy.
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from AA_ColumnSet where cKey = N'%1' and cUser_Id = N'' and "
                                      "cName = N'%2'")
                           .arg(set.key, set.name)),
              1);
    // Compares the number of stored columns with the number registered, so a column lost or
    // written twice shows up. The size is cast to a signed type to match the count.
    EXPECT_EQ(
        count(
            c,
            QStringLiteral("select count(*) from AA_ColumnSetItem where cKey = N'%1' and cUser_Id = N''").arg(set.key)),
        qsizetype(set.columns.size()));
  }
  // The kitting view's BOM version is the one column the clerk edits in its
  // product lists.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from AA_ColumnSetItem where cKey = N'KitwatchT_01' and "
                                    "cUser_Id = N'' and bEditable = 1")),
            1);
  c.Close();
}

// Every column of the demo's lists and every field of its header templates
// has its caption in traditional Chinese and in English: the words of each
// list come with the component that brings it.
TEST_F(DemoAccount, EveryListColumnAndHeaderFieldHasItsTraditionalChineseAndEnglishCaption) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  for (const char* locale : {"zh-TW", "en-US"}) {
    SCOPED_TRACE(locale);
    // A condition that is true for a row without a caption. The first two placeholders take SQL
    // expressions for the caption key and the field, the third takes the locale. Counting the rows
    // that meet it and expecting zero proves that none lacks its caption.
    const QString lacking = QStringLiteral(
        "not exists (select 1 from aa_columndic_base d where d.ckey = %1 and d.cfld = %2 and d.LocaleID = N'%3')");
    // Guards the zero expected next: with no column set items at all, the count of items lacking a
    // caption would be zero as well and prove nothing.
    EXPECT_GT(count(c, QStringLiteral("select count(*) from AA_ColumnSetItem")), 0);
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from AA_ColumnSetItem i where ") +
                           lacking.arg(QStringLiteral("i.cKey"), QStringLiteral("i.cFld"), QLatin1String(locale))),
              0);
    // Header fields have no key column of their own, so the caption key is put together from the
    // letters vt and the template's number: a template with vt_id 12 looks for captions under
    // vt12. The conversion to text is needed before the two can be joined.
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from voucheritems v where ") +
                           lacking.arg(QStringLiteral("N'vt' + convert(nvarchar(10), v.vt_id)"),
                                       QStringLiteral("v.cFieldName"), QLatin1String(locale))),
              0);
  }
  c.Close();
}

// What the issue workbench's lists and checks read from the demo account.
TEST_F(DemoAccount, HoldsWhatTheIssueWorkbenchReads) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;

  // The head lists carry the priority column, a whole number left empty.
  for (const char* key : {"ST_MOHead", "ST_OMHead"}) {
    // All the conditions sit in one query, so the count is 1 only when a single row has the right
    // caption, is visible and carries the expression. A column that is present but hidden gives 0.
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from AA_ColumnSetItem where cKey = N'%1' and cUser_Id = N'' "
                                      "and cFld = N'yxj' and cCaption = N'优先级' and bVisible = 1 "
                                      "and cExpression = N'convert(int, null)'")
                           .arg(QString::fromLatin1(key))),
              1)
        << key;
  }

  // Options the workbench's checks read are on.
  for (const char* caption : {"检查仓库存货关系", "材料出库按领料批量"}) {
    // The option is looked up by its Chinese caption, so the literal goes through fromUtf8.
    // Reading it as Latin-1, as is done for the plain keys above, would garble it and find no row.
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from accinformation where cSysID = N'ST' and cCaption = N'%1' "
                                      "and cValue = N'true'")
                           .arg(QString::fromUtf8(caption))),
              1)
        << caption;
  }
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from accinformation where cSysID = N'ST' and "
                                    "cName = N'bBatchMaterialOut' and cValue = N'true'")),
            1);

  // Captions of every kind the lists format by, for each mode, and one of no kind.
  for (const char* key : {"0", "1", "2", "3"}) {
    // The start of a query that ends in "and", so that a caption condition can be appended. The
    // key is filled in before that, which keeps the percent signs of the like patterns away from
    // arg.
    const QString where =
        QStringLiteral("select count(*) from aa_columndic_base where LocaleID = N'zh-CN' and ckey = N'%1' and ")
            .arg(QString::fromLatin1(key));
    // The patterns differ on purpose: those with a percent sign on both sides match the word
    // anywhere in the caption, while those with one in front match captions that end in it.
    for (const char* kind :
         {"ccaption like N'%数量%'", "ccaption like N'%件数%'", "ccaption like N'%单价%'", "ccaption like N'%率'",
          "ccaption like N'%额'", "ccaption like N'%费'", "ccaption like N'%日期%'"})
      EXPECT_GE(count(c, where + QString::fromUtf8(kind)), 1) << key << " " << kind;
    // Negates the seven patterns above, so it finds a caption that belongs to none of the kinds.
    // The two lists have to be changed together: a kind added above and not here could let one
    // caption serve for both checks.
    EXPECT_GE(count(c, where + QStringLiteral("ccaption not like N'%数量%' and ccaption not like N'%件数%' and "
                                              "ccaption not like N'%单价%' and ccaption not like N'%率' and "
                                              "ccaption not like N'%额' and ccaption not like N'%费' and "
                                              "ccaption not like N'%日期%'")),
              1)
        << key;
  }

  // One component on open outsourcing lines is not related to its warehouse.
  EXPECT_GT(count(c, QStringLiteral("select count(*) from om_momaterialsbody_fl m where isnull(m.qty_xy, 0) > 0 and "
                                    "not exists (select 1 from WhInvContrapose r where r.cWhCode = m.cwhcode and "
                                    "r.cInvCode = m.cinvcode)")),
            0);
  // The counterpart of the check above: apart from PT019 and service items, no item is without a
  // warehouse relation. A new stock item in the demo data needs a relation too, or this count
  // rises above zero.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from Inventory i where i.cInvCode <> N'PT019' and not exists "
                                    "(select 1 from WhInvContrapose r where r.cInvCode = i.cInvCode) and "
                                    "isnull(i.bService, 0) = 0")),
            0);

  // Items of every unit kind, lot-sized items that issue in whole lots.
  for (int kind : {0, 1, 2})
    EXPECT_GT(count(c, QStringLiteral("select count(*) from Inventory where igrouptype = %1").arg(kind)), 0) << kind;
  // Both properties must hold for the same item: a lot size on one item and whole-lot issuing on
  // another would not satisfy the query.
  EXPECT_GT(count(c, QStringLiteral("select count(*) from Inventory where iDrawBatch > 0 and bKCCutMantissa = 1")), 0);

  // User-defined items: a numeric one with places, one without, and a text.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from UserDef where cdicdbname = N'cdefine7' and idecimaldigits > 0")),
      1);
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from UserDef where cdicdbname = N'cdefine5' and idecimaldigits = 0")),
      1);
  // For the text item the number of decimal places must be null and not zero. Zero is what the
  // numeric item without places holds, so the two cases stay apart.
  EXPECT_EQ(count(c, QStringLiteral(
                         "select count(*) from UserDef where cdicdbname = N'cdefine1' and idecimaldigits is null")),
            1);
  c.Close();
}

// The cases an issue run shows on the demo account.
TEST_F(DemoAccount, HoldsTheIssueCases) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  // Shortens reading a single value on this test's connection. It captures by reference and so
  // must not outlive c.
  const auto value = [&](const QString& text) { return demotest::scalar(c, text); };

  // Receipts behind the stock: each warehouse holding costed stock has one
  // audited purchase receipt whose lines hold that stock at the latest cost.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from rdrecord01")),
            count(c, QStringLiteral("select count(distinct s.cWhCode) from CurrentStock s inner join Inventory i on "
                                    "i.cInvCode = s.cInvCode where i.iInvNCost is not null and s.iQuantity > 0")));
  // Counts the receipts that meet the conditions and compares them with the number of all
  // receipts, so one that lacks a handler or a code makes the two differ. The isnull calls treat a
  // null the same as an empty text.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from rdrecord01 where cVouchType = N'01' and bRdFlag = 1 and "
                                    "isnull(cHandler, N'') <> N'' and isnull(cCode, N'') <> N''")),
            count(c, QStringLiteral("select count(*) from rdrecord01")));
  // Stock is added up by warehouse and item first, because an item can have several stock rows in
  // one warehouse, while the receipt lines are matched by those two keys alone. Rows of 30 and 20
  // are thus compared with receipt lines adding up to 50. The small tolerance absorbs rounding in
  // the sums.
  EXPECT_EQ(count(c, QStringLiteral(
                         "select count(*) from (select s.cWhCode, s.cInvCode, sum(s.iQuantity) q from CurrentStock s "
                         "inner join Inventory i on i.cInvCode = s.cInvCode where i.iInvNCost is not null "
                         "and s.iQuantity > 0 group by s.cWhCode, s.cInvCode) s where abs(s.q - (select "
                         "sum(l.iQuantity) from rdrecords01 l inner join rdrecord01 h on h.ID = l.ID where "
                         "h.cWhCode = s.cWhCode and l.cInvCode = s.cInvCode)) > 0.000001")),
            0);
  // RM001 is left out because its receipt lines carry different costs, as the check of its
  // distinct costs below requires. They cannot all equal the one latest cost held on the item.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from rdrecords01 l inner join Inventory i on i.cInvCode = l.cInvCode "
                              "where l.cInvCode <> N'RM001' and abs(l.iUnitCost - i.iInvNCost) > 0.000001")),
      0);

  // The tracked item's receipt lines: a result line names one by the
  // receipt's code, its type and the line's id, and finds its own cost.
  EXPECT_EQ(value(QStringLiteral("select bTrack from Inventory where cInvCode = N'RM001'")).toInt(), 1);
  const auto tracked = demotest::scalar(
      c, QStringLiteral("select count(distinct l.iUnitCost) from rdrecords01 l inner join rdrecord01 h on h.ID = l.ID "
                        "where l.cInvCode = N'RM001' and l.iUnitCost > 0 and h.cCode like N'RK%'"));
  EXPECT_GT(tracked.toInt(), 1);
  // Taking the lowest line id makes the choice of line repeatable. The code and the cost read next
  // both belong to this same line.
  const QVariant line = value(QStringLiteral("select min(AutoID) from rdrecords01 where cInvCode = N'RM001'"));
  ASSERT_FALSE(line.isNull());
  const QString code = value(QStringLiteral("select h.cCode from rdrecord01 h inner join rdrecords01 l on l.ID = h.ID "
                                            "where l.AutoID = %1")
                                 .arg(line.toInt()))
                           .toString();
  EXPECT_FALSE(code.isEmpty());
  EXPECT_GT(value(QStringLiteral("select iunitcost from rdrecords01 where autoid = %1").arg(line.toInt())).toDouble(),
            13.05);

  // A rework line issuing rejects, open.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from mom_moallocate a inner join mom_orderdetail b on a.MoDId = b.MoDId "
                              "where a.qmflag = 1 and b.SourceQCVouchType = 2 and b.SourceQCCode = N'QC-REWORK-0001' "
                              "and a.Qty > a.IssQty and b.Status = 3")),
      1);

  // Shortage below available stock: one item whose stock is partly on its
  // way out, and less than an open requirement of a released order.
  EXPECT_EQ(count(c, QStringLiteral("select count(distinct cInvCode) from CurrentStock where fOutQuantity > 0")), 1);
  // Stock on hand exceeds what is on its way out, yet the open requirement exceeds the whole stock
  // of the item in that warehouse. With 10 on hand, 4 going out and 12 still to issue, 10 > 4 and
  // 12 > 10 both hold. The inner sum runs over all the item's rows there, since one row alone
  // could make the stock look smaller than it is.
  EXPECT_EQ(
      count(c, QStringLiteral(
                   "select count(*) from CurrentStock s where s.fOutQuantity > 0 and s.iQuantity > s.fOutQuantity "
                   "and exists (select 1 from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
                   "where d.Status = 3 and a.InvCode = s.cInvCode and a.WhCode = s.cWhCode and "
                   "a.Qty - a.IssQty > (select sum(t.iQuantity) from CurrentStock t where "
                   "t.cInvCode = s.cInvCode and t.cWhCode = s.cWhCode))")),
      1);
  // Shortage with nothing on hand, zero issues not allowed.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from CurrentStock where cInvCode = N'PT019'")), 0);
  // PT019 has no stock row, as just checked, and here some outsourcing line still needs it. The
  // isnull counts a line with nothing sent yet as 0 sent, because a comparison with null would
  // drop it.
  EXPECT_GT(
      count(c,
            QStringLiteral(
                "select count(*) from OM_MOMaterials where cInvCode = N'PT019' and iQuantity > isnull(iSendQTY, 0)")),
      0);
  EXPECT_EQ(value(QStringLiteral("select cValue from accinformation where cSysID = N'ST' and cName = N'bAllowZeroOut'"))
                .toString(),
            QStringLiteral("false"));

  // Stock limits on one item, its stock at the low limit.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from Inventory where iLowSum > 0 or iTopSum > 0")), 1);
  // The low limit is compared with the item's stock over all warehouses. With a low limit of 50, a
  // top limit of 200 and a stock of 50.004 the difference is 0.004, under 0.01, and the item
  // counts. Changing other demo data that moves PT004's stock breaks this case.
  EXPECT_EQ(
      count(c,
            QStringLiteral(
                "select count(*) from Inventory i where i.cInvCode = N'PT004' and i.iTopSum > i.iLowSum and "
                "abs(i.iLowSum - (select sum(iQuantity) from CurrentStock s where s.cInvCode = i.cInvCode)) < 0.01")),
      1);

  // Automatic out prices by valuation method.
  EXPECT_EQ(
      value(QStringLiteral("select cValue from accinformation where cSysID = N'ST' and cName = N'bAutoPriceMatout'"))
          .toString(),
      QStringLiteral("true"));
  EXPECT_EQ(value(QStringLiteral("select cValue from accinformation where cSysID = N'ST' and cName = N'cOutPrice'"))
                .toString(),
            QStringLiteral("按计价方式取单价"));

  // Grouping rules of both users in both issue modes, under the users' names.
  for (const char* user : {"demo", "clerk"})
    for (const char* mode : {"0", "1"})
      EXPECT_EQ(count(c, QStringLiteral("select count(*) from Tblselvtid where loginuser = (select cUser_Name from "
                                        "KoSystem..Ua_User where cUser_Id = N'%1') and flag = N'%2'")
                             .arg(QString::fromLatin1(user), QString::fromLatin1(mode))),
                1)
          << user << " " << mode;

  // The demo clerk's stored warehouses for reserving sales orders, under his
  // name, each a warehouse of the account.
  const QString stored =
      value(QStringLiteral("select top 1 cWhInfo from ST_ReserveWhInfo where cMaker = (select cUser_Name from "
                           "KoSystem..Ua_User where cUser_Id = N'demo') and ctype = N'SO' order by autoid desc"))
          .toString();
  // Checked separately because splitting an empty text yields one empty entry, which would show up
  // below only as an unknown warehouse without a code.
  EXPECT_FALSE(stored.isEmpty());
  // The warehouses are stored as one text separated by commas: "01,02" leads to two lookups, one
  // for 01 and one for 02. A blank after a comma would become part of the code and could make the
  // lookup fail.
  for (const QString& warehouse : stored.split(QLatin1Char(',')))
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from Warehouse where cWhCode = N'%1'").arg(warehouse)), 1)
        << warehouse.toStdString();
  c.Close();
}

// The account for reserving at scale holds the demo and the extra order
// lines, every one of them listed for reservation.
TEST_F(DemoAccount, TheReservationScaleAccountListsItsExtraLines) {
  ASSERT_TRUE(created_);
  // One query text serves both accounts, so the two counts are comparable. It takes order lines
  // that have a verifier and no closer, with null and empty treated alike.
  const char* const listed =
      "select count(*) from SA_SaleOrderPreKeep_Batch where isnull(cverifier, N'') <> N'' and isnull(cscloser, N'') = "
      "N''";
  QString error;
  auto plain = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(plain.has_value()) << error.toStdString();
  // The baseline comes from the shared account and not from a fixed figure, so the test still
  // holds when the demo data gains order lines.
  const long long plainListed = count(plain->connection, QString::fromLatin1(listed));
  plain->connection.Close();

  // The second account gets its own name in the suite's folder, so the shared account is not
  // touched and tear-down removes both.
  const QString target = testsupport::newAccountTarget(dir_->path(), QStringLiteral("scale.wsa"));
  ASSERT_TRUE(host::createReservationScaleAccount(target, 25, &error)) << error.toStdString();
  auto scaled = host::openAccount(testsupport::accountConnectionText(target), &error);
  ASSERT_TRUE(scaled.has_value()) << error.toStdString();
  // Expects the difference and not just a larger number: with 30 lines listed in the plain account
  // the scaled one must list 55. An extra line that was created but is unverified or closed would
  // be missing from the count.
  EXPECT_EQ(count(scaled->connection, QString::fromLatin1(listed)), plainListed + 25);
  scaled->connection.Close();
}

TEST_F(DemoAccount, UsersLogInWithTheirPasswords) {
  // The refused cases cover an empty password for a user who has one, a wrong letter case, another
  // user's password, and a password given for the user who has none.
  const struct {
    const char* user;
    const char* password;
    bool ok;
  } cases[] = {
      {"demo", "", true},       {"clerk", "clerk", true}, {"clerk", "", false},      {"clerk", "Clerk", false},
      {"demo", "clerk", false}, {"sales", "sales", true}, {"sales", "clerk", false},
  };
  for (const auto& c : cases) {
    QString error;
    auto login = logIn(QString::fromLatin1(c.user), QString::fromLatin1(c.password), &error);
    // One comparison covers both directions: a refused login that should work and an accepted one
    // that should not. The error text explains the first kind of failure.
    EXPECT_EQ(login != nullptr, c.ok) << c.user << "/" << c.password << ": " << error.toStdString();
    // The refused cases return null, so the login's properties can be read only inside this check.
    if (login) {
      EXPECT_EQ(login->cUserId(), QString::fromLatin1(c.user));
      EXPECT_EQ(login->cAcc_Id(), QStringLiteral("001"));
    }
  }
}

TEST_F(DemoAccount, TheClerksWarehousesAreRestrictedAndTheAdministratorsAreNot) {
  auto demo = logIn(QStringLiteral("demo"), QString());
  auto clerk = logIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
  ASSERT_TRUE(demo && clerk);
  // The rights come back as quoted codes separated by commas, a form that fits into an SQL
  // in-list. The comparison is on the text, so order and quoting count as well as the codes.
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")),
            QStringLiteral("'01','02'"));
  // Reading covers more than writing: 05 is in this list and not in the one above.
  // HoldsTheOrdersWhoseMaterialLinesAreReserved places vendor-held stock in 05 for that case.
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("R")),
            QStringLiteral("'01','02','05'"));
  // An empty text stands for no restriction, not for no rights: the administrator gets the same
  // answer for warehouses on the next line.
  EXPECT_EQ(clerk->GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("R")), QString());
  EXPECT_EQ(demo->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")), QString());
  EXPECT_TRUE(demo->isAdmin());
  EXPECT_FALSE(clerk->isAdmin());
}

// The sales clerk's data rights name only some items, customers and
// departments; his warehouses restrict him now.
TEST_F(DemoAccount, TheSalesClerksRightsAreLimited) {
  auto sales = logIn(QStringLiteral("sales"), QStringLiteral("sales"));
  ASSERT_TRUE(sales);
  EXPECT_FALSE(sales->isAdmin());
  EXPECT_EQ(sales->GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("W")),
            QStringLiteral("'02','04'"));
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  // Pairs a kind of data right with the query for the whole it is taken from and the number of
  // entries granted to the sales user.
  const struct {
    const char* kind;
    const char* all;
    long long granted;
  } kinds[] = {
      {"inventory", "select count(*) from Inventory", 5},
      {"customer", "select count(*) from Customer", 3},
      {"department", "select count(*) from Department where bDepEnd = 1", 1},
  };
  for (const auto& k : kinds) {
    const long long granted = count(c, QStringLiteral("select count(*) from AA_DataAuth where cUser_Id = N'sales' and "
                                                      "cAuthKind = N'%1'")
                                           .arg(QString::fromLatin1(k.kind)));
    EXPECT_EQ(granted, k.granted) << k.kind;
    // The exact number alone would not show a restriction. If the demo had just five items, five
    // grants would cover everything, so the grants must also be fewer than the whole.
    EXPECT_LT(granted, count(c, QString::fromLatin1(k.all))) << k.kind;
  }
  // the reservation of sales orders is his, the issue workbench is not
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from KoSystem..Ua_HoldAuth where cUser_Id = N'sales' and "
                                    "cAuth_Id in (N'ST03080101', N'ST03080102')")),
            2);
  // Proves that the right is absent from the user's own rows. FunctionRightsOfTheComponents checks
  // that the same code is registered, so a zero here is not caused by an unknown code.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from KoSystem..Ua_HoldAuth where cUser_Id = N'sales' and "
                                    "cAuth_Id = N'ST010102'")),
            0);
  c.Close();
}

TEST_F(DemoAccount, FunctionRightsOfTheComponents) {
  auto demo = logIn(QStringLiteral("demo"), QString());
  auto clerk = logIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
  ASSERT_TRUE(demo && clerk);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();

  // Lists the function codes with whether the clerk holds them. The administrator is expected to
  // hold them all, so there is no column for him.
  const struct {
    const char* code;
    bool clerkHolds;
  } cases[] = {
      {"ASM0402", true},     {"ASM0411", true},     {"ST010102", true},   {"ST021099", true},   {"ST070201", true},
      {"ST070202", true},    {"ST070203", true},    {"ST070204", true},   {"ST030803", true},   {"ST030804", true},
      {"ST040599", true},    {"ST03080101", true},  {"ST03080102", true}, {"ST03080201", true}, {"ST03080202", true},
      {"SA03012501", false}, {"SA03012502", false}, {"EX051401", false},  {"EX051402", false},
  };
  for (const auto& c : cases) {
    const QString code = QString::fromLatin1(c.code);
    // The code must be registered exactly once. Otherwise a "no" for the clerk would not tell a
    // right he lacks from a code that does not exist.
    EXPECT_EQ(count(opened->connection,
                    QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id = N'%1'").arg(code)),
              1)
        << c.code;
    EXPECT_TRUE(demo->TaskExec(code, hostapi::TaskCheck)) << c.code;
    // Compares with the expected value in both directions, so a right given to the clerk by
    // mistake fails just as a missing one does.
    EXPECT_EQ(clerk->TaskExec(code, hostapi::TaskCheck), c.clerkHolds) << c.code;
  }
  opened->connection.Close();
}

// Files a test leaves in a folder, by name.
QStringList filesIn(const QString& folder) {
  // Hidden entries and folders are included because a staging folder begins with a dot, as in
  // CompanionsMovedBeforeAKillAreGarbageToo. Sorting by name lets two listings be compared
  // directly.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs, QDir::Name);
}

TEST(DemoAccountRefusal, AnExistingFileIsLeftAlone) {
  // One folder serves three rounds. In each round just one of the three files exists, so a
  // companion without its account file must also be enough to refuse the creation.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("taken.wsa"));
  // The account file itself, or a companion of one.
  for (const QString& existing : {path, host::accountSystemDatabasePath(path), host::accountTempdbPath(path)}) {
    {
      // The inner block closes the file, and so flushes its text to disk, before the creation
      // looks at the folder.
      QFile f(existing);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("keep me");
    }
    const QStringList before = filesIn(dir.path());
    QString error;
    EXPECT_FALSE(host::createDemoAccount(path, host::DemoOptions{}, &error)) << existing.toStdString();
    EXPECT_FALSE(error.isEmpty());
    // The same listing before and after shows that the refusal added nothing, neither the other
    // account files nor a staging folder, and removed nothing.
    EXPECT_EQ(filesIn(dir.path()), before);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    f.close();
    // Clears the way for the next round. If the file stayed, the next creation could be refused
    // because of it and not because of the file under test.
    ASSERT_TRUE(QFile::remove(existing));
  }
}

TEST(DemoAccountRefusal, AFailedCreationLeavesNoFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("broken.wsa"));
  host::DemoOptions options;
  // Throws out of the progress callback, in the middle of the creation. The first report of 50 or
  // more triggers it, so it does not depend on 50 itself being reported. The creation has to turn
  // the exception into a false result with its text in error.
  options.progress = [](int percent, const QString&) {
    if (percent >= 50) throw std::runtime_error("stopped by the test");
  };
  QString error;
  EXPECT_FALSE(host::createDemoAccount(path, options, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("stopped by the test"))) << error.toStdString();
  // An empty listing, hidden entries included, means that the staging files are gone too and not
  // just the account file.
  EXPECT_EQ(filesIn(dir.path()), QStringList());
  // The path is free again.
  EXPECT_TRUE(host::createDemoAccount(path, host::DemoOptions{}, &error)) << error.toStdString();
}

TEST(DemoAccountFiles, TheAccountAndTheFolderMadeForItAreTheOwnersAlone) {
  // With this mask ordinary new files would get 0644 and folders 0755, so the stricter modes
  // expected below can come only from the creation itself. The mask belongs to the whole process,
  // which is why the old one is kept to be put back.
  const mode_t oldMask = ::umask(022);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder that does not exist yet, so the creation has to make it. The temporary directory
  // itself would prove nothing, as it is made by QTemporaryDir.
  const QString folder = dir.filePath(QStringLiteral("Wareside"));
  const QString path = folder + QStringLiteral("/demo.wsa");
  QString error;
  // The result is kept and not asserted at once: a failed assertion returns from the test, and the
  // mask would then stay changed for the tests that follow.
  const bool created = host::createDemoAccount(path, host::DemoOptions{}, &error);
  ::umask(oldMask);
  ASSERT_TRUE(created) << error.toStdString();
  // Returns the permission bits without the file type, so a regular file's 0100600 becomes 0600. A
  // path that cannot be examined gives -1, which equals no expected mode and so fails the check.
  auto modeOf = [](const QString& p) {
    struct stat st {};
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  EXPECT_EQ(modeOf(folder), 0700);
  for (const QString& f : {path, host::accountTempdbPath(path), host::accountSystemDatabasePath(path)})
    EXPECT_EQ(modeOf(f), 0600) << f.toStdString();
}

// A program killed while it makes the demo account leaves no account
// behind, only garbage that the next creation clears.
TEST(DemoAccountInterrupted, AKilledCreationLeavesNoAccountAndTheNextOneIsWhole) {
  // Two moments in the creation: one while the data is still being generated, the other close to
  // the end, when an account file would look nearly complete but lack its users.
  const struct {
    const char* what;
    int killedAt;  // percent
  } cases[] = {
      {"while generating the orders", 50},
      {"before the users were added", 95},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.wsa"));
    // The creation runs in a child process so that it can be ended abruptly without ending the
    // test program. The child has its own copy of dir, which must not be destroyed there, or it
    // would delete the folder the parent goes on to examine.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::DemoOptions options;
      const int at = c.killedAt;
      options.progress = [at](int percent, const QString&) {
        // The comparison is "at least" because the reported percentages may jump over the chosen
        // one. Exit code 9 lets the parent tell this stop from a creation that ran to its end,
        // which exits with 0.
        if (percent >= at) _exit(9);  // no unwinding, no clean-up: as a kill
      };
      host::createDemoAccount(path, options);
      // Leaves by _exit and not by return, so the child does not carry on with the remaining tests
      // or run the destructor that removes the folder.
      _exit(0);
    }
    int status = 0;
    // Waiting for the child comes before looking at the files: until it has ended, it may still be
    // writing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so that is asked first. A crash by
    // signal, or a creation that finished or failed before reaching the percentage, stops the test
    // here, since the checks below would then prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << c.what << ": the creation was not interrupted";

    EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    QString error;
    // Besides the missing file, opening must fail as well: the attempt may neither accept
    // leftovers as an account nor quietly give an empty one.
    EXPECT_FALSE(host::openAccount(host::sqliteConnectionText(path), &error).has_value()) << c.what;

    // The same path is used again with the leftovers still in the folder, so this creation has to
    // get past them without help.
    ASSERT_TRUE(host::createDemoAccount(path, host::DemoOptions{}, &error)) << c.what << ": " << error.toStdString();
    auto opened = host::openAccount(host::sqliteConnectionText(path), &error);
    ASSERT_TRUE(opened.has_value()) << c.what << ": " << error.toStdString();
    // Whole: the generator's 40 production orders and the 5 of the reservation
    // cases (besides the material-line reservation's own, "MOYL...", and the
    // kitting outlook's closed one, "MOKT...", and the kitting view's
    // purchasing case, "MOPU...").
    EXPECT_EQ(
        count(opened->connection, QStringLiteral("select count(*) from mom_order where MoCode not like N'MOYL%' and "
                                                 "MoCode not like N'MOKT%' and MoCode not like N'MOPU%'")),
        45)
        << c.what;
    // The rows left out of the count of 45 are checked for presence here, without a fixed number,
    // so this test does not change when that case gains orders.
    EXPECT_GT(count(opened->connection, QStringLiteral("select count(*) from mom_order where MoCode like N'MOYL%'")), 0)
        << c.what;
    EXPECT_EQ(
        count(opened->connection, QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id = N'clerk'")),
        1)
        << c.what;
    opened->connection.Close();
    // Leftovers are recognised by the word "building" in their names, as in the staging folder of
    // the next test. Comparing with a fixed list of files would also fail on harmless companions.
    for (const QString& name : filesIn(dir.path()))
      EXPECT_FALSE(name.contains(QStringLiteral("building"))) << c.what << ": " << name.toStdString() << " was left";
  }
}

// Sets up the state by hand, since no progress report is tied to that moment here. The staging
// folder makes the difference: in AnExistingFileIsLeftAlone a companion without one is kept and
// the creation refused, whereas here the companions must be replaced.
TEST(DemoAccountInterrupted, CompanionsMovedBeforeAKillAreGarbageToo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("demo.wsa"));
  // Killed between moving the companions into place and moving the account
  // file: the staging folder is still there, the account file is not.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".demo.wsa.building-AbC123")));
  // The content is deliberately no database, so companions that were kept and not replaced would
  // not go unnoticed when the account is opened and its users are counted.
  for (const QString& companion : {host::accountSystemDatabasePath(path), host::accountTempdbPath(path)}) {
    QFile f(companion);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half moved");
  }
  QString error;
  ASSERT_TRUE(host::createDemoAccount(path, host::DemoOptions{}, &error)) << error.toStdString();
  auto opened = host::openAccount(host::sqliteConnectionText(path), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  // The three are demo, clerk and sales, the users UsersLogInWithTheirPasswords logs in with. A
  // user added to the demo changes this number.
  EXPECT_EQ(count(opened->connection, QStringLiteral("select count(*) from KoSystem..Ua_User")), 3);
  opened->connection.Close();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".demo.wsa.building-AbC123"))));
}

// The export orders a clerk reserves on the demo account: their heads with
// a row version, the lines the reservation offers (a drop shipment is not
// offered), what each line already keeps, the BOMs they spread through, and
// stock of every kind the reservation meets.
TEST_F(DemoAccount, HoldsTheExportOrdersAndTheirReservableLines) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  // The order codes contain a year, so it is read from the account's periods and not written into
  // the test. The expected codes then follow the demo data.
  const QString year = demotest::scalar(c, QStringLiteral("select max(iYear) from KoSystem..Ua_Period")).toString();
  // Builds an order code from the year and a number padded to six digits: with the year 2024,
  // code(1) is EX2024000001.
  const auto code = [&](int n) { return QStringLiteral("EX%1%2").arg(year).arg(n, 6, 10, QLatin1Char('0')); };

  // Seven heads, each with its row version.
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from v_ex_order where ccode = N'%1' and kots is not null and "
                                      "ccusname is not null and cstname is not null")
                           .arg(code(n))),
              1)
        << n;

  // One expected row of the reservation's list. The flags stand for name columns: verified and
  // closed are true when the verifier or the closer is not empty.
  struct Line {
    int order;
    int row;
    const char* item;
    const char* colour;
    int type;
    const char* policy;
    double quantity;  // still to ship
    double kept;
    bool verified;
    bool closed;
  };
  // The entries must stand in the query's order, by order code and then row, because the loop
  // walks both side by side. Orders 5 and 6 show that unverified and closed lines are in the view
  // too. Order 7 has a head, checked above, but no entry here.
  const Line expected[] = {
      {1, 1, "FG008", "", 3, "lp", 6, 0, true, false},       {1, 2, "FG009", "", 3, "lp", 20, 5, true, false},
      {2, 1, "FG009", "", 6, "lp", 12, 0, true, false},      {3, 1, "FG009", "", 4, "lp", 30, 0, true, false},
      {4, 1, "FG010", "白色", 3, "pe", 32, 10, true, false}, {4, 2, "FG010", "黑色", 3, "pe", 24, 0, true, false},
      {5, 1, "FG009", "", 3, "lp", 10, 0, false, false},     {6, 1, "FG009", "", 3, "lp", 8, 8, true, true},
  };
  db::Recordset rs;
  // Only the first placeholder is replaced by the year; the percent sign after it remains as the
  // wildcard of like. Policies are lowered and nulls turned into empty texts so that they compare
  // directly with the table.
  rs.Open(
      QStringLiteral("select cSOCode, irowno, cinvcode, isnull(cfree1, N''), idemandtype, lower(csrpolicy), quantity, "
                     "iPreKeepQuantity, isnull(cverifier, N''), isnull(cscloser, N''), partid from "
                     "EX_SaleOrderPreKeep_Batch where cSOCode like N'EX%1%' order by cSOCode, irowno")
          .arg(year),
      c);
  for (const Line& e : expected) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(e.order).arg(e.row).toStdString());
    // Fatal, because reading fields past the last row would be meaningless. A missing row
    // therefore ends the test at the first entry it affects, named by the trace.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().toString(), code(e.order));
    EXPECT_EQ(rs.Fields(1).Value().toInt(), e.row);
    EXPECT_EQ(rs.Fields(2).Value().toString(), QString::fromLatin1(e.item));
    EXPECT_EQ(rs.Fields(3).Value().toString(), QString::fromUtf8(e.colour));
    EXPECT_EQ(rs.Fields(4).Value().toInt(), e.type);
    EXPECT_EQ(rs.Fields(5).Value().toString(), QString::fromLatin1(e.policy));
    EXPECT_DOUBLE_EQ(rs.Fields(6).Value().toDouble(), e.quantity);
    EXPECT_DOUBLE_EQ(rs.Fields(7).Value().toDouble(), e.kept);
    EXPECT_EQ(!rs.Fields(8).Value().toString().isEmpty(), e.verified);
    EXPECT_EQ(!rs.Fields(9).Value().toString().isEmpty(), e.closed);
    // The part id must be present: the customer BOM query below joins on it, and a null would
    // match nothing.
    EXPECT_FALSE(rs.Fields(10).Value().isNull());
    rs.MoveNext();
  }
  // The loop proves that the expected rows are there; this proves that there are no others, such
  // as a line of order 7.
  EXPECT_TRUE(rs.Eof());
  rs.Close();

  // The assemble-to-order line's customer BOM is two levels deep: under a
  // component that is itself assembled to order hang components of its own.
  EXPECT_EQ(
      count(c,
            QStringLiteral(
                "select count(*) from EX_SaleOrderPreKeep_Batch l inner join bom_cbom h on h.CustBomId = l.iCusBomID "
                "and h.ParentId = l.partid inner join bom_cbomcomponent d on d.CustBomId = h.CustBomId "
                "inner join bom_cbomcomponent s on s.CustBomId = d.CustBomId and s.psequence = d.Sequence "
                "inner join bas_part p on p.PartId = d.ComponentId inner join Inventory i on i.cInvCode = p.InvCode "
                "where l.cSOCode = N'%1' and l.bATOModel = 1 and d.psequence = 0 and i.bATOModel = 1 "
                "and i.binvmodel = 1")
                .arg(code(1))),
      2);
  // The wall fan's standard BOM reserves components per order, per line,
  // per demand class and not at all.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(distinct isnull(vi.DemandMergeType, 0)) from bom_opcomponent d "
                              "inner join bom_parent h on h.BomId = d.BomId inner join bas_part p on p.PartId = "
                              "h.ParentId inner join bas_part k on k.PartId = d.ComponentId inner join v_bas_Inventory "
                              "vi on vi.InvCode = k.InvCode where p.InvCode = N'FG009'")),
      4);

  // Stock kept for an export-order line, an export order and a demand
  // class; of a traced item by its receipts, of batches, held by a vendor;
  // a pegged lock of an export-order line with its journal and its stock.
  const struct {
    const char* what;
    const char* query;
  } present[] = {
      {"lot stock kept for an export-order line",
       "select count(*) from v_reservStock_batch where isotype = 3 and csrpolicy = N'lp' and fcurqty > 0 and cinvcode "
       "like N'FG%'"},
      {"lot stock kept for an export order",
       "select count(*) from v_reservStock_batch where isotype = 6 and isodid = csocode and fcurqty > 0"},
      {"lot stock kept for a demand class",
       "select count(*) from v_reservStock_batch s inner join EX_SaleOrderPreKeep_Batch l on l.idemandtype = 4 and "
       "l.cdemandid = s.isodid where s.isotype = 4 and s.fcurqty > 0"},
      {"a traced component kept for the assembled line",
       "select count(*) from v_reserv_track_rdrecords where cinvcode = N'RM012' and isotype = 3 and iquantity > 0"},
      {"free traced stock by receipt",
       "select count(*) from v_reserv_track_rdrecords where cinvcode = N'RM012' and isotype = 0 and iquantity > 0"},
      {"batches of the export blades",
       "select count(distinct cbatch) from v_reservStock_batch where cinvcode = N'PT032' and binvbatch = 1 and isotype "
       "= 0"},
      {"bearings held by their vendor",
       "select count(*) from v_reservStock_batch where cinvcode = N'PT035' and cvmivencode <> N'' and cVmiVenName is "
       "not null"},
      {"a pegged lock of an export-order line",
       "select count(*) from v_ST_PELockedSum where isotype = 3 and csocode is not null and isoseq = 1 and iquantity > "
       "0"},
      {"the issue rules",
       "select count(*) from accinformation where cSysID = N'ST' and cName in (N'BatchOut', N'InOutTrace') and cValue "
       "<> N''"},
  };
  // These cases only have to exist, so the count is checked against zero and further stock does
  // not break them. The label and not the query is printed on failure.
  for (const auto& p : present) EXPECT_GT(count(c, QString::fromUtf8(p.query)), 0) << p.what;
  // The summed lock must equal the total of its journal entries: a lock of 10 with entries of 6
  // and 4 passes, one with 6 and 3 is counted. Demo data that adds a lock has to write both
  // tables.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from ST_PELockedSum l where l.isotype = 3 and abs(l.iquantity - "
                              "(select sum(d.iQuantity) from ST_PELockedDetail d where d.iSoType = 3 and d.isodid = "
                              "l.isodid and d.ItemId = l.itemid)) > 0.000001")),
      0);
  // The locked quantity on a stock row must agree with the locks for the same item id and
  // warehouse. The isnull on both sides makes a row without locks compare 0 with 0, where a null
  // would hide it from the comparison.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from CurrentStock s where s.cInvCode = N'FG010' and s.isotype = 0 and "
                              "abs(isnull(s.ipeqty, 0) - isnull((select sum(l.iquantity) from ST_PELockedSum l where "
                              "l.itemid = s.ItemId and l.cwhcode = s.cWhCode), 0)) > 0.000001")),
      0);
  c.Close();
}

// The production and outsourcing orders whose material lines a clerk
// reserves on the demo account: the lines each reservation offers (no
// by-product), their unit kinds, what each still needs and already holds
// locked, the states of the orders, the free stock of every kind the run
// meets, and the heads and lines the workbench lists through its column
// sets.
TEST_F(DemoAccount, HoldsTheOrdersWhoseMaterialLinesAreReserved) {
  ASSERT_TRUE(created_);
  QString error;
  auto opened = host::openAccount(testsupport::accountConnectionText(path_), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  db::Connection& c = opened->connection;
  const QString year = demotest::scalar(c, QStringLiteral("select max(iYear) from KoSystem..Ua_Period")).toString();
  // The number is padded to three digits here, unlike the six of the export orders: with the year
  // 2024, code("MOYL", 2) gives MOYL2024002.
  const auto code = [&](const char* prefix, int n) {
    return QString::fromLatin1(prefix) + year + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  };

  // One expected material line of a production order. The field open is what is still needed and
  // locked what is already reserved; service is true when the line has a service code.
  struct MoLine {
    int order;
    const char* item;
    const char* colour;
    int group;
    const char* policy;
    bool service;
    int status;
    double open;
    double locked;
  };
  // Listed by order and then by allocation id, the query's order, so the items of an order are not
  // in alphabetical order. The second order's PT036 line is the one with a lock, 8 units, and it
  // is checked again in the lock list and the workbench's lines below. The third order differs in
  // status.
  const MoLine production[] = {
      {1, "PT036", "", 0, "pe", false, 3, 30, 0}, {1, "PT037", "", 1, "pe", false, 3, 80, 0},
      {1, "RM013", "", 2, "pe", false, 3, 30, 0}, {1, "PT038", "白色", 1, "pe", false, 3, 60, 0},
      {1, "PT039", "", 0, "lp", false, 3, 20, 0}, {1, "SV011", "", 0, "pe", true, 3, 20, 0},
      {2, "PT036", "", 0, "pe", false, 3, 20, 8}, {2, "PT038", "黑色", 1, "pe", false, 3, 30, 0},
      {3, "PT036", "", 0, "pe", false, 2, 30, 0}, {3, "RM013", "", 2, "pe", false, 2, 22.5, 0},
  };
  db::Recordset rs;
  // The join to the allocation table is there for the colour, which is read from that table and
  // not from the view.
  rs.Open(
      QStringLiteral("select v.mocode, v.zjinvcode, isnull(a.Free1, N''), v.igrouptype, lower(v.csrpolicy), "
                     "isnull(v.czjservicecode, N''), v.status, v.funqty, v.yylqty, v.zjkots from V_ST_ReservMoOrder v "
                     "inner join mom_moallocate a on a.AllocateId = v.allocateid where v.mocode like N'MOYL%' "
                     "order by v.mocode, v.allocateid"),
      c);
  for (const MoLine& e : production) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(e.order).arg(QString::fromLatin1(e.item)).toStdString());
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().toString(), code("MOYL", e.order));
    EXPECT_EQ(rs.Fields(1).Value().toString(), QString::fromLatin1(e.item));
    EXPECT_EQ(rs.Fields(2).Value().toString(), QString::fromUtf8(e.colour));
    EXPECT_EQ(rs.Fields(3).Value().toInt(), e.group);
    EXPECT_EQ(rs.Fields(4).Value().toString(), QString::fromLatin1(e.policy));
    EXPECT_EQ(!rs.Fields(5).Value().toString().isEmpty(), e.service);
    EXPECT_EQ(rs.Fields(6).Value().toInt(), e.status);
    EXPECT_DOUBLE_EQ(rs.Fields(7).Value().toDouble(), e.open);
    EXPECT_DOUBLE_EQ(rs.Fields(8).Value().toDouble(), e.locked);
    EXPECT_FALSE(rs.Fields(9).Value().isNull());
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.Eof()) << "the by-products are not offered";
  rs.Close();
  // Shows that by-products exist on these orders. Without it, their absence from the list above
  // could simply mean that the demo has none.
  EXPECT_GT(
      count(c, QStringLiteral("select count(*) from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
                              "inner join mom_order m on m.MoId = d.MoId where m.MoCode like N'MOYL%' and "
                              "a.ByproductFlag = 1")),
      0);

  // One expected material line of an outsourcing order. The names are close: locked tells whether
  // the order has a locker, locked_ is the reserved quantity and lockedPieces the same reservation
  // in pieces.
  struct OmLine {
    int order;
    const char* item;
    int group;
    bool audited;
    bool locked;
    bool closed;
    double open;
    double locked_;
    double lockedPieces;
  };
  const OmLine outsourcing[] = {
      {1, "RM013", 2, true, false, false, 25, 5, 0.2}, {1, "PT037", 1, true, false, false, 100, 0, 0},
      {2, "RM013", 2, false, true, false, 10, 0, 0},   {2, "PT037", 1, false, true, false, 40, 0, 0},
      {3, "RM013", 2, true, false, true, 0, 0, 0},
  };
  // Uses the recordset of the production lines again, which is why that one is closed first.
  rs.Open(
      QStringLiteral("select ccode, zjinvcode, zjigrouptype, isnull(cverifier, N''), isnull(clocker, N''), "
                     "isnull(cbcloser, N''), funqty, yylqty, yylnum, hkots from V_ST_ReservOMOrder where ccode like "
                     "N'OMYL%' order by ccode, momaterialsid"),
      c);
  for (const OmLine& e : outsourcing) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(e.order).arg(QString::fromLatin1(e.item)).toStdString());
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().toString(), code("OMYL", e.order));
    EXPECT_EQ(rs.Fields(1).Value().toString(), QString::fromLatin1(e.item));
    EXPECT_EQ(rs.Fields(2).Value().toInt(), e.group);
    EXPECT_EQ(!rs.Fields(3).Value().toString().isEmpty(), e.audited);
    EXPECT_EQ(!rs.Fields(4).Value().toString().isEmpty(), e.locked);
    EXPECT_EQ(!rs.Fields(5).Value().toString().isEmpty(), e.closed);
    EXPECT_DOUBLE_EQ(rs.Fields(6).Value().toDouble(), e.open);
    EXPECT_DOUBLE_EQ(rs.Fields(7).Value().toDouble(), e.locked_);
    EXPECT_DOUBLE_EQ(rs.Fields(8).Value().toDouble(), e.lockedPieces);
    EXPECT_FALSE(rs.Fields(9).Value().isNull());
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.Eof());
  rs.Close();

  // Free PE stock the runs meet: the guard in two warehouses the clerk
  // writes to and in the vendor's, which he only reads; bearings by batch;
  // the blades by colour; the locks with their journal and their stock.
  const auto list = [&](const QString& query) {
    // Turns a query's rows into texts, with the cells joined by a slash, so a whole result can be
    // compared at once. A null cell becomes an empty text: "01/" is a row of warehouse 01 without
    // a vendor.
    QStringList out;
    for (const auto& r : host::sql::rows(c, query)) {
      QStringList cells;
      for (const QVariant& v : r) cells << v.toString();
      out << cells.join(u'/');
    }
    return out;
  };
  // Comparing the complete list also proves that no fourth row exists. The last one is the stock
  // held by vendor V001 in warehouse 05, which the clerk may read but not write.
  EXPECT_EQ(list(QStringLiteral("select cwhcode, cvmivencode from v_reservStock_batch where cinvcode = N'PT036' and "
                                "isotype = 0 and lower(csrpolicy) = N'pe' order by cwhcode")),
            (QStringList{"01/", "02/", "05/V001"}));
  EXPECT_EQ(list(QStringLiteral("select cbatch from v_reservStock_batch where cinvcode = N'PT037' and isotype = 0 "
                                "order by cbatch")),
            (QStringList{QStringLiteral("ZCY") + year + QStringLiteral("01"),
                         QStringLiteral("ZCY") + year + QStringLiteral("02")}));
  EXPECT_EQ(list(QStringLiteral("select cfree1 from v_reservStock_batch where cinvcode = N'PT038' and isotype = 0 "
                                "order by cfree1")),
            (QStringList{QString::fromUtf8("白色"), QString::fromUtf8("黑色")}));
  // Type 7 belongs to production and type 8 to outsourcing orders. The two codes are those of the
  // lines with a locked quantity in the tables above: 8 units on the second production order and 5
  // on the first outsourcing order.
  EXPECT_EQ(list(QStringLiteral(
                "select convert(nvarchar(10), isotype), csocode from v_ST_PELockedSum where isotype in (7, 8) "
                "and csocode like N'%YL%' order by isotype")),
            (QStringList{QStringLiteral("7/") + code("MOYL", 2), QStringLiteral("8/") + code("OMYL", 1)}));
  // The journal entries are matched by the lock's own type as well as by line and item, because
  // one query covers both types and the ids of production and outsourcing lines could coincide.
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from ST_PELockedSum l where l.isotype in (7, 8) and abs(l.iquantity - "
                              "(select sum(d.iQuantity) from ST_PELockedDetail d where d.iSoType = l.isotype and "
                              "d.isodid = l.isodid and d.ItemId = l.itemid)) > 0.000001")),
      0);
  EXPECT_EQ(
      count(c, QStringLiteral("select count(*) from CurrentStock s where s.cInvCode in (N'PT036', N'RM013') and "
                              "s.isotype = 0 and abs(isnull(s.ipeqty, 0) - isnull((select sum(l.iquantity) from "
                              "ST_PELockedSum l where l.itemid = s.ItemId and l.cwhcode = s.cWhCode), 0)) > 0.000001")),
      0);

  // The workbench's head and line lists through its column sets, for the
  // lines of the filter as the reservation copies them.
  std::map<QString, host::ColumnSet> sets;
  // The key is copied into the map entry before the set's contents are moved, as the pair builds
  // its first member first. Should two sets share a key, the first one stays.
  for (host::ColumnSet& set : host::columnSetsOf(earmarkorder::demoColumnSets())) sets.emplace(set.key, std::move(set));
  // Uses at() and not the index operator, so a misspelt key throws. The index operator would
  // insert an empty set and lead to a query without columns.
  const auto columns = [&](const char* key) { return host::selectList(sets.at(QString::fromLatin1(key))); };
  // The temporary table belongs to this connection, so the queries that join it must run on c as
  // well. The view has a row for each material line; distinct reduces them to one row per order
  // line. Five lines of the first order, its service line being left out, become one head.
  host::sql::exec(
      c, QStringLiteral("select distinct convert(nvarchar(2), N' ') as selcol, modid as mid into #moheads from "
                        "V_ST_ReservMoOrder where ( isnull(czjservicecode,'') ='' ) and (mocode like N'MOYL%')"));
  const auto moHeads =
      host::sql::rows(c, QStringLiteral("select %1 from v_st_mom_orderdetail a inner join #moheads b on "
                                        "a.modid = b.mid where (1=1) and isnull(a.ByproductFlag,0) = 0 "
                                        "order by a.modid")
                             .arg(columns("reservscddfx")));
  // Fatal because a row is picked by index below, and reading past the end would be undefined.
  ASSERT_EQ(moHeads.size(), 3u);
  // The locks are summed per line before the join, so a line with several locks does not appear
  // more than once. The left join keeps lines without a lock. The allocation id is converted to
  // text because the lock table holds the line's id as text.
  const auto moLines = host::sql::rows(
      c, QStringLiteral(
             "select %1 from v_st_moallocate  left join (select isodid as zid,sum(isnull(iquantity,0)) as yylqty "
             "from ST_PELockedSum where isotype =7 group by isodid ) pesum on convert(nvarchar(40),allocateid) = "
             "pesum.zid   where allocateid in  (select allocateid from V_ST_ReservMoOrder where mocode = "
             "N'%2') order by allocateid")
             .arg(columns("reservscddzx"), code("MOYL", 2)));
  ASSERT_EQ(moLines.size(), 2u);
  // The outsourcing counterpart of the table above, with the order's id and row version copied as
  // well. The version has to be the same on all lines of an order, or distinct would keep more
  // than one row for a head.
  host::sql::exec(
      c, QStringLiteral("select distinct convert(nvarchar(2), N' ') as selcol, modetailsid as mid, moid as hid, "
                        "hkots as kots into #omheads from V_ST_ReservOMOrder where ccode like N'OMYL%'"));
  const auto omHeads =
      host::sql::rows(c, QStringLiteral("select %1 from om_mohead inner join om_mobody on om_mohead.moid = "
                                        "om_mobody.moid inner join #omheads b on om_mobody.modetailsid = "
                                        "b.mid where (1=1) and isnull(om_mobody.iproducttype,0) = 0 "
                                        "order by modetailsid")
                             .arg(columns("reservwwddfx")));
  // One row for each of the three orders, the unaudited and the closed one included, because the
  // filter goes by code alone.
  ASSERT_EQ(omHeads.size(), 3u);
  const auto omLines = host::sql::rows(
      c, QStringLiteral(
             "select %1 from om_momaterialsbody inner join om_mohead on om_momaterialsbody.moid=om_mohead.moid  "
             " left join (select isodid as zid,sum(isnull(iquantity,0)) as yylqty from ST_PELockedSum where "
             "isotype =8 group by isodid ) pesum on convert(nvarchar(40),MOMaterialsID) = pesum.zid   where "
             "MOMaterialsID in  (select momaterialsid from V_ST_ReservOMOrder where ccode = N'%2') "
             "order by momaterialsid")
             .arg(columns("reservwwddzx"), code("OMYL", 1)));
  ASSERT_EQ(omLines.size(), 2u);
  // The locked quantity of the wire line shows in its row.
  const auto at = [&](const char* key, const char* field) {
    // Finds a field's position among the set's items and uses it as the column index in a result
    // row. This relies on the select list keeping the items' order, and it spares the checks fixed
    // column numbers.
    const auto& items = sets.at(QString::fromLatin1(key)).items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].field == QLatin1String(field)) return i;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and column 0 returned. The test goes on, but has failed already.
    ADD_FAILURE() << key << " has no " << field;
    return std::size_t(0);
  };
  EXPECT_DOUBLE_EQ(omLines[0][at("reservwwddzx", "yylqty")].toDouble(), 5);
  // The first row is the PT036 line of the second production order, whose 8 locked units match the
  // table above. Here the figure comes from the joined lock sums and not from the reservation
  // view.
  EXPECT_DOUBLE_EQ(moLines[0][at("reservscddzx", "yylqty")].toDouble(), 8);
  EXPECT_EQ(omHeads[0][at("reservwwddfx", "ccode")].toString(), code("OMYL", 1));
  // Index 1 is the second production order, because the heads are sorted by order line id and the
  // orders were numbered in the same sequence.
  EXPECT_EQ(moHeads[1][at("reservscddfx", "mocode")].toString(), code("MOYL", 2));
  c.Close();
}

}  // namespace
