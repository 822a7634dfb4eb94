#pragma once
// The date picker as a Qt calendar in a small dialog under the date box.

#include "hostapi/date_picker.h"

#include <QPointer>
#include <QString>

class QDate;

namespace host {

class DatePickerWidget : public hostapi::DatePicker {
 public:
  void setSeparator(const QString& separator) override { separator_ = separator; }
  void setDateBox(QWidget* box) override { box_ = box; }
  QString pick() override;

  // The text of a day as pick() gives it.
  QString dateText(const QDate& date) const;

 private:
  QString separator_ = QStringLiteral("-");
  QPointer<QWidget> box_;
};

}  // namespace host
