/*
 * Prepares the items of a filter before the clerk sees it. Every filter gets the "creatvouchstyle"
 * flag, but only one whose name matches a workbench filter, in any letter case, goes on to the
 * loop over its items. There the item's lower-cased key picks the preset, and the account option
 * is reached through the session's system object.
 */
#include "issuedesk/core/cls_filter_call_back.h"

#include "hostapi/login.h"
#include "issuedesk/session.h"

#include <stdexcept>

namespace issuedesk {
namespace {

bool isWorkbenchFilter(const QString& name) {
  for (const char16_t* known : {kFilterHeadProduction, kFilterBodyProduction, kFilterHeadOutsourcing}) {
    if (name.compare(QString::fromUtf16(known), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The option is read afresh for every item, as the account may be another
// by the next call.
bool redComplementOn(const Session& s) {
  if (!s.g_oSys)
    throw std::runtime_error("Issuedesk has no system object: the filter cannot read the account's options.");
  const std::shared_ptr<hostapi::Account> account = s.g_oSys->GetAccount();
  if (!account)
    throw std::runtime_error("The system object has no account: the filter cannot read the account's options.");
  return account->AccountInfo(QStringLiteral("IsRedComplement"))
             .toString()
             .compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QVariant clsFilterCallBack::CallBack_FilterInit(hostapi::FilterSrv& objFilter) {
  objFilter.SetItemFlag(QStringLiteral("creatvouchstyle"), true);
  if (!isWorkbenchFilter(objFilter.FilterName().toUpper())) return QVariant();
  const int count = objFilter.Count();
  // The filter counts its items from 1, so the last index is the count itself.
  for (int i = 1; i <= count; ++i) {
    hostapi::FilterItem& item = objFilter.Item(i);
    const QString key = item.Key().toLower();
    // The option is read before the key is compared, so a missing system object or account throws
    // at the first item, even in a filter without "ball".
    if (redComplementOn(session_) && key == QLatin1String("ball")) item.SetValue(QStringLiteral("是"));
    if (key == QLatin1String("isotype") || key == QLatin1String("sotype"))
      item.SetValueList(QStringLiteral("0,1,3,4,5,6,10"));
  }
  return QVariant();
}

}  // namespace issuedesk
