/*
 * Lets the clerk edit a column layout in a table, with every change going through one
 * ColumnSetEditor. The nested table model reads cells straight from that editor and hands edits to
 * it, while the buttons call the editor first and then tell the model what changed. Moving and
 * restoring end by choosing a row and refreshing the buttons, since what is allowed depends on the
 * chosen row. Nothing is stored here: the result is read through the editor after the dialog
 * closes.
 */
#include "host/ui/colset/column_set_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace host {

// Keeps no copy of the columns: every cell is read from the editor when the view asks. A change
// made to the editor from outside therefore needs rowsSwapped() or resetAll(), or the view goes on
// showing the old cells.
class ColumnSetDialog::Model : public QAbstractTableModel {
 public:
  Model(ColumnSetEditor& editor, QObject* parent) : QAbstractTableModel(parent), editor_(editor) {}

  // The table is flat, so an index that is itself a cell has no rows beneath it.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : editor_.count();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
      return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
      case ShownColumn:
        return QStringLiteral("显示");
      case CaptionColumn:
        return QStringLiteral("栏目名称");
      case FieldColumn:
        return QStringLiteral("字段");
      case WidthColumn:
        return QStringLiteral("宽度");
      case SumColumn:
        return QStringLiteral("合计");
      default:
        return QVariant();
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // A row beyond the editor's present count gives an empty value instead of reaching the editor.
    if (!index.isValid() || index.row() >= editor_.count()) return QVariant();
    const ColumnItem& item = editor_.item(index.row());
    const auto check = [](bool on) { return on ? Qt::Checked : Qt::Unchecked; };
    switch (index.column()) {
      case ShownColumn:
        if (role == Qt::CheckStateRole) return check(item.visible);
        break;
      case CaptionColumn:
        // A column without a caption shows its field name, so the cell is not blank.
        if (role == Qt::DisplayRole) return item.caption.isEmpty() ? item.field : item.caption;
        if (role == Qt::ToolTipRole) return item.field;
        break;
      case FieldColumn:
        if (role == Qt::DisplayRole) return item.field;
        break;
      case WidthColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole) return item.width;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
      case SumColumn:
        if (role == Qt::CheckStateRole) return check(item.needSum);
        break;
      default:
        break;
    }
    // The names of hidden columns are greyed so the clerk sees at a glance
    // what the list leaves out; their boxes keep their normal look.
    if (role == Qt::ForegroundRole && !item.visible &&
        (index.column() == CaptionColumn || index.column() == FieldColumn))
      return QPalette().brush(QPalette::Disabled, QPalette::Text);
    return QVariant();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the two box columns are locked for a pinned row; its width stays editable, because that
    // column falls through to the line below.
    if (index.column() == ShownColumn || index.column() == SumColumn) {
      // The pinned tick column's boxes are shown greyed: they cannot change.
      if (editor_.isPinned(index.row())) return Qt::ItemIsSelectable;
      f |= Qt::ItemIsUserCheckable;
    }
    if (index.column() == WidthColumn) f |= Qt::ItemIsEditable;
    return f;
  }

  // The editor decides whether a value is taken. A refusal returns false and sends no signal, so
  // the view keeps the old value.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid()) return false;
    bool changed = false;
    const int row = index.row();
    if (role == Qt::CheckStateRole) {
      // Only the fully checked state counts as on; a partial one would switch the flag off.
      const bool on = value.toInt() == Qt::Checked;
      if (index.column() == ShownColumn)
        changed = editor_.setVisible(row, on);
      else if (index.column() == SumColumn)
        changed = editor_.setNeedSum(row, on);
    } else if (role == Qt::EditRole && index.column() == WidthColumn) {
      // Without this flag, text that is no number would arrive at the editor as width 0.
      bool ok = false;
      const int width = value.toInt(&ok);
      changed = ok && editor_.setWidth(row, width);
    }
    // The whole row is announced, not just the edited cell, because switching the shown flag also
    // changes the colour of the caption and field cells.
    if (changed) emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    return changed;
  }

  // Restoring can change every row and their number, so the view must drop all it knows. That
  // includes the current row, which is why restoreDefaults() chooses one again afterwards.
  void resetAll() {
    beginResetModel();
    endResetModel();
  }

  // Takes the upper of the two exchanged rows, as the range runs from it to the row below. The
  // exchange is reported as changed contents, not as a row move, so the selection stays at its
  // position until the caller moves it.
  void rowsSwapped(int first) { emit dataChanged(index(first, 0), index(first + 1, ColumnCount - 1)); }

 private:
  ColumnSetEditor& editor_;
};

namespace {

// Width cells are edited in a spin box bounded to the widths the grid accepts.
class WidthDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QSpinBox(parent);
    // The bounds stop the clerk from typing or stepping to a width outside the accepted range.
    box->setRange(kMinColumnWidth, kMaxColumnWidth);
    box->setSingleStep(10);
    box->setFrame(false);
    return box;
  }
};

}  // namespace

// The editor is created before the body runs because the title, the model and the first selection
// all read from it.
ColumnSetDialog::ColumnSetDialog(ColumnSet opened, std::optional<ColumnSet> defaults, QWidget* parent)
    : QDialog(parent), editor_(std::make_unique<ColumnSetEditor>(std::move(opened), std::move(defaults))) {
  setObjectName(QStringLiteral("ColumnSetDialog"));
  const ColumnSet& set = editor_->set();
  // A set without a name is titled by its key.
  setWindowTitle(QStringLiteral("栏目设置 - %1").arg(set.name.isEmpty() ? set.key : set.name));

  model_ = new Model(*editor_, this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("columns"));
  table_->setModel(model_);
  // The view does not take ownership of a delegate, so the table is made its parent and deletes
  // it.
  table_->setItemDelegateForColumn(WidthColumn, new WidthDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  QHeaderView* header = table_->horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  table_->setColumnWidth(ShownColumn, 48);
  table_->setColumnWidth(CaptionColumn, 170);
  table_->setColumnWidth(FieldColumn, 140);
  table_->setColumnWidth(WidthColumn, 70);
  // The sum column takes the width left over by the fixed starting widths of the other four.
  header->setSectionResizeMode(SumColumn, QHeaderView::Stretch);

  up_ = new QPushButton(QStringLiteral("上移"), this);
  up_->setObjectName(QStringLiteral("moveUp"));
  down_ = new QPushButton(QStringLiteral("下移"), this);
  down_->setObjectName(QStringLiteral("moveDown"));
  restore_ = new QPushButton(QStringLiteral("恢复默认"), this);
  restore_->setObjectName(QStringLiteral("restoreDefaults"));
  restore_->setToolTip(QStringLiteral("放弃个人设置，恢复本列表的默认栏目"));
  // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these and
  // move a column or discard the layout.
  for (QPushButton* button : {up_, down_, restore_}) button->setAutoDefault(false);
  connect(up_, &QPushButton::clicked, this, [this] { moveUp(); });
  connect(down_, &QPushButton::clicked, this, [this] { moveDown(); });
  connect(restore_, &QPushButton::clicked, this, [this] { restoreDefaults(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* hint =
      new QLabel(QStringLiteral("勾选“显示”的栏目出现在列表中，勾选“合计”的栏目在合计行求和；双击宽度可修改。"), this);
  hint->setWordWrap(true);

  auto* side = new QVBoxLayout;
  side->addWidget(up_);
  side->addWidget(down_);
  side->addStretch(1);
  side->addWidget(restore_);

  auto* middle = new QHBoxLayout;
  middle->addWidget(table_, 1);
  middle->addLayout(side);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addLayout(middle, 1);
  layout->addWidget(buttons);

  // The selection model exists only once setModel() has run, so this connection must come after
  // it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
  resize(600, 520);
  // Starts on the first column that can be worked with: with five columns and row 0 pinned, row 1
  // is chosen. A pinned column standing alone is still chosen, and an empty set leaves no row
  // chosen.
  if (editor_->count() > 0) selectRow(editor_->isPinned(0) && editor_->count() > 1 ? 1 : 0);
  updateButtons();
}

ColumnSetDialog::~ColumnSetDialog() = default;

int ColumnSetDialog::currentRow() const {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Moves the current index and the selection together, since the buttons follow the current row
// while the clerk sees the selected one. A row outside the set is ignored.
void ColumnSetDialog::selectRow(int row) {
  if (row < 0 || row >= editor_->count()) return;
  table_->selectionModel()->setCurrentIndex(model_->index(row, CaptionColumn),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The constructor calls this before the table is shown, when there is no need to scroll.
  if (table_->isVisible()) table_->scrollTo(model_->index(row, CaptionColumn));
}

void ColumnSetDialog::moveUp() { move(true); }
void ColumnSetDialog::moveDown() { move(false); }

// The editor exchanges the columns first and may refuse, in which case table and selection stay as
// they are. Otherwise the selection follows the moved column, so repeated clicks carry the same
// column onward.
void ColumnSetDialog::move(bool up) {
  const int row = currentRow();
  if (up ? !editor_->moveUp(row) : !editor_->moveDown(row)) return;
  const int target = up ? row - 1 : row + 1;
  // The smaller number is the upper row in both directions: moving row 3 up gives target 2 and
  // refreshes rows 2 and 3, moving it down gives target 4 and refreshes rows 3 and 4.
  model_->rowsSwapped(std::min(row, target));
  selectRow(target);
  updateButtons();
}

void ColumnSetDialog::restoreDefaults() {
  // When the editor restores nothing, the reset is skipped and the clerk's chosen row is kept.
  if (!editor_->restoreDefaults()) return;
  model_->resetAll();
  selectRow(editor_->isPinned(0) && editor_->count() > 1 ? 1 : 0);
  updateButtons();
}

// With no row chosen the editor is asked about row -1. The restore button depends only on whether
// a default layout was supplied, not on the row.
void ColumnSetDialog::updateButtons() {
  const int row = currentRow();
  up_->setEnabled(editor_->canMoveUp(row));
  down_->setEnabled(editor_->canMoveDown(row));
  restore_->setEnabled(editor_->hasDefaults());
}

}  // namespace host
