#pragma once
// A filter service and its items for tests of an entry that shows the host's
// filter: the items are the test's, each a key with a value whose condition
// is "key = N'value'"; the dialog is confirmed or cancelled as the test
// says, and the call-back the entry hands over is kept for the test.

#include "hostapi/filter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

class FakeFilterItem final : public hostapi::FilterItem {
 public:
  FakeFilterItem(QString key, QString value) : key_(std::move(key)), value_(std::move(value)) {}
  QString Key() const override { return key_; }
  QString Caption() const override { return key_; }
  QString ValueText() const override { return value_; }
  QString SqlCondition() const override {
    return value_.isEmpty() ? QString() : key_ + QStringLiteral(" = N'") + value_ + QLatin1Char('\'');
  }
  void Mark(int value) override { mark = value; }
  void SetValue(const QString& text) override { value_ = text; }
  void SetValueList(const QString&) override {}
  int mark = 0;

 private:
  QString key_, value_;
};

class FakeFilter final : public hostapi::FilterSrv {
 public:
  bool OpenFilter(std::shared_ptr<hostapi::VelaLogin>, const QString&, const QString& name, const QString&, QString&,
                  long&) override {
    ++opened;
    nameSeen = name;
    return confirm;
  }
  void SetCallBack(std::shared_ptr<hostapi::FilterCallBack> c) override { callBack = std::move(c); }
  QString FilterName() const override { return nameSeen; }
  int Count() const override { return static_cast<int>(items.size()); }
  hostapi::FilterItem& Item(int index) override { return items.at(static_cast<size_t>(index - 1)); }
  // The conditions of the items not marked, joined by "and".
  QString SqlText() const override {
    QStringList parts;
    for (const FakeFilterItem& i : items)
      if (i.mark == 0 && !i.SqlCondition().isEmpty()) parts << i.SqlCondition();
    return parts.join(QStringLiteral(" and "));
  }
  void SetItemFlag(const QString&, bool) override {}

  std::vector<FakeFilterItem> items;
  bool confirm = true;
  int opened = 0;
  QString nameSeen;
  std::shared_ptr<hostapi::FilterCallBack> callBack;
};

}  // namespace testsupport
