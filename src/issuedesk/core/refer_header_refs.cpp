/*
 * Fills and checks the fields of the refer form's filter header. When the clerk opens a field's
 * reference, VoucherHeadBrowUser gets a picker description from HeaderPickerOf, runs it in the
 * refer client and hands back the chosen values, with their names going to a companion field. When
 * the clerk types instead, VoucherHeadCellCheck looks the names up by code and then tests kit
 * counts and material quantities. Both work through the caller's HeaderRefContext, whose callbacks
 * read and write the header, and both show exceptions to the clerk instead of passing them on.
 */
#include "issuedesk/core/refer_header_refs.h"

#include "hostapi/login.h"
#include "hostapi/refer_client.h"
#include "issuedesk/mod_main.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>

#include <exception>

namespace issuedesk {
namespace {

// Any other mode, including an unknown one, is handled as a production order by the functions that
// ask this.
bool outsourcing(int mode) { return mode == 1 || mode == 3; }

// The header fields that play the same role in both kinds of order.
struct Roles {
  QString productCode, productName, materialCode, materialName;
};
// Lets the checks below name a field by its role, so that one routine serves "cinvcode" in
// outsourcing modes and "invcode" in production modes.
Roles rolesOf(int mode) {
  if (outsourcing(mode))
    return {QStringLiteral("cinvcode"), QStringLiteral("cinvname"), QStringLiteral("m_cinvcode"),
            QStringLiteral("m_cinvname")};
  return {QStringLiteral("invcode"), QStringLiteral("invname"), QStringLiteral("m_invcode"),
          QStringLiteral("m_invname")};
}

// A picker shows its rows as they come: each list asks for its key order.
QString inventorySql(const QString& rights, bool spaced) {
  // Empty rights mean no limit, so the where clause is left out; an empty in-list would not do the
  // same. `spaced` changes only a blank before the bracket, not the rows.
  if (rights.isEmpty()) return QStringLiteral(" SELECT cInvName,cInvCode  FROM Inventory  order by cInvCode");
  return QStringLiteral(" SELECT cInvName,cInvCode  FROM Inventory  where ") +
         (spaced ? QStringLiteral("iId IN (") : QStringLiteral("iId IN(")) + rights +
         QStringLiteral(") order by cInvCode");
}

// Rights only narrow the list: the bdepend condition holds in both statements. The rights text
// goes in as it stands and must be the inside of an in-list.
QString departmentSql(const QString& rights) {
  if (rights.isEmpty())
    return QStringLiteral(" SELECT cDepCode,cDepName FROM Department where bdepend = '1' order by cDepCode");
  return QStringLiteral(" SELECT cDepCode,cDepName FROM Department where bdepend = '1' and ") +
         QStringLiteral("(cDepCode in (") + rights + QStringLiteral(")) order by cDepCode");
}

// The name look-up for typed unit codes has the same bMainUnit condition, so typing and picking
// accept the same units. Keep the two in step.
const QString kUnitSql = QStringLiteral(
    "select cComUnitCode, cComUnitName from ComputationUnit CU where bMainUnit = 1 order by cComUnitCode");

// The item number of a free or user-defined item key: two digits for the
// tenth item, else the last character.
QString itemNumber(const QString& key, const QString& tenthKey) {
  // "cfree3" gives "3" and "cfree10" gives "10"; the last character alone would turn the tenth
  // item into "0".
  return key == tenthKey ? key.right(2) : key.right(1);
}

// The inner select must give a single cId, because it is compared with "=". When no definition
// matches it gives null, and the list is empty.
QString userDefineSql(const QString& item) {
  return QStringLiteral(
             "SELECT cValue, cAlias FROM UserDefine  WHERE UserDefine.cId = (SELECT cId FROM UserDef WHERE "
             "UserDef.cClass + UserDef.cItem = ") +
         values::sqlLiteral(item) + QStringLiteral(") order by cValue");
}

// The values fill HeaderPicker by position, here and in the functions below, so a change in the
// order of its members must be followed in each of them.
HeaderPicker departments(const QString& rights, const QString& companion) {
  return {false,
          {},
          departmentSql(rights),
          ClerkText("Wareside.Issuedesk.Picker.Department"),
          QStringLiteral("2000,3000"),
          true,
          QStringLiteral("cDepCode"),
          QStringLiteral("cDepName"),
          companion};
}
// Without a name field and a companion, picking orders changes no header field other than the one
// being edited.
HeaderPicker orders(const QString& sql, const QString& caption, const QString& field) {
  return {false, {}, sql, caption, QStringLiteral("3000"), true, field, {}, {}};
}
// Captions and widths stay empty because the class tree variant is opened with StrRefInit, which
// is not given them.
HeaderPicker items(const QString& rights, bool spaced, const QString& companion) {
  return {true,
          QStringLiteral("select cInvCCode,cInvCName from InventoryClass"),
          inventorySql(rights, spaced),
          {},
          {},
          true,
          QStringLiteral("cInvCode"),
          QStringLiteral("cInvName"),
          companion};
}
// Here the value taken is the standard, not the item code. A single row may be chosen, and no
// companion is filled.
HeaderPicker itemStandards() {
  return {false,
          {},
          QStringLiteral(" SELECT cInvName,cInvCode,cInvStd FROM Inventory  order by cInvCode"),
          ClerkText("Wareside.Issuedesk.Picker.ItemStandard"),
          QStringLiteral("3000,2000,2000"),
          false,
          QStringLiteral("cInvStd"),
          {},
          {}};
}
// Number "3" makes "存货自由项3", the text userDefineSql compares with class and item joined together.
HeaderPicker freeItems(const QString& number) {
  return {false,
          {},
          userDefineSql(QStringLiteral("存货自由项") + number),
          ClerkText("Wareside.Issuedesk.Picker.FreeItem"),
          QStringLiteral("2000,1000"),
          true,
          QStringLiteral("cValue"),
          {},
          {}};
}
HeaderPicker userDefined(const QString& number) {
  return {false,
          {},
          userDefineSql(QStringLiteral("存货自定义项") + number),
          ClerkText("Wareside.Issuedesk.Picker.UserField"),
          QStringLiteral("2000,1000"),
          true,
          QStringLiteral("cValue"),
          {},
          {}};
}
// Both unit fields pick from the same rows: the code field always takes the
// code and the name field the name, whichever the clerk picks from.
HeaderPicker units(bool intoCodeField, const QString& companion) {
  // Picking from the name field puts cComUnitName there and sends cComUnitCode to the companion;
  // picking from the code field does the reverse. Only one unit can be chosen.
  return {false,
          {},
          kUnitSql,
          ClerkText("Wareside.Issuedesk.Picker.MainUnit"),
          QStringLiteral("3000,2000"),
          false,
          intoCodeField ? QStringLiteral("cComUnitCode") : QStringLiteral("cComUnitName"),
          intoCodeField ? QStringLiteral("cComUnitName") : QStringLiteral("cComUnitCode"),
          companion};
}

// Setting bChanged to 0 is how a refusal reaches the caller; an accepted value leaves it
// untouched. Returning void lets the checks refuse and leave in one statement.
void refuseHeaderRef(const QString& message, QVariant& bChanged) {
  ShowMessage(message, ui::Information);
  bChanged = 0;
}

// A name look-up: its statement up to "in (" and the key it is ordered by.
struct NameQuery {
  QString head;
  QString order;
};

// The names of the typed codes, joined by "," in key order; every code is a
// bound parameter.
QString lookUpNames(const db::Connection& conn, const NameQuery& query, const QStringList& codes) {
  // `codes` must not be empty, or the statement would end in "in ()"; VoucherHeadCellCheck sees to
  // that. Codes that match nothing drop out silently and the typed order is lost: "02,99,01" gives
  // the names of 01 and 02, in that order, when 99 does not exist.
  QStringList marks;
  for (qsizetype i = 0; i < codes.size(); ++i) marks << QStringLiteral("?");
  db::BoundValues bound;
  for (const QString& code : codes) bound.push_back({QString(), code, db::DataType::VarWChar});
  db::Recordset rs = db::openText(
      conn, query.head + marks.join(QLatin1Char(',')) + QStringLiteral(") order by ") + query.order, bound);
  QStringList names;
  if (rs.State() == db::adStateOpen)
    for (; !rs.Eof(); rs.MoveNext()) names << values::text(rs.Fields(0).Value());
  return names.join(QLatin1Char(','));
}

// Ties a code field to the query for its names and to the header field that shows them.
struct NameLookup {
  QString key;
  NameQuery query;
  QString companion;
};

// Only code fields are listed, so typing into a name field does not change its code. The
// companions must agree with those in HeaderPickerOf, otherwise picking and typing the same code
// would fill different fields.
std::vector<NameLookup> nameLookupsOf(int mode) {
  const NameQuery departments{QStringLiteral("SELECT cDepName FROM Department where cDepCode in ("),
                              QStringLiteral("cDepCode")};
  const NameQuery units{
      QStringLiteral("select cComUnitName from ComputationUnit CU where bMainUnit = 1 and cComUnitCode in ("),
      QStringLiteral("cComUnitCode")};
  const NameQuery items{QStringLiteral("SELECT cInvName  FROM Inventory where cinvcode in ("),
                        QStringLiteral("cinvcode")};
  const Roles r = rolesOf(mode);
  std::vector<NameLookup> out;
  if (outsourcing(mode)) {
    out.push_back({QStringLiteral("cdepcode"), departments, QStringLiteral("cdepname")});
    out.push_back({QStringLiteral("ccomunitcode"), units, QStringLiteral("cinvm_unit")});
  } else {
    out.push_back({QStringLiteral("mdept"), departments, QStringLiteral("DeptName")});
    out.push_back({QStringLiteral("m_dept"), departments, QStringLiteral("m_deptname")});
    out.push_back({QStringLiteral("unitid"), units, QStringLiteral("unitcode")});
  }
  out.push_back({r.productCode, items, r.productName});
  out.push_back({r.materialCode, items, r.materialName});
  return out;
}

// The text of a header field, the edited one as the clerk typed it.
QString textOf(const HeaderRefContext& context, const QString& key, const QString& editedKey, const QString& typed) {
  if (key == editedKey) return typed;
  // Without a headerText callback the fields other than the edited one count as empty.
  return context.headerText ? context.headerText(key) : QString();
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// Blanks are removed inside the codes too, including the ideographic space U+3000, and empty parts
// are dropped: " 01, ,02," gives "01" and "02". A text of only blanks and commas gives an empty
// list.
QStringList TypedCodes(const QString& text) {
  QString compact = text;
  compact.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QChar(0x3000));
  QStringList codes;
  for (const QString& part : compact.split(QLatin1Char(',')))
    if (!part.isEmpty()) codes << part;
  return codes;
}

// Keys are compared with regard to case. Free and user-defined items are recognised by prefix,
// with the number cut from the end of the key. The empty optional means the field has no
// reference, and the caller then leaves it alone.
std::optional<HeaderPicker> HeaderPickerOf(int mode, const QString& key, const QString& inventoryRights,
                                           const QString& departmentRights) {
  if (outsourcing(mode)) {
    if (key == QLatin1String("cdepcode")) return departments(departmentRights, QStringLiteral("cdepname"));
    if (key == QLatin1String("ccode"))
      return orders(QStringLiteral(" SELECT cCode FROM OM_MOMain order by MOID"),
                    ClerkText("Wareside.Issuedesk.Picker.OutsourcingOrder"), QStringLiteral("cCode"));
    if (key == QLatin1String("cinvcode")) return items(inventoryRights, false, QStringLiteral("cinvname"));
    if (key == QLatin1String("m_cinvcode")) return items(inventoryRights, false, QStringLiteral("m_cinvname"));
    if (key == QLatin1String("cinvstd")) return itemStandards();
    if (key.startsWith(QLatin1String("cfree"))) return freeItems(itemNumber(key, QStringLiteral("cfree10")));
    if (key.startsWith(QLatin1String("cinvdefine")))
      return userDefined(itemNumber(key, QStringLiteral("cinvdefine10")));
    if (key == QLatin1String("ccomunitcode")) return units(true, QStringLiteral("cinvm_unit"));
    if (key == QLatin1String("cinvm_unit")) return units(false, QStringLiteral("ccomunitcode"));
    return std::nullopt;
  }
  if (key == QLatin1String("mdept")) return departments(departmentRights, QStringLiteral("DeptName"));
  if (key == QLatin1String("m_dept")) return departments(departmentRights, QStringLiteral("m_deptname"));
  if (key == QLatin1String("mocode"))
    return orders(QStringLiteral(" SELECT MoCode FROM mom_order order by MoId"),
                  ClerkText("Wareside.Issuedesk.Picker.ProductionOrder"), QStringLiteral("MoCode"));
  if (key == QLatin1String("invcode")) return items(inventoryRights, false, QStringLiteral("invname"));
  if (key == QLatin1String("m_invcode")) return items(inventoryRights, true, QStringLiteral("m_invname"));
  if (key == QLatin1String("invstd")) return itemStandards();
  if (key.startsWith(QLatin1String("free"))) return freeItems(itemNumber(key, QStringLiteral("free10")));
  if (key.startsWith(QLatin1String("invdefine"))) return userDefined(itemNumber(key, QStringLiteral("invdefine10")));
  if (key == QLatin1String("unitid")) return units(true, QStringLiteral("unitcode"));
  if (key == QLatin1String("unitcode")) return units(false, QStringLiteral("unitid"));
  return std::nullopt;
}

void VoucherHeadBrowUser(HeaderRefContext& context, const QString& key, QVariant& retValue) {
  try {
    // Thrown inside the try block so that a missing login is shown to the clerk like any other
    // error.
    if (!context.login) throw std::runtime_error("The filter header's references need a login.");
    // Both rights are asked whatever the field.
    const QString inventoryRights =
        context.login->GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("W"));
    const QString departmentRights =
        context.login->GetAuthString(QStringLiteral("department"), QString(), QStringLiteral("W"));
    const std::optional<HeaderPicker> picker = HeaderPickerOf(context.mode, key, inventoryRights, departmentRights);
    if (!picker) return;
    // A newPicker callback takes precedence; the registered refer client is created only when none
    // is set.
    std::shared_ptr<hostapi::ReferClient> client =
        context.newPicker ? context.newPicker()
                          : com::create<hostapi::ReferClient>(QString::fromUtf16(hostapi::kReferClientClassName));
    long reserved = 1;
    // The two openings differ in what they can show: one takes the class query for the tree, the
    // other the captions and column widths.
    const bool ready = picker->withClassTree
                           ? client->StrRefInit(context.login, picker->several, picker->classSql, picker->sql,
                                                QString(), QStringLiteral("Inventory"), 0, 1, reserved, 1)
                           : client->StrRefInit_SetColWidth(context.login, picker->several, QString(), picker->sql,
                                                            picker->captions, picker->widths, 0, 1, reserved, 1);
    if (!ready) return;
    client->Show();
    const std::shared_ptr<db::Recordset> chosen = client->recmx();
    // No recordset means nothing was handed back, so the field and its companion keep their texts.
    // An empty recordset is different: it goes on and empties both.
    if (!chosen) return;
    QStringList codes, names;
    if (chosen->State() == db::adStateOpen) {
      // The cursor may stand anywhere after the picker closes, so reading starts over. Bof and Eof
      // are both true only for an empty recordset, where MoveFirst would fail.
      if (!chosen->Bof() || !chosen->Eof()) chosen->MoveFirst();
      for (; !chosen->Eof(); chosen->MoveNext()) {
        // Codes and names are gathered from the same row, so their joined lists stay in the same
        // order.
        codes << values::text(chosen->Fields(picker->valueField).Value());
        if (!picker->nameField.isEmpty()) names << values::text(chosen->Fields(picker->nameField).Value());
      }
    }
    retValue = codes.join(QLatin1Char(','));
    if (!picker->companion.isEmpty() && context.setHeaderText)
      context.setHeaderText(picker->companion, names.join(QLatin1Char(',')));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Name look-ups come first and never refuse: an unknown code just leaves its name out. The
// quantity checks follow, and the first that fails shows its message and ends the routine.
void VoucherHeadCellCheck(HeaderRefContext& context, const QString& key, const QString& retValue, QVariant& bChanged) {
  try {
    const QStringList codes = TypedCodes(retValue);
    for (const NameLookup& lookup : nameLookupsOf(context.mode)) {
      if (key != lookup.key) continue;
      // An emptied code field clears its companion without a query, which also keeps an empty list
      // away from lookUpNames.
      const QString names = codes.isEmpty() ? QString() : lookUpNames(context.conn, lookup.query, codes);
      if (context.setHeaderText) context.setHeaderText(lookup.companion, names);
    }
    const Roles roles = rolesOf(context.mode);
    // Reads the edited field from `retValue` and the others from the header, so the checks judge
    // the value just typed.
    const auto text = [&](const QString& field) { return textOf(context, field, key, retValue); };
    const bool issueMode = context.mode == 0 || context.mode == 1;

    if (key == QLatin1String("iqty")) {
      // A product code or a product name is enough, but `atfl` must be set as well. This is tested
      // before the number itself is read.
      if (!((!blank(text(roles.productName)) || !blank(text(roles.productCode))) && context.atfl))
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.KitsNeedProduct"), bChanged);
      const QString kits = text(QStringLiteral("iqty"));
      if (blank(kits)) return;
      if (!values::isNumeric(kits))
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.KitsNotNumeric"), bChanged);
      const double value = values::readNumber(kits);
      // Zero passes in each case. In modes 0 and 1 the sign follows `tl`: -3 is accepted when it
      // is set and refused when it is not. The other modes refuse negative values whatever `tl`
      // says.
      if (!issueMode) {
        if (value < 0) return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.TransferPositive"), bChanged);
      } else if (context.tl) {
        if (value > 0) return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Edit.ReturnNegative"), bChanged);
      } else if (value < 0) {
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Edit.IssuePositive"), bChanged);
      }
      return;
    }

    if (key == QLatin1String("qty_xy") || key == QLatin1String("qty_xyjs")) {
      const QString code = text(roles.materialCode);
      const QString name = text(roles.materialName);
      // The quantity applies to exactly one material. Several picked or typed codes are joined by
      // commas, so "01,02" in either field is refused, and so is a header where both are blank.
      if (!((!blank(code) || !blank(name)) && !code.contains(QLatin1Char(',')) && !name.contains(QLatin1Char(','))))
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.SingleMaterial"), bChanged);
      // Both fields are read whichever of them was edited, because the rules below concern the
      // pair.
      const QString quantity = text(QStringLiteral("qty_xy"));
      const QString pieces = text(QStringLiteral("qty_xyjs"));
      // Either may be left empty: an item with a conversion rate takes one
      // of the two, pieces alone included.
      if ((!blank(quantity) && !values::isNumeric(quantity)) || (!blank(pieces) && !values::isNumeric(pieces)))
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.QuantityNotNumeric"), bChanged);
      if (issueMode) {
        // A blank field counts as 0, which passes both sign tests, so the field that is filled
        // decides. With `tl` set, pieces of 2 and a blank quantity are refused.
        const double q = blank(quantity) ? 0 : values::readNumber(quantity);
        const double p = blank(pieces) ? 0 : values::readNumber(pieces);
        if (context.tl && (q > 0 || p > 0))
          return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Edit.ReturnNegative"), bChanged);
        if (!context.tl && (q < 0 || p < 0))
          return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Edit.IssuePositive"), bChanged);
      }
      const QString kind = context.getRateFlg ? context.getRateFlg(code.trimmed()) : QString();
      // The answer "0" rules pieces out altogether. Any other answer, also the empty text when no
      // callback is set, allows either field but not both: 10 in quantity with 2 in pieces is
      // refused, while 2 in pieces alone passes.
      if (kind == QLatin1String("0")) {
        if (!blank(pieces)) return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.NoRateQuantityOnly"), bChanged);
      } else if (!blank(quantity) && !blank(pieces)) {
        return refuseHeaderRef(ClerkText("Wareside.Issuedesk.Header.QuantityOrPieces"), bChanged);
      }
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace issuedesk
