#pragma once
// The errors the database objects raise with ADO's own texts and numbers, so
// that a caller that shows or tests them sees what it would have seen. The
// objects' own refusals of a call are usage refusals; a write the engine
// would not make (no row located, no key to locate it by) is a database fault.

#include "platform/dbcore/types.h"

namespace db::errors {

constexpr long kArguments = static_cast<long>(0x800A0BB9L);          // adErrInvalidArgument (3001)
constexpr long kNoCurrentRecord = static_cast<long>(0x800A0BCDL);    // adErrNoCurrentRecord (3021)
constexpr long kItemNotFound = static_cast<long>(0x800A0CC1L);       // adErrItemNotFound (3265)
constexpr long kObjectClosed = static_cast<long>(0x800A0E78L);       // adErrObjectClosed (3704)
constexpr long kObjectOpen = static_cast<long>(0x800A0E79L);         // adErrObjectOpen (3705)
constexpr long kTypeMismatch = static_cast<long>(0x80020005L);       // DISP_E_TYPEMISMATCH
constexpr long kMultipleStep = static_cast<long>(0x80040E21L);       // DB_E_ERRORSOCCURRED
constexpr long kRowNotLocated = static_cast<long>(0x80040E38L);      // DB_E_CHANGED / row cannot be located
constexpr long kBadBookmark = static_cast<long>(0x80040E0EL);        // DB_E_BADBOOKMARK
constexpr long kTransactionExists = static_cast<long>(0x8004D013L);  // XACT_E_XTIONEXISTS
constexpr long kNoTransaction = static_cast<long>(0x8004D00EL);      // XACT_E_NOTRANSACTION

// A refusal by the database objects themselves, raised without the engine.
inline Error usageRefusal(const QString& message, long number) {
  return Error(message, QString(), number, Error::Kind::UsageRefusal);
}

[[noreturn]] inline void noCurrentRecord() {
  throw usageRefusal(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                    "operation requires a current record."),
                     kNoCurrentRecord);
}

[[noreturn]] inline void objectClosed() {
  throw usageRefusal(QStringLiteral("Operation is not allowed when the object is closed."), kObjectClosed);
}

[[noreturn]] inline void objectOpen() {
  throw usageRefusal(QStringLiteral("Operation is not allowed when the object is open."), kObjectOpen);
}

[[noreturn]] inline void itemNotFound(const QString& name) {
  throw usageRefusal(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                    "ordinal. (%1)")
                         .arg(name),
                     kItemNotFound);
}

[[noreturn]] inline void badArguments(const QString& detail) {
  throw usageRefusal(QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                    "with one another. (%1)")
                         .arg(detail),
                     kArguments);
}

[[noreturn]] inline void typeMismatch(const QString& field, const QString& detail) {
  throw usageRefusal(QStringLiteral("Type mismatch. (%1: %2)").arg(field, detail), kTypeMismatch);
}

[[noreturn]] inline void multipleStep(const QString& field, const QString& detail) {
  throw usageRefusal(
      QStringLiteral("Multiple-step operation generated errors. Check each status value. (%1: %2)").arg(field, detail),
      kMultipleStep);
}

[[noreturn]] inline void badBookmark() { throw usageRefusal(QStringLiteral("Bookmark is invalid."), kBadBookmark); }

[[noreturn]] inline void rowNotLocated(const QString& statement) {
  throw Error(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                             "was last read."),
              statement, kRowNotLocated);
}

[[noreturn]] inline void insufficientKey(const QString& statement) {
  throw Error(QStringLiteral("Insufficient key column information for updating or refreshing."), statement);
}

[[noreturn]] inline void insufficientBaseTable() {
  throw Error(QStringLiteral("Insufficient base table information for updating or refreshing."));
}

}  // namespace db::errors
