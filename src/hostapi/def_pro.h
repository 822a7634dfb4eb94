#pragma once
// The host's free-item service ("VelaDefPro.clsDefPro"), created by class
// name: it checks a value typed into a free-item column of an item and
// offers the values of such a column to choose from.

#include "platform/com/object.h"

#include <QString>

namespace hostapi {

inline constexpr char16_t kDefProClassName[] = u"VelaDefPro.clsDefPro";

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
  virtual int ValidateFreeArEx(const QString& itemCode, const QString& reserved, const QString& column,
                               QString& value, bool& archived) = 0;
  // Shows the values of the free-item column `column` of the item (modal)
  // and returns the one the clerk chose; `current` when he chose none or
  // the service cannot show them. The flag and the two numbers are accepted
  // for the callers' sake.
  virtual QString GetStruFreeRefVal(const QString& itemCode, const QString& column, const QString& current,
                                    bool flag, int number1, int number2) {
    (void)itemCode, (void)column, (void)flag, (void)number1, (void)number2;
    return current;
  }
};

}  // namespace hostapi
