// The archive's save: what each fill writes into the work tables, the replay
// of new, changed and deleted rows (a never-stored row marked for deletion
// among them), the duplicate and count checks, and the host's SaveData and
// LoadData on the demo account.

#include "serialbook/archive_save.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

using serialbooktest::listDocument;
using serialbooktest::Row;

// Each test gets a newly opened demo connection and an emptied archive, so that the expected row
// lists can be compared whole. A test runs in four steps: build list documents from Row maps, turn
// them into work rows or a save, run that, then read the tables back through conn_. Saves go in by
// two ways, the host's SaveData and the window's formFill followed by saveArchiveWork, and both
// end in the same archive tables.
class SerialbookSave : public ::testing::Test {
 protected:
  // The connection has to be open before clearArchive can use it. The session is set through a
  // free function and is not held by the fixture, so it is set here and put back again in
  // TearDown.
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  // A new clsSNArchives serves each call, so nothing is carried from one save to the next in the
  // object; what a later save finds of an earlier one comes from the database. The message is
  // passed through by reference, and some tests fill it beforehand to see whether it gets
  // replaced.
  bool saveData(const std::vector<Row>& heads, const std::vector<Row>& lines, QString& message) {
    clsSNArchives archive;
    return archive.SaveData(nullptr, conn_, listDocument(heads), listDocument(lines), message);
  }

  // Gives the first column of the first row. Without a row the result is an invalid QVariant,
  // which toString() turns into an empty text and toLongLong() into 0, so a lookup that finds
  // nothing raises no error here but shows up later as an empty or zero id.
  QVariant scalar(const QString& sql, const QVariantList& bound = {}) {
    db::Recordset rs = db::openText(conn_, sql, db::positional(bound));
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  }

  db::Connection conn_;
};

// Both keys are set even when the argument is empty, unlike in line(). The refusal cases below
// rely on this to hand in a head with an empty code or serial.
Row head(const QString& code, const QString& serial) {
  return {{QStringLiteral("cinvcode"), code}, {QStringLiteral("cinvsn"), serial}};
}
// The two flags are opposites: serialManaged gives binvsn 1 and binvbatch 0, otherwise 0 and 1. An
// empty serial or batch leaves its key out of the row, while an empty code or quantity is still
// written as an empty value.
Row line(const QString& code, const QString& qty, const QString& sn, const QString& batch, bool serialManaged) {
  Row r = {{QStringLiteral("cinvcode"), code},
           {QStringLiteral("iusequantity"), qty},
           {QStringLiteral("binvsn"), serialManaged ? QStringLiteral("1") : QStringLiteral("0")},
           {QStringLiteral("binvbatch"), serialManaged ? QStringLiteral("0") : QStringLiteral("1")}};
  if (!sn.isEmpty()) r[QStringLiteral("cinvsn")] = sn;
  if (!batch.isEmpty()) r[QStringLiteral("cbatch")] = batch;
  return r;
}

// Looks at the work rows in memory, without saving them. One head and four lines go in; the line
// without a code drops out, which leaves four product rows, and PT2 has neither serial nor batch,
// which leaves three serial rows: the head's, C-1 and B7.
TEST_F(SerialbookSave, ClassFillValuesForAHeadAndItsLines) {
  // The head's extra items go to different places: cfree1 is expected on the product row as
  // cfree[0], while csndefine2 and cbatch are expected on its serial row, the former as
  // csndefine[1]. The names count from one and the arrays from zero.
  Row h = head(QStringLiteral("FG1"), QStringLiteral("P-001"));
  h[QStringLiteral("cfree1")] = QStringLiteral("red");
  h[QStringLiteral("csndefine2")] = QStringLiteral("d2");
  h[QStringLiteral("cbatch")] = QStringLiteral("HB");
  Row batchLine = line(QStringLiteral("RM1"), QStringLiteral("-2"), QString(), QStringLiteral("B7"), false);
  // Replaces the "1" that line() wrote. A flag given as -1 must come out as 1 in the work row, as
  // the RM1 case below expects.
  batchLine[QStringLiteral("binvbatch")] = QStringLiteral("-1");
  const std::vector<Row> lines = {
      line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C-1"), QString(), true), batchLine,
      line(QStringLiteral("PT2"), QString(), QString(), QString(), true),
      line(QString(), QStringLiteral("1"), QStringLiteral("X"), QString(), true)};
  const ArchiveWork work = classFill(conn_, listdoc::ListDoc(listDocument({h})), listdoc::ListDoc(listDocument(lines)),
                                     serialbooktest::archiveSession().context);
  // This has to be an ASSERT: the checks below index products[0] to products[3] and would read
  // past the end of a shorter vector.
  ASSERT_EQ(work.products.size(), 4u);  // the head and three lines: the codeless one is passed over
  const ProductWorkRow& p = work.products[0];
  EXPECT_EQ(p.editprop, QStringLiteral("A"));
  EXPECT_EQ(p.autoid, 0);
  EXPECT_EQ(p.iusequantity, 1);
  EXPECT_TRUE(p.ifatherid.isEmpty());
  EXPECT_EQ(p.cfree[0], QStringLiteral("red"));
  // 38 characters is the length of a GUID with hyphens and braces: 32 digits, 4 hyphens and 2
  // braces. As autoid is still 0 for a row not yet stored, this key is what ties lines and serials
  // to their product.
  EXPECT_EQ(p.autoid2.size(), 38);
  // The head was given neither flag, yet its row must come out as a serial product: binvbatch 0
  // and binvsn 1.
  EXPECT_EQ(p.binvbatch, 0);
  EXPECT_EQ(p.binvsn, 1);
  struct LineCase {
    const char* code;
    double qty;
    int batch;
    int sn;
  };
  // Same order as the lines handed in, shifted by one in the loop because products[0] is the head.
  // The empty quantity of PT2 becomes 0, and the negative quantity of RM1 keeps its sign.
  const LineCase lineCases[] = {{"PT1", 1, 0, 1}, {"RM1", -2, 1, 0}, {"PT2", 0, 0, 1}};
  for (size_t i = 0; i < 3; ++i) {
    const ProductWorkRow& l = work.products[i + 1];
    EXPECT_EQ(l.cinvcode, QString::fromLatin1(lineCases[i].code));
    EXPECT_EQ(l.iusequantity, lineCases[i].qty) << lineCases[i].code;
    EXPECT_EQ(l.binvbatch, lineCases[i].batch) << lineCases[i].code;
    EXPECT_EQ(l.binvsn, lineCases[i].sn) << lineCases[i].code;
    // Lines point at the head by its generated key, and each has a key of its own that differs
    // from the head's.
    EXPECT_EQ(l.ifatherid, p.autoid2);
    EXPECT_NE(l.autoid2, p.autoid2);
  }
  // The head's own serial and one row for each line with a serial or batch.
  ASSERT_EQ(work.serials.size(), 3u);
  // A product's own serial names the product as both child and father. A component's serial names
  // its line as the child, as the check on serials[1] shows.
  EXPECT_EQ(work.serials[0].ichildid, p.autoid2);
  EXPECT_EQ(work.serials[0].ifatherid, p.autoid2);
  EXPECT_EQ(work.serials[0].iqty, 1);
  EXPECT_EQ(work.serials[0].cbatch, QStringLiteral("HB"));
  EXPECT_EQ(work.serials[0].csndefine[1], QStringLiteral("d2"));
  EXPECT_EQ(work.serials[1].cinvsn, QStringLiteral("C-1"));
  EXPECT_EQ(work.serials[1].ichildid, work.products[1].autoid2);
  EXPECT_EQ(work.serials[2].cbatch, QStringLiteral("B7"));
  // A serial row takes its quantity from its line: RM1 was given -2, so batch B7 carries -2 as
  // well.
  EXPECT_EQ(work.serials[2].iqty, -2);
  EXPECT_EQ(work.serials[2].ifathersnid, QStringLiteral("0"));
}

// Builds by hand the documents that the window's caches would supply and checks which rows
// formFill lets through, in which order and with which values converted. Nothing is written to the
// database here.
TEST_F(SerialbookSave, FormFillValuesAndTheRowsItPassesOver) {
  // Both keys are generated up front because they are needed twice: newKey again in the expected
  // serial rows, lineKey again in the key of the serial cache.
  const QString newKey = NewGuidString();
  const QString lineKey = NewGuidString();
  const std::vector<Row> products = {
      // stored, unchanged, one of its lines shown: written
      {{QStringLiteral("editprop"), QString()},
       {QStringLiteral("autoid"), QStringLiteral("11")},
       {QStringLiteral("autoid2"), QStringLiteral("K11")},
       {QStringLiteral("cinvcode"), QStringLiteral("FG1")},
       {QStringLiteral("cinvsn"), QStringLiteral("S11")},
       {QStringLiteral("snautoid"), QStringLiteral("91")},
       {QStringLiteral("ifatherid"), QStringLiteral("0")},
       {QStringLiteral("ufts"), QStringLiteral("1234.5")}},
      // stored, unchanged, never shown: passed over
      {{QStringLiteral("editprop"), QString()},
       {QStringLiteral("autoid"), QStringLiteral("12")},
       {QStringLiteral("cinvcode"), QStringLiteral("FG1")},
       {QStringLiteral("cinvsn"), QStringLiteral("S12")}},
      // new
      {{QStringLiteral("editprop"), QStringLiteral("a")},
       {QStringLiteral("autoid2"), newKey},
       {QStringLiteral("cinvcode"), QStringLiteral("FG2")},
       {QStringLiteral("cinvsn"), QStringLiteral("S2")},
       {QStringLiteral("ufts"), QStringLiteral("99")}},
      // an empty new row: passed over
      {{QStringLiteral("editprop"), QStringLiteral("A")}, {QStringLiteral("autoid2"), NewGuidString()}},
      // deleted without a serial: written
      {{QStringLiteral("editprop"), QStringLiteral("D")},
       {QStringLiteral("autoid"), QStringLiteral("13")},
       {QStringLiteral("cinvcode"), QStringLiteral("FG3")}},
  };
  FormDocuments docs;
  docs.productBody = listdoc::ListDoc(listDocument(products));
  // A component grid is kept under T and its product's key, and a serial grid under T, the
  // product's key, L and the line's key. The caches test shows the same form: product B with line
  // L1 gives TB and TBLL1.
  docs.componentCache[QStringLiteral("TK11")] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                      {QStringLiteral("autoid"), QStringLiteral("21")},
                                      {QStringLiteral("ifatherid"), QStringLiteral("11")},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("iusequantity"), QStringLiteral("2")},
                                      {QStringLiteral("binvsn"), QStringLiteral("1")},
                                      {QStringLiteral("autoid2"), lineKey},
                                      {QStringLiteral("ufts"), QStringLiteral("5")}}}));
  // Two values to watch: the quote in C'1 must arrive in the work row undoubled, and the quantity
  // text "1x" must be read as 1.
  docs.serialCache[QStringLiteral("TK11L") + lineKey] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ichildid"), QStringLiteral("21")},
                                      {QStringLiteral("ifatherid"), QStringLiteral("11")},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("cinvsn"), QStringLiteral("C'1")},
                                      {QStringLiteral("iqty"), QStringLiteral("1x")}}}));
  const ArchiveWork work = formFill(docs, serialbooktest::archiveSession().context);
  // Flattening each row into one text lets a single comparison cover the values, the number of
  // rows and their order.
  QStringList heads;
  for (const ProductWorkRow& r : work.products)
    heads << QStringLiteral("%1:%2:%3:%4:%5")
                 .arg(r.editprop)
                 .arg(r.autoid)
                 .arg(r.cinvcode)
                 .arg(r.iusequantity)
                 .arg(r.ufts);
  // The component row comes before the product rows. Products 12 and the empty new one are
  // missing. The new row's lower-case "a" has become "A" and its ufts of 99 has become 0, whereas
  // the stored rows 11 and 21 keep theirs. The product rows gave no quantity and get 1.
  EXPECT_EQ(heads, (QStringList{QStringLiteral("M:21:PT1:2:5"), QStringLiteral(":11:FG1:1:1234.5"),
                                QStringLiteral("A:0:FG2:1:0"), QStringLiteral("D:13:FG3:1:0")}));
  QStringList serials;
  for (const SerialWorkRow& s : work.serials)
    serials << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(s.editprop)
                   .arg(s.autoid)
                   .arg(s.ichildid, s.ifatherid, s.cinvsn)
                   .arg(s.iqty);
  // The component's serial comes first, then those of the products. S11 takes its own id, 91, from
  // snautoid, and its child and father are both the product's id, 11. The new product has no id
  // yet, so newKey fills both places. The deleted FG3 has no serial and yields no row.
  EXPECT_EQ(serials, (QStringList{QStringLiteral("A:0:21:11:C'1:1"), QStringLiteral(":91:11:11:S11:1"),
                                  QStringLiteral("A:0:%1:%1:S2:1").arg(newKey)}));

  // A product row not deleted and without its serial is refused.
  docs.productBody = listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                                     {QStringLiteral("autoid"), QStringLiteral("14")},
                                                     {QStringLiteral("cinvcode"), QStringLiteral("FG4")}}}));
  // Only productBody was replaced, so the caches still hold the rows that passed above. The
  // exception is due to the new FG4 row, which is marked M and has no cinvsn.
  EXPECT_THROW(formFill(docs, serialbooktest::archiveSession().context), std::runtime_error);
  // productKey falls back to the generated key when the stored id is 0, and also when the row is
  // marked as new, even with an id of 5 and a lower-case mark. Otherwise the stored id is the key.
  EXPECT_EQ(productKey(QStringLiteral("M"), QStringLiteral("0"), QStringLiteral("K")), QStringLiteral("K"));
  EXPECT_EQ(productKey(QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("K")), QStringLiteral("K"));
  EXPECT_EQ(productKey(QStringLiteral("M"), QStringLiteral("5"), QStringLiteral("K")), QStringLiteral("5"));
}

// The quotes in P'001 and C'1 have to survive the way into the tables and the query that reads
// them back.
TEST_F(SerialbookSave, SaveDataWritesTheArchiveAndLoadDataReadsItBack) {
  QString message;
  ASSERT_TRUE(saveData({head(QStringLiteral("FG1"), QStringLiteral("P'001"))},
                       {line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C'1"), QString(), true),
                        line(QStringLiteral("RM1"), QStringLiteral("1.5"), QString(), QStringLiteral("B1"), false)},
                       message))
      << message.toStdString();
  // Counts the separators, not the rows: six rows joined by line breaks hold five of them. The
  // rows are the head and two lines; the details are P'001, C'1 and B1.
  EXPECT_EQ(serialbooktest::archiveRows(conn_).join(QLatin1Char('\n')).count(QLatin1Char('\n')), 5)
      << "three rows, three details";

  xml::DomDocument heads;
  xml::DomDocument lines;
  clsSNArchives archive;
  ASSERT_TRUE(archive.LoadData(conn_, QStringLiteral("FG1"), QStringLiteral("P'001"), heads, lines, message))
      << message.toStdString();
  const xml::NodeList headRows = heads.documentNode().selectNodes(QStringLiteral("//z:row"));
  ASSERT_EQ(headRows.length(), 1);
  EXPECT_EQ(attributeText(headRows.item(0), QStringLiteral("cinvsn")), QStringLiteral("P'001"));
  QStringList codes;
  for (const xml::Node& r : lines.documentNode().selectNodes(QStringLiteral("//z:row")))
    codes << attributeText(r, QStringLiteral("cinvcode")) + QLatin1Char('/') +
                 attributeText(r, QStringLiteral("cinvsn"));
  codes.sort();  // the order the lines were given is not kept
  // The cinvsn on a loaded line is the serial of the product it belongs to, not the component's
  // own: PT1 was saved with C'1 but comes back with P'001.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("PT1/P'001"), QStringLiteral("RM1/P'001")}));

  // Not archived, or a head without lines.
  EXPECT_FALSE(archive.LoadData(conn_, QStringLiteral("FG1"), QStringLiteral("P' or 1=1 --"), heads, lines, message));
  // The serial just asked for contains a quote and a condition. Taken as plain text it equals no
  // stored serial, so the answer is the ordinary message that nothing was found.
  EXPECT_EQ(message, QStringLiteral("没有找到数据，请重新查询!"));
  // Saving a head without lines is allowed; it is the loading of such a product that reports
  // failure.
  ASSERT_TRUE(saveData({head(QStringLiteral("FG9"), QStringLiteral("P-9"))}, {}, message)) << message.toStdString();
  xml::DomDocument onlyHead;
  // Emptied because it may still hold the same text from the refusal above, and the next
  // comparison would then pass even if LoadData set no message.
  message.clear();
  EXPECT_FALSE(archive.LoadData(conn_, QStringLiteral("FG9"), QStringLiteral("P-9"), onlyHead, lines, message));
  EXPECT_EQ(message, QStringLiteral("没有找到数据，请重新查询!"));
  // Despite the false result the head document has been filled, so a caller cannot take false to
  // mean that both documents are untouched.
  EXPECT_EQ(onlyHead.documentNode().selectNodes(QStringLiteral("//z:row")).length(), 1);
}

// Saves the same code and serial twice with different items and lines, then checks what comes from
// the first save and what from the second.
TEST_F(SerialbookSave, SaveDataReplacesAnArchivedSerialKeepingItsStoredItems) {
  Row first = head(QStringLiteral("FG1"), QStringLiteral("P-1"));
  first[QStringLiteral("cfree1")] = QStringLiteral("red");
  first[QStringLiteral("csndefine1")] = QStringLiteral("def");
  first[QStringLiteral("cbatch")] = QStringLiteral("HB1");
  QString message;
  ASSERT_TRUE(saveData(
      {first}, {line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C1"), QString(), true)}, message))
      << message.toStdString();
  // A stored product row has ifatherid 0, which sets it apart from its component lines. The id
  // must be read before the second save, because that save puts another row in its place.
  const qlonglong oldHead =
      scalar(QStringLiteral("select autoid from ST_SNArchives_Products where ifatherid = 0")).toLongLong();
  Row again = head(QStringLiteral("FG1"), QStringLiteral("P-1"));
  // The second head gives another cfree1 and leaves out csndefine1 and cbatch, so both a differing
  // and an absent item are tried against the stored ones.
  again[QStringLiteral("cfree1")] = QStringLiteral("blue");
  ASSERT_TRUE(saveData(
      {again}, {line(QStringLiteral("PT2"), QStringLiteral("1"), QStringLiteral("C2"), QString(), true)}, message))
      << message.toStdString();
  // Product rows come first and read code, quantity, father's code or "-", binvbatch, binvsn and
  // then further items; detail rows read code, serial, batch, quantity, line's code, product's
  // code and further items. The head keeps red, HB1 and def from the first save, and blue is not
  // taken over. The lines come from the second save alone: PT2 with C2 is there, PT1 with C1 is
  // gone.
  EXPECT_EQ(serialbooktest::archiveRows(conn_),
            (QStringList{QStringLiteral("FG1|1|-|0|1|red|||||||||"), QStringLiteral("PT2|1|FG1|0|1||||||||||"),
                         QStringLiteral("FG1|P-1|HB1|1|FG1|FG1|red||||||||||def|||||||||"),
                         QStringLiteral("PT2|C2||1|PT2|FG1||||||||||||||||||||")}));
  // A higher id shows that the product row was inserted anew and not updated in place, so an id
  // remembered from before a repeated save no longer fits.
  EXPECT_GT(scalar(QStringLiteral("select autoid from ST_SNArchives_Products where ifatherid = 0")).toLongLong(),
            oldHead);
}

TEST_F(SerialbookSave, SaveDataRefusesAHeadWithoutCodeOrSerialAndNoHeadAtAll) {
  // The expected text is fetched by key with the session's context, so the comparison does not
  // depend on the wording.
  const QString refusal =
      archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kMissingCodeOrSerialKey));
  struct Case {
    const char* what;
    std::vector<Row> heads;
  };
  const Case cases[] = {{"no serial", {head(QStringLiteral("FG1"), QString())}},
                        {"no code", {head(QString(), QStringLiteral("P-1"))}},
                        {"no head", {}}};
  for (const Case& c : cases) {
    // Starts with a text of its own, so that the comparison below proves the refusal replaces what
    // the message held and does not append to it.
    QString message = QStringLiteral("held before");
    EXPECT_FALSE(saveData(
        c.heads, {line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C1"), QString(), true)}, message))
        << c.what;
    EXPECT_EQ(message, refusal) << c.what;
    EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty()) << c.what;
  }
  // Guards the comparisons above: if the lookup merely gave the key back, they would agree
  // although there was no message to show.
  EXPECT_NE(refusal, QString::fromLatin1(kMissingCodeOrSerialKey)) << "the key has a text";
}

// Tries the limit of 90 characters from both sides and by both ways of saving. A serial that is
// too long must be refused as a whole save, naming the code of the row it belongs to, and must not
// be cut to fit.
TEST_F(SerialbookSave, SerialsLongerThanTheirColumnAreRefusedWithTheArchivesMessage) {
  const QString longest(90, QLatin1Char('S'));
  const QString tooLong = longest + QLatin1Char('9');
  const QString huge(100000, QLatin1Char('x'));
  // The message takes two values, the code of the refused row and the limit as text.
  auto refusal = [](const QString& code) {
    return archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kSerialTooLongKey),
                       {code, QStringLiteral("90")});
  };
  struct Case {
    const char* what;
    QString headSerial;
    QString lineSerial;
    QString refusedCode;  // empty: saved
  };
  // The last case sits exactly on the limit. Its component serial is "C" followed by 89 characters
  // of the other, so it also has 90 but differs from the product's serial.
  const Case cases[] = {{"a product serial one too long", tooLong, QStringLiteral("C1"), QStringLiteral("FG1")},
                        {"a component serial far too long", QStringLiteral("P1"), huge, QStringLiteral("PT1")},
                        {"both at their column's length", longest, QStringLiteral("C") + longest.mid(1), QString()}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so the archive has to be emptied again for each case;
    // otherwise rows saved by one case would show up in the next.
    serialbooktest::clearArchive(conn_);
    QString message;
    const bool saved =
        saveData({head(QStringLiteral("FG1"), c.headSerial)},
                 {line(QStringLiteral("PT1"), QStringLiteral("1"), c.lineSerial, QString(), true)}, message);
    if (c.refusedCode.isEmpty()) {
      EXPECT_TRUE(saved) << c.what << ": " << message.toStdString();
      // A stored length of 90 shows that a serial at the limit was kept in full.
      EXPECT_EQ(scalar(QStringLiteral("select max(len(cInvSN)) from ST_SNArchives_SNDetails")).toInt(), 90) << c.what;
      continue;
    }
    EXPECT_FALSE(saved) << c.what;
    EXPECT_EQ(message, refusal(c.refusedCode)) << c.what;
    EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty()) << c.what;
  }

  // The window's save: a typed serial in a component's serial grid.
  serialbooktest::clearArchive(conn_);
  // From here to the end of the test the local productKey hides the function of that name. The two
  // keys stand in for ids that the new rows do not have yet.
  const QString productKey = NewGuidString(), lineKey = NewGuidString();
  FormDocuments docs;
  docs.productBody = listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                                     {QStringLiteral("autoid2"), productKey},
                                                     {QStringLiteral("cinvcode"), QStringLiteral("FG1")},
                                                     {QStringLiteral("cinvsn"), QStringLiteral("P1")}}}));
  // The same generated keys appear in the cache keys and in the rows' ifatherid, ichildid and
  // autoid2; they have to agree for the new rows to be tied together.
  docs.componentCache[QStringLiteral("T") + productKey] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ifatherid"), productKey},
                                      {QStringLiteral("autoid2"), lineKey},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("iusequantity"), QStringLiteral("1")},
                                      {QStringLiteral("binvsn"), QStringLiteral("1")}}}));
  docs.serialCache[QStringLiteral("T") + productKey + QStringLiteral("L") + lineKey] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ichildid"), lineKey},
                                      {QStringLiteral("ifatherid"), productKey},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("cinvsn"), tooLong},
                                      {QStringLiteral("iqty"), QStringLiteral("1")}}}));
  QString message;
  // A refusal can arrive in two forms, as an exception from the calls below or as an outcome that
  // is not ok. Both end up in message, and a save that goes through leaves "saved" there, which
  // fails the comparison.
  try {
    const SaveOutcome outcome = saveArchiveWork(conn_, conn_, formFill(docs, serialbooktest::archiveSession().context),
                                                serialbooktest::archiveSession().context);
    message = outcome.ok ? QStringLiteral("saved") : outcome.message;
  } catch (const std::runtime_error& e) {
    message = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(message, refusal(QStringLiteral("PT1")));
  EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty());
}

TEST_F(SerialbookSave, ChecksRefuseDuplicatesByRoleAndCountsThatDoNotAddUp) {
  // The lambda is called on the spot with PT1 and C1. The expected texts of both checks end in a
  // line break, unlike the refusals for a missing code or a serial that is too long.
  const QString dupe = [](const QString& code, const QString& sn) {
    return archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey), {code, sn}) +
           QStringLiteral("\r\n");
  }(QStringLiteral("PT1"), QStringLiteral("C1"));
  const QString count = archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kCountMismatchKey),
                                    {QStringLiteral("FG1"), QStringLiteral("PT1")}) +
                        QStringLiteral("\r\n");
  const QString batchCount =
      archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kCountMismatchKey),
                  {QStringLiteral("FG1"), QStringLiteral("RM1")}) +
      QStringLiteral("\r\n");
  struct Case {
    const char* what;
    std::vector<Row> lines;
    QString refusal;  // empty: saved
  };
  // An empty sn makes line() leave the serial out, which is how the case of a serial line without
  // a serial is built.
  auto serialLine = [](const char* qty, const char* sn) {
    return line(QStringLiteral("PT1"), QString::fromLatin1(qty), QString::fromLatin1(sn), QString(), true);
  };
  auto batchLine = [](const char* qty, const char* batch) {
    return line(QStringLiteral("RM1"), QString::fromLatin1(qty), QString(), QString::fromLatin1(batch), false);
  };
  // The third case repeats the product's P-1 as a component's serial and is accepted, since
  // duplicates are looked for within a role: C1 on two component lines is refused. In the fourth
  // case one serial stands against a quantity of 2. A batch saved this way takes the quantity of
  // its line, so a real gap between the two is built further down through the window's fill.
  const Case cases[] = {
      {"one serial for one", {serialLine("1", "C1")}, {}},
      {"a serial line with no serial is not counted", {serialLine("2", "")}, {}},
      {"a component serial equal to the product's own",
       {line(QStringLiteral("FG1"), QStringLiteral("1"), QStringLiteral("P-1"), QString(), true)},
       {}},
      {"one serial for two", {serialLine("2", "C1")}, count},
      {"the same serial on two lines", {serialLine("1", "C1"), serialLine("1", "C1")}, dupe},
      {"a batch within a millionth", {batchLine("1.4999995", "B1")}, {}},
  };
  for (const Case& c : cases) {
    serialbooktest::clearArchive(conn_);
    QString message;
    const bool ok = saveData({head(QStringLiteral("FG1"), QStringLiteral("P-1"))}, c.lines, message);
    // Checks both directions at once: a case without a refusal text must save, and a case with one
    // must not.
    EXPECT_EQ(ok, c.refusal.isEmpty()) << c.what << ": " << message.toStdString();
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(message, c.refusal) << c.what;
      EXPECT_TRUE(serialbooktest::archiveRows(conn_).isEmpty()) << c.what;
    }
    // A refused save leaves no work table behind either.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tempdb..sysobjects where name like N'tmptableSTSN%' "
                                    "and xtype = N'U'"))
                  .toInt(),
              0)
        << c.what;
  }

  // A batch line's quantities must add up to its quantity within a
  // millionth: a head with a batch line of 1.5 in two batches.
  struct BatchCase {
    const char* second;
    bool ok;
  };
  // The stored batch has 1 and the line is raised to 1.5. With 0.4999995 the sum is 1.4999995,
  // short by 0.0000005 and within a millionth, so it saves. With 0.49999 the sum is 1.49999, short
  // by 0.00001, so it is refused.
  for (const BatchCase& b : {BatchCase{"0.4999995", true}, BatchCase{"0.49999", false}}) {
    serialbooktest::clearArchive(conn_);
    QString message;
    ASSERT_TRUE(saveData({head(QStringLiteral("FG1"), QStringLiteral("P-1"))}, {batchLine("1", "B1")}, message))
        << message.toStdString();
    // The second batch goes in through the window's fill, as a new row
    // under the stored line, with the line's quantity raised to 1.5.
    const QString lineId =
        scalar(QStringLiteral("select autoid from ST_SNArchives_Products where cinvcode = N'RM1'")).toString();
    const QString headId =
        scalar(QStringLiteral("select autoid from ST_SNArchives_Products where cinvcode = N'FG1'")).toString();
    FormDocuments docs;
    // The product itself has not changed, so its grid is empty; the changed line finds it through
    // the stored id in ifatherid.
    docs.productBody = listdoc::ListDoc(listDocument({}));
    // Unlike in the replay test, the keys T1 and T1L1 are not made from the stored ids; the ids
    // stand in the rows' own ifatherid and ichildid.
    docs.componentCache[QStringLiteral("T1")] =
        listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                        {QStringLiteral("autoid"), lineId},
                                        {QStringLiteral("ifatherid"), headId},
                                        {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                        {QStringLiteral("iusequantity"), QStringLiteral("1.5")},
                                        {QStringLiteral("binvbatch"), QStringLiteral("1")}}}));
    // Only the added batch is listed. B1 with its quantity of 1 is already in the tables, so the
    // sum can reach 1.5 only if the check counts stored rows along with the new one.
    docs.serialCache[QStringLiteral("T1L1")] =
        listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                        {QStringLiteral("ichildid"), lineId},
                                        {QStringLiteral("ifatherid"), headId},
                                        {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                        {QStringLiteral("cbatch"), QStringLiteral("B2")},
                                        {QStringLiteral("iqty"), QString::fromLatin1(b.second)}}}));
    // Taken with the keys, so that rows deleted and written again with equal values would still
    // show up as a difference after a refused save.
    const QStringList before = serialbooktest::archiveRowsWithKeys(conn_);
    const SaveOutcome outcome = saveArchiveWork(conn_, conn_, formFill(docs, serialbooktest::archiveSession().context),
                                                serialbooktest::archiveSession().context);
    EXPECT_EQ(outcome.ok, b.ok) << b.second << ": " << outcome.message.toStdString();
    if (!b.ok) {
      // The flag marks a refusal by the checks on the outcome itself, so a caller need not compare
      // texts to recognise one.
      EXPECT_TRUE(outcome.refusedByChecks);
      EXPECT_EQ(outcome.message, batchCount);
      EXPECT_EQ(serialbooktest::archiveRowsWithKeys(conn_), before);
    }
  }
}

// The window's rows replayed: a new product with a line and its serial, a
// changed line, a deleted serial, a deleted product with what hangs under
// it, and rows marked for deletion that were never stored (autoid 0), which
// must delete nothing.
TEST_F(SerialbookSave, ReplayOfNewChangedAndDeletedRows) {
  // The starting state is two products with the same code, FG1: P-1 with PT1/C1 and RM1/B1, and
  // P-2 with PT1/C2. The component serials differ because the duplicate check would refuse the
  // second save otherwise.
  QString message;
  ASSERT_TRUE(saveData({head(QStringLiteral("FG1"), QStringLiteral("P-1"))},
                       {line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C1"), QString(), true),
                        line(QStringLiteral("RM1"), QStringLiteral("1"), QString(), QStringLiteral("B1"), false)},
                       message))
      << message.toStdString();
  ASSERT_TRUE(saveData({head(QStringLiteral("FG1"), QStringLiteral("P-2"))},
                       {line(QStringLiteral("PT1"), QStringLiteral("1"), QStringLiteral("C2"), QString(), true)},
                       message))
      << message.toStdString();
  // Both products have the code FG1, so their ids are looked up by serial, through the view that
  // offers cinvsn beside the product's autoid. The condition is pasted into the statement as it
  // stands and must be a literal written here.
  auto id = [this](const char* where) {
    return scalar(QStringLiteral("select autoid from v_ST_SNArchives_Products_sn where ") + QLatin1String(where))
        .toString();
  };
  const QString head1 = id("cinvsn = N'P-1'");
  const QString head2 = id("cinvsn = N'P-2'");
  // RM1 and B1 occur once in the archive at this point, so the code or the batch alone finds the
  // right row.
  const QString rm1 =
      scalar(QStringLiteral("select autoid from ST_SNArchives_Products where cinvcode = N'RM1'")).toString();
  const QString b1 =
      scalar(QStringLiteral("select autoid from ST_SNArchives_SNDetails where cbatch = N'B1'")).toString();
  const QString newHead = NewGuidString();
  const QString newLine = NewGuidString();

  FormDocuments docs;
  // The second row deletes P-2 by its stored id, and its line and serials are not listed anywhere,
  // so the save has to find them itself. The third row is marked for deletion with autoid 0.
  // Stored products have ifatherid 0, so a delete of what hangs under 0 would hit the very
  // products that must stay.
  docs.productBody = listdoc::ListDoc(listDocument({
      {{QStringLiteral("editprop"), QStringLiteral("A")},
       {QStringLiteral("autoid2"), newHead},
       {QStringLiteral("cinvcode"), QStringLiteral("FG2")},
       {QStringLiteral("cinvsn"), QStringLiteral("P-3")}},
      {{QStringLiteral("editprop"), QStringLiteral("D")},
       {QStringLiteral("autoid"), head2},
       {QStringLiteral("cinvcode"), QStringLiteral("FG1")},
       {QStringLiteral("cinvsn"), QStringLiteral("P-2")}},
      {{QStringLiteral("editprop"), QStringLiteral("D")},
       {QStringLiteral("autoid"), QStringLiteral("0")},
       {QStringLiteral("cinvcode"), QStringLiteral("FG1")}},
  }));
  // The PT9 row has an empty autoid, which has to be treated like 0: it was never stored and there
  // is nothing to delete for it.
  docs.componentCache[QStringLiteral("T") + newHead] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("autoid2"), newLine},
                                      {QStringLiteral("ifatherid"), newHead},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("iusequantity"), QStringLiteral("1")},
                                      {QStringLiteral("binvsn"), QStringLiteral("1")}},
                                     {{QStringLiteral("editprop"), QStringLiteral("D")},
                                      {QStringLiteral("autoid"), QString()},
                                      {QStringLiteral("ifatherid"), QStringLiteral("0")},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT9")}}}));
  // A stored product's grid is kept under its id, not under a generated key. RM1 goes from 1 to 2,
  // which its batches must then match.
  docs.componentCache[QStringLiteral("T") + head1] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                      {QStringLiteral("autoid"), rm1},
                                      {QStringLiteral("ifatherid"), head1},
                                      {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                      {QStringLiteral("iusequantity"), QStringLiteral("2")},
                                      {QStringLiteral("binvbatch"), QStringLiteral("1")}}}));
  // The second row is new but has neither serial nor batch. It must be passed over: the expected
  // details show C3 alone under FG2, in agreement with the line's quantity of 1.
  docs.serialCache[QStringLiteral("T") + newHead + QStringLiteral("L") + newLine] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ichildid"), newLine},
                                      {QStringLiteral("ifatherid"), newHead},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("cinvsn"), QStringLiteral("C3")},
                                      {QStringLiteral("iqty"), QStringLiteral("1")}},
                                     {{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ichildid"), newLine},
                                      {QStringLiteral("ifatherid"), newHead},
                                      {QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                      {QStringLiteral("iqty"), QStringLiteral("1")}}}));
  // B1 with 1 goes and B2 with 2 comes, so the batches add up to RM1's new quantity: 1 - 1 + 2 =
  // 2. The count is right for the state after the whole replay; with B1 still counted it would be
  // 3. The last row has 0 for its id and both links and must remove nothing.
  docs.serialCache[QStringLiteral("T") + head1 + QStringLiteral("L") + rm1] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("D")},
                                      {QStringLiteral("autoid"), b1},
                                      {QStringLiteral("ichildid"), rm1},
                                      {QStringLiteral("ifatherid"), head1},
                                      {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                      {QStringLiteral("cbatch"), QStringLiteral("B1")}},
                                     {{QStringLiteral("editprop"), QStringLiteral("A")},
                                      {QStringLiteral("ichildid"), rm1},
                                      {QStringLiteral("ifatherid"), head1},
                                      {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                      {QStringLiteral("cbatch"), QStringLiteral("B2")},
                                      {QStringLiteral("iqty"), QStringLiteral("2")}},
                                     {{QStringLiteral("editprop"), QStringLiteral("D")},
                                      {QStringLiteral("autoid"), QStringLiteral("0")},
                                      {QStringLiteral("ichildid"), QStringLiteral("0")},
                                      {QStringLiteral("ifatherid"), QStringLiteral("0")}}}));
  const SaveOutcome outcome = saveArchiveWork(conn_, conn_, formFill(docs, serialbooktest::archiveSession().context),
                                              serialbooktest::archiveSession().context);
  ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
  // Five product rows and five details remain. P-2 is gone together with its PT1 line, its own
  // serial and C2, while PT1 with C1 under P-1 is as it was, although the rows with id 0 were
  // replayed in the same save.
  EXPECT_EQ(
      serialbooktest::archiveRows(conn_),
      (QStringList{QStringLiteral("FG1|1|-|0|1||||||||||"), QStringLiteral("FG2|1|-|0|1||||||||||"),
                   QStringLiteral("PT1|1|FG1|0|1||||||||||"), QStringLiteral("PT1|1|FG2|0|1||||||||||"),
                   QStringLiteral("RM1|2|FG1|1|0||||||||||"), QStringLiteral("FG1|P-1||1|FG1|FG1||||||||||||||||||||"),
                   QStringLiteral("FG2|P-3||1|FG2|FG2||||||||||||||||||||"),
                   QStringLiteral("PT1|C1||1|PT1|FG1||||||||||||||||||||"),
                   QStringLiteral("PT1|C3||1|PT1|FG2||||||||||||||||||||"),
                   QStringLiteral("RM1||B2|2|RM1|FG1||||||||||||||||||||")}));
}

}  // namespace
}  // namespace serialbook
