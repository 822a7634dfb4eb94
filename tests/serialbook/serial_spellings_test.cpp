// Serials spelled with characters no clerk sees are the serial without them,
// on either engine and whichever way they come (typed in a grid, handed
// over by the host, saved from the window): a serial already archived is a
// duplicate beside them, and a new one is kept without them. A serial with
// a control character is refused, naming it, before anything is written.

#include "serialbook/archive_cell_checks.h"
#include "serialbook/archive_save.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace serialbook {
namespace {

using serialbooktest::listDocument;
using serialbooktest::Row;

// Written by code point, since the characters themselves could not be seen in the source.
const QString kZeroWidthSpace(QChar(0x200B));
const QString kByteOrderMark(QChar(0xFEFF));

// Offers two ways into one archive, saveByHost and saveByWindow. Each saves an FG1 product with
// one PT1 component and answers "saved" or the text of the refusal, so the same cases can be run
// over both and compared as strings. storedSerials then reads what was kept. The last test saves
// nothing: it hands rows straight to the cell checks and looks at their answer and at the row.
class SerialSpellings : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  // The host's save of one product serial with one serial-managed component.
  QString saveByHost(const QString& product, const QString& component) {
    const Row head = {{QStringLiteral("cinvcode"), QStringLiteral("FG1")}};
    const Row line = {{QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                      {QStringLiteral("iusequantity"), QStringLiteral("1")},
                      {QStringLiteral("binvsn"), QStringLiteral("1")},
                      {QStringLiteral("binvbatch"), QStringLiteral("0")}};
    // The serials go into the documents as the host sets them: XML text
    // would turn a tab or a line break in a value into a blank.
    const xml::DomDocument heads = listDocument({head}), lines = listDocument({line});
    // The ListDoc is a temporary, but it works on the document it is given and not on a copy, so
    // the serial is in `heads` when SaveData gets it.
    listdoc::ListDoc(heads).rows().item(0).setAttribute("cinvsn", product);
    listdoc::ListDoc(lines).rows().item(0).setAttribute("cinvsn", component);
    clsSNArchives archive;
    QString message;
    return archive.SaveData(nullptr, conn_, heads, lines, message) ? QStringLiteral("saved") : message;
  }

  // The window's save of the same, every row new.
  QString saveByWindow(const QString& product, const QString& component) {
    // Nothing is archived yet under these keys, so they alone link the three documents: productKey
    // is the head's autoid2 and the ifatherid of the line and the serial row, lineKey is the
    // line's autoid2 and the serial row's ichildid.
    const QString productKey = NewGuidString(), lineKey = NewGuidString();
    FormDocuments docs;
    docs.productBody = listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                                       {QStringLiteral("autoid2"), productKey},
                                                       {QStringLiteral("cinvcode"), QStringLiteral("FG1")}}}));
    // Set on the node for the same reason as in the host's save: a control character has to arrive
    // unchanged.
    docs.productBody.rows().item(0).setAttribute("cinvsn", product);
    // The caches are found by name: "T" and the product's key for its lines, the same followed by
    // "L" and the line's key for that line's serials. The names must be built from the keys the
    // rows carry.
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
                                        {QStringLiteral("iqty"), QStringLiteral("1")}}}));
    // The cache holds just the one entry made above, so the first is the component's.
    docs.serialCache.begin()->second.rows().item(0).setAttribute("cinvsn", component);
    // A refusal can come back as an outcome or be thrown as a runtime_error, from formFill as well
    // as from the save. Both become plain text here; other exceptions are let through and fail the
    // test.
    try {
      const SaveOutcome outcome =
          saveArchiveWork(conn_, conn_, formFill(docs, serialbooktest::archiveSession().context),
                          serialbooktest::archiveSession().context);
      return outcome.ok ? QStringLiteral("saved") : outcome.message;
    } catch (const std::runtime_error& e) {
      return QString::fromUtf8(e.what());
    }
  }

  // The serials the archive keeps, exactly as stored.
  QStringList storedSerials() {
    // Product and component serials are in the same table, so both are listed. They come by item
    // code, not by serial: P-1 of FG1 stands before C-2 of PT1, which is why the tests sort the
    // list before comparing.
    db::Recordset rs =
        db::openText(conn_, QStringLiteral("select cInvSN from ST_SNArchives_SNDetails order by cInvCode, autoid"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << values::text(rs.Fields(0).Value());
    return out;
  }

  db::Connection conn_;
};

// The expected text ends in a line break because the save's duplicate message does; the refusal of
// a control character has none.
QString duplicate(const QString& code, const QString& serial) {
  return archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey),
                     {code, serial}) +
         QStringLiteral("\r\n");
}
// `shown` is the serial as the message prints it, with the control character spelled out, such as
// SN-ABC<U+000D> for a carriage return at the end.
QString notACode(const QString& code, const QString& shown) {
  return archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kSerialNotACodeKey), {code, shown});
}

TEST_F(SerialSpellings, ASerialBesideAStoredOneIsADuplicateOrRefusedOnEitherPath) {
  struct Case {
    const char* what;
    QString product;     // the second product's serial
    QString component;   // its component's serial, beside the stored SN-ABC
    QString outcome;     // "saved" or the refusal
    QStringList stored;  // the serials kept afterwards
  };
  const QStringList before = {QStringLiteral("P-1"), QStringLiteral("SN-ABC")};
  // Except in the last two cases the product's serial is a plain, new P-2, so the refusal can only
  // be about the component. In the third case the soft hyphen and both joiners go but the real
  // hyphen stays, which leaves SN-ABC. A carriage return or a tab is not trimmed away like a mark:
  // it refuses the save. The case before the last turns this round, with a good component, and the
  // message names FG1.
  const Case cases[] = {
      {"a trailing zero-width space", QStringLiteral("P-2"), QStringLiteral("SN-ABC") + kZeroWidthSpace,
       duplicate(QStringLiteral("PT1"), QStringLiteral("SN-ABC")), before},
      {"a leading byte-order mark", QStringLiteral("P-2"), kByteOrderMark + QStringLiteral("SN-ABC"),
       duplicate(QStringLiteral("PT1"), QStringLiteral("SN-ABC")), before},
      {"a soft hyphen and joiners inside", QStringLiteral("P-2"),
       QStringLiteral("SN") + QChar(0x00AD) + QStringLiteral("-A") + QChar(0x200C) + QChar(0x200D) +
           QStringLiteral("BC"),
       duplicate(QStringLiteral("PT1"), QStringLiteral("SN-ABC")), before},
      {"a carriage return", QStringLiteral("P-2"), QStringLiteral("SN-ABC\r"),
       notACode(QStringLiteral("PT1"), QStringLiteral("SN-ABC<U+000D>")), before},
      {"a tab inside", QStringLiteral("P-2"), QStringLiteral("SN-\tABC"),
       notACode(QStringLiteral("PT1"), QStringLiteral("SN-<U+0009>ABC")), before},
      {"a C1 control", QStringLiteral("P-2"), QStringLiteral("SN-ABC") + QChar(0x85),
       notACode(QStringLiteral("PT1"), QStringLiteral("SN-ABC<U+0085>")), before},
      {"a control character in the product's serial", QStringLiteral("P-2") + QChar(0x7F), QStringLiteral("SN-NEW"),
       notACode(QStringLiteral("FG1"), QStringLiteral("P-2<U+007F>")), before},
      {"new serials are kept without the marks",
       QStringLiteral("P-2") + kByteOrderMark,
       QStringLiteral("SN-NEW") + kZeroWidthSpace + QChar(0x2060),
       QStringLiteral("saved"),
       {QStringLiteral("P-1"), QStringLiteral("P-2"), QStringLiteral("SN-ABC"), QStringLiteral("SN-NEW")}},
  };
  for (const bool byWindow : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(byWindow ? "the window's save: " : "the host's save: ") + c.what);
      // Needed for each run, since the last case leaves P-2 and SN-NEW behind and the window's
      // turn goes through the same cases again.
      serialbooktest::clearArchive(conn_);
      // The first product is saved the host's way in both turns, so a difference between them
      // comes from the second save.
      ASSERT_EQ(saveByHost(QStringLiteral("P-1"), QStringLiteral("SN-ABC")), QStringLiteral("saved"));
      const QStringList archived = serialbooktest::archiveRows(conn_);
      const QString outcome = byWindow ? saveByWindow(c.product, c.component) : saveByHost(c.product, c.component);
      EXPECT_EQ(outcome, c.outcome);
      QStringList stored = storedSerials();
      stored.sort();
      EXPECT_EQ(stored, c.stored);
      // The list of serials would not show a product or component line left behind by a refused
      // save, so the archive's rows are compared as well.
      if (c.outcome != QLatin1String("saved")) {
        EXPECT_EQ(serialbooktest::archiveRows(conn_), archived);
      }
    }
  }
}

// The host names an archived serial with marks it does not show: the serial
// it replaces, and the one it reads back.
TEST_F(SerialSpellings, TheHostsSerialWithMarksIsTheArchivedOne) {
  ASSERT_EQ(saveByHost(QStringLiteral("P-1"), QStringLiteral("C-1")), QStringLiteral("saved"));
  // With the mark removed this names P-1 again, so the save replaces that product and its
  // component C-1 goes with it. Taken as a different serial, it would leave four serials in the
  // archive and not two.
  ASSERT_EQ(saveByHost(QStringLiteral("P-1") + kZeroWidthSpace, QStringLiteral("C-2")), QStringLiteral("saved"));
  QStringList stored = storedSerials();
  stored.sort();
  EXPECT_EQ(stored, (QStringList{QStringLiteral("C-2"), QStringLiteral("P-1")}));
  clsSNArchives archive;
  xml::DomDocument heads, lines;
  QString message;
  EXPECT_TRUE(
      archive.LoadData(conn_, QStringLiteral("FG1"), kByteOrderMark + QStringLiteral("P-1"), heads, lines, message))
      << message.toStdString();
  // Loading reports success and also has to bring the product's head row, found under the serial
  // without its mark.
  EXPECT_EQ(heads.documentNode().selectNodes(QStringLiteral("//z:row")).length(), 1);
}

// A serial typed in a grid is checked as the archive keeps it: the marks go
// before the serial state is asked, and a control character is refused with
// the serial named, the row left as it was.
TEST_F(SerialSpellings, TypedSerialsAreCleanedOrRefusedNamingThem) {
  // Removes a row left by an earlier run, so that the insert below leaves a single state for this
  // serial.
  db::executeText(conn_, QStringLiteral("delete from ST_SNState where cinvcode = N'FG005' and cinvsn = N'CK-77'"));
  // The batch B7 is the sign to look for: it can get into a checked row only if the serial was
  // found in this table.
  db::executeText(conn_, QStringLiteral("insert into ST_SNState (cinvcode, cinvsn, cwhcode, cbatch, cfree1, isnstate) "
                                        "values (N'FG005', N'CK-77', null, N'B7', N'红', 1)"));
  struct Case {
    const char* what;
    QString typed;
    int result;
    QString kept;
    const char* batch;  // filled from the serial state
    QString refusal;
  };
  // Accepted serials give result 2, refused ones 1. CK-NEW is accepted and cleaned too, but has no
  // state, so its batch stays empty. For a control character the empty batch shows that the row
  // was not filled.
  const Case cases[] = {
      {"a trailing zero-width space", QStringLiteral("CK-77") + kZeroWidthSpace, 2, QStringLiteral("CK-77"), "B7",
       QString()},
      {"a leading byte-order mark", kByteOrderMark + QStringLiteral("CK-77"), 2, QStringLiteral("CK-77"), "B7",
       QString()},
      {"a soft hyphen inside", QStringLiteral("CK-") + QChar(0x00AD) + QStringLiteral("77"), 2, QStringLiteral("CK-77"),
       "B7", QString()},
      {"a serial the state does not know", QStringLiteral("CK-NEW") + kZeroWidthSpace, 2, QStringLiteral("CK-NEW"), "",
       QString()},
      {"a control character", QStringLiteral("CK-77") + QChar(0x01), 1, QString(), "",
       notACode(QStringLiteral("FG005"), QStringLiteral("CK-77<U+0001>"))},
      {"delete inside", QStringLiteral("CK") + QChar(0x7F) + QStringLiteral("-77"), 1, QString(), "",
       notACode(QStringLiteral("FG005"), QStringLiteral("CK<U+007F>-77"))},
  };
  // Keeps the documents for the whole test, because the nodes newRow returns belong to them.
  std::vector<listdoc::ListDoc> docs;
  const auto newRow = [&docs](const Row& values) {
    docs.push_back(listdoc::ListDoc(listDocument({values})));
    return docs.back().rows().item(0);
  };
  for (const bool component : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(component ? "a component's serial: " : "a product's serial: ") + c.what);
      // A new row for each case: an accepted check writes the batch into it, and a B7 left from
      // one case would spoil the next that expects none.
      xml::Node row = newRow({{QStringLiteral("cinvcode"), QStringLiteral("FG005")}});
      // Only the component's check takes this second row, which says that the item is managed by
      // serial.
      const xml::Node serialManaged = newRow({{QStringLiteral("binvsn"), QStringLiteral("1")}});
      const CellCheck got = component ? checkComponentSerialCell(conn_, row, serialManaged, c.typed)
                                      : checkProductSerialCell(conn_, row, c.typed);
      EXPECT_EQ(got.result, c.result);
      EXPECT_EQ(attributeText(row, QStringLiteral("cbatch")), QString::fromLatin1(c.batch));
      if (c.refusal.isEmpty()) {
        EXPECT_EQ(got.value, c.kept);
        EXPECT_EQ(got.messageKey, QString());
      } else {
        // The check answers with a key and parameters, not a text, so the message is put together
        // here before it is compared.
        EXPECT_EQ(archiveText(serialbooktest::archiveSession().context, got.messageKey, got.params), c.refusal);
      }
    }
  }
}

}  // namespace
}  // namespace serialbook
