#pragma once
// Declarations of the database classes for headers that only pass them by
// pointer or reference, so that a change to the classes themselves does not
// rebuild every file that merely mentions them.

namespace db {

class Connection;
class Field;
class Recordset;

}  // namespace db
