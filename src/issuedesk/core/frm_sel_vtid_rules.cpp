/*
 * Keeps, for each user and issue mode, which group boxes are ticked and which voucher template is
 * chosen, and turns the ticks into the grouping columns. Load builds the editor's state in layers:
 * defaults of the mode, then the template list, then the stored rule over both. setTicked and
 * select change that state in memory, and Save writes it to Tblselvtid as a text of 0 and 1 plus a
 * template id. The link between these steps is the box number, which is at once the index in the
 * box table and the position in the stored text.
 */
#include "issuedesk/core/frm_sel_vtid_rules.h"

#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk {
namespace {

struct BoxInfo {
  const char16_t* key;
  const char* captionKey;
  const char16_t* column;  // the grouping column voucher generation adds
};

// The order is part of the stored data: entry n belongs to character n of a saved iGroup. Moving
// or inserting an entry would give rules already saved another meaning, and would shift the
// numbers GroupBoxDefaults uses.
constexpr BoxInfo kBoxes[kGroupBoxCount] = {
    {u"ackck", "Wareside.Issuedesk.SelVtid.ByIssueWarehouse", u"cwhcode"},
    {u"akgy", "Wareside.Issuedesk.SelVtid.ByKeeper", u"cwhpersoncode"},
    {u"acl", "Wareside.Issuedesk.SelVtid.ByMaterial", u"cinvcode"},
    {u"aylgx", "Wareside.Issuedesk.SelVtid.ByOperation", u"iopseq"},
    {u"acklb", "Wareside.Issuedesk.SelVtid.ByIssueType", u"crdcode"},
    {u"allbm", "Wareside.Issuedesk.SelVtid.ByDepartment", u"cdepcode"},
    {u"arkck", "Wareside.Issuedesk.SelVtid.ByReceiveWarehouse", u"cwhcode1"},
    {u"arklb", "Wareside.Issuedesk.SelVtid.ByReceiveType", u"crdcode1"},
};

// Must stay the index of the cdepcode entry in kBoxes.
constexpr int kDepartmentBox = 5;

bool validBox(int box) { return box >= 0 && box < kGroupBoxCount; }

QString modeDigit(int iMode) { return QString::number(iMode); }

// The name returned here is the loginuser key of the stored rule, so a system object without a
// login is an error, not an empty user.
QString userOf(const hostapi::QsLogin& system) {
  const std::shared_ptr<hostapi::VelaLogin> login = system.OldLogin();
  if (!login) throw std::runtime_error("the system object has no login");
  return login->cUserName();
}

}  // namespace

QString GroupBoxKey(int box) { return validBox(box) ? QString::fromUtf16(kBoxes[box].key) : QString(); }

QString GroupBoxCaption(int box) { return validBox(box) ? ClerkText(kBoxes[box].captionKey) : QString(); }

QString VouchTypeOfMode(int iMode) { return iMode == 2 || iMode == 3 ? QStringLiteral("12") : QStringLiteral("11"); }

// `multiDepartment` counts in mode 0 only: when false, the department box gets the same set-up as
// box 0. Modes 2 and 3 open the two receive boxes, the receive type already ticked, and clear both
// flags of the operation and department boxes. Other modes clear both flags of the receive boxes.
GroupBoxes GroupBoxDefaults(int iMode, bool multiDepartment) {
  GroupBoxes boxes{};
  boxes[0] = {true, false};
  if (iMode == 0 && !multiDepartment) boxes[kDepartmentBox] = {true, false};
  if (iMode == 2 || iMode == 3) {
    boxes[6] = {true, false};
    boxes[7] = {true, true};
    boxes[3] = {false, false};
    boxes[kDepartmentBox] = {false, false};
  } else {
    boxes[6] = {false, false};
    boxes[7] = {false, false};
  }
  return boxes;
}

// Box 0 keeps its default, whatever the first character says. A position past the end of a short
// text reads as not "1", so "101" ticks box 2 and unticks box 1 and boxes 3 to 7. Only ticks
// change; the enabled flags stay as they were.
void ApplySavedGroup(GroupBoxes& boxes, const QString& iGroup) {
  for (int k = 2; k <= kGroupBoxCount; ++k) boxes[k - 1].ticked = iGroup.mid(k - 1, 1) == QLatin1String("1");
}

QString GroupText(const GroupBoxes& boxes) {
  QString text;
  for (const GroupBox& box : boxes) text += box.ticked ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

// The issue warehouse column is always first, even for an empty text. "00100001" gives cwhcode,
// cinvcode, crdcode1.
QStringList GroupingColumns(const QString& iGroup) {
  QStringList columns{QString::fromUtf16(kBoxes[0].column)};
  for (int k = 2; k <= kGroupBoxCount; ++k)
    if (iGroup.mid(k - 1, 1) == QLatin1String("1")) columns << QString::fromUtf16(kBoxes[k - 1].column);
  return columns;
}

// Returns an index into `templates`, not an id; -1 means the list is empty. Ids are compared as
// text after trimming, so " 131 " finds 131 but "0131" does not. A saved template that is no
// longer listed falls back to the first entry.
int SelectTemplate(const std::vector<VoucherTemplateEntry>& templates, const std::optional<QString>& savedVtId) {
  if (templates.empty()) return -1;
  if (savedVtId) {
    const QString saved = savedVtId->trimmed();
    for (std::size_t i = 0; i < templates.size(); ++i)
      if (QString::number(templates[i].id) == saved) return static_cast<int>(i);
  }
  return 0;
}

std::optional<GroupingRule> ReadGroupingRule(const db::Connection& connection, const QString& user, int iMode) {
  db::Recordset rs =
      db::openText(connection, QStringLiteral("select iGroup,vt_id from Tblselvtid where loginuser=? and flag =?"),
                   db::positional({user, modeDigit(iMode)}));
  // No row is an ordinary result: the user has not saved a rule for this mode.
  if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
  GroupingRule rule;
  const QVariant group = rs.Fields(0).Value();
  const QVariant vtId = rs.Fields(1).Value();
  rule.iGroup = values::text(group);
  rule.vt_id = values::text(vtId);
  return rule;
}

std::optional<GroupingRule> LoadGroupingRule(const db::Connection& connection, const QString& user, int iMode) {
  std::optional<GroupingRule> rule = ReadGroupingRule(connection, user, iMode);
  if (!rule) ShowMessage(ClerkText("Wareside.Issuedesk.SelVtid.NoRule"), ui::Information);
  return rule;
}

// Replaces the rule by delete and insert in one transaction, so a failed insert does not cost the
// user the old rule. Errors reach the caller after the rollback.
void SaveGroupingRule(const db::Connection& connection, const QString& user, int iMode, const QString& iGroup,
                      int vtId) {
  db::Connection conn = connection;
  conn.BeginTrans();
  try {
    db::executeText(conn, QStringLiteral("delete from Tblselvtid where loginuser = ? and flag = ?"),
                    db::positional({user, modeDigit(iMode)}));
    db::executeText(conn, QStringLiteral("insert into  Tblselvtid(loginuser,iGroup,flag,vt_id) values(?,?,?,?)"),
                    db::positional({user, iGroup, modeDigit(iMode), QString::number(vtId)}));
    conn.CommitTrans();
  } catch (...) {
    // The original error is the one the clerk must see, unless the rollback
    // meets a database fault: then the transaction's end is unknown, and
    // that fault goes on in its place.
    modsvc::passOver([&] { conn.RollbackTrans(); });
    throw;
  }
}

bool SelVtidEditor::Load(const SelVtidContext& context) {
  // Clears the earlier load first; otherwise the loop below would append to the old templates.
  Unload();
  context_ = context;
  if (!context.system) throw std::runtime_error("the grouping rule needs the system object");
  if (!context.voucherCO) throw std::runtime_error("the grouping rule needs the voucher component");
  user_ = userOf(*context.system);

  // The host is asked in mode 0 only, since the defaults ignore the answer in the other modes.
  const bool multiDepartment =
      context.iMode == 0 ? hostapi::hostHelper().IsMultiDepartmentOut(*context.system, QString()) : true;
  boxes_ = GroupBoxDefaults(context.iMode, multiDepartment);

  db::Recordset list;
  QVariant defaultId;
  long count = 0;
  const bool listed = context.voucherCO->GetVoucherTemplates(context.sVouchType, list, defaultId, count, QString(), 0);
  if (!listed || list.State() != db::adStateOpen || list.Eof()) {
    ShowMessage(modsvc::hostText(listed ? QStringLiteral("Vela.ST.QsKCGLSQL.modmain.03067")
                                        : QStringLiteral("Vela.ST.QsKCGLSQL.frmqc.01831")),
                ui::Information);
    // The template list is still empty and nothing is selected, so a Save after this ends with an
    // error text.
    loadFailed_ = true;
    return false;
  }

  const db::Connection& readConnection = context.referConnection.State() == db::adStateOpen
                                             ? context.referConnection
                                             : context.system->AccountConnection();
  const std::optional<GroupingRule> saved = ReadGroupingRule(readConnection, user_, context.iMode);
  std::optional<QString> savedVtId;
  if (saved) {
    savedVtId = saved->vt_id;
    // Must follow the defaults, because the saved ticks replace theirs.
    ApplySavedGroup(boxes_, saved->iGroup);
  }

  for (; !list.Eof(); list.MoveNext()) {
    VoucherTemplateEntry entry;
    entry.id = list.Fields(0).Value().toInt();
    entry.name = list.Fields(1).Value().toString();
    templates_.push_back(entry);
  }
  selected_ = SelectTemplate(templates_, savedVtId);
  return true;
}

// A disabled box refuses the change, so its tick moves only through the defaults or a saved rule.
bool SelVtidEditor::setTicked(int box, bool ticked) {
  if (!validBox(box) || !boxes_[box].enabled) return false;
  boxes_[box].ticked = ticked;
  return true;
}

bool SelVtidEditor::select(int index) {
  if (index < 0 || index >= static_cast<int>(templates_.size())) return false;
  selected_ = index;
  return true;
}

// Only std::runtime_error and its subclasses become the `error` text; other exceptions pass to the
// caller.
bool SelVtidEditor::Save(QString& error) const {
  try {
    if (!context_.system) throw std::runtime_error("the grouping rule is not loaded");
    if (selected_ < 0) throw std::runtime_error("no voucher template is chosen");
    SaveGroupingRule(context_.system->AccountConnection(), userOf(*context_.system), context_.iMode, iGroup(),
                     templates_[static_cast<std::size_t>(selected_)].id);
    error.clear();
    return true;
  } catch (const std::runtime_error& e) {
    error = QString::fromStdString(e.what());
    return false;
  }
}

void SelVtidEditor::Unload() {
  context_ = SelVtidContext{};
  user_.clear();
  boxes_ = GroupBoxes{};
  templates_.clear();
  selected_ = -1;
  loadFailed_ = false;
}

}  // namespace issuedesk
