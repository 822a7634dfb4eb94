#pragma once
// Internal: the shared state behind Connection handles.

#include "platform/db/connection.h"
#include "platform/db/driver_impl.h"

namespace db {

class ConnectionImpl : public std::enable_shared_from_this<ConnectionImpl> {
 public:
  QString connectionString;
  int cursorLocation = adUseServer;
  int commandTimeout = 30;
  int connectionTimeout = 15;
  std::unique_ptr<Driver> driver;
  int statementGuards = 0;  // StatementGuards alive on the connection

  // An open connection whose last handle goes closes as Close does.
  ~ConnectionImpl();

  Driver& openDriver() const;  // throws the object-closed error when closed
  Connection handle() { return Connection(shared_from_this()); }
};

}  // namespace db
