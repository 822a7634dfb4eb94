/*
 * Keeps a set of named texts as a JSON object, so that it can be handed on as one string: Load
 * replaces the set from such a string, and Text writes it back in compact form.
 */
#include "host/services/workflow/key_sets.h"

#include "platform/values/values.h"

#include <QJsonDocument>

namespace host::workflow {

bool KeySetText::Load(const QString& text) {
  // Emptied first: a refused text leaves no keys, not the earlier ones.
  keys_ = QJsonObject();
  if (text.trimmed().isEmpty()) return true;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject loaded = doc.object();
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    // One number, null or nested value refuses the whole text.
    if (!it.value().isString()) return false;
  }
  keys_ = loaded;
  return true;
}

// An unknown key gives a null variant, a key with empty text a non-null one.
QVariant KeySetText::Value(const QString& key) const {
  const auto it = keys_.constFind(key);
  return it == keys_.constEnd() ? QVariant() : QVariant(it.value().toString());
}

void KeySetText::SetValue(const QString& key, const QVariant& value) { keys_.insert(key, values::text(value)); }

QString KeySetText::Text() const { return QString::fromUtf8(QJsonDocument(keys_).toJson(QJsonDocument::Compact)); }

void registerKeySetClasses() {
  for (const char16_t* name :
       {hostapi::kKeySetClassName, hostapi::kBizDataSetClassName, hostapi::kActionSetClassName}) {
    const QString className = QString::fromUtf16(name);
    com::registerClassOnce(className, [] { return std::make_shared<KeySetText>(); });
  }
}

}  // namespace host::workflow
