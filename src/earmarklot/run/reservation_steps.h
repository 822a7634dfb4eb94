#pragma once
// The reservation run's steps after the spread: the stock pool, the netting
// of the spread demand against it level by level, and the three lists the
// workbench shows (demand rows, stock rows, allocation rows). Each works on
// the data source's connection and work tables.
//
// The first two return false with the clerk's text in sErrMsg when they
// fail; the list builders report a failure by throwing.

#include <QString>

namespace earmarklot {

class clsDataSource;

// sWhInfo: the chosen warehouses as an SQL value list, "" for all. bisNl:
// whether stock reserved to another demand of this run may be taken.
bool BuildStockPool(clsDataSource& source, const QString& sWhInfo, QString& sErrMsg, bool bisNl);
bool ConsumeStockByLevel(clsDataSource& source, long iReservType, QString& sErrMsg, int iBomClass);
void ReservInv(clsDataSource& source, long iReservType, const QString& sWhInfo, int iBomClass);
void ReservResult(clsDataSource& source, long iReservType, const QString& sWhInfo, int iBomClass);
void ReservDetail(clsDataSource& source, long iReservType, const QString& sWhInfo, int iBomClass);

}  // namespace earmarklot
