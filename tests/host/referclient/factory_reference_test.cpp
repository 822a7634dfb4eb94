// The factory reference on the demo account: the factories under the
// caller's rights condition, several chosen at once, each with its code in
// the column the pickers read.
#include "host/referclient/picker_dialog.h"
#include "host/referclient/ref_service.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using host::referclient::PickerDialog;
using host::referclient::RefService;

// Returns the first field of each row in query order. It reads over a connection of its own, so
// the expected codes do not come through the service under test.
QStringList factoryCodesOf(const QString& sql) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  db::Recordset rs;
  rs.Open(sql, connection);
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
  return out;
}

TEST(FactoryReference, SeveralFactoriesUnderTheRightsComeBackByCode) {
  auto login = hosttest::logIn();
  ASSERT_NE(login, nullptr);
  const QStringList all = factoryCodesOf(QStringLiteral("select cfactorycode from factory order by cfactorycode"));
  // With a single factory, front and back would be the same code and the two-element lists
  // expected below could not match.
  ASSERT_GE(all.size(), 2);
  ui::ScriptedUi script;
  ui::ScopedServices use(script);

  RefService service;
  service.setRefID(QStringLiteral("Factory_AA"));
  service.setMetaXML(QStringLiteral("<Ref><RefSet bMultiSel='1' bAuth='0' /><DataSrc> <DataClass bRetEndData='0' /></DataSrc></Ref>"));
  // The clerk may read the first and the last factory only.
  service.setFilterSQL(QStringLiteral(" #FN[cfactorycode] IN(N'%1',N'%2')").arg(all.front(), all.back()));
  QStringList shown;
  // The answer is queued before ShowRef because the picker opens and is answered inside that call.
  // Column 0 holds the tick and column 1 the code, as several rows may be chosen.
  script.answerDialog(
      [&](QDialog& d) {
        QTableWidget* table = dynamic_cast<PickerDialog&>(d).table();
        for (int r = 0; r < table->rowCount(); ++r) {
          shown << table->item(r, 1)->text();
          table->item(r, 0)->setCheckState(Qt::Checked);
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  std::shared_ptr<db::Recordset> rows, result;
  QString error;
  ASSERT_TRUE(service.ShowRef(login, rows, result, error)) << error.toStdString();
  // With codes A, B and C the condition lets A and C through, so the picker must show exactly
  // those two, in code order.
  EXPECT_EQ(shown, (QStringList{all.front(), all.back()}));
  ASSERT_NE(result, nullptr);
  QStringList chosen;
  // MoveFirst comes before the loop so that the check does not depend on where ShowRef left the
  // cursor.
  for (result->MoveFirst(); !result->Eof(); result->MoveNext()) chosen << result->Fields(QStringLiteral("cfactorycode")).Value().toString();
  EXPECT_EQ(chosen, (QStringList{all.front(), all.back()}));
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
