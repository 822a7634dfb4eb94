// The stock search lists' columns and formats: the column set of each list,
// then the formats by caption, by the refer object's list formats and by
// column name, in that order, so that the last one given for a column holds.
#include "issuedesk/forms/frm_search_stock.h"

#include "common/module/pass_over.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/system_services.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/searchstock.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk {

namespace {

const QString kColumnSetClass = QStringLiteral("VelaColset.clsColSet");

hostapi::QsLogin& sys(const Session& s) {
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  return *s.g_oSys;
}

}  // namespace

void SearchStockForm::LoadLMString(short side) {
  try {
    if (!searchstock_ || !session().g_oRefer) return;
    hostapi::ReferObject& refer = *session().g_oRefer;
    auto login = sys(session()).OldLogin();
    if (!login) throw std::runtime_error("The system object has no login.");
    auto service = com::create<hostapi::ColumnSetService>(kColumnSetClass);
    service->init(login->KoDbName(), login->cUserId());
    const QString key = side == 0 ? refer.ColSetKeyLeft() : refer.ColSetKeyRight();
    // No column set: the list keeps its columns and formats.
    if (key.isEmpty()) return;
    service->setColMode(key);
    hostapi::VouchList& list = side == 0 ? searchstock_->VouchListLeft() : searchstock_->VouchListRight();
    if (side == 0) {
      refer.setColSetOrderLeft(service->GetOrderString());
      refer.setColSetSqlLeft(service->GetSqlString());
      searchstock_->LeftColSetXml = service->getColInfo();
      list.InitHead(searchstock_->LeftColSetXml);
    } else {
      refer.setColSetOrderRight(service->GetOrderString());
      refer.setColSetSqlRight(service->GetSqlString());
      searchstock_->RightColSetXml = service->getColInfo();
      list.InitHead(searchstock_->RightColSetXml);
    }
    FormatByCaptions(list, key);
    FormatColumns(list);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void SearchStockForm::FormatByCaptions(hostapi::VouchList& list, const QString& key) {
  const Formats f = formats();
  hostapi::VouchList& right = searchstock_->VouchListRight();
  db::Recordset rs = db::openText(
      sys(session()).AccountConnection(),
      QStringLiteral("select distinct cfld,ccaption from aa_columndic_base where LocaleID=N'zh-CN' and ckey=?"),
      {{QString(), key, db::DataType::VarWChar}});
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
    const QString field = rs.Fields(QStringLiteral("cfld")).Value().toString();
    const QString caption = rs.Fields(QStringLiteral("ccaption")).Value().toString();
    // The account's formats as read before the captions; amounts and dates have fixed ones.
    const ColumnKind kind = ColumnKindOfCaption(caption);
    if (kind == ColumnKind::Quantity) {
      list.SetFormatString(field, f.quantity);
    } else if (kind == ColumnKind::Pieces) {
      list.SetFormatString(field, f.pieces);
    } else if (kind == ColumnKind::Price) {
      list.SetFormatString(field, f.price);
    } else if (kind == ColumnKind::Rate) {
      list.SetFormatString(field, f.rate);
    } else if (kind != ColumnKind::None) {
      list.SetFormatString(field, FormatOfKind(session(), kind));
    } else {
      // A caption of no family sets the stock columns: the right list's
      // whichever list is being prepared, the allocation on this one.
      right.SetFormatString(QStringLiteral("fAvaQuantity"), f.quantity);
      right.SetFormatString(QStringLiteral("Qty_yzsl"), f.quantity);
      right.SetFormatString(QStringLiteral("Qty_kyjs"), f.pieces);
      right.SetFormatString(QStringLiteral("Qty_yzjs"), f.pieces);
      list.SetFormatString(QStringLiteral("Qty_cksl"), f.quantity);
      list.SetFormatString(QStringLiteral("Qty_ckjs"), f.pieces);
    }
  }
  if (rs.State() == db::adStateOpen) rs.Close();
  list.DoFormat();
}

void SearchStockForm::FormatColumns(hostapi::VouchList& list) {
  modsvc::passOver([&] {
    if (!domFormat_.isNull()) {
      for (const xml::Node& col : domFormat_.selectNodes(QStringLiteral("//formats/col"))) {
        // A column without a name or a format is passed over.
        modsvc::passOver([&] {
          const std::optional<QString> name = col.getAttribute(u"name");
          const std::optional<QString> format = col.getAttribute(u"format");
          if (name && format) list.SetFormatString(*name, *format);
        });
      }
    }
  });
  // The name rules the refer form's lists use, the user-defined fields'
  // formats among them, then DoFormat.
  ApplyColumnFormats(session(), list);
}

}  // namespace issuedesk
