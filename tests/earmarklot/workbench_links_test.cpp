// The due date of pegged demand rows, the warehouses of a run, and the link
// of an order line to a production-order line: what reaches the source and
// the work table, what the cells show, what the clerk is told, and that a
// failing statement leaves cells and table as they were.
#include "support.h"
#include "workbench_work_support.h"

#include "earmarklot/session.h"
#include "earmarklot/source/default_wh.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/login.h"
#include "hostapi/ref_service.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/print_qstring.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "host/services/referclient/ref_service.h"
#include "host/ui/referclient/picker_dialog.h"

namespace earmarklottest {
namespace {

// The host's reference as the form sees it: what was set on it, and the
// answer the test gives (rows from a select, none, or a failure text).
struct RefScript {
  // The show methods append their name here, so a test can tell which one the form used, and
  // whether it opened a reference at all.
  QStringList calls;
  QString rows;   // a select giving the chosen rows; "" for none
  QString error;  // a failure text
  // What both show methods return, set apart from the error text: a script may answer true and
  // still carry an error, or answer false.
  bool ok = true;
  QString refId, filter, meta, fillText;
  // The start values of mode and web differ from the 0 and false the link test expects, so those
  // checks fail if the form forgets to set them.
  long mode = -1;
  bool web = true;
};

// Holds no state of its own. Whatever the form sets goes into the shared RefScript, so the test
// can read it after the form has dropped the service object.
class FakeRefService final : public hostapi::RefService {
 public:
  explicit FakeRefService(std::shared_ptr<RefScript> script) : s_(std::move(script)) {}
  QString RefID() const override { return s_->refId; }
  void setRefID(const QString& id) override { s_->refId = id; }
  long Mode() const override { return s_->mode; }
  void setMode(long mode) override { s_->mode = mode; }
  bool Web() const override { return s_->web; }
  void setWeb(bool web) override { s_->web = web; }
  QString FillText() const override { return s_->fillText; }
  void setFillText(const QString& text) override { s_->fillText = text; }
  QString FilterSQL() const override { return s_->filter; }
  void setFilterSQL(const QString& condition) override { s_->filter = condition; }
  QString MetaXML() const override { return s_->meta; }
  void setMetaXML(const QString& meta) override { s_->meta = meta; }
  // The login and the first recordset are ignored; the answer goes into the second one. The
  // warehouse button comes in here, the link cells through ShowRefSecond.
  bool ShowRef(std::shared_ptr<hostapi::VelaLogin>, std::shared_ptr<db::Recordset>&,
               std::shared_ptr<db::Recordset>& result, QString& error) override {
    s_->calls << QStringLiteral("ShowRef");
    return answer(result, error);
  }
  bool ShowRefSecond(std::shared_ptr<hostapi::VelaLogin>, std::shared_ptr<db::Recordset>&,
                     std::shared_ptr<db::Recordset>& second, QString& error) override {
    s_->calls << QStringLiteral("ShowRefSecond");
    return answer(second, error);
  }

 private:
  // Error is overwritten on each call, with an empty text too. Without rows the result pointer is
  // not touched, which is how a cancelled reference looks to the form. A select that returns no
  // row is something else: it gives a recordset that is at its end at once.
  bool answer(std::shared_ptr<db::Recordset>& result, QString& error) {
    error = s_->error;
    if (!s_->rows.isEmpty()) {
      result = std::make_shared<db::Recordset>();
      // Uses the connection of the session's current login, so a test's select can read the tables
      // of the fixture.
      result->Open(s_->rows, session().g_oLogin->AccountConnection(), db::adOpenStatic, db::adLockReadOnly);
    }
    return s_->ok;
  }
  std::shared_ptr<RefScript> s_;
};

// The login of the fixture with rights and sub-system as the test says.
class RightsLogin final : public hostapi::QsLogin {
 public:
  // Wraps the login that the base fixture made. Calls that have nothing to do with rights or the
  // sub-system go on to it, so the connection and the user stay the same.
  explicit RightsLogin(std::shared_ptr<hostapi::QsLogin> inner) : inner_(std::move(inner)) {}
  // The items text answers both inventory questions, GetAuthString and GetAuthStringEX; the list
  // of questions asked shows which of the two it was.
  QString warehouses, items, subSystem = QStringLiteral("ST");
  // Mutable because the rights questions are const in the interface but must still be recorded.
  mutable QStringList asked;
  bool Load(std::shared_ptr<hostapi::VelaLogin> login) override { return inner_->Load(std::move(login)); }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return inner_->OldLogin(); }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return inner_->GetAccount(); }
  db::Connection AccountConnection() const override { return inner_->AccountConnection(); }
  QString SubSystem() const override { return subSystem; }
  QString cSub_Id() const override { return inner_->cSub_Id(); }
  QString cUserId() const override { return inner_->cUserId(); }
  QString cAcc_Id() const override { return inner_->cAcc_Id(); }
  // The middle argument is neither used nor recorded. The entry has the form "GetAuthString
  // inventory R", which the expected lists repeat word for word.
  QString GetAuthString(const QString& k, const QString&, const QString& rw) const override {
    asked << QStringLiteral("GetAuthString ") + k + QLatin1Char(' ') + rw;
    return items;
  }
  QString GetAuthStringEX(const QString& k, const QString&, const QString& rw) const override {
    asked << QStringLiteral("GetAuthStringEX ") + k + QLatin1Char(' ') + rw;
    return items;
  }
  // The brackets make an empty factory visible: asked without one and with "W", the entry reads
  // "GetWHAuthWithFactory [] W".
  QString GetWHAuthWithFactory(const QString& f, const QString& rw) const override {
    asked << QStringLiteral("GetWHAuthWithFactory [") + f + QStringLiteral("] ") + rw;
    return warehouses;
  }

 private:
  std::shared_ptr<hostapi::QsLogin> inner_;
};

// Builds the column description that a grid's InitHead takes. Positions follow the list from 0, so
// {"selcol", "keyid"} puts selcol at 0 and keyid at 1; the field name serves as caption too.
QString colInfo(const QStringList& fields) {
  QString xml;
  int position = 0;
  for (const QString& field : fields)
    xml += QStringLiteral(
               "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
               "bNeedSum=\"False\" cFormat=\"\"/>")
               .arg(field)
               .arg(position++);
  return QStringLiteral("<VelaColSet cKey=\"t\" cName=\"t\"><Data>%1</Data></VelaColSet>").arg(xml);
}

// Fixture for the order lines: a work table with three rows, production orders to link them to, a
// login with settable rights and a scripted reference. The helpers compare the link in two places,
// the table (tableLink) and the grid cells (cellLink), because an edit has to change both or
// neither.
class WorkbenchLinks : public WorkbenchWork {
 protected:
  void SetUp() override {
    // The base goes first: the login wrapped below, the log and the form come from it.
    WorkbenchWork::SetUp();
    rights = std::make_shared<RightsLogin>(login);
    session().g_oLogin = rights;
    body = makeTable("LinkBody", QStringLiteral("keyid int, idemandtype int, cdemandid nvarchar(40), "
                                                "mocode nvarchar(30) null, moseq int null, modid int null"));
    source = std::make_shared<ScriptedSource>(log, login->AccountConnection(), QString(), body, QString());
    session().g_oDataSource = source;
    // One row for each kind of demand: row 1 belongs to a sales-order line (type 1), row 2 to a
    // sales order (type 5), row 3 to no demand (type 0). The link columns start as null.
    exec(QStringLiteral("insert into ") + body +
         QStringLiteral(" (keyid, idemandtype, cdemandid) values (1, 1, N'SOD-A'), (2, 5, N'SO-5'), (3, 0, N'')"));
    writeOrders();
    reloadLines();
  }

  void exec(const QString& sql, const db::BoundValues& values = {}) {
    db::executeText(login->AccountConnection(), sql, values);
  }
  // A missing row gives an invalid QVariant, which turns into 0 or an empty string at the callers.
  QVariant scalar(const QString& sql) {
    db::Recordset rs = db::openText(login->AccountConnection(), sql);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  }

  // Production orders of the test (codes "WL..."): released and not, of an
  // LP special-order item and of a plain item, for a sales-order line
  // (type 1), a sales order (5) and no demand, two codes sharing digits.
  void writeOrders() {
    // The fixed sort order picks the same item on each run over the same data.
    lpItem = scalar(QStringLiteral("select top 1 cInvCode from Inventory where cSRPolicy = N'LP' and bspecialorder = 1 "
                                   "and iId is not null order by cInvCode"))
                 .toString();
    lpItemId = scalar(QStringLiteral("select iId from Inventory where cInvCode = N'") + lpItem + "'").toInt();
    plainItem = scalar(QStringLiteral("select top 1 cInvCode from Inventory where isnull(bspecialorder,0) = 0 "
                                      "order by cInvCode"))
                    .toString();
    // A fatal assertion leaves just this function, and SetUp goes on. GoogleTest then skips the
    // test body because SetUp recorded a fatal failure.
    ASSERT_FALSE(lpItem.isEmpty());
    ASSERT_FALSE(plainItem.isEmpty());
    // Clears what an earlier test left. The details must go first, since they are found through
    // their order heads; with the heads deleted, the subselect would find nothing and the details
    // would stay.
    exec(QStringLiteral(
        "delete from mom_orderdetail where MoId in (select MoId from mom_order where MoCode like N'WL%')"));
    exec(QStringLiteral("delete from mom_order where MoCode like N'WL%'"));
    // One production-order line. Status 3 is the released one that the form's condition asks for,
    // and 1 stands for a line not released; lp chooses between the two items picked above.
    struct Line {
      const char* code;
      int seq;
      bool lp;
      int status;
      int soType;
      const char* soDid;
    };
    // Each line but the plain matches breaks one condition: WL2601/3 by its status, WL2602 by its
    // item, WL2603 by its demand, WL2604 by having none. WL26010 contains the text WL2601, so a
    // search by part finds both orders and the exact code has to win.
    const Line lines[] = {
        {"WL2601", 1, true, 3, 1, "SOD-A"},  {"WL2601", 2, true, 3, 1, "SOD-A"},  {"WL2601", 3, true, 1, 1, "SOD-A"},
        {"WL26010", 1, true, 3, 1, "SOD-A"}, {"WL2602", 1, false, 3, 1, "SOD-A"}, {"WL2603", 1, true, 3, 5, "SO-5"},
        {"WL2604", 1, true, 3, 0, ""},
    };
    for (const Line& l : lines) {
      const QString code = QString::fromLatin1(l.code);
      // A code with several lines gets one head: WL2601 comes up three times and is inserted the
      // first time only.
      if (scalar(QStringLiteral("select count(*) from mom_order where MoCode = N'") + code + "'").toInt() == 0)
        exec(QStringLiteral("insert into mom_order (MoCode) values (?)"), {{QString(), code}});
      // The insert gives no MoId, so the id has to be read back before the detail can refer to it.
      const int moId = scalar(QStringLiteral("select MoId from mom_order where MoCode = N'") + code + "'").toInt();
      // Six markers, filled in this order: order id, line number, item, status, demand type,
      // demand id. The quantities are fixed at 1 and the by-product flag at 0, which the form's
      // condition requires.
      exec(QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, Status, ByproductFlag, "
                          "SoType, SoDId) values (?, ?, ?, 1, 1, ?, 0, ?, ?)"),
           {{QString(), moId},
            {QString(), l.seq},
            {QString(), l.lp ? lpItem : plainItem},
            {QString(), l.status},
            {QString(), l.soType},
            {QString(), QString::fromLatin1(l.soDid)}});
    }
  }
  // The line id is made by the database and differs between runs, so the expected links are built
  // from this lookup. It gives 0 for a line that does not exist.
  int modid(const char* code, int seq) {
    return scalar(QStringLiteral("select d.MoDId from mom_orderdetail d inner join mom_order m on m.MoId = d.MoId "
                                 "where m.MoCode = N'%1' and d.SortSeq = %2")
                      .arg(QString::fromLatin1(code))
                      .arg(seq))
        .toInt();
  }

  // Sorting by keyid makes grid row n hold keyid n, with the header in row 0. The tests depend on
  // it when they pass the same number to editLine, cellLink and tableLink.
  void reloadLines() {
    hostapi::VouchList& lines = grid("ListtopRight");
    lines.InitHead(colInfo({"selcol", "keyid", "idemandtype", "cdemandid", "mocode", "moseq", "modid"}));
    loadGrid("ListtopRight", QStringLiteral("select N'' as selcol, keyid, idemandtype, cdemandid, mocode, moseq, "
                                            "modid from ") +
                                 body + QStringLiteral(" order by keyid"));
  }
  // The link of an order line as the table holds it: "code|seq|modid".
  QString tableLink(int keyid) {
    db::Recordset rs =
        db::openText(login->AccountConnection(),
                     QStringLiteral("select mocode, moseq, modid from ") + body + QStringLiteral(" where keyid = ?"),
                     {{QString(), keyid}});
    QStringList parts;
    for (int i = 0; i < 3; ++i)
      parts << (rs.Fields(i).Value().isNull() ? QStringLiteral("-") : rs.Fields(i).Value().toString());
    return parts.join(QLatin1Char('|'));
  }
  // A cell holds text and knows no null, so a missing part is simply empty here: "WL2601||" where
  // tableLink says "WL2601|-|-".
  QString cellLink(int row) {
    hostapi::VouchList& lines = grid("ListtopRight");
    return QStringList{lines.TextMatrix(row, QStringLiteral("mocode")), lines.TextMatrix(row, QStringLiteral("moseq")),
                       lines.TextMatrix(row, QStringLiteral("modid"))}
        .join(QLatin1Char('|'));
  }
  // The clerk's edit of a link cell: answers what the grid keeps.
  QString editLine(int row, const char* column, const QString& value) {
    hostapi::VouchList& lines = grid("ListtopRight");
    const int col = lines.GetColIndex(QString::fromLatin1(column));
    EXPECT_GE(col, 0) << column;
    // Has to be read before the typed text overwrites the cell, because the handler needs it to
    // refuse an edit and the catch below to undo one.
    const QString oldValue = lines.TextMatrix(row, col);
    QString newValue = value;
    lines.setTextMatrix(row, col, value);
    // The guard takes the rethrown error and reports it to the clerk, so the lines after it still
    // run and put the cell right.
    form->guard([&] {
      try {
        form->ListtopRight_LinkEdit(row, col, newValue, oldValue);
      } catch (...) {
        // An edit that raised counts as not made, so the old text goes back into the cell. The
        // rethrow is needed for the message.
        newValue = oldValue;
        throw;
      }
    });
    lines.setTextMatrix(row, col, newValue);
    return newValue;
  }
  // Sets a link in cells and table as a starting point.
  void setLink(int keyid, const QString& code, const QVariant& seq, const QVariant& id) {
    // A null code is stored as null, but an empty non-null QString would be stored as ''. The
    // types are named because a null value cannot tell its own.
    exec(QStringLiteral("update ") + body + QStringLiteral(" set mocode = ?, moseq = ?, modid = ? where keyid = ?"),
         {{QString(), code.isNull() ? QVariant() : QVariant(code), db::DataType::VarWChar},
          {QString(), seq, db::DataType::Integer},
          {QString(), id, db::DataType::Integer},
          {QString(), keyid}});
    // The grid is loaded again so that an edit starts from cells that agree with the table.
    reloadLines();
  }

  std::shared_ptr<RightsLogin> rights;
  QString body, lpItem, plainItem;
  int lpItemId = 0;
  // Tests change the object behind this pointer and never replace the pointer, so service objects
  // made earlier keep reporting to the same script.
  std::shared_ptr<RefScript> ref = std::make_shared<RefScript>();
  // Registers the fake under the class name by which the form creates its reference. The factory
  // runs at each creation and hands out a new service over the shared script.
  com::ScopedClass refClass{QString::fromUtf16(hostapi::kRefServiceClassName),
                            [this] { return std::make_shared<FakeRefService>(ref); }};
};

// ---- production-order link ---------------------------------------------------

TEST_F(WorkbenchLinks, TypedCodeAsATable) {
  const QString bad = text("Wareside.Earmarklot.Workbench.BadMoCode");
  struct Case {
    const char* name;
    int row;
    QVariant startSeq;  // the line number the row holds
    QString typed;
    QString kept;  // what the cell keeps
    QString link;  // the table's link afterwards
    QStringList messages;
  };
  const QString l2 = QString::number(modid("WL2601", 2));
  const Case cases[] = {
      {"exact code, no line: the code only", 1, QVariant(), "WL2601", "WL2601", "WL2601|-|-", {}},
      {"exact code among codes containing it", 1, QVariant(), "wl2601", "WL2601", "WL2601|-|-", {}},
      {"a part naming one order: its full code", 1, QVariant(), "26010", "WL26010", "WL26010|-|-", {}},
      {"a part naming two orders", 1, QVariant(), "260", "", "-|-|-", {bad}},
      {"code with a line: the line's id too", 1, 2, "WL2601", "WL2601", "WL2601|2|" + l2, {}},
      {"a line not released", 1, 3, "WL2601", "", "-|3|-", {bad}},
      {"line 0 is no line", 1, 0, "WL2601", "WL2601", "WL2601|0|-", {}},
      {"no such order", 1, QVariant(), "NOPE", "", "-|-|-", {bad}},
      {"a quote", 1, QVariant(), "WL'2601", "", "-|-|-", {bad}},
      {"a plain item's order", 1, QVariant(), "WL2602", "", "-|-|-", {bad}},
      {"another demand's order", 1, QVariant(), "WL2603", "", "-|-|-", {bad}},
      {"a sales order's own", 2, QVariant(), "WL2603", "WL2603", "WL2603|-|-", {}},
      {"no demand: any demand's order", 3, QVariant(), "WL2603", "WL2603", "WL2603|-|-", {}},
      {"an order made for no demand", 3, QVariant(), "WL2604", "", "-|-|-", {bad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has no where clause on purpose: the cases use different rows, and a link left by an earlier
    // case would otherwise stay.
    exec(QStringLiteral("update ") + body + QStringLiteral(" set mocode = null, moseq = null, modid = null"));
    setLink(c.row, QString(), c.startSeq, QVariant());
    // The result is dropped. The call takes away messages from the preparation, so that the check
    // at the end sees those of the edit alone.
    shown();
    EXPECT_EQ(editLine(c.row, "mocode", c.typed), c.kept);
    EXPECT_EQ(tableLink(c.row), c.link);
    EXPECT_EQ(shown(), c.messages);
  }
}

// Typing a line number keeps the code and looks up the line's id. A refused number brings back the
// old one, unlike a refused code, which leaves the cell empty.
TEST_F(WorkbenchLinks, TypedLineAsATable) {
  const QString bad = text("Wareside.Earmarklot.Workbench.BadMoSeq");
  struct Case {
    const char* name;
    QString code;  // the code the row holds
    QString typed;
    QString kept;
    QString link;
    QStringList messages;
  };
  const QString l1 = QString::number(modid("WL2601", 1));
  const QString l2 = QString::number(modid("WL2601", 2));
  const Case cases[] = {
      {"a released line", "WL2601", "2", "2", "WL2601|2|" + l2, {}},
      {"blanks around", "WL2601", " 2 ", "2", "WL2601|2|" + l2, {}},
      {"a line not released", "WL2601", "3", "1", "WL2601|1|" + l1, {bad}},
      {"line 0", "WL2601", "0", "1", "WL2601|1|" + l1, {bad}},
      {"no number", "WL2601", "x", "1", "WL2601|1|" + l1, {bad}},
      {"a fraction", "WL2601", "1.5", "1", "WL2601|1|" + l1, {bad}},
      {"empty: the code stays", "WL2601", "", "", "WL2601|-|-", {}},
      {"no code yet", "", "1", "1", "-|1|" + l1, {text("Wareside.Earmarklot.Workbench.MoCodeFirst")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Turns the empty text into a null QString, so that setLink stores null and the table reads
    // "-" for the code, as the last case expects.
    setLink(1, c.code.isEmpty() ? QString() : c.code, 1, l1.toInt());
    shown();
    EXPECT_EQ(editLine(1, "moseq", c.typed), c.kept);
    EXPECT_EQ(tableLink(1), c.link);
    // Rewrites the expected table text in the cells' form: "WL2601|-|-" becomes "WL2601||".
    EXPECT_EQ(cellLink(1), c.link.split('|').replaceInStrings(QStringLiteral("-"), QString()).join('|'));
    EXPECT_EQ(shown(), c.messages);
  }
}

TEST_F(WorkbenchLinks, ClearingTheCodeClearsTheWholeLink) {
  setLink(1, QStringLiteral("WL2601"), 2, modid("WL2601", 2));
  EXPECT_EQ(editLine(1, "mocode", QString()), QString());
  // The code is stored as an empty text, not as null, while line number and id become null; hence
  // the empty first part before two dashes.
  EXPECT_EQ(tableLink(1), QStringLiteral("|-|-"));
  EXPECT_EQ(cellLink(1), QStringLiteral("||"));
}

// Covers setting and clearing for both columns, since each of the four ways ends in an update that
// can fail.
TEST_F(WorkbenchLinks, AFailingUpdateLeavesCellsAndTableAsTheyWere) {
  const QString l1 = QString::number(modid("WL2601", 1));
  struct Case {
    const char* column;
    QString typed;
  };
  for (const Case& c : {Case{"mocode", "WL26010"}, Case{"mocode", ""}, Case{"moseq", "2"}, Case{"moseq", ""}}) {
    SCOPED_TRACE(std::string(c.column) + " " + c.typed.toStdString());
    setLink(1, QStringLiteral("WL2601"), 1, l1.toInt());
    shown();
    {
      // Armed in a block of its own: setLink runs an update as well, and would hit the fault in
      // the next round if it were still active.
      db::testing::StatementFault fault(QStringLiteral("update "));
      editLine(1, c.column, c.typed);
      // Without this the checks below would also pass for an edit that never got as far as its
      // update.
      EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(tableLink(1), "WL2601|1|" + l1);
    EXPECT_EQ(cellLink(1), "WL2601|1|" + l1);
    // Just the number of messages is checked, because the text comes from the failing statement.
    EXPECT_EQ(shown().size(), 1);
  }
}

// The handler writes the chosen code, line and id together, whichever of the two link cells was
// asked, and returns the text for the asked cell. From the same chosen row, mocode gets "WL2601"
// and moseq gets "2".
TEST_F(WorkbenchLinks, TheReferenceFillsTheLinkAndAnswersTheAskedCell) {
  const int l2 = modid("WL2601", 2);
  struct Case {
    const char* name;
    const char* column;
    QString rows;
    QString error;
    QString ret;
    QString link;
    QStringList messages;
  };
  const QString chosen = QStringLiteral("select N'WL2601' as mocode, 2 as moseq, %1 as modid").arg(l2);
  // The failure case brings a chosen row along with its error text and a true return, so it shows
  // that the text alone must stop the link from being written. In the cancelled case there is no
  // recordset and no text, so nothing changes and nothing is said.
  const Case cases[] = {
      {"chosen from the code", "mocode", chosen, "", "WL2601", QStringLiteral("WL2601|2|%1").arg(l2), {}},
      {"chosen from the line", "moseq", chosen, "", "2", QStringLiteral("WL2601|2|%1").arg(l2), {}},
      {"null fields",
       "moseq",
       "select N'WL2601' as mocode, cast(null as int) as moseq, cast(null as int) as modid",
       "",
       "",
       "WL2601|-|-",
       {}},
      {"cancelled", "mocode", "", "", "", "-|-|-", {}},
      {"a failure", "mocode", chosen, "no reference", "", "-|-|-", {"no reference"}},
      {"another column", "cdemandid", chosen, "", "", "-|-|-", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("update ") + body + QStringLiteral(" set mocode = null, moseq = null, modid = null"));
    reloadLines();
    shown();
    *ref = RefScript();
    ref->rows = c.rows;
    ref->error = c.error;
    QString ret;
    form->guard([&] { form->ListtopRight_LinkBrowse(ret, 1, grid("ListtopRight").GetColIndex(c.column)); });
    EXPECT_EQ(ret, c.ret);
    EXPECT_EQ(tableLink(1), c.link);
    EXPECT_EQ(cellLink(1), QString(c.link).split('|').replaceInStrings(QStringLiteral("-"), QString()).join('|'));
    EXPECT_EQ(shown(), c.messages);
    // A column outside the link must not open the reference, so its properties were never set and
    // the checks below do not apply.
    if (QString::fromLatin1(c.column) == QLatin1String("cdemandid")) {
      EXPECT_TRUE(ref->calls.isEmpty());
      continue;
    }
    EXPECT_EQ(ref->calls, QStringList{"ShowRefSecond"});
    EXPECT_EQ(ref->refId, "mom_orderdetailref");
    EXPECT_EQ(ref->mode, 0);
    EXPECT_FALSE(ref->web);
    EXPECT_EQ(ref->meta,
              "<Ref><RefSet   bMultiSel='0' bAuth='0'  /><RefColSet cancelOrderby='{all}'  "
              "mustSelectColumns='free1,free2,free3,free4,free5,free6,free7,free8,free9,free10'/></Ref>");
    // Type and demand id come from the row asked for: row 1 has type 1 and SOD-A.
    EXPECT_TRUE(ref->filter.contains(" sotype = N'1'"));
    EXPECT_TRUE(ref->filter.contains(" sodid = N'SOD-A'"));
  }
}

// Runs the link cell against the host's own reference and its dialog, to show that the condition
// and settings the form hands over work there too.
TEST_F(WorkbenchLinks, PickingALineInTheHostReferenceLinksIt) {
  // Takes the place of the fixture's fake for the length of this test.
  com::ScopedClass real{QString::fromUtf16(hostapi::kRefServiceClassName),
                        [] { return std::make_shared<host::referclient::RefService>(); }};
  const int l2 = modid("WL2601", 2);
  QStringList offered;
  // Queued before the browse call, which opens the dialog and returns only once it is closed. The
  // function acts as the clerk inside it.
  script.answerDialog(
      [&](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        // Stays -1 if the wanted line is not offered. No row is selected then, and the checks on
        // the link fail.
        int pick = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
          // Column 0 of the picker holds the line's id, column 3 the order code and column 4 the
          // line number.
          offered << table->item(r, 3)->text() + QLatin1Char('/') + table->item(r, 4)->text();
          if (table->item(r, 0)->text() == QString::number(l2)) pick = r;
        }
        table->selectRow(pick);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  QString ret;
  form->guard([&] { form->ListtopRight_LinkBrowse(ret, 1, grid("ListtopRight").GetColIndex("moseq")); });
  // Released lines of LP special-order items made for the line's demand.
  EXPECT_EQ(offered, (QStringList{"WL2601/1", "WL2601/2", "WL26010/1"}));
  EXPECT_EQ(ret, "2");
  EXPECT_EQ(tableLink(1), QStringLiteral("WL2601|2|%1").arg(l2));
  EXPECT_EQ(cellLink(1), QStringLiteral("WL2601|2|%1").arg(l2));
  EXPECT_TRUE(shown().isEmpty());
}

// Checks the text of the condition and then runs it, since a quote wrongly doubled would show up
// as an engine error.
TEST_F(WorkbenchLinks, TheReferenceConditionTakesRightsOnIidAndQuotesDoubled) {
  rights->items = QStringLiteral("1,2");
  // The doubled quote belongs to this statement; the row then holds O'Neil, and the form has to
  // double the quote again when it builds the condition.
  exec(QStringLiteral("update ") + body +
       QStringLiteral(" set cdemandid = N'O''Neil', mocode = N'WL2601' where keyid = 1"));
  reloadLines();
  QString ret;
  form->guard([&] { form->ListtopRight_LinkBrowse(ret, 1, grid("ListtopRight").GetColIndex("mocode")); });
  EXPECT_TRUE(ref->filter.contains(" ( iid IN (1,2) ) ")) << ref->filter.toStdString();
  // Inside the reference the rights term stands on the bare column name, while getMoDetailSql
  // writes the same term as i.iid.
  EXPECT_FALSE(ref->filter.contains("i.iid"));
  EXPECT_TRUE(ref->filter.contains(" sodid = N'O''Neil'")) << ref->filter.toStdString();
  // The code already in the row is handed over as the fill text.
  EXPECT_EQ(ref->fillText, "WL2601");
  // The condition runs as the reference's: no line of another demand.
  const QString count = QStringLiteral(
                            "select count(*) from v_mom_orderdetail v left join inventory i on v.invcode = "
                            "i.cinvcode where ") +
                        ref->filter;
  // No order line has O'Neil as its demand, so the right count is 0.
  EXPECT_EQ(scalar(count).toInt(), 0);
}

// Pins the exact condition text, with order and blanks, in the form with the values written in.
// The form with bound values is checked by running it.
TEST_F(WorkbenchLinks, MoDetailTermsAsATable) {
  const QString base = " byProductflag=0 and isnull(sotype,0)  in (1,3,4,5,6)  and isnull(status,0) = 3 ";
  const QString lp =
      " and invcode in (select cinvcode from inventory i with (nolock) where isnull(i.csrpolicy,'') "
      "=N'lp'  and  isnull(i.bspecialorder,0) = 1)";
  struct Case {
    const char* name;
    QString code, seq, type, did, items, subSystem;
    QString where;
    QStringList asked;
  };
  // Empty and "0" both drop the line number and the demand type. In the last case A'1 becomes
  // N'%A''1%', a search by part, whereas line, type and demand id are compared for equality. The
  // sub-system decides who is asked for item rights: ST leads to GetAuthString, PU to
  // GetAuthStringEX.
  const Case cases[] = {
      {"none", "", "", "", "", "", "ST", base + lp, {"GetAuthString inventory R"}},
      {"zeros left out", "", "0", "0", "", "", "ST", base + lp, {"GetAuthString inventory R"}},
      {"every term in order",
       "A'1",
       "3",
       "1",
       "D'2",
       "7,8",
       "PU",
       base +
           " AND  Mocode like N'%A''1%' AND  moseq = N'3' AND  ( i.iid IN (7,8) )  AND  sotype = N'1' AND  sodid = "
           "N'D''2'" +
           lp,
       {"GetAuthStringEX inventory R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rights->items = c.items;
    rights->subSystem = c.subSystem;
    // Drops the questions recorded for the case before, so the list holds those of the next call.
    rights->asked.clear();
    const auto q = form->getMoDetailSql(c.code, c.seq, c.type, c.did, false);
    EXPECT_EQ(q.where, c.where);
    EXPECT_TRUE(q.sql.endsWith("  where " + c.where));
    EXPECT_TRUE(q.sql.startsWith("select v.MoDId,v.MDept as depcode,"));
    EXPECT_TRUE(q.values.empty());
    // Checked before the second getMoDetailSql call, which would ask for the rights again and
    // lengthen the list.
    EXPECT_EQ(rights->asked, c.asked);
    // Bound: the same terms, markers in place of the values.
    const auto b = form->getMoDetailSql(c.code, c.seq, c.type, c.did, true);
    EXPECT_FALSE(b.where.contains("A'1"));
    // The rows do not matter. Opening raises an error if the statement is malformed or its markers
    // and values do not fit together.
    db::openText(login->AccountConnection(), b.sql, b.values);  // runs on the engine
  }
}

// The argument is the keyid as text and the answer that row's demand id: "2" gives SO-5. A key
// without a row raises an error and does not come back as an empty text.
TEST_F(WorkbenchLinks, AMissingOrderLineRaises) {
  // Written out as try and catch because both the number and the text of the error are compared.
  try {
    form->getOrderInfo(QStringLiteral("99"));
    ADD_FAILURE() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 0x80040064L);
    EXPECT_EQ(QString::fromUtf8(e.what()), "getOrderInfo:" + text("Wareside.Earmarklot.Workbench.NoOrderLine"));
  }
  EXPECT_EQ(form->getOrderInfo(QStringLiteral("2")), "SO-5");
}

TEST_F(WorkbenchLinks, LinkCellsOpenOnlyInReserveMode) {
  hostapi::VouchList& lines = grid("ListtopRight");
  const int code = lines.GetColIndex("mocode"), seq = lines.GetColIndex("moseq"), id = lines.GetColIndex("modid");
  // Locks the id cell beforehand to show that the handler leaves this column alone. The column
  // comes before the row in this call; isCellEditable takes the row first.
  lines.DisableTextMatrix(true, id, 2);
  // The handler works on the grid's current row, so this has to come before the call.
  lines.setRow(2);
  form->ListtopRight_LinkRowChanged();
  EXPECT_TRUE(lines.isCellEditable(2, code));
  EXPECT_TRUE(lines.isCellEditable(2, seq));
  EXPECT_FALSE(lines.isCellEditable(2, id));  // left as it was
  {
    auto* radio = static_cast<QRadioButton*>(form->control(QStringLiteral("rFree")));
    // Keeps the radio button's own signals from running the form's code for a mode change. The
    // test wants just the checked state, which the handler reads.
    const QSignalBlocker quiet(radio);
    radio->setChecked(true);
  }
  form->ListtopRight_LinkRowChanged();
  EXPECT_FALSE(lines.isCellEditable(2, code));
  EXPECT_FALSE(lines.isCellEditable(2, seq));
  // Row 1 was never the current row, so switching the mode must not have locked it.
  EXPECT_TRUE(lines.isCellEditable(1, code));  // only the current row
}

// ---- due date ----------------------------------------------------------------

constexpr char kDemand[] =
    "select N'' as selcol, N'1' as keyid, N'A' as cinvcode, 5 as bcylqty, 0 as ylcyqty, 5 as wylqty, 0 as yfpqty, "
    "N'2024-01-01' as reservdvdate, N'Pe' as csrpolicy union all "
    "select N'', N'2', N'B', 6, 0, 6, 0, N'2024-01-02', N'lp' union all "
    "select N'', N'3', N'C', 7, 0, 7, 0, N'2024-01-03', N'pe'";

// Fixture for the demand grid and the due-date button. It builds on the base directly, so neither
// the link table nor the rights login is in play.
class WorkbenchDueDate : public WorkbenchWork {
 protected:
  // Loads the grid in reserve mode with the session's own column set. A test that wants release
  // mode has to switch it after this call.
  void fill(const char* select = kDemand) {
    session().g_bReserveMode = true;
    grid("ListMid").InitHead(session().g_oColSetPreReserv->getColInfo());
    loadGrid("ListMid", QString::fromLatin1(select));
  }
  // Starts at 1 because row 0 is the header. A grid loaded with a blank row gives one empty text.
  QStringList dates() {
    QStringList out;
    for (int r = 1; r < grid("ListMid").rows(); ++r)
      out << grid("ListMid").TextMatrix(r, QStringLiteral("reservdvdate"));
    return out;
  }
  // Puts the text in as it is, so that a test can enter blanks around a date or something that is
  // no date.
  void setDate(const QString& d) { control<QLineEdit>("EdtDvDate")->setText(d); }
};

// The button asks once and then dates the rows whose policy is pe, in either case of letters; rows
// with lp keep their date. With no such row, or in release mode, it does not ask.
TEST_F(WorkbenchDueDate, CasesAsATable) {
  struct Case {
    const char* name;
    bool reserve;
    const char* rows;
    QString date;
    int answer;  // to the question; 0: none asked
    QStringList calls;
    QStringList dates;
    QStringList messages;
  };
  const QString question = text("Vela.ST.V870.00536");
  const QStringList old{"2024-01-01", "2024-01-02", "2024-01-03"};
  // In the first case the text is trimmed and rows 1 ("Pe") and 3 ("pe") are written, while row 2
  // keeps 2024-01-02. An empty text is a valid answer and clears the date. 2024-13-45 is refused
  // after the question, with one message and not one for each row. A single row with an empty key
  // counts as no data: no question and no message.
  const Case cases[] = {
      {"mixed policies: the pe rows",
       true,
       kDemand,
       " 2024-07-01 ",
       ui::Yes,
       {"updateReservdvDate 1 2024-07-01", "updateReservdvDate 3 2024-07-01"},
       {"2024-07-01", "2024-01-02", "2024-07-01"},
       {question}},
      {"empty clears",
       true,
       kDemand,
       "",
       ui::Yes,
       {"updateReservdvDate 1 ", "updateReservdvDate 3 "},
       {"", "2024-01-02", ""},
       {question}},
      {"no", true, kDemand, "2024-07-01", ui::No, {}, old, {question}},
      {"no date: refused once",
       true,
       kDemand,
       "2024-13-45",
       ui::Yes,
       {},
       old,
       {question, text(earmarklot::kDueDateNotADateKey)}},
      {"release mode", false, kDemand, "2024-07-01", 0, {}, old, {}},
      {"no pegged row: told so, nothing asked",
       true,
       "select N'' as selcol, N'1' as keyid, N'A' as cinvcode, 5 as bcylqty, 0 as ylcyqty, 5 as wylqty, 0 as yfpqty, "
       "N'2024-01-01' as reservdvdate, N'LP' as csrpolicy union all "
       "select N'', N'2', N'B', 6, 0, 6, 0, N'2024-01-02', N'lp'",
       "2024-07-01",
       0,
       {},
       {"2024-01-01", "2024-01-02"},
       {text("Wareside.Earmarklot.Workbench.NoPeggedRowForDueDate")}},
      {"no data row",
       true,
       "select N'' as selcol, N'' as keyid, N'' as cinvcode, 0 as bcylqty, 0 as ylcyqty, "
       "0 as wylqty, 0 as yfpqty, N'' as reservdvdate, N'pe' as csrpolicy",
       "2024-07-01",
       0,
       {},
       {""},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.rows);
    // Must follow fill, which turns reserve mode on.
    session().g_bReserveMode = c.reserve;
    setDate(c.date);
    // Cleared after loading, so the log holds just the source calls made by the button.
    log->clear();
    shown();
    // An answer is prepared only where a question is expected.
    if (c.answer) script.answerMsgBox(c.answer, question);
    form->guard([&] { form->BtnDvDate_Click(); });
    EXPECT_EQ(*log, c.calls);
    EXPECT_EQ(dates(), c.dates);
    EXPECT_EQ(shown(), c.messages);
  }
}

// The pegged rows take the date together or not at all: a row whose update
// fails, or that the source refuses, leaves every row and cell as it was,
// those written before it too, and the clerk is told why.
TEST_F(WorkbenchDueDate, OneRowFailingLeavesEveryRowAsItWas) {
  const QString table =
      makeTable("Inv", QStringLiteral("keyid int, csrpolicy nvarchar(2), reservdvdate datetime null"));
  // The writer below uses the login's own connection, so its updates belong to the transaction the
  // form opens, and a rollback takes them back.
  db::Connection conn = login->AccountConnection();
  db::executeText(conn, QStringLiteral("insert into ") + table +
                            QStringLiteral(" (keyid, csrpolicy, reservdvdate) values (1, N'pe', '2024-01-01'), "
                                           "(2, N'pe', '2024-01-02'), (3, N'pe', '2024-01-03')"));
  struct Case {
    const char* name;
    long failing;  // the row whose update fails
    long refused;  // the row the source refuses
  };
  // A 0 matches no key and switches that kind of failure off. In the first case row 1 is already
  // written when row 2 fails; in the second, rows 1 and 2 are written when row 3 is refused.
  const Case cases[] = {{"the second row's update fails", 2, 0}, {"the last row is refused", 0, 3}};
  const QStringList old{"2024-01-01", "2024-01-02", "2024-01-03"};
  // The table is not filled again between the cases: the second one starts from the old dates
  // because the first was rolled back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives outside the writer, which arms it but returns before the checks can ask whether it
    // fired.
    std::unique_ptr<db::testing::StatementFault> fault;
    QStringList written;
    source->dueDateWriter = [&](long key, const QVariant& d, QString& error) {
      if (key == c.refused) {
        error = QStringLiteral("refused");
        return false;
      }
      // Armed on reaching the failing row and not earlier; otherwise the update of row 1 would be
      // the one to fail and there would be nothing to undo.
      if (key == c.failing) fault = std::make_unique<db::testing::StatementFault>(QStringLiteral("update"));
      try {
        // A null pointer means the date was written.
        const bool ok = earmarklot::defaultwh::setReservDueDate(conn, table, key, d) == nullptr;
        if (ok) written << QString::number(key);
        return ok;
      } catch (const std::exception& e) {
        // The failure is passed on in the way the source reports one, as false with a text, and
        // the form shows that text.
        error = QString::fromUtf8(e.what());
        return false;
      }
    };
    fill(
        "select N'' as selcol, N'1' as keyid, N'A' as cinvcode, 1 as bcylqty, 0 as ylcyqty, 1 as wylqty, "
        "0 as yfpqty, N'2024-01-01' as reservdvdate, N'pe' as csrpolicy union all "
        "select N'', N'2', N'A', 1, 0, 1, 0, N'2024-01-02', N'pe' union all "
        "select N'', N'3', N'A', 1, 0, 1, 0, N'2024-01-03', N'pe'");
    setDate(QStringLiteral("2024-07-01"));
    shown();
    script.answerMsgBox(ui::Yes);
    form->guard([&] { form->BtnDvDate_Click(); });
    if (c.failing) {
      // Null here would mean that the writer never got to the failing row. The assertion protects
      // the calls that follow.
      ASSERT_NE(fault, nullptr);
      EXPECT_TRUE(fault->fired());
      fault.reset();
    }
    // a row was written before the failure, and is undone with the rest
    EXPECT_FALSE(written.isEmpty());
    // The form must have ended its transaction; an open one would still hold the written rows.
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(dates(), old);
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select reservdvdate from ") + table + QStringLiteral(" order by keyid"));
    QStringList held;
    // Brings the stored dates into the form of the cells, so that table and grid can be compared
    // with the same list.
    for (; !rs.Eof(); rs.MoveNext()) held << rs.Fields(0).Value().toDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(held, old);
    const QStringList messages = shown();
    // The question comes first and the reason second. The assertion keeps the look at the last
    // message below from passing on the question alone.
    ASSERT_EQ(messages.size(), 2);
    if (c.refused)
      EXPECT_EQ(messages.back(), QStringLiteral("refused"));
    else
      EXPECT_FALSE(messages.back().isEmpty());
  }
}

// All pegged rows dated go to the table in one transaction.
TEST_F(WorkbenchDueDate, EveryPeggedRowIsWrittenInOneTransaction) {
  const QString table =
      makeTable("Inv", QStringLiteral("keyid int, csrpolicy nvarchar(2), reservdvdate datetime null"));
  db::Connection conn = login->AccountConnection();
  db::executeText(conn, QStringLiteral("insert into ") + table +
                            QStringLiteral(" (keyid, csrpolicy, reservdvdate) values (1, N'pe', '2024-01-01'), "
                                           "(2, N'lp', '2024-01-02'), (3, N'pe', '2024-01-03')"));
  std::vector<bool> inTransaction;
  source->dueDateWriter = [&](long key, const QVariant& d, QString&) {
    inTransaction.push_back(conn.InTransaction());
    return earmarklot::defaultwh::setReservDueDate(conn, table, key, d) == nullptr;
  };
  fill();
  setDate(QStringLiteral("2024-07-01"));
  script.answerMsgBox(ui::Yes);
  form->guard([&] { form->BtnDvDate_Click(); });
  // Two entries, for rows 1 and 3; the lp row between them never reaches the writer.
  EXPECT_EQ(inTransaction, (std::vector<bool>{true, true}));
  // With the dates checked below, this shows a commit: the transaction is over and the new values
  // are still there.
  EXPECT_FALSE(conn.InTransaction());
  const QStringList expected{"2024-07-01", "2024-01-02", "2024-07-01"};
  EXPECT_EQ(dates(), expected);
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select reservdvdate from ") + table + QStringLiteral(" order by keyid"));
  QStringList held;
  for (; !rs.Eof(); rs.MoveNext()) held << rs.Fields(0).Value().toDate().toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(held, expected);
}

// ---- warehouses ----------------------------------------------------------------

class WorkbenchWarehouses : public WorkbenchLinks {};

// The button limits the reference to the clerk's warehouses, lets several be chosen and puts their
// codes into the box, joined by commas.
TEST_F(WorkbenchWarehouses, CasesAsATable) {
  struct Case {
    const char* name;
    QString rights;
    QString rows;
    QString error;
    bool ok;
    QString filter;
    QString box;
    QStringList messages;
  };
  // The rights '01','0''2' become N'01',N'0''2' in the filter, and the chosen code "03 " loses its
  // blank. "None chosen" gives a recordset without rows and empties the box; "cancelled" gives no
  // recordset, and the box keeps "old".
  const Case cases[] = {
      {"limited clerk, two chosen",
       "'01','0''2'",
       "select N'01' as cwhcode, N'A' as cwhname union all select N'03 ', N'C'",
       "",
       true,
       " cwhcode in (N'01',N'0''2')",
       "01,03",
       {}},
      {"no limits: no filter", "", "select N'02' as cwhcode, N'B' as cwhname", "", true, "", "02", {}},
      {"none chosen: empty", "", "select N'02' as cwhcode, N'B' as cwhname where 1=2", "", true, "", "", {}},
      {"cancelled: kept", "", "", "", true, "", "old", {}},
      {"a failure: kept, told", "", "", "no warehouses", false, "", "old", {"no warehouses"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text no case would choose, so keeping the box and emptying it can be told apart.
    control<QLineEdit>("tWHCode")->setText(QStringLiteral("old"));
    rights->warehouses = c.rights;
    rights->asked.clear();
    ref->rows = c.rows;
    ref->error = c.error;
    ref->ok = c.ok;
    ref->calls.clear();
    shown();
    form->guard([&] { form->cmdwh_Click(); });
    EXPECT_EQ(ref->calls, QStringList{"ShowRef"});
    EXPECT_EQ(ref->refId, "Warehouse_AA");
    EXPECT_EQ(ref->mode, 0);
    // The script's filter is not reset between cases. The second case follows one with a filter,
    // so the form has to set an empty one itself.
    EXPECT_EQ(ref->filter, c.filter);
    EXPECT_EQ(ref->meta, "<Ref><RefSet bMultidel='0' bAuth='0' bMultiSel='1'/></Ref>");
    EXPECT_EQ(rights->asked, QStringList{"GetWHAuthWithFactory [] W"});
    EXPECT_EQ(control<QLineEdit>("tWHCode")->text(), c.box);
    EXPECT_EQ(shown(), c.messages);
  }
}

// The host's picker opens with the warehouses the box holds ticked (a code
// the account does not know ticks nothing); the clerk adds one and the box
// holds all three.
TEST_F(WorkbenchWarehouses, ThePickerOpensWithTheBoxsWarehousesTicked) {
  com::ScopedClass real{QString::fromUtf16(hostapi::kRefServiceClassName),
                        [] { return std::make_shared<host::referclient::RefService>(); }};
  // The codes come from the account's own data, as the real reference will show them.
  db::Recordset all;
  all.Open(QStringLiteral("select cWhCode from Warehouse order by cWhCode"), session().g_oLogin->AccountConnection(),
           db::adOpenStatic, db::adLockReadOnly);
  QStringList codes;
  for (; !all.Eof(); all.MoveNext()) codes << all.Fields(0).Value().toString();
  // The test needs three warehouses: two held by the box and one for the clerk to add.
  ASSERT_GE(codes.size(), 3);
  // The codes stand in reverse order around the unknown one, so the result below cannot be a mere
  // copy of this text.
  control<QLineEdit>("tWHCode")->setText(QStringLiteral("%1, NOSUCH,%2").arg(codes[2], codes[0]));
  QStringList ticked;
  script.answerDialog(
      [&](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        for (int r = 0; r < table->rowCount(); ++r) {
          // The tick is read before the next line can set one, so the list holds just what the
          // picker had ticked on opening.
          if (table->item(r, 0)->checkState() == Qt::Checked) ticked << table->item(r, 1)->text();
          if (table->item(r, 1)->text() == codes[1]) table->item(r, 0)->setCheckState(Qt::Checked);
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  form->guard([&] { form->cmdwh_Click(); });
  // The ticks are met in the order of the table, so codes[0] comes first although the box named it
  // last.
  EXPECT_EQ(ticked, (QStringList{codes[0], codes[2]}));
  // NOSUCH drops out, because the box is filled from the ticked rows and not added to.
  EXPECT_EQ(control<QLineEdit>("tWHCode")->text(), codes.mid(0, 3).join(QLatin1Char(',')));
  EXPECT_TRUE(shown().isEmpty());
}

}  // namespace
}  // namespace earmarklottest
