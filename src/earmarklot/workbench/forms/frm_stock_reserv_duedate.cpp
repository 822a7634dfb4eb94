// The reservation due date of the pegged demand rows and the warehouses a
// run may take stock from.

#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"

#include "earmarklot/source/default_wh.h"
#include "hostapi/login.h"
#include "hostapi/ref_service.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace earmarklot {
namespace {

constexpr char kNoPeggedRowForDueDateKey[] = "Wareside.Earmarklot.Workbench.NoPeggedRowForDueDate";

}  // namespace

void StockReservForm::BtnDvDate_Click() {
  const QString d = static_cast<QLineEdit*>(control(QStringLiteral("EdtDvDate")))->text().trimmed();
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  if (!session().g_bReserveMode || !hasDemandRows()) return;
  // Only pegged rows take a due date: with none the question would lead
  // nowhere, so the clerk is told instead.
  bool pegged = false;
  for (int r = 1; r < mid.rows() && !pegged; ++r)
    pegged = mid.TextMatrix(r, QStringLiteral("csrpolicy")).toLower() == QLatin1String("pe");
  if (!pegged) {
    ShowMessage(userText(kNoPeggedRowForDueDateKey), ui::Information);
    return;
  }
  if (!AskYes(userText("Vela.ST.V870.00536"), ui::YesNo | ui::Question)) return;
  // A text that is no date would be refused by every row alike: it is
  // refused once, before any row is touched.
  if (!dueDateOf(QVariant(d)).isDate) {
    ShowMessage(userText(kDueDateNotADateKey), ui::Information);
    return;
  }
  ReservationDataSource& source = workbenchSource();
  // Every pegged row takes the date, or none does: the rows are written in
  // one transaction (one commit, not one a row), and a row the source
  // refuses, or whose update fails, leaves every row and cell as it was.
  std::vector<int> dated;
  QString error;
  bool stored = true;
  try {
    db::Connection connection = source.conn();
    db::ScopedTransaction transaction(connection);
    transaction.begin();
    for (int r = 1; r < mid.rows() && stored; ++r) {
      if (mid.TextMatrix(r, QStringLiteral("csrpolicy")).toLower() != QLatin1String("pe")) continue;
      const QString keyText = mid.TextMatrix(r, QStringLiteral("keyid")).trimmed();
      bool whole = false;
      const long key = keyText.toLong(&whole);
      if (!whole) continue;
      stored = source.updateReservdvDate(key, QVariant(d), error);
      if (stored) dated.push_back(r);
    }
    if (stored) transaction.commit();
  } catch (const std::exception& e) {
    stored = false;
    if (error.isEmpty()) error = QString::fromUtf8(e.what());
  }
  if (!stored) {
    if (!error.trimmed().isEmpty()) ShowMessage(error, ui::Information);
    return;
  }
  for (const int r : dated) mid.setTextMatrix(r, QStringLiteral("reservdvdate"), d);
}

void StockReservForm::cmdwh_Click() {
  const std::shared_ptr<hostapi::QsLogin>& login = session().g_oLogin;
  if (!login) throw std::runtime_error("the workbench has no login");
  const QString rights = login->GetWHAuthWithFactory(QString(), QStringLiteral("W"));
  // The login's list goes on rebuilt from its codes, each a quoted literal.
  const QString filter = rights.isEmpty()
                             ? QString()
                             : QStringLiteral(" cwhcode in ") +
                                   values::rebuildSqlLiteralList(QLatin1Char('(') + rights + QLatin1Char(')'));
  if (!m_oRefService)
    m_oRefService = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
  m_oRefService->setRefID(QStringLiteral("Warehouse_AA"));
  m_oRefService->setMode(0);
  m_oRefService->setFilterSQL(filter);
  m_oRefService->setMetaXML(QStringLiteral("<Ref><RefSet bMultidel='0' bAuth='0' bMultiSel='1'/></Ref>"));
  // The warehouses the box holds go along, so that the picker opens with
  // them ticked and the clerk changes the choice instead of making it anew.
  auto* box = static_cast<QLineEdit*>(control(QStringLiteral("tWHCode")));
  std::shared_ptr<db::Recordset> rows;
  QVariantList current;
  for (const QString& code : box->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!code.trimmed().isEmpty()) current << code.trimmed();
  if (!current.isEmpty()) {
    QStringList markers;
    for (qsizetype i = 0; i < current.size(); ++i) markers << QStringLiteral("?");
    rows = std::make_shared<db::Recordset>(
        db::openText(login->AccountConnection(),
                     QStringLiteral("select cWhCode as cwhcode from Warehouse where cWhCode in (") +
                         markers.join(QLatin1Char(',')) + QStringLiteral(") order by cWhCode"),
                     db::positional(current)));
  }
  std::shared_ptr<db::Recordset> chosen;
  QString error;
  if (!m_oRefService->ShowRef(login->OldLogin(), rows, chosen, error)) {
    ShowMessage(error, ui::Information);
    return;
  }
  if (!chosen) return;
  QStringList codes;
  if (chosen->State() == db::adStateOpen && !(chosen->Bof() && chosen->Eof()))
    for (chosen->MoveFirst(); !chosen->Eof(); chosen->MoveNext())
      codes << values::text(chosen->Fields(QStringLiteral("cwhcode")).Value()).trimmed();
  box->setText(codes.join(QLatin1Char(',')));
}

}  // namespace earmarklot
