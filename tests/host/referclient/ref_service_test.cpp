// The reference service on the demo account: a named reference under the
// caller's condition, one row or several as the meta text says, the search
// box, the choice in the result recordset, a failure as its text.
#include "host/services/referclient/ref_service.h"
#include "host/ui/referclient/picker_dialog.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "serialbook/registration.h"
#include "support.h"
#include "support/clerk_language.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using host::referclient::PickerDialog;
using host::referclient::RefService;

// The two meta texts differ in bMultiSel: '1' gives the picker a tick column and lets several rows
// be chosen, '0' leaves the tick column out and gives one row. The uneven blanks between the
// attributes are valid XML and must not matter.
const QString kSeveral = QStringLiteral("<Ref><RefSet bMultidel='0' bAuth='0' bMultiSel='1'/></Ref>");
const QString kOne = QStringLiteral("<Ref><RefSet   bMultiSel='0' bAuth='0'  /></Ref>");

// Returns the first field of each row in the order of the query, over a separate connection. Tests
// use it for expected values, so these are read from the tables and not through the service.
QStringList column(const QString& sql) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Recordset rs;
  rs.Open(sql, connection);
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
  return out;
}

// Rewinds before reading, so it works wherever the cursor stands, and leaves the recordset at its
// end. A test that cares about the position must not read it through here first.
QStringList fieldOf(db::Recordset& rs, const QString& name) {
  QStringList out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.Fields(name).Value().toString();
  return out;
}

// Gives each test a login, the warehouse codes in code order and a scripted user interface. A test
// queues its answer on script_, calls the service, and compares what comes back with codes_.
// TearDown then checks that the script and the dialogs agreed.
class RefServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use login_
    // without checking it again.
    ASSERT_NE(login_, nullptr);
    codes_ = column(QStringLiteral("select cWhCode from Warehouse order by cWhCode"));
    // Three is the least the tests need: they index codes_ up to 2, and one of them leaves out the
    // first and the last code and still expects a row between them.
    ASSERT_GE(codes_.size(), 3);
  }
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    // An answer still queued means that a dialog the test expected never opened, which the checks
    // on the result alone could miss.
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  // Shows the warehouses; `answer` gets the picker.
  bool showWarehouses(RefService& service, std::function<int(PickerDialog&)> answer,
                      std::shared_ptr<db::Recordset>& result, QString& error) {
    service.setRefID(QStringLiteral("Warehouse_AA"));
    // Queued before ShowRef, which opens the picker and returns only when it is answered. The cast
    // is to a reference, so a dialog of another type throws std::bad_cast instead of passing a
    // null picker to the test.
    script_.answerDialog([answer](QDialog& d) { return answer(dynamic_cast<PickerDialog&>(d)); },
                         QStringLiteral("ReferPicker"));
    // Stays null: no rows are passed in, so the tests using this helper start from a picker
    // without given rows.
    std::shared_ptr<db::Recordset> rows;
    return service.ShowRef(login_, rows, result, error);
  }

  ui::ScriptedUi script_;
  // Must be declared after script_, which it is constructed on. Members are destroyed in reverse
  // order, so use_ goes before the script it refers to.
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  QStringList codes_;
};

TEST_F(RefServiceTest, RegisteredByClassName) {
  // Has to run before the create call, which looks the class up by its name.
  host::referclient::registerRefServiceClass();
  auto service = com::create<hostapi::RefService>(QStringLiteral("VelaRefService.IService"));
  // The object is asked for by its interface; the cast shows that the name leads to this
  // implementation and not just to some object.
  EXPECT_NE(dynamic_cast<RefService*>(service.get()), nullptr);
}

TEST_F(RefServiceTest, SeveralWarehousesUnderTheConditionComeBackChosen) {
  RefService service;
  service.setMetaXML(kSeveral);
  // Leaves out codes_[1] on purpose. With codes 01, 02 and 03 the picker must show 01 and 03, so
  // row 1 holding codes_[2] proves that the condition was applied.
  service.setFilterSQL(QStringLiteral(" cwhcode in (N'%1',N'%2')").arg(codes_[0], codes_[2]));
  std::shared_ptr<db::Recordset> result;
  QString error;
  ASSERT_TRUE(showWarehouses(
      service,
      [&](PickerDialog& picker) {
        QTableWidget* table = picker.table();
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(1, 1)->text(), codes_[2]);
        table->item(0, 0)->setCheckState(Qt::Checked);
        table->item(1, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      result, error));
  EXPECT_TRUE(error.isEmpty());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fieldOf(*result, QStringLiteral("cwhcode")), (QStringList{codes_[0], codes_[2]}));
}

// ShowRef returns true in both cases, so a caller tells "nothing chosen" from a failure by the
// return value and from a choice by the null result.
TEST_F(RefServiceTest, NoneChosenOrCancelledIsNoResultButNoFailure) {
  struct Case {
    const char* name;
    bool tick;
    int answer;
  };
  // The cancel case ticks a row first, to show that a tick counts for nothing when the dialog is
  // rejected. The other case accepts with no tick at all.
  for (const Case& c : {Case{"ok without a row", false, QDialog::Accepted}, Case{"cancel", true, QDialog::Rejected}}) {
    SCOPED_TRACE(c.name);
    RefService service;
    service.setMetaXML(kSeveral);
    // Starts as a real recordset, so the null check below proves that ShowRef clears the result
    // and does not merely leave it alone.
    std::shared_ptr<db::Recordset> result = std::make_shared<db::Recordset>();
    QString error;
    EXPECT_TRUE(showWarehouses(
        service,
        [&](PickerDialog& picker) {
          if (c.tick) picker.table()->item(0, 0)->setCheckState(Qt::Checked);
          return c.answer;
        },
        result, error));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(error.isEmpty());
  }
}

TEST_F(RefServiceTest, OneRowWhenTheMetaTextAllowsOne) {
  RefService service;
  service.setMetaXML(kOne);
  std::shared_ptr<db::Recordset> result;
  QString error;
  ASSERT_TRUE(showWarehouses(
      service,
      [&](PickerDialog& picker) {
        EXPECT_EQ(picker.table()->columnCount(), 2);  // no tick column
        // The second selection has to replace the first. Row 0 and then row 1 are selected, and
        // only codes_[1] may come back.
        picker.table()->selectRow(0);
        picker.table()->selectRow(1);
        return static_cast<int>(QDialog::Accepted);
      },
      result, error));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fieldOf(*result, QStringLiteral("cwhcode")), QStringList{codes_[1]});
}

TEST_F(RefServiceTest, TheSearchBoxStartsWithTheFillTextAndNarrowsTheRows) {
  RefService service;
  service.setMetaXML(kSeveral);
  // The row count of 1 expected below holds only while the text of codes_[1] is found in a single
  // warehouse row of the demo data.
  service.setFillText(codes_[1]);
  std::shared_ptr<db::Recordset> result;
  QString error;
  ASSERT_TRUE(showWarehouses(
      service,
      [&](PickerDialog& picker) -> int {
        // ASSERT macros return void and cannot be used in a lambda that returns int. The failure
        // is therefore added by hand and the dialog rejected, before the null search box is used.
        if (!picker.searchBox()) {
          ADD_FAILURE() << "no search box";
          return QDialog::Rejected;
        }
        EXPECT_EQ(picker.searchBox()->text(), codes_[1]);
        EXPECT_EQ(picker.table()->rowCount(), 1);
        // While the search is narrowed, row 0 is codes_[1]. This is the tick that has to survive
        // when the search text is cleared.
        picker.table()->item(0, 0)->setCheckState(Qt::Checked);
        picker.searchBox()->setText(QString());  // every row again, the tick kept
        EXPECT_EQ(picker.table()->rowCount(), codes_.size());
        // Row 0 is codes_[0] now that the full list is back. Together with the earlier tick the
        // result is codes_[0] and codes_[1], in list order and not in the order of ticking.
        picker.table()->item(0, 0)->setCheckState(Qt::Checked);
        return static_cast<int>(QDialog::Accepted);
      },
      result, error));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fieldOf(*result, QStringLiteral("cwhcode")), (QStringList{codes_[0], codes_[1]}));
}

// The rows the caller passes name the rows the picker opens ticked, by the
// columns they share with the reference; the caller's rows are only read.
TEST_F(RefServiceTest, TheRowsPassedStartTicked) {
  // Declared outside the loop so that it stays open while the recordsets opened on it are passed
  // to the service and checked afterwards.
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  struct Case {
    const char* name;
    QString rows;  // a select giving the rows passed; "" passes none
    QString meta;
    QStringList ticked;
  };
  // The first case writes the column name in capitals and adds a blank after the first code, and
  // both warehouses must still be found. The second has the right code but a wrong name, and since
  // both columns are shared, nothing is ticked.
  const Case cases[] = {
      {"two warehouses, padded codes",
       QStringLiteral("select N'%1 ' as CWHCODE union all select N'%2'").arg(codes_[0], codes_[2]),
       kSeveral,
       {codes_[0], codes_[2]}},
      {"code and name must both match",
       QStringLiteral("select N'%1' as cwhcode, N'not its name' as cwhname").arg(codes_[1]),
       kSeveral,
       {}},
      {"no column in common", QStringLiteral("select N'%1' as code").arg(codes_[1]), kSeveral, {}},
      {"no rows", QStringLiteral("select cWhCode as cwhcode from Warehouse where 1=2"), kSeveral, {}},
      {"none passed", QString(), kSeveral, {}},
      {"one row allowed", QStringLiteral("select N'%1' as cwhcode").arg(codes_[1]), kOne, {codes_[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefService service;
    service.setRefID(QStringLiteral("Warehouse_AA"));
    service.setMetaXML(c.meta);
    std::shared_ptr<db::Recordset> rows;
    if (!c.rows.isEmpty()) {
      rows = std::make_shared<db::Recordset>();
      rows->Open(c.rows, connection, db::adOpenStatic, db::adLockReadOnly);
      // Moves the cursor off the first row where there are several. In the two-warehouse case it
      // stands on row 2, so a service that walked these rows without restoring the position would
      // be noticed below.
      if (!rows->Eof()) rows->MoveLast();
    }
    const db::Recordset* passed = rows.get();
    // 0 stands for no rows passed or an empty recordset; the position check at the end is skipped
    // then.
    const long long position = rows && !rows->Eof() ? rows->AbsolutePosition() : 0;
    QStringList offeredTicked;
    script_.answerDialog(
        [&](QDialog& d) {
          QTableWidget* table = dynamic_cast<PickerDialog&>(d).table();
          EXPECT_EQ(table->rowCount(), codes_.size());
          // Only the picker for several rows has ticks in column 0. With kOne that column is a
          // data column, so the preselected row is checked through the result instead.
          if (c.meta == kSeveral)
            for (int r = 0; r < table->rowCount(); ++r)
              if (table->item(r, 0)->checkState() == Qt::Checked) offeredTicked << table->item(r, 1)->text();
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("ReferPicker"));
    std::shared_ptr<db::Recordset> result;
    QString error;
    ASSERT_TRUE(service.ShowRef(login_, rows, result, error)) << error.toStdString();
    if (c.meta == kSeveral) {
      EXPECT_EQ(offeredTicked, c.ticked);
    }
    // Accepted as it opened, the choice is the rows passed.
    if (c.ticked.isEmpty()) {
      // Nothing started ticked and the answer ticks nothing, so accepting gives the same null
      // result as an empty choice.
      EXPECT_EQ(result, nullptr);
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(fieldOf(*result, QStringLiteral("cwhcode")), c.ticked);
    }
    // Both the pointer and the cursor must be as they were before the call, because the caller may
    // go on using its recordset.
    EXPECT_EQ(rows.get(), passed);
    if (rows && position > 0) {
      EXPECT_EQ(rows->AbsolutePosition(), position);
    }
  }
}

TEST_F(RefServiceTest, AnUnknownReferenceOrAFailingConditionFailsWithItsText) {
  // The cases are an id that is not known, a condition on a column that does not exist, and a
  // condition that carries a second statement. Each must fail with a text, and no dialog answer is
  // queued for them.
  const struct {
    const char* id;
    const char* filter;
  } cases[] = {{"NoSuchRef", ""}, {"Warehouse_AA", "nosuchcolumn = 1"}, {"Warehouse_AA", "1=1; delete from Warehouse"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id + std::string(" ") + c.filter);
    RefService service;
    service.setRefID(QString::fromLatin1(c.id));
    service.setFilterSQL(QString::fromLatin1(c.filter));
    std::shared_ptr<db::Recordset> rows;
    // Starts non-null to show that a failure clears the result too, so a caller cannot take an old
    // recordset for a new choice.
    std::shared_ptr<db::Recordset> result = std::make_shared<db::Recordset>();
    QString error;
    EXPECT_FALSE(service.ShowRef(login_, rows, result, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(result, nullptr);
  }
  // Reads the table again after the loop: the delete in the last condition must not have run, so
  // the codes are those found in SetUp.
  EXPECT_EQ(column(QStringLiteral("select cWhCode from Warehouse order by cWhCode")), codes_);
}

TEST_F(RefServiceTest, ThePickersTextsComeInTheClerksLanguage) {
  const struct {
    const char* language;
    const char* title;
    const char* ok;
    const char* cancel;
    const char* search;
    const char* code;     // caption of the warehouse code
    const char* unknown;  // part of the text for a reference the service does not know
  } cases[] = {
      {"zh-cn", "参照", "确定", "取消", "搜索", "仓库编码", "不存在"},
      {"zh-tw", "參照", "確定", "取消", "搜尋", "倉庫編碼", "不存在"},
      {"en-us", "Reference", "OK", "Cancel", "Search", "Warehouse code", "is not known"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    // Set before the picker is made and the unknown reference is tried, so both the captions and
    // the error text are produced in the language of the case.
    testsupport::ClerkLanguage language(k.language);
    RefService service;
    service.setMetaXML(kSeveral);
    std::shared_ptr<db::Recordset> result;
    QString error;
    QString title, ok, cancel, search, code;
    ASSERT_TRUE(showWarehouses(
        service,
        [&](PickerDialog& picker) {
          title = picker.windowTitle();
          auto* buttons = picker.findChild<QDialogButtonBox*>();
          // If the button box or the search box is missing, its text stays empty and the
          // comparison below fails, instead of the callback going through a null pointer.
          if (buttons) {
            ok = buttons->button(QDialogButtonBox::Ok)->text();
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
          }
          if (picker.searchBox()) search = picker.searchBox()->placeholderText();
          // firstDataColumn() skips the tick column that kSeveral brings, so this is the caption
          // of the warehouse code.
          code = picker.table()->horizontalHeaderItem(picker.firstDataColumn())->text();
          // Only the texts matter here. Rejecting the dialog is no failure, so the ASSERT_TRUE
          // around the call still holds.
          return static_cast<int>(QDialog::Rejected);
        },
        result, error));
    EXPECT_EQ(title, QString::fromUtf8(k.title));
    EXPECT_EQ(ok, QString::fromUtf8(k.ok));
    EXPECT_EQ(cancel, QString::fromUtf8(k.cancel));
    EXPECT_EQ(search, QString::fromUtf8(k.search));
    EXPECT_EQ(code, QString::fromUtf8(k.code));

    RefService unknown;
    unknown.setRefID(QStringLiteral("NoSuchRef"));
    std::shared_ptr<db::Recordset> rows;
    EXPECT_FALSE(unknown.ShowRef(login_, rows, result, error));
    // The text must name the id that was asked for as well as carry the phrase in the clerk's
    // language.
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchRef"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(k.unknown))) << error.toStdString();
  }
}

TEST_F(RefServiceTest, ProductionOrderLinesComeInTheSecondRecordset) {
  // The sort order matters: the test selects row 0 of the picker and expects the first line of
  // this list to come back.
  const QStringList lines = column(QStringLiteral("select MoDId from v_mom_orderdetail order by Mocode, MoSeq"));
  // Guards lines.front() below, which needs a list that is not empty.
  ASSERT_FALSE(lines.isEmpty());
  RefService service;
  service.setRefID(QStringLiteral("mom_orderdetailref"));
  service.setMetaXML(kOne);
  // A condition as the workbench builds it, the item rights on "iid".
  service.setFilterSQL(
      QStringLiteral(" byProductflag=0 and isnull(status,0) >= 0 AND  ( iid IN (select iId from "
                     "Inventory) ) and invcode in (select cinvcode from inventory i with (nolock))"));
  script_.answerDialog(
      [&](QDialog& d) {
        auto& picker = dynamic_cast<PickerDialog&>(d);
        // The condition above must let through each line of the view. Demo data with a by-product
        // line, for example, would make the two counts differ.
        EXPECT_EQ(picker.table()->rowCount(), lines.size());
        picker.table()->selectRow(0);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  // Given a recordset so that the check below proves ShowRefSecond sets the first one to null and
  // returns the choice in the second alone.
  std::shared_ptr<db::Recordset> first = std::make_shared<db::Recordset>();
  std::shared_ptr<db::Recordset> second;
  QString error;
  ASSERT_TRUE(service.ShowRefSecond(login_, first, second, error)) << error.toStdString();
  EXPECT_EQ(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(fieldOf(*second, QStringLiteral("modid")), QStringList{lines.front()});
  // Checks only that these fields are there, not what they hold, so a column dropped from the
  // reference is noticed by its name.
  for (const char* name : {"mocode", "moseq", "invcode", "sstate", "fqty", "free10", "unitid", "depname"})
    EXPECT_TRUE(second->Fields().Exists(QString::fromLatin1(name))) << name;
}

// A reference a component registers is offered as the host's own are: its
// own condition before the caller's, "#FN[...]" qualified as it says, its
// columns captioned by the keys it names in the clerk's language. Its id is
// found in any case; a second registration of an id, or one of a host's
// reference, changes nothing.
TEST_F(RefServiceTest, AReferenceAComponentRegistersIsOfferedWithItsCaptions) {
  const QString select = QStringLiteral("select w.cWhCode as cwhcode, w.cWhName as cwhname from Warehouse w");
  // The number beside a caption key goes into the caption: the free item key with 3 reads "Free
  // item 3", while the warehouse code has 0 and shows no number. The last argument, "w", is what
  // "#FN[...]" is qualified with.
  hostapi::registerReference({QStringLiteral("Test_RegisteredWarehouses"),
                              select,
                              QStringLiteral(" order by w.cWhCode desc"),
                              {{hostapi::hostReferenceCaption("WarehouseCode"), 0},
                               {QStringLiteral("Wareside.Host.Refer.Column.FreeItem"), 3}},
                              QStringLiteral("w.cWhCode <> N'%1'").arg(codes_.front()),
                              QStringLiteral("w")});
  // The same id in capitals, and then an id of the host's own. Had either taken effect, the query
  // would have become "select 1" and the comparisons below would fail.
  hostapi::registerReference({QStringLiteral("TEST_REGISTEREDWAREHOUSES"), QStringLiteral("select 1"), {}, {}, {}, {}});
  hostapi::registerReference({QStringLiteral("Warehouse_AA"), QStringLiteral("select 1"), {}, {}, {}, {}});

  RefService warehouses;
  warehouses.setRefID(QStringLiteral("Warehouse_AA"));
  EXPECT_EQ(warehouses.query(),
            QStringLiteral("select cWhCode as cwhcode, cWhName as cwhname from Warehouse order by cWhCode"));

  RefService service;
  // Written in yet another case than the registration, so that the lookup is tested as well.
  service.setRefID(QStringLiteral("test_registeredWarehouses"));
  service.setFilterSQL(QStringLiteral(" #FN[cwhcode] <> N'%1'").arg(codes_.back()));
  service.setMetaXML(kSeveral);
  // With codes 01, 02 and 03 the condition reads w.cWhCode <> N'01' and ( w.cwhcode <> N'03'). The
  // caller's part is put in brackets, so an "or" inside it could not loosen the reference's own
  // condition. The call to arg applies to the second literal only, not to select.
  EXPECT_EQ(service.query(), select + QStringLiteral(" where w.cWhCode <> N'%1' and ( w.cwhcode <> N'%2') order by "
                                                     "w.cWhCode desc")
                                          .arg(codes_.front(), codes_.back()));
  const struct {
    const char* language;
    QStringList captions;
  } cases[] = {{"zh-cn", {"仓库编码", "自由项3"}}, {"en-us", {"Warehouse code", "Free item 3"}}};
  // The same service object is shown once per language, so the captions have to be looked up at
  // each showing and not kept from the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    testsupport::ClerkLanguage language(c.language);
    QStringList captions, shown;
    script_.answerDialog(
        [&](QDialog& d) {
          auto& picker = dynamic_cast<PickerDialog&>(d);
          QTableWidget* table = picker.table();
          for (int col = picker.firstDataColumn(); col < table->columnCount(); ++col)
            captions << table->horizontalHeaderItem(col)->text();
          for (int r = 0; r < table->rowCount(); ++r) shown << table->item(r, picker.firstDataColumn())->text();
          return static_cast<int>(QDialog::Rejected);
        },
        QStringLiteral("ReferPicker"));
    std::shared_ptr<db::Recordset> rows, result;
    QString error;
    ASSERT_TRUE(service.ShowRef(login_, rows, result, error)) << error.toStdString();
    EXPECT_EQ(captions, c.captions);
    // The reference's own condition drops the first code and the caller's drops the last. The rest
    // is reversed because the reference sorts descending: of 01, 02, 03 and 04, the picker shows
    // 03 and then 02.
    QStringList expected = codes_.mid(1, codes_.size() - 2);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
  }
}

// The factories under the caller's rights condition, several chosen at
// once, each with its code in the column the pickers read.
TEST_F(RefServiceTest, FactoriesUnderTheRightsComeBackByCode) {
  const QStringList all = column(QStringLiteral("select cfactorycode from factory order by cfactorycode"));
  // Two different codes are needed, or the lists of front and back expected below would hold the
  // same code twice.
  ASSERT_GE(all.size(), 2);
  RefService service;
  service.setRefID(QStringLiteral("Factory_AA"));
  service.setMetaXML(kSeveral);
  // The clerk may read the first and the last factory only.
  service.setFilterSQL(QStringLiteral(" #FN[cfactorycode] IN(N'%1',N'%2')").arg(all.front(), all.back()));
  QStringList shown;
  script_.answerDialog(
      [&](QDialog& d) {
        QTableWidget* table = dynamic_cast<PickerDialog&>(d).table();
        for (int r = 0; r < table->rowCount(); ++r) {
          // Column 1 is the code, after the tick in column 0. The shown codes are collected apart
          // from the result, so a wrong condition can be told from a wrong choice.
          shown << table->item(r, 1)->text();
          table->item(r, 0)->setCheckState(Qt::Checked);
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  std::shared_ptr<db::Recordset> rows, result;
  QString error;
  ASSERT_TRUE(service.ShowRef(login_, rows, result, error)) << error.toStdString();
  EXPECT_EQ(shown, (QStringList{all.front(), all.back()}));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fieldOf(*result, QStringLiteral("cfactorycode")), (QStringList{all.front(), all.back()}));
}

}  // namespace

namespace {

// The serial archive's references: "#FN[...]" qualified with the
// reference's own name, its own condition kept apart from the caller's, and
// serials and batches coming from the archive's stock view, which Serialbook
// brings and offers from its registration.
TEST_F(RefServiceTest, TheArchivesReferencesQualifyTheirColumnsAndKeepSerialsFromBatches) {
  // Must come before the loop, since STSNRef and StSnRefBatch are known to the service only after
  // this registration.
  serialbook::registerClasses();
  // The filters differ in how they name a column: bare, as "#FN[...]", or with the view's own name
  // in front. For Inventory_AA, "#FN[cinvcode]" has to become i.cinvcode. Serials and batches
  // share one view and are told apart by whether cinvsn is null.
  const struct {
    const char* ref;
    const char* filter;
    const char* expectedSql;
  } cases[] = {
      {"Inventory_AA", " bSerial=1  and (#FN[cinvcode] like N'%FG%')",
       "select i.cInvCode as cinvcode, i.cInvName as cinvname, i.cInvStd as cinvstd, i.cInvAddCode as cinvaddcode, "
       "i.cInvMnemCode as cinvmnemcode from Inventory i where (i.bSerial=1 and (i.cinvcode like N'%FG%')) order by "
       "i.cInvCode"},
      {"STSNRef", " cinvcode =N'PT017' ",
       "select cinvcode from St_RefSn_CurrentStock where cinvsn is not null and cinvcode = N'PT017' order by cinvcode, "
       "cinvsn"},
      {"StSnRefBatch", " St_RefSn_CurrentStock.[cinvcode] =N'SA009' ",
       "select cinvcode from St_RefSn_CurrentStock where cinvsn is null and cinvcode = N'SA009' order by cinvcode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    RefService service;
    service.setRefID(QString::fromLatin1(c.ref));
    service.setFilterSQL(QString::fromLatin1(c.filter));
    // The rows the reference offers are those of the expected query.
    db::Connection connection;
    connection.Open(hosttest::demoConnectionText());
    db::Recordset offered;
    offered.Open(service.query(), connection);
    QStringList got;
    for (; !offered.Eof(); offered.MoveNext()) got << offered.Fields(0).Value().toString();
    QStringList expected = column(QString::fromLatin1(c.expectedSql));
    // Two empty lists would be equal and prove nothing, so the demo data must hold at least one
    // row for each case.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(got, expected);
  }
  // The product-inventory reference lists an item once per set of free
  // items it is kept in stock with, each set once.
  {
    // The added stock rows, the query on them and the delete at the end all go through this one
    // connection.
    db::Connection connection;
    connection.Open(hosttest::demoConnectionText());
    const QString warehouse = column(QStringLiteral("select cWhCode from Warehouse order by cWhCode")).value(0);
    // The first two rows share a free item, so they must be listed as one. The third has a quote
    // in its value, which is doubled for the SQL literal: 蓝'色 is sent as 蓝''色 and stored with a
    // single quote.
    for (const auto& [id, free1] : {std::pair{990001, "红"}, std::pair{990002, "红"}, std::pair{990003, "蓝'色"}})
      connection.Execute(
          QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity, cFree1) "
                         "values (%1, N'%2', N'PT017', 1, N'%3')")
              .arg(id)
              .arg(warehouse, QString::fromUtf8(free1).replace(QLatin1Char('\''), QStringLiteral("''"))));
    RefService service;
    service.setRefID(QStringLiteral("ProductInvRef"));
    service.setFilterSQL(
        QStringLiteral(" bSerial=1  and (#FN[cinvcode] like N'%PT017%' or #FN[cinvname] like "
                       "N'%PT017%' or #FN[cinvaddcode] like N'%PT017%')"));
    db::Recordset offered;
    offered.Open(service.query(), connection);
    QStringList got;
    for (; !offered.Eof(); offered.MoveNext())
      got << offered.Fields(QStringLiteral("cinvcode")).Value().toString() + QLatin1Char('|') +
                 offered.Fields(QStringLiteral("cfree1")).Value().toString();
    // Two stock rows, 990001 and 990002, stand behind this entry, so a count of 2 would mean that
    // the sets are not merged. These are EXPECT checks, so a mismatch still lets the delete below
    // run.
    EXPECT_EQ(got.count(QStringLiteral("PT017|红")), 1) << got.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(got.count(QStringLiteral("PT017|蓝'色")), 1) << got.join(QLatin1Char(',')).toStdString();
    // The pattern keeps the entries that do not begin with "PT017|". The list must be empty, so
    // the condition on the item has let nothing else in.
    EXPECT_EQ(got.filter(QRegularExpression(QStringLiteral("^(?!PT017\\|)"))), QStringList());
    // Takes the three added rows out again by their ids, so that later tests find the stock as it
    // was.
    connection.Execute(QStringLiteral("delete from CurrentStock where ItemId in (990001, 990002, 990003)"));
  }
  // "bSerial" stands bare in the condition and is found in the item table.
  RefService service;
  service.setRefID(QStringLiteral("Inventory_AA"));
  service.setFilterSQL(QStringLiteral(" bSerial=1 and #FN[cinvcode] = N'FG005'"));
  EXPECT_TRUE(service.query().contains(QStringLiteral("i.cinvcode = N'FG005'")));
  // Brackets that do not hold a column name are refused.
  service.setFilterSQL(QStringLiteral(" #FN[cinvcode); drop table Inventory --] = 1"));
  // Setting the condition does not throw; the brackets are checked when query() builds the text,
  // and it throws instead of returning a query.
  EXPECT_THROW(service.query(), std::runtime_error);
}

}  // namespace
