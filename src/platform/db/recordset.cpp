/*
 * Holds query results in memory and puts a cursor over them that can move, filter, sort, search,
 * edit and write changes back in a batch. The rows sit in a store shared by clones, while each
 * cursor has its own view of row numbers, position, filter, sort and open edit. A field change
 * goes straight into the shared cells with a backup beside it; Update turns it into a pending
 * change, and UpdateBatch sends the pending rows to the driver or CancelBatch undoes them. Code
 * that makes rows appear or vanish must raise the store's version, since that is how the other
 * cursors learn to rebuild their views.
 */
#include "platform/db/recordset.h"

#include "platform/db/command.h"
#include "platform/db/connection_impl.h"
#include "platform/db/errors.h"
#include "platform/db/field_value.h"
#include "platform/db/filter.h"
#include "platform/db/rowset_xml.h"
#include "platform/values/dates.h"

#include <QHash>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace db {

namespace {

using detail::Cell;

// `gone` outranks `state`: a cancelled insert keeps the state Inserted, so code that walks the
// rows has to test both.
struct Row {
  RowState state = RowState::Unchanged;
  bool gone = false;           // a cancelled insert, or a delete written to the database
  std::int32_t original = -1;  // a changed row's values as read: a block of RowStore::originals
                               // (none: its values are the original)
};

// The rows every clone of a recordset shares. Rows are only appended, so a
// row's index is its bookmark for as long as the rows live. Values are kept
// compact: one block of cells per row in one vector, text in the cells'
// shared buffer, so that a row costs no allocation of its own.
struct RowStore {
  std::vector<ColumnInfo> columns;
  QHash<QString, int> byName;  // lower-cased name -> first column of that name
  // Each spelling asked for so far -> find()'s answer for it (-1: no such
  // column), seeded with the columns' own names; rebuilt with the index.
  mutable QHash<QString, int> asNamed;
  std::vector<Row> rows;
  std::vector<Cell> cells;      // rows.size() blocks of columns.size()
  std::vector<Cell> originals;  // blocks of columns.size()
  // May be shorter than cells, or empty; a cell beyond its end counts as not assigned.
  std::vector<bool> assigned;   // per cell: an inserted row's fields given a value
  detail::CellValues values;
  // A cursor whose `seen` differs rebuilds its view. Changing a value does not raise it, so a
  // clone's filter and sort are not run again for an edit.
  quint64 version = 0;  // rows added, deleted or restored

  size_t width() const { return columns.size(); }
  // With 3 columns, row 2 starts at cell 6. The pointer is dead once cells grows, as it does when
  // a record is added.
  Cell* at(int row) { return cells.data() + static_cast<size_t>(row) * width(); }
  const Cell* at(int row) const { return cells.data() + static_cast<size_t>(row) * width(); }
  const Cell* originalOf(const Row& row) const {
    return originals.data() + static_cast<size_t>(row.original) * width();
  }
  // The values as read: the original block, else the values themselves.
  const Cell* readValues(int row) const {
    const Row& r = rows[static_cast<size_t>(row)];
    return r.original >= 0 ? originalOf(r) : at(row);
  }
  // Returns the number of the new block, not a cell offset: with 4 columns and 8 cells already
  // kept, the new block is 2. The max keeps a store without columns from dividing by zero. `from`
  // must not point into originals itself, which the insert may move.
  std::int32_t keepOriginal(const Cell* from) {
    const size_t block = originals.size();
    originals.insert(originals.end(), from, from + width());
    return static_cast<std::int32_t>(block / std::max<size_t>(width(), 1));
  }
  bool isAssigned(int row, size_t c) const {
    const size_t i = static_cast<size_t>(row) * width() + c;
    return i < assigned.size() && assigned[i];
  }
  void setAssigned(int row, size_t c, bool given) {
    const size_t i = static_cast<size_t>(row) * width() + c;
    if (i >= assigned.size()) {
      // Clearing a flag that was never stored needs no room, so a store without inserted rows
      // keeps this vector empty.
      if (!given) return;
      assigned.resize(cells.size());
    }
    assigned[i] = given;
  }

  // A value as callers see it; dates are built through the shared cache.
  QVariant value(const Cell& cell, bool borrowText = false) const {
    if (cell.tag == Cell::Tag::DateTime) return QVariant(values::localDateTime(cell.date(), cell.time()));
    // Borrowed text is good only while the store's text stays where it is, so borrowText is for
    // values that are compared and dropped, not for values handed to callers.
    return values.decode(cell, borrowText);
  }
  std::vector<QVariant> valuesOf(const Cell* from) const {
    std::vector<QVariant> out(width());
    for (size_t c = 0; c < out.size(); ++c) out[c] = value(from[c]);
    return out;
  }
  // Reads the columns `used` of a row into `out` (sized to the columns) for
  // a filter or a sort; text points into the store.
  void load(int row, const std::vector<int>& used, std::vector<QVariant>& out) const {
    const Cell* from = at(row);
    for (int c : used) out[static_cast<size_t>(c)] = value(from[c], true);
  }

  // Has to run before the first lookup in a store, unless the index is taken from one with the
  // same columns. The first column of a name wins: with Id, Name and ID, both "Id" and "ID" give
  // 0, and the third column can be reached only by its number. byName must be complete before
  // asNamed is filled, because the seeds are looked up in it.
  void index() {
    byName.clear();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      const QString key = columns[c].name.toLower();
      if (!byName.contains(key)) byName.insert(key, c);
    }
    // Callers mostly ask by the name exactly as the column carries it; those
    // are answered without building a folded copy of the name.
    asNamed.clear();
    for (const ColumnInfo& column : columns) asNamed.insert(column.name, foldedFind(column.name));
  }
  // A spelling met once is answered by one hash lookup afterwards; the
  // remembered spellings are bounded so that names built on the fly cannot
  // grow the table without end.
  int find(const QString& name) const {
    // Even this const lookup may write to asNamed, so cursors that share a store must not use it
    // from several threads at once.
    const auto known = asNamed.constFind(name);
    if (known != asNamed.cend()) return *known;
    // With 10 columns up to 104 spellings are remembered; a further one is still answered
    // correctly, but folded again each time it is asked for.
    const int column = foldedFind(name);
    // The key is copied: a caller's name may wrap characters it changes
    // later, and a key that changes under the table answers for another name.
    if (asNamed.size() < static_cast<qsizetype>(4 * columns.size() + 64))
      asNamed.insert(QString(name.constData(), name.size()), column);
    return column;
  }
  int foldedFind(const QString& name) const { return byName.value(name.trimmed().toLower(), -1); }
};

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A lookup for compiling a filter or sort that also notes the columns used.
detail::FieldLookup noting(const RowStore* s, std::vector<int>& used) {
  // Holds `used` by reference, so the vector must outlive the lookup. A column named twice is
  // noted once, and an unknown name is passed on as -1 for the compiling code to deal with.
  return [s, &used](const QString& name) {
    const int c = s->find(name);
    if (c >= 0 && std::find(used.begin(), used.end(), c) == used.end()) used.push_back(c);
    return c;
  };
}

}  // namespace

// The state of one cursor. Field objects are made from a plain pointer to it, so they are usable
// while it lives, and they follow it when the Recordset that owns it is moved.
class RecordsetImpl {
 public:
  std::shared_ptr<RowStore> store;  // null while closed
  std::optional<Connection> connection;
  int cursorType = adOpenForwardOnly;
  int lockType = adLockReadOnly;

  // The cursor: the visible rows in order, and the position in them. A
  // record deleted through this cursor leaves the view at once but stays
  // current ("detached") until the cursor moves; pos is then the index of
  // the record after it.
  mutable std::vector<int> view;
  // Runs from -1, before the first record, to size(), past the last one. An empty view usually has
  // 0 here and counts as both ends at once.
  mutable long long pos = 0;
  mutable int detached = -1;
  // The store version that the view was built from. Like the view it is mutable, because even
  // const readers may have to rebuild.
  mutable quint64 seen = 0;

  QString filterText;
  std::shared_ptr<detail::RowFilter> filter;
  std::vector<int> filterColumns;  // the columns the filter reads
  QString sortText;
  std::vector<detail::SortKey> sort;

  int editMode = adEditNone;
  // A row number in the store, not a position in the view, so it still names the right record
  // after the view is rebuilt.
  int editRow = -1;
  std::vector<Cell> backup;  // the edited record's values before the edit
  // The row to return to when an AddNew is cancelled, or -1 when there was none.
  int rowBeforeAdd = -1;

  void requireOpen() const {
    if (!store) errors::objectClosed();
  }

  long long size() const { return static_cast<long long>(view.size()); }

  // Another cursor over the same rows added, deleted or restored rows.
  void sync() const {
    // currentRow() is evaluated against the old view before the rebuild clears it, which is how
    // the cursor finds its record again.
    if (seen != store->version) rebuild(currentRow());
  }

  // Refills the view in store order, sorts it, and only then looks for keepRow, whose position may
  // have changed. A row that is now hidden or deleted, or a keepRow of -1, leaves the cursor at
  // position 0. The detached record is forgotten in any case.
  void rebuild(int keepRow) const {
    view.clear();
    view.reserve(store->rows.size());
    // One scratch row serves the whole loop: just the columns that the filter reads are loaded
    // into it, and the others stay null.
    std::vector<QVariant> scratch(filter ? store->width() : 0);
    for (int i = 0; i < static_cast<int>(store->rows.size()); ++i) {
      const Row& row = store->rows[static_cast<size_t>(i)];
      if (row.gone || row.state == RowState::Deleted) continue;
      if (filter) {
        store->load(i, filterColumns, scratch);
        if (!filter->matches(scratch)) continue;
      }
      view.push_back(i);
    }
    if (!sort.empty()) sortView();
    detached = -1;
    pos = 0;
    if (keepRow >= 0) {
      const auto it = std::find(view.begin(), view.end(), keepRow);
      if (it != view.end()) pos = it - view.begin();
    }
    seen = store->version;
  }

  // Sorts the view by the sort keys over the key columns' values alone, read
  // once for the visible rows.
  void sortView() const {
    // A copy, because the keys are renumbered to slots of the small key rows while `sort` must
    // keep the real columns for the next rebuild. Sorting by columns 7 and 2 gives used = {7, 2}
    // and keys on slots 0 and 1; a column named twice shares its slot.
    std::vector<detail::SortKey> keys = sort;
    std::vector<int> used;
    for (detail::SortKey& key : keys) {
      const auto it = std::find(used.begin(), used.end(), key.column);
      const int slot = static_cast<int>(it - used.begin());
      if (it == used.end()) used.push_back(key.column);
      key.column = slot;
    }
    // Indexed by store row, so the sort finds a row's keys directly; rows outside the view keep an
    // empty entry.
    std::vector<std::vector<QVariant>> keyed(store->rows.size());
    for (int row : view) {
      std::vector<QVariant>& out = keyed[static_cast<size_t>(row)];
      out.resize(used.size());
      const Cell* from = store->at(row);
      for (size_t k = 0; k < used.size(); ++k) out[k] = store->value(from[used[k]], true);
    }
    detail::sortRows(
        view, [&keyed](int row) -> const std::vector<QVariant>& { return keyed[static_cast<size_t>(row)]; }, keys);
  }

  // Records a change of the rows; `applied` when this cursor's view already shows it.
  void touch(bool applied) {
    // A cursor that had already missed a change must not be marked current. With seen 4 and
    // version 5, the version becomes 6 and seen stays 4, so the next sync still rebuilds.
    const bool inSync = seen == store->version;
    ++store->version;
    if (inSync && applied) seen = store->version;
  }

  // Gives a row number in the store. The detached record comes first, since pos then already names
  // its successor.
  int currentRow() const {
    if (detached >= 0) return detached;
    if (pos >= 0 && pos < size()) return view[static_cast<size_t>(pos)];
    return -1;
  }

  // The current record, which must exist and not be deleted.
  int liveCurrentRow() const {
    requireOpen();
    sync();
    const int row = currentRow();
    if (row < 0) errors::noCurrentRecord();
    // currentRow() still reports a record deleted through this cursor, so its state has to be
    // tested before its values are used.
    const Row& r = store->rows[static_cast<size_t>(row)];
    if (r.gone || r.state == RowState::Deleted) errors::noCurrentRecord();
    return row;
  }

  bool eof() const {
    // While a deleted record is still current the cursor is at neither end. After deleting the
    // last of 3 records pos and size() are both 2, yet Eof stays false until MoveNext. A loop that
    // deletes and then calls MoveNext therefore passes over no record.
    requireOpen();
    sync();
    return detached < 0 && (pos >= size() || view.empty());
  }

  bool bof() const {
    requireOpen();
    sync();
    return detached < 0 && (pos < 0 || view.empty());
  }

  // Leaving a record accepts its edit. Navigation calls this before it changes pos, so an edit is
  // not left open on a record that is no longer current.
  void leaveRecord(Recordset& self) {
    if (editMode != adEditNone) self.Update();
  }

  // The rows Save writes, as ListRows (false: Save would write more).
  static bool listRows(Recordset& self, ListRows& out) {
    RecordsetImpl& d = *self.d_;
    d.requireOpen();
    d.leaveRecord(self);
    d.sync();
    const RowStore& store = *d.store;
    std::vector<CellRow> rows;
    rows.reserve(d.view.size());
    for (int id : d.view) {
      const Row& row = store.rows[static_cast<size_t>(id)];
      if (row.state == RowState::Modified || row.state == RowState::Deleted) return false;
      rows.push_back(CellRow{store.at(id), nullptr, row.state});
    }
    // Deleted rows have already left the view, so they have to be looked for in the whole store.
    for (const Row& row : store.rows)
      if (!row.gone && row.state == RowState::Deleted) return false;
    return writeListRows(store.columns, rows, store.values, out);
  }

  // The check for closed recordsets and bad indexes that Field relies on. The reference points
  // into the store and must not be kept past Close.
  const ColumnInfo& column(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(store->columns.size())) errors::itemNotFound(QString::number(index));
    return store->columns[static_cast<size_t>(index)];
  }

  int columnIndex(const QString& name) const {
    requireOpen();
    const int index = store->find(name);
    if (index < 0) errors::itemNotFound(name);
    return index;
  }

  // Takes `rows` up; `sameColumns`, a store of the same columns, lends its
  // index of the names (shared, not built again).
  void adopt(std::shared_ptr<RowStore> rows, const RowStore* sameColumns = nullptr) {
    store = std::move(rows);
    if (sameColumns) {
      store->byName = sameColumns->byName;
      store->asNamed = sameColumns->asNamed;
    } else {
      store->index();
    }
    // The compiled filter and sort refer to columns by number, and the edit refers to a row by
    // number. Kept across a change of store, they would point at other data.
    filterText.clear();
    filter.reset();
    filterColumns.clear();
    sortText.clear();
    sort.clear();
    editMode = adEditNone;
    editRow = -1;
    backup.clear();
    rebuild(-1);
  }

  int findViewIndex(int row) const {
    const auto it = std::find(view.begin(), view.end(), row);
    return it == view.end() ? -1 : static_cast<int>(it - view.begin());
  }

  // The reverse of Bookmark(): 3.0 is row 2, while 2.5 truncates to row 1, does not convert back
  // to 2.5 and is refused. The row may still be deleted or filtered out, so callers look it up in
  // the view afterwards.
  int bookmarkRow(const QVariant& bookmark) const {
    bool ok = false;
    const double value = bookmark.toDouble(&ok);
    const long long row = static_cast<long long>(value) - 1;
    if (!ok || value != static_cast<double>(row + 1) || row < 0 || row >= static_cast<long long>(store->rows.size()))
      errors::badBookmark();
    return static_cast<int>(row);
  }
};

// ---- Field -------------------------------------------------------------------

QString Field::Name() const { return rs_->column(index_).name; }
DataType Field::Type() const { return rs_->column(index_).type; }
int Field::DefinedSize() const { return rs_->column(index_).definedSize; }
int Field::Precision() const { return rs_->column(index_).precision; }
int Field::NumericScale() const { return rs_->column(index_).scale; }
bool Field::IsNullable() const { return rs_->column(index_).nullable; }
const ColumnInfo& Field::Info() const { return rs_->column(index_); }

QVariant Field::Value() const {
  // Called for its checks alone: a closed recordset or a bad index is reported before a missing
  // current record.
  rs_->column(index_);
  const int row = rs_->liveCurrentRow();
  return rs_->store->value(rs_->store->at(row)[index_]);
}

void Field::setValue(const QVariant& value) {
  const ColumnInfo& info = rs_->column(index_);
  const int row = rs_->liveCurrentRow();
  // Converted before anything is touched, so a value that cannot be converted leaves both the
  // record and the edit mode as they were.
  const QVariant converted = detail::convertForColumn(info, value);
  RowStore& store = *rs_->store;
  const Row& r = store.rows[static_cast<size_t>(row)];
  // The backup is taken at the first change of an edit. Taken again at the second, it would hold a
  // half-edited record, and CancelUpdate could not restore the values. A record being added has
  // its own edit mode and needs no backup.
  if (rs_->editMode == adEditNone) {
    rs_->editMode = adEditInProgress;
    rs_->editRow = row;
    rs_->backup.assign(store.at(row), store.at(row) + store.width());
  }
  store.at(row)[index_] = store.values.encode(converted);
  // A field set to null also counts as given: UpdateBatch sends that null, whereas it leaves an
  // untouched field out of the insert.
  if (r.state == RowState::Inserted) store.setAssigned(row, static_cast<size_t>(index_), true);
}

// The source depends on how far the edit has come. For a field read as 5 and set to 7, the 5 comes
// from the backup until Update and from the original block after it. Once UpdateBatch has written
// the row, the 7 is the original. An inserted row has no original, so the answer is null.
QVariant Field::OriginalValue() const {
  rs_->column(index_);
  const int row = rs_->liveCurrentRow();
  const RowStore& store = *rs_->store;
  const Row& r = store.rows[static_cast<size_t>(row)];
  if (r.state == RowState::Inserted) return QVariant();
  if (r.original >= 0) return store.value(store.originalOf(r)[index_]);
  if (rs_->editMode == adEditInProgress && rs_->editRow == row)
    return store.value(rs_->backup[static_cast<size_t>(index_)]);
  return store.value(store.at(row)[index_]);
}

// Gives 0 for a closed recordset instead of raising an error.
int FieldCollection::Count() const { return rs_->store ? static_cast<int>(rs_->store->columns.size()) : 0; }

Field FieldCollection::Item(int index) const {
  // Checked here so that a bad index fails where it is asked for, not at the later use of the
  // field.
  rs_->column(index);
  return Field(rs_, index);
}

Field FieldCollection::Item(const QString& name) const { return Field(rs_, rs_->columnIndex(name)); }

bool FieldCollection::Exists(const QString& name) const {
  rs_->requireOpen();
  return rs_->store->find(name) >= 0;
}

// ---- Recordset: opening and closing ---------------------------------------------

Recordset::Recordset() : d_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;
// The source gets a fresh state in exchange, so it is left as a closed recordset that can be
// opened again, not one with a null d_.
Recordset::Recordset(Recordset&& other) : d_(std::exchange(other.d_, std::make_unique<RecordsetImpl>())) {}
Recordset& Recordset::operator=(Recordset&& other) {
  if (this != &other) d_ = std::exchange(other.d_, std::make_unique<RecordsetImpl>());
  return *this;
}

// Rows start out Unchanged. The cursor and lock types are left to the caller, and adopt comes last
// because it builds the view from the finished store.
void Recordset::openResult(ResultSet&& rows, const Connection* connection) {
  auto store = std::make_shared<RowStore>();
  store->columns = std::move(rows.columns);
  const size_t width = store->width();
  const size_t count = rows.rows.size();
  store->rows.resize(count);
  if (rows.rows.width() == width || count == 0) {
    // the engine's cells are the store's: taken over as they are
    rows.rows.release(store->cells, store->values);
    // Brings the cells to whole rows of this width, which at() depends on; an empty result whose
    // own width differs also comes this way.
    store->cells.resize(count * width);
  } else {
    // rows narrower than the columns: the missing values are null
    store->cells.resize(count * width);
    Cell* to = store->cells.data();
    for (size_t r = 0; r < count; ++r, to += width)
      for (size_t c = 0; c < std::min(width, rows.rows.width()); ++c)
        to[c] = store->values.encode(rows.rows.value(r, c));
  }
  if (connection)
    d_->connection = *connection;
  else
    d_->connection.reset();
  d_->adopt(std::move(store));
}

void Recordset::Open(const QString& source, const Connection& connection, int cursorType, int lockType) {
  if (d_->store) errors::objectOpen();
  Connection shared = connection;
  std::vector<ParamValue> none;
  BatchResult result = shared.d_->openDriver().execute(source, none);
  // A text that returns no result set leaves the recordset closed without an error, so State() has
  // to be asked. Of several result sets the first is kept.
  if (result.resultSets.empty()) return;
  openResult(std::move(result.resultSets.front()), &shared);
  d_->cursorType = cursorType;
  d_->lockType = lockType;
}

// Takes over the returned recordset whole, its cursor and lock types included.
void Recordset::Open(Command& command) {
  if (d_->store) errors::objectOpen();
  *this = command.Execute();
}

// Restores a saved recordset together with its pending changes. It comes without a connection, so
// setActiveConnection has to be called before UpdateBatch, which throws without one. Values are
// normalized before the assigned flags are worked out from them, and both happen before the view
// is built.
void Recordset::Open(const xml::DomDocument& doc) {
  if (d_->store) errors::objectOpen();
  CellRowset read;
  readRowsetXml(doc, read);
  auto store = std::make_shared<RowStore>();
  store->columns = std::move(read.columns);
  store->cells = std::move(read.cells);
  store->originals = std::move(read.originals);
  store->values = std::move(read.values);
  const size_t width = store->width();
  store->rows.resize(read.rows.size());
  for (size_t i = 0; i < read.rows.size(); ++i) {
    Row& row = store->rows[i];
    row.state = read.rows[i].state;
    // A changed row that came without its original values keeps none:
    // UpdateBatch then writes all of its fields.
    if (row.state == RowState::Modified) row.original = read.rows[i].original;
  }
  // Values into their column's form where the document's differs (currency
  // rounding, GUID braces, ...). A cell that is already of the column's own
  // kind needs nothing, which is nearly every one: that is checked first.
  std::vector<Cell::Tag> native(width, Cell::Tag::Other);  // Other: every value is checked
  std::vector<char> checked(width, 1);
  for (size_t c = 0; c < width; ++c) {
    const ColumnInfo& column = store->columns[c];
    switch (detail::valueKind(column.type)) {
      case detail::ValueKind::Any:
        checked[c] = 0;
        break;  // kept as they are
      case detail::ValueKind::Integer:
        native[c] = Cell::Tag::Integer;
        break;
      case detail::ValueKind::Real:
        if (column.type != DataType::Currency) native[c] = Cell::Tag::Real;
        break;
      case detail::ValueKind::Boolean:
        native[c] = Cell::Tag::Boolean;
        break;
      case detail::ValueKind::DateTime:
        native[c] = Cell::Tag::DateTime;
        break;
      case detail::ValueKind::Text:
        native[c] = Cell::Tag::Text;
        break;
      case detail::ValueKind::Guid:
      case detail::ValueKind::Binary:
        break;
    }
  }
  // i walks the cells while c gives the column, so the vector must hold whole rows. encode adds to
  // store->values, not to the vector being walked, so `cell` stays valid across the call.
  auto normalize = [&](std::vector<Cell>& cells) {
    for (size_t i = 0; i < cells.size();) {
      for (size_t c = 0; c < width; ++c, ++i) {
        Cell& cell = cells[i];
        if (!checked[c] || cell.tag == native[c] || cell.tag == Cell::Tag::Null) continue;
        cell = store->values.encode(detail::normalizeForColumn(store->columns[c], store->value(cell)));
      }
    }
  };
  normalize(store->cells);
  normalize(store->originals);
  // Which fields of an inserted row were given is worked out from the values: a non-null one
  // counts as given, and a null one is left out of the later insert.
  for (size_t i = 0; i < store->rows.size(); ++i) {
    if (store->rows[i].state != RowState::Inserted) continue;
    const Cell* cells = store->at(static_cast<int>(i));
    for (size_t c = 0; c < width; ++c)
      store->setAssigned(static_cast<int>(i), c, !isNullValue(store->value(cells[c], true)));
  }
  d_->connection.reset();
  d_->cursorType = adOpenStatic;
  d_->lockType = adLockBatchOptimistic;
  d_->adopt(std::move(store));
}

void Recordset::Save(xml::DomDocument& doc) {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  const RowStore& store = *d_->store;
  std::vector<CellRow> rows;
  rows.reserve(d_->view.size());
  // Follows the view, so the filter and the sort decide which of these rows are written and in
  // what order.
  for (int id : d_->view) {
    const Row& row = store.rows[static_cast<size_t>(id)];
    rows.push_back(CellRow{store.at(id),
                           row.state == RowState::Modified && row.original >= 0 ? store.originalOf(row) : nullptr,
                           row.state});
  }
  // Deleted rows are in no view, so they come from the store and go last, whatever the filter.
  // readValues makes a row that was changed and then deleted go out with the values it was read
  // with.
  for (int id = 0; id < static_cast<int>(store.rows.size()); ++id) {
    const Row& row = store.rows[static_cast<size_t>(id)];
    if (row.gone || row.state != RowState::Deleted) continue;
    rows.push_back(CellRow{store.readValues(id), nullptr, RowState::Deleted});
  }
  writeRowsetXml(store.columns, rows, store.values, doc);
}

bool listRowsOf(Recordset& recordset, ListRows& out) { return RecordsetImpl::listRows(recordset, out); }

// Drops an open edit without accepting it. Clones hold the store too, so their rows live on; the
// cursor and lock types stay as they were.
void Recordset::Close() {
  d_->store.reset();
  d_->connection.reset();
  d_->view.clear();
  d_->pos = 0;
  d_->detached = -1;
  d_->filterText.clear();
  d_->filter.reset();
  d_->filterColumns.clear();
  d_->sortText.clear();
  d_->sort.clear();
  d_->editMode = adEditNone;
  d_->editRow = -1;
  d_->backup.clear();
}

int Recordset::State() const { return d_->store ? adStateOpen : adStateClosed; }
int Recordset::CursorType() const { return d_->cursorType; }
int Recordset::LockType() const { return d_->lockType; }

// Points to the recordset's own copy, so the pointer must not be used after Close or after the
// connection is cleared.
Connection* Recordset::ActiveConnection() { return d_->connection ? &*d_->connection : nullptr; }
void Recordset::setActiveConnection(const Connection& connection) { d_->connection = connection; }
void Recordset::setActiveConnection(std::nullptr_t) { d_->connection.reset(); }

FieldCollection Recordset::Fields() const { return FieldCollection(d_.get()); }
Field Recordset::Fields(int index) const { return FieldCollection(d_.get()).Item(index); }
Field Recordset::Fields(const QString& name) const { return FieldCollection(d_.get()).Item(name); }

// ---- Navigation ---------------------------------------------------------------------

bool Recordset::Eof() const { return d_->eof(); }
bool Recordset::Bof() const { return d_->bof(); }

// Counts the visible records, so a filter lowers it.
long long Recordset::RecordCount() const {
  d_->requireOpen();
  d_->sync();
  return d_->size();
}

void Recordset::MoveFirst() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  d_->detached = -1;
  d_->pos = 0;
}

void Recordset::MoveLast() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  d_->detached = -1;
  // On an empty view pos becomes 0 and no error is raised.
  d_->pos = d_->view.empty() ? 0 : d_->size() - 1;
}

void Recordset::MoveNext() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  if (d_->detached >= 0) {
    d_->detached = -1;  // pos already names the record after the deleted one
    return;
  }
  // Tested before the step, so pos can reach size() but not pass it. From before the first record
  // the step leads to position 0.
  if (Eof()) errors::noCurrentRecord();
  ++d_->pos;
}

void Recordset::MovePrevious() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  if (d_->detached >= 0) {
    d_->detached = -1;
    // pos names the record after the deleted one, so one less is the record before it. With B
    // deleted from A, B, C, pos 1 is C and becomes 0, which is A; with A deleted, 0 becomes -1 and
    // Bof is true.
    d_->pos = std::max<long long>(d_->pos - 1, -1);
    return;
  }
  if (Bof()) errors::noCurrentRecord();
  --d_->pos;
}

void Recordset::Move(long long records) {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  // Still accepts an open edit, but otherwise stays put; a record just deleted counts as current
  // here and remains so.
  if (records == 0) {
    if (d_->currentRow() < 0) errors::noCurrentRecord();
    return;
  }
  long long target;
  if (d_->detached >= 0) {
    // Going forward, the deleted record's successor is already one step. With B deleted from A, B,
    // C, D the view is A, C, D and pos is 1: Move(1) gives 1, which is C, Move(2) gives 2, which
    // is D, and Move(-1) gives 0, which is A.
    target = records > 0 ? d_->pos + records - 1 : d_->pos + records;
    d_->detached = -1;
  } else {
    if (records > 0 && Eof()) errors::noCurrentRecord();
    if (records < 0 && Bof()) errors::noCurrentRecord();
    target = d_->pos + records;
  }
  // Overshooting is no error: with 5 records and pos 3, Move(10) stops at 5 and Eof is true.
  d_->pos = std::clamp<long long>(target, -1, d_->size());
}

long long Recordset::AbsolutePosition() const {
  d_->requireOpen();
  d_->sync();
  // A deleted record has no number of its own, and pos would give that of its successor.
  if (d_->detached >= 0 || d_->view.empty()) return adPosUnknown;
  if (d_->pos < 0) return adPosBOF;
  if (d_->pos >= d_->size()) return adPosEOF;
  return d_->pos + 1;
}

void Recordset::setAbsolutePosition(long long position) {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  // Counts from 1, so neither end can be reached this way. The open edit has been accepted by now,
  // even if the position is refused.
  if (position < 1 || position > d_->size())
    errors::badArguments(QStringLiteral("position %1 of %2 records").arg(position).arg(d_->size()));
  d_->detached = -1;
  d_->pos = position - 1;
}

QVariant Recordset::Bookmark() const {
  d_->requireOpen();
  d_->sync();
  const int row = d_->currentRow();
  if (row < 0) errors::noCurrentRecord();
  // Row 0 gives 1.0. The number belongs to the row in the store, so it holds across sorts and
  // filters and in clones. It is a double on purpose: Find tells bookmarks from its start
  // constants by type.
  return QVariant(static_cast<double>(row) + 1.0);
}

void Recordset::setBookmark(const QVariant& bookmark) {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  const int row = d_->bookmarkRow(bookmark);
  const int index = d_->findViewIndex(row);
  // A row that is deleted or filtered out cannot become current; the cursor then stays where it
  // was.
  if (index < 0) errors::badBookmark();
  d_->detached = -1;
  d_->pos = index;
}

// ---- Filter, sort, find ------------------------------------------------------------------

QString Recordset::Filter() const { return d_->filterText; }

void Recordset::setFilter(const QString& criteria) {
  d_->requireOpen();
  // Compiled before anything changes, so if the criteria are refused the old filter stays in force
  // and the open edit stays open. Blank criteria leave this null, which removes the filter.
  std::shared_ptr<detail::RowFilter> compiled;
  std::vector<int> used;
  if (!criteria.trimmed().isEmpty())
    compiled = detail::compileFilter(criteria, d_->store->columns, noting(d_->store.get(), used));
  d_->leaveRecord(*this);
  d_->filter = std::move(compiled);
  d_->filterColumns = std::move(used);
  d_->filterText = d_->filter ? criteria : QString();
  // The current record is not kept: the cursor goes to the first match.
  d_->rebuild(-1);
}

void Recordset::setFilter(int group) {
  if (group != adFilterNone) errors::badArguments(QStringLiteral("filter group %1").arg(group));
  setFilter(QString());
}

QString Recordset::Sort() const { return d_->sortText; }

void Recordset::setSort(const QString& sort) {
  d_->requireOpen();
  std::vector<int> used;
  // As with the filter, the text is compiled before the old sort is given up.
  std::vector<detail::SortKey> keys = detail::compileSort(sort, d_->store->columns, noting(d_->store.get(), used));
  d_->leaveRecord(*this);
  d_->sort = std::move(keys);
  d_->sortText = d_->sort.empty() ? QString() : sort;
  // An empty sort brings back the store's order, the order in which rows were read or added. The
  // cursor goes to the first record.
  d_->rebuild(-1);
}

// Tests the visible records one by one against a criterion of its own and leaves the filter alone.
// The criterion, direction and skip are checked before the open edit is accepted. Without a match
// the cursor ends past the last record going forward, or before the first going backward.
void Recordset::Find(const QString& criteria, long long skip, int direction, const QVariant& start) {
  d_->requireOpen();
  std::vector<int> used;
  const std::unique_ptr<detail::RowFilter> criterion =
      detail::compileCriterion(criteria, d_->store->columns, noting(d_->store.get(), used));
  if (direction != adSearchForward && direction != adSearchBackward)
    errors::badArguments(QStringLiteral("search direction %1").arg(direction));
  if (skip < 0) errors::badArguments(QStringLiteral("skip %1").arg(skip));
  d_->leaveRecord(*this);
  d_->sync();
  const bool forward = direction == adSearchForward;
  const long long count = d_->size();

  long long from;
  // The type decides what `start` means: an Int or LongLong is one of the constants, other types
  // are read as bookmarks. A bookmark that was converted to an int would be taken for a constant.
  const bool startIsConstant =
      !start.isValid() || start.isNull() || start.typeId() == QMetaType::Int || start.typeId() == QMetaType::LongLong;
  const int startConstant = startIsConstant && start.isValid() && !start.isNull() ? start.toInt() : adBookmarkCurrent;
  if (!startIsConstant) {
    const int index = d_->findViewIndex(d_->bookmarkRow(start));
    if (index < 0) errors::badBookmark();
    from = forward ? index + skip : index - skip;
  } else if (startConstant == adBookmarkFirst) {
    from = forward ? skip : -skip;
  } else if (startConstant == adBookmarkLast) {
    from = forward ? count - 1 + skip : count - 1 - skip;
  } else if (startConstant == adBookmarkCurrent) {
    // Example: B is deleted from A, B, C, D, so the view is A, C, D and pos is 1. Forward, a skip
    // of 0 or 1 starts at 1, which is C, and a skip of 2 at 2, which is D. Backward, a skip of 0
    // or 1 starts at 0, which is A.
    if (d_->detached >= 0) {
      // The deleted current record sits just before pos.
      from = forward ? (skip == 0 ? d_->pos : d_->pos - 1 + skip) : (skip == 0 ? d_->pos - 1 : d_->pos - skip);
    } else {
      // Standing before the first record, a forward search begins at the first one; standing past
      // the end, a backward search begins at the last one.
      from = forward ? std::max<long long>(d_->pos + skip, 0) : std::min<long long>(d_->pos - skip, count - 1);
    }
  } else {
    errors::badArguments(QStringLiteral("start %1").arg(startConstant));
  }

  std::vector<QVariant> scratch(d_->store->width());
  d_->detached = -1;
  // A start outside the view makes no pass at all, and the cursor goes to the end that lies in the
  // search direction.
  for (long long i = from; i >= 0 && i < count; i += forward ? 1 : -1) {
    d_->store->load(d_->view[static_cast<size_t>(i)], used, scratch);
    if (criterion->matches(scratch)) {
      d_->pos = i;
      return;
    }
  }
  d_->pos = forward ? count : -1;
}

Recordset Recordset::Clone() {
  d_->requireOpen();
  Recordset copy;
  copy.d_->connection = d_->connection;
  copy.d_->cursorType = d_->cursorType;
  copy.d_->lockType = d_->lockType;
  copy.d_->store = d_->store;
  // The shared store is already indexed, so building a view is enough. The clone starts at the
  // first record without the filter or sort of its source. It sees an edit still open there,
  // because the cells are shared.
  copy.d_->rebuild(-1);
  return copy;
}

// The copy gets no connection, so one must be set before its rows can be written with UpdateBatch.
Recordset Recordset::CopyWithoutRows() const {
  d_->requireOpen();
  Recordset copy;
  auto store = std::make_shared<RowStore>();
  store->columns = d_->store->columns;
  copy.d_->cursorType = adOpenStatic;
  copy.d_->lockType = adLockBatchOptimistic;
  copy.d_->adopt(std::move(store), d_->store.get());
  return copy;
}

// Positions count from 0 in the visible order, unlike AbsolutePosition. The copy follows the order
// of the list, and a position given twice is copied twice.
Recordset Recordset::CopyRows(const std::vector<int>& positions) const {
  d_->requireOpen();
  d_->sync();
  const RowStore& from = *d_->store;
  const size_t width = from.width();
  auto store = std::make_shared<RowStore>();
  store->columns = from.columns;
  // The rows start Unchanged, so changes pending in the source arrive as plain values and are not
  // pending in the copy.
  store->rows.resize(positions.size());
  // The rows' cells are copied a block at a time; text and other values
  // live in each table's own buffers, so those cells are then pointed at
  // copies in the new one's, its text buffer sized first.
  size_t text = 0;
  for (int position : positions) {
    if (position < 0 || position >= d_->size())
      errors::badArguments(QStringLiteral("there is no record at position %1 of %2").arg(position).arg(d_->size()));
    for (const Cell *cell = from.at(d_->view[static_cast<size_t>(position)]), *end = cell + width; cell != end; ++cell)
      if (cell->tag == Cell::Tag::Text) text += cell->size;
  }
  store->values.reserveText(text);
  store->cells.resize(positions.size() * width);
  Cell* to = store->cells.data();
  for (int position : positions) {
    const Cell* row = from.at(d_->view[static_cast<size_t>(position)]);
    std::copy(row, row + width, to);
    for (Cell *cell = to, *end = to + width; cell != end; ++cell) {
      if (cell->tag == Cell::Tag::Text)
        *cell = store->values.text(from.values.textOf(*cell));
      else if (cell->tag == Cell::Tag::Other)
        *cell = store->values.other(from.values.otherOf(*cell));
    }
    to += width;
  }
  Recordset copy;
  copy.d_->cursorType = adOpenStatic;
  copy.d_->lockType = adLockBatchOptimistic;
  copy.d_->adopt(std::move(store), &from);
  return copy;
}

// ---- Changes ---------------------------------------------------------------------------------

void Recordset::AddNew() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  d_->sync();
  // Kept as a row number because the view may be rebuilt before the add is cancelled. A record
  // just deleted cannot be returned to.
  d_->rowBeforeAdd = d_->detached >= 0 ? -1 : d_->currentRow();
  RowStore& store = *d_->store;
  Row row;
  row.state = RowState::Inserted;
  const int id = static_cast<int>(store.rows.size());
  store.rows.push_back(row);
  // Rows are mostly added one after another: room for several at a time
  // spares moving the table's cells on each of the first additions.
  if (store.cells.capacity() < store.cells.size() + store.width())
    store.cells.reserve(std::max(store.cells.capacity() * 2, store.cells.size() + 16 * store.width()));
  store.cells.resize(store.cells.size() + store.width());
  if (!store.assigned.empty()) store.assigned.resize(store.cells.size());
  // Put at the end of the view without regard to filter or sort, so the new record stays visible
  // and current until the view is next rebuilt.
  d_->view.push_back(id);
  d_->pos = d_->size() - 1;
  d_->detached = -1;
  d_->editMode = adEditAdd;
  d_->editRow = id;
  d_->backup.clear();
  // The view already shows the row, so other cursors rebuild but this one does not. A rebuild here
  // would run the filter on a record that has no values yet and could hide it.
  d_->touch(true);
}

void Recordset::AddNew(const QStringList& fields, const QVariantList& values) {
  d_->requireOpen();
  if (fields.size() != values.size())
    errors::badArguments(QStringLiteral("%1 fields and %2 values").arg(fields.size()).arg(values.size()));
  // All names are resolved before the row is added, so an unknown one leaves the table as it was.
  std::vector<int> columns;
  for (const QString& name : fields) columns.push_back(d_->columnIndex(name));
  AddNew();
  try {
    for (qsizetype i = 0; i < fields.size(); ++i) Fields(columns[static_cast<size_t>(i)]).setValue(values[i]);
  } catch (...) {
    // A value that is refused takes the whole new record back.
    CancelUpdate();
    throw;
  }
  Update();
}

// Ends the edit in memory; nothing goes to the database before UpdateBatch.
void Recordset::Update() {
  d_->requireOpen();
  if (d_->editMode == adEditNone) return;
  RowStore& store = *d_->store;
  Row& row = store.rows[static_cast<size_t>(d_->editRow)];
  // The original is kept once, at the first accepted change. Later edits of a Modified row leave
  // that block alone, so it still holds the values as read. An inserted row has no original to
  // keep.
  if (d_->editMode == adEditInProgress && row.state == RowState::Unchanged) {
    const Cell* now = store.at(d_->editRow);
    bool changed = false;
    // Values are compared, not just the fact of an assignment: setting 5 to 5 leaves the row
    // Unchanged and nothing is sent for it.
    for (size_t c = 0; c < store.width() && !changed; ++c)
      changed = !detail::sameValue(store.value(now[c], true), store.value(d_->backup[c], true));
    if (changed) {
      row.original = store.keepOriginal(d_->backup.data());
      row.state = RowState::Modified;
    }
  }
  d_->editMode = adEditNone;
  d_->editRow = -1;
  d_->backup.clear();
}

void Recordset::CancelUpdate() {
  d_->requireOpen();
  if (d_->editMode == adEditNone) return;
  Row& row = d_->store->rows[static_cast<size_t>(d_->editRow)];
  if (d_->editMode == adEditAdd) {
    // Marked, not erased: erasing would shift the rows behind it and change their bookmarks.
    row.gone = true;
    const int index = d_->findViewIndex(d_->editRow);
    if (index >= 0) d_->view.erase(d_->view.begin() + index);
    d_->detached = -1;
    // Returns to the record that was current before AddNew if it is still visible, otherwise past
    // the end.
    const int before = d_->rowBeforeAdd >= 0 ? d_->findViewIndex(d_->rowBeforeAdd) : -1;
    d_->pos = before >= 0 ? before : d_->size();
    d_->touch(true);
  } else {
    // Putting the values back is enough here, since the row's state changes only in Update.
    std::copy(d_->backup.begin(), d_->backup.end(), d_->store->at(d_->editRow));
  }
  d_->editMode = adEditNone;
  d_->editRow = -1;
  d_->backup.clear();
}

void Recordset::Delete() {
  const int id = d_->liveCurrentRow();
  // Accepting the edit first stores the values as read, which UpdateBatch later needs to find the
  // row in the database.
  if (d_->editMode != adEditNone) Update();
  Row& row = d_->store->rows[static_cast<size_t>(id)];
  if (row.state == RowState::Inserted) {
    // The database never had this row, so there is nothing to delete there later.
    row.gone = true;
  } else {
    row.state = RowState::Deleted;  // without an original block, its values are the original
  }
  // liveCurrentRow has refused an already deleted record, so pos is the index of this row. It is
  // left unchanged and names the following record after the erase, as `detached` requires.
  d_->view.erase(d_->view.begin() + d_->pos);
  d_->detached = id;
  d_->touch(true);
}

int Recordset::EditMode() const {
  d_->requireOpen();
  d_->sync();
  if (d_->detached >= 0) return adEditDelete;
  return d_->editMode;
}

// Works for a record just deleted too, unlike reading its fields. An open edit does not show yet:
// an Unchanged row reports adRecUnmodified until Update.
int Recordset::Status() const {
  d_->requireOpen();
  d_->sync();
  const int id = d_->currentRow();
  if (id < 0) errors::noCurrentRecord();
  const Row& row = d_->store->rows[static_cast<size_t>(id)];
  if (row.gone || row.state == RowState::Deleted) return adRecDeleted;
  switch (row.state) {
    case RowState::Inserted:
      return adRecNew;
    case RowState::Modified:
      return adRecModified;
    default:
      return adRecUnmodified;
  }
}

// Works on the whole store, so it also undoes changes hidden by the filter and changes made
// through clones.
void Recordset::CancelBatch() {
  d_->requireOpen();
  CancelUpdate();
  for (Row& row : d_->store->rows) {
    if (row.gone) continue;
    switch (row.state) {
      case RowState::Inserted:
        row.gone = true;
        break;
      case RowState::Modified:
      case RowState::Deleted: {
        const int id = static_cast<int>(&row - d_->store->rows.data());
        // A row deleted without having been changed has no original block, and its cells are still
        // the values as read.
        if (row.original >= 0) std::copy_n(d_->store->originalOf(row), d_->store->width(), d_->store->at(id));
        row.original = -1;
        row.state = RowState::Unchanged;
        break;
      }
      case RowState::Unchanged:
        break;
    }
  }
  // Taken before the rebuild: if the current record was the deleted one, it is visible again
  // afterwards and the cursor stays on it.
  const int current = d_->currentRow();
  ++d_->store->version;
  d_->rebuild(current);
}

// Collects the pending rows, finds their one base table and the columns that identify a row, and
// turns each row into an insert, update or delete. These go to the driver in a single call, and
// the rows are marked as unchanged after it returns.
void Recordset::UpdateBatch() {
  d_->requireOpen();
  d_->leaveRecord(*this);
  if (!d_->connection) throw Error(QStringLiteral("UpdateBatch needs an active connection."));
  Driver& driver = d_->connection->d_->openDriver();
  RowStore& store = *d_->store;
  const std::vector<ColumnInfo>& columns = store.columns;

  std::vector<int> pending;
  // Goes through the store, not the view, so rows hidden by the filter are written as well.
  for (int i = 0; i < static_cast<int>(store.rows.size()); ++i) {
    const Row& row = store.rows[static_cast<size_t>(i)];
    if (!row.gone && row.state != RowState::Unchanged) pending.push_back(i);
  }
  if (pending.empty()) return;

  // One base table, as the columns describe it.
  QString catalog;
  QString table;
  // Columns without a base table, such as computed ones, are passed over. Columns from two
  // different tables, as in a join, are refused, because a change could not be assigned to one
  // table.
  for (const ColumnInfo& column : columns) {
    if (column.baseTable.isEmpty()) continue;
    if (table.isEmpty()) {
      catalog = column.baseCatalog;
      table = column.baseTable;
    } else if (column.baseTable.compare(table, Qt::CaseInsensitive) != 0 ||
               column.baseCatalog.compare(catalog, Qt::CaseInsensitive) != 0) {
      errors::insufficientBaseTable();
    }
  }
  if (table.isEmpty()) errors::insufficientBaseTable();

  auto baseName = [](const ColumnInfo& column) {
    return column.baseColumn.isEmpty() ? column.name : column.baseColumn;
  };
  auto inTable = [](const ColumnInfo& column) { return !column.baseTable.isEmpty(); };
  auto writable = [&](const ColumnInfo& column) {
    return inTable(column) && column.updatable && !column.autoIncrement && !column.rowVersion;
  };
  // Does not ask whether the column can be updated: an identity column is not written, yet it is
  // well suited to finding a row.
  auto comparable = [&](const ColumnInfo& column) { return inTable(column) && !column.isLong && !column.rowVersion; };
  auto changeValue = [&](int c, const QVariant& value) {
    const ColumnInfo& column = columns[static_cast<size_t>(c)];
    QVariant bound = value;
    if (column.type == DataType::GUID && !isNullValue(value)) bound = QVariant(QUuid::fromString(value.toString()));
    return ChangeValue{baseName(column), column.type, bound};
  };

  // The key: the table's primary key when the recordset has all of it.
  std::vector<int> keys;
  // All of the key or none of it. If the key is (OrderId, Line) and only OrderId was selected,
  // half a key could match several rows, so it is dropped. The columns marked as key columns are
  // tried next, and without those locate compares every comparable column.
  for (const QString& keyColumn : driver.primaryKey(catalog, table)) {
    int found = -1;
    for (int c = 0; c < static_cast<int>(columns.size()) && found < 0; ++c) {
      if (inTable(columns[static_cast<size_t>(c)]) &&
          baseName(columns[static_cast<size_t>(c)]).compare(keyColumn, Qt::CaseInsensitive) == 0)
        found = c;
    }
    if (found < 0) {
      keys.clear();
      break;
    }
    keys.push_back(found);
  }
  if (keys.empty()) {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      if (inTable(columns[static_cast<size_t>(c)]) && columns[static_cast<size_t>(c)].keyColumn) keys.push_back(c);
    }
  }

  auto locate = [&](int id, const std::vector<int>& changed) {
    // Uses the values as read, so a row whose key was changed from 5 to 6 is looked for under 5.
    const std::vector<QVariant> original = store.valuesOf(store.readValues(id));
    std::vector<ChangeValue> where;
    std::vector<int> used;
    if (!keys.empty()) {
      used = keys;
      // The old values of the changed columns join the key. With key 7 and a price changed from 10
      // to 12 the condition is key 7 and price 10, which no longer matches if someone else has
      // changed that price meanwhile.
      for (int c : changed) {
        if (comparable(columns[static_cast<size_t>(c)]) && std::find(used.begin(), used.end(), c) == used.end())
          used.push_back(c);
      }
    } else {
      for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (comparable(columns[static_cast<size_t>(c)])) used.push_back(c);
      }
    }
    for (int c : used) where.push_back(changeValue(c, original[static_cast<size_t>(c)]));
    // A change without a condition could reach every row of the table, so it is refused.
    if (where.empty()) errors::insufficientKey(QString());
    return where;
  };

  TableChanges changes;
  changes.catalog = catalog;
  changes.table = table;
  std::vector<int> written;  // the row behind each change
  // What an insert writes and reads back, by column, worked out once for
  // every row.
  std::vector<int> insertable;
  // In column order. The loop after applyChanges hands out the fetched values in the same order,
  // so the two have to agree.
  std::vector<QString> identities;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const ColumnInfo& column = columns[static_cast<size_t>(c)];
    if (column.autoIncrement && inTable(column)) identities.push_back(baseName(column));
    if (writable(column)) insertable.push_back(c);
  }
  changes.rows.reserve(pending.size());
  written.reserve(pending.size());
  for (int id : pending) {
    const Row& row = store.rows[static_cast<size_t>(id)];
    RowChange change;
    if (row.state == RowState::Inserted) {
      // Only the fields given a value are read.
      change.kind = RowChange::Kind::Insert;
      change.fetchBack = identities;
      const Cell* cells = store.at(id);
      change.values.reserve(insertable.size());
      // Fields that were not given stay out of the insert, which lets the table's defaults fill
      // them. Those defaults are not read back; just the identity values are.
      for (int c : insertable)
        if (store.isAssigned(id, static_cast<size_t>(c)))
          change.values.push_back(changeValue(c, store.value(cells[c])));
      changes.rows.push_back(std::move(change));
      written.push_back(id);
      continue;
    }
    const std::vector<QVariant> values = store.valuesOf(store.at(id));
    if (row.state == RowState::Modified) {
      const std::vector<QVariant> original =
          row.original >= 0 ? store.valuesOf(store.originalOf(row)) : std::vector<QVariant>();
      std::vector<int> changed;
      for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (writable(columns[static_cast<size_t>(c)]) &&
            (original.empty() || !detail::sameValue(values[static_cast<size_t>(c)], original[static_cast<size_t>(c)])))
          changed.push_back(c);
      }
      // Such a row is not sent, but it is still in `pending` and so is marked Unchanged at the
      // end. That is why `written` is a list of its own.
      if (changed.empty()) continue;  // edited back to what it was
      change.kind = RowChange::Kind::Update;
      for (int c : changed) change.values.push_back(changeValue(c, values[static_cast<size_t>(c)]));
      change.where = locate(id, changed);
    } else {
      change.kind = RowChange::Kind::Delete;
      // No changed columns are passed, so when there is a key the row is found by the key alone.
      change.where = locate(id, {});
    }
    changes.rows.push_back(std::move(change));
    written.push_back(id);
  }

  // If this throws, nothing below runs and the rows in the store stay pending.
  driver.applyChanges(changes);

  // Written: the rows are as the database now has them.
  for (size_t i = 0; i < written.size(); ++i) {
    Cell* cells = store.at(written[i]);
    const RowChange& change = changes.rows[i];
    if (change.kind != RowChange::Kind::Insert) continue;
    size_t next = 0;
    // Stops when the fetched values run out, so identity cells without a value keep what they had.
    for (int c = 0; c < static_cast<int>(columns.size()) && next < change.fetched.size(); ++c) {
      const ColumnInfo& column = columns[static_cast<size_t>(c)];
      if (column.autoIncrement && inTable(column))
        cells[c] = store.values.encode(detail::normalizeForColumn(column, change.fetched[next++]));
    }
  }
  for (int id : pending) {
    Row& row = store.rows[static_cast<size_t>(id)];
    // Set before the state is reset: a deleted row that became Unchanged without being gone would
    // return at the next rebuild. The store's version is not raised, because no row enters or
    // leaves a view here.
    if (row.state == RowState::Deleted) row.gone = true;
    row.state = RowState::Unchanged;
    row.original = -1;
    for (size_t c = 0; c < store.width(); ++c) store.setAssigned(id, c, false);
  }
}

}  // namespace db
