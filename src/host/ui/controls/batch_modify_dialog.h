#pragma once
// The grid's batch-modify dialog for a column whose values come from a
// reference: the column's caption, a value box the clerk may type into, a
// reference button ("browse") that asks the grid's handler for a value, and
// OK and Cancel. The value box is named "value" for tests.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QToolButton;

namespace host {

class BatchModifyDialog : public QDialog {
 public:
  // `browse` gets the value shown and gives the value to show.
  BatchModifyDialog(const QString& caption, std::function<QString(const QString&)> browse, QWidget* parent = nullptr);

  QString value() const;
  QLineEdit* valueEdit() const { return value_; }
  QToolButton* browseButton() const { return browse_; }

 private:
  QLineEdit* value_ = nullptr;
  QToolButton* browse_ = nullptr;
};

}  // namespace host
