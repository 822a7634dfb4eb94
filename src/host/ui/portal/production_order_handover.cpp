/*
 * Finds the production orders whose material can still be reserved against a demand, lets the
 * clerk pick one and copies that order's open lines into a work table in tempdb. The listing and
 * the copying queries share one condition, so an order is offered on the same terms on which its
 * lines are written. The order id links the steps: it is listed, carried through the chooser and
 * used to select the lines. The work table outlives the call that fills it and stays until it is
 * dropped by name.
 */
#include "host/ui/portal/production_order_handover.h"

#include "host/db/account/sql_util.h"
#include "platform/ui/services.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace host {

namespace {

// The material lines that can be handed over; `a` the material line, `d`
// its order line.
const char* const kHandOverLine =
    "d.Status = 3 and d.CloseDate is null and isnull(a.SoType, 0) in (1, 4, 5) and isnull(a.SoDId, N'') <> N'' "
    "and a.Qty - isnull(a.IssQty, 0) > 0";

// Both queries append this text, so each must name mom_moallocate `a` and mom_orderdetail `d`. A
// null IssQty counts as nothing issued: Qty 10 with IssQty null leaves 10 and passes, Qty 10 with
// IssQty 10 leaves 0 and is dropped.
QString line() { return QString::fromLatin1(kHandOverLine); }

}  // namespace

std::vector<HandOverOrder> handOverOrders(db::Connection& account) {
  // Each joined row is one material line, so count(*) gives the lines to hand over, and an order
  // without a matching line forms no group. The product comes from the order's first line by
  // SortSeq even if that line has no matching material; min(a.SoCode) shows one code when the
  // lines name several.
  const auto rows = sql::rows(
      account,
      QStringLiteral("select o.MoId, o.MoCode, "
                     "(select top 1 f.InvCode + N' ' + isnull(i.cInvName, N'') from mom_orderdetail f left join "
                     "Inventory i on i.cInvCode = f.InvCode where f.MoId = o.MoId order by f.SortSeq), "
                     "min(a.SoCode), count(*) from mom_order o inner join mom_orderdetail d on d.MoId = o.MoId "
                     "inner join mom_moallocate a on a.MoDId = d.MoDId where ") +
          line() + QStringLiteral(" group by o.MoId, o.MoCode order by o.MoCode"));
  std::vector<HandOverOrder> orders;
  for (const auto& r : rows) {
    HandOverOrder o;
    o.moId = r[0].toInt();
    o.code = r[1].toString();
    o.product = r[2].toString();
    o.salesOrder = r[3].toString();
    o.lines = r[4].toInt();
    orders.push_back(o);
  }
  return orders;
}

QString writeHandedOverLines(db::Connection& account, int moId) {
  // The UUID in the name keeps calls that overlap in time from sharing a table.
  const QString table = QStringLiteral("tempdb..[ST_MOHandOver_%1]").arg(QUuid::createUuid().toString(QUuid::Id128));
  QStringList free;
  for (int i = 1; i <= 10; ++i) free << QStringLiteral("free%1").arg(i);
  QStringList freeColumns;
  for (const QString& f : free) freeColumns << f + QStringLiteral(" nvarchar(20) null");
  sql::exec(account, QStringLiteral("create table ") + table + QStringLiteral(" (invcode nvarchar(60) not null, ") +
                         freeColumns.join(QStringLiteral(", ")) +
                         QStringLiteral(", componentid int null, sotype smallint null, sodid nvarchar(40) null, "
                                        "socode nvarchar(30) null, soseq int null, iqty decimal(28,6) not null)"));
  QStringList source;
  for (int i = 1; i <= 10; ++i) source << QStringLiteral("a.Free%1").arg(i);
  // The table exists from here on, so a failed insert drops it before passing the error on; the
  // caller would never learn its name.
  try {
    sql::exec(account,
              QStringLiteral("insert into ") + table + QStringLiteral(" (invcode, ") + free.join(QStringLiteral(", ")) +
                  QStringLiteral(", componentid, sotype, sodid, socode, soseq, iqty) select a.InvCode, ") +
                  source.join(QStringLiteral(", ")) +
                  QStringLiteral(", a.ComponentId, a.SoType, a.SoDId, a.SoCode, a.SoSeq, a.Qty - isnull(a.IssQty, 0) "
                                 "from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
                                 "where d.MoId = @mo and ") +
                  line() + QStringLiteral(" order by d.SortSeq, a.SortSeq"),
              {{QStringLiteral("@mo"), moId}});
  } catch (...) {
    dropHandedOverLines(account, table);
    throw;
  }
  return table;
}

void dropHandedOverLines(db::Connection& account, const QString& table) {
  // Cuts tempdb..[X] down to X for the object_id test, so the name must have the form
  // writeHandedOverLines returns.
  const QString name =
      table.mid(table.indexOf(QLatin1String("..")) + 2).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  sql::exec(account,
            QStringLiteral("if object_id(N'tempdb..") + name + QStringLiteral("') is not null drop table ") + table);
}

std::optional<int> chooseHandOverOrder(const std::vector<HandOverOrder>& orders,
                                       const std::function<QString(const QString&)>& text, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ProductionOrderChooser"));
  dialog.setWindowTitle(text(QStringLiteral("Wareside.Host.Portal.HandOver.Title")));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("orders"));
  list->setRootIsDecorated(false);
  list->setHeaderLabels({text(QStringLiteral("Wareside.Host.Portal.HandOver.Order")),
                         text(QStringLiteral("Wareside.Host.Portal.HandOver.Product")),
                         text(QStringLiteral("Wareside.Host.Portal.HandOver.SalesOrder")),
                         text(QStringLiteral("Wareside.Host.Portal.HandOver.Lines"))});
  for (const HandOverOrder& o : orders) {
    auto* item = new QTreeWidgetItem(list, {o.code, o.product, o.salesOrder, QString::number(o.lines)});
    // The id rides on column 0 under UserRole and is read back from there after the dialog closes,
    // so no shown text has to be parsed.
    item->setData(0, Qt::UserRole, o.moId);
  }
  if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  dialog.resize(640, 360);
  if (ui::runDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const QTreeWidgetItem* chosen = list->currentItem();
  // An empty list has no current item, so OK then gives the same result as Cancel.
  if (!chosen) return std::nullopt;
  return chosen->data(0, Qt::UserRole).toInt();
}

}  // namespace host
