#pragma once
// The grouping rule "分单方式" without its dialog: per user and per refer-form
// mode, the voucher template of the vouchers to make and the columns by which
// result lines are split into separate vouchers. The rule is stored in
// Tblselvtid; voucher generation reads it back (GroupingColumns below). The
// dialog (frm_sel_vtid.h) runs SelVtidEditor.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace hostapi {
class QsLogin;
class VoucherCO;
}  // namespace hostapi

namespace issuedesk {

// The eight grouping boxes, in the order of the iGroup text.
inline constexpr int kGroupBoxCount = 8;
// The boxes' keys ("ackck", "akgy", ...) and captions, by box.
QString GroupBoxKey(int box);
QString GroupBoxCaption(int box);

struct GroupBox {
  bool ticked = false;
  bool enabled = true;
};
using GroupBoxes = std::array<GroupBox, kGroupBoxCount>;

// "11" (material-out vouchers) in modes 0 and 1, "12" (transfer vouchers) in
// modes 2 and 3.
QString VouchTypeOfMode(int iMode);

// The boxes as the dialog opens before a saved rule is read: box 0 ticked and
// disabled (the issue warehouse always groups); in mode 0 box 5 (department)
// ticked and disabled when one voucher may not mix departments; in the
// transfer modes box 6 ticked and disabled, box 7 ticked, boxes 3 and 5
// unticked and disabled; in the issue modes boxes 6 and 7 unticked and
// disabled.
GroupBoxes GroupBoxDefaults(int iMode, bool multiDepartment);

// A saved iGroup text over the boxes: box k-1 is ticked exactly when
// character k (k = 2..8) is "1", whether the box is enabled or not; the
// first character is not read back, and enabled states stay.
void ApplySavedGroup(GroupBoxes& boxes, const QString& iGroup);

// The iGroup text: one "0"/"1" per box, box 0 first.
QString GroupText(const GroupBoxes& boxes);

// The grouping columns that voucher generation uses for an iGroup text:
// "cwhcode" always, then for each character k = 2..8 that is exactly "1" the
// column of box k-1 (cwhpersoncode, cinvcode, iopseq, crdcode, cdepcode,
// cwhcode1, crdcode1). The first character is ignored.
QStringList GroupingColumns(const QString& iGroup);

struct VoucherTemplateEntry {
  int id = 0;
  QString name;
};

// The entry whose id, as text, equals `savedVtId` (trimmed), scanning from the
// first; the first entry when nothing is saved or nothing matches; -1 for an
// empty list.
int SelectTemplate(const std::vector<VoucherTemplateEntry>& templates, const std::optional<QString>& savedVtId);

// The stored rule of a user in a mode.
struct GroupingRule {
  QString iGroup;
  QString vt_id;
};

// The row of (user, mode) in Tblselvtid, read with bound values; none when
// there is no row. Throws db::Error when the query fails.
std::optional<GroupingRule> ReadGroupingRule(const db::Connection& connection, const QString& user, int iMode);

// The rule as voucher generation needs it: the stored row, or, when the user
// has none in the mode, the message "请先设置分单规则！" (information icon) and
// none. Throws db::Error when the query fails.
std::optional<GroupingRule> LoadGroupingRule(const db::Connection& connection, const QString& user, int iMode);

// Replaces the user's rule of the mode in one transaction on `connection`:
// the old row goes and the new one is written, or, on any failure, the
// transaction is rolled back, the old row stays and the error is rethrown.
void SaveGroupingRule(const db::Connection& connection, const QString& user, int iMode, const QString& iGroup,
                      int vtId);

// What the dialog works with.
struct SelVtidContext {
  int iMode = 0;
  QString sVouchType;
  std::shared_ptr<hostapi::QsLogin> system;       // account connection (saves) and the user
  std::shared_ptr<hostapi::VoucherCO> voucherCO;  // template lists
  db::Connection referConnection;                 // reads the saved row
};

// The dialog's state and rules without the widget.
class SelVtidEditor {
 public:
  // Loads boxes and templates. False after telling the user (information
  // icon) when the templates cannot be listed or there is none: the dialog
  // must then not be shown (bLoadFailed). Other errors are thrown.
  bool Load(const SelVtidContext& context);
  bool bLoadFailed() const { return loadFailed_; }

  const GroupBoxes& boxes() const { return boxes_; }
  // The clerk's tick; refused (false) on a disabled or unknown box.
  bool setTicked(int box, bool ticked);

  const std::vector<VoucherTemplateEntry>& templates() const { return templates_; }
  int selectedIndex() const { return selected_; }
  bool select(int index);

  QString iGroup() const { return GroupText(boxes_); }
  // The login's user name, which the rule is stored under.
  QString loginUser() const { return user_; }

  // Stores the rule on the account connection (SaveGroupingRule). False with
  // the error's text when it could not; the old rule then stays.
  bool Save(QString& error) const;

  // Back to an unloaded editor.
  void Unload();

 private:
  SelVtidContext context_;
  QString user_;
  GroupBoxes boxes_{};
  std::vector<VoucherTemplateEntry> templates_;
  int selected_ = -1;
  bool loadFailed_ = false;
};

}  // namespace issuedesk
