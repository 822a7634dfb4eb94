#pragma once
// The host's date picker: a calendar that opens under a date box and gives
// the chosen day back as text. A component makes one with
// hostapi::createDatePicker() when the clerk asks for it and deletes it
// afterwards; the host installs the factory at start.

#include "hostapi/control_factory.h"

#include <QString>

#include <utility>

class QWidget;

namespace hostapi {

class DatePicker {
 public:
  virtual ~DatePicker() = default;
  // What stands between year, month and day in the text given back.
  virtual void setSeparator(const QString& separator) = 0;
  // The date box: the calendar opens under it, on the day it shows (today
  // when it shows no date).
  virtual void setDateBox(QWidget* box) = 0;
  // Lets the clerk choose a day: year, month and day as 4, 2 and 2 digits
  // with the separator between them. When the clerk closes the calendar
  // without choosing, the box's text as it was, so that the box keeps it.
  virtual QString pick() = 0;
};

// Created through the host's factory: see control_factory.h (the picker is
// not a widget: its caller deletes it).
using DatePickerFactory = ControlFactory<DatePicker>::Make;
inline void setDatePickerFactory(DatePickerFactory factory) { ControlFactory<DatePicker>::install(std::move(factory)); }
inline DatePicker* createDatePicker(QWidget* parent = nullptr) {
  return ControlFactory<DatePicker>::create(parent, "date picker");
}

}  // namespace hostapi
