#pragma once
// An ADO-shaped recordset with a client-side cursor: every row is in memory.
// It opens from a query, a command or a list document, moves, filters, sorts
// and finds, takes edits, inserts and deletes as pending changes, writes them
// back to its base table with UpdateBatch, and saves itself as a list document.
//
// A Recordset is not copied; Clone gives a second cursor over the same rows
// (its own position, filter and sort, no filter or sort to begin with).

#include "platform/dbcore/types.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace xml {
class DomDocument;
}

namespace db {

class Command;
class Connection;
class RecordsetImpl;
struct ResultSet;

enum CursorTypeEnum : int {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum : int {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum RecordStatusEnum : int { adRecOK = 0, adRecNew = 1, adRecModified = 2, adRecDeleted = 4, adRecUnmodified = 8 };
enum PositionEnum : int { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum SearchDirectionEnum : int { adSearchForward = 1, adSearchBackward = -1 };
enum BookmarkEnum : int { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum FilterGroupEnum : int { adFilterNone = 0 };

// A column of the current record. Metadata reads need no current record;
// Value, setValue and OriginalValue do (else the BOF/EOF error).
class Field {
 public:
  QString Name() const;
  DataType Type() const;
  int DefinedSize() const;
  int Precision() const;
  int NumericScale() const;
  bool IsNullable() const;
  const ColumnInfo& Info() const;

  // A null QVariant is Null, distinct from empty text.
  QVariant Value() const;
  // Converts to the field's type (numeric text into numbers, date text into
  // dates); a value the field cannot hold throws db::Error and leaves the
  // field as it was. Starts an edit of the current record.
  void setValue(const QVariant& value);
  // The value as read from the database (or as of the last UpdateBatch).
  QVariant OriginalValue() const;

 private:
  friend class Recordset;
  friend class FieldCollection;
  Field(RecordsetImpl* rs, int index) : rs_(rs), index_(index) {}
  RecordsetImpl* rs_;
  int index_;
};

class FieldCollection {
 public:
  int Count() const;
  // By index (0-based) or by name (case-insensitive); a missing one throws
  // "Item cannot be found in the collection corresponding to the requested
  // name or ordinal." naming it.
  Field Item(int index) const;
  Field Item(const QString& name) const;
  // Whether a column of that name (case-insensitive) is there, without the
  // error a missing Item throws.
  bool Exists(const QString& name) const;
  Field operator[](int index) const { return Item(index); }
  Field operator[](const QString& name) const { return Item(name); }

 private:
  friend class Recordset;
  explicit FieldCollection(RecordsetImpl* rs) : rs_(rs) {}
  RecordsetImpl* rs_;
};

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&& other);
  Recordset& operator=(Recordset&& other);
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Opens the first result set of `source` run on `connection`. Cursor and
  // lock types are kept for callers; the cursor is always client-side and
  // static. A text that returns no rows leaves the recordset closed.
  void Open(const QString& source, const Connection& connection, int cursorType = adOpenForwardOnly,
            int lockType = adLockReadOnly);
  void Open(Command& command);
  // From a list document (ADO's XML persistence), with its columns and its
  // pending inserts, changes and deletes; no active connection.
  void Open(const xml::DomDocument& doc);
  // Replaces `doc` with the rows visible under the filter, in the cursor's
  // order, and every pending delete. A pending edit is updated first. Throws
  // the object-closed error when the recordset is not open.
  void Save(xml::DomDocument& doc);
  void Close();
  int State() const;
  int CursorType() const;
  int LockType() const;

  // nullptr when detached.
  Connection* ActiveConnection();
  void setActiveConnection(const Connection& connection);
  void setActiveConnection(std::nullptr_t);

  FieldCollection Fields() const;
  Field Fields(int index) const;
  Field Fields(const QString& name) const;

  bool Eof() const;
  bool Bof() const;
  long long RecordCount() const;

  // Moving off a record that is being edited updates it first.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long long records);

  // 1-based; adPosBOF, adPosEOF or adPosUnknown when there is no current record.
  // Bookmarks are numbers (double), as ADO's; they stay valid across Filter
  // and Sort and are shared with clones.
  long long AbsolutePosition() const;
  void setAbsolutePosition(long long position);
  QVariant Bookmark() const;
  void setBookmark(const QVariant& bookmark);

  QString Filter() const;
  // ADO criteria ("cWhCode = '01' AND iQuantity > 0"); "" clears. Moves to
  // the first visible record.
  void setFilter(const QString& criteria);
  // adFilterNone (0) clears; no other filter group is kept.
  void setFilter(int group);
  QString Sort() const;
  // "a, b DESC"; "" clears. Moves to the first record.
  void setSort(const QString& sort);

  // Searches from the current record (or from the bookmark `start`, or
  // adBookmarkFirst / adBookmarkLast given as int) after skipping `skip` records; stops
  // on the first match, else at EOF (forward) or BOF (backward).
  void Find(const QString& criteria, long long skip = 0, int direction = adSearchForward,
            const QVariant& start = QVariant());

  Recordset Clone();
  // A new disconnected recordset of this one's columns and no rows, open
  // for additions as a list document's recordset is.
  Recordset CopyWithoutRows() const;
  // The same, holding copies of the records at `positions` (0-based, in this
  // recordset's present order, each as often as named) as rows read, not
  // added: a changed record is copied with its present values. A position
  // outside the records throws db::Error.
  Recordset CopyRows(const std::vector<int>& positions) const;

  // Adds a record at the end and makes it current; with fields and values,
  // sets them and updates at once.
  void AddNew();
  void AddNew(const QStringList& fields, const QVariantList& values);
  void Update();
  void CancelUpdate();
  // Marks the current record deleted; it stays current until the cursor moves.
  void Delete();
  int EditMode() const;
  // adRecUnmodified, adRecNew, adRecModified or adRecDeleted.
  int Status() const;

  // Writes pending inserts, changes and deletes to the base table through
  // the active connection, inside its open transaction if any, else in one
  // of its own; all or nothing. Rows are located by the table's primary key
  // (else by all their original values) and, for changes, the original
  // values of the changed fields; a row that cannot be located throws
  // "Row cannot be located for updating. ..." and writes nothing. Identity
  // fields of inserted rows are filled in.
  void UpdateBatch();
  // Drops every pending change.
  void CancelBatch();

 private:
  friend class Connection;
  friend class Command;
  friend class RecordsetImpl;
  void openResult(ResultSet&& rows, const Connection* connection);
  std::unique_ptr<RecordsetImpl> d_;
};

}  // namespace db
