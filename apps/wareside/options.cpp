/*
 * Turns the command line of the program into an Options value, and holds the help text and the
 * clean-up of a password read from standard input. parseOptions works in two passes: a loop reads
 * the arguments one by one and checks each value by itself, then the checks after the loop judge
 * the combinations, so the order of options does not matter. The password from the environment
 * comes in last, once those checks are done. For --password-stdin the parser only sets flags; main
 * then reads the line and passes it through passwordFromInput.
 */
#include "options.h"

#include "host/ui/portal/login_dialog.h"

namespace wareside {

bool parseOptions(const QStringList& arguments, Options* options, QString* error, const QString& environmentPassword) {
  // Everything is collected in a local copy that reaches *options only at the very end, so a
  // failed parse leaves the caller's options untouched.
  Options o;
  bool scaleGiven = false;
  // Returns false so that a check can report and stop in one statement; a null error pointer just
  // drops the text.
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  for (int i = 0; i < arguments.size(); ++i) {
    QString name = arguments[i];
    QString value;
    bool hasInlineValue = false;
    // Only the first '=' splits, so a value may hold more of them: --account=a=b gives the name
    // --account and the value a=b. Short options are not split, so -h=1 ends up as an unknown
    // argument.
    if (name.startsWith(QStringLiteral("--")) && name.contains(u'=')) {
      value = name.mid(name.indexOf(u'=') + 1);
      name = name.left(name.indexOf(u'='));
      hasInlineValue = true;
    }
    if (name == QStringLiteral("--help") || name == QStringLiteral("-h")) {
      if (hasInlineValue) return fail(QStringLiteral("%1 takes no value").arg(name));
      // Parsing goes on after --help, so a mistake elsewhere on the command line still fails
      // before main gets to print the help.
      o.help = true;
      continue;
    }
    if (name == QStringLiteral("--password-stdin")) {
      if (hasInlineValue) return fail(QStringLiteral("%1 takes no value").arg(name));
      if (o.passwordGiven) return fail(QStringLiteral("give the password once: --password or --password-stdin"));
      o.passwordFromStdin = true;
      // Set although the password itself is not read yet: it makes a second password option fail
      // and keeps the environment's password from being used.
      o.passwordGiven = true;
      continue;
    }
    static const QStringList withValue{QStringLiteral("--account"),  QStringLiteral("--user"),
                                       QStringLiteral("--password"), QStringLiteral("--date"),
                                       QStringLiteral("--lang"),     QStringLiteral("--new-demo"),
                                       QStringLiteral("--scale"),    QStringLiteral("--screenshot")};
    // Checked before a value is fetched, so an unknown name as the last argument is reported as
    // unknown and not as lacking a value.
    if (!withValue.contains(name)) return fail(QStringLiteral("unknown argument: %1").arg(arguments[i]));
    if (!hasInlineValue) {
      if (i + 1 >= arguments.size()) return fail(QStringLiteral("%1 needs a value").arg(name));
      // The next argument is taken whatever it looks like, and stepping i keeps the loop from
      // reading it again as an option: --user --lang makes "--lang" the user.
      value = arguments[++i];
    }
    // Except for the password, an option given twice is no error: the last value wins.
    if (name == QStringLiteral("--account")) {
      if (value.trimmed().isEmpty()) return fail(QStringLiteral("--account needs a connection string"));
      o.account = value.trimmed();
    } else if (name == QStringLiteral("--user")) {
      o.user = value.trimmed();
      if (o.user.size() > host::kMaxUserIdLength)
        return fail(QStringLiteral("--user takes an id of at most %1 characters").arg(host::kMaxUserIdLength));
    } else if (name == QStringLiteral("--password")) {
      if (o.passwordGiven) return fail(QStringLiteral("give the password once: --password or --password-stdin"));
      // Unlike the other text values, the password is not trimmed, because spaces may belong to
      // it.
      o.password = value;
      o.passwordGiven = true;
    } else if (name == QStringLiteral("--date")) {
      // An impossible day such as 2023-02-30 also gives an invalid date and is refused here, so
      // past this point an invalid date means that --date was not given.
      o.date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
      if (!o.date.isValid()) return fail(QStringLiteral("--date wants a date as yyyy-mm-dd, not \"%1\"").arg(value));
    } else if (name == QStringLiteral("--lang")) {
      o.language = host::normalizedLanguage(value);
      if (o.language.isEmpty()) return fail(QStringLiteral("--lang is zh-cn, zh-tw or en-us, not \"%1\"").arg(value));
    } else if (name == QStringLiteral("--new-demo")) {
      if (value.trimmed().isEmpty()) return fail(QStringLiteral("--new-demo needs the path of the account to create"));
      o.newDemo = value.trimmed();
    } else if (name == QStringLiteral("--scale")) {
      bool ok = false;
      // toInt clears ok for text such as "1.5" and for numbers too large for an int, so those fail
      // along with values outside the range.
      o.scale = value.trimmed().toInt(&ok);
      if (!ok || o.scale < 1 || o.scale > 1000)
        return fail(QStringLiteral("--scale is a whole number from 1 to 1000, not \"%1\"").arg(value));
      // The default scale is 1 as well, so the value alone could not tell --scale 1 from no
      // --scale.
      scaleGiven = true;
    } else if (name == QStringLiteral("--screenshot")) {
      if (value.trimmed().isEmpty()) return fail(QStringLiteral("--screenshot needs the path of a PNG file"));
      o.screenshot = value.trimmed();
    }
  }
  if (scaleGiven && o.newDemo.isEmpty()) return fail(QStringLiteral("--scale goes with --new-demo"));
  // The environment's password is not merged yet, so having the variable set does not make
  // --new-demo fail, nor does it trip the check for a missing --user below.
  if (!o.newDemo.isEmpty() &&
      (!o.account.isEmpty() || !o.user.isEmpty() || o.passwordGiven || o.date.isValid() || !o.screenshot.isEmpty()))
    return fail(QStringLiteral("--new-demo only creates an account; it takes --scale and --lang, nothing else"));
  if (o.passwordGiven && o.user.isEmpty()) return fail(QStringLiteral("--password goes with --user"));
  // Tests for null, not for empty: an empty but non-null text counts as a given, empty password. A
  // password option on the command line takes precedence.
  if (!o.passwordGiven && !o.user.isEmpty() && !environmentPassword.isNull()) {
    o.password = environmentPassword;
    o.passwordGiven = true;
  }
  *options = o;
  return true;
}

// Cuts at the first '\n' and then drops one '\r', so "abc\r\nxyz" gives "abc"; without a line end
// the whole input is the password. The cut must come first, or the '\r' would not be at the end.
// Other spaces stay, and the bytes are read as UTF-8.
QString passwordFromInput(const QByteArray& input) {
  QByteArray line = input;
  const qsizetype end = line.indexOf('\n');
  if (end >= 0) line.truncate(end);
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

// The limits and codes in this text are typed by hand: the scale range must match the check in
// parseOptions, the user id length host::kMaxUserIdLength, and the exit codes the ExitCode enum.
QString helpText() {
  return QStringLiteral(
      "Usage: wareside [options]\n"
      "\n"
      "Starts the Wareside portal. Without options it opens the demo account in the\n"
      "data folder (<data>/demo.wsa), creating it with demo data on the first run,\n"
      "and shows the login dialog (user \"demo\", no password).\n"
      "\n"
      "Options:\n"
      "  --account <text>     the account to open, as a connection string\n"
      "                       (\"sqlite:/path/to/file.wsa\", or a PostgreSQL server's\n"
      "                       \"postgresql://user@host:port/database\")\n"
      "  --user <id>          the user (at most 20 characters); a user without a password\n"
      "                       is logged in at once; when the login is refused the login\n"
      "                       dialog opens filled in and says why\n"
      "  --password-stdin     read the user's password from the first line of standard\n"
      "                       input: with --user, logs in without the dialog (the dialog\n"
      "                       opens, filled in and saying why, when the login is refused)\n"
      "  --password <text>    the same with the password on the command line; for tests\n"
      "                       only: every local user can read it in the process list\n"
      "  --date <yyyy-mm-dd>  the login date (default: today)\n"
      "  --lang <region>      zh-cn, zh-tw or en-us (default: zh-cn)\n"
      "  --new-demo <path>    only create a demo account at <path> (or in the empty\n"
      "                       database a postgresql:// text names) and exit; progress\n"
      "                       on the console, no window\n"
      "  --scale <n>          with --new-demo: multiply orders, lines and stock by n (1-1000)\n"
      "  --screenshot <png>   save a picture of the first window shown (the login dialog,\n"
      "                       or the portal when the command line logs in) and exit\n"
      "  -h, --help           show this text\n"
      "\n"
      "Environment:\n"
      "  WARESIDE_PASSWORD    the password of --user, when neither --password-stdin nor\n"
      "                       --password gives one\n"
      "  WARESIDE_DATA_DIR    the data folder (default: the user's application data folder)\n"
      "  WARESIDE_CONFIG_DIR  where the settings are kept, among them the accounts used\n"
      "                       before that the login dialog offers\n"
      "  PGPASSWORD           the password of a PostgreSQL account's server login (else\n"
      "                       ~/.pgpass, else it is asked for); never in the connection\n"
      "                       string\n"
      "  QT_QPA_PLATFORM      the window system; with \"offscreen\" errors go only to stderr\n"
      "\n"
      "Errors are written to stderr; in a window system they are also shown in a\n"
      "message box.\n"
      "\n"
      "Exit codes:\n"
      "  0  success (the portal was closed; --new-demo created the account)\n"
      "  1  the command line is wrong\n"
      "  2  the account cannot be opened or created (bad connection string, damaged or\n"
      "     missing file, an existing file for --new-demo, a server out of reach, a\n"
      "     database that is not an account or not empty for --new-demo)\n"
      "  3  nobody logged in: the login dialog was cancelled\n"
      "  4  no display to show the portal on\n"
      "  5  the screenshot could not be saved\n"
      "  6  an unexpected error\n");
}

}  // namespace wareside
