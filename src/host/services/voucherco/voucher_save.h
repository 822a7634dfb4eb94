#pragma once
// Saving and auditing material-out vouchers (type "11") inside the caller's
// transaction: the voucher's head and lines go into rdrecord11/rdrecords11
// by the document columns of RecordOutQ/recordoutsq, its stock leaves
// CurrentStock and its quantities count as issued on the order's component
// lines. VoucherCO is the entry; this is the work.

#include "hostapi/voucher_rows_save.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/rowset_xml.h"
#include "platform/xml/dom.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host::vouchersave {

// The views a kind of voucher's documents come from, and the tables the
// voucher is written to.
struct VoucherTables {
  QString headView, headTable;  // RecordOutQ -> rdrecord11, TransM -> TransVouch
  QString lineView, lineTable;  // recordoutsq -> rdrecords11, TransD -> TransVouchs
};

// The document columns a table keeps, each to the table's column, found
// case-insensitively by the name a document row spells (UTF-8). A document
// row has many more columns than the table keeps and their names are ASCII:
// those are found by their lower-case bytes, without making a text of each.
class KeptColumns {
 public:
  struct Column {
    QString name;     // the document's, lower case
    QString column;   // the table's
    int ordinal = 0;  // 0..size()-1, in the order the columns were kept
  };

  // Keeps the document column `name` (any case) to the table's `column`; a
  // later name that differs only in case takes its place.
  void insert(const QString& name, const QString& column);
  // The column kept for the document column of that name; null when none.
  const Column* find(const char* utf8Name) const;
  int size() const { return static_cast<int>(byName_.size()); }

 private:
  struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
  };
  QHash<QString, Column> byName_;                                                // by lower-case name
  std::unordered_map<std::string, Column, BytesHash, std::equal_to<>> byAscii_;  // the ASCII names of byName_
};

// The table column a document column is written to: the document (view)
// columns that are also columns of the table. Read once per component and
// kind of voucher and kept, since the schema does not change under a run.
struct ColumnMap {
  KeptColumns head;  // head view column -> head table column
  KeptColumns line;  // line view column -> line table column
  bool loaded = false;

  // Reads both maps on the first call; later calls keep them.
  void load(db::Connection& c, const VoucherTables& tables);

  // A recordset of `table`'s columns and no rows, open for additions on `c`.
  // Each table is read once for a connection and every voucher is written
  // in a copy; a save on another connection reads them again for it.
  db::Recordset emptyRows(db::Connection& c, const QString& table);

 private:
  std::optional<db::Connection> emptyOn_;
  std::map<QString, db::Recordset> empty_;  // by table
};

// The voucher comes as its two list documents, or as their rows without the
// documents (headRows, bodyRows: both set, the documents then unused).
struct SaveRequest {
  const xml::DomDocument* head = nullptr;
  const xml::DomDocument* body = nullptr;
  const db::ListRows* headRows = nullptr;
  const db::ListRows* bodyRows = nullptr;
  bool checkStock = false;
  bool checkLimits = false;
  bool red = false;
  QString language;  // of the clerk's texts: "zh-cn", "zh-tw" or "en-us"
  // Columns written with the rows once the number is taken (material-out
  // and transfer vouchers); null: none.
  const hostapi::NumberedColumnsOf* numbered = nullptr;
};

// Saves one material-out voucher on `c` (never beginning, committing or
// rolling back); `columns` are its tables' columns, read on the first save
// and kept by the caller. `check` is replaced by the check document. True when the
// voucher was written without a report; False with `error` set when it was
// refused (nothing written); False with an empty `error` when the check
// document reports lines (written unless zeroout's okonly is "1").
// `voucherId` is the new voucher's id, "" when nothing was written.
bool saveMaterialOut(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error,
                     QString& voucherId, xml::DomDocument& check);

// Audits a saved material-out voucher: handler and audit date. False with
// `error` naming the reason, in `language`, when there is no such voucher or
// it is audited.
bool auditMaterialOut(db::Connection& c, const QString& voucherId, const QString& handler, const QDate& date,
                      const QString& language, QString& error);

}  // namespace host::vouchersave
