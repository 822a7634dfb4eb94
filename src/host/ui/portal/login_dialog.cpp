/*
 * Collects the login fields, checks them and performs the login from inside the dialog. The
 * account box carries the data: each item holds its connection text, id and name in item roles,
 * and its visible caption is derived from them whenever the language changes. The OK button leads
 * to tryLogIn, which alone accepts the dialog, so a refusal leaves it open with the reason under
 * the fields. The resulting login is kept in a shared pointer, which runLoginDialog hands on after
 * the dialog closes.
 */
#include "host/ui/portal/login_dialog.h"

#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

// The order matters: the first entry is the fallback of language() and of setFields.
const QStringList& loginLanguages() {
  static const QStringList languages{QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en-us")};
  return languages;
}

QString normalizedLanguage(const QString& text) {
  // " EN_us " becomes "en-us" and is accepted; "en" alone is not in the list and gives an empty
  // text.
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

// The connection text sits in Qt::UserRole, where addItem puts its data, so the further roles
// start one above it.
constexpr int kAccountIdRole = Qt::UserRole + 1;
constexpr int kAccountNameRole = Qt::UserRole + 2;

// An index of -1 gives an account with empty texts, since the box has no data there.
KnownAccount accountOfItem(const QComboBox* box, int index) {
  KnownAccount a;
  a.connectionText = box->itemData(index).toString();
  a.accountId = box->itemData(index, kAccountIdRole).toString();
  a.accountName = box->itemData(index, kAccountNameRole).toString();
  return a;
}

void addAccountItem(QComboBox* box, const KnownAccount& account) {
  // The item starts without a caption because that depends on the language; retranslate or
  // selectAccount must set it afterwards.
  box->addItem(QString(), account.connectionText);
  const int index = box->count() - 1;
  box->setItemData(index, account.accountId, kAccountIdRole);
  box->setItemData(index, account.accountName, kAccountNameRole);
  const QString path = accountPathOf(account.connectionText);
  box->setItemData(index, path.isEmpty() ? account.connectionText : path, Qt::ToolTipRole);
}

// The text with a zero-width space in every run of 24 characters without a
// blank, so that a long path or id wraps instead of widening the dialog.
QString wrappable(const QString& text) {
  constexpr int kRun = 24;
  QString out;
  out.reserve(text.size() + text.size() / kRun);
  int run = 0;
  for (const QChar c : text) {
    out += c;
    run = c.isSpace() ? 0 : run + 1;
    // A run of 50 characters gets a break after the 24th and the 48th. When the 24th is the first
    // half of a surrogate pair, the break waits for the second half, so that the pair is not torn
    // apart.
    if (run >= kRun && !c.isHighSurrogate()) {
      out += QChar(0x200B);
      run = 0;
    }
  }
  return out;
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

  account_ = new QComboBox(this);
  account_->setObjectName(QStringLiteral("account"));
  account_->setMinimumWidth(280);
  // A long account name is cut short in the box, not the dialog made wide.
  account_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  account_->setMinimumContentsLength(24);
  chooseFile_ = new QPushButton(this);
  chooseFile_->setObjectName(QStringLiteral("chooseAccountFile"));
  // Keeps the Enter key in a field from opening the file chooser instead of logging in.
  chooseFile_->setAutoDefault(false);
  connect(chooseFile_, &QPushButton::clicked, this, [this] { chooseAccountFile(); });
  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("user"));
  user_->setMaxLength(kMaxUserIdLength);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  date_ = new QDateEdit(this);
  date_->setObjectName(QStringLiteral("date"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("language"));
  for (const QString& region : loginLanguages()) language_->addItem(QString(), region);

  accountLabel_->setBuddy(account_);
  userLabel_->setBuddy(user_);
  passwordLabel_->setBuddy(password_);
  dateLabel_->setBuddy(date_);
  languageLabel_->setBuddy(language_);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  auto* accountRow = new QHBoxLayout;
  accountRow->setSpacing(6);
  accountRow->addWidget(account_, 1);
  accountRow->addWidget(chooseFile_);
  form->addRow(accountLabel_, accountRow);
  form->addRow(userLabel_, user_);
  form->addRow(passwordLabel_, password_);
  form->addRow(dateLabel_, date_);
  form->addRow(languageLabel_, language_);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("error"));
  error_->setWordWrap(true);
  // Paths and messages are shown literally, even when they contain characters that look like
  // markup.
  error_->setTextFormat(Qt::PlainText);
  error_->setStyleSheet(QStringLiteral("color: #b00020;"));
  // The fields set the dialog's width; a refusal wraps inside it.
  error_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  error_->setMinimumWidth(1);
  error_->hide();

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  cancel_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  // Not connected to QDialog::accept: tryLogIn calls accept itself, and only after a successful
  // login.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryLogIn(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected only now, when the widgets retranslate touches exist. Adding the first language
  // above already changed the current index, and a connection made before that would have reached
  // ok_ while it was still null.
  connect(language_, &QComboBox::currentIndexChanged, this, [this] { retranslate(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  layout->addWidget(titleLabel_);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addStretch(1);
  layout->addWidget(buttons);

  // The choices must be in the box before setFields, which looks for the initial account among
  // them. The loop takes a copy because accountProblem may fill in the id and name.
  for (KnownAccount known : knownAccounts(initial.demoConnectionText)) {
    // An account not logged into yet (the demo account on the first run)
    // is asked for its name.
    if (known.accountName.isEmpty()) accountProblem(known.connectionText, initial.language, &known);
    addAccountItem(account_, known);
  }
  setFields(initial);
  // Needed even after setFields: for "zh-cn" the language index is already 0, so no change is
  // signalled and the texts would stay empty.
  retranslate();
  if (user_->text().isEmpty())
    user_->setFocus();
  else
    password_->setFocus();
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::text(const char* key) const { return host::clerkText(language(), key); }

QString LoginDialog::language() const {
  const QString region = language_->currentData().toString();
  return region.isEmpty() ? loginLanguages().front() : region;
}

// Sets the visible texts anew in the current language. It runs once from the constructor and then
// on each change of the language box.
void LoginDialog::retranslate() {
  setWindowTitle(text("Wareside.Host.Login.Title"));
  titleLabel_->setText(QStringLiteral("Wareside  ") + text("Wareside.Host.Login.Title"));
  accountLabel_->setText(text("Wareside.Host.Login.Account"));
  userLabel_->setText(text("Wareside.Host.Login.User"));
  passwordLabel_->setText(text("Wareside.Host.Login.Password"));
  dateLabel_->setText(text("Wareside.Host.Login.Date"));
  languageLabel_->setText(text("Wareside.Host.Login.Language"));
  chooseFile_->setText(text("Wareside.Host.Login.ChooseFile"));
  // Captions are rebuilt from the stored id and name, so changing the language does not open the
  // accounts again.
  for (int i = 0; i < account_->count(); ++i)
    account_->setItemText(i, accountCaption(accountOfItem(account_, i), language()));
  ok_->setText(text("Wareside.Host.Login.LogIn"));
  cancel_->setText(text("Wareside.Host.Login.Cancel"));
  const QString lang = language();
  // The box's signals are held while its own items are renamed, as its currentIndexChanged runs
  // this method.
  const QSignalBlocker block(language_);
  for (int i = 0; i < language_->count(); ++i) {
    // The stored region "zh-tw" gives the key "Wareside.Host.Login.Language.zh-TW". The names
    // themselves appear in the language now chosen.
    const QString key =
        QStringLiteral("Wareside.Host.Login.Language.") + languageKeySuffix(language_->itemData(i).toString());
    language_->setItemText(i, textService().GetResString(key, lang));
  }
}

LoginFields LoginDialog::fields() const {
  LoginFields f;
  f.connectionText = account_->currentData().toString().trimmed();
  f.demoConnectionText = account_->count() > 0 ? account_->itemData(0).toString() : QString();
  f.user = user_->text().trimmed();
  // Unlike the user id, the password is not trimmed: blanks at its ends count.
  f.password = password_->text();
  f.date = date_->date();
  f.language = language();
  return f;
}

void LoginDialog::selectAccount(const QString& connectionText, const KnownAccount* known) {
  if (connectionText.trimmed().isEmpty()) {
    // With no current item, fields() gives an empty connection text, which tryLogIn answers with
    // the message that an account is required.
    account_->setCurrentIndex(-1);
    return;
  }
  for (int i = 0; i < account_->count(); ++i) {
    // Compared without regard to case, as knownAccounts does, so a path in another case selects
    // the existing item. That item keeps its stored name, and `known` is not used.
    if (account_->itemData(i).toString().compare(connectionText.trimmed(), Qt::CaseInsensitive) == 0) {
      account_->setCurrentIndex(i);
      return;
    }
  }
  KnownAccount added;
  if (known) {
    added = *known;
  } else {
    // An account not used before: its name when it opens (a refusal is
    // told when the clerk logs in).
    added.connectionText = connectionText.trimmed();
    accountProblem(added.connectionText, language(), &added);
  }
  addAccountItem(account_, added);
  // Set here because adding an account does not run retranslate.
  account_->setItemText(account_->count() - 1, accountCaption(added, language()));
  account_->setCurrentIndex(account_->count() - 1);
}

QStringList LoginDialog::accountChoices() const {
  QStringList out;
  for (int i = 0; i < account_->count(); ++i) out << account_->itemData(i).toString();
  return out;
}

bool LoginDialog::chooseAccountFile() {
  // With an account file selected, the chooser opens in its folder; otherwise it gets no starting
  // folder.
  const QString current = accountPathOf(account_->currentData().toString());
  QFileDialog chooser(this, text("Wareside.Host.Login.ChooseFile"),
                      current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                      text("Wareside.Host.Login.FileFilter"));
  chooser.setObjectName(QStringLiteral("AccountFileDialog"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancelling leaves the selected account and any message in the dialog as they were.
  if (ui::runDialog(chooser) != QDialog::Accepted) return false;
  const QString path = chooser.selectedFiles().value(0);
  if (path.isEmpty()) return false;
  KnownAccount chosen;
  // The file is opened before it is offered, so one that is no usable account does not enter the
  // choices. The same call fills `chosen`, which spares selectAccount a second opening.
  const QString problem = accountProblem(sqliteConnectionText(path), language(), &chosen);
  if (!problem.isEmpty()) {
    setErrorText(problem);
    return false;
  }
  setErrorText(QString());
  selectAccount(chosen.connectionText, &chosen);
  return true;
}

void LoginDialog::setFields(const LoginFields& f) {
  selectAccount(f.connectionText);
  user_->setText(f.user);
  password_->setText(f.password);
  // An invalid date means today, as LoginFields states.
  date_->setDate(f.date.isValid() ? f.date : QDate::currentDate());
  // An unknown language normalizes to an empty text, which matches no item; the -1 then becomes
  // the first language. A real change of index also retranslates the dialog through the box's
  // signal.
  const int index = language_->findData(normalizedLanguage(f.language));
  language_->setCurrentIndex(index < 0 ? 0 : index);
}

void LoginDialog::setErrorText(const QString& text) {
  // Kept apart from the label's text, which carries zero-width spaces, so errorText() returns the
  // message exactly as given.
  errorText_ = text;
  error_->setText(wrappable(text));
  error_->setVisible(!text.isEmpty());
}

QString LoginDialog::errorText() const { return errorText_; }

// Checks from cheap to costly: empty fields first, then whether the account opens, then the login
// itself. Each refusal sets the message and moves the focus to the field to correct.
bool LoginDialog::tryLogIn() {
  const LoginFields f = fields();
  // Dropped before the checks, so that a failed attempt does not leave an earlier login to be
  // picked up.
  login_.reset();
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
  // The account's own faults are told in the clerk's language.
  if (const QString problem = accountProblem(f.connectionText, f.language); !problem.isEmpty()) {
    setErrorText(problem);
    account_->setFocus();
    return false;
  }
  QString error;
  auto login = ClientLogin::logIn(f.connectionText, f.user, f.password, f.date.toString(QStringLiteral("yyyy-MM-dd")),
                                  f.language, &error);
  if (!login) {
    setErrorText(error);
    // Selected so that typing replaces the refused password; the other fields keep their contents.
    password_->selectAll();
    password_->setFocus();
    return false;
  }
  setErrorText(QString());
  // Must come before the move below, which leaves `login` null.
  rememberAccount({login->ConnectionString(), login->cAcc_Id(), login->cAccName()});
  login_ = std::move(login);
  accept();
  return true;
}

// The dialog lives only in this function; the returned shared pointer keeps the login alive after
// it. An empty `error` leaves the message label hidden.
std::shared_ptr<ClientLogin> runLoginDialog(const LoginFields& initial, const QString& error, QWidget* parent) {
  LoginDialog dialog(initial, parent);
  dialog.setErrorText(error);
  if (ui::runDialog(dialog) != QDialog::Accepted) return nullptr;
  return dialog.login();
}

}  // namespace host
