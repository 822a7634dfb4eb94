#pragma once
// Saving and auditing material-out vouchers (type "11") inside the caller's
// transaction: the voucher's head and lines go into rdrecord11/rdrecords11
// by the document columns of RecordOutQ/recordoutsq, its stock leaves
// CurrentStock and its quantities count as issued on the order's component
// lines. VoucherCO is the entry; this is the work.

#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace host::vouchersave {

// The views a kind of voucher's documents come from, and the tables the
// voucher is written to.
struct VoucherTables {
  QString headView, headTable;  // RecordOutQ -> rdrecord11, TransM -> TransVouch
  QString lineView, lineTable;  // recordoutsq -> rdrecords11, TransD -> TransVouchs
};

// The table column a document column is written to: the document (view)
// columns that are also columns of the table, by lower-case name. Read once
// per component and kind of voucher and kept, since the schema does not
// change under a run.
struct ColumnMap {
  QHash<QString, QString> head;  // head view column -> head table column
  QHash<QString, QString> line;  // line view column -> line table column
  bool loaded = false;

  // Reads both maps on the first call; later calls keep them.
  void load(db::Connection& c, const VoucherTables& tables);
};

struct SaveRequest {
  const xml::DomDocument* head = nullptr;
  const xml::DomDocument* body = nullptr;
  bool checkStock = false;
  bool checkLimits = false;
  bool red = false;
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
// `error` naming the reason when there is no such voucher or it is audited.
bool auditMaterialOut(db::Connection& c, const QString& voucherId, const QString& handler, const QDate& date,
                      QString& error);

}  // namespace host::vouchersave
