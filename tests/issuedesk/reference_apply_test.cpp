// The frame that applies chosen reference rows to the result list, run with
// both of the refer form's tables (batch stock, inbound vouchers) over one
// five-line list: every cell of line n reads "<column>#n", and every field of
// chosen row X reads "<field>@X" (quantities are numbers). The grid the frame
// asks for the current line is the list as it stood before the call.

#include "refer_lists_support.h"

#include "host/services/core/host_helper_service.h"
#include "issuedesk/core/reference_apply.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace issuedesktest {
namespace {

using issuedesk::references::ApplySite;
using issuedesk::references::ApplyTables;
using issuedesk::references::TakenStock;

// Numbers start at 1 and carry no zero padding, so the stem "cfree" gives "cfree1" up to
// "cfree10". A test asking for the tenth column has to spell it that way.
QStringList numbered(const QString& stem) {
  QStringList names;
  for (int i = 1; i <= 10; ++i) names << stem + QString::number(i);
  return names;
}

// The numbered columns are lower case here ("cfree4"), while the chosen rows spell the same field
// "cFree4", so source and target names differ in letter case. "cvmivencode" is in the list so that
// a copy can be shown to drop a column the line really has.
const QStringList kLineColumns = QStringList{"cinvcode",        "cinvname",
                                             "cmocode",         "imoseq",
                                             "cvenabbname",     "cdepcode",
                                             "cdepname",        "invcode",
                                             "invname",         "crdcode",
                                             "crdname",         "cwhpersoncode",
                                             "cwhpersonname",   "cwhcode",
                                             "cwhname",         "isotype",
                                             "isodid",          "isocode",
                                             "isoseq",          "cbatch",
                                             "cmassunit",       "dmadedate",
                                             "imassdate",       "dvdate",
                                             "cbvencode",       "cvenname",
                                             "cinvouchcode",    "cinvouchtype",
                                             "cvouchcode",      "citemcname",
                                             "cinva_unit",      "iinvexchrate",
                                             "iquantity",       "inum",
                                             "coutvouchtype",   "coutvouchid",
                                             "iomodid",         "allocateid",
                                             "modetailsid",     "momaterialsid",
                                             "iopseq",          "crdname1",
                                             "crdcode1",        "cwhname1",
                                             "cwhcode1",        "iexpiratdatecalcu",
                                             "cexpirationdate", "cvmivencode"} +
                                 numbered("cbatchproperty") + numbered("cfree");

// Issue and return quantities stand side by side, as do the fields of the two sources ("代管商" and
// "供货单位", for example). One chosen row therefore serves both tables, and a wrong pick by either
// shows up as a wrong value.
const QStringList kChosenFields =
    QStringList{"批号",           "保质期单位",   "保质期",     "生产日期",      "失效日期",
                "有效期推算方式", "有效期至",     "代管商编码", "代管商",        "出库数量",
                "出库件数",       "退回数量",     "退回件数",   "供货单位编码",  "供货单位",
                "入库单号",       "入库系统编号", "cvouchtype", "coutvouchtype", "出库系统编号"} +
    numbered("cbatchproperty") + numbered("cFree");

// No column is left out, so a line starts without Nulls. When a copy later reads "<null>", the
// column was not carried over or the chosen row had no value for it; the original line cannot be
// the cause.
Row lineRow(int n) {
  Row row;
  for (const QString& c : kLineColumns) row.push_back({c, QStringLiteral("%1#%2").arg(c).arg(n)});
  return row;
}

// Chosen row `name` with quantity q (pieces q/10, returns q/2, q/20);
// `nulls` fields are left null, `texts` replace fields.
Row chosenRow(const QString& name, int q, const QStringList& nulls = {},
              const std::vector<std::pair<QString, QString>>& texts = {}) {
  // With q = 10 the row issues 10 in 1 piece and returns 5 in 0.5 pieces. The four numbers differ,
  // so the value found in the list tells which pair was applied.
  Row row;
  for (const QString& f : kChosenFields) {
    // A Null is made by leaving the field out of the row altogether, which is not the same as an
    // empty text. The skip comes before `texts` is looked at, so a field named in both stays Null.
    if (nulls.contains(f)) continue;
    QString value = f + QLatin1Char('@') + name;
    if (f == QStringLiteral("出库数量")) value = QString::number(q);
    if (f == QStringLiteral("出库件数")) value = QString::number(q / 10.0);
    if (f == QStringLiteral("退回数量")) value = QString::number(q / 2.0);
    if (f == QStringLiteral("退回件数")) value = QString::number(q / 20.0);
    // The default method is one that translates to code "1", so tests that don't care about expiry
    // still see a code that differs from both "0" and the line's own text.
    if (f == QStringLiteral("有效期推算方式")) value = QStringLiteral("按月");
    for (const auto& [k, v] : texts)
      if (k == f) value = v;
    row.push_back({f, value});
  }
  return row;
}

// Lets one test body run over both tables. `tables` is a function pointer, so the tables are
// fetched when a test calls it and not while the namespace constants are being set up. `inVouch`
// picks the expected value wherever the two tables differ.
struct Kind {
  const char* name;
  const ApplyTables& (*tables)();
  bool inVouch;
};
const Kind kKinds[] = {{"batch", &issuedesk::references::batchReferenceTables, false},
                       {"inbound", &issuedesk::references::inVouchReferenceTables, true}};

// Holds the list under change, the untouched grid copy, and the switches that the site's callbacks
// read. `apply` runs the frame on `list_`; `at`, `line` and `column` then read the result back.
// Line numbers are 1-based throughout.
class ReferenceApplyTest : public ::testing::Test {
 protected:
  // Besides the framework's own call before a test, the loops call this by hand to start the next
  // kind or case afresh. It replaces `site_` and clears the flags, so a mode, a ticked box, a
  // failure switch or `recordHandOvers()` must be set after it, or the setting is lost.
  void SetUp() override {
    std::vector<Row> rows;
    for (int n = 1; n <= 5; ++n) rows.push_back(lineRow(n));
    list_ = listOf(kLineColumns, rows).document();
    // A clone and not a second handle: changes that `apply` makes to `list_` must not reach the
    // grid, or a later call would be given an already altered line.
    grid_ = list_.cloneDocument();
    ticked_ = boxFails_ = lineFails_ = false;
    boxReads_ = 0;
    log_.clear();
    site_ = ApplySite{};
    site_.helper = &helper_;
    // The callback reads `ticked_` and `boxFails_` when it is called, so a test may change them
    // after SetUp. The counter goes up before the throw, so a failed reading counts as a reading
    // too.
    site_.returnTicked = [this] {
      ++boxReads_;
      if (boxFails_) throw std::runtime_error("the layout has no box tl");
      return ticked_;
    };
    // Answers with a list holding just the one requested line. `row` counts from 1 and `item` from
    // 0, hence the subtraction. The line comes from `grid_`, so it keeps its old number and values
    // even after `list_` has been reordered.
    site_.currentLine = [this](int row) {
      if (lineFails_) throw std::runtime_error("the grid has no such line");
      return listOf(kLineColumns, {toRow(listdoc::ListDoc(grid_).rows().item(row - 1))}).document();
    };
  }
  // Turns a line's attributes back into name and value pairs so that listOf can build a document
  // from them. A Null column has no attribute and so simply does not appear in the result.
  static Row toRow(const xml::Node& node) {
    Row row;
    for (const xml::Attribute& a : listdoc::ListDoc::columnValues(node)) row.push_back({a.name, a.value});
    return row;
  }
  void recordHandOvers() {
    // The row count is taken from `list_` at the moment of the call, which makes the log show
    // whether the new list was in place by then. Leaving this function uncalled leaves `handOver`
    // unset, a case the tests also use.
    site_.handOver = [this](const TakenStock& t) {
      log_ << QStringLiteral("%1|%2|%3|rows %4")
                  .arg(t.batch)
                  .arg(t.quantity)
                  .arg(t.pieces)
                  .arg(listdoc::ListDoc(list_).rowCount());
    };
  }
  // Opens a new recordset for each call, so successive calls share only `list_` and `site_`.
  // Several calls in a row therefore build on one another's list unless SetUp runs between them.
  void apply(const Kind& kind, const std::vector<Row>& chosen, int row) {
    db::Recordset rs;
    rs.Open(listOf(kChosenFields, chosen).document());
    issuedesk::references::applyChosenRows(kind.tables(), rs, row, list_, site_);
  }
  xml::Node line(int n) const { return list_.selectNodes(QStringLiteral("//z:row")).item(n - 1); }
  // Keeps Null and empty apart: a column absent from the line reads "<null>", one that is present
  // with no text reads "". Several tests depend on that difference.
  QString at(int n, const char* column) const {
    return listdoc::ListDoc::value(line(n), QString::fromLatin1(column)).value_or(QStringLiteral("<null>"));
  }
  QStringList column(const char* name) const { return columnOf(listdoc::ListDoc(list_), QString::fromLatin1(name)); }

  host::HostHelperService helper_;
  xml::DomDocument list_, grid_;
  ApplySite site_;
  bool ticked_ = false, boxFails_ = false, lineFails_ = false;
  int boxReads_ = 0;
  QStringList log_;
};

// ---- count ------------------------------------------------------------------

TEST_F(ReferenceApplyTest, NoChosenRowChangesNothingAndHandsNothingOver) {
  // Set once, before the loop, because there is no SetUp inside it. Nothing may change, so the
  // second kind can go on with the same list.
  recordHandOvers();
  for (const Kind& kind : kKinds) {
    const QString before = list_.xml();
    apply(kind, {}, 2);
    EXPECT_EQ(list_.xml(), before) << kind.name;
  }
  EXPECT_TRUE(log_.isEmpty());
}

TEST_F(ReferenceApplyTest, OneChosenRowUpdatesTheLineInPlaceAndHandsNothingOver) {
  for (const Kind& kind : kKinds) {
    // Without this the inbound run would start from the line the batch run had already rewritten,
    // and the checks for kept values would no longer prove anything.
    SetUp();
    recordHandOvers();
    // Keeps a handle to the document as it was before the call. The comparison below is about
    // being the same document, not about equal content, since the content does change.
    const xml::DomDocument same = list_;
    apply(kind, {chosenRow("A", 10)}, 3);
    EXPECT_TRUE(list_ == same) << kind.name << ": the document is not replaced";
    EXPECT_EQ(column("cbatch"), (QStringList{"cbatch#1", "cbatch#2", "批号@A", "cbatch#4", "cbatch#5"})) << kind.name;
    // The box is not ticked here, so the issue pair is taken: 10 and 10/10 = 1, not the return
    // pair 5 and 0.5.
    EXPECT_EQ(at(3, "iquantity"), "10");
    EXPECT_EQ(at(3, "inum"), "1");
    EXPECT_EQ(at(3, "cmassunit"), "保质期单位@A");
    EXPECT_EQ(at(3, "iexpiratdatecalcu"), "1");
    EXPECT_EQ(at(3, "cfree10"), "cFree10@A");
    EXPECT_EQ(at(3, "cbatchproperty3"), "cbatchproperty3@A");
    // Both tables fill cbvencode but from different fields. The three voucher columns below are
    // written by the inbound table alone; with the batch table they keep the line's own text.
    EXPECT_EQ(at(3, "cbvencode"), kind.inVouch ? "供货单位编码@A" : "代管商编码@A");
    EXPECT_EQ(at(3, "cinvouchcode"), kind.inVouch ? "入库单号@A" : "cinvouchcode#3");
    EXPECT_EQ(at(3, "cvouchcode"), kind.inVouch ? "入库系统编号@A" : "cvouchcode#3");
    EXPECT_EQ(at(3, "cinvouchtype"), kind.inVouch ? "cvouchtype@A" : "cinvouchtype#3");
    // The line's keys stay.
    for (const char* kept : {"cmocode", "cinvcode", "cwhcode", "crdcode", "cdepcode", "cinva_unit", "iinvexchrate",
                             "isodid", "cvenabbname", "allocateid"})
      EXPECT_EQ(at(3, kept), QStringLiteral("%1#3").arg(QLatin1String(kept))) << kept;
    EXPECT_TRUE(log_.isEmpty()) << kind.name;
  }
}

TEST_F(ReferenceApplyTest, OneChosenRowReachesTheFirstAndTheLastLineAndNoLineBeyond) {
  for (const Kind& kind : kKinds) {
    SetUp();
    apply(kind, {chosenRow("A", 10)}, 1);
    apply(kind, {chosenRow("B", 20)}, 5);
    EXPECT_EQ(column("cbatch"), (QStringList{"批号@A", "cbatch#2", "cbatch#3", "cbatch#4", "批号@B"})) << kind.name;
    // Just below the first line, just past the last one, and a negative number. Comparing the
    // whole XML also catches a line added by mistake, which a check of single cells would miss.
    for (int beyond : {0, 6, -1}) {
      const QString before = list_.xml();
      apply(kind, {chosenRow("C", 30)}, beyond);
      EXPECT_EQ(list_.xml(), before) << kind.name << " row " << beyond;
    }
  }
}

// ---- in place: names, Nulls, missing fields ------------------------------------

TEST_F(ReferenceApplyTest, InPlaceWritesTheAttributeTheLineHasInAnyLetterCase) {
  // A list that spells the two columns its own way: the update reaches them
  // and leaves no second attribute beside them; a Null (absent) one takes the
  // schema's spelling.
  for (const Kind& kind : kKinds) {
    list_ = listOf({"cinvcode", "cBatch", "cMassUnit"}, {{{"cinvcode", "I1"}, {"cBatch", "old"}}}).document();
    apply(kind, {chosenRow("A", 10)}, 1);
    const xml::Node row = line(1);
    // getAttribute is asked for the list's own spelling, and hasAttribute for the lower-case one.
    // Both are needed: a write under "cbatch" would leave "cBatch" at "old" and put a second
    // attribute beside it.
    EXPECT_EQ(row.getAttribute(u"cBatch").value_or("<none>"), "批号@A") << kind.name;
    EXPECT_EQ(row.getAttribute(u"cMassUnit").value_or("<none>"), "保质期单位@A") << kind.name;
    EXPECT_FALSE(row.hasAttribute(u"cbatch")) << kind.name;
    EXPECT_FALSE(row.hasAttribute(u"cmassunit")) << kind.name;
    // A column the list does not have is added under its own name.
    EXPECT_EQ(row.getAttribute(u"cbatchproperty3").value_or("<none>"), "cbatchproperty3@A");
  }
}

TEST_F(ReferenceApplyTest, InPlaceNullsBecomeEmptyAndMissingFieldsLeaveTheirColumns) {
  for (const Kind& kind : kKinds) {
    SetUp();
    // "代管商" feeds cvenname in the batch table and "供货单位" does in the inbound one, so both are made
    // Null to cover the column for either kind.
    apply(kind, {chosenRow("A", 10, {"批号", "代管商", "供货单位", "cvouchtype", "有效期推算方式"})}, 2);
    EXPECT_EQ(at(2, "cbatch"), "") << kind.name << ": present and empty";
    EXPECT_EQ(at(2, "cvenname"), "") << kind.name;
    // The code is looked up even for a Null: the method counts as "", and "" translates to "0".
    // The column is therefore not emptied as the plain text columns are.
    EXPECT_EQ(at(2, "iexpiratdatecalcu"), "0") << kind.name << ": a Null method reads as the empty text";
    if (kind.inVouch) {
      EXPECT_EQ(at(2, "cinvouchtype"), "");
    }
  }
  // A chosen row without cFree4 (and without the method at all): cfree4
  // keeps its value, cfree5 on are written, the code is "0".
  for (const Kind& kind : kKinds) {
    SetUp();
    // The fields are taken out of the column list, not set to Null in the row. That is the
    // distinction under test: a Null field overwrites its column with empty text, while a field
    // the recordset lacks leaves the column alone. The expiry code is the exception and is written
    // as "0" in both situations.
    QStringList fields = kChosenFields;
    fields.removeAll(QStringLiteral("cFree4"));
    fields.removeAll(QStringLiteral("有效期推算方式"));
    Row row = chosenRow("A", 10);
    db::Recordset rs;
    rs.Open(listOf(fields, {row}).document());
    issuedesk::references::applyChosenRows(kind.tables(), rs, 2, list_, site_);
    EXPECT_EQ(at(2, "cfree4"), "cfree4#2") << kind.name;
    EXPECT_EQ(at(2, "cfree5"), "cFree5@A") << kind.name;
    EXPECT_EQ(at(2, "iexpiratdatecalcu"), "0") << kind.name;
  }
}

// ---- expiry code ----------------------------------------------------------------

TEST_F(ReferenceApplyTest, ExpiryCodeByExactText) {
  // Only exact texts count. "按月" gives "1", but the same word with a space before or after it
  // falls through to "2", as does any unknown text such as "monthly". Empty text belongs to "0"
  // and not to that fallback.
  const struct {
    const char* text;
    const char* code;
  } cases[] = {{"不推算", "0"}, {"", "0"},  {"0", "0"},     {"按月", "1"},  {"1", "1"},
               {"按日", "2"},   {"2", "2"}, {" 按月", "2"}, {"按月 ", "2"}, {"monthly", "2"}};
  for (const Kind& kind : kKinds) {
    for (const auto& c : cases) {
      EXPECT_EQ(issuedesk::references::expiryCode(kind.tables().expiry, QString::fromUtf8(c.text)),
                QString::fromLatin1(c.code))
          << kind.name << " " << c.text;
      // Through both paths.
      SetUp();
      apply(kind, {chosenRow("A", 10, {}, {{"有效期推算方式", QString::fromUtf8(c.text)}})}, 1);
      EXPECT_EQ(at(1, "iexpiratdatecalcu"), QString::fromLatin1(c.code)) << kind.name << " in place " << c.text;
      apply(kind,
            {chosenRow("B", 10, {}, {{"有效期推算方式", QString::fromUtf8(c.text)}}),
             chosenRow("C", 10, {}, {{"有效期推算方式", QString::fromUtf8(c.text)}})},
            1);
      EXPECT_EQ(at(5, "iexpiratdatecalcu"), QString::fromLatin1(c.code)) << kind.name << " copy " << c.text;
    }
  }
}

// ---- mode and the return box, in place -------------------------------------------

struct BoxCase {
  int mode;
  bool ticked;
  bool fails;
  const char* quantity;  // what iquantity becomes (row A: issue 10, return 5)
  // Compared with "read at least once"; how many times the box is read is left open.
  bool boxRead;
  // Also stands for "this is the return case": the copy test uses it for both tables to decide
  // which quantities to expect.
  bool outVoucherWritten;  // inbound only
};
// Modes 0 and 1 ask the box; modes 2 and 3 take the issue quantity without reading it, even when
// it is ticked. Row A thus ends at 5 for a ticked box in modes 0 and 1, and at 10 in the other
// cases.
const BoxCase kBoxCases[] = {
    {0, true, false, "5", true, true},
    {1, true, false, "5", true, true},
    {1, false, false, "10", true, false},
    {2, true, false, "10", false, false},
    {3, true, false, "10", false, false},
    {0, false, true, "10", true, false},  // a box that cannot be read is not ticked
};

TEST_F(ReferenceApplyTest, InPlaceQuantitiesFollowModeAndBox) {
  for (const Kind& kind : kKinds) {
    for (const BoxCase& c : kBoxCases) {
      SetUp();
      // Mode and flags are set after SetUp, which would otherwise put them back.
      site_.mode = c.mode;
      ticked_ = c.ticked;
      boxFails_ = c.fails;
      boxReads_ = 0;
      apply(kind, {chosenRow("A", 10)}, 2);
      const QString label =
          QStringLiteral("%1 mode %2 ticked %3 fails %4").arg(kind.name).arg(c.mode).arg(c.ticked).arg(c.fails);
      EXPECT_EQ(at(2, "iquantity"), c.quantity) << label.toStdString();
      // Pieces are a tenth of the quantity in both pairs, so the expected value follows from the
      // quantity: "5" gives 0.5 and "10" gives 1. A quantity from one pair with pieces from the
      // other would fail here.
      EXPECT_EQ(at(2, "inum"), QString::number(values::val(c.quantity) / 10)) << label.toStdString();
      EXPECT_EQ(boxReads_ > 0, c.boxRead) << label.toStdString();
      // The out voucher needs both the inbound table and the return case. If either is lacking, an
      // in-place line keeps its own two values, unlike a copy, which may lose them.
      const bool written = kind.inVouch && c.outVoucherWritten;
      EXPECT_EQ(at(2, "coutvouchtype"), written ? "coutvouchtype@A" : "coutvouchtype#2") << label.toStdString();
      EXPECT_EQ(at(2, "coutvouchid"), written ? "出库系统编号@A" : "coutvouchid#2") << label.toStdString();
    }
  }
}

// ---- copies: columns by mode ------------------------------------------------------

TEST_F(ReferenceApplyTest, CopiesTakeTheColumnsOfTheirModesList) {
  // The lists follow a pattern. Modes 0 and 2 carry imoseq, iomodid and allocateid; modes 1 and 3
  // carry cvenabbname, modetailsid and momaterialsid. The columns crdname1 to cwhcode1 go with
  // modes 2 and 3, iopseq with 0 and 1, and cdepcode with all four.
  const struct {
    int mode;
    QStringList present, absent;
  } cases[] = {
      {0,
       {"imoseq", "iomodid", "allocateid", "iopseq", "cdepcode"},
       {"cvenabbname", "modetailsid", "momaterialsid", "crdname1", "crdcode1", "cwhname1", "cwhcode1"}},
      {2,
       {"imoseq", "iomodid", "allocateid", "crdname1", "crdcode1", "cwhname1", "cwhcode1", "cdepcode"},
       {"cvenabbname", "modetailsid", "momaterialsid", "iopseq"}},
      {1,
       {"cvenabbname", "modetailsid", "momaterialsid", "iopseq", "cdepcode"},
       {"imoseq", "iomodid", "allocateid", "crdname1", "crdcode1", "cwhname1", "cwhcode1"}},
      {3,
       {"cvenabbname", "modetailsid", "momaterialsid", "crdname1", "crdcode1", "cwhname1", "cwhcode1", "cdepcode"},
       {"imoseq", "iomodid", "allocateid", "iopseq"}},
  };
  for (const Kind& kind : kKinds) {
    for (const auto& c : cases) {
      SetUp();
      site_.mode = c.mode;
      apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, 2);
      ASSERT_EQ(listdoc::ListDoc(list_).rowCount(), 6);
      for (int n : {5, 6}) {
        const QString label = QStringLiteral("%1 mode %2 copy %3").arg(kind.name).arg(c.mode).arg(n);
        for (const QString& p : c.present) EXPECT_EQ(at(n, p.toLatin1().constData()), p + "#2") << label.toStdString();
        // The grid's line does have a value in these columns, so "<null>" shows that the mode's
        // list left the column out.
        for (const QString& a : c.absent) EXPECT_EQ(at(n, a.toLatin1().constData()), "<null>") << label.toStdString();
        // Never carried: a column no list names.
        EXPECT_EQ(at(n, "cvmivencode"), "<null>") << label.toStdString();
        for (const char* kept : {"cmocode", "cinvcode", "cwhcode", "isodid", "citemcname", "iinvexchrate"})
          EXPECT_EQ(at(n, kept), QStringLiteral("%1#2").arg(QLatin1String(kept))) << label.toStdString();
      }
      EXPECT_EQ(at(5, "cbatch"), "批号@A");
      EXPECT_EQ(at(6, "cbatch"), "批号@B");
      EXPECT_EQ(at(6, "iquantity"), "20");
      EXPECT_EQ(at(6, "cfree7"), "cFree7@B");
      EXPECT_EQ(at(6, "cexpirationdate"), "有效期至@B");
      // With the batch table the voucher columns come from the line, if they come at all:
      // cinvouchcode and cinvouchtype are carried over, but cvouchcode is dropped. The same table
      // used in place leaves cvouchcode standing.
      EXPECT_EQ(at(6, "cinvouchcode"), kind.inVouch ? "入库单号@B" : "cinvouchcode#2");
      EXPECT_EQ(at(6, "cinvouchtype"), kind.inVouch ? "cvouchtype@B" : "cinvouchtype#2");
      EXPECT_EQ(at(6, "cvouchcode"), kind.inVouch ? "入库系统编号@B" : "<null>");
      EXPECT_EQ(at(6, "cvenname"), kind.inVouch ? "供货单位@B" : "代管商@B");
    }
  }
}

TEST_F(ReferenceApplyTest, CopiesInTheReturnCaseTakeTheReturnPairAndTheOutVoucher) {
  for (const Kind& kind : kKinds) {
    for (const BoxCase& c : kBoxCases) {
      SetUp();
      site_.mode = c.mode;
      ticked_ = c.ticked;
      boxFails_ = c.fails;
      apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, 1);
      const QString label =
          QStringLiteral("%1 mode %2 ticked %3 fails %4").arg(kind.name).arg(c.mode).arg(c.ticked).arg(c.fails);
      const bool returning = c.outVoucherWritten;  // the return case
      EXPECT_EQ(at(5, "iquantity"), c.quantity) << label.toStdString();
      // Row B issues 20 in 2 pieces and returns 10 in 1. Checking the second copy as well shows
      // that the return case holds for the whole call and not just for the first chosen row.
      EXPECT_EQ(at(6, "iquantity"), returning ? "10" : "20") << label.toStdString();
      EXPECT_EQ(at(6, "inum"), returning ? "1" : "2") << label.toStdString();
      // Three outcomes. Outside the return case a copy has no out voucher at all. In it, the
      // inbound table takes the chosen row's values, while the batch table carries over those of
      // the line.
      const char* type = !returning ? "<null>" : kind.inVouch ? "coutvouchtype@B" : "coutvouchtype#1";
      const char* id = !returning ? "<null>" : kind.inVouch ? "出库系统编号@B" : "coutvouchid#1";
      EXPECT_EQ(at(6, "coutvouchtype"), type) << label.toStdString();
      EXPECT_EQ(at(6, "coutvouchid"), id) << label.toStdString();
    }
  }
}

// The copying path treats a Null in two ways. Batch, production date, pieces and the inbound
// voucher number stay Null, whereas cbatchproperty2, cexpirationdate, cfree3, the inbound type and
// the out voucher pair become empty text. The in-place path differs: there a Null batch turns
// empty.
TEST_F(ReferenceApplyTest, CopiesKeepNullsWhereTheyCopyAndEmptyWhereTheyMustNot) {
  for (const Kind& kind : kKinds) {
    SetUp();
    site_.mode = 1;
    // Mode 1 with a ticked box is a return case, so the missing "退回件数" is the pieces value that
    // would have been used, and the out voucher fields are in play for the inbound table.
    ticked_ = true;
    const QStringList nulls{"批号",         "生产日期",        "退回件数", "cvouchtype", "coutvouchtype",
                            "出库系统编号", "cbatchproperty2", "有效期至", "cFree3",     "入库单号"};
    apply(kind, {chosenRow("A", 10, nulls), chosenRow("B", 20)}, 4);
    EXPECT_EQ(at(5, "cbatch"), "<null>") << kind.name;
    EXPECT_EQ(at(5, "dmadedate"), "<null>") << kind.name;
    EXPECT_EQ(at(5, "inum"), "<null>") << kind.name;
    EXPECT_EQ(at(5, "iquantity"), "5") << kind.name << ": a missing pieces value leaves the quantity";
    EXPECT_EQ(at(5, "cbatchproperty2"), "") << kind.name;
    EXPECT_EQ(at(5, "cexpirationdate"), "") << kind.name;
    EXPECT_EQ(at(5, "cfree3"), "") << kind.name;
    if (kind.inVouch) {
      EXPECT_EQ(at(5, "cinvouchtype"), "");
      EXPECT_EQ(at(5, "coutvouchtype"), "");
      EXPECT_EQ(at(5, "coutvouchid"), "");
      EXPECT_EQ(at(5, "cinvouchcode"), "<null>");
    }
  }
}

// ---- order of the lines -------------------------------------------------------------

TEST_F(ReferenceApplyTest, CopiesFollowTheOtherLinesInTheOrderOfTheChosenRows) {
  for (const Kind& kind : kKinds) {
    SetUp();
    apply(kind, {chosenRow("A", 10), chosenRow("B", 20), chosenRow("C", 30)}, 2);
    EXPECT_EQ(column("cinvcode"), (QStringList{"cinvcode#1", "cinvcode#3", "cinvcode#4", "cinvcode#5", "cinvcode#2",
                                               "cinvcode#2", "cinvcode#2"}))
        << kind.name;
    EXPECT_EQ(column("cbatch"),
              (QStringList{"cbatch#1", "cbatch#3", "cbatch#4", "cbatch#5", "批号@A", "批号@B", "批号@C"}))
        << kind.name;
    // No pending-row wrapper is left: every line stands directly in rs:data.
    EXPECT_EQ(list_.selectNodes(QStringLiteral("//rs:data/z:row")).length(), 7);
  }
}

TEST_F(ReferenceApplyTest, OnePassFromTheLastLineKeepsTheNumbersOfTheLinesStillToCome) {
  for (const Kind& kind : kKinds) {
    SetUp();
    recordHandOvers();
    apply(kind, {chosenRow("5a", 10), chosenRow("5b", 20)}, 5);
    apply(kind, {chosenRow("4a", 30), chosenRow("4b", 40)}, 4);
    EXPECT_EQ(column("cbatch"),
              (QStringList{"cbatch#1", "cbatch#2", "cbatch#3", "批号@5a", "批号@5b", "批号@4a", "批号@4b"}))
        << kind.name;
    EXPECT_EQ(column("cmocode"),
              (QStringList{"cmocode#1", "cmocode#2", "cmocode#3", "cmocode#5", "cmocode#5", "cmocode#4", "cmocode#4"}))
        << kind.name;
    // The row counts grow with the list: 5 - 1 + 2 = 6 after the first call, 6 - 1 + 2 = 7 after
    // the second.
    EXPECT_EQ(log_,
              (QStringList{"批号@5a|10|1|rows 6", "批号@5b|20|2|rows 6", "批号@4a|30|3|rows 7", "批号@4b|40|4|rows 7"}))
        << kind.name;
  }
}

// ---- hand-over ------------------------------------------------------------------------

TEST_F(ReferenceApplyTest, HandOverTakesTheQuantitiesOfTheCaseAfterTheListIsReplaced) {
  // The quantities handed over must match those written to the copies. Mode 1 with a ticked box
  // gives the return pair, 5 and 0.5 for row A; mode 3 ignores the tick and gives 10 and 1.
  const struct {
    int mode;
    bool ticked;
    QStringList log;
  } cases[] = {
      {1, true, {"批号@A|5|0.5|rows 6", "批号@B|10|1|rows 6"}},
      {3, true, {"批号@A|10|1|rows 6", "批号@B|20|2|rows 6"}},
      {0, false, {"批号@A|10|1|rows 6", "批号@B|20|2|rows 6"}},
  };
  for (const Kind& kind : kKinds) {
    for (const auto& c : cases) {
      SetUp();
      recordHandOvers();
      site_.mode = c.mode;
      ticked_ = c.ticked;
      apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, 3);
      // "rows 6": each hand-over saw the new list already in place.
      EXPECT_EQ(log_, c.log) << kind.name << " mode " << c.mode;
    }
  }
}

TEST_F(ReferenceApplyTest, HandOverOfANullBatchOrNullPiecesPassesEmptyAndZero) {
  for (const Kind& kind : kKinds) {
    SetUp();
    recordHandOvers();
    // Row A lacks batch and pieces, row B lacks the quantity. Each missing value is replaced on
    // its own, so the row is still handed over with what it has: "" for the text, 0 for the
    // number.
    apply(kind, {chosenRow("A", 10, {"批号", "出库件数"}), chosenRow("B", 20, {"出库数量"})}, 1);
    EXPECT_EQ(log_, (QStringList{"|10|0|rows 6", "批号@B|0|2|rows 6"})) << kind.name;
  }
}

TEST_F(ReferenceApplyTest, WithoutTheHandOverFlagNothingIsHandedOver) {
  int calls = 0;
  for (const Kind& kind : kKinds) {
    SetUp();
    apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, 3);  // no handOver set
    EXPECT_EQ(listdoc::ListDoc(list_).rowCount(), 6);
    // Set only after the first call, so the two-row apply ran without a callback while the one-row
    // apply had one available. The count stays at 0 for two separate reasons, and either failing
    // would raise it.
    site_.handOver = [&calls](const TakenStock&) { ++calls; };
    apply(kind, {chosenRow("C", 10)}, 3);  // one row: never handed over
  }
  EXPECT_EQ(calls, 0);
}

// ---- mends of the several-rows path ------------------------------------------------------

TEST_F(ReferenceApplyTest, ALineTheGridCannotGiveLeavesTheListAndHandsNothingOver) {
  for (const Kind& kind : kKinds) {
    SetUp();
    recordHandOvers();
    lineFails_ = true;
    const QString before = list_.xml();
    apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, 2);
    EXPECT_EQ(list_.xml(), before) << kind.name;
    EXPECT_TRUE(log_.isEmpty()) << kind.name;
  }
}

TEST_F(ReferenceApplyTest, SeveralRowsForALineOutsideTheListChangeNothing) {
  for (const Kind& kind : kKinds) {
    // The numbers on either side of the valid range 1 to 5. Copies must not be appended when there
    // is no line for them to replace.
    for (int row : {0, 6}) {
      SetUp();
      recordHandOvers();
      const QString before = list_.xml();
      apply(kind, {chosenRow("A", 10), chosenRow("B", 20)}, row);
      EXPECT_EQ(list_.xml(), before) << kind.name << " row " << row;
      EXPECT_TRUE(log_.isEmpty());
    }
  }
}

// A throwing callback stops neither the loop nor the caller: row A's failure is swallowed and row
// B is handed over. The list keeps its six lines because it was replaced before the first
// hand-over, so a failure there does not undo it.
TEST_F(ReferenceApplyTest, AFailingHandOverIsPassedOverAndTheNextOneStillRuns) {
  site_.handOver = [this](const TakenStock& t) {
    if (t.batch == QStringLiteral("批号@A")) throw std::runtime_error("the service is gone");
    log_ << t.batch;
  };
  apply(kKinds[0], {chosenRow("A", 10), chosenRow("B", 20)}, 1);
  EXPECT_EQ(log_, QStringList{"批号@B"});
  EXPECT_EQ(listdoc::ListDoc(list_).rowCount(), 6);
}

}  // namespace
}  // namespace issuedesktest
