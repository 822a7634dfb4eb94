#pragma once
// The available-quantity expression of a kitting load and the free-item
// texts the result statements splice: stopped stock always subtracted, each
// supply and demand kind added or subtracted unless its option says "false".

#include "kitwatch/session.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kitwatch {

struct Session;

// The expression for the options `valueOf` gives (nullopt: the option row
// is missing, which throws std::runtime_error naming it); the edition-2
// options are read only when `edition2`. `flags` gets every option read.
QString availFormula(const std::function<std::optional<QString>(const QString&)>& valueOf, bool edition2,
                     AvailFlags& flags);
// The same over the account's options of system ST; sets the session's flags.
QString GetAvailFormula(Session& s);

// T.cFree1,...,T.cFree10
QString FreeColumnList(const QString& alias, const QString& name);
// cFree1,...,cFree10
QString FreeColumnNames(const QString& name);
// isnull(T.cFree1,space(20)) as cFree1,...
QString FreeColumnSelect(const QString& alias, const QString& name, const QString& asName);
// One condition per named free item (their database columns, as
// "cFree3"): A2's value empty or equal to A1's.
QString freeItemMatch(const QStringList& freeColumns, const QString& a1, const QString& n1, const QString& a2,
                      const QString& n2);
// The same for the free items the account has named.
QString FreeItemMatchSql(const Session& s, const QString& a1, const QString& n1, const QString& a2, const QString& n2);

}  // namespace kitwatch
