#pragma once
// The host's refer object: the source lists of a refer form (order heads and
// their component lines) with their queries, layout and keys. The host's refer
// factory makes one per menu command and mode; the form keeps it for its life.
//
// Conditions are SQL texts over the source views (" 1=2 " selects nothing and
// runs no query); key lists are quoted lists ('1','2'). Lists come back as
// list documents.

#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QString>

#include <memory>

namespace com {
class Dictionary;
}

namespace hostapi {

class QsLogin;

class ReferObject : public com::Object {
 public:
  // Once, after creation: opens the object's own connection to the account
  // of `system` and keeps the instance id. Throws db::Error when the account
  // cannot be reached.
  virtual void init(std::shared_ptr<QsLogin> system, const QString& instanceId) = 0;
  // When the form closes; the caller's dictionary is handed back unchanged.
  virtual void ExitRefer(com::Dictionary& caller) = 0;
  // The open connection the form runs its list queries and work-table statements on.
  virtual db::Connection conn() const = 0;
  virtual std::shared_ptr<QsLogin> moLogin() const = 0;

  // Form set-up.
  virtual QString Caption() const = 0;
  // The layout document of the grid control's filter header (check boxes,
  // toolbar rows) for `mode`; empty when the mode has none.
  virtual QString ControlXmlString(int& mode) const = 0;
  virtual QString RulesXmlString() const = 0;            // selection rules
  virtual xml::DomDocument ReferListFormat() const = 0;  // //formats/col with name, format
  virtual bool IsSingleFilter() const = 0;

  // Column sets: keys, and the select and order lists the form hands back.
  virtual QString ColSetKeyHead() const = 0;
  virtual QString ColSetKeyBody() const = 0;             // empty: no body list
  virtual QString ColSetKeyResult(int index) const = 0;  // 0 issue, 1 transfer
  virtual QString ColSetKeyLeft() const = 0;
  virtual QString ColSetKeyRight() const = 0;
  virtual void setColSetSqlHead(const QString& list) = 0;
  virtual void setColSetSqlBody(const QString& list) = 0;
  virtual void setColSetSqlResult(const QString& list) = 0;
  virtual QString ColSetSqlResult() const = 0;
  virtual void setColSetSqlLeft(const QString& list) = 0;
  virtual QString ColSetSqlLeft() const = 0;
  virtual void setColSetSqlRight(const QString& list) = 0;
  virtual QString ColSetSqlRight() const = 0;
  virtual void setColSetOrderHead(const QString& order) = 0;
  virtual void setColSetOrderBody(const QString& order) = 0;
  virtual void setColSetOrderResult(const QString& order) = 0;
  virtual void setColSetOrderLeft(const QString& order) = 0;
  virtual void setColSetOrderRight(const QString& order) = 0;

  // Conditions.
  virtual void setWhereHead(const QString& condition) = 0;
  virtual void setWhereAll(const QString& condition) = 0;
  virtual void setWhereBody(const QString& condition) = 0;
  virtual QString AppendCondition() const = 0;  // quoted head keys, or " 1=2 "
  virtual void setAppendCondition(const QString& keys) = 0;
  virtual void setAppendConditionBody(const QString& keys) = 0;
  virtual void setAppendCunh(const QString& codes) = 0;
  virtual void setAppendConditionFlg(const xml::DomDocument& document) = 0;
  virtual void setIsRed(bool value) = 0;
  virtual void setIsReqFlag(bool value) = 0;
  virtual void setbIsAll(bool value) = 0;
  virtual QString FitlerNameHead() const = 0;
  virtual QString FitlerNameBody() const = 0;
  // The condition the refer object adds to a filter's own (" 1=1 " when none).
  virtual QString Filter(xml::DomDocument& filters) const = 0;
  virtual QString PKeyHead() const = 0;

  // Data. GetDataHead: one page of heads; `pageCount` and `recordCount` get
  // the page count and the number of heads found, `currentPage` (the page
  // asked for, kept within 1..pageCount) the page given. With `all` True, or
  // a page size of 0 or less, every head comes on one page.
  virtual xml::DomDocument GetDataHead(bool& all, long pageSize, long& pageCount, long& currentPage,
                                       long& recordCount) = 0;
  // The component lines of the heads named by AppendCondition.
  virtual xml::DomDocument GetDataBody(bool all) = 0;
};

// The host's refer factory, created by class name on first use: the refer
// object of a mode (0 issue / 2 transfer by production order, 1 issue / 3
// transfer by outsourcing order). Throws std::invalid_argument for another mode.
inline constexpr const char* kReferFactoryClassName = "VelaRefer.clsReferFactory";

class ReferFactory : public com::Object {
 public:
  virtual std::shared_ptr<ReferObject> GetReferObject(long mode) = 0;
};

// An order kind of the account: the source orders a refer form works on.
class OrderKind : public com::Object {
 public:
  virtual QString Kind() const = 0;      // "scdd" production orders, "wwdd" outsourcing orders
  virtual QString Caption() const = 0;   // the kind's name for the clerk
  virtual QString HeadView() const = 0;  // the view of its order lines
};

// The host's order-kind factory, created by class name on first use: the
// object of an order kind (compared without regard to case) for the account
// of `system`. Throws std::invalid_argument for another kind or without a
// system object.
inline constexpr const char* kOrderKindFactoryClassName = "VelaRefer.clsOrderKindFactory";

class OrderKindFactory : public com::Object {
 public:
  virtual std::shared_ptr<OrderKind> GetOrderKind(const QString& kind, std::shared_ptr<QsLogin> system) = 0;
};

}  // namespace hostapi
