// The small host objects on the demo account, created by class name as the
// components create them: the voucher-format service, the user-defined item
// definitions and the resource log.

#include "hostapi/host_objects.h"
#include "common/listdoc/listdoc.h"
#include "host/services/core/service_classes.h"
#include "host/ui/controls/voucher_head_widget.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"

#include <gtest/gtest.h>
#include <QSet>

namespace {

// Opens the demo account anew for each test and registers the service classes, which com::create
// needs before it can build one by name.
class HostObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    host::registerServiceClasses();
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
  }
  void TearDown() override { account_.Close(); }

  // Reads from the current row to the end and leaves the recordset at Eof. A caller that still
  // needs the rows must fetch a second recordset, as the panel test does.
  QStringList column(db::Recordset& rs, const QString& name) {
    QStringList values;
    while (!rs.Eof()) {
      values << rs.Fields(name).Value().toString();
      rs.MoveNext();
    }
    return values;
  }
  // Gives an empty string when the card has no row. The card goes into the query text as it
  // stands, so pass plain card numbers only.
  QString defaultTemplate(const QString& card) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select def_id from vouchers where cardnumber = N'%1'").arg(card), account_);
    return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
  }
  // The columns the filter header's template query gives a card's mode.
  QStringList templateColumns(bool outsourcing) {
    const QString text =
        outsourcing
            ? QStringLiteral(
                  "select om_mohead_fl.*,darrivedate as darrivedates,darrivedate as darrivedatee,ddate as ddates,"
                  "ddate as ddatee,dstartdate as dstartdates,dstartdate as dstartdatee,b.* from om_mohead_fl "
                  "inner join om_mobody on om_mohead_fl.moid=om_mobody.moid inner join  (select cinvcode as "
                  "m_cinvcode,momaterialsid as m_momaterialsid,cinvname as m_cinvname,drequireddate as "
                  "m_drequireddate,cwhcode as m_cwhcode,cwhname as m_cwhname from om_momaterialsbody_fl) as b  "
                  "on 1=2 where 1=2")
            : QStringLiteral(
                  "select *,DueDate as DueDateE,DueDate as DueDateS,Startdate as StartdateE,Startdate as "
                  "StartdateS,b.* from v_st_mom_orderdetail_fl inner join  (select allocateid as "
                  "m_allocateid,modid as m_modid,invcode as m_invcode,invname as m_invname,OpSeq as "
                  "m_opseq,OpDecs as m_opdecs,DeptName as m_deptname,Dept as m_dept,whcode as m_whcode,whname "
                  "as m_whname,DemDate as m_Demdate from v_mom_moallocate where isnull(ProCostFlag,0) =1 ) as b "
                  " on 1=2 where 1=2");
    // The condition 1=2 yields no rows, but an empty result still carries its column list, and
    // that is all this reads.
    db::Recordset rs;
    rs.Open(text, account_);
    QStringList names;
    // Lower case on both sides, here and for the format's field names, lets DueDateE match
    // duedatee.
    for (int i = 0; i < rs.Fields().Count(); ++i) names << rs.Fields(i).Name().toLower();
    return names;
  }

  db::Connection account_;
};

TEST_F(HostObjects, VoucherFormatGivesEachFilterCardItsFieldsInOrder) {
  auto service = com::create<hostapi::VoucherFormatService>(QString::fromUtf16(hostapi::kVoucherFormatClassName));
  // The six cards share two templates, so each column list is read once and chosen per card by its
  // outsourcing flag.
  const QStringList production = templateColumns(false);
  const QStringList outsourcing = templateColumns(true);
  const struct {
    const char* card;
    bool outsourcing;
    // True for ST12 and ST15, the cards whose format must hold iqty; on the others the field must
    // be absent.
    bool kits;
    // Base names without the from-to suffix: startdate stands for the fields startdates and
    // startdatee.
    QStringList datePairs;
  } cards[] = {
      {"ST10", false, false, {"startdate", "duedate"}},
      {"ST11", false, false, {"startdate", "duedate"}},
      {"ST12", false, true, {"startdate", "duedate"}},
      {"ST13", true, false, {"ddate", "dstartdate", "darrivedate"}},
      {"ST14", true, false, {"ddate", "dstartdate", "darrivedate"}},
      {"ST15", true, true, {"ddate", "dstartdate", "darrivedate"}},
  };
  for (const auto& c : cards) {
    const QString card = QString::fromLatin1(c.card);
    const QString id = defaultTemplate(card);
    // Stops here because an empty id yields an empty format, which would only show up later as a
    // less clear failure.
    ASSERT_FALSE(id.isEmpty()) << c.card;
    std::shared_ptr<db::Recordset> rs = service->GetVoucherFormat(account_, card, id);
    ASSERT_TRUE(rs);
    QStringList fields, captions, orders, dates, references;
    // One pass fills all the lists, since the recordset is at its end afterwards. dates and
    // references take the name just added to fields.
    while (!rs->Eof()) {
      fields << rs->Fields(QStringLiteral("FieldName")).Value().toString().toLower();
      captions << rs->Fields(QStringLiteral("CardItemName")).Value().toString();
      orders << rs->Fields(QStringLiteral("ItemOrder")).Value().toString();
      if (rs->Fields(QStringLiteral("IsDate")).Value().toBool()) dates << fields.last();
      if (rs->Fields(QStringLiteral("HasRef")).Value().toBool()) references << fields.last();
      rs->MoveNext();
    }
    // Without this an empty format would pass the loops below, as they would have nothing to
    // check.
    ASSERT_GT(fields.size(), 5) << c.card;
    // Rows must come back already sorted and numbered 1, 2, 3 without gaps: the third row has to
    // carry 3.
    for (int i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i].toInt(), i + 1) << c.card;
    for (const QString& caption : captions) EXPECT_FALSE(caption.isEmpty()) << c.card;
    // A set drops repeats, so equal sizes mean that no field occurs twice, even in a different
    // letter case.
    EXPECT_EQ(QSet<QString>(fields.begin(), fields.end()).size(), fields.size()) << c.card;
    EXPECT_TRUE(fields.contains(QStringLiteral("qty_xy"))) << c.card;
    EXPECT_TRUE(fields.contains(QStringLiteral("qty_xyjs"))) << c.card;
    EXPECT_EQ(fields.contains(QStringLiteral("iqty")), c.kits) << c.card;
    // Every other field is a column of the header's template, and the dates
    // come in from-to pairs.
    const QStringList& columns = c.outsourcing ? outsourcing : production;
    for (const QString& f : fields) {
      // These two fields are not taken from the template. iqty is not excepted, so on the kit
      // cards it must be a template column.
      if (f == QLatin1String("qty_xy") || f == QLatin1String("qty_xyjs")) continue;
      EXPECT_TRUE(columns.contains(f)) << c.card << ": " << f.toStdString();
    }
    QStringList pairs;
    // For startdate and duedate this expects four fields: startdates, startdatee, duedates and
    // duedatee.
    for (const QString& d : c.datePairs) pairs << d + QLatin1Char('s') << d + QLatin1Char('e');
    // Sorting both sides leaves the order of the date fields open, while a missing, extra or
    // repeated one still fails.
    QStringList sortedDates = dates;
    sortedDates.sort();
    pairs.sort();
    EXPECT_EQ(sortedDates, pairs) << c.card;
    // The material and order fields the query button and the checks read.
    const QStringList keys =
        c.outsourcing
            ? QStringList{"ccode", "cinvcode", "cinvname", "cdepcode", "cdepname", "m_cinvcode", "m_cinvname"}
            : QStringList{"mocode", "invcode", "invname", "mdept", "deptname", "m_invcode", "m_invname", "m_dept"};
    // Only presence is asked for here, so a card may hold more fields than these; the picker
    // comparison below allows no extras.
    for (const QString& k : keys) EXPECT_TRUE(fields.contains(k)) << c.card << ": " << k.toStdString();
    // The fields with a reference picker are the mode's picker keys.
    QStringList pickers = c.outsourcing ? QStringList{"ccode",  "cinvcode", "cinvstd",  "ccomunitcode", "cinvm_unit",
                                                      "cfree1", "cfree2",   "cdepcode", "m_cinvcode"}
                                        : QStringList{"mocode", "invcode", "invstd", "unitid",    "unitcode",
                                                      "free1",  "free2",   "mdept",  "m_invcode", "m_dept"};
    pickers.sort();
    references.sort();
    EXPECT_EQ(references, pickers) << c.card;
  }
}

// The voucher-head panel lays its items out from the format and takes the
// header row from the template query, as the filter header is set up.
TEST_F(HostObjects, VoucherHeadPanelLoadsAFilterCardsFormat) {
  auto service = com::create<hostapi::VoucherFormatService>(QString::fromUtf16(hostapi::kVoucherFormatClassName));
  for (const char* c : {"ST12", "ST15"}) {
    const QString card = QString::fromLatin1(c);
    std::shared_ptr<db::Recordset> format = service->GetVoucherFormat(account_, card, defaultTemplate(card));
    // Fetched a second time because column() runs its recordset to the end, and the panel needs
    // one that still stands at its first row.
    std::shared_ptr<db::Recordset> again = service->GetVoucherFormat(account_, card, defaultTemplate(card));
    const QStringList names = column(*again, QStringLiteral("FieldName"));
    host::VoucherHeadWidget head;
    head.LoadFormat(format.get());
    // Has to be fatal: the loop below uses the item index on names, which would run past the end
    // if the panel had more items.
    ASSERT_EQ(head.itemCount(), names.size()) << c;
    for (int i = 0; i < head.itemCount(); ++i) {
      EXPECT_EQ(head.ItemState(i).sFieldname, names[i]) << c;
      EXPECT_NE(head.ItemState(i).caption, names[i]) << c << ": the item has its caption";
    }
    db::Recordset empty;
    // Again a query without rows, passed on for its columns; each card uses the view its own
    // template is built on.
    empty.Open(QStringLiteral("select * from %1 where 1=2")
                   .arg(card == QLatin1String("ST12") ? "v_st_mom_orderdetail_fl" : "om_mohead_fl"),
               account_);
    head.AddNew(0, listdoc::ListDoc::fromRecordset(empty).document());
    // iqty is a field of both cards tested here. It is written in lower case and read back in
    // upper case, so the lookup must ignore case.
    head.setHeaderText(QStringLiteral("iqty"), QStringLiteral("3"));
    EXPECT_EQ(head.headerText(QStringLiteral("IQTY")), QStringLiteral("3")) << c;
  }
}

// A format is given only when card and template id belong together. ST13 with the template of
// ST10, an id that is no number, an empty id and a card text that matches no card all give no
// rows, and so does card 0412, which is not a filter card.
TEST_F(HostObjects, VoucherFormatOfAnotherCardsTemplateOrANonNumberIsEmpty) {
  auto service = com::create<hostapi::VoucherFormatService>(QString::fromUtf16(hostapi::kVoucherFormatClassName));
  const QString st10 = defaultTemplate(QStringLiteral("ST10"));
  const struct {
    const char* card;
    QString id;
  } cases[] = {
      {"ST13", st10},
      {"ST10", QStringLiteral("x")},
      {"ST10", QString()},
      {"ST10' or '1'='1", st10},
      {"0412", defaultTemplate(QStringLiteral("0412"))},
  };
  for (const auto& c : cases) {
    std::shared_ptr<db::Recordset> rs = service->GetVoucherFormat(account_, QString::fromLatin1(c.card), c.id);
    // No match is reported as a recordset without rows, not as a null pointer, so callers can test
    // Eof directly.
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Eof()) << c.card << " " << c.id.toStdString();
  }
  // Blanks around the arguments are no part of them.
  std::shared_ptr<db::Recordset> rs =
      service->GetVoucherFormat(account_, QStringLiteral(" ST10 "), st10 + QLatin1Char(' '));
  // Both arguments carry a blank, so the match succeeds only if the service trims the card and the
  // id.
  EXPECT_FALSE(rs->Eof());
}

TEST_F(HostObjects, UserDefineGivesDecimalPlacesOfNumericItems) {
  auto defs = com::create<hostapi::UserDefine>(QString::fromUtf16(hostapi::kUserDefineClassName));
  try {
    defs->Item(QStringLiteral("defcdefine7"));
    // Reached only if Item() did not throw. An exception of another type is not caught here and
    // fails the test too.
    ADD_FAILURE() << "read before SetConnection";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
  // The same object is used on after the refused read, so that error must not leave it unusable.
  defs->SetConnection(account_);
  const struct {
    const char* key;
    const char* places;
  } cases[] = {
      {"defcdefine7", "4"}, {"DEFCDEFINE7", "4"}, {"defcdefine5", "0"},
      {"defcdefine1", ""},  {"defcdefine99", ""}, {"cdefine7", ""},
      {"def", ""},          {"defcfree1", ""},    {"defcdefine7' or '1'='1", ""},
  };
  // A key is "def" plus the item name, in any letter case. "0" means a numeric item without
  // decimals, while an empty string means there are no places to give: a text item, an unknown
  // one, or a key lacking the prefix or the name.
  for (const auto& c : cases) EXPECT_EQ(defs->Item(QString::fromLatin1(c.key)), QString::fromLatin1(c.places)) << c.key;
}

TEST_F(HostObjects, ResLogUnloadsQuietly) {
  // Kept alive to the end of the test, so the object created last cannot reuse its address and the
  // comparison really shows two separate objects.
  auto log = com::create<hostapi::ResLog>(QString::fromUtf16(hostapi::kResLogClassName));
  // Called twice because unloading a log that is already unloaded must not throw either.
  EXPECT_NO_THROW(log->Unload());
  EXPECT_NO_THROW(log->Unload());
  // Each creation is an object of its own.
  EXPECT_NE(com::create<hostapi::ResLog>(QString::fromUtf16(hostapi::kResLogClassName)), log);
}

}  // namespace
