#pragma once
// The refer form's rules and lookups that need no window: the modes' titles
// and task codes, the page size, the layout of the form in numbers, the body
// condition of the ticked components, the lookups with their values bound
// and the list set-up and column formats. Files other than the form's own
// include this header, not the form (frm_refer.h).

#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace hostapi {
class VouchList;
}

namespace issuedesk {

struct ReferState;
struct Session;

// The title text, help context id and keys of each mode.
struct ReferModeInfo {
  const char* titleKey;  // the message key of the title
  int helpContextId;
};
const ReferModeInfo& referModeInfo(int mode);  // throws std::invalid_argument outside 0..3

// The registry key and value of the lists' page size.
inline constexpr char16_t kPageSizeKey[] = u"SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL";
inline constexpr char16_t kPageSizeValue[] = u"mvPageSize";
// The page size a registry text gives: its leading number rounded half to
// even (0 for a missing or non-numeric text).
int pageSizeFromRegistry(const QString& text);

// Where Form_Resize puts the grid control and the progress bar.
struct ReferFormGeometry {
  QRect grid;
  QPoint progress;
};
ReferFormGeometry referFormGeometry(int formWidth, int formHeight, int statusBarHeight, int progressWidth,
                                    int progressHeight);

// The quoted id and item lists of the ticked component rows of a document:
// values::sqlLiteralList of each, " 1=2 " for an empty list.
struct BodyCondition {
  QString ids;
  QString items;
};
BodyCondition bodyConditionOf(const xml::DomDocument& components, bool outsourcing);

// The kitting button after the load: disabled (false) when check box 1 is
// ticked, else enabled (true) when box 2 is, else left as it is (nullopt).
std::optional<bool> kittingButtonState(bool box1, bool box2);

// The task code of a mode: "ASM0402" for the issue modes 0 and 1, "ST010102" otherwise.
QString referTaskCode(int mode);

// Lookups of the refer form (frm_refer_lookups.cpp): each runs one query with
// its values bound, on the connection of the session's refer object (or, for
// the templates, the session's own connection).
namespace lookups {
int accountDigits(const Session& s, int optionId);  // accinformation 'AA' option on the refer connection
bool BConfigFree(const Session& s, const QString& itemCode, int number);
bool BProxyWh(const Session& s, const QString& warehouseCode);        // a failure is shown, the answer False
bool ProxyWarehouse(const Session& s, const QString& warehouseCode);  // a failure reaches the caller (the voucher run)
QString CkCode(const Session& s, const QString& businessType);
QString RkCode(const Session& s, const QString& businessType);
QString RdName(const Session& s, const QString& typeCode);
// The result select list as GetDataResult uses it in a mode.
QString resultSelectList(const QString& selectList, int mode);
xml::DomDocument GetDataResult(const Session& s, int mode);
// The default template of a voucher card on the session connection; 0 when none.
long GetVTID(const Session& s, const QString& cardNumber);
std::shared_ptr<db::Recordset> GetVoucherFormat(const Session& s, const QString& templateId, const QString& cardNumber);
}  // namespace lookups

// List set-up and column formats (frm_refer_columns.cpp).
bool InitListSources(ReferState& state, QString& sErr);
void LoadLMString(ReferState& state, long selector);
void InitResultColumns(ReferState& state);
void ApplyColumnFormats(Session& s, hostapi::VouchList& list);
void ApplyDictionaryFormats(const Session& s, hostapi::VouchList& list, hostapi::VouchList& bodyList,
                            const QString& key);
// The kinds of list column whose format the account gives. One rule for the
// head, body and result lists and the stock search's lists, so that a column
// of one kind shows alike in each of them.
enum class ColumnKind { None, Quantity, Pieces, Price, Rate, Amount, Date };
// By the column dictionary's caption: the first family the caption matches.
ColumnKind ColumnKindOfCaption(const QString& caption);
// By the column's name, compared in lower case (user-defined items aside).
ColumnKind ColumnKindOfName(const QString& name);
// The account's format of a kind; empty for None.
QString FormatOfKind(const Session& s, ColumnKind kind);
xml::DomDocument& CleanSingleUnitRows(ReferState& state, xml::DomDocument& document);
// The column-set user: "asuser" for the three batch refer objects, else the login's user id.
QString columnSetUser(const QString& referType, const QString& userId);

}  // namespace issuedesk
