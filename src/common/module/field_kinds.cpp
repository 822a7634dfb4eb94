/*
 * Sorts a type code into a value kind with one switch; the cast to int admits codes that
 * db::DataType does not name, and unlisted codes fall to Other.
 */
#include "common/module/field_kinds.h"

namespace modsvc {

FieldKind fieldKind(db::DataType type) {
  switch (static_cast<int>(type)) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 131:
    case 139:
      return FieldKind::Number;
    case 7:
    case 8:
    case 129:
    case 130:
    case 133:
    case 134:
    case 135:
    case 200:
    case 201:
    case 202:
    case 203:
      return FieldKind::Text;
    case 11:
      return FieldKind::Boolean;
    default:
      return FieldKind::Other;
  }
}

}  // namespace modsvc
