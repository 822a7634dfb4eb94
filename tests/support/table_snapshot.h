#pragma once
// What a run leaves in an account's tables, to compare before and after a
// run that must change all or nothing: one text a table, its name, a colon,
// then every row of it (queryRows of "select * from" it) sorted, one a line.

#include "support/query_rows.h"

#include <QStringList>

#include <initializer_list>
#include <span>

namespace testsupport {

QStringList tableSnapshot(db::Connection& c, const QStringList& tables, const RowText& how = {});
QStringList tableSnapshot(db::Connection& c, std::span<const char* const> tables, const RowText& how = {});
QStringList tableSnapshot(db::Connection& c, std::initializer_list<const char*> tables, const RowText& how = {});

}  // namespace testsupport
