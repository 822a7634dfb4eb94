#pragma once
// The command line of `wareside`.

#include <QDate>
#include <QString>
#include <QStringList>

namespace wareside {

// Exit codes, as --help lists them.
enum ExitCode : int {
  ExitOk = 0,
  ExitUsage = 1,         // the command line is wrong
  ExitAccount = 2,       // the account cannot be opened or created
  ExitNoLogin = 3,       // nobody logged in: the login dialog was cancelled
  ExitNoDisplay = 4,     // no display to show the portal on
  ExitScreenshot = 5,    // the screenshot could not be saved
  ExitInternal = 6,      // an unexpected error
};

struct Options {
  bool help = false;
  QString account;       // connection text; empty: the demo account in the data folder
  QString user;
  QString password;
  bool passwordGiven = false;
  QDate date;            // invalid: today
  QString language;      // "zh-cn", "zh-tw", "en-us"; empty: not chosen
  QString newDemo;       // path of an account to create, then exit
  int scale = 1;
  QString screenshot;    // PNG file: picture of the first window shown, then exit
};

// Parses the arguments (without the program name). False with `error` for
// an unknown option, a missing or malformed value, or options that do not go
// together.
bool parseOptions(const QStringList& arguments, Options* options, QString* error);

QString helpText();

}  // namespace wareside
