#pragma once
// The hidden main window: receives the menu commands the entry class
// forwards, logs the click, registers the task and opens the refer form in
// the command's mode. Closing it closes the refer form it opened. It works on
// the session of the entry object that made it.

#include <QString>
#include <QWidget>

namespace issuedesk {

struct Session;

// The menu ids, their task codes and the refer form's modes.
struct MenuCommand {
  const char* menuId;
  const char* taskCode;
  int mode;
  const char* orderKind;    // "scdd" production orders, "wwdd" outsourcing orders
  const char* voucherKind;  // "11" material out, "12" transfer
};
inline constexpr MenuCommand kMenuCommands[] = {
    {"ST02110301", "ASM0402", 0, "scdd", "11"},
    {"ST02110302", "ASM0402", 1, "wwdd", "11"},
    {"ST02110303", "ST010102", 2, "scdd", "12"},
    {"ST02110304", "ST010102", 3, "wwdd", "12"},
};
// The command of a menu id (exact), or null.
const MenuCommand* findMenuCommand(const QString& menuId);
// The command of a refer form mode, or null.
const MenuCommand* findModeCommand(int mode);

// The refusal of a second refer form.
inline constexpr char kSecondReferForm[] = "Wareside.Issuedesk.Main.SecondReferForm";

// Whether a refer form ("frmRefer", any case) is open: one that has not unloaded yet.
bool isReferFormLoaded();

class frmMain : public QWidget {
  Q_OBJECT

 public:
  explicit frmMain(Session& session, QWidget* parent = nullptr);
  ~frmMain() override;

  // One menu command (the texts are taken by reference, as the host passes
  // them; the menu id comes back upper-cased).
  void m_oMenu_OnCommand(QString& cMenuId, QString& cMenuName, QString& cAuthId, QString& cCmdLine);
  // Opens the refer form in a mode; false when no form opened.
  bool miBJD_Click(int mode, const QString& cAuthId, const QString& cmdField);
  // Prepares the refer context of a mode: a new caller dictionary and the
  // refer object of the mode from the host's refer factory, initialised and
  // set to select no heads until the form filters. A failure shows its
  // description, leaves no refer object behind and answers ok False.
  void tlbMakeVouch(int mode, const QString& orderKind, const QString& voucherKind, bool& ok);

  // The task code of the command being dispatched.
  QString taskCode() const { return taskCode_; }
  Session& session() const { return session_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Unload();
  Session& session_;
  QString taskCode_;
};

// The click log line set of a command ("c:\\click.log"); written only for a
// non-empty command line.
QString clickLogRecord(const QString& cMenuId, const QString& cCmdLine, const QString& dateTime);

}  // namespace issuedesk
