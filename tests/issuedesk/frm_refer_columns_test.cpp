// The refer form's list set-up: column formats by name family and by the
// column dictionary's caption, the column sets of the lists with their
// titles, and the clean-up of rows of items without an auxiliary unit.

#include "frm_search_stock_support.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "support.h"

#include "hostapi/host_objects.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/format.h"

#include <QSet>

#include <map>
#include <memory>
#include <vector>

namespace issuedesktest {
namespace {

// A host grid that records the formats it is given.
class RecordingGrid final : public hostapi::VouchList {
 public:
  // The real grid is made here and held for the wrapper's whole life, so column layout, texts and
  // row data come from it and only the two format calls and DoFormat are additionally logged.
  RecordingGrid() : inner_(hostapi::createVouchList()) {}
  // The grid is freed by deleting its widget; inner_ gets no delete of its own. A pointer taken
  // from widget() must therefore not be deleted elsewhere or used after the wrapper is gone.
  ~RecordingGrid() override { delete inner_->widget(); }

  // A list rather than a map, so that repeated calls and their order survive; the dictionary test
  // compares the whole list with the six expected pairs.
  std::vector<std::pair<QString, QString>> formats;  // SetFormatString calls in order
  // Only the last decimals per column are kept, under the column name exactly as the caller
  // spelled it.
  std::map<QString, int> points;
  // Counts the calls so that the tests can demand exactly one DoFormat for a whole pass over the
  // columns.
  int doFormat = 0;
  // The last format a column got; "" when none.
  QString formatOf(const QString& column) const {
    QString f;
    // The loop runs to the end without a break so that a later call for the same column wins. The
    // comparison is case-sensitive: a format set for "iquantity" would not be found under
    // "IQuantity".
    for (const auto& [c, fmt] : formats)
      if (c == column) f = fmt;
    // An empty result also stands for a column that was explicitly given an empty format, so a
    // check that nothing was set at all looks at formats.empty() instead.
    return f;
  }

  void SetFormatString(const QString& column, const QString& format) override {
    // Logged and then passed on, so the inner grid ends up in the same state as it would without
    // the recorder.
    formats.emplace_back(column, format);
    inner_->SetFormatString(column, format);
  }
  void setColPoint(const QString& column, int decimals) override {
    points[column] = decimals;
    inner_->setColPoint(column, decimals);
  }
  void DoFormat() override {
    ++doFormat;
    inner_->DoFormat();
  }
  // From here down every override hands its arguments on unchanged. New members of the interface
  // should be forwarded the same way, or the code under test would see a grid that differs from
  // the real one.
  QWidget* widget() override { return inner_->widget(); }
  void setEvents(hostapi::VouchListEvents* events) override { inner_->setEvents(events); }
  void InitHead(const QString& colSetXml) override { inner_->InitHead(colSetXml); }
  void SetListDom(const xml::DomDocument& listDocument) override { inner_->SetListDom(listDocument); }
  void SetVchLstRst(db::Recordset* recordset) override { inner_->SetVchLstRst(recordset); }
  xml::DomDocument GetListDom(bool bSelect) const override { return inner_->GetListDom(bSelect); }
  xml::DomDocument GetBodyLine(int row) const override { return inner_->GetBodyLine(row); }
  QVariant AddLine(int row, const xml::DomDocument& rows) override { return inner_->AddLine(row, rows); }
  QVariant UpdateLine(int row, const xml::DomDocument& line) override { return inner_->UpdateLine(row, line); }
  void RemoveItem(int row) override { inner_->RemoveItem(row); }
  int rows() const override { return inner_->rows(); }
  int Row() const override { return inner_->Row(); }
  void setRow(int row) override { inner_->setRow(row); }
  int col() const override { return inner_->col(); }
  void setCol(int col) override { inner_->setCol(col); }
  int TopRow() const override { return inner_->TopRow(); }
  void setTopRow(int row) override { inner_->setTopRow(row); }
  int RecordCount() const override { return inner_->RecordCount(); }
  void setRecordCount(int count) override { inner_->setRecordCount(count); }
  QString TextMatrix(int row, int col) const override { return inner_->TextMatrix(row, col); }
  QString TextMatrix(int row, const QString& key) const override { return inner_->TextMatrix(row, key); }
  void setTextMatrix(int row, int col, const QString& text) override { inner_->setTextMatrix(row, col, text); }
  void setTextMatrix(int row, const QString& key, const QString& text) override {
    inner_->setTextMatrix(row, key, text);
  }
  int cols() const override { return inner_->cols(); }
  int GetColIndex(const QString& name) const override { return inner_->GetColIndex(name); }
  int GridColIndex(const QString& name) const override { return inner_->GridColIndex(name); }
  QString GetColName(int col) const override { return inner_->GetColName(col); }
  int FieldCount() const override { return inner_->FieldCount(); }
  QString FieldName(int field) const override { return inner_->FieldName(field); }
  void DisableTextMatrix(bool disable, int col, int row) override { inner_->DisableTextMatrix(disable, col, row); }
  void SetFieldRevisable(int index, bool enabled) override { inner_->SetFieldRevisable(index, enabled); }
  bool isCellEditable(int row, int col) const override { return inner_->isCellEditable(row, col); }
  hostapi::VouchListBody& GetGridBody() override { return inner_->GetGridBody(); }
  bool Locate(bool interactive, const QString& text) override { return inner_->Locate(interactive, text); }
  bool VchLstPrintToFile(const QString& path) override { return inner_->VchLstPrintToFile(path); }
  void SetPrintOtherInfo(const QString& footer) override { inner_->SetPrintOtherInfo(footer); }
  void VchLstPreview() override { inner_->VchLstPreview(); }
  void VchLstPrint() override { inner_->VchLstPrint(); }
  int SumStyle() const override { return inner_->SumStyle(); }
  void setSumStyle(int style) override { inner_->setSumStyle(style); }
  void CalcSum() override { inner_->CalcSum(); }
  double columnSum(int col) const override { return inner_->columnSum(col); }
  void ShowBatchModify() override { inner_->ShowBatchModify(); }
  void setLoginObj(hostapi::VelaLogin* login) override { inner_->setLoginObj(login); }
  QString LocalID() const override { return inner_->LocalID(); }
  void setLocalID(const QString& languageId) override { inner_->setLocalID(languageId); }
  int ColPoint(const QString& column) const override { return inner_->ColPoint(column); }
  int firstVisibleRow() const override { return inner_->firstVisibleRow(); }
  int headerOffset() const override { return inner_->headerOffset(); }
  void clearMarks() override { inner_->clearMarks(); }
  void setDisplayOption(int option) override { inner_->setDisplayOption(option); }
  bool isTicked(int row) const override { return inner_->isTicked(row); }
  void setTicked(int row, bool ticked) override { inner_->setTicked(row, ticked); }
  void selectAll(bool selected) override { inner_->selectAll(selected); }

 private:
  hostapi::VouchList* inner_;
};

// Column-set document of the named columns, positions from 1.
QString colSet(const QStringList& fields) {
  // Field names go into the attributes unescaped, so they must not contain quotes, ampersands or
  // angle brackets.
  QString xml = QStringLiteral("<VelaColSet cKey=\"T\" cName=\"\"><Data>");
  int pos = 1;
  // The name fills both places of %1, field and caption, and the next arg fills %2. For {"inum",
  // "ddate"} this gives inum position 1 and ddate position 2.
  for (const QString& f : fields)
    xml += QStringLiteral(
               "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
               "bNeedSum=\"False\"/>")
               .arg(f)
               .arg(pos++);
  return xml + QStringLiteral("</Data></VelaColSet>");
}

// Stands in for the user-defined field settings with a single entry: cdefine6 has three decimals,
// which the column test expects as "#,##0.000". Any other key, such as the one for cdefine5,
// yields an empty string and so no format.
class FakeUserDefine final : public hostapi::UserDefine {
 public:
  void SetConnection(const db::Connection&) override {}
  QString Item(const QString& key) override {
    // The match is exact, so the key has to arrive in lower case with "def" in front of the column
    // name.
    if (key == QLatin1String("defcdefine6")) return QStringLiteral("3");
    return QString();
  }
};

// Shared helpers for the tests on the refer form. They reach the database through the session's
// g_oSys, so that has to be set before account(), exec() or firstItemOfKind() is called.
class ReferColumnsTest : public EntryFixture {
 protected:
  issuedesk::frmRefer* open(const char* menuId) { return openMenu(QString::fromLatin1(menuId)); }
  db::Connection account() { return session().g_oSys->AccountConnection(); }
  // Runs one statement on the account database. Each "?" takes the next entry of values, so their
  // order must follow the order in the text; with no values the text runs as it stands.
  void exec(const QString& sql, const QVariantList& values = {}) {
    db::Command c;
    c.setActiveConnection(account());
    c.setCommandType(db::adCmdText);
    c.setCommandText(sql);
    // Every value is bound as input text whatever its QVariant type, which suits the codes, keys
    // and captions passed here and lets Chinese captions through without quoting.
    for (const QVariant& v : values)
      c.Parameters().Append(c.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, v));
    c.Execute();
  }
  // Picks the lowest item code of the given igrouptype, so repeated runs on the same data use the
  // same item. An empty string means there is none, and callers must check for that before using
  // it.
  QString firstItemOfKind(int kind) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select top 1 cinvcode from inventory where igrouptype = %1 order by cinvcode").arg(kind),
            account());
    // Eof is tested first because an empty result has no current row to read a field from.
    return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
  }
};

TEST_F(ReferColumnsTest, ColumnFamiliesGetTheirFormatsInOrderAndDateLikeNamesOutsideTheFamilyKeepTheGrids) {
  // Opening the form comes first, as the account and session objects used below are taken from the
  // session afterwards.
  ASSERT_NE(open("ST02110301"), nullptr);
  // Has to be in place before ApplyColumnFormats runs, since the expected format of cdefine6 comes
  // from this fake.
  session().g_oUserDefine = std::make_shared<FakeUserDefine>();
  auto account = session().g_oSys->GetAccount();
  RecordingGrid grid;
  // The names mix upper and lower case and include two, imassdate and cexpirationdate, that end in
  // "date" yet must not get the date format.
  grid.InitHead(colSet({"qty_cksl", "IQuantity", "inum", "js_sub", "ddate", "dDueDate", "imassdate", "cexpirationdate",
                        "iinvexchrate", "cdefine5", "cdefine6", "cinvcode"}));
  issuedesk::ApplyColumnFormats(session(), grid);
  struct Case {
    const char* column;
    QString format;  // "" keeps the grid's own
    int points;      // -1: none set
  };
  // Expected formats and decimals are read from the account instead of being written out, so the
  // test holds for whatever precision the account is set to. Dates and cdefine6 get a format but
  // no decimals.
  const Case cases[] = {
      {"qty_cksl", account->FormatQuanDecString(), account->QuanDecDgt()},
      {"IQuantity", account->FormatQuanDecString(), account->QuanDecDgt()},
      {"inum", account->FormatNumDecString(), account->NumDecDgt()},
      {"js_sub", account->FormatNumDecString(), account->NumDecDgt()},
      {"ddate", QStringLiteral("YYYY-MM-DD"), -1},
      {"dDueDate", QStringLiteral("YYYY-MM-DD"), -1},
      {"imassdate", QString(), -1},
      {"cexpirationdate", QString(), -1},
      {"iinvexchrate", account->FormatExchDecString(), account->ExchRateDecDgt()},
      {"cdefine5", QString(), -1},  // defined without decimals
      {"cdefine6", QStringLiteral("#,##0.000"), -1},
      {"cinvcode", QString(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const QString column = QString::fromLatin1(c.column);
    EXPECT_EQ(grid.formatOf(column), c.format);
    // Uses count() because operator[] would insert the missing column and make it look as if
    // decimals had been set.
    if (c.points < 0) {
      EXPECT_EQ(grid.points.count(column), 0u);
    } else {
      EXPECT_EQ(grid.points[column], c.points);
    }
  }
  EXPECT_EQ(grid.doFormat, 1);
}

TEST_F(ReferColumnsTest, DictionaryCaptionsChooseTheFormatAndAnUnmatchedCaptionSetsTheSixBodyColumns) {
  ASSERT_NE(open("ST02110301"), nullptr);
  auto account = session().g_oSys->GetAccount();
  struct Row {
    const char* field;
    const char16_t* caption;
  };
  // The captions carry more text than the word that names their kind: the quantity word ends its
  // caption, while the date word sits in the middle of the last one. A comparison with the bare
  // word alone would fail here.
  const Row rows[] = {{"f_qty", u"出库数量"}, {"f_num", u"领料件数"}, {"f_price", u"含税单价"},   {"f_rate", u"换算率"},
                      {"f_sum", u"金额"},     {"f_fee", u"运费"},     {"f_date", u"单据日期期间"}};
  for (const Row& r : rows)
    exec(
        QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) values (N'tq', ?, N'zh-CN', ?)"),
        {QString::fromLatin1(r.field), QString::fromUtf16(r.caption)});
  // Another locale's caption is not read.
  exec(QStringLiteral(
      "insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) values (N'tq', N'f_x', N'en-US', N'Code')"));
  // Two recorders, so that a format sent to the wrong list shows up.
  RecordingGrid head, body;
  issuedesk::ApplyDictionaryFormats(session(), head, body, QStringLiteral("tq"));
  EXPECT_EQ(head.formatOf(QStringLiteral("f_qty")), account->FormatQuanDecString());
  EXPECT_EQ(head.formatOf(QStringLiteral("f_num")), account->FormatNumDecString());
  EXPECT_EQ(head.formatOf(QStringLiteral("f_price")), account->FormatPriceDecString());
  EXPECT_EQ(head.formatOf(QStringLiteral("f_rate")), account->FormatExchDecString());
  EXPECT_EQ(head.formatOf(QStringLiteral("f_sum")), QStringLiteral("#,##0.00"));
  EXPECT_EQ(head.formatOf(QStringLiteral("f_fee")), QStringLiteral("#,##0.00"));
  EXPECT_EQ(head.formatOf(QStringLiteral("f_date")), QStringLiteral("YYYY-MM-DD"));
  // This also covers the en-US row: its caption "Code" belongs to no family, so reading it would
  // have put the six columns into the body list.
  EXPECT_TRUE(body.formats.empty()) << "every caption matched a family";
  EXPECT_EQ(head.doFormat, 1);

  // A caption of no family: the body list's six columns, even while the head list is prepared.
  exec(
      QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) values (N'tc', N'cinvcode', "
                     "N'zh-CN', N'存货编码')"));
  // Fresh recorders, because the first pair still holds the formats of the "tq" run.
  RecordingGrid head2, body2;
  issuedesk::ApplyDictionaryFormats(session(), head2, body2, QStringLiteral("tc"));
  EXPECT_TRUE(head2.formats.empty());
  const std::vector<std::pair<QString, QString>> six = {
      {QStringLiteral("Qty_xy"), account->FormatQuanDecString()},
      {QStringLiteral("Qty_xyjs"), account->FormatNumDecString()},
      {QStringLiteral("Qty_cksl"), account->FormatQuanDecString()},
      {QStringLiteral("Qty_ckjs"), account->FormatNumDecString()},
      {QStringLiteral("replenishqty"), account->FormatQuanDecString()},
      {QStringLiteral("icomplementqty"), account->FormatQuanDecString()}};
  // Comparing the full lists checks the spelling of the names, their order and that nothing else
  // was set.
  EXPECT_EQ(body2.formats, six);
  // The head list is still told to format once, although it received no format itself.
  EXPECT_EQ(head2.doFormat, 1);
  // Takes the inserted captions out again. The checks before it are EXPECTs, which do not leave
  // the test, so a failed one still gets to this line.
  exec(QStringLiteral("delete from aa_columndic_base where ckey in (N'tq', N'tc')"));
}

TEST_F(ReferColumnsTest, UnnamedColumnSetsOfTheListsGetTheModesTitles) {
  struct Case {
    const char* menuId;
    const char16_t* head;
    const char16_t* body;
  };
  const Case cases[] = {{"ST02110301", u"生产父项选择", u"生产所属子项"},
                        {"ST02110304", u"委外父项选择", u"委外所属子项"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuId);
    ASSERT_NE(open(c.menuId), nullptr);
    // Mode and keys are read while the form is open, before closeReferForm() below.
    const int mode = openReferForm()->state().iMode;
    // The result list has two keys: modes 0 and 1 ask for key 0, modes from 2 upwards for key 1.
    const QStringList keys = {session().g_oRefer->ColSetKeyHead(), session().g_oRefer->ColSetKeyBody(),
                              session().g_oRefer->ColSetKeyResult(mode >= 2 ? 1 : 0)};
    // The form is closed before the names are blanked, so that the second opening has to load the
    // changed column sets.
    closeReferForm();
    // Column sets without a name of their own.
    for (const QString& key : keys) exec(QStringLiteral("update AA_ColumnSet set cName = N'' where cKey = ?"), {key});
    issuedesk::frmRefer* form = open(c.menuId);
    ASSERT_NE(form, nullptr);
    pickgrid::RefMakeVouchOfNq& grid = form->grid();
    // The head and body titles depend on the menu; the result list's title is the same for both.
    const std::pair<QString, const char16_t*> lists[] = {
        {grid.HeadColSetXml(), c.head}, {grid.BodyColSetXml(), c.body}, {grid.ResultColSetXml(), u"工作结果列表"}};
    for (const auto& [text, title] : lists) {
      xml::DomDocument doc;
      ASSERT_TRUE(doc.loadXML(text));
      // A missing cName reads as an empty string and fails the comparison like a wrong title
      // would.
      EXPECT_EQ(doc.documentElement().getAttribute(u"cName").value_or(QString()), QString::fromUtf16(title));
    }
    // Column 0 always counts, so only a number above 1 shows that the column set brought columns
    // of its own.
    EXPECT_GT(grid.HeadList().cols(), 1);
    EXPECT_GT(grid.BodyList().cols(), 1);
    EXPECT_GT(grid.ResultList().cols(), 1);
    EXPECT_FALSE(session().g_oRefer->ColSetSqlResult().isEmpty());
    EXPECT_EQ(grid.cUserId, login_->cUserId());
    // Filling in the titles must happen silently, without any call to the scripted user interface.
    EXPECT_TRUE(script_.calls().empty());
    closeReferForm();
  }
  // For this key the user passed in is replaced by "asuser"; for "referobject" below, "demo" comes
  // back unchanged.
  EXPECT_EQ(issuedesk::columnSetUser(QStringLiteral("clspuorderbatchrefer"), QStringLiteral("demo")),
            QStringLiteral("asuser"));
  EXPECT_EQ(issuedesk::columnSetUser(QStringLiteral("referobject"), QStringLiteral("demo")), QStringLiteral("demo"));
}

// A list document of rows with the given inventory attribute and code.
xml::DomDocument rowsOf(const std::vector<std::pair<QString, QString>>& rows) {
  // The text follows the ADO rowset layout, with a schema part and a data part. Only inum and
  // iquantity are declared, both null-marked, so the test can see one mark go and the other stay.
  QString xml = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='inum' rs:number='1'><s:datatype dt:type='number' rs:maybenull='true'/></s:AttributeType>"
      "<s:AttributeType name='iquantity' rs:number='2'><s:datatype dt:type='number' "
      "rs:maybenull='true'/></s:AttributeType>"
      "</s:ElementType></s:Schema><rs:data>");
  // The attribute that carries the item code is a parameter, which lets the test vary its name and
  // case; all other values are equal in every row. Codes are inserted unescaped.
  for (const auto& [attr, code] : rows)
    xml += QStringLiteral(
               "<z:row %1='%2' iquantity='5' inum='2' isnum='1' iunnum='3' iinvexchrate='2.5' "
               "cbatch='B1' ichangrate='4'/>")
               .arg(attr, code);
  xml += QStringLiteral("</rs:data></xml>");
  xml::DomDocument doc;
  // An EXPECT is used because ASSERT macros only compile in functions that return void.
  EXPECT_TRUE(doc.loadXML(xml));
  return doc;
}

TEST_F(ReferColumnsTest, SingleUnitRowsLoseTheirPiecesAndRatesOnceLookedUpPerCode) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  // Kind 0 is the item whose rows must lose their piece columns, kind 1 the one whose rows keep
  // them.
  const QString single = firstItemOfKind(0);
  const QString fixed = firstItemOfKind(1);
  ASSERT_FALSE(single.isEmpty());
  ASSERT_FALSE(fixed.isEmpty());
  // A reference into the open form, so the form must stay open for as long as state is used.
  issuedesk::ReferState& state = form->state();
  ASSERT_TRUE(state.g_dicGroupTypes.has_value()) << "the load makes the cache";
  // Emptied so that the count of entries checked further down comes from this document alone.
  state.g_dicGroupTypes->clear();
  // The four rows are a single-unit item, a fixed-rate item, an unknown code and the fixed-rate
  // item again in lower case, with the code attribute itself spelled in four ways.
  xml::DomDocument doc = rowsOf({{QStringLiteral("invcode"), single},
                                 {QStringLiteral("cinvcode"), fixed},
                                 {QStringLiteral("CINVCODE"), QStringLiteral("NO-SUCH-ITEM")},
                                 {QStringLiteral("INVCODE"), fixed.toLower()}});
  xml::DomDocument& same = issuedesk::CleanSingleUnitRows(state, doc);
  // The clean-up works in place and returns the very document it was given, so callers must not
  // expect the original to survive.
  EXPECT_EQ(&same, &doc);
  const xml::NodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
  // Must stop the test on a mismatch, as the loop below reads rows 0 to 3 without checking.
  ASSERT_EQ(rows.length(), 4);
  const QStringList stripped = {"inum", "isnum", "iunnum", "iinvexchrate", "ichangrate"};
  // One flag per row in the order above. The unknown code is treated like a single-unit item and
  // loses its pieces and rates.
  const bool keeps[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (const QString& a : stripped) EXPECT_EQ(rows.item(i).hasAttribute(a), keeps[i]) << a.toStdString();
    EXPECT_TRUE(rows.item(i).hasAttribute(u"iquantity"));
    EXPECT_TRUE(rows.item(i).hasAttribute(u"cbatch"));
  }
  // The schema's piece column may no longer be null-marked; others keep theirs.
  EXPECT_FALSE(
      doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='inum']/s:datatype")).hasAttribute(u"rs:maybenull"));
  EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='iquantity']/s:datatype"))
                  .hasAttribute(u"rs:maybenull"));
  // One entry per code, keyed in lower case.
  EXPECT_EQ(state.g_dicGroupTypes->size(), 3);
  // The three entries are the single, the fixed and the unknown code; the lower-case repeat added
  // none. Asking with the upper-case code must still find its entry.
  EXPECT_TRUE(state.g_dicGroupTypes->contains(fixed.toUpper()));

  // Looked up once per form: a changed archive is not asked again.
  exec(QStringLiteral("update inventory set igrouptype = 0 where cinvcode = ?"), {fixed});
  xml::DomDocument again = rowsOf({{QStringLiteral("cinvcode"), fixed}});
  issuedesk::CleanSingleUnitRows(state, again);
  // The database now says kind 0, which would strip inum. It stays because the cached kind 1 is
  // used.
  EXPECT_TRUE(again.selectSingleNode(QStringLiteral("//z:row")).hasAttribute(u"inum"));
  // Puts the item back to kind 1, as other tests may pick it through firstItemOfKind(1).
  exec(QStringLiteral("update inventory set igrouptype = 1 where cinvcode = ?"), {fixed});
}

class ListFormatsTest : public SearchFormFixture {};

TEST_F(ListFormatsTest, AColumnKindShowsAlikeInTheHeadBodyResultAndStockLists) {
  // Five decimals and a thousands digit make formats tell apart: two decimals round to 1234.57,
  // three to 1234.568, four to 1234.5679.
  const QString sample = QStringLiteral("1234.56789");
  struct Kind {
    const char* name;
    QStringList columns;
    // A pointer to the account's getter, called only once the form is open, so each mode is
    // checked against the account of its own session.
    QString (hostapi::Account::*format)() const;
  };
  // Names are in lower case because the grid's column names are lowered before the lookup.
  const Kind kinds[] = {
      {"quantity",
       {"qty", "iqty", "qualifiedinqty", "ireceivedqty", "issqty", "isnqty", "isendqty", "qty_xy", "qty_cksl",
        "qty_sub", "iquantity", "favaquantity", "qty_yzsl", "replenishqty", "icomplementqty"},
       &hostapi::Account::FormatQuanDecString},
      {"pieces",
       {"qty_xyjs", "qty_ckjs", "js_sub", "inum", "qty_kyjs", "qty_yzjs"},
       &hostapi::Account::FormatNumDecString},
      {"rate", {"iinvexchrate", "demrate"}, &hostapi::Account::FormatExchDecString},
  };
  // Declared outside the mode loop, so a column is compared across both modes as well as across
  // the five lists.
  std::map<QString, std::pair<std::string, QString>> shownBefore;  // column -> (list, text)
  // Collects the columns really met, so that a listed column that appears nowhere cannot pass
  // unnoticed.
  QSet<QString> seen;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    issuedesk::frmRefer* form = openWithItems(mode);
    ASSERT_NE(form, nullptr);
    if (mode == 0) {
      demand(1, "I1", 10, 4, 10, 4);
      stockRow(1, 1, 11, "I1", 100, 40, 2.5);
    }
    loadForm(*form);
    auto account = session().g_oSys->GetAccount();
    const std::pair<const char*, hostapi::VouchList*> lists[] = {{"head", &form->grid().HeadList()},
                                                                 {"body", &form->grid().BodyList()},
                                                                 {"result", &form->grid().ResultList()},
                                                                 {"stock left", &left()},
                                                                 {"stock right", &right()}};
    for (const auto& [listName, list] : lists) {
      // The concrete widget is needed for model(), which the VouchList interface pointer is not
      // used for here.
      auto* grid = dynamic_cast<host::VouchListWidget*>(list);
      ASSERT_NE(grid, nullptr);
      for (int c = 1; c < list->cols(); ++c) {
        const QString column = list->GetColName(c).toLower();
        // Formats the sample text instead of a cell's content, so a list without rows is checked
        // just the same.
        const QString shown = grid->model().formattedText(c, sample);
        const std::string where =
            std::string(listName) + " of mode " + std::to_string(mode) + ": " + column.toStdString();
        for (const Kind& kind : kinds)
          if (kind.columns.contains(column)) {
            seen.insert(column);
            EXPECT_EQ(shown, values::format(sample.toDouble(), ((*account).*kind.format)()))
                << kind.name << " in " << where;
          }
        // The same column shows the same in every list.
        const auto [before, first] = shownBefore.try_emplace(column, where, shown);
        // The first list to show a column only records its text; each later one is compared with
        // that. Columns outside the three kinds are covered too.
        if (!first) {
          EXPECT_EQ(shown, before->second.second) << where << " against " << before->second.first;
        }
      }
    }
    // Drops the search form before the next mode opens its own; the list pointers gathered above
    // are not used after this.
    search_.reset();
  }
  // Runs after both modes, since a column may be present in only one of them.
  for (const Kind& kind : kinds)
    for (const QString& column : kind.columns)
      EXPECT_TRUE(seen.contains(column)) << column.toStdString() << " is listed";
}

}  // namespace
}  // namespace issuedesktest
