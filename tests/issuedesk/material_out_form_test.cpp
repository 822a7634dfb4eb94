// The refer form's two material-out builders: what they read of the form and
// the session reaches the builder (issue date, check box 3, the ticked order
// lines, the maker, the timestamps of the ticked component lines).

#include "support.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/login.h"
#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_run.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>

namespace issuedesktest {
namespace {

// The parameter is the mode number handed to openMode: 0 for production, 1 for outsourcing. Every
// test in the suite runs once per mode, and choices that differ between the two test it again.
class MaterialOutFormTest : public EntryFixture, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(BothModes, MaterialOutFormTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest appends this text to the test name, so it must be unique
                           // per value and hold only letters, digits and underscores.
                           return info.param == 0 ? std::string("Production") : std::string("Outsourcing");
                         });

// Opens a query as a static, batch-optimistic recordset and then detaches it from its connection.
// The queries passed here end in "where 1=2", so the result has the columns but no rows, and rows
// added later stay in memory.
db::Recordset formEmptyOf(const QString& sql, const db::Connection& connection) {
  db::Recordset rs;
  rs.Open(sql, connection, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.setActiveConnection(nullptr);
  return rs;
}

TEST_P(MaterialOutFormTest, TheFormHandsTheBuilderWhatItReads) {
  const int mode = GetParam();
  issuedesk::frmRefer* form = openMode(mode);
  ASSERT_NE(form, nullptr);
  pickgrid::RefMakeVouchOfNq& grid = form->grid();
  ASSERT_NE(grid.Getckrq(), nullptr);
  grid.Getckrq()->setText(QStringLiteral("2024-05-06"));
  QCheckBox* box3 = grid.KoCheckBox(3);
  ASSERT_NE(box3, nullptr);
  box3->setChecked(true);

  // One component line ticked before the run, with its timestamp.
  issuedesk::ReferState& state = form->state();
  // Both dictionaries are optional and may still be unset on a freshly opened form. They are
  // created only when absent, so that entries the form already holds are kept.
  if (!state.dicBodyIds) state.dicBodyIds.emplace();
  if (!state.dicBodyIdsOm) state.dicBodyIdsOm.emplace();
  const qlonglong component = 900601;
  // The key is the component line's id and the value its timestamp. The same id is used for the
  // result row and the body list row below, which ties the three together.
  state.dicBodyIds->Add(component, QStringLiteral("stamp"));
  if (mode == 1) state.dicBodyIdsOm->Add(component, component);

  listdoc::ListDoc lists = listdoc::ListDoc::fromXml(QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data/></xml>"));
  // The list rows name their ids differently by mode, so the key columns are chosen here:
  // allocateid and modid for production, momaterialsid and modetailsid for outsourcing.
  const QString bodyKey = mode == 0 ? QStringLiteral("allocateid") : QStringLiteral("momaterialsid");
  const QString headKey = mode == 0 ? QStringLiteral("modid") : QStringLiteral("modetailsid");
  issuedesk::ListRowsByKey heads, bodies;
  heads.insert(QStringLiteral("501"), lists.addRow({{headKey, QStringLiteral("501")}}));
  bodies.insert(QStringLiteral("900601"),
                lists.addRow({{bodyKey, QStringLiteral("900601")}, {QStringLiteral("invcode"), QStringLiteral("X1")}}));

  // The builder gets a connection of its own with an open transaction, so the rollback below
  // undoes whatever it writes through it.
  db::Connection run;
  run.Open(session().g_oSys->OldLogin()->ConnectionString());
  run.BeginTrans();
  // Each id column is selected twice, once under its outsourcing alias, so one recordset shape
  // serves both modes.
  db::Recordset result =
      formEmptyOf(QStringLiteral("select cwhcode, cinvcode, allocateid, iomodid, allocateid as "
                                 "momaterialsid, iomodid as modetailsid from MaterialRecordOutList where 1=2"),
                  run);
  result.AddNew();
  result.Fields(QStringLiteral("cinvcode")).setValue(QStringLiteral("X1"));
  result.Fields(mode == 0 ? QStringLiteral("allocateid") : QStringLiteral("momaterialsid")).setValue(900601);
  result.Fields(mode == 0 ? QStringLiteral("iomodid") : QStringLiteral("modetailsid")).setValue(501);
  result.Update();
  db::Recordset head = formEmptyOf(QStringLiteral("Select *,'A' as editprop From RecordOutQ where 1=2"), run);
  db::Recordset body = formEmptyOf(QStringLiteral("Select *,'A' as editprop From recordoutsq where 1=2"), run);
  QString vtId = QStringLiteral("131");
  issuedesk::VoucherBuild build{result, head, body, run, vtId, heads, bodies};
  issuedesk::VoucherBuildContext context = issuedesk::voucherBuildContext(*form);
  ASSERT_FALSE(context.rejectCodes);
  if (mode == 0)
    form->BuildMoMaterialOut(build, context);
  else
    form->BuildOmMaterialOut(build, context);
  // The rollback can come before the checks because head and body were detached when opened and
  // keep their rows in memory.
  run.RollbackTrans();
  // The reject codes a material-out voucher read stay with the run for its
  // next voucher; outsourcing lines carry none.
  EXPECT_EQ(static_cast<bool>(context.rejectCodes), mode == 0);

  head.MoveFirst();
  const QVariant date = head.Fields(QStringLiteral("ddate")).Value();
  // The field may come back as a date-time or a plain date, so only the date part is compared.
  EXPECT_EQ(date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate(), QDate(2024, 5, 6));
  EXPECT_EQ(head.Fields(QStringLiteral("biscomplement")).Value().toInt(), 1);
  EXPECT_EQ(head.Fields(QStringLiteral("cmaker")).Value().toString(), session().g_oSys->OldLogin()->cUserName());
  EXPECT_EQ(head.Fields(QStringLiteral("cbustype")).Value().toString(),
            QString::fromUtf16(mode == 0 ? u"领料" : u"委外发料"));
  ASSERT_EQ(body.RecordCount(), 1);
  body.MoveFirst();
  EXPECT_EQ(body.Fields(QStringLiteral("corkots")).Value().toString(), QStringLiteral("stamp"));
  // Building the voucher uses up the tick: once the timestamp is on the body line, the entry is
  // gone from the dictionary.
  EXPECT_FALSE(state.dicBodyIds->Exists(component));
}

}  // namespace
}  // namespace issuedesktest
