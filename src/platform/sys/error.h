#pragma once

#include <QString>
#include <stdexcept>

#include "platform/error.h"

namespace sys {

// A refused argument (a path or key the mapping does not accept) or a failing
// operating-system operation (a file that cannot be written).
class Error : public platform::Error {
 public:
  explicit Error(const QString& message) : platform::Error(message) {}
};

}  // namespace sys
