#pragma once
// The host's key sets (HostKeySet, HostBizDataSet, HostActionSet): keys and
// texts carried as one text, a JSON object of texts. Keys are compared
// exactly; every value is kept as its text (null: empty).

#include "hostapi/workflow.h"

#include <QJsonObject>

namespace host::workflow {

class KeySetText final : public hostapi::KeySet {
 public:
  bool Load(const QString& text) override;
  QVariant Value(const QString& key) const override;
  void SetValue(const QString& key, const QVariant& value) override;
  QString Text() const override;

 private:
  QJsonObject keys_;
};

// Registers the three key-set classes.
void registerKeySetClasses();

}  // namespace host::workflow
