#pragma once
// The portal's login dialog: account, user, password, login date and
// language. It logs in itself (host::ClientLogin), shows a refusal in the
// dialog in the chosen language and stays open until a login succeeds or the
// clerk cancels.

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

struct LoginFields {
  QString connectionText;  // the account ("sqlite:<path>")
  QString user;
  QString password;
  QDate date;              // invalid: today
  QString language = QStringLiteral("zh-cn");  // "zh-cn", "zh-tw" or "en-us"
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
  // Shows a refusal (or, with an empty text, none) under the fields.
  void setErrorText(const QString& text);
  // The login of the last successful tryLogIn, or null.
  std::shared_ptr<ClientLogin> login() const { return login_; }

 private:
  void retranslate();
  QString text(const char* key) const;

  QLabel* titleLabel_ = nullptr;
  QLabel* accountLabel_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QLabel* passwordLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QLabel* languageLabel_ = nullptr;
  QLineEdit* account_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QDateEdit* date_ = nullptr;
  QComboBox* language_ = nullptr;
  QLabel* error_ = nullptr;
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
