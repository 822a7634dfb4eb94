// The cell checks that read the account, on the demo: an item found by
// code, name, additional code or mnemonic code fills the row (the code
// before a name); an emptied item cell clears the row; a component that is
// the product is refused; serials fill from the serial state or stand as
// typed; a batch must be in stock; a free item the item does not use is
// refused. A quote in a typed value is only data.

#include "serialbook/archive_cell_checks.h"
#include "serialbook/mod_pulic.h"
#include "support.h"
#include "support/print_qstring.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

class SerialbookCellChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = serialbooktest::openDemo();
    // A second serial-managed item whose name is FG005's code, and a
    // serial-state row of FG005 to fill from.
    db::executeText(conn_, QStringLiteral("update Inventory set cInvAddCode = N'ADD-FG5', cInvMnemCode = N'MN''FG5', "
                                          "bfree1 = 1, bfree2 = 0 where cInvCode = N'FG005'"));
    db::executeText(conn_,
                    QStringLiteral("update Inventory set bSerial = 1, cInvName = N'FG005' where cInvCode = N'FG001'"));
    db::executeText(conn_, QStringLiteral("delete from ST_SNState where cinvcode = N'FG005' and cinvsn = N'CK''01'"));
    db::executeText(conn_,
                    QStringLiteral("insert into ST_SNState (cinvcode, cinvsn, cwhcode, cbatch, cfree1, isnstate) "
                                   "values (N'FG005', N'CK''01', null, N'B7', N'红', 1)"));
  }
  xml::Node newRow(const serialbooktest::Row& values) {
    docs_.push_back(listdoc::ListDoc(serialbooktest::listDocument({values})));
    return docs_.back().rows().item(0);
  }
  db::Connection conn_;
  std::vector<listdoc::ListDoc> docs_;
};

TEST_F(SerialbookCellChecks, ItemByAnyOfItsCodesFillsTheRow) {
  struct Case {
    const char* column;
    const char* typed;
    int result;
    const char* kept;  // the cell's value
    const char* code;  // the row's cinvcode after the check
  };
  const Case cases[] = {
      {"cinvcode", "FG005", 2, "FG005", "FG005"},  // FG001's name too: the code wins
      {"cinvname", "FG005", 2, "18寸遥控落地扇", "FG005"},
      {"cinvcode", "ADD-FG5", 2, "FG005", "FG005"},
      {"cinvcode", "MN'FG5", 2, "FG005", "FG005"},
      {"cinvname", "18寸遥控落地扇", 2, "18寸遥控落地扇", "FG005"},
      {"cinvcode", "PT001", 1, "PT001", "old"},  // not serial-managed
      {"cinvcode", "x' or '1'='1", 1, "x' or '1'='1", "old"},
  };
  for (const Case& c : cases) {
    xml::Node row =
        newRow({{QStringLiteral("cinvcode"), QStringLiteral("old")}, {QStringLiteral("cfree2"), QStringLiteral("蓝")}});
    const CellCheck got =
        checkItemCell(conn_, row, QString::fromLatin1(c.column), QString::fromUtf8(c.typed), false, nullptr);
    EXPECT_EQ(got.result, c.result) << c.typed;
    EXPECT_EQ(got.value, QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_EQ(got.messageKey, c.result == 1 ? QStringLiteral("Vela.ST.STSN.00069") : QString()) << c.typed;
    EXPECT_EQ(attributeText(row, QStringLiteral("cinvcode")), QString::fromLatin1(c.code)) << c.typed;
    if (c.result == 2) {
      EXPECT_EQ(attributeText(row, QStringLiteral("binvsn")), QStringLiteral("1")) << c.typed;
      EXPECT_EQ(attributeText(row, QStringLiteral("cfree2")), QString()) << "FG005 does not use free item 2";
      EXPECT_EQ(attributeText(row, QString::fromLatin1(c.column)), QString::fromUtf8(c.kept)) << c.typed;
    }
  }
}

TEST_F(SerialbookCellChecks, EmptiedItemClearsTheRowAndBatchesOnlyWhenListed) {
  xml::Node row = newRow({});
  ASSERT_EQ(checkItemCell(conn_, row, QStringLiteral("cinvcode"), QStringLiteral("FG005"), false, nullptr).result, 2);
  row.setAttribute("cfree1", QStringLiteral("红"));
  const CellCheck emptied = checkItemCell(conn_, row, QStringLiteral("cinvcode"), QString(), false, nullptr);
  EXPECT_EQ(emptied.result, 2);
  for (const char* column : {"cinvname", "binvsn", "cinvm_unit", "cfree1"})
    EXPECT_EQ(attributeText(row, QString::fromLatin1(column)), QString()) << column;
  // SA009 is kept by batch: a component only when batches are listed.
  for (bool batches : {false, true}) {
    xml::Node line = newRow({});
    EXPECT_EQ(checkItemCell(conn_, line, QStringLiteral("cinvcode"), QStringLiteral("SA009"), batches, nullptr).result,
              batches ? 2 : 1);
  }
}

TEST_F(SerialbookCellChecks, ComponentThatIsTheProductIsRefused) {
  const xml::Node product =
      newRow({{QStringLiteral("cinvcode"), QStringLiteral("FG005")}, {QStringLiteral("cfree1"), QStringLiteral("红")}});
  struct Case {
    const char* free1;  // the component's free item 1
    int result;
  };
  for (const Case& c : {Case{"红", 1}, Case{"蓝", 2}}) {
    xml::Node component = newRow({{QStringLiteral("cfree1"), QString::fromUtf8(c.free1)}});
    const CellCheck got =
        checkItemCell(conn_, component, QStringLiteral("cinvcode"), QStringLiteral("FG005"), false, &product);
    EXPECT_EQ(got.result, c.result) << c.free1;
    if (c.result == 1) {
      EXPECT_EQ(got.messageKey, QStringLiteral("Vela.ST.STSN.00070"));
    }
  }
  // The last change may be a free item as well as the code.
  const xml::Node component =
      newRow({{QStringLiteral("cinvcode"), QStringLiteral("FG005")}, {QStringLiteral("cfree1"), QStringLiteral("蓝")}});
  EXPECT_TRUE(isSameAsProduct(product, component, QStringLiteral("cfree1"), QStringLiteral("红")));
  EXPECT_FALSE(isSameAsProduct(product, component, QStringLiteral("cfree3"), QStringLiteral("红")));
}

// An item chosen in the product-inventory reference brings the chosen row's
// free items ("freeN" after "cfreeN"; one the row lacks is left), before
// the item's own rule empties those it does not use; they count in the
// same-as-product check, and a refused item leaves them as they were.
TEST_F(SerialbookCellChecks, ItemChosenInTheProductInventoryReferenceBringsItsFreeItems) {
  db::executeText(conn_, QStringLiteral("update Inventory set bfree3 = 1 where cInvCode = N'FG005'"));
  const xml::Node product = newRow({{QStringLiteral("cinvcode"), QStringLiteral("FG005")},
                                    {QStringLiteral("cfree1"), QStringLiteral("红")},
                                    {QStringLiteral("cfree3"), QStringLiteral("x'y")}});
  struct Case {
    const char* what;
    ChosenItem chosen;
    bool component;
    int result;
    const char* free1;
    const char* free2;
    const char* free3;
  };
  const Case cases[] = {
      {"free items copied, an unused one emptied, a missing one left",
       {{QStringLiteral("cinvcode"), QStringLiteral("FG005")},
        {QStringLiteral("cfree1"), QStringLiteral("绿")},
        {QStringLiteral("cfree2"), QStringLiteral("大")}},
       false,
       2,
       "绿",
       "",
       "x'y"},
      {"freeN over cfreeN",
       {{QStringLiteral("cinvcode"), QStringLiteral("FG005")},
        {QStringLiteral("cfree1"), QStringLiteral("绿")},
        {QStringLiteral("free1"), QStringLiteral("黑'白")},
        {QStringLiteral("cfree3"), QString()}},
       false,
       2,
       "黑'白",
       "",
       ""},
      {"the component becomes the product by its free items: refused, nothing changed",
       {{QStringLiteral("cinvcode"), QStringLiteral("FG005")}, {QStringLiteral("cfree1"), QStringLiteral("红")}},
       true,
       1,
       "蓝",
       "",
       "x'y"},
      {"another free item: a component",
       {{QStringLiteral("cinvcode"), QStringLiteral("FG005")}, {QStringLiteral("cfree1"), QStringLiteral("绿")}},
       true,
       2,
       "绿",
       "",
       "x'y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xml::Node row =
        newRow({{QStringLiteral("cfree1"), QStringLiteral("蓝")}, {QStringLiteral("cfree3"), QStringLiteral("x'y")}});
    const CellCheck got = checkItemCell(conn_, row, QStringLiteral("cinvcode"), QStringLiteral("FG005"), false,
                                        c.component ? &product : nullptr, &c.chosen);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.messageKey, c.result == 1 ? QStringLiteral("Vela.ST.STSN.00070") : QString());
    EXPECT_EQ(attributeText(row, QStringLiteral("cfree1")), QString::fromUtf8(c.free1));
    EXPECT_EQ(attributeText(row, QStringLiteral("cfree2")), QString::fromUtf8(c.free2));
    EXPECT_EQ(attributeText(row, QStringLiteral("cfree3")), QString::fromUtf8(c.free3));
  }
  // Typed, the same component keeps its own free item and is no product.
  xml::Node typed = newRow({{QStringLiteral("cfree1"), QStringLiteral("蓝")}});
  EXPECT_EQ(checkItemCell(conn_, typed, QStringLiteral("cinvcode"), QStringLiteral("FG005"), false, &product).result,
            2);
  EXPECT_EQ(attributeText(typed, QStringLiteral("cfree1")), QStringLiteral("蓝"));
}

TEST_F(SerialbookCellChecks, SerialsFillFromTheSerialStateOrStandAsTyped) {
  struct Case {
    const char* code;
    const char* binvsn;  // the component's flag; nullptr: a product row
    const char* typed;
    int result;
    const char* kept;
    const char* batch;  // the row's cbatch after the check
    const char* key;
  };
  const Case cases[] = {
      {"FG005", nullptr, "CK'01", 2, "CK'01", "B7", ""},
      {"FG005", nullptr, "CK-NEW", 2, "CK-NEW", "", ""},
      {"", nullptr, "CK'01", 0, "CK'01", "", "Vela.ST.STSN.00071"},
      {"FG005", "1", "CK'01", 2, "CK'01", "B7", ""},
      {"FG005", "0", "CK'01", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    xml::Node row = newRow({{QStringLiteral("cinvcode"), QString::fromLatin1(c.code)}});
    const QString typed = QString::fromLatin1(c.typed);
    CellCheck got;
    if (c.binvsn) {
      const xml::Node component = newRow({{QStringLiteral("binvsn"), QString::fromLatin1(c.binvsn)}});
      got = checkComponentSerialCell(conn_, row, component, typed);
    } else {
      got = checkProductSerialCell(conn_, row, typed);
    }
    EXPECT_EQ(got.result, c.result) << c.typed;
    EXPECT_EQ(got.value, QString::fromLatin1(c.kept)) << c.typed;
    EXPECT_EQ(got.messageKey, QString::fromLatin1(c.key)) << c.typed;
    EXPECT_EQ(attributeText(row, QStringLiteral("cbatch")), QString::fromLatin1(c.batch)) << c.typed;
    if (*c.batch) {
      EXPECT_EQ(attributeText(row, QStringLiteral("cfree1")), QStringLiteral("红"));
    }
    EXPECT_EQ(attributeText(row, QStringLiteral("autoid")), QString()) << "the state's key is not copied";
  }
}

TEST_F(SerialbookCellChecks, BatchMustBeInStockAndFreeItemInUse) {
  db::Recordset stock =
      db::openText(conn_, QStringLiteral("select cBatch, cFree1 from CurrentStock where cInvCode = N'SA009' "
                                         "and cBatch is not null and cBatch <> N'' order by cBatch"));
  ASSERT_FALSE(stock.Eof()) << "the demo keeps SA009 by batch";
  const QString batch = stock.Fields(0).Value().toString();
  const QString free1 = stock.Fields(1).Value().toString();
  struct Case {
    QString batch;
    QString free1;
    int result;
  };
  const Case cases[] = {
      {batch, QString(), 2}, {batch, free1 + QStringLiteral("x"), 1}, {QStringLiteral("NO'SUCH"), QString(), 1}};
  for (const Case& c : cases) {
    const xml::Node row =
        newRow({{QStringLiteral("cinvcode"), QStringLiteral("SA009")}, {QStringLiteral("cfree1"), c.free1}});
    const CellCheck got = checkBatchCell(conn_, row, c.batch);
    EXPECT_EQ(got.result, c.result) << c.batch.toStdString() << "/" << c.free1.toStdString();
    if (c.result == 1) {
      EXPECT_EQ(got.messageKey, QStringLiteral("Vela.ST.QsERPBO.clsbasebohandler.00349"));
      EXPECT_EQ(got.params, QStringList{QStringLiteral("SA009")});
    }
  }
  // FG005 uses free item 1, not free item 2.
  EXPECT_EQ(checkFreeItemCell(conn_, QStringLiteral("FG005"), QStringLiteral("cfree1"), QStringLiteral("红")).value,
            QStringLiteral("红"));
  const CellCheck unused =
      checkFreeItemCell(conn_, QStringLiteral("FG005"), QStringLiteral("cfree2"), QStringLiteral("红"));
  EXPECT_EQ(unused.value, QString());
  EXPECT_EQ(unused.messageKey, QStringLiteral("Vela.ST.QsERPBO.clsbasebohandler.00195"));
  EXPECT_EQ(unused.params.value(0), QStringLiteral("FG005"));
}

}  // namespace
}  // namespace serialbook
