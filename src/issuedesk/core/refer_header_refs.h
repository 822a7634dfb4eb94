#pragma once
// The refer form's filter-header references and entry checks: a picker per
// header field (departments, order numbers, items with their class tree,
// item standards, free and user-defined item values, units), whose chosen
// codes become the field's text and whose names go into the companion field;
// and the checks of what the clerk types (names of typed codes, the kit count
// and the quantities of one material).
//
// Field keys differ by mode: outsourcing orders (modes 1 and 3) and
// production orders (modes 0 and 2) name the same roles differently.

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class ReferClient;
class VelaLogin;
}  // namespace hostapi

namespace issuedesk {

struct HeaderRefContext {
  int mode = 0;
  // The filter header's field texts by key (without regard to case).
  std::function<QString(const QString& key)> headerText;
  std::function<void(const QString& key, const QString& text)> setHeaderText;
  bool atfl = false;  // box 2: issue by sets
  bool tl = false;    // box 4: return
  // The login: data rights, and the account the pickers read.
  std::shared_ptr<hostapi::VelaLogin> login;
  // A new picker for each reference; empty: the host's reference client.
  std::function<std::shared_ptr<hostapi::ReferClient>()> newPicker;
  // The refer object's connection, for the name lookups of typed codes.
  db::Connection conn;
  // The conversion-rate kind of an item ("0" none, "1" fixed, "2" floating,
  // "" unknown).
  std::function<QString(const QString& invCode)> getRateFlg;
};

// What the picker of one header field shows and where its choice goes.
struct HeaderPicker {
  bool withClassTree = false;  // items: the class tree beside the rows
  QString classSql;
  QString sql;
  QString captions;  // of its columns, in the clerk's language
  QString widths;
  bool several = false;
  QString valueField;  // the column whose values the field takes
  QString nameField;   // the column the companion field takes; "" none
  QString companion;   // the companion field's key; "" none
};

// The picker of field `key` (lower case) in `mode`, with the user's data
// rights for inventory and department (the inside of an in-list as the host
// gives it, "" when the user is not restricted); nullopt for a field without
// a reference.
std::optional<HeaderPicker> HeaderPickerOf(int mode, const QString& key, const QString& inventoryRights,
                                           const QString& departmentRights);

// The clerk asks for a reference on header field `key` (lower case): the
// chosen codes, joined by ",", go into `retValue` and their names into the
// companion field. Nothing is written when no picker can be set up or nothing
// is chosen. Errors are shown in the workbench message box.
void VoucherHeadBrowUser(HeaderRefContext& context, const QString& key, QVariant& retValue);

// The clerk typed `retValue` into header field `key` (lower case): names of
// typed codes go into the companion field; an entry that breaks a rule is
// refused with its message and `bChanged` set to 0 (else left as it came).
void VoucherHeadCellCheck(HeaderRefContext& context, const QString& key, const QString& retValue, QVariant& bChanged);

// Typed codes: blanks removed, split at ",", empty parts dropped.
QStringList TypedCodes(const QString& text);

}  // namespace issuedesk
