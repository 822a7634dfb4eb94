/*
 * Turns the clerk's choice in the host's filter dialog into SQL text for the refer object.
 * GetFilterCondition attaches the session's call-back, opens the dialog and, once confirmed,
 * builds the body condition first and the head condition after it. The head joins the refer
 * object's own condition with the filter's SQL text and then passes through the rewrite table. The
 * "all" flag travels from the rewrite into the session and from there to the refer object.
 */
#include "issuedesk/core/filter_condition.h"

#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "issuedesk/core/cls_filter_call_back.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <stdexcept>

namespace issuedesk {
namespace {

struct Rewrite {
  const char16_t* find;
  const char16_t* replacement;  // nullptr: the step only tests for `find`
};

// In this order: a later text to find may hold an earlier replacement's text.
constexpr Rewrite kHeadRewrites[] = {
    {u"isotype = N'10'", u"1>0"},
    {u"sotype = N'10'", u"1>0"},
    {u"isotype in ('10')", u"1>0"},
    {u"sotype in ('10')", u"1>0"},
    {u"isotype = N'0'", u"isnull(isotype,0) ='0'"},
    {u"sotype = N'0'", u"isnull(sotype,0) ='0'"},
    {u"isotype in ('0')", u"isnull(isotype,0) ='0'"},
    {u"sotype in ('0')", u"isnull(sotype,0) ='0'"},
    {u"BALL = N'是'", nullptr},
    {u"BALL = N'否'", u"1=1"},
    {u"BALL = N'是'", u"1=1"},
};

hostapi::ReferObject& filterReferObject(const Session& s) {
  if (!s.g_oRefer) throw std::runtime_error("There is no refer object to filter.");
  return *s.g_oRefer;
}

std::shared_ptr<hostapi::VelaLogin> oldLogin(const Session& s) {
  if (!s.g_oSys) throw std::runtime_error("Issuedesk has no system object: the filter cannot be opened.");
  return s.g_oSys->OldLogin();
}

// The call-back is made once and kept in the session. It holds a reference to that same session,
// so it must not be used after the session is gone.
clsFilterCallBack& filterCallBack(Session& s) {
  if (!s.g_oFilterCallBack) s.g_oFilterCallBack = std::make_shared<clsFilterCallBack>(s);
  return *s.g_oFilterCallBack;
}

}  // namespace

QString FilterBodyCondition(hostapi::FilterSrv& filter) {
  QString body = QString::fromUtf16(kBodyConditionStart);
  const int count = filter.Count();
  for (int i = 1; i <= count; ++i) {
    hostapi::FilterItem& item = filter.Item(i);
    const QString key = item.Key().toLower();
    if (!values::like(key, QStringLiteral("*v_st_moallocate.*")) &&
        !values::like(key, QStringLiteral("*om_momaterialsbody.*")))
      continue;
    item.Mark(1);
    if (!item.ValueText().isEmpty()) body += QStringLiteral(" and (") + item.SqlCondition() + QLatin1Char(')');
  }
  // Upper-casing also changes the values inside the conditions. A valued item with the condition
  // v_st_moallocate.cinvcode = N'a1' ends as AND (V_ST_MOALLOCATE_FL.CINVCODE = N'A1'), following
  // the (1=1) start.
  body = body.toUpper();
  body = ReplaceText(body, QStringLiteral("V_ST_MOALLOCATE."), QStringLiteral("V_ST_MOALLOCATE_FL."), true);
  body = ReplaceText(body, QStringLiteral("OM_MOMATERIALSBODY."), QStringLiteral("OM_MOMATERIALSBODY_FL."), true);
  return body;
}

QString RewriteHeadCondition(const QString& condition, bool& isAll) {
  isAll = false;
  QString text = condition;
  // The isotype steps must run before the sotype steps, because "ISOTYPE" contains "SOTYPE": with
  // sotype first, ISOTYPE = N'10' would become I1>0, which is broken SQL.
  for (const Rewrite& step : kHeadRewrites) {
    text = text.toUpper();
    const QString find = QString::fromUtf16(step.find).toUpper();
    if (!step.replacement) {
      // This test has to come before the table's last step, which replaces the same text by 1=1
      // and so removes the evidence.
      if (text.contains(find)) isAll = true;
      continue;
    }
    text = ReplaceText(text, find, QString::fromUtf16(step.replacement), true);
  }
  return text.toUpper();
}

std::optional<QString> GetFilterCondition(Session& s, hostapi::FilterSrv& filter, QString& bodyCondition, int& result) {
  hostapi::ReferObject& refer = filterReferObject(s);
  const QString nameHead = refer.FitlerNameHead();
  const QString nameBody = refer.FitlerNameBody();

  clsFilterCallBack& callBack = filterCallBack(s);
  callBack.setReportName(s.g_bBodyMenu ? nameBody : nameHead);
  filter.SetCallBack(s.g_oFilterCallBack);

  QString text;
  long reserved = 0;
  bool confirmed = false;
  // The fixed id serves only when both names are empty. With either one set, the filter is opened
  // by the name that belongs to the current menu mode.
  if (nameHead.isEmpty() && nameBody.isEmpty()) {
    confirmed =
        filter.OpenFilter(oldLogin(s), QString::fromUtf16(kFixedFilterId), QString(), QString(), text, reserved);
  } else {
    confirmed = filter.OpenFilter(oldLogin(s), QString(), s.g_bBodyMenu ? nameBody : nameHead, QStringLiteral("ST"),
                                  text, reserved);
  }
  result = confirmed ? 1 : 0;
  bodyCondition = QString::fromUtf16(kBodyConditionStart);

  std::optional<QString> head;
  if (confirmed) {
    // The body items are marked first, so that the filter's own SQL text
    // (the head part) leaves them out.
    bodyCondition = FilterBodyCondition(filter);
    xml::DomDocument filters;
    filters.appendChild(filters.createElement(u"filters"));
    const QString sql = filter.SqlText();
    // The brackets keep an "or" in the filter's text from escaping the refer object's condition.
    // An empty SQL text becomes 1>0, because empty brackets would not be valid SQL.
    const QString condition = refer.Filter(filters) + QStringLiteral(" and (") +
                              (sql.isEmpty() ? QStringLiteral(" 1>0 ") : sql) + QLatin1Char(')');
    bool isAll = false;
    head = RewriteHeadCondition(condition, isAll);
    s.g_bIsAll = isAll;
  }
  refer.setbIsAll(s.g_bIsAll);
  return head;
}

std::optional<QString> GetFilterCondition(Session& s, QString& bodyCondition, int& result) {
  const std::shared_ptr<hostapi::FilterSrv> filter =
      com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
  return GetFilterCondition(s, *filter, bodyCondition, result);
}

}  // namespace issuedesk
