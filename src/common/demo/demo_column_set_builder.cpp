/*
 * Collects a list's columns in call order into one DemoColumnSet, which build() returns as a copy.
 * Adding methods append, while editable and orderBy only change columns that are already there, so
 * they belong at the end of the chain.
 */
#include "common/demo/demo_column_set_builder.h"

namespace demo {

DemoColumnSetBuilder::DemoColumnSetBuilder(const char* key, const QString& name) {
  set_.key = QString::fromLatin1(key);
  set_.name = name;
}

DemoColumnSetBuilder& DemoColumnSetBuilder::col(const char* field, const QString& caption, int width, Show shown,
                                                Sum sum, const char* expression) {
  set_.columns.emplace_back(QString::fromLatin1(field), caption, width, shown == Shown, sum == Summed,
                            expression ? QString::fromLatin1(expression) : QString());
  return *this;
}

DemoColumnSetBuilder& DemoColumnSetBuilder::tick(const char* expression) {
  // The field name is fixed, and the column is shown but never summed.
  return col("selcol", QStringLiteral("选择"), 40, Shown, NoSum, expression);
}

DemoColumnSetBuilder& DemoColumnSetBuilder::qty(const char* field, const QString& caption, int width, Show shown,
                                                const char* expression) {
  return col(field, caption, width, shown, Summed, expression);
}

DemoColumnSetBuilder& DemoColumnSetBuilder::hidden(const char* field, const QString& caption, const char* expression) {
  return col(field, caption, 80, Hidden, NoSum, expression);
}

// Both ends are included, and from > to adds nothing. With from 22, to 24 and offset 21 the fields
// end in 22 to 24 but the captions in 1 to 3.
DemoColumnSetBuilder& DemoColumnSetBuilder::series(const char* field, const char* source, const QString& caption,
                                                   int from, int to, int captionOffset) {
  for (int n = from; n <= to; ++n)
    set_.columns.emplace_back(QString::fromLatin1(field) + QString::number(n),
                              caption + QString::number(n - captionOffset), 80, false, false,
                              source ? QString::fromLatin1(source) + QString::number(n) : QString());
  return *this;
}

// Names match exactly, case included; one without a column is skipped silently.
DemoColumnSetBuilder& DemoColumnSetBuilder::editable(std::initializer_list<const char*> fields) {
  for (const char* field : fields)
    for (hostapi::DemoColumn& column : set_.columns)
      if (column.field == QLatin1String(field)) column.editable = true;
  return *this;
}

DemoColumnSetBuilder& DemoColumnSetBuilder::orderBy(std::initializer_list<const char*> fields) {
  int position = 1;
  for (const char* field : fields)
    for (hostapi::DemoColumn& column : set_.columns)
      if (column.field == QLatin1String(field)) column.orderPos = position++;
  return *this;
}

}  // namespace demo
