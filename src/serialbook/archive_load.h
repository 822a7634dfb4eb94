#pragma once
// One product serial's archive read without a window, for the host.

#include <QString>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}

namespace serialbook {

inline constexpr char kNothingFoundText[] = "没有找到数据，请重新查询!";
inline constexpr char kReadFailedText[] = "获取数据错误,请重新查询!";

// The head row of the serial (code and serial bound, the serial cleaned as
// the archive keeps it) into `heads`, then its component lines into `lines`.
// False with `message` when either has no row (`heads` stays filled when
// only the lines are missing) or a read fails.
bool loadSerialArchive(db::Connection& conn, const QString& code, const QString& serial, xml::DomDocument& heads,
                       xml::DomDocument& lines, QString& message);

}  // namespace serialbook
