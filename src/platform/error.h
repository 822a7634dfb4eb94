#pragma once
// The one base of the program's errors: a message a person can read and a
// number (the runtime's, the driver's or ADO's code; 0 where an error has
// none). Every layer's error derives from it, so that whoever shows or logs
// an error reads both the same way, whatever layer it came from.

#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message, long number = 0)
      : std::runtime_error(message.toStdString()), message_(message), number_(number) {}

  const QString& message() const { return message_; }
  long number() const { return number_; }

 private:
  QString message_;
  long number_;
};

}  // namespace platform
