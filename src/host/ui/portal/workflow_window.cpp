/*
 * Shows the vouchers of a workflow type and runs workflow engine calls on the selected one. The
 * type list is read once on construction, while the vouchers are read on each show, on a type
 * change and after each engine call. The type's key leads through WF_VoucherType to the table and
 * columns to read, and the selected row's id then feeds both the notifications and the engine.
 * Each command button passes its action name to run, which writes the answer and refreshes the
 * lists.
 */
#include "host/ui/portal/workflow_window.h"

#include "host/ui/portal/window_entry.h"

#include "host/services/core/text_service.h"
#include "hostapi/portal.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host {

namespace {

// Table and column names cannot be bound as SQL parameters, so workflowVouchers tests them here
// before joining them into a statement. An empty name, or one with a space, dot, quote or bracket,
// fails; "dbo.Orders" is refused for its dot.
bool plainSqlName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^\\w+$"));
  return plain.match(name).hasMatch();
}

// Voucher tables differ in their columns, so a missing column gives an empty text instead of a
// failed field access.
QString fieldText(db::Recordset& rs, const char* name) {
  const QString field = QString::fromLatin1(name);
  return rs.Fields().Exists(field) ? values::text(rs.Fields(field).Value()) : QString();
}

// Reads a whole number from a column that may be absent (0) or may hold a flag or a number in some
// other form.
int fieldWhole(db::Recordset& rs, const char* name) {
  const QString field = QString::fromLatin1(name);
  if (!rs.Fields().Exists(field)) return 0;
  const QVariant v = rs.Fields(field).Value();
  // A flag is turned into 1 or 0 directly, because its text need not be a number.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  // Goes through text and rounds: "2.5" gives 3, and a text that is not a number gives 0.
  return qRound(values::text(v).toDouble());
}

// Makes a read-only table where one whole row is selected at a time, which is what lets currentId
// speak of a single chosen voucher.
QTableWidget* newWorkflowTable(QWidget* parent, const QString& name, const QStringList& captions) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->setColumnCount(int(captions.size()));
  table->setHorizontalHeaderLabels(captions);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setVisible(false);
  return table;
}

// Each name serves as the button's object name, the end of its caption key and the value run
// compares. A new action therefore needs an entry here, a caption text and a branch in run.
constexpr const char* kWorkflowActions[] = {"submit", "withdraw", "agree",  "disagree",
                                            "reject", "undo",     "verify", "unverify"};

}  // namespace

std::vector<std::pair<QString, QString>> workflowVoucherTypes(db::Connection& account) {
  std::vector<std::pair<QString, QString>> out;
  db::Recordset rs =
      db::openText(account, QStringLiteral("select cBizObjectId, cName from WF_VoucherType order by iOrder"));
  // The state is tested before Eof, so that a recordset that did not open simply yields no rows.
  // The other loops here do the same.
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext())
    out.emplace_back(values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()));
  return out;
}

// Works in two steps: looks up which table, key column and code column belong to the type, then
// reads that table. An unknown type or a refused name gives an empty list, not an error.
std::vector<WorkflowVoucherRow> workflowVouchers(db::Connection& account, const QString& type) {
  std::vector<WorkflowVoucherRow> out;
  db::Recordset place = db::openText(
      account, QStringLiteral("select cTable, cKey, cCodeColumn from WF_VoucherType where cBizObjectId = @t"),
      {{QStringLiteral("@t"), type}});
  if (place.State() != db::adStateOpen || place.Eof()) return out;
  const QString table = values::text(place.Fields(0).Value());
  const QString key = values::text(place.Fields(1).Value());
  const QString code = values::text(place.Fields(2).Value());
  if (!plainSqlName(table) || !plainSqlName(key) || !plainSqlName(code)) return out;
  // With key "ID", code "cCode" and table "Orders" this reads "select ID as wf_id, cCode as
  // wf_code, * from Orders order by ID". The aliases let the loop read both columns without
  // knowing their names, and the star brings in the workflow columns where the table has them.
  db::Recordset rs =
      db::openText(account, QStringLiteral("select ") + key + QStringLiteral(" as wf_id, ") + code +
                                QStringLiteral(" as wf_code, * from ") + table + QStringLiteral(" order by ") + key);
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
    WorkflowVoucherRow row;
    row.id = fieldWhole(rs, "wf_id");
    row.code = fieldText(rs, "wf_code");
    row.state = fieldWhole(rs, "iverifystate");
    row.returnCount = fieldWhole(rs, "ireturncount");
    // A true flag or a 1 counts as controlled; a missing column reads as 0 and so as not
    // controlled.
    row.controlled = fieldWhole(rs, "iswfcontrolled") == 1;
    row.approver = rs.Fields().Exists(QStringLiteral("cverfier")) ? fieldText(rs, "cverfier") : QString();
    row.handler = fieldText(rs, "CHandler");
    out.push_back(row);
  }
  return out;
}

// Any value other than 1, 2 and -1 falls to the default, so 0 and an unexpected 7 both read as
// new.
QString workflowStateKey(int state) {
  switch (state) {
    case 1:
      return QStringLiteral("Wareside.Flowgate.Window.State.Submitted");
    case 2:
      return QStringLiteral("Wareside.Flowgate.Window.State.Approved");
    case -1:
      return QStringLiteral("Wareside.Flowgate.Window.State.Disapproved");
    default:
      return QStringLiteral("Wareside.Flowgate.Window.State.New");
  }
}

// The login must not be null: its connection string and language are used throughout the
// constructor.
WorkflowWindow::WorkflowWindow(std::shared_ptr<hostapi::VelaLogin> login, QWidget* parent)
    : QWidget(parent), login_(std::move(login)) {
  setObjectName(QStringLiteral("WorkflowWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Must come before the type list is read, since workflowVoucherTypes queries this connection.
  account_.Open(login_->ConnectionString());
  engine_ = std::make_unique<workflow::Engine>(login_->ConnectionString(), login_);

  auto* layout = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  auto* typeLabel = new QLabel(text(QStringLiteral("Wareside.Flowgate.Window.Type")), this);
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("types"));
  for (const auto& [key, name] : workflowVoucherTypes(account_)) {
    // The type's caption in the clerk's language; the account's own name for
    // a type the texts do not know.
    const QString captionKey = QStringLiteral("Wareside.Flowgate.Window.VoucherType.") + key;
    // A text equal to its own key means no caption was found, and the name from the account is
    // used instead.
    const QString caption = text(captionKey);
    // A type with key "88" and name "Order" shows as "Order (88)". The bare key is kept as item
    // data, and that is what refresh and run read.
    types_->addItem((caption == captionKey ? name : caption) + QStringLiteral(" (") + key + QLatin1Char(')'), key);
  }
  typeLabel->setBuddy(types_);
  choice->addWidget(typeLabel);
  choice->addWidget(types_);
  choice->addStretch(1);
  layout->addLayout(choice);

  auto* commands = new QHBoxLayout;
  for (const char* action : kWorkflowActions) {
    const QString name = QString::fromLatin1(action);
    auto* b = new QPushButton(text(QStringLiteral("Wareside.Flowgate.Window.Action.") + name), this);
    b->setObjectName(name);
    // The name is captured by value, because the loop variable is gone by the time the button is
    // clicked.
    connect(b, &QPushButton::clicked, this, [this, name] { run(name); });
    commands->addWidget(b);
    buttons_.emplace_back(name, b);
  }
  commands->addStretch(1);
  layout->addLayout(commands);

  answer_ = new QLabel(this);
  answer_->setObjectName(QStringLiteral("answer"));
  answer_->setWordWrap(true);
  answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(answer_);

  auto* split = new QSplitter(Qt::Vertical, this);
  vouchers_ = newWorkflowTable(split, QStringLiteral("vouchers"),
                               {text(QStringLiteral("Wareside.Flowgate.Window.Column.Id")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.Code")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.State")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.Returns")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.Controlled")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.Approver")),
                                text(QStringLiteral("Wareside.Flowgate.Window.Column.Handler"))});
  notifications_ = newWorkflowTable(split, QStringLiteral("notifications"),
                                    {text(QStringLiteral("Wareside.Flowgate.Window.Column.Card")),
                                     text(QStringLiteral("Wareside.Flowgate.Window.Column.Notice")),
                                     text(QStringLiteral("Wareside.Flowgate.Window.Column.User")),
                                     text(QStringLiteral("Wareside.Flowgate.Window.Column.Time"))});
  split->addWidget(vouchers_);
  split->addWidget(notifications_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  // Connected last, since adding the first type changes the combo box's index and would call
  // refresh while vouchers_ is still null.
  connect(types_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(vouchers_, &QTableWidget::itemSelectionChanged, this, [this] { showNotifications(); });
}

QString WorkflowWindow::text(const QString& key) const {
  return textService().GetResString(key, login_->LanguageRegion());
}

// Gives null for a name that is not among the actions, so a caller must test the result.
QPushButton* WorkflowWindow::button(const QString& action) const {
  for (const auto& [name, b] : buttons_)
    if (name == action) return b;
  return nullptr;
}

// The id comes from the data that refresh stores on the first cell, not from the displayed text.
// -1 stands for no chosen voucher, and callers test for a negative id.
int WorkflowWindow::currentId() const {
  const int row = vouchers_->currentRow();
  if (row < 0 || !vouchers_->item(row, 0)) return -1;
  return vouchers_->item(row, 0)->data(Qt::UserRole).toInt();
}

bool WorkflowWindow::chooseVoucher(int id) {
  for (int r = 0; r < vouchers_->rowCount(); ++r) {
    // Relies on refresh having put an item in the first column of every row.
    if (vouchers_->item(r, 0)->data(Qt::UserRole).toInt() == id) {
      vouchers_->selectRow(r);
      // currentId goes by the current row, so the current cell is set along with the selection.
      vouchers_->setCurrentCell(r, 0);
      return true;
    }
  }
  return false;
}

void WorkflowWindow::refresh() {
  // Taken before the rows are replaced, so that the same voucher can be found again even if its
  // row has moved.
  const int chosen = currentId();
  const QString type = types_->currentData().toString();
  const std::vector<WorkflowVoucherRow> rows = workflowVouchers(account_, type);
  {
    // Keeps the selection signal from querying notifications while the rows are being replaced.
    const QSignalBlocker quiet(vouchers_);
    vouchers_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
      const WorkflowVoucherRow& v = rows[size_t(r)];
      const QStringList cells{QString::number(v.id),
                              v.code,
                              text(workflowStateKey(v.state)),
                              QString::number(v.returnCount),
                              v.controlled ? text(QStringLiteral("Wareside.Flowgate.Window.Yes")) : QString(),
                              v.approver,
                              v.handler};
      for (int c = 0; c < int(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Only the first cell carries the id; chooseVoucher and currentId both look for it there.
        if (c == 0) item->setData(Qt::UserRole, v.id);
        vouchers_->setItem(r, c, item);
      }
    }
  }
  vouchers_->resizeColumnsToContents();
  // If voucher 5 was chosen and the new rows are 3, 5 and 8, row 1 is selected; if 5 is gone, row
  // 0 with voucher 3 is. An empty list leaves nothing chosen.
  if (!chooseVoucher(chosen) && vouchers_->rowCount() > 0) {
    vouchers_->selectRow(0);
    vouchers_->setCurrentCell(0, 0);
  }
  // Called directly because no selection signal comes when the same row stays selected or the list
  // is empty.
  showNotifications();
}

void WorkflowWindow::showNotifications() {
  const int id = currentId();
  // Cleared before the early return, so that the notices of a former voucher do not stay when none
  // is chosen.
  notifications_->setRowCount(0);
  if (id < 0) return;
  db::Recordset rs = db::openText(account_,
                                  QStringLiteral("select cCardNumber, cNotifyType, cUser, dTime from WF_Notification "
                                                 "where cVoucherId = @id order by iId"),
                                  {{QStringLiteral("@id"), QString::number(id)}});
  for (int r = 0; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext(), ++r) {
    notifications_->insertRow(r);
    for (int c = 0; c < 4; ++c) {
      const QVariant v = rs.Fields(c).Value();
      // The query's column order matches the table's captions; column 3 is the time and gets a
      // fixed format, the others are shown as plain text.
      notifications_->setItem(
          r, c,
          new QTableWidgetItem(c == 3 ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                      : values::text(v)));
    }
  }
  notifications_->resizeColumnsToContents();
}

// Maps a button's action to an engine call on the chosen voucher. Agree, disagree and reject share
// decide and differ only in the decision passed.
void WorkflowWindow::run(const QString& action) {
  const int id = currentId();
  const QString type = types_->currentData().toString();
  // Without a voucher or a type the engine is not called, and the clerk is asked to choose one.
  if (id < 0 || type.isEmpty()) {
    answer_->setText(text(QStringLiteral("Wareside.Flowgate.Window.ChooseVoucher")));
    return;
  }
  workflow::HookAnswer a;
  if (action == QLatin1String("submit"))
    a = engine_->submit(type, id);
  else if (action == QLatin1String("withdraw"))
    a = engine_->withdraw(type, id);
  else if (action == QLatin1String("agree"))
    a = engine_->decide(type, id, QStringLiteral("Agree"));
  else if (action == QLatin1String("disagree"))
    a = engine_->decide(type, id, QStringLiteral("Disagree"));
  else if (action == QLatin1String("reject"))
    a = engine_->decide(type, id, QStringLiteral("Reject"));
  else if (action == QLatin1String("undo"))
    a = engine_->undoAudit(type, id);
  else if (action == QLatin1String("verify"))
    a = engine_->verify(type, id, QStringLiteral("1"));
  else if (action == QLatin1String("unverify"))
    a = engine_->unverify(type, id);
  QString shown = text(a.ok ? QStringLiteral("Wareside.Flowgate.Window.Answer.True")
                            : QStringLiteral("Wareside.Flowgate.Window.Answer.False"));
  // The engine's message follows the result whether the call succeeded or not; an empty message
  // adds no dash.
  if (!a.errMsg.isEmpty()) shown += QStringLiteral(" — ") + a.errMsg;
  answer_->setText(shown);
  // Reads the vouchers again after a refusal too. The answer label is not touched by refresh, so
  // the text just set stays visible.
  refresh();
}

void WorkflowWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void registerWorkflowWindowClass() {
  const QString name = QString::fromLatin1(kWorkflowWindowClassName);
  com::registerClassOnce(name, [] {
    // The menu id is ignored, as there is one window to open. WindowEntry calls this maker only
    // with a login present, which the window's constructor needs.
    return std::make_shared<WindowEntry>(QStringLiteral("SA"), [](const QString&, const auto& login) {
      return EntryWindow{new WorkflowWindow(login), WorkflowWindow::formKey()};
    });
  });
}

}  // namespace host
