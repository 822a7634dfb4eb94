/*
 * Tests the date picker by answering its modal calendar from a script instead of a person. Each
 * case fills the text box, queues a scripted answer, calls pick() and checks both the returned
 * text and the day the calendar opened on. A last test checks that the hostapi factory hands out
 * the host's widget.
 */
#include "host/ui/controls/date_picker_widget.h"
#include "host/ui/controls/register_controls.h"

#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QLineEdit>

#include <memory>
#include <optional>

namespace {

// The clerk's part: reads the day the calendar opened on, then chooses
// `choose` (OK) or closes the calendar (nullopt).
ui::ScriptedUi::DialogScript clerk(QDate* openedOn, std::optional<QDate> choose) {
  // The lambda keeps the pointer, not the date, so the caller's QDate must outlive the dialog.
  return [openedOn, choose](QDialog& dialog) {
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    // Without a calendar openedOn stays an invalid date, so the caller's check of the opening day
    // fails too.
    if (calendar == nullptr) return int(QDialog::Rejected);
    *openedOn = calendar->selectedDate();
    if (!choose) return int(QDialog::Rejected);
    calendar->setSelectedDate(*choose);
    return int(QDialog::Accepted);
  };
}

TEST(DatePicker, TheChosenDayComesBackWithTheSeparatorAndACancelKeepsTheBoxText) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  QLineEdit box;
  struct Case {
    QString boxText;
    QString separator;
    std::optional<QDate> choose;
    QDate opensOn;
    QString answer;
  };
  // Empty or unreadable text opens the calendar on today. A chosen day is written with a
  // four-digit year, so year 999 gives "0999-01-02", while a cancel returns the box text
  // unchanged, even when empty.
  const Case cases[] = {
      {"2025-11-30", "-", QDate(2026, 3, 5), QDate(2025, 11, 30), "2026-03-05"},
      {"", "-", QDate(2026, 12, 31), QDate::currentDate(), "2026-12-31"},
      {"not a date", "-", QDate(999, 1, 2), QDate::currentDate(), "0999-01-02"},
      {"2025/07/04", "/", QDate(2024, 2, 29), QDate(2025, 7, 4), "2024/02/29"},
      {"2025-11-30", "-", std::nullopt, QDate(2025, 11, 30), "2025-11-30"},
      {"", "-", std::nullopt, QDate::currentDate(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxText.toStdString() + " " + c.answer.toStdString());
    box.setText(c.boxText);
    host::DatePickerWidget picker;
    picker.setSeparator(c.separator);
    picker.setDateBox(&box);
    QDate openedOn;
    // The answer is queued before pick(), which opens the dialog and returns only once it has
    // closed.
    script.answerDialog(clerk(&openedOn, c.choose), QStringLiteral("datePicker"));
    EXPECT_EQ(picker.pick(), c.answer);
    EXPECT_EQ(openedOn, c.opensOn);
  }
  EXPECT_TRUE(script.faults().isEmpty());
}

TEST(DatePicker, ComponentsGetItThroughHostapi) {
  host::registerControls();
  const std::unique_ptr<hostapi::DatePicker> picker(hostapi::createDatePicker());
  ASSERT_NE(dynamic_cast<host::DatePickerWidget*>(picker.get()), nullptr);
}

}  // namespace
