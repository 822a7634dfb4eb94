#pragma once
// The host's general filter service: the filter's items from the account,
// started from the user's saved defaults, the caller's call-back, then the
// dialog; and the set-up dialog that keeps those defaults. The dialogs are
// the installed FilterDialogs (filter_dialogs.h).

#include "host/services/filter/filter_items.h"
#include "hostapi/filter.h"

#include <memory>

namespace host::filter {

class FilterService final : public hostapi::FilterSrv {
 public:
  bool OpenFilter(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId, const QString& name,
                  const QString& subsysId, QString& text, long& reserved) override;
  bool OpenFilterConfig(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId, const QString& name,
                        QString& subsysId, QVariant& result, QVariant& reserved) override;
  void SetCallBack(std::shared_ptr<hostapi::FilterCallBack> callBack) override { callBack_ = std::move(callBack); }
  QString FilterName() const override { return items_.name; }
  int Count() const override { return items_.count(); }
  hostapi::FilterItem& Item(int index) override { return items_.at(index); }
  QString SqlText() const override { return items_.sqlText(); }
  void SetItemFlag(const QString& key, bool flag) override { items_.setFlag(key, flag); }

  // The open filter's id (after OpenFilter).
  QString FilterId() const { return items_.id; }

 private:
  std::shared_ptr<hostapi::FilterCallBack> callBack_;
  Items items_;
};

// Registers "KoGeneralFilter.FilterSrv" (once).
void registerFilterClass();

}  // namespace host::filter
