#pragma once
// The selection form's rules without windows: the warehouse list narrowed
// by the clerk's rights and the factory box, the factory picker through the
// host's reference service, and the clerk's "show net" choice kept between
// runs.

#include <QString>
#include <QStringList>

#include <vector>

namespace kitwatch {

struct Session;

// One row of the warehouse list: the bare code the run uses, the text shown.
struct WarehouseListRow {
  QString code;
  QString name;
  QString text;
};

// The shown text of a warehouse: the code padded to ten characters, the
// name, and " (factory) " when it belongs to a factory with a name.
QString warehouseRowText(const QString& code, const QString& name, const QString& factoryName);

// The statement of the warehouse list: the warehouses that take part in the
// material planning and in the available quantity, within the rights
// `rights` (the inside of an IN list; "" for all) and the factories of the
// box `factoryBox` (codes separated by ","; each trimmed; "" for all).
QString warehouseListSql(const QString& rights, const QString& factoryBox);

// The warehouse rows of the account for the session's rights and the box.
std::vector<WarehouseListRow> LoadWarehouseRows(const Session& s, const QString& factoryBox);

// Whether the account keeps several factories (the factory box is shown).
bool MultiFactoryAccount(const Session& s);

// The factory picker.
inline constexpr char kFactoryRefId[] = "Factory_AA";
inline constexpr char kFactoryPickMeta[] =
    "<Ref><RefSet bMultiSel='1' bAuth='0' /><DataSrc> <DataClass bRetEndData='0' /></DataSrc></Ref>";
// The picker's condition: the factories the clerk may read (`rights`, the
// inside of an IN list), all of them when it is empty.
QString factoryPickFilter(const QString& rights);

struct FactoryPick {
  bool shown = false;  // false: the picker failed, `error` says why
  QString error;
  QString box;           // the factory box after the pick
  bool changed = false;  // the factories differ from the box's (case and outer blanks aside)
};
// Shows the factory picker for the box's text `box`: the chosen codes,
// joined by ",", become the box's text; a pick of no row, or a cancelled
// picker, leaves it.
FactoryPick PickFactories(const Session& s, const QString& box);

// The clerk's "show net" choice as the last query left it (false when none).
bool StoredShowNet();
void StoreShowNet(bool show);

}  // namespace kitwatch
