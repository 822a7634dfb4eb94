// The refer form's lookups on the demo account, each with its values bound:
// decimal places, free-item configuration, proxy warehouses, receive and
// dispatch types, templates, the instance's result lines and the voucher
// format service.

#include "issuedesk/core/frm_refer_rules.h"
#include "support.h"

#include "hostapi/host_objects.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

namespace issuedesktest {
namespace {

// Checks the refer form and its lookup functions against rows the tests themselves write. Each
// test opens the form by menu id, seeds or changes rows with exec() over the connection of the
// session's refer object, calls a lookup and compares the answer with what was written. Messages
// gather in script_ over a whole test, so a count checked late includes those from earlier steps.
// Tests that add result lines delete them again at their end.
class ReferLookupsTest : public EntryFixture {
 protected:
  issuedesk::frmRefer* open(const char* menuId) { return openMenu(QString::fromLatin1(menuId)); }
  // Hands back the open recordset standing on its first row. It may be empty, so a caller checks
  // Eof before reading a field.
  db::Recordset query(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, session().g_oRefer->conn());
    return rs;
  }
  // The parameters have no names: the first value fills the first question mark, the second the
  // next, so `values` must follow the order in the text. Each one is bound as text.
  void exec(const QString& sql, const QVariantList& values) {
    db::Command c;
    c.setActiveConnection(session().g_oRefer->conn());
    c.setCommandType(db::adCmdText);
    c.setCommandText(sql);
    for (const QVariant& v : values)
      c.Parameters().Append(c.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, v));
    c.Execute();
  }
};

TEST_F(ReferLookupsTest, AccountDigitsAndArchiveFlags) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  auto account = session().g_oSys->GetAccount();
  // The digits are compared with the account object and not with fixed numbers, so the test holds
  // whatever the account is set to.
  EXPECT_EQ(form->QuanDgt(), account->QuanDecDgt());
  EXPECT_EQ(form->NumDgt(), account->NumDecDgt());
  EXPECT_EQ(form->ExchDgt(), account->ExchRateDecDgt());

  db::Recordset item = query(QStringLiteral("select top 1 cInvCode from Inventory order by cInvCode"));
  ASSERT_FALSE(item.Eof());
  const QString code = item.Fields(0).Value().toString();
  // Flag 3 goes on and flag 4 off in the same row: a lookup that ignored the number would fail one
  // of the next two checks.
  exec(QStringLiteral("update Inventory set BConfigFree3 = 1, BConfigFree4 = 0 where cInvCode = ?"), {code});
  EXPECT_TRUE(form->BConfigFree(code, 3));
  EXPECT_FALSE(form->BConfigFree(code, 4));
  EXPECT_FALSE(form->BConfigFree(QStringLiteral("NO-SUCH-ITEM"), 3)) << "an unknown item is not configured";
  // Pasted between quotes, this code would end the condition in or '1'='1' and match other rows,
  // among them the item whose flag 3 is now set.
  EXPECT_FALSE(form->BConfigFree(QStringLiteral("x' or '1'='1"), 3)) << "a typed code stays a value";
  // Has to stand before the loop below, which does bring messages.
  EXPECT_TRUE(script_.calls().empty()) << "no message for an unknown item";
  // Free items are numbered 1 to 10: another number names no column.
  for (int number : {0, 11, -1}) {
    SCOPED_TRACE(number);
    // Messages pile up over the test, so each number is measured from here: it must add exactly
    // one.
    const size_t before = script_.calls().size();
    EXPECT_FALSE(form->BConfigFree(code, number));
    ASSERT_EQ(script_.calls().size(), before + 1);
    EXPECT_EQ(script_.calls().back().style, 0);
    EXPECT_TRUE(script_.calls().back().prompt.contains(QStringLiteral("BConfigFree%1").arg(number)));
  }

  db::Recordset wh = query(QStringLiteral("select top 1 cWhCode from Warehouse order by cWhCode"));
  ASSERT_FALSE(wh.Eof());
  const QString whCode = wh.Fields(0).Value().toString();
  // The same warehouse is switched on and then off, so an answer remembered from the first call
  // would fail the second.
  exec(QStringLiteral("update Warehouse set bProxyWh = 1 where cWhCode = ?"), {whCode});
  EXPECT_TRUE(form->BProxyWh(whCode));
  exec(QStringLiteral("update Warehouse set bProxyWh = 0 where cWhCode = ?"), {whCode});
  EXPECT_FALSE(form->BProxyWh(whCode));
  EXPECT_FALSE(form->BProxyWh(QStringLiteral("NO-SUCH")));

  // An empty `out` or `in` means that the business type has no dispatch or no receive type.
  struct TypeCase {
    const char* businessType;
    const char* out;
    const char* in;
  };
  // 1106 has a dispatch type only, 12 has both and 99 neither. The last one, pasted into the SQL,
  // would close the literal after 12 and comment out the rest, giving 21 and 11 instead of
  // nothing.
  for (const TypeCase& c :
       {TypeCase{"1106", "22", ""}, TypeCase{"12", "21", "11"}, TypeCase{"99", "", ""}, TypeCase{"12' --", "", ""}}) {
    SCOPED_TRACE(c.businessType);
    EXPECT_EQ(form->CkCode(QString::fromLatin1(c.businessType)), QString::fromLatin1(c.out));
    EXPECT_EQ(form->RkCode(QString::fromLatin1(c.businessType)), QString::fromLatin1(c.in));
  }
  EXPECT_EQ(form->CkName(QStringLiteral("22")), QStringLiteral("委外发料"));
  EXPECT_EQ(form->RkName(QStringLiteral("11")), QStringLiteral("调拨入库"));
  EXPECT_EQ(form->CkName(QStringLiteral("nope")), QString());
  // These three come from the free-item numbers 0, 11 and -1; the unknown warehouse, types and
  // name added none.
  EXPECT_EQ(script_.calls().size(), 3u);
}

TEST_F(ReferLookupsTest, TemplatesByCardAndTheFormatServicesAnswer) {
  ASSERT_NE(open("ST02110301"), nullptr);
  EXPECT_EQ(issuedesk::lookups::GetVTID(session(), QStringLiteral("ST10")), 11);
  EXPECT_EQ(issuedesk::lookups::GetVTID(session(), QStringLiteral("ST15")), 16);
  EXPECT_EQ(issuedesk::lookups::GetVTID(session(), QStringLiteral("ZZ99")), 0) << "a card without templates";
  // Bound as a value this is just another unknown card; pasted in, it would match the rows of ST10
  // and more.
  EXPECT_EQ(issuedesk::lookups::GetVTID(session(), QStringLiteral("ST10' or '1'='1")), 0);
  // Opening the form has filled its filter state: the card, and as text the same template number
  // 11 that GetVTID gives for that card.
  EXPECT_EQ(openReferForm()->state().sFilterCard, QStringLiteral("ST10"));
  EXPECT_EQ(openReferForm()->state().sFilterVtid, QStringLiteral("11"));

  // The format service's recordset comes back as it is; a service that
  // cannot be made is told with its number and description, and nothing comes back.
  auto format = openReferForm()->GetVoucherFormat(QStringLiteral("11"), QStringLiteral("ST10"));
  ASSERT_NE(format, nullptr);
  EXPECT_FALSE(format->Eof());
  {
    // For the length of this block the format service cannot be made. Leaving the block brings it
    // back, which the calls after it rely on.
    const com::ScopedClass without(QString::fromUtf16(hostapi::kVoucherFormatClassName));
    EXPECT_EQ(openReferForm()->GetVoucherFormat(QStringLiteral("11"), QStringLiteral("ST10")), nullptr);
    ASSERT_EQ(script_.calls().size(), 1u);
    EXPECT_TRUE(script_.calls().back().prompt.startsWith(QStringLiteral("429 ")))
        << script_.calls().back().prompt.toStdString();
    // A form opened without the service shows why, and its head panel has no items.
    closeReferForm();
    ASSERT_NE(open("ST02110303"), nullptr);
    // The second message comes from opening the form alone: no lookup was called here, so the form
    // asks for the format itself while it loads.
    ASSERT_EQ(script_.calls().size(), 2u);
    EXPECT_TRUE(script_.calls().back().prompt.startsWith(QStringLiteral("429 ")));
    EXPECT_EQ(openReferForm()->grid().VoucherObject().itemCount(), 0);
    // Closed inside the block, so that the next open builds a new form with the service at hand.
    closeReferForm();
  }
  ASSERT_NE(open("ST02110303"), nullptr);
  auto items = openReferForm()->GetVoucherFormat(QStringLiteral("11"), QStringLiteral("ST10"));
  ASSERT_NE(items, nullptr);
  int count = 0;
  for (; !items->Eof(); items->MoveNext()) ++count;
  // Without this check an empty format and an empty head panel would agree at 0 and the comparison
  // below would prove nothing.
  EXPECT_GT(count, 0);
  EXPECT_EQ(openReferForm()->grid().VoucherObject().itemCount(), count) << "the format's items";
}

TEST_F(ReferLookupsTest, ResultLinesOfThisInstanceWithTheOutsourcingRenames) {
  EXPECT_EQ(issuedesk::lookups::resultSelectList(QStringLiteral("momaterialsid,modetailsid,isotype"), 0),
            QStringLiteral("momaterialsid,modetailsid,isotype"));
  // With 3, the two ids are read from allocateid and iomodid but keep the names that were asked
  // for. The comparison is of the exact text, blanks included.
  EXPECT_EQ(issuedesk::lookups::resultSelectList(QStringLiteral("momaterialsid,modetailsid,isotype"), 3),
            QStringLiteral("allocateid as momaterialsid,iomodid as modetailsid , isotype "));
  for (const char* menuId : {"ST02110302", "ST02110301"}) {
    SCOPED_TRACE(menuId);
    issuedesk::frmRefer* form = open(menuId);
    ASSERT_NE(form, nullptr);
    // 41 and 42 differ so that two swapped columns would show.
    exec(QStringLiteral("insert into MaterialRecordOutList (userid, allocateid, iomodid, isotype, cinvcode) "
                        "values (?, 41, 42, 1, N'A1')"),
         {session().g_sInstanceId});
    exec(QStringLiteral("insert into MaterialRecordOutList (userid, allocateid, iomodid, isotype, cinvcode) "
                        "values (N'someone else', 51, 52, 0, N'B1')"),
         {});
    // In mode 1 the list asks for momaterialsid and modetailsid, which the insert never wrote: 41
    // and 42 must come back under these names from allocateid and iomodid. Otherwise the columns
    // are asked for by their own names.
    if (form->state().iMode == 1) {
      session().g_oRefer->setColSetSqlResult(QStringLiteral("momaterialsid,modetailsid,isotype,cinvcode"));
    } else {
      session().g_oRefer->setColSetSqlResult(QStringLiteral("allocateid,iomodid,isotype,cinvcode"));
    }
    const xml::DomDocument doc = form->GetDataResult();
    const xml::NodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    ASSERT_EQ(rows.length(), 1) << "only this instance's lines";
    const xml::Node row = rows.item(0);
    if (form->state().iMode == 1) {
      // A missing attribute reads as empty text and fails the comparison.
      EXPECT_EQ(row.getAttribute(u"momaterialsid").value_or(QString()), QStringLiteral("41"));
      EXPECT_EQ(row.getAttribute(u"modetailsid").value_or(QString()), QStringLiteral("42"));
    } else {
      EXPECT_EQ(row.getAttribute(u"allocateid").value_or(QString()), QStringLiteral("41"));
      EXPECT_EQ(row.getAttribute(u"iomodid").value_or(QString()), QStringLiteral("42"));
    }
    EXPECT_EQ(row.getAttribute(u"isotype").value_or(QString()), QStringLiteral("1"));
    EXPECT_EQ(row.getAttribute(u"cinvcode").value_or(QString()), QStringLiteral("A1"));
    // Both lines go before the next menu's turn; a leftover A1 would make two rows where one is
    // expected.
    exec(QStringLiteral("delete from MaterialRecordOutList where cinvcode in (N'A1', N'B1')"), {});
    closeReferForm();
  }
}

// A server keeps an updated row where it has room, not where it was: the
// first line, moved out of the run and back after the others were written,
// must still lead.
TEST_F(ReferLookupsTest, ResultLinesComeInTheOrderTheyWereWrittenAfterAnUpdate) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  const QStringList written{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
  for (const QString& code : written)
    exec(QStringLiteral("insert into MaterialRecordOutList (userid, cinvcode) values (?, ?)"),
         {session().g_sInstanceId, code});
  // The parking name must belong to no other row, since the next update takes back whatever
  // carries it.
  exec(QStringLiteral("update MaterialRecordOutList set userid = N'moved out' where userid = ? and cinvcode = N'R1'"),
       {session().g_sInstanceId});
  exec(QStringLiteral("update MaterialRecordOutList set userid = ? where userid = N'moved out'"),
       {session().g_sInstanceId});
  session().g_oRefer->setColSetSqlResult(QStringLiteral("cinvcode"));
  const xml::NodeList rows = form->GetDataResult().selectNodes(QStringLiteral("//rs:data/z:row"));
  QStringList read;
  for (int i = 0; i < rows.length(); ++i) read << rows.item(i).getAttribute(u"cinvcode").value_or(QString());
  // The whole list is compared: a read in storage order could give R2, R3, R1.
  EXPECT_EQ(read, written);
  exec(QStringLiteral("delete from MaterialRecordOutList where userid = ?"), {session().g_sInstanceId});
  closeReferForm();
}

TEST_F(ReferLookupsTest, TheResultListHoldsRowsOrNot) {
  issuedesk::frmRefer* form = open("ST02110303");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->bln());
  // The count alone decides: no row is put into the list, yet bln() turns true.
  form->grid().ResultList().setRecordCount(1);
  EXPECT_TRUE(form->bln());
}

}  // namespace
}  // namespace issuedesktest
