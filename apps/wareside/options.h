#pragma once
// The command line of `wareside`.

#include <QDate>
#include <QString>
#include <QStringList>

namespace wareside {

// Exit codes, as --help lists them.
enum ExitCode : int {
  ExitOk = 0,
  ExitUsage = 1,       // the command line is wrong
  ExitAccount = 2,     // the account cannot be opened or created
  ExitNoLogin = 3,     // nobody logged in: the login dialog was cancelled
  ExitNoDisplay = 4,   // no display to show the portal on
  ExitScreenshot = 5,  // the screenshot could not be saved
  ExitInternal = 6,    // an unexpected error
};

struct Options {
  bool help = false;
  QString account;  // connection text; empty: the demo account in the data folder
  QString user;
  QString password;
  bool passwordGiven = false;      // by --password, --password-stdin or WARESIDE_PASSWORD
  bool passwordFromStdin = false;  // --password-stdin: main reads it before anything else
  QDate date;                      // invalid: today
  QString language;                // "zh-cn", "zh-tw", "en-us"; empty: not chosen
  QString newDemo;                 // path of an account to create, then exit
  int scale = 1;
  QString screenshot;  // PNG file: picture of the first window shown, then exit
};

// The environment variable a password may come in (better than --password,
// which every local user sees in the process list).
inline constexpr const char* kPasswordVariable = "WARESIDE_PASSWORD";

// Parses the arguments (without the program name). False with `error` for
// an unknown option, a missing or malformed value, or options that do not go
// together. `environmentPassword` is the value of WARESIDE_PASSWORD (null
// when unset): with --user and no other password it is the password.
bool parseOptions(const QStringList& arguments, Options* options, QString* error,
                  const QString& environmentPassword = QString());

// The password as --password-stdin gives it: the first line of `input`,
// without its line end.
QString passwordFromInput(const QByteArray& input);

QString helpText();

}  // namespace wareside
