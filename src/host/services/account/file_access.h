#pragma once
// Who may read an account's files. An account holds the company's stock and
// its users' password hashes: its files, their companions and the folder the
// program keeps them in are for their owner alone (0600, 0700 on Unix; on
// Windows the user's profile folders already keep others out).

#include <QString>

namespace host {

// Restricts the account file at `accountPath`, its companions (tempdb, the
// system database) and SQLite's files beside each (-wal, -shm, -journal),
// those that exist, to their owner: read and write for him, nothing for
// others. SQLite gives the -wal and -shm files it makes later the mode of
// their database. Throws std::runtime_error when a mode cannot be set.
void restrictAccountFiles(const QString& accountPath);

// Makes the folder (and its parents) when missing and restricts the folder
// itself to its owner. Throws std::runtime_error when it cannot.
void makeOwnerOnlyFolder(const QString& folder);

}  // namespace host
