// The reference pickers of result cells, on the demo account inside a
// transaction that each test rolls back, with a scripted reference client
// that runs the picker's SQL on the account and chooses a row as told.

#include "line_cells_support.h"
#include "support.h"

#include "hostapi/refer_client.h"
#include "issuedesk/forms/frm_refer_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"
#include "support/clerk_language.h"

#include <QMap>

#include <map>
#include <stdexcept>

namespace issuedesktest {
namespace {

using issuedesk::pickers::Demand;
using issuedesk::pickers::PickerContext;

// Runs the picker's SQL on the test's connection; the chosen row is the one
// whose field `chooseField` reads `chooseValue` (none when empty).
class ScriptedClient final : public hostapi::ReferClient {
 public:
  // Takes the fixture's own connection, on which the rows inserted in its open transaction can be
  // read before any commit.
  explicit ScriptedClient(db::Connection conn) : conn_(std::move(conn)) {}
  // The start used by the plain lists. It leaves `key` and `classSql` empty, and the tests take an
  // empty key as the sign of a plain list.
  bool StrRefInit_SetColWidth(std::shared_ptr<hostapi::VelaLogin>, bool several, const QString&, const QString& s,
                              const QString& c, const QString& w, int, int, long&, int) override {
    several_ = several, sql = s, captions = c, widths = w;
    return ready;
  }
  // The start used by pickers with a reference key. It records the key and the class query but no
  // captions or widths.
  bool StrRefInit(std::shared_ptr<hostapi::VelaLogin>, bool several, const QString& cls, const QString& s,
                  const QString&, const QString& table, int, int, long&, int) override {
    several_ = several, classSql = cls, sql = s, key = table;
    return ready;
  }
  // Notes the first column of the rows the SQL gives, whether or not one is chosen later. For the
  // plain lists that column is the code.
  void Show() override {
    shown = true;
    db::Recordset rs;
    rs.Open(sql, conn_);
    for (; !rs.Eof(); rs.MoveNext()) offered << rs.Fields(0).Value().toString();
  }
  // Runs the SQL afresh and steps to the wanted row, so the recordset returned stands on the
  // choice. Null means cancelled, when `chooseValue` is empty, but also that no row matched: a
  // wrong code in a test looks like a cancel, not like an error.
  std::shared_ptr<db::Recordset> recmx() override {
    if (chooseValue.isEmpty()) return nullptr;
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, conn_, db::adOpenStatic);
    while (!rs->Eof() && rs->Fields(chooseField).Value().toString() != chooseValue) rs->MoveNext();
    return rs->Eof() ? nullptr : rs;
  }

  // What both starts return; false plays a client that cannot start.
  bool ready = true;
  bool shown = false;
  // Starts as true so that a false seen later must have been passed by the picker.
  bool several_ = true;
  QString chooseField, chooseValue;
  QString sql, classSql, captions, widths, key;
  QStringList offered;

 private:
  db::Connection conn_;
};

// Presses cell buttons through browseResultCell and checks what comes out. SetUp inserts known
// rows in a transaction and fills a PickerContext whose callbacks lead back to the fixture's
// members. A press asks that context for a rights text or a new client, the client runs the
// picker's SQL on the same connection, and the chosen row ends up in the line's cells and the
// returned value. A test therefore sets rights, mode and choice first, presses, and then reads the
// line, client_ and messages().
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    conn_.Open(demoConnectionText());
    // Everything from here on happens inside the transaction that TearDown rolls back, so the rows
    // below never stay in the account.
    conn_.BeginTrans();
    // The rows come in contrasting pairs: RPD0 has bDepEnd 0 and must not be offered, RPW is a
    // plain warehouse and RPX a consignment one, RPO and RPI differ in bRdFlag. The doubled quote
    // in RP''Q is SQL spelling for the code RP'Q.
    for (const char* sql : {
             "insert into Department (cDepCode, cDepName, bDepEnd) values (N'RPD1', N'Dept One', 1)",
             "insert into Department (cDepCode, cDepName, bDepEnd) values (N'RPD2', N'Dept Two', 1)",
             "insert into Department (cDepCode, cDepName, bDepEnd) values (N'RPD0', N'Parent', 0)",
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (N'RPW', N'Plain', 0)",
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (N'RPX', N'Consigned', 1)",
             "insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'RPO', N'Out', 0, 1)",
             "insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'RPI', N'In', 1, 1)",
             "insert into Person (cPersonCode, cPersonName) values (N'RPK', N'Kim')",
             "insert into Vendor (cVenCode, cVenName, iId) values (N'RPV1', N'Vendor One', 9101)",
             "insert into Vendor (cVenCode, cVenName, iId) values (N'RPV2', N'Vendor Two', 9102)",
             "insert into Inventory (cInvCode, cInvName, bTrack) values (N'RP-T', N'tracked', 1)",
             "insert into Inventory (cInvCode, cInvName, bTrack) values (N'RP''Q', N'tracked, quoted', 1)",
             "insert into Inventory (cInvCode, cInvName, bTrack, cSRPolicy) values (N'RP-PE', N'pe', 0, N'PE')",
             "insert into Inventory (cInvCode, cInvName) values (N'RP-N', N'plain')",
         })
      conn_.Execute(QString::fromUtf8(sql));
    PickerContext& c = context_;
    c.rules.conn = conn_;
    // Read at each call, so a test may change rights_ between presses. A kind that is not in the
    // map gives an empty text, which the pickers take as no restriction.
    c.rules.authString = [this](const QString& kind) { return rights_[kind]; };
    c.rules.warehouseRights = [this] { return rights_[QStringLiteral("warehouse")]; };
    c.rules.proxyWarehouse = proxyWarehouseOn(conn_);
    // Each request makes a new client and replaces client_. The choice and the ready flag are
    // copied at that moment, so choose() and clientReady_ have to be set before the press.
    c.newReferClient = [this] {
      client_ = std::make_shared<ScriptedClient>(conn_);
      client_->chooseField = chooseField_;
      client_->chooseValue = chooseValue_;
      client_->ready = clientReady_;
      return client_;
    };
  }
  void TearDown() override {
    conn_.RollbackTrans();
    // Checked after the rollback, so that a fault in the script does not keep the rows.
    EXPECT_TRUE(script_.faults().isEmpty());
  }

  // An empty value means that the clerk cancels; the field is then never read.
  void choose(const char* field, const char* value) {
    chooseField_ = QString::fromLatin1(field);
    chooseValue_ = QString::fromUtf8(value);
  }
  // Presses the button of `column` on `line` (also the current line).
  QVariant press(const char* column, Line& line, const QVariant& passed = QVariant()) {
    // Starts as the passed value, so a test can tell a picker that left it alone from one that
    // wrote it.
    QVariant ret = passed;
    issuedesk::pickers::browseResultCell(context_, QString::fromLatin1(column), line, line, ret);
    return ret;
  }
  QStringList messages() const { return script_.messages(); }

  ui::ScriptedUi script_;
  // Built from script_ and therefore declared after it; it is also destroyed first.
  ui::ScopedServices use_{script_};
  db::Connection conn_;
  PickerContext context_;
  // By kind of right, the SQL list of what is allowed, such as 'RPO','RPI'. Vendors are listed by
  // numeric id, without quotes.
  std::map<QString, QString> rights_;
  // Kept after the press for the checks. It stays null after a reset when the picker never asked
  // for a client.
  std::shared_ptr<ScriptedClient> client_;
  QString chooseField_, chooseValue_;
  bool clientReady_ = true;
};

TEST_F(PickersTest, ListPickersOfferWhatTheRightsAllowAndWriteTheChosenRow) {
  struct Case {
    const char* column;
    bool checkTransOut;
    std::map<QString, QString> rights;
    const char* chooseField;
    const char* chosen;
    // Only looked up in what the client offered, not compared as a whole, because the account has
    // rows of its own.
    QStringList offered, notOffered;
    // The cell beside the pressed one that receives the code, while `retValue` is what the pressed
    // cell gets.
    const char* companion;
    const char* companionText;
    const char* retValue;
    const char* captions;
  };
  // Two rules show only by comparing cases. checkTransOut lifts the warehouse right for cwhname1,
  // where RPX is then offered, but not for cwhname. And crdname leaves out RPI although the right
  // names it, because its bRdFlag is 1; crdname1 offers RPI and leaves out RPO.
  const Case cases[] = {
      {"cdepname",
       false,
       {{"department", "'RPD1'"}},
       "cdepcode",
       "RPD1",
       {"RPD1"},
       {"RPD2", "RPD0"},
       "cdepcode",
       "RPD1",
       "Dept One",
       "领料部门编码,领料部门"},
      {"cdepname",
       false,
       {},
       "cdepcode",
       "RPD2",
       {"RPD1", "RPD2"},
       {"RPD0"},
       "cdepcode",
       "RPD2",
       "Dept Two",
       "领料部门编码,领料部门"},
      // The warehouse pickers put the code into the name cell.
      {"cwhname",
       true,
       {{"warehouse", "'RPW'"}},
       "cwhcode",
       "RPW",
       {"RPW"},
       {"RPX"},
       "cwhcode",
       "RPW",
       "RPW",
       "仓库编码,仓库名称"},
      {"cwhname1",
       false,
       {{"warehouse", "'RPW'"}},
       "cwhcode",
       "RPW",
       {"RPW"},
       {"RPX"},
       "cwhcode1",
       "RPW",
       "RPW",
       "仓库编码,仓库名称"},
      {"cwhname1",
       true,
       {{"warehouse", "'RPW'"}},
       "cwhcode",
       "RPX",
       {"RPW", "RPX"},
       {},
       "cwhcode1",
       "RPX",
       "RPX",
       "仓库编码,仓库名称"},
      {"crdname",
       false,
       {{"rd_style", "'RPO','RPI'"}},
       "crdcode",
       "RPO",
       {"RPO"},
       {"RPI"},
       "crdcode",
       "RPO",
       "Out",
       "出库类别编码,出库类别"},
      {"crdname1", false, {}, "crdcode", "RPI", {"RPI"}, {"RPO"}, "crdcode1", "RPI", "In", "入库类别编码,入库类别"},
  };
  for (const Case& c : cases) {
    const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.column), QString::fromLatin1(c.chosen));
    rights_ = c.rights;
    // Set anew for each case, since the context outlives the pass and would carry over the
    // previous value.
    context_.rules.checkTransOut = c.checkTransOut;
    choose(c.chooseField, c.chosen);
    Line line{{"cinvcode", "RP-N"}};
    // The text "typed" must be gone afterwards, replaced by what the chosen row gives.
    const QVariant ret = press(c.column, line, QStringLiteral("typed"));
    ASSERT_TRUE(client_) << what.toStdString();
    EXPECT_FALSE(client_->several_) << what.toStdString();
    EXPECT_EQ(client_->captions, QString::fromUtf8(c.captions)) << what.toStdString();
    EXPECT_EQ(client_->widths, QStringLiteral("2000,3000")) << what.toStdString();
    for (const QString& code : c.offered)
      EXPECT_TRUE(client_->offered.contains(code)) << what.toStdString() << code.toStdString();
    for (const QString& code : c.notOffered)
      EXPECT_FALSE(client_->offered.contains(code)) << what.toStdString() << code.toStdString();
    EXPECT_EQ(line.cell(QLatin1String(c.companion)), QString::fromUtf8(c.companionText)) << what.toStdString();
    EXPECT_EQ(ret.toString(), QString::fromUtf8(c.retValue)) << what.toStdString();
  }
  // CheckTransOut gives the receiving warehouses without any condition.
  rights_ = {{"warehouse", "'RPW'"}};
  context_.rules.checkTransOut = true;
  // Cancelled on purpose: only the SQL matters here, and the client keeps it without a choice.
  choose("cwhcode", "");
  Line line{};
  press("cwhname1", line);
  // The warehouse right is set, yet no condition appears in the text.
  EXPECT_EQ(client_->sql, QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PickersTest, ListPickersCaptionTheirColumnsInTheClerksLanguage) {
  // The reference window shows the captions over the picker's columns: they
  // come in the login's language, each pair one comma-separated text that the
  // window splits.
  struct Case {
    const char* language;
    const char* column;
    const char16_t* captions;
  };
  const Case cases[] = {
      {"zh-cn", "cdepname", u"领料部门编码,领料部门"},
      {"zh-tw", "cdepname", u"領料部門編碼,領料部門"},
      {"en-us", "cdepname", u"Drawing department code,Drawing department"},
      {"zh-cn", "cwhname", u"仓库编码,仓库名称"},
      {"zh-tw", "cwhname", u"倉庫編碼,倉庫名稱"},
      {"en-us", "cwhname", u"Warehouse code,Warehouse name"},
      {"zh-cn", "cwhname1", u"仓库编码,仓库名称"},
      {"zh-tw", "cwhname1", u"倉庫編碼,倉庫名稱"},
      {"en-us", "cwhname1", u"Warehouse code,Warehouse name"},
      {"zh-cn", "crdname", u"出库类别编码,出库类别"},
      {"zh-tw", "crdname", u"出庫類別編碼,出庫類別"},
      {"en-us", "crdname", u"Issue class code,Issue class"},
      {"zh-cn", "crdname1", u"入库类别编码,入库类别"},
      {"zh-tw", "crdname1", u"入庫類別編碼,入庫類別"},
      {"en-us", "crdname1", u"Receipt class code,Receipt class"},
      // The plain vendor list: a transfer whose receiving warehouse is a
      // consignment one.
      {"zh-cn", "cvenname", u"供应商编码,供应商"},
      {"zh-tw", "cvenname", u"供應商編碼,供應商"},
      {"en-us", "cvenname", u"Vendor code,Vendor"},
  };
  testsupport::ClerkLanguage language;
  // Needed for the vendor cases alone: in mode 2 the receiving warehouse RPX counts as a
  // consignment one, so the untracked item RP-N opens the plain vendor list although its own
  // warehouse RPW is not.
  context_.rules.mode = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.column);
    language.set(c.language);
    // Dropped first, so that the check after the press cannot be met by the client of the case
    // before.
    client_.reset();
    // With an empty value the field name plays no part, so one call serves all the columns.
    choose("cdepcode", "");
    Line line{{"cinvcode", "RP-N"}, {"cwhcode", "RPW"}, {"cwhcode1", "RPX"}};
    press(c.column, line);
    ASSERT_TRUE(client_);
    // Shows that the plain list was opened and not a picker with a reference key.
    EXPECT_TRUE(client_->key.isEmpty());
    EXPECT_EQ(client_->captions, QString::fromUtf16(c.captions));
  }
  // The batch-modify dialog opens the same lists.
  language.set("en-us");
  client_.reset();
  QVariant ret;
  // There is no line here: the picker has just the context, the column and the value to return.
  issuedesk::pickers::browseBatchModifyValue(context_, QStringLiteral("cwhname"), ret);
  ASSERT_TRUE(client_);
  EXPECT_EQ(client_->captions, QStringLiteral("Warehouse code,Warehouse name"));
  EXPECT_TRUE(messages().isEmpty());
}

// The reverse of the list pickers: the pressed cell takes the code and the companion cell the
// name.
TEST_F(PickersTest, TheKeeperPickerReturnsTheCodeAndWritesTheName) {
  choose("cPersonCode", "RPK");
  Line line{};
  EXPECT_EQ(press("cwhpersoncode", line).toString(), QStringLiteral("RPK"));
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersonname")), QStringLiteral("Kim"));
  // Only StrRefInit records a key, so this also shows which start the picker used. The class query
  // lists departments, the main one persons.
  EXPECT_EQ(client_->key, QStringLiteral("Person"));
  EXPECT_EQ(client_->classSql, QStringLiteral("select cDepCode,cDepName from Department "));
  EXPECT_EQ(client_->sql, QStringLiteral("select * from Person order by cPersonCode"));
}

TEST_F(PickersTest, NothingChosenNoPickerOrAClientThatCannotStartWritesNothing) {
  struct Case {
    const char* column;
    bool ready;
    bool shown;
  };
  // The first two cases show a picker and choose nothing, the next two have a client that refuses
  // to start and is never shown, and iquantity has no picker, so no client is made.
  const Case cases[] = {{"cdepname", true, true},
                        {"cwhpersoncode", true, true},
                        {"cdepname", false, false},
                        {"cwhpersoncode", false, false},
                        {"iquantity", true, false}};
  for (const Case& c : cases) {
    clientReady_ = c.ready;
    client_.reset();
    choose("cdepcode", "");
    Line line{{"cdepcode", "OLD"}, {"cwhpersonname", "OLD"}};
    // A copy of the whole line: the comparison after the press catches a write to any cell, not
    // just to the two filled here.
    const Line before = line;
    EXPECT_EQ(press(c.column, line, QStringLiteral("as passed")).toString(), QStringLiteral("as passed")) << c.column;
    EXPECT_EQ(line.cells_, before.cells_) << c.column;
    // Covers a null client as well, which reads as not shown.
    EXPECT_EQ(client_ && client_->shown, c.shown) << c.column;
  }
  // A client that cannot start is passed over without a message.
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PickersTest, VendorCellsOpenByTrackingModeAndConsignmentWarehouses) {
  struct Case {
    const char* name;
    int mode;
    bool tl;
    const char* item;
    const char* warehouse;
    const char* receiving;
    const char* message;  // "" when a picker opens
    const char* key;      // the picker's reference key ("" the plain list)
  };
  // A tracked item is judged by mode and return flag: mode 0 refuses it even in the consignment
  // warehouse RPX. An untracked one needs a consignment warehouse: with RPW as its own, a
  // receiving RPX opens the list in mode 2 but not in mode 0, and two plain warehouses are refused
  // in mode 3.
  const Case cases[] = {
      {"tracked, mode 0", 0, false, "RP-T", "RPX", "", "出库跟踪入库管理存货，不可编辑！", ""},
      {"tracked, mode 1, return", 1, true, "RP-T", "RPX", "", "", "STvmiven"},
      {"tracked, mode 2", 2, false, "RP-T", "RPX", "", "", "STvmiven"},
      {"plain warehouse, mode 0", 0, false, "RP-N", "RPW", "RPX", "非代管仓库，不可编辑！", ""},
      {"consigned receiving, mode 2", 2, false, "RP-N", "RPW", "RPX", "", ""},
      {"consigned receiving, mode 3", 3, false, "RP-N", "RPW", "RPW", "非代管仓库，不可编辑！", ""},
  };
  // Stands in for the stock query with one fixed row, so the keyed picker opens without any stock
  // in the account.
  context_.vmiStockSql = [](const QString&, const QString&, const QStringList&, const QString&, const Demand&) {
    return QStringLiteral("select N'RPV1' as cvmivencode, N'Vendor One' as cvmivenname");
  };
  // 9102 is the iId of RPV2, not its code.
  rights_ = {{"Vendor", "9102"}};
  for (const Case& c : cases) {
    // Messages add up over the cases; from here on only those of this case are compared.
    const qsizetype before = messages().size();
    client_.reset();
    context_.rules.mode = c.mode;
    context_.rules.tl = c.tl;
    Line line{{"cinvcode", c.item}, {"cwhcode", c.warehouse}, {"cwhcode1", c.receiving}};
    press("cvenname", line);
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(messages().mid(before), message.isEmpty() ? QStringList() : QStringList{message}) << c.name;
    // Message and picker exclude each other: a refusal must not make a client.
    EXPECT_EQ(client_ != nullptr, message.isEmpty()) << c.name;
    if (!client_) continue;
    EXPECT_EQ(client_->key, QString::fromLatin1(c.key)) << c.name;
    if (client_->key.isEmpty()) {
      // The plain list applies the vendor rights by id.
      EXPECT_EQ(client_->offered, QStringList{"RPV2"}) << c.name;
      EXPECT_EQ(client_->captions, QStringLiteral("供应商编码,供应商")) << c.name;
    }
  }
}

TEST_F(PickersTest, AQuotedItemCodeIsOnlyAValue) {
  rights_ = {};
  // An item whose code holds a quote is found as it is spelled ...
  Line quoted{{"cinvcode", "RP'Q"}, {"cwhcode", "RPX"}};
  // RP'Q must be found to be known as tracked; that gives the first of the two messages below.
  press("cvenname", quoted);
  // ... and a code that would widen the query finds nothing.
  Line widening{{"cinvcode", "x' or bTrack = 1 or '1'='"}, {"cwhcode", "RPW"}};
  // Pasted into the SQL, this code would match tracked items and bring the tracked message again.
  // As a value it matches none, so the check moves on to the plain warehouse RPW and its own
  // message.
  press("cvenname", widening);
  EXPECT_EQ(messages(), (QStringList{"出库跟踪入库管理存货，不可编辑！", "非代管仓库，不可编辑！"}));
}

TEST_F(PickersTest, TheConsignmentStockPickerAsksForTheDemandAndWritesWhatIsNotNull) {
  struct Case {
    const char* item;
    int mode;
    int type;
    const char* id;
  };
  // RP-PE, the item with policy PE, takes its demand from the mode: 0 asks with type 7 and the
  // allocateid, 1 with type 8 and the MOMaterialsID, 2 and 3 with type 0 and no id. RP-N has no
  // such policy and passes on the line's own isotype and isodid, 4 and S-9, in either mode tried.
  const Case cases[] = {{"RP-PE", 0, 7, "A-11"}, {"RP-PE", 1, 8, "M-22"}, {"RP-PE", 2, 0, ""},
                        {"RP-PE", 3, 0, ""},     {"RP-N", 0, 4, "S-9"},   {"RP-N", 2, 4, "S-9"}};
  for (const Case& c : cases) {
    // Values that no case expects, so a stock query that was never asked fails the checks.
    Demand asked{-1, QStringLiteral("unset")};
    QString askedBatch;
    QStringList askedFree;
    // Holds references to this pass's variables, so it must not be called once the pass is over;
    // it is replaced in each pass and again after the loop.
    context_.vmiStockSql = [&](const QString& wh, const QString& item, const QStringList& free, const QString& batch,
                               const Demand& demand) {
      EXPECT_EQ(wh, QStringLiteral("RPX"));
      EXPECT_EQ(item, QString::fromLatin1(c.item));
      asked = demand, askedBatch = batch, askedFree = free;
      // One row mixing values and nulls, set against a line where some of the same cells are
      // filled, so that both writing and leaving alone can be seen.
      return QStringLiteral(
          "select N'F1' as cfree1, null as cfree2, N'F3' as cfree3, N'P1' as cbatchproperty1, null as cbatchproperty2, "
          "null as cbatch, N'2024-05-01' as dmdate, null as dvdate, 180 as imassdate, null as cexpirationdate, "
          "N'RPV1' as cvmivencode, N'Vendor One' as cvmivenname");
    };
    choose("cvmivencode", "RPV1");
    context_.rules.mode = c.mode;
    // The line carries all three possible demand ids at once; taking the wrong one would show in
    // `asked`.
    Line line{{"cinvcode", c.item}, {"cwhcode", "RPX"},       {"isotype", "4"},
              {"isodid", "S-9"},    {"allocateid", "A-11"},   {"MOMaterialsID", "M-22"},
              {"cfree2", "keep2"},  {"cfree3", "old3"},       {"cbatchproperty2", "kp2"},
              {"cbatch", "B-OLD"},  {"dvdate", "2025-01-01"}, {"cexpirationdate", "x"}};
    const QVariant ret = press("cvenname", line);
    const QString what = QStringLiteral("%1 mode %2").arg(QLatin1String(c.item)).arg(c.mode);
    EXPECT_EQ(asked.type, c.type) << what.toStdString();
    EXPECT_EQ(asked.id, QString::fromLatin1(c.id)) << what.toStdString();
    EXPECT_EQ(askedBatch, QStringLiteral("B-OLD"));
    // Counted from 0, so place 2 is cfree3. Ten entries are passed although this line has only two
    // free cells.
    EXPECT_EQ(askedFree.value(2), QStringLiteral("old3"));
    EXPECT_EQ(askedFree.size(), 10);
    ASSERT_TRUE(client_);
    EXPECT_EQ(client_->key, QStringLiteral("STvmiven"));
    // The stock query is wrapped as a subquery named VMI, not run as it came.
    EXPECT_TRUE(client_->sql.startsWith(QLatin1String("select * from ( select N'F1'")));
    EXPECT_TRUE(client_->sql.endsWith(QLatin1String(" ) VMI ")));
    EXPECT_EQ(ret.toString(), QStringLiteral("Vendor One"));
    // The vendor's code goes from cvmivencode to the cell cbvencode, and its name is the value
    // returned.
    EXPECT_EQ(line.cell("cbvencode"), QStringLiteral("RPV1"));
    EXPECT_EQ(line.cell("cfree1"), QStringLiteral("F1"));
    EXPECT_EQ(line.cell("cfree2"), QStringLiteral("keep2"));  // Null leaves the cell
    EXPECT_EQ(line.cell("cfree3"), QStringLiteral("F3"));
    EXPECT_EQ(line.cell("cbatchproperty1"), QStringLiteral("P1"));
    EXPECT_EQ(line.cell("cbatchproperty2"), QStringLiteral("kp2"));
    EXPECT_EQ(line.cell("cbatch"), QString());  // a Null batch clears
    // The row's dmdate lands in a cell of another name, dmadedate. The null dvdate beside it
    // leaves the old date in place.
    EXPECT_EQ(line.cell("dmadedate"), QStringLiteral("2024-05-01"));
    EXPECT_EQ(line.cell("dvdate"), QStringLiteral("2025-01-01"));
    EXPECT_EQ(line.cell("imassdate"), QStringLiteral("180"));
    // Null keeps this cell too; of the filled cells tested here only cbatch is cleared by one.
    EXPECT_EQ(line.cell("cexpirationdate"), QStringLiteral("x"));
  }
  // Cancelled: nothing written.
  context_.vmiStockSql = [](const QString&, const QString&, const QStringList&, const QString&, const Demand&) {
    return QStringLiteral("select N'RPV1' as cvmivencode, N'Vendor One' as cvmivenname, null as cbatch");
  };
  choose("cvmivencode", "");
  Line line{{"cinvcode", "RP-N"}, {"cwhcode", "RPX"}, {"cbatch", "B-OLD"}};
  EXPECT_EQ(press("cvenname", line, QStringLiteral("as passed")).toString(), QStringLiteral("as passed"));
  // The row offered has a null batch, which would have cleared this cell had it been chosen.
  EXPECT_EQ(line.cell("cbatch"), QStringLiteral("B-OLD"));
  EXPECT_EQ(line.cell("cbvencode"), QString());
}

TEST_F(PickersTest, FreeItemCellsAskTheirNumberAndTakeTheChosenValue) {
  struct Case {
    const char* column;
    int number;
    bool structural;
    // Two kinds of nothing: no value at all when the service did not start, an empty text when the
    // clerk chose nothing. Both must leave the cell and the passed value alone.
    std::optional<QString> chosen;
    const char* cell;  // the cell afterwards
    const char* ret;
    const char* message;
  };
  const Case cases[] = {
      {"cfree1", 1, false, QStringLiteral("Blue"), "Blue", "Blue", ""},
      {"cfree10", 10, false, QStringLiteral("Ten"), "Ten", "Ten", ""},
      {"cfree3", 3, true, QStringLiteral("Blue"), "old", "as passed", "结构自由项不可以修改！"},
      {"cfree2", 2, false, std::nullopt, "old", "as passed", ""},  // the service did not start
      {"cfree2", 2, false, QString(), "old", "as passed", ""},     // nothing chosen
  };
  for (const Case& c : cases) {
    const qsizetype before = messages().size();
    int askedNumber = 0;
    QString askedColumn;
    // Says whether the free item is structural for this item. The number comes from the column
    // name, and cfree10 must give 10, not 1 or 0.
    context_.configFree = [&](const QString& item, int n) {
      EXPECT_EQ(item, QStringLiteral("RP-N"));
      askedNumber = n;
      return c.structural;
    };
    context_.freeItemValue = [&](const QString& item, const QString& column) {
      EXPECT_EQ(item, QStringLiteral("RP-N"));
      askedColumn = column;
      return c.chosen;
    };
    Line line{{"cinvcode", "RP-N"}, {c.column, "old"}};
    EXPECT_EQ(press(c.column, line, QStringLiteral("as passed")).toString(), QString::fromUtf8(c.ret)) << c.column;
    // Checked in the refused case as well, as the refusal itself depends on this question.
    EXPECT_EQ(askedNumber, c.number) << c.column;
    EXPECT_EQ(line.cell(QLatin1String(c.column)), QString::fromUtf8(c.cell)) << c.column;
    // A structural free item is refused before a value matters, so the column asked for is
    // compared only in the others.
    if (!c.structural) {
      EXPECT_EQ(askedColumn, QLatin1String(c.column));
    }
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(messages().mid(before), message.isEmpty() ? QStringList() : QStringList{message}) << c.column;
  }
}

TEST_F(PickersTest, BatchAndInboundCellsReferThenReloadUnlessTheReferenceRefused) {
  struct Case {
    const char* column;
    const char* referred;
    const char* error;
    bool throws;
    bool reloaded;
  };
  // An error text is shown and stops the reload; an exception shows nothing and the list is still
  // reloaded. The batch cell is referred under the spelling cBatch.
  const Case cases[] = {
      {"cbatch", "cBatch", "", false, true},
      {"cinvouchcode", "cinvouchcode", "", false, true},
      {"cbatch", "cBatch", "没有对应的批次结存信息！", false, false},
      // What the reference wrote before its error is loaded back.
      {"cinvouchcode", "cinvouchcode", "", true, true},
  };
  for (const Case& c : cases) {
    const qsizetype before = messages().size();
    QStringList calls;
    // Makes a new document at each call, with an empty batch, so that B1 can only come from the
    // reference.
    context_.resultDocument = [] {
      xml::DomDocument doc;
      doc.loadXML(QStringLiteral("<xml xmlns:z=\"#RowsetSchema\"><z:row cbatch=\"\"/></xml>"));
      return doc;
    };
    context_.currentRow = [] { return 3; };
    context_.reference = [&](const QString& column, QString& sErr, int row, xml::DomDocument& doc) {
      calls << QStringLiteral("%1 row %2").arg(column).arg(row);
      // Written before the error is set or thrown, as a reference might do when it fails halfway.
      doc.selectSingleNode(QStringLiteral("//z:row")).setAttribute(QStringLiteral("cbatch"), QStringLiteral("B1"));
      sErr = QString::fromUtf8(c.error);
      if (c.throws) throw std::runtime_error("host failure");
    };
    context_.reload = [&](const xml::DomDocument& doc) {
      // Notes the batch found in the document it gets: "reload B1" proves that it is the one the
      // reference changed.
      calls << QStringLiteral("reload ") +
                   doc.selectSingleNode(QStringLiteral("//z:row")).getAttribute(QStringLiteral("cbatch")).value_or("");
    };
    Line line{};
    // The value passed in stays; the result reaches the cell through the reload and not through
    // the returned value.
    EXPECT_EQ(press(c.column, line, QStringLiteral("as passed")).toString(), QStringLiteral("as passed"));
    // The order counts too: refer first with the current row 3, then reload.
    QStringList expected{QStringLiteral("%1 row 3").arg(QLatin1String(c.referred))};
    if (c.reloaded) expected << QStringLiteral("reload B1");
    EXPECT_EQ(calls, expected) << c.column;
    const QString error = QString::fromUtf8(c.error);
    EXPECT_EQ(messages().mid(before), error.isEmpty() ? QStringList() : QStringList{error}) << c.column;
  }
  // Without the list's document nothing is referred or loaded.
  bool called = false;
  // Fetching the document throws, and the press has to swallow that: an exception getting out
  // would fail the test.
  context_.resultDocument = []() -> xml::DomDocument { throw std::runtime_error("no list"); };
  context_.reload = [&](const xml::DomDocument&) { called = true; };
  // Replaces the callback of the loop, whose references point to variables that no longer exist.
  context_.reference = [&](const QString&, QString&, int, xml::DomDocument&) { called = true; };
  Line line{};
  press("cbatch", line);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace issuedesktest
