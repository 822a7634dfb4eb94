#pragma once

#include <QString>
#include <stdexcept>

namespace sys {

// A refused argument (a path or key the mapping does not accept) or a failing
// operating-system operation (a file that cannot be written).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

}  // namespace sys
