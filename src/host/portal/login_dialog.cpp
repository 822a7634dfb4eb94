/*
 * Shows the login form, attempts the login and keeps the result for the caller. OK leads to
 * tryLogIn, which reads the fields, checks that account and user are filled in, and closes the
 * dialog only after ClientLogin has returned a login. Visible texts come from the text service in
 * the language picked in the box, and retranslate refreshes them whenever that choice changes.
 * runLoginDialog wraps the whole course for callers that just want a login or null.
 */
#include "host/portal/login_dialog.h"

#include "host/account/login.h"
#include "host/services/text_service.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

// The order matters beyond display: the first entry is the fallback when no language is selected
// or a given one is unknown.
const QStringList& loginLanguages() {
  static const QStringList languages{QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en-us")};
  return languages;
}

// For example " zh_TW " becomes "zh-tw", while "fr-fr" is not in the list and gives an empty
// string.
QString normalizedLanguage(const QString& text) {
  QString region = text.trimmed().toLower();
  region.replace(u'_', u'-');
  return loginLanguages().contains(region) ? region : QString();
}

namespace {

// The key suffix of a region in the language names ("zh-cn" -> "zh-CN").
QString languageKeySuffix(const QString& region) {
  const int dash = region.indexOf(u'-');
  return region.left(dash) + u'-' + region.mid(dash + 1).toUpper();
}

}  // namespace

LoginDialog::LoginDialog(const LoginFields& initial, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LoginDialog"));
  setModal(true);

  titleLabel_ = new QLabel(this);
  QFont titleFont = titleLabel_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  titleFont.setBold(true);
  titleLabel_->setFont(titleFont);

  accountLabel_ = new QLabel(this);
  userLabel_ = new QLabel(this);
  passwordLabel_ = new QLabel(this);
  dateLabel_ = new QLabel(this);
  languageLabel_ = new QLabel(this);

  account_ = new QLineEdit(this);
  account_->setObjectName(QStringLiteral("account"));
  account_->setMinimumWidth(360);
  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("user"));
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  date_ = new QDateEdit(this);
  date_->setObjectName(QStringLiteral("date"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("language"));
  // The entries start without text and carry the region as item data; retranslate fills in the
  // names, and language() reads the data, so the choice does not depend on what is displayed.
  for (const QString& region : loginLanguages()) language_->addItem(QString(), region);

  accountLabel_->setBuddy(account_);
  userLabel_->setBuddy(user_);
  passwordLabel_->setBuddy(password_);
  dateLabel_->setBuddy(date_);
  languageLabel_->setBuddy(language_);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->addRow(accountLabel_, account_);
  form->addRow(userLabel_, user_);
  form->addRow(passwordLabel_, password_);
  form->addRow(dateLabel_, date_);
  form->addRow(languageLabel_, language_);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("error"));
  error_->setWordWrap(true);
  // Messages can come from outside this class, so they are shown literally and never interpreted
  // as rich text.
  error_->setTextFormat(Qt::PlainText);
  error_->setStyleSheet(QStringLiteral("color: #b00020;"));
  error_->hide();

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  cancel_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  // The accept role runs the login instead of closing the dialog; tryLogIn calls accept itself
  // when it succeeds.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryLogIn(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected after the labels and buttons exist, because retranslate writes to all of them, and
  // setFields below can already trigger it.
  connect(language_, &QComboBox::currentIndexChanged, this, [this] { retranslate(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  layout->addWidget(titleLabel_);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addStretch(1);
  layout->addWidget(buttons);

  setFields(initial);
  // Needed even after setFields: if the language stays at the first entry, the index does not
  // change, no signal comes, and the labels would remain empty.
  retranslate();
  // With a user already given, the password is the next thing to type.
  if (user_->text().isEmpty())
    user_->setFocus();
  else
    password_->setFocus();
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::text(const char* key) const {
  return textService().GetResString(QString::fromLatin1(key), language());
}

QString LoginDialog::language() const {
  const QString region = language_->currentData().toString();
  return region.isEmpty() ? loginLanguages().front() : region;
}

// The language names are themselves translated, so the entries of the box are rewritten along with
// the labels. An error already on display keeps the language it was made in until the next
// attempt.
void LoginDialog::retranslate() {
  setWindowTitle(text("Wareside.Host.Login.Title"));
  titleLabel_->setText(QStringLiteral("Wareside  ") + text("Wareside.Host.Login.Title"));
  accountLabel_->setText(text("Wareside.Host.Login.Account"));
  userLabel_->setText(text("Wareside.Host.Login.User"));
  passwordLabel_->setText(text("Wareside.Host.Login.Password"));
  dateLabel_->setText(text("Wareside.Host.Login.Date"));
  languageLabel_->setText(text("Wareside.Host.Login.Language"));
  ok_->setText(text("Wareside.Host.Login.LogIn"));
  cancel_->setText(text("Wareside.Host.Login.Cancel"));
  const QString lang = language();
  // With the signals of the box blocked, rewriting its entries cannot lead back into this method.
  const QSignalBlocker block(language_);
  for (int i = 0; i < language_->count(); ++i) {
    const QString key = QStringLiteral("Wareside.Host.Login.Language.") + languageKeySuffix(language_->itemData(i).toString());
    language_->setItemText(i, textService().GetResString(key, lang));
  }
}

// Account and user lose surrounding blanks, but the password is taken exactly as typed, since
// blanks may belong to it.
LoginFields LoginDialog::fields() const {
  LoginFields f;
  f.connectionText = account_->text().trimmed();
  f.user = user_->text().trimmed();
  f.password = password_->text();
  f.date = date_->date();
  f.language = language();
  return f;
}

void LoginDialog::setFields(const LoginFields& f) {
  account_->setText(f.connectionText);
  user_->setText(f.user);
  password_->setText(f.password);
  // An invalid date stands for today, so the date field always starts with a usable value.
  date_->setDate(f.date.isValid() ? f.date : QDate::currentDate());
  // An unknown language normalises to an empty string, which matches no entry; the index of -1
  // then becomes 0, the first language.
  const int index = language_->findData(normalizedLanguage(f.language));
  language_->setCurrentIndex(index < 0 ? 0 : index);
}

// An empty text hides the label, so it takes up no room in the layout.
void LoginDialog::setErrorText(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

QString LoginDialog::errorText() const { return error_->text(); }

bool LoginDialog::tryLogIn() {
  const LoginFields f = fields();
  // Dropped before any check, so that after a failed attempt login() is null and not the result of
  // an earlier one.
  login_.reset();
  // The account is checked before the user, and the first one missing gets the focus. An empty
  // password is not refused here but passed on to the login.
  if (f.connectionText.isEmpty()) {
    setErrorText(text("Wareside.Host.Login.AccountRequired"));
    account_->setFocus();
    return false;
  }
  if (f.user.isEmpty()) {
    setErrorText(text("Wareside.Host.Login.UserRequired"));
    user_->setFocus();
    return false;
  }
  QString error;
  auto login = ClientLogin::logIn(f.connectionText, f.user, f.password, f.date.toString(QStringLiteral("yyyy-MM-dd")),
                                  f.language, &error);
  if (!login) {
    setErrorText(error);
    // The password is selected so that typing replaces it; the other fields keep their contents
    // for the next try.
    password_->selectAll();
    password_->setFocus();
    return false;
  }
  setErrorText(QString());
  // Stored before accept, so the login is already there for whatever reacts to the dialog closing.
  login_ = std::move(login);
  accept();
  return true;
}

// The dialog lives only for this call. The returned shared pointer keeps the login alive after it
// is gone.
std::shared_ptr<ClientLogin> runLoginDialog(const LoginFields& initial, const QString& error, QWidget* parent) {
  LoginDialog dialog(initial, parent);
  dialog.setErrorText(error);
  if (ui::runDialog(dialog) != QDialog::Accepted) return nullptr;
  return dialog.login();
}

}  // namespace host
