#pragma once
// Where the bill-of-materials spreads find what they need: the facts of the
// order line a top row stands for, the component lines of a customer bill of
// materials, the assemble-to-order test and the material lines of a
// production order. All read on the data source's connection; none writes.

#include <QHash>
#include <QString>

#include "platform/db/fwd.h"

namespace earmarklot {

// Error number of a reservation step that stops the run.
inline constexpr long kRunStepError = 0x80040064;
// The clerk's text of a production order without lines the run may use.
inline constexpr char kNoMoLinesKey[] = "Vela.ST.V870.00498";

// The facts of one order line, Null read as 0 or "".
struct OrderInfo {
  int iSOsID = 0;
  QString cSOCode;
  int irowno = 0;
  int idemandtype = 0;
  QString cdemandid;
  QString cdemandcode;
  QString cdemandtypecode;
  QString cdemandmemo;
  int iCusBomID = 0;
};

// The line of `orderBodyTable` whose keyid is `keyId`. Throws
// platform::Error (kRunStepError) "getOrderInfo:订单行没有记录!" when there
// is none, and any database error as it comes.
OrderInfo getOrderInfo(db::Connection& c, const QString& orderBodyTable, int keyId);
// The lines of `orderBodyTable` named by `keyIdsSql` (a select of keyids),
// by keyid, each as getOrderInfo gives it: one statement for a whole run.
QHash<int, OrderInfo> getOrderInfos(db::Connection& c, const QString& orderBodyTable, const QString& keyIdsSql);

// The statement of a customer bill of materials' component lines, with two
// markers: the bill's id, then the parent sequence. Quantities are for the
// parent quantity `parentQty` (an expression: a number's marker or literal)
// rounded to `quantityPlaces`; a component's demand type follows its
// demand-merge rule in the kind's types (an order, an order line, a demand
// class). A line with no base quantity, or a parent scrap of 100%, gives no
// quantity (null) instead of failing on a division by zero.
QString custBomComponentsSql(const QString& parentQty, int quantityPlaces, int lineDemandType = 1,
                             int orderDemandType = 5);
// Opens that statement into `rs` (ordered by the lines' sequence). False with
// the database's text in `sErrMsg` when it fails; true also for no line.
bool OpenCustBomComponents(db::Connection& c, int quantityPlaces, int custBomId, double parentQty, int parentSequence,
                           QString& sErrMsg, db::Recordset& rs, int lineDemandType = 1, int orderDemandType = 5);

// Whether the item is an assemble-to-order model (bATOModel and binvmodel
// both set). Throws when the item has no row, a flag is Null, or the database
// fails.
bool IsAtoModel(db::Connection& c, const QString& invCode);

// The production order line's material lines the reservation may use (LP
// special-order items, demand types 1, 3, 4, 5 and 6, no by-products), with
// cQty for `parentQty`, into `rs` in line order. False with `noLinesText` in
// `sErrMsg` when there is none, or with the database's text when it fails.
bool OpenMoAllocateLines(db::Connection& c, int quantityPlaces, int moDId, double parentQty, db::Recordset& rs,
                         QString& sErrMsg, const QString& noLinesText);

}  // namespace earmarklot
