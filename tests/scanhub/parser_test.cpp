// The built-in barcode parser and the return check before a scan, on the
// account's barcode records and saved scan details.
#include "support.h"

#include "scanhub/cls_bar_parser.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/text_command.h"

namespace scanhubtest {
namespace {

// Drives the barcode parser's look-up and the service's check before a scan against real tables of
// a test account. The parser tests seed Zr_BarCodeMain through addRecords, call GetBarCodeInfo,
// and compare its answer, the rows, the error text and the code it hands back. The tests share
// tables, so the seeded codes carry a prefix per test (PT, PH, PF, RC), and a test deletes its own
// prefix before it inserts. The return check instead reads vouchers and scan details laid down by
// a fixture, and BeforScan gets the connection passed in.
struct Record {
  const char* code;
  // Goes into cinvcode. The value BOX has no special effect here; expansion hangs on the next
  // field.
  const char* item;
  // Stored as bexpsub: 1 makes a look-up answer with the codes inside the box, 0 makes the box
  // answer as itself.
  int expand;
  // The code of the box that holds this one, or null for a loose code, which is stored as SQL
  // NULL.
  const char* box;
  // Any name here retires the code: it is then unknown by itself and left out of its box. Null
  // means in use.
  const char* retired;
  // Stored as irowno, the position inside the box.
  int row;
};

// Inserts one row per record with quantity and count fixed at 1. The values are bound as
// parameters, so a code such as PT'Q reaches the table with its quote intact. Null pointers are
// turned into SQL NULL rather than empty text, which keeps "no box" and "not retired" distinct
// from a value.
void addRecords(db::Connection& conn, const std::vector<Record>& records) {
  for (const Record& r : records)
    db::executeText(
        conn,
        QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum, bexpsub, cboxcode, cnousemaker, "
                       "irowno) values (?, ?, 1, 1, ?, ?, ?, ?)"),
        {{QString(), QString::fromUtf8(r.code)},
         {QString(), QLatin1String(r.item)},
         {QString(), r.expand},
         {QString(), r.box ? QVariant(QString::fromUtf8(r.box)) : QVariant()},
         {QString(), r.retired ? QVariant(QLatin1String(r.retired)) : QVariant()},
         {QString(), r.row}});
}

TEST(ScanParser, CodesAsATable) {
  db::Connection conn = openAccount();
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'PT%'"));
  // The contents of PT-BOX go in as rows 3, 1, 2, so the expected PT-IN1, PT-IN2, PT-IN3 cannot
  // come from insertion order. PT-INOLD sits in the same box but is retired, and must be missing
  // from the answer.
  addRecords(conn, {{"PT-PLAIN", "A", 0, nullptr, nullptr, 0},
                    {"PT-OLD", "A", 0, nullptr, "admin", 0},
                    {"PT'Q", "A", 0, nullptr, nullptr, 0},
                    {"PT-BOX", "BOX", 1, nullptr, nullptr, 0},
                    {"PT-IN3", "C", 0, "PT-BOX", nullptr, 3},
                    {"PT-IN1", "A", 0, "PT-BOX", nullptr, 1},
                    {"PT-IN2", "B", 0, "PT-BOX", nullptr, 2},
                    {"PT-INOLD", "B", 0, "PT-BOX", "admin", 4},
                    {"PT-EMPTY", "BOX", 1, nullptr, nullptr, 0},
                    {"PT-CLOSED", "BOX", 0, nullptr, nullptr, 0},
                    {"PT-INCLOSED", "A", 0, "PT-CLOSED", nullptr, 1}});
  struct Case {
    const char* code;
    bool found;
    QStringList codes;  // the rows' barcodes
  };
  // Matching ignores letter case, and the rows carry the stored spelling: pt-plain gives PT-PLAIN.
  // A box marked for expansion but without contents is unknown, not answered as itself. The text
  // with or '1'='1 is compared as one whole code and so matches nothing.
  const Case cases[] = {
      {"PT-PLAIN", true, {"PT-PLAIN"}},
      {"pt-plain", true, {"PT-PLAIN"}},
      {"PT-OLD", false, {}},
      {"PT'Q", true, {"PT'Q"}},
      {"PT' or '1'='1", false, {}},
      {"PT-BOX", true, {"PT-IN1", "PT-IN2", "PT-IN3"}},
      {"PT-EMPTY", false, {}},
      {"PT-CLOSED", true, {"PT-CLOSED"}},  // a box not marked for expansion is one code
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scanhub::ClsBarParser parser;
    QString code = QString::fromUtf8(c.code);
    // A recognisable row to start from, because a refused look-up must leave the caller's rows as
    // they were.
    xml::DomDocument untouched = listOf({{{"barcode", "before"}}});
    xml::DomDocument rows = untouched;
    // Neither 0 nor a likely answer, so the check for 0 below proves that the parser sets it, on
    // success and on refusal alike.
    short box = 7;
    // Old text that a successful look-up has to clear; otherwise the caller would show a message
    // from an earlier scan.
    QString error = QStringLiteral("old");
    xml::DomDocument rule;
    EXPECT_EQ(parser.GetBarCodeInfo(code, rows, box, conn, error, &rule), c.found);
    EXPECT_EQ(box, 0);
    if (!c.found) {
      // No login: the refusal is in Chinese.
      EXPECT_EQ(error, QStringLiteral("条码不存在，请扫入正确的条码!"));
      EXPECT_EQ(rows, untouched);
      continue;
    }
    EXPECT_EQ(error, QString());
    QStringList codes;
    // Collected in document order, and the list comparison is order-sensitive, so this also tests
    // the sorting of a box's contents.
    for (const auto& row : rowsOf(rows)) codes << row.at(QStringLiteral("barcode"));
    EXPECT_EQ(codes, c.codes);
    if (QLatin1String(c.code) == QLatin1String("PT-BOX")) {
      // The box's rows can take a row state.
      EXPECT_TRUE(rows.selectSingleNode(QStringLiteral("//s:AttributeType[@name='cinvcode']"))
                      .hasAttribute(QStringLiteral("name")));
    }
  }
}

// Codes as scanners and files hand them: invisible marks (every character
// Unicode counts default-ignorable) go, GS1's group separator separates
// fields and is dropped, and whatever cannot be a barcode (control
// characters, NUL, half a surrogate pair) or that the account does not hold
// is an unknown barcode, never an error.
TEST(ScanParser, HostileCodesAreUnknownOrFoundAsTheirCleanText) {
  db::Connection conn = openAccount();
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'PH%'"));
  // The adjacent literals join into the single code PH-GS010401234567890110LOT721S9. It is stored
  // without a separator, which is what the scanned form must become once its separator is dropped.
  addRecords(conn, {{"PH-PLAIN", "A", 0, nullptr, nullptr, 0},
                    {"PH-GS0104012345678901"
                     "10LOT7"
                     "21S9",
                     "A", 0, nullptr, nullptr, 0},
                    {"PH-BOX", "BOX", 1, nullptr, nullptr, 0},
                    {"PH-IN1", "A", 0, "PH-BOX", nullptr, 1}});
  // Builds a string from raw UTF-16 units, which allows characters beyond the first plane: 0xDB40,
  // 0xDC41 is U+E0041, a tag character, and 0xD83D, 0xDE00 is U+1F600. The QString constructor
  // copies the units, so the result outlives the initializer list.
  const auto code = [](std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
  };
  const QString plain = QStringLiteral("PH-PLAIN");
  struct Case {
    const char* what;
    QString scanned;
    QString found;  // the code looked up and its row; empty: unknown
    // Needed only where the row differs from the code looked up, as for a box. Left empty, the
    // expected answer is one row holding the found code.
    QStringList rows = {};
  };
  // The split runs between characters that are removed and characters that spoil the code.
  // PH-PLAIN with a zero-width space is found, but with a NUL, a tab or a line feed it is unknown,
  // even at the very end. A valid surrogate pair is kept and simply matches no record, while a
  // code made of marks alone has nothing left to look up.
  const Case cases[] = {
      {"a leading byte-order mark", QChar(0xFEFF) + plain, plain},
      {"a trailing zero-width space", plain + QChar(0x200B), plain},
      {"zero-width joiners and a word joiner inside",
       QStringLiteral("PH-") + QChar(0x200C) + QChar(0x200D) + QChar(0x2060) + QStringLiteral("PLAIN"), plain},
      {"a soft hyphen and a left-to-right mark",
       QStringLiteral("PH-") + QChar(0x00AD) + QStringLiteral("PLAIN") + QChar(0x200E), plain},
      {"a variation selector and a tag character", plain + QChar(0xFE0F) + code({0xDB40, 0xDC41}), plain},
      {"a box behind a byte-order mark",
       QChar(0xFEFF) + QStringLiteral("PH-BOX"),
       QStringLiteral("PH-BOX"),
       {QStringLiteral("PH-IN1")}},
      {"GS1 fields separated",
       QStringLiteral("PH-GS0104012345678901") + QStringLiteral("10LOT7") + QChar(0x1D) + QStringLiteral("21S9"),
       QStringLiteral("PH-GS010401234567890110LOT721S9")},
      {"NUL", QStringLiteral("PH-") + QChar(0) + QStringLiteral("PLAIN"), QString()},
      {"NUL at the end", plain + QChar(0), QString()},
      {"a control character", plain + QChar(0x01), QString()},
      {"a tab", QStringLiteral("PH-\tPLAIN"), QString()},
      {"a line feed", plain + QStringLiteral("\n"), QString()},
      {"delete", plain + QChar(0x7F), QString()},
      {"a C1 control", plain + QChar(0x85), QString()},
      {"a lone high surrogate", plain + QChar(0xD800), QString()},
      {"a lone low surrogate", QChar(0xDC00) + plain, QString()},
      {"a surrogate pair, not registered", plain + code({0xD83D, 0xDE00}), QString()},
      {"only marks", QString(QChar(0xFEFF)) + QChar(0x200B), QString()},
      {"far longer than any code", QString(100000, QLatin1Char('P')), QString()},
      {"quotes and a statement", QStringLiteral("PH'; drop table zqvk; --"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scanhub::ClsBarParser parser;
    // With this login the refusals come in English, unlike the table test above, whose parser has
    // no login.
    std::shared_ptr<hostapi::VelaLogin> login = clientLogin();
    parser.initlogin(login);
    // A copy, because the parser writes the cleaned code back into its argument and the case must
    // keep what was scanned.
    QString scanned = c.scanned;
    xml::DomDocument rows;
    short box = 0;
    QString error;
    // Declared outside the macro that assigns it, so the result can be checked afterwards; if the
    // call throws, it stays false.
    bool found = false;
    EXPECT_NO_THROW(found = parser.GetBarCodeInfo(scanned, rows, box, conn, error, nullptr));
    EXPECT_EQ(found, !c.found.isEmpty());
    if (c.found.isEmpty()) {
      EXPECT_EQ(error, englishText(scanhub::kUnknownBarcodeKey));
      continue;
    }
    EXPECT_EQ(error, QString());
    EXPECT_EQ(scanned, c.found);  // the code as looked up goes back to the caller
    QStringList codes;
    for (const auto& row : rowsOf(rows)) codes << row.at(QStringLiteral("barcode"));
    EXPECT_EQ(codes, c.rows.isEmpty() ? QStringList{c.found} : c.rows);
  }
  // Had the scanned text with the drop statement been run as SQL, this count would throw for want
  // of the table.
  EXPECT_NO_THROW(db::openText(conn, QStringLiteral("select count(*) from zqvk")));
}

// A look-up the account cannot answer is told as the account's fault, not
// as an unknown code: the clerk must not throw a good code away. Here the
// barcode view is gone inside a transaction that is then rolled back.
TEST(ScanParser, ALookUpFaultIsToldAsTheFault) {
  db::Connection conn = openAccount();
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode = N'PF-PLAIN'"));
  addRecords(conn, {{"PF-PLAIN", "A", 0, nullptr, nullptr, 0}});
  std::shared_ptr<hostapi::VelaLogin> login = clientLogin();
  const QString unknown = englishText(scanhub::kUnknownBarcodeKey);
  // The same code is looked up first with the view in place and then without it, so the second
  // failure can only be due to the view.
  for (const bool fault : {false, true}) {
    SCOPED_TRACE(fault ? "the view is gone" : "the view is there");
    // Opened before the drop so that the rollback can bring the view back; the look-up runs on the
    // same connection and therefore sees the view missing.
    conn.BeginTrans();
    if (fault) conn.Execute(QStringLiteral("drop view v_zr_barcodemain"));
    scanhub::ClsBarParser parser;
    parser.initlogin(login);
    QString code = QStringLiteral("PF-PLAIN"), error;
    xml::DomDocument rows;
    short box = 0;
    bool found = false;
    EXPECT_NO_THROW(found = parser.GetBarCodeInfo(code, rows, box, conn, error, nullptr));
    // Comes straight after the look-up and before the checks, so the view is restored whatever the
    // checks find.
    conn.RollbackTrans();
    EXPECT_EQ(found, !fault);
    if (!fault) {
      EXPECT_EQ(error, QString());
      continue;
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, unknown);
    // The message has to name the missing object, so whoever reads it can tell what is wrong with
    // the account.
    EXPECT_TRUE(error.contains(QStringLiteral("v_zr_barcodemain"), Qt::CaseInsensitive)) << error.toStdString();
  }
  // The view is back: a code the account does not hold is unknown again.
  scanhub::ClsBarParser parser;
  parser.initlogin(login);
  // This test removes and inserts PF-PLAIN only, so PF-NONE has no record.
  QString code = QStringLiteral("PF-NONE"), error;
  xml::DomDocument rows;
  short box = 0;
  EXPECT_FALSE(parser.GetBarCodeInfo(code, rows, box, conn, error, nullptr));
  EXPECT_EQ(error, unknown);
}

// The refusal follows the language of the login the parser was given.
TEST(ScanParser, RefusalsInTheClerksLanguage) {
  db::Connection conn = openAccount();
  // The wording is spelled out rather than fetched from the text service, so a changed or swapped
  // translation shows up here.
  const std::pair<const char*, const char*> languages[] = {
      {"zh-cn", "条码不存在，请扫入正确的条码!"},
      {"zh-tw", "條碼不存在，請掃入正確的條碼!"},
      {"en-us", "The barcode does not exist; scan a valid barcode."},
  };
  for (const auto& [language, text] : languages) {
    scanhub::ClsBarParser parser;
    std::shared_ptr<hostapi::VelaLogin> login = clientLogin(QLatin1String(language));
    parser.initlogin(login);
    QString code = QStringLiteral("NO-SUCH-CODE"), error;
    xml::DomDocument rows;
    short box = 0;
    EXPECT_FALSE(parser.GetBarCodeInfo(code, rows, box, conn, error, nullptr)) << language;
    EXPECT_EQ(error, QString::fromUtf8(text)) << language;
  }
}

// Lays down the vouchers that scan details point to. A detail ties a barcode to a voucher by the
// voucher's code and type, and the check follows the latest detail to find which customer last
// received the goods.
class ScanReturnCheck : public ::testing::Test {
 protected:
  // The vouchers and dispatch lists of the cases, in the test's own account.
  void SetUp() override {
    db::Connection conn = openAccount();
    db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where barcode like N'RC%'"));
    // Out-vouchers: RCO-1 to customer C1 (a plain one), RCO-2 to C2 (red: negative line), RCO-3 without customer.
    struct Out {
      const char* code;
      const char* customer;
      // The sign carries the meaning: a negative line makes the voucher red, so its goods came
      // back instead of going out.
      int quantity;
    };
    for (const Out& o : {Out{"RCO-1", "C1", 2}, Out{"RCO-2", "C2", -1}, Out{"RCO-3", nullptr, 3}}) {
      db::executeText(conn,
                      QStringLiteral("insert into rdrecord32 (cCode, cCusCode, dDate) values (?, ?, N'2024-06-01')"),
                      {{QString(), QLatin1String(o.code)},
                       {QString(), o.customer ? QVariant(QLatin1String(o.customer)) : QVariant()}});
      // The line fetches its head's ID by voucher code, so the head must be inserted first. The
      // two parameters follow the order of the question marks: quantity, then code.
      db::executeText(
          conn,
          QStringLiteral("insert into rdrecords32 (ID, cInvCode, iQuantity) select ID, N'A', ? from rdrecord32 "
                         "where cCode = ?"),
          {{QString(), o.quantity}, {QString(), QLatin1String(o.code)}});
    }
    // Dispatch lists: RCD-1 ordinary to C1, RCD-2 a return of C2.
    db::executeText(conn,
                    QStringLiteral("insert into DispatchList (DLID, cDLCode, cvouchtype, cCusCode, breturnflag) values "
                                   "(9901, N'RCD-1', N'05', N'C1', 0)"));
    db::executeText(conn,
                    QStringLiteral("insert into DispatchList (DLID, cDLCode, cvouchtype, cCusCode, breturnflag) values "
                                   "(9902, N'RCD-2', N'06', N'C2', 1)"));
    struct Detail {
      const char* code;
      const char* key;
      const char* type;
      // Decides which detail is the latest, whatever the order of insertion.
      const char* time;
    };
    // RC-A and RC-B pass through the same two vouchers in opposite order. RC-A ends with RCO-1, so
    // the goods are with C1; RC-B ends with the red RCO-2, so nobody is holding them.
    for (const Detail& d :
         {Detail{"RC-A", "RCO-2", "32", "2024-06-01 08:00:00"}, Detail{"RC-A", "RCO-1", "32", "2024-06-02 08:00:00"},
          Detail{"RC-B", "RCO-1", "32", "2024-06-01 08:00:00"}, Detail{"RC-B", "RCO-2", "32", "2024-06-02 08:00:00"},
          Detail{"RC-C", "RCO-3", "32", "2024-06-02 08:00:00"}, Detail{"RC'D", "RCD-1", "05", "2024-06-01 08:00:00"},
          Detail{"RC-E", "RCD-1", "05", "2024-06-01 08:00:00"}, Detail{"RC-E", "RCD-2", "06", "2024-06-03 08:00:00"}})
      db::executeText(
          conn,
          QStringLiteral("insert into zr_bar_scandetails (keyval, barcode, cvouchtype, cinvcode, iquantity, "
                         "dmaketime, scantype) values (?, ?, ?, N'A', 1, ?, 0)"),
          {{QString(), QLatin1String(d.key)},
           {QString(), QString::fromUtf8(d.code)},
           {QString(), QLatin1String(d.type)},
           {QString(), QLatin1String(d.time)}});
  }
};

TEST_F(ScanReturnCheck, ReturnsOfGoodsThatWentToAnotherCustomerAreRefused) {
  struct Case {
    const char* what;
    const char* code;
    const char* type;
    const char* customer;
    const char* isred;       // null: no checkoptional
    const char* returnFlag;  // dispatch lists only
    bool passes;
  };
  // C9 received nothing in the fixture, so it is the customer that must be refused. RC-A was last
  // out to C1: a red voucher for C9 fails, one for C1 passes, and a plain one for C9 passes
  // because only returns are checked. Without a latest outgoing voucher that names a customer
  // there is nothing to hold against the return, and it passes.
  const Case cases[] = {
      {"a plain out-voucher passes without a look", "RC-A", "32", "C9", "0", "", true},
      {"last out to another customer", "RC-A", "32", "C9", "1", "", false},
      {"last out to the same customer", "RC-A", "32", "C1", "1", "", true},
      {"the latest detail was a red voucher", "RC-B", "32", "C9", "1", "", true},
      {"the latest voucher has no customer", "RC-C", "32", "C9", "1", "", true},
      {"a code no voucher took", "RC-NONE", "32", "C9", "1", "", true},
      {"a quote in the code changes nothing", "RC' or '1'='1", "32", "C9", "1", "", true},
      {"an ordinary dispatch list passes", "RC'D", "05", "C9", nullptr, "0", true},
      {"a return of goods that went to another customer", "RC'D", "06", "C9", nullptr, "1", false},
      {"a return of goods that went to this customer", "RC'D", "06", "C1", nullptr, "1", true},
      {"the latest dispatch list was a return", "RC-E", "06", "C9", nullptr, "1", true},
      {"a head without the flag is no return", "RC'D", "06", "C9", nullptr, "", true},
  };
  db::Connection conn = openAccount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scanhub::ScanhubSrv srv;  // never set up: the check works on the connection it is given
    Row head{{"ccuscode", c.customer}, {"cvouchtype", c.type}};
    // The two kinds of voucher mark a return differently: dispatch lists by this field in the
    // head, type 32 by the red mark handed to headOf below.
    if (QLatin1String(c.type) != QLatin1String("32"))
      head.push_back({QStringLiteral("breturnflag"), QLatin1String(c.returnFlag)});
    xml::DomDocument headDoc = headOf(head, c.isred ? QString::fromLatin1(c.isred) : QString());
    xml::DomDocument body, line, result;
    QString code = QString::fromUtf8(c.code);
    // A pass must leave this text alone, whereas the parser's look-up clears its error on success.
    QString error = QStringLiteral("before");
    bool same = true;
    EXPECT_EQ(srv.BeforScan(code, headDoc, body, error, line, result, same, conn), c.passes);
    // A service without a login speaks simplified Chinese.
    const QString refusal =
        hostapi::textService().GetResString(QLatin1String(scanhub::kOtherCustomerKey), QStringLiteral("zh-cn"));
    EXPECT_EQ(error, c.passes ? QStringLiteral("before") : refusal);
  }
}

}  // namespace
}  // namespace scanhubtest
