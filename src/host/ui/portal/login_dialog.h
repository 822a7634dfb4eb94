#pragma once
// The portal's login dialog: account, user, password, login date and
// language. The account is chosen by its name among the demo account and the
// accounts used before on this computer (account_choice.h), or as an account
// file through a file chooser; the clerk never types a connection string. It
// logs in itself (host::ClientLogin), shows a refusal in the dialog in the
// chosen language and stays open until a login succeeds or the clerk
// cancels. A successful login puts its account at the head of the accounts
// used before.

#include "host/ui/portal/account_choice.h"

#include "common/module/language.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace host {

class ClientLogin;

// The longest user id an account holds (KoSystem..Ua_User.cUser_Id).
constexpr int kMaxUserIdLength = 20;

struct LoginFields {
  QString connectionText;      // the account chosen ("sqlite:<path>")
  QString demoConnectionText;  // the demo account, offered first; may be empty
  QString user;
  QString password;
  QDate date;                                    // invalid: today
  QString language = modsvc::defaultLanguage();  // "zh-cn", "zh-tw" or "en-us"
};

// The language regions the dialog offers, in its order.
const QStringList& loginLanguages();
// The region of a text given on a command line or by a user ("zh-CN",
// "zh_tw", "EN-us"...), lower case with a hyphen; empty when it is none of
// the three.
QString normalizedLanguage(const QString& text);

class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LoginDialog(const LoginFields& initial, QWidget* parent = nullptr);
  ~LoginDialog() override;

  LoginFields fields() const;
  void setFields(const LoginFields& fields);
  QString language() const;

  // Logs in with the fields. On success the login is kept and the dialog is
  // accepted; otherwise the reason is shown in the dialog (and returned by
  // errorText()) and the dialog stays open.
  bool tryLogIn();
  QString errorText() const;
  // Shows a refusal (or, with an empty text, none) under the fields. A long
  // text (a path, an id) wraps inside the dialog's width.
  void setErrorText(const QString& text);
  // The accounts offered, in their order, as connection texts.
  QStringList accountChoices() const;
  // Lets the clerk choose an account file (a file chooser run through the
  // modal-dialog service); a usable account is added to the choices and
  // chosen, otherwise the reason is shown. False when nothing was chosen.
  bool chooseAccountFile();
  // The login of the last successful tryLogIn, or null.
  std::shared_ptr<ClientLogin> login() const { return login_; }

 private:
  void retranslate();
  QString text(const char* key) const;
  // Selects the account, adding it to the choices when it is not there.
  void selectAccount(const QString& connectionText, const KnownAccount* known = nullptr);

  QLabel* titleLabel_ = nullptr;
  QLabel* accountLabel_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QLabel* passwordLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QLabel* languageLabel_ = nullptr;
  QComboBox* account_ = nullptr;
  QPushButton* chooseFile_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QDateEdit* date_ = nullptr;
  QComboBox* language_ = nullptr;
  QLabel* error_ = nullptr;
  QString errorText_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::shared_ptr<ClientLogin> login_;
};

// Runs the dialog through the modal-dialog service (ui::runDialog), so that
// tests answer it with a script; `error`, when given, is shown from the
// start. The login, or null when cancelled.
std::shared_ptr<ClientLogin> runLoginDialog(const LoginFields& initial, const QString& error = QString(),
                                            QWidget* parent = nullptr);

}  // namespace host
