#pragma once
// The host's free-item and user-defined-item service ("VelaDefPro.clsDefPro"),
// created by class name: it checks a value typed into a free-item column of
// an item or into a user-defined-item column, and offers the values of such
// a column to choose from.

#include "platform/com/object.h"

#include <QString>

#include <vector>

namespace hostapi {

inline constexpr char16_t kDefProClassName[] = u"VelaDefPro.clsDefPro";

// A user-defined item as a grid that carries it sees it: its column, its
// caption, and where the values offered for it come from.
struct DefinedItem {
  QString column;      // the column that holds it, lower case ("csndefine1")
  QString caption;     // the item's name
  int dataSource = 0;  // 0 typed only, 1 the item's own list, 2 a column of another table
  QString dataRule;    // a table source: "table,column"
  QString fieldName;   // the item's column as its list knows it
  QString tableName;   // the class the item belongs to
};

class DefPro : public com::Object {
 public:
  // Opens the account named by the connection text for the user. False when
  // the service cannot work (no account, no connection text); `silent` is
  // accepted for the callers' sake.
  virtual bool Init(bool silent, const QString& connectionText, const QString& userId) = 0;
  // Checks `value` of the free-item column `column` ("cfree1" to "cfree10")
  // of the item: 0 or more accepts (the value may come back rewritten, for
  // example as the archive spells it), below 0 refuses. `archived` says
  // whether the column's values come from an archive; the service may set it.
  // `reserved` is accepted for the callers' sake. Throws when the account
  // cannot be read.
  virtual int ValidateFreeArEx(const QString& itemCode, const QString& reserved, const QString& column, QString& value,
                               bool& archived) = 0;
  // Shows the values of the free-item column `column` of the item (modal)
  // and returns the one the clerk chose; `current` when he chose none or
  // the service cannot show them. The flag and the two numbers are accepted
  // for the callers' sake.
  virtual QString GetStruFreeRefVal(const QString& itemCode, const QString& column, const QString& current, bool flag,
                                    int number1, int number2) {
    (void)itemCode, (void)column, (void)flag, (void)number1, (void)number2;
    return current;
  }
  // The user-defined items the account defines for columns whose names
  // begin with `columnPrefix` (any case), in column order.
  virtual std::vector<DefinedItem> DefinedItems(const QString& columnPrefix) {
    (void)columnPrefix;
    return {};
  }
  // Checks `value` of the user-defined-item column `column`: 0 accepts (the
  // value may come back rewritten, as the item's list spells it); -1 the
  // value is not among those the item offers; -2 the value breaks the item's
  // kind or length. `refuse` is set when the value must not be taken. Also
  // hands out the item's length, its kind ("3" a whole number, "4" a number
  // with places, else text), "1" in `fixedLength` when the length is exact,
  // and its name. `section` and `reserved` are accepted for the callers'
  // sake. Throws when the account cannot be read.
  virtual int ValidateAr(int& length, int section, const QString& column, QString& type, QString& fixedLength,
                         QString& value, QString& name, const QString& reserved, bool& refuse) {
    (void)length, (void)section, (void)column, (void)type, (void)fixedLength, (void)value, (void)name, (void)reserved;
    refuse = false;
    return 0;
  }
  // Shows the values offered for a user-defined item (modal) and returns the
  // one the clerk chose, `typed` when he chose none or none is offered. Data
  // source 1: the list of the item `fieldName` of the class `tableName`;
  // source 2: the column `valueField` of the table `tableName`. `typed`
  // narrows the list to values that hold it. `context`, the flag and the two
  // numbers are accepted for the callers' sake.
  virtual QString GetRefVal(int dataSource, int mode, const QString& fieldName, const QString& tableName,
                            const QString& valueField, QString& context, const QString& typed, bool flag, int rows,
                            int number) {
    (void)dataSource, (void)mode, (void)fieldName, (void)tableName, (void)valueField, (void)context, (void)flag,
        (void)rows, (void)number;
    return typed;
  }
};

}  // namespace hostapi
