// The split list's hot keys: the batch (Ctrl+B) and inbound-voucher (Ctrl+Q)
// reference of the current row, a pass of either over every row (Ctrl+E,
// Ctrl+O) with what the references had to say, and Enter in the last cell,
// which adds a row.

#include "issuedesk/forms/frm_split_form.h"

#include "common/module/pass_over.h"
#include "hostapi/stock_refer.h"
#include "issuedesk/mod_main.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

#include <QDialog>

#include <exception>

namespace issuedesk {
namespace {

// A pass of the reference service: switched on for its life; switched off,
// and the window enabled again, however the pass ends.
class ReferencePass {
 public:
  ReferencePass(hostapi::StockReferService& service, std::shared_ptr<hostapi::VelaLogin> login, bool inbound,
                QWidget* window)
      : service_(service), login_(std::move(login)), inbound_(inbound), window_(window) {
    switchTo(true);
    window_->setEnabled(false);
  }
  ~ReferencePass() {
    modsvc::passOverOrShow([&] { switchTo(false); }, ShowError);
    window_->setEnabled(true);
  }
  ReferencePass(const ReferencePass&) = delete;
  ReferencePass& operator=(const ReferencePass&) = delete;

 private:
  void switchTo(bool on) {
    if (inbound_)
      service_.TrackVouchPass(login_, on);
    else
      service_.TrackBatchPass(login_, on);
  }
  hostapi::StockReferService& service_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  bool inbound_;
  QWidget* window_;
};

}  // namespace

void SplitForm::HotKey(int& keyCode, int shift) {
  const split::HotKey key = split::hotKeyOf(keyCode, shift);
  if (key == split::HotKey::None) return;
  try {
    if (key == split::HotKey::Enter) {
      if (list_->Row() != list_->rows() - 1 || list_->col() != bounds_.last) return;
      OnCommand(0, QStringLiteral("tlbadd"), QString());
      list_->setRow(list_->rows() - 1);
      list_->setCol(bounds_.first);
      return;
    }
    const bool inbound = key == split::HotKey::VouchRow || key == split::HotKey::VouchPass;
    const QString column = inbound ? QStringLiteral("cinvouchcode") : QStringLiteral("cBatch");
    if (key == split::HotKey::BatchRow || key == split::HotKey::VouchRow) {
      xml::DomDocument doc = list_->GetListDom(false);
      QString info;
      Refrence(true, column, false, QString(), info, list_->Row(), doc);
      redisplay(doc);
      keyCode = 0;
      return;
    }
    QString report;
    {
      auto service = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
      const ReferencePass pass(*service, hostLogin(), inbound, dialog_);
      xml::DomDocument doc = list_->GetListDom(false);
      // The last row first: rows a reference adds go to the end, so the rows
      // still to come keep their places.
      const int last = list_->rows() - 1;
      for (int i = last; i >= 1; --i) {
        setNowResultRow(i);
        QString info;
        Refrence(true, column, true, QString(), info, i, doc);
        split::addToReport(report, info);
      }
      redisplay(doc);
    }
    if (!report.isEmpty()) ShowMessage(report, ui::OkOnly);
    keyCode = 0;
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace issuedesk
