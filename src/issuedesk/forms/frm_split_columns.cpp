// The split list's columns: the result list's column set of the mode, the
// refer object's number formats, and the column bounds of the Enter key.

#include "issuedesk/forms/frm_split_form.h"

#include "common/module/pass_over.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace issuedesk {
namespace {

// A column's flag as the list reads it: shown unless bVisible says otherwise.
bool flagOf(const xml::Node& column) {
  const std::optional<QString> visible = column.getAttribute(u"bVisible");
  if (!visible) return true;
  const QString v = visible->trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("-1");
}

}  // namespace

void SplitForm::LoadLMString() {
  const Session& s = session();
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  const auto login = s.g_oSys->OldLogin();
  if (!login) throw std::runtime_error("The system object has no login.");
  auto service = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
  // The result list's own column-set user, so that the split list shows the
  // columns the clerk set for the result list.
  service->init(login->KoDbName(), columnSetUser(s.g_sReferType, login->cUserId()));
  service->setColMode(s.g_oRefer->ColSetKeyResult(split::columnSetKeyArgument(mode())), 0, 0);
  const QString columnSet = service->getColInfo();
  list_->InitHead(columnSet);
  SetListFormats(*list_);
  xml::DomDocument doc;
  if (!doc.loadXML(columnSet)) throw std::runtime_error("The column set is not XML.");
  std::vector<std::pair<int, bool>> columns;
  for (const xml::Node& column : doc.selectNodes(QStringLiteral("//VelaColSet/Data/ColSet"))) {
    const QString field = column.getAttribute(u"cFld").value_or(QString());
    if (field.isEmpty()) continue;
    columns.emplace_back(list_->GridColIndex(field), flagOf(column));
  }
  bounds_ = split::columnBounds(columns);
}

void SplitForm::SetListFormats(hostapi::VouchList& list) {
  // Step by step: a column without a name or a format is passed over.
  modsvc::passOver([&] {
    if (!domListFormat_.isNull() && !domListFormat_.documentElement().isNull()) {
      for (const xml::Node& col : domListFormat_.documentElement().selectNodes(QStringLiteral("//formats/col"))) {
        const std::optional<QString> name = col.getAttribute(u"name");
        const std::optional<QString> format = col.getAttribute(u"format");
        if (!name || !format) continue;
        modsvc::passOver([&] { list.SetFormatString(*name, *format); });
      }
    }
  });
  modsvc::passOver([&] {
    if (session().g_sReferType == QLatin1String("clseqworkapprefer"))
      list.SetFormatString(QStringLiteral("fCurNum"), session().g_oSys->GetAccount()->FormatQuanDecString());
  });
}

bool SplitForm::BProxyWh(const QString& warehouseCode) { return lookups::BProxyWh(session(), warehouseCode); }

}  // namespace issuedesk
