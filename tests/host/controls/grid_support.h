#pragma once
// List documents and column sets for the grid tests.

#include <QString>
#include <QStringList>

namespace gridtest {

// A list document with the columns selcol, modid, cInvCode, cInvName, iQty,
// dDate and the given z:row elements inside rs:data.
QString listDocument(const QString& rows);
// `count` rows: modid i, cInvCode "C<i>", iQty i (i from 1), selcol "" .
QString numberedRows(int count);
// A column set over those columns: selcol, cInvCode, cInvName, iQty (summed), dDate.
QString columnSet();

}  // namespace gridtest
