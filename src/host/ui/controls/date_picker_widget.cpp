/*
 * Asks for a day in a modal calendar and returns it as text, without writing to the date box
 * itself. pick() reads the box for the starting day and for the text to give back on cancel, and
 * dateText() formats the choice with the current separator.
 */
#include "host/ui/controls/date_picker_widget.h"

#include "platform/ui/services.h"
#include "platform/values/dates.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace host {

// The separator fills both %2 places: 7 March 2024 gives "2024-03-07" with "-", and "20240307"
// with an empty separator.
QString DatePickerWidget::dateText(const QDate& date) const {
  return QStringLiteral("%1%2%3%2%4")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(separator_)
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString DatePickerWidget::pick() {
  // A box that is gone or is no line edit counts as empty text.
  auto* edit = qobject_cast<QLineEdit*>(box_.data());
  const QString before = edit != nullptr ? edit->text() : QString();
  QDialog dialog(box_ != nullptr ? box_->window() : nullptr);
  dialog.setObjectName(QStringLiteral("datePicker"));
  dialog.setWindowTitle(QStringLiteral("日期"));
  auto* calendar = new QCalendarWidget(&dialog);
  calendar->setObjectName(QStringLiteral("calendar"));
  calendar->setGridVisible(true);
  // The box's date when it holds one ("-" or "/" between the parts).
  QString shown = before.trimmed();
  // An empty search text would match between all characters, so "-" is replaced by itself instead.
  // With separator ".", "2024.03.07" becomes "2024-03-07" before it is parsed.
  shown.replace(separator_.isEmpty() ? QStringLiteral("-") : separator_, QStringLiteral("-"));
  const QDateTime at = values::dateTimeFromText(shown);
  // Text that is no date opens the calendar on today.
  calendar->setSelectedDate(at.isValid() ? at.date() : QDate::currentDate());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(calendar);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A double click or Enter on a day chooses it.
  QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
  if (box_ != nullptr) dialog.move(box_->mapToGlobal(QPoint(0, box_->height())));
  // Cancelling gives back the original text, untrimmed.
  if (ui::runDialog(dialog) != QDialog::Accepted) return before;
  return dateText(calendar->selectedDate());
}

}  // namespace host
