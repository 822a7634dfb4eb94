#pragma once
// The issue workbench's refer object over the account database, for one of
// the four modes (0 issue / 2 transfer by production order, 1 issue / 3
// transfer by outsourcing order).
//
// Lists: the heads come from the mode's head view, one page at a time, the
// component lines of the heads named by AppendCondition from its body view.
// Every row carries every column of its view under its lower-case name (the
// form and the voucher generation read columns the column set may not show),
// plus `selcol` and, on heads, the priority `yxj` (a whole number, empty). The column-set select
// lists are kept for the form (result and stock-search lists read them back);
// the column-set order lists order the head and body queries.
//
// Conditions: the texts the form hands over (WhereHead, WhereAll, WhereBody)
// are SQL conditions over the views and go into the query as they are, in
// parentheses after the mode's own condition; they may come upper-cased (the
// schema compares text without regard to case) and the body condition may
// name the body view unaliased (V_ST_MOALLOCATE_FL.INVCODE). A
// condition that is " 1=2 " gives an empty list without running a query. The
// key list AppendCondition ('k1','k2') is parsed and every key, a row id,
// bound as a parameter; a text that is not such a list, or a key that is not
// a row id, is refused (std::invalid_argument) before any query runs.
//
// A head condition may name the component columns the filter header offers
// (m_invcode, m_whcode, m_demdate …): it then selects the heads that have a
// component line meeting it.
//
// Heads that are complete (no kit left to issue, `iqty` <= 0), and component
// lines with nothing left to issue (`qty_xy` 0), are left out unless the
// filter asked for all orders (bIsAll) or the query is for a return (IsRed).
//
// AppendConditionBody, AppendCunh, AppendConditionFlg and IsReqFlag are kept
// as given: the lists read none of them.

#include "host/services/refer/refer_modes.h"
#include "hostapi/refer.h"

#include <QStringList>

namespace host::refer {

class ReferObject final : public hostapi::ReferObject {
 public:
  explicit ReferObject(int mode);
  ~ReferObject() override;

  int mode() const { return info_.mode; }

  void init(std::shared_ptr<hostapi::QsLogin> system, const QString& instanceId) override;
  void ExitRefer(com::Dictionary& caller) override;
  db::Connection conn() const override { return conn_; }
  std::shared_ptr<hostapi::QsLogin> moLogin() const override { return system_; }

  QString Caption() const override { return info_.caption; }
  QString ControlXmlString(int& mode) const override;
  QString RulesXmlString() const override;
  xml::DomDocument ReferListFormat() const override;
  bool IsSingleFilter() const override { return false; }

  QString ColSetKeyHead() const override { return info_.colSetHead; }
  QString ColSetKeyBody() const override { return info_.colSetBody; }
  QString ColSetKeyResult(int index) const override;
  QString ColSetKeyLeft() const override { return info_.colSetLeft; }
  QString ColSetKeyRight() const override { return info_.colSetRight; }
  void setColSetSqlHead(const QString& list) override { sqlHead_ = list; }
  void setColSetSqlBody(const QString& list) override { sqlBody_ = list; }
  void setColSetSqlResult(const QString& list) override { sqlResult_ = list; }
  QString ColSetSqlResult() const override { return sqlResult_; }
  void setColSetSqlLeft(const QString& list) override { sqlLeft_ = list; }
  QString ColSetSqlLeft() const override { return sqlLeft_; }
  void setColSetSqlRight(const QString& list) override { sqlRight_ = list; }
  QString ColSetSqlRight() const override { return sqlRight_; }
  void setColSetOrderHead(const QString& order) override { orderHead_ = order; }
  void setColSetOrderBody(const QString& order) override { orderBody_ = order; }
  void setColSetOrderResult(const QString& order) override { orderResult_ = order; }
  void setColSetOrderLeft(const QString& order) override { orderLeft_ = order; }
  void setColSetOrderRight(const QString& order) override { orderRight_ = order; }

  void setWhereHead(const QString& condition) override { whereHead_ = condition; }
  void setWhereAll(const QString& condition) override { whereAll_ = condition; }
  void setWhereBody(const QString& condition) override { whereBody_ = condition; }
  QString AppendCondition() const override { return appendCondition_; }
  void setAppendCondition(const QString& keys) override { appendCondition_ = keys; }
  void setAppendConditionBody(const QString& keys) override { appendConditionBody_ = keys; }
  void setAppendCunh(const QString& codes) override { appendCunh_ = codes; }
  void setAppendConditionFlg(const xml::DomDocument& document) override { appendConditionFlg_ = document; }
  void setIsRed(bool value) override { isRed_ = value; }
  void setIsReqFlag(bool value) override { isReqFlag_ = value; }
  void setbIsAll(bool value) override { isAll_ = value; }
  QString FitlerNameHead() const override { return info_.filterNameHead; }
  QString FitlerNameBody() const override { return info_.filterNameBody; }
  QString Filter(xml::DomDocument& filters) const override;
  QString PKeyHead() const override { return info_.headKey; }

  xml::DomDocument GetDataHead(bool& all, long pageSize, long& pageCount, long& currentPage,
                               long& recordCount) override;
  xml::DomDocument GetDataBody(bool all) override;

  // Whether a condition text selects nothing (" 1=2 ", blanks and
  // parentheses around it allowed).
  static bool selectsNothing(const QString& condition);

 private:
  struct Source {
    QString view;
    QString selectList;  // every column under its lower-case name, plus ours
    QString emptyXml;    // the list document of no rows
  };
  Source describe(const QString& view, bool head);
  void requireOpen() const;
  QString headCondition(const QString& condition) const;
  static xml::DomDocument emptyDocument(const Source& source);

  ModeInfo info_;
  std::shared_ptr<hostapi::QsLogin> system_;
  db::Connection conn_;
  QString instanceId_;
  Source head_;
  Source body_;
  NumberFormats formats_;
  QString sqlHead_, sqlBody_, sqlResult_, sqlLeft_, sqlRight_;
  QString orderHead_, orderBody_, orderResult_, orderLeft_, orderRight_;
  QString whereHead_, whereAll_, whereBody_;
  QString appendCondition_ = QStringLiteral(" 1=2 ");
  QString appendConditionBody_, appendCunh_;
  xml::DomDocument appendConditionFlg_;
  bool isRed_ = false;
  bool isReqFlag_ = false;
  bool isAll_ = false;
};

}  // namespace host::refer
