// The references the archive's grids open: their keys and conditions by
// column (values quoted, a quote in a code or a typed text included), and
// the pick that limits a component's serials and batches to what was issued
// to the production order that made the product serial, for a product-in
// line that names its order line and for one that names a material line;
// and the serial grid's references as the host's reference service offers
// them once Serialbook is registered.

#include "serialbook/archive_references.h"
#include "support.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/ref_service.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "support/clerk_language.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

ReferenceRow rowOf(const QString& code, const QString& free1 = QString()) {
  ReferenceRow r;
  r.cinvcode = code;
  r.free[0] = free1;
  return r;
}

TEST(SerialbookReferences, KeysAndConditionsByGridAndColumn) {
  struct Case {
    const char* what;
    ArchiveReference got;
    const char* key;
    const char* condition;
    bool handled;
  };
  const Case cases[] = {
      {"product item, plain", productGridReference(QStringLiteral("cinvcode"), QStringLiteral("x"), rowOf({}), false),
       "Inventory_AA", " bSerial=1 ", false},
      {"product item, Ctrl+F2 with a quote typed",
       productGridReference(QStringLiteral("cinvname"), QStringLiteral("O'K"), rowOf({}), true), "ProductInvRef",
       " bSerial=1  and (#FN[cinvcode] like N'%O''K%' or #FN[cinvname] like N'%O''K%' or #FN[cinvaddcode] like "
       "N'%O''K%')",
       false},
      {"product serial, typed exactly",
       productGridReference(QStringLiteral("cinvsn"), QStringLiteral("F-1"), rowOf(QStringLiteral("FG'5")), false),
       "STSNRef",
       " cinvcode =N'FG''5'  and cinvsn like N'F-1' and cinvsn not in (select cinvsn from ST_SNArchives_SNDetails "
       "where cinvcode =N'FG''5' and ichildid=ifatherid and cinvsn is not null)",
       false},
      {"product free item", productGridReference(QStringLiteral("cfree2"), {}, rowOf({}), false), "", "", true},
      {"component item, batches listed, limited to the order's materials",
       componentGridReference(QStringLiteral("cinvcode"), {}, true, false, 42), "Inventory_AA",
       " (bSerial=1 or binvbatch=1 )  and #FN[cinvcode] in (select m.invcode from mom_moallocate m with (nolock) "
       "inner join rdrecords10 b with (nolock) on m.modid = b.impoids where b.autoid =42 and "
       "isnull(b.bRelated,0)=0 ) ",
       false},
      {"component item, Ctrl+F2",
       componentGridReference(QStringLiteral("cinvcode"), QStringLiteral("7"), false, true, std::nullopt),
       "ProductInvRef",
       " bSerial=1  and (#FN[cinvcode] like N'%7%' or #FN[cinvname] like N'%7%' or #FN[cinvaddcode] like N'%7%' or "
       "#FN[cInvMnemCode] like N'%7%')",
       false},
      {"serial batch with a free item",
       serialGridReference(QStringLiteral("cbatch"), {}, rowOf(QStringLiteral("SA009"), QStringLiteral("红")),
                           QStringLiteral(" and 1=0 ")),
       "StSnRefBatch", " St_RefSn_CurrentStock.[cinvcode] =N'SA009'  and 1=0  and cfree1 = N'红'", false},
      {"serial typed, a quote in it",
       serialGridReference(QStringLiteral("cinvsn"), QStringLiteral("P'1"), rowOf(QStringLiteral("PT017")), {}),
       "STSNRef",
       " cinvcode =N'PT017'  and cinvsn like N'P''1%' and cinvsn not in (select cinvsn from ST_SNArchives_SNDetails "
       "where cinvcode =N'PT017' and ichildid<>ifatherid and cinvsn is not null)",
       false},
      {"serial quantity", serialGridReference(QStringLiteral("iqty"), {}, rowOf(QStringLiteral("PT017")), {}), "", "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.key, QString::fromLatin1(c.key));
    EXPECT_EQ(c.got.condition, QString::fromUtf8(c.condition));
    EXPECT_EQ(c.got.handled, c.handled);
  }
  // A product serial is asked for on a row without an item: a message, no
  // reference.
  const ArchiveReference noItem = productGridReference(QStringLiteral("cinvsn"), {}, rowOf({}), false);
  EXPECT_EQ(noItem.messageKey, QStringLiteral("Vela.ST.STSN.00071"));
  EXPECT_TRUE(noItem.key.isEmpty());
}

QStringList column(db::Connection& conn, const QString& sql, const QVariantList& bound = {}) {
  db::Recordset rs = db::openText(conn, sql, db::positional(bound));
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
  out.sort();
  return out;
}

// The demo's fans taken in by the product-in line that names its order
// line (bRelated 0) or a material line of its order (1).
QString fanOfLine(db::Connection& conn, int related) {
  const QStringList fans =
      column(conn,
             QStringLiteral("select s.cinvsn from st_sndetail_proin s inner join rdrecords10 l on "
                            "l.AutoID = s.iVouchsID where s.cinvcode = N'FG005' and l.bRelated = ?"),
             {related});
  return fans.value(0);
}

// The remote controls issued to the order line the fan was made on, less
// any whose last record was a return.
QStringList issuedRemotes(db::Connection& conn, const QString& fan) {
  return column(
      conn,
      QStringLiteral("select m.cinvsn from st_sndetail_maout m inner join rdrecords11 l on l.AutoID = m.iVouchsID "
                     "inner join mom_moallocate a on a.AllocateId = l.impoids "
                     "where l.iQuantity > 0 and a.MoDId = (select case when p.bRelated = 1 then (select MoDId "
                     "from mom_moallocate where AllocateId = p.impoids) else p.impoids end from st_sndetail_proin s "
                     "inner join rdrecords10 p on p.AutoID = s.iVouchsID where s.cinvsn = ?) "
                     "and not exists (select 1 from st_sndetail_maout r inner join rdrecords11 rl on "
                     "rl.AutoID = r.iVouchsID where r.cinvsn = m.cinvsn and rl.iQuantity < 0)"),
      {fan});
}

TEST(SerialbookReferences, PickLimitedToWhatWasIssuedToTheProductsOrder) {
  db::Connection conn = serialbooktest::openDemo();
  const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
  const QString table = QStringLiteral("tempdb..") + pickTableName(id);
  for (int related : {0, 1}) {
    SCOPED_TRACE(related);
    const QString fan = fanOfLine(conn, related);
    ASSERT_FALSE(fan.isEmpty());
    // Two remote controls went to each order; of the second order's three
    // one came back.
    const QStringList expected = issuedRemotes(conn, fan);
    ASSERT_EQ(expected.size(), 2);

    const QString serials =
        issuedToOrderRestriction(conn, id, QStringLiteral("FG005"), fan, QStringLiteral("PT017"), false, false);
    EXPECT_EQ(serials, QStringLiteral(" and cinvsn in (select cinvsn from %1 )").arg(table));
    EXPECT_EQ(column(conn, QStringLiteral("select cinvsn from %1").arg(table)), expected);
    // The reference offers exactly those (none archived as components yet).
    const ArchiveReference ref =
        serialGridReference(QStringLiteral("cinvsn"), {}, rowOf(QStringLiteral("PT017")), serials);
    EXPECT_EQ(column(conn, QStringLiteral("select cinvsn from St_RefSn_CurrentStock where ") + ref.condition),
              expected);

    // The board's batches: none unless batch-managed components are listed.
    issuedToOrderRestriction(conn, id, QStringLiteral("FG005"), fan, QStringLiteral("SA009"), true, false);
    EXPECT_TRUE(column(conn, QStringLiteral("select cbatch from %1").arg(table)).isEmpty());
    const QString batches =
        issuedToOrderRestriction(conn, id, QStringLiteral("FG005"), fan, QStringLiteral("SA009"), true, true);
    const QStringList issuedBatches = column(conn, QStringLiteral("select cbatch from %1").arg(table));
    ASSERT_EQ(issuedBatches.size(), 1);
    const ArchiveReference batchRef =
        serialGridReference(QStringLiteral("cbatch"), {}, rowOf(QStringLiteral("SA009")), batches);
    EXPECT_EQ(
        column(conn, QStringLiteral("select distinct cbatch from St_RefSn_CurrentStock where ") + batchRef.condition),
        issuedBatches);
  }
  // A serial no product-in line took in offers nothing.
  EXPECT_EQ(issuedToOrderRestriction(conn, id, QStringLiteral("FG005"), QStringLiteral("NO'SUCH"),
                                     QStringLiteral("PT017"), false, false),
            QStringLiteral(" and 1=0 "));
  dropPickTables(conn, id);
  EXPECT_THROW(pickTableName(QStringLiteral("x'; drop table inventory --")), std::invalid_argument);
}

// The host's reference service offers the serial grid's two references
// (the binary registers the program's classes, Serialbook's among them):
// an item's serials, or its batches in stock, from the archive's stock view,
// each column captioned in the clerk's language.
TEST(SerialbookReferences, TheHostsServiceOffersTheSerialGridsReferencesInTheClerksLanguage) {
  QString error;
  const std::shared_ptr<hostapi::VelaLogin> login =
      host::ClientLogin::logIn(serialbooktest::demoConnectionText(), QStringLiteral("demo"), QString(),
                               QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  const QStringList zhFree = {"自由项1", "自由项2", "自由项3", "自由项4", "自由项5",
                              "自由项6", "自由项7", "自由项8", "自由项9", "自由项10"};
  const QStringList enFree = {"Free item 1", "Free item 2", "Free item 3", "Free item 4", "Free item 5",
                              "Free item 6", "Free item 7", "Free item 8", "Free item 9", "Free item 10"};
  const struct {
    const char* language;
    QStringList captions;
  } languages[] = {
      {"zh-cn",
       QStringList{"存货编码", "存货名称", "序列号", "批号", "仓库编码", "仓库名称"} + zhFree + QStringList{"数量"}},
      {"en-us", QStringList{"Item code", "Item name", "Serial number", "Batch", "Warehouse code", "Warehouse name"} +
                    enFree + QStringList{"Quantity"}},
  };
  const struct {
    const char* ref;
    const char* item;
    bool serials;  // each row a serial; else each a batch without one
  } references[] = {{kRefSerial, "PT017", true}, {kRefBatch, "SA009", false}};
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  for (const auto& l : languages) {
    testsupport::ClerkLanguage language(l.language);
    for (const auto& r : references) {
      SCOPED_TRACE(std::string(l.language) + " " + r.ref);
      auto service = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
      ASSERT_NE(service, nullptr);
      service->setRefID(QString::fromLatin1(r.ref));
      service->setFilterSQL(QStringLiteral(" cinvcode =N'%1' ").arg(QString::fromLatin1(r.item)));
      QStringList captions, items, serials, batches;
      script.answerDialog(
          [&](QDialog& dialog) {
            auto& picker = dynamic_cast<host::referclient::PickerDialog&>(dialog);
            QTableWidget* table = picker.table();
            const int first = picker.firstDataColumn();
            for (int c = first; c < table->columnCount(); ++c) captions << table->horizontalHeaderItem(c)->text();
            for (int row = 0; row < table->rowCount(); ++row) {
              items << table->item(row, first)->text();
              serials << table->item(row, first + 2)->text();
              batches << table->item(row, first + 3)->text();
            }
            return static_cast<int>(QDialog::Rejected);
          },
          QStringLiteral("ReferPicker"));
      std::shared_ptr<db::Recordset> rows, result;
      ASSERT_TRUE(service->ShowRef(login, rows, result, error)) << error.toStdString();
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(captions, l.captions);
      ASSERT_FALSE(items.isEmpty());
      EXPECT_EQ(items.filter(QString::fromLatin1(r.item)), items);
      if (r.serials) {
        EXPECT_FALSE(serials.contains(QString())) << serials.join(u',').toStdString();
      } else {
        EXPECT_EQ(serials, QStringList(serials.size(), QString()));
        EXPECT_FALSE(batches.contains(QString())) << batches.join(u',').toStdString();
      }
    }
  }
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(u'\n').toStdString();
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

}  // namespace
}  // namespace serialbook
