/*
 * Builds the two dialogs of the selection and wires their widgets to the window-free rules.
 * RunSelectionForms shows the order-kind dialog first; its outcome, a draft and a line marker,
 * feeds the selection form, whose loadLists must run before it is shown because the constructor
 * leaves the lists empty. Clicks, scrolling and the select buttons change model_, and showRows
 * then writes the grid from it, so the model and not the grid holds the ticks. input() gathers the
 * widgets and the model into one value, which query() hands to RunQuery together with the hooks
 * that need a window.
 */
#include "kitwatch/query/forms/frm_qlzw.h"

#include "hostapi/date_picker.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/super_grid.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/cls_user_control.h"
#include "kitwatch/query/date_window.h"
#include "kitwatch/query/frm_qlzw_rules.h"
#include "kitwatch/query/order_type_filter.h"
#include "kitwatch/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include "common/module/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kitwatch {

namespace {

// Puts the module's prefix in front of the short key, so "Lab140" is looked up as
// "Vela.Rb.Zr_Kitwatch.Lab140". The joined bytes are a temporary that lives until KitText returns.
QString selectionText(const Session& s, const char* suffix) {
  return s.KitText((QByteArray("Vela.Rb.Zr_Kitwatch.") + suffix).constData());
}

// The keys held at a click of the order grid (1 Shift, 2 Ctrl): Shift wins.
ClickKeys selectionKeysHeld(int shift) {
  if (shift & 1) return ClickKeys::Shift;
  if (shift & 2) return ClickKeys::Ctrl;
  return ClickKeys::Plain;
}

}  // namespace

// The order grid's notifications: a click on a tick cell of an order row
// ticks by the rules, a scroll near the last written row writes the next
// batch.
class OrderGridEvents final : public hostapi::SuperGridEvents {
 public:
  explicit OrderGridEvents(FrmQlzw& form) : form_(form) {}
  void CellClick(int shift) override {
    hostapi::SuperGrid& grid = form_.orderGrid();
    // The event carries only the held keys, so the cell is read from the grid's current position.
    // A click on the header row or outside column 0 ticks nothing.
    if (grid.Col() == 0 && grid.Row() >= grid.FixedRows()) form_.clickOrder(grid.Row(), selectionKeysHeld(shift));
  }
  void Scroll(int topRow) override { form_.scrollOrders(topRow); }

 private:
  // The form owns this object through gridEvents_, so the reference stays valid for as long as the
  // object exists.
  FrmQlzw& form_;
};

FrmQlzwCo::FrmQlzwCo(Session& session, QWidget* parent) : QDialog(parent), s(session) {
  setWindowTitle(selectionText(s, "Res210"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(selectionText(s, "Lab140"), this));
  kinds_ = new QComboBox(this);
  // Entries are added in kind order, so the combo's index is itself the order kind, 0 to 4, that
  // filterNameOf and okClickConditions are given. Sorting or skipping an entry would break that.
  for (int i = 0; i <= 4; ++i) kinds_->addItem(s.KitText(orderKind(i).nameKey));
  row->addWidget(kinds_, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* okButton = new QPushButton(selectionText(s, "Lab120"), this);
  auto* cancel = new QPushButton(selectionText(s, "Lab130"), this);
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, [this] { okThroughFilter(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // RunSelectionForms looks at bOk and not at the result of exec(), so a cancelled dialog has to
    // leave it false.
    bOk = false;
    reject();
  });
}

void FrmQlzwCo::chooseKind(int position) { kinds_->setCurrentIndex(position); }

// The outcome is filled before bOk is set and the dialog closes, so a caller that sees bOk true
// can rely on it. If okClickConditions throws, bOk stays false and the dialog stays open.
void FrmQlzwCo::ok(hostapi::FilterSrv* filter) {
  outcome = filter ? okClickConditions(s, kinds_->currentIndex(), *filter)
                   : okClickConditions(s, kinds_->currentIndex(), QString(), {});
  bOk = true;
  accept();
}

void FrmQlzwCo::okThroughFilter() {
  try {
    auto filter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
    filter->SetCallBack(std::make_shared<clsUserControl>());
    // OpenFilter takes these two arguments, but nothing here reads them afterwards; ok() is given
    // the filter object itself for the conditions.
    QString text;
    long reserved = 0;
    if (!filter->OpenFilter(s.g_Login, QString(), filterNameOf(kinds_->currentIndex()), QStringLiteral("ST"), text,
                            reserved))
      return;
    ok(filter.get());
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()));
  }
}

// Sets up widgets, connections and starting values only; orders and warehouses are read later by
// loadLists. The line marker is kept for the order statement built there.
FrmQlzw::FrmQlzw(Session& session, SelectionDraft draft, QString line, QWidget* parent)
    : QDialog(parent), s(session), draft_(std::move(draft)), line_(std::move(line)) {
  setWindowTitle(selectionText(s, "Res210") + QStringLiteral(" - ") + draft_.orderTypeName);
  resize(1100, 680);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(selectionText(s, "Lab020"), this));
  head->addStretch();
  head->addWidget(new QLabel(selectionText(s, "Lab355"), this));
  count_ = new QLabel(QStringLiteral("0"), this);
  head->addWidget(count_);
  head->addSpacing(12);
  head->addWidget(new QLabel(selectionText(s, "Lab065"), this));
  selCount_ = new QLabel(QStringLiteral("0"), this);
  head->addWidget(selCount_);
  head->addSpacing(12);
  auto* all = new QPushButton(selectionText(s, "Lab030"), this);
  auto* none = new QPushButton(selectionText(s, "Lab040"), this);
  head->addWidget(all);
  head->addWidget(none);
  layout->addLayout(head);

  // The order grid: a header row and nine columns, and a tenth that marks a
  // closed order (nothing can be reserved for it); rows come from the list.
  grid_ = hostapi::createSuperGrid(this);
  grid_->setCols(10);
  grid_->setRows(1);
  grid_->setFixedRows(1);
  const char* heads[] = {"Res740", "Res730", "Res1190", "Res760", "Res770", "Lab200", "Res910", "Res750", "Res1195"};
  QStringList labels;
  for (const char* h : heads) labels << selectionText(s, h);
  labels << s.KitText(kCloseStateCaptionKey);
  grid_->setRowTexts(0, labels);
  const int widths[] = {40, 60, 90, 90, 90, 90, 90, 90, 90, 70};
  for (int c = 0; c < 10; ++c) grid_->setColWidth(c, widths[c]);
  // Column 8 receives the order's socode. Kinds other than 1 and 4 start with it at width 0
  // instead of dropping it, so the column numbers used in showRows are the same for each kind.
  if (draft_.orderType != 1 && draft_.orderType != 4) grid_->setColWidth(8, 0);
  grid_->setColAlignment(0, 1);
  grid_->setColAlignment(1, 1);
  grid_->setColAlignment(6, 2);
  grid_->fitColWidth(0, 80);
  grid_->fitColWidth(1, 100);
  // The order list takes the room the window has; the rest keeps its size.
  layout->addWidget(grid_->widget(), 1);
  auto* hint = new QLabel(selectionText(s, "Lab080"), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  // setEvents is given a bare pointer, so gridEvents_ keeps the object alive and the destructor
  // detaches it again.
  gridEvents_ = std::make_unique<OrderGridEvents>(*this);
  grid_->setEvents(gridEvents_.get());
  connect(all, &QPushButton::clicked, this, [this] { selectAll(); });
  connect(none, &QPushButton::clicked, this, [this] { selectNone(); });

  auto* lower = new QHBoxLayout;
  auto* whColumn = new QVBoxLayout;
  auto* whHead = new QHBoxLayout;
  whHead->addWidget(new QLabel(selectionText(s, "WarehouseWord"), this));
  whHead->addStretch();
  allWarehouses_ = new QCheckBox(selectionText(s, "Res220"), this);
  // The form starts with every warehouse: the box stays ticked even when
  // the list turns out empty.
  allWarehouses_->setChecked(true);
  whHead->addWidget(allWarehouses_);
  whColumn->addLayout(whHead);
  warehouses_ = new QListWidget(this);
  warehouses_->setFixedHeight(150);
  whColumn->addWidget(warehouses_);
  lower->addLayout(whColumn, 3);
  // The all-warehouses box and the list's ticks follow each other; each
  // leaves the other alone while it sets values.
  connect(allWarehouses_, &QCheckBox::stateChanged, this, [this](int state) {
    // The tick comes from the list's own handler. Without this return, unticking one warehouse
    // would untick the box, and the box would then clear the remaining rows too.
    if (warehouseListBusy_) return;
    allWarehousesBusy_ = true;
    for (int i = 0; i < warehouses_->count(); ++i)
      warehouses_->item(i)->setCheckState(state != Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    allWarehousesBusy_ = false;
  });
  connect(warehouses_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    // Each setCheckState made by the box's handler raises itemChanged. Recounting after the first
    // of five rows would find one ticked of five and untick the box halfway through.
    if (allWarehousesBusy_) return;
    warehouseListBusy_ = true;
    int ticked = 0;
    for (int i = 0; i < warehouses_->count(); ++i) ticked += warehouses_->item(i)->checkState() == Qt::Checked;
    // The count test is needed because an empty list would otherwise compare 0 with 0 and tick the
    // box.
    allWarehouses_->setChecked(warehouses_->count() > 0 && ticked == warehouses_->count());
    warehouseListBusy_ = false;
  });

  auto* fields = new QGridLayout;
  auto* factoryLabel = new QLabel(selectionText(s, "Lab300"), this);
  fields->addWidget(factoryLabel, 0, 0);
  factory_ = new QLineEdit(this);
  fields->addWidget(factory_, 0, 1);
  auto* factoryPick = new QPushButton(QStringLiteral("..."), this);
  factoryPick->setFixedWidth(28);
  fields->addWidget(factoryPick, 0, 2);
  connect(factoryPick, &QPushButton::clicked, this, [this] { pickFactories(); });
  connect(factory_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the clerk leaves the box without changing it. Comparing with
    // the text of the last load avoids a rebuild then, which would lose the ticks in the warehouse
    // list.
    if (factory_->text() != loadedFactories_) factoryBoxChanged();
  });
  // One factory: the box has nothing to narrow.
  const bool factories = MultiFactoryAccount(s);
  // The factory widgets are hidden and not left out, so loadWarehouses and input() can read
  // factory_ in either case.
  for (QWidget* w : std::initializer_list<QWidget*>{factoryLabel, factory_, factoryPick}) w->setVisible(factories);
  fields->addWidget(new QLabel(selectionText(s, "Lab310"), this), 1, 0);
  from_ = new QLineEdit(this);
  fields->addWidget(from_, 1, 1);
  fields->addWidget(new QLabel(selectionText(s, "Lab320"), this), 2, 0);
  to_ = new QLineEdit(this);
  fields->addWidget(to_, 2, 1);
  showNet_ = new QCheckBox(selectionText(s, "mod190"), this);
  lpFree_ = new QCheckBox(selectionText(s, "mod180"), this);
  pu_ = new QCheckBox(selectionText(s, "mod210"), this);
  lpFree_->setChecked(true);
  // Starts from the choice that the storeShowNet hook of an earlier query wrote.
  showNet_->setChecked(StoredShowNet());
  fields->addWidget(showNet_, 3, 0, 1, 3);
  fields->addWidget(lpFree_, 4, 0, 1, 3);
  fields->addWidget(pu_, 5, 0, 1, 3);
  fields->setColumnStretch(1, 1);
  lower->addLayout(fields, 2);
  layout->addLayout(lower);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* queryButton = new QPushButton(selectionText(s, "Lab400"), this);
  auto* cancel = new QPushButton(selectionText(s, "Lab130"), this);
  buttons->addWidget(queryButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(queryButton, &QPushButton::clicked, this, [this] { query(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  const auto& login = s.g_Login;
  // The login's date is used when there is a login, else the machine's. The same text is captured
  // below as the date a blank box falls back to.
  const QString day = login ? login->CurDate() : QDate::currentDate().toString(Qt::ISODate);
  from_->setText(day);
  // A start of 2024-03-01 gives 2024-03-31 as the end of the window.
  to_->setText(values::dateOf(day).addDays(30).toString(Qt::ISODate));
  // Leaving a date box keeps the window in order; a calendar next to each.
  for (QLineEdit* box : {from_, to_}) {
    connect(box, &QLineEdit::editingFinished, this, [this, box, day] {
      // The check works on copies, and both texts are written back after it, since either may have
      // changed. setText does not raise editingFinished, so writing them does not start the check
      // again.
      QString mine = box->text(), other = (box == from_ ? to_ : from_)->text();
      if (!leaveDateBox(mine, other, box == from_, day)) s.ShowHostMessage(selectionText(s, "Msg040"));
      box->setText(mine);
      (box == from_ ? to_ : from_)->setText(other);
    });
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    pick->setFixedWidth(28);
    fields->addWidget(pick, box == from_ ? 1 : 2, 2);
    connect(pick, &QPushButton::clicked, this, [this, box] {
      try {
        std::unique_ptr<hostapi::DatePicker> picker(hostapi::createDatePicker(this));
        if (!picker) return;
        picker->setSeparator(QStringLiteral("-"));
        picker->setDateBox(box);
        // A closed calendar gives the box's text back: the box keeps it.
        box->setText(picker->pick());
        // setText raises no editingFinished, so it is raised by hand to put a picked date through
        // the same check as a typed one.
        emit box->editingFinished();
      } catch (const std::exception& e) {
        s.ShowHostMessage(QString::fromUtf8(e.what()));
      }
    });
  }
}

// Rebuilds warehouseRows_ and the list widget in the same order, because input() matches the two
// by index. An exception from the query is left to the callers, which both show it.
void FrmQlzw::loadWarehouses(bool ticked) {
  const QString box = factory_->text();
  // Noted before the query runs, so after a failed load, leaving the box with the same text does
  // not start another one.
  loadedFactories_ = box;
  warehouseRows_.clear();
  warehouseListBusy_ = true;
  warehouses_->clear();
  warehouseListBusy_ = false;
  for (const WarehouseListRow& row : LoadWarehouseRows(s, box)) {
    warehouseRows_.push_back({row.code, row.name, ticked});
    auto* item = new QListWidgetItem(row.text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Flags and tick are set before the item joins the list, so filling it raises no itemChanged
    // and the all-warehouses box is not recounted. That is why factoryBoxChanged sets the box
    // itself.
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    warehouses_->addItem(item);
  }
}

void FrmQlzw::factoryBoxChanged() {
  try {
    loadWarehouses(false);
    // The new rows all start unticked, so the box has to follow. Its handler then clears ticks
    // that are already clear, which does no harm.
    allWarehouses_->setChecked(false);
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()));
  }
}

void FrmQlzw::pickFactories() {
  try {
    const FactoryPick pick = PickFactories(s, factory_->text());
    if (!pick.shown) {
      s.ShowHostMessage(pick.error);
      return;
    }
    if (pick.box != factory_->text()) factory_->setText(pick.box);
    // Setting the box's text from code does not raise editingFinished, so the reload is started
    // here, and only when the pick really names other factories.
    if (pick.changed) factoryBoxChanged();
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()));
  }
}

// The grid was created with this form as its parent and may still exist when gridEvents_ is
// destroyed with the members, so it must first let go of the pointer.
FrmQlzw::~FrmQlzw() { grid_->setEvents(nullptr); }

void FrmQlzw::loadLists() {
  try {
    // Warehouses are read first, so a failure here leaves the orders unread too. The message is
    // shown and the code goes on to showRows.
    loadWarehouses(true);
    const QString region = s.g_Login ? s.g_Login->LanguageRegion().toLower() : QString();
    // For en-us the close states are fixed English words, otherwise the module's own texts.
    // closeStateOf in kit_demand.cpp picks its words by the same rule, so a change here has to be
    // made there as well.
    const bool english = region == QStringLiteral("en-us");
    const OrderListing listing = orderListingSql(draft_.orderType, draft_.filterWhere, line_, s.g_iQuanDecDgt,
                                                 english ? QStringLiteral("Not Closed") : selectionText(s, "Res1120"),
                                                 english ? QStringLiteral("Closed") : selectionText(s, "Res1130"),
                                                 selectionText(s, "Res1140"), draft_.planWhere);
    // The listing hands back a close state and a filter that replace the draft's. input() copies
    // the draft, so the query works with the same selection the list was made from.
    draft_.closeState = listing.closeState;
    draft_.filterWhere = listing.filterWhere;
    // The reader lambda shares ownership of the recordset, so it stays open for as long as the
    // model holds on to the reader, even after this method has returned.
    auto rs = std::make_shared<db::Recordset>(db::openText(*s.g_Conn, listing.sql));
    model_.load(
        [rs]() -> std::optional<ListedOrder> {
          if (rs->Eof()) return std::nullopt;
          auto cell = [&](int i) { return values::text(rs->Fields(i).Value()); };
          // Fields are read by position and stored in the declared order of ListedOrder's members.
          // Changing the select list of orderListingSql or the order of those members means
          // changing these numbers too.
          ListedOrder o{cell(0), cell(3),
                        cell(4), cell(6),
                        cell(1), values::dateOf(rs->Fields(5).Value()).toString(Qt::ISODate),
                        cell(2), rs->Fields(7).Value().toInt() != 0};
          rs->MoveNext();
          return o;
        },
        static_cast<int>(rs->RecordCount()));
  } catch (const std::exception& e) {
    s.ShowHostMessage(selectionText(s, "Msg150") + QStringLiteral("FillGrid") + selectionText(s, "Msg160") +
                      QString::fromUtf8("：") + QString::fromUtf8(e.what()));
  }
  // Runs after a failure as well, so the grid and both counters show what the model really holds.
  showRows();
}

// Writes the model's rows again in full and refreshes the counters, so it has to follow each
// change to the model. Row 0 is the header; grid row r is therefore model row r, and one extra row
// is needed.
void FrmQlzw::showRows() {
  grid_->setRows(model_.rowCount() + 1);
  for (int r = 1; r <= model_.rowCount(); ++r) {
    const ListedOrder& o = model_.order(r);
    grid_->setRowTexts(
        r, {model_.ticked(r) ? QStringLiteral("Y") : QString(), model_.priority(r), o.soCode, o.invCode, o.invName,
            o.invStd, o.qty, o.date, o.socode, o.closed ? selectionText(s, "Res1130") : QString()});
  }
  // Codes, names, sizes and models shown whole once the first rows are in.
  if (model_.rowCount() > 0 && !columnsFitted_) {
    // Set once, so later ticks and scrolling leave the widths alone. An empty list does not use up
    // the one fitting; it waits for the first rows.
    columnsFitted_ = true;
    for (int c = 2; c <= 8; ++c) grid_->fitColWidth(c, c == 4 ? 260 : 180);
  }
  count_->setText(QString::number(model_.listedCount()));
  selCount_->setText(QString::number(model_.tickedCount()));
}

void FrmQlzw::scrollOrders(int topRow) {
  // Scroll events may come often, so the grid is rewritten only when the model has gained rows.
  const int before = model_.rowCount();
  model_.scrolled(topRow);
  if (model_.rowCount() != before) showRows();
}

void FrmQlzw::clickOrder(int row, ClickKeys keys) {
  model_.clicked(row, keys);
  showRows();
}

void FrmQlzw::selectAll() {
  model_.selectAll();
  showRows();
}

void FrmQlzw::selectNone() {
  model_.selectNone();
  showRows();
}

QueryInput FrmQlzw::input() const {
  QueryInput in;
  in.draft = draft_;
  in.showNet = showNet_->isChecked();
  in.lpFree = lpFree_->isChecked();
  in.pu = pu_->isChecked();
  in.warehouses = warehouseRows_;
  // warehouseRows_ still has the ticks from loading, so the current ones are taken from the widget
  // by index. The loop stops at the shorter of the two.
  for (int i = 0; i < warehouses_->count() && i < static_cast<int>(in.warehouses.size()); ++i)
    in.warehouses[size_t(i)].ticked = warehouses_->item(i)->checkState() == Qt::Checked;
  in.factoryText = factory_->text();
  in.viewFrom = from_->text();
  in.viewTo = to_->text();
  in.hasOrderRows = model_.rowCount() > 0;
  in.picks = model_.picks();
  return in;
}

// Passes the question, the closing and the storing as hooks, so RunQuery can ask and close without
// knowing this form.
bool FrmQlzw::query() {
  QueryHooks hooks;
  hooks.confirm = [this](const QString& question) {
    // DefaultButton2 makes No the default answer, so pressing Enter by reflex does not confirm.
    return modsvc::askYes(question, ui::YesNo + ui::Information + ui::DefaultButton2,
                          s.KitText("Vela.Rb.Zr_Kitwatch.cls060"));
  };
  // accept() hides the dialog and ends exec(); the form itself lives on in RunSelectionForms, so
  // the rest of RunQuery can still run after this hook.
  hooks.closeForm = [this] { accept(); };
  hooks.storeShowNet = StoreShowNet;
  return RunQuery(s, input(), hooks);
}

void RunSelectionForms(Session& s) {
  FrmQlzwCo dialog(s);
  dialog.exec();
  if (!dialog.bOk) return;
  FrmQlzw form(s, dialog.outcome.draft, dialog.outcome.lineMarker);
  // Filled before exec(), so the form opens with its lists, and a loading error is shown before
  // the form appears.
  form.loadLists();
  form.exec();
}

}  // namespace kitwatch
