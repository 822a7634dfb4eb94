/*
 * Builds a small modal form around one text box, whose content the clerk types or has replaced by
 * the browse handler, and which the caller reads through value().
 */
#include "host/ui/controls/batch_modify_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace host {

BatchModifyDialog::BatchModifyDialog(const QString& caption, std::function<QString(const QString&)> browse,
                                     QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BatchModifyDialog"));
  setWindowTitle(QStringLiteral("批量修改"));
  auto* label = new QLabel(caption, this);
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("value"));
  label->setBuddy(value_);
  browse_ = new QToolButton(this);
  browse_->setObjectName(QStringLiteral("browse"));
  browse_->setText(QStringLiteral("..."));
  // The handler is moved into the connection and lives as long as it does. Its answer replaces the
  // text even when empty, so a handler that was cancelled has to give back the text it received.
  // Without a handler the click only returns the focus to the box.
  connect(browse_, &QToolButton::clicked, this, [this, browse = std::move(browse)] {
    if (browse) value_->setText(browse(value_->text()));
    value_->setFocus();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(value_, 1);
  row->addWidget(browse_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

QString BatchModifyDialog::value() const { return value_->text(); }

}  // namespace host
