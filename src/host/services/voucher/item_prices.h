#pragma once
// Issue prices of the item loader, found in the account's receipts.
//
// A receipt is a line of an inbound stock record (rdrecords01 purchase in,
// rdrecords08 other in, rdrecords10 product in) whose head (rdrecord01,
// rdrecord08, rdrecord10) names the warehouse and the date. The receipts that
// count are those of the warehouse and the item dated on or before the day
// asked for and with a quantity above zero; with free-item key texts, only
// lines whose free item i equals key i (compared as the database compares
// text, a missing free item counting as ""; an empty key matches any value).
// A line's unit cost is its iUnitCost, else its amount iPrice over its
// quantity; a line with neither has no cost and does not count.
//
// The valuation method text decides (an empty one is replaced by the
// warehouse's valuation style, then by the item's valuation method):
// - "移动平均法" (moving average): the quantity-weighted average unit cost of
//   all the receipts.
// - "全月平均法" (monthly average): the same over the receipts of the month
//   of the latest receipt (the month asked for when it has receipts, else
//   the last month before it that has).
// - "先进先出法" (first in, first out): the unit cost of the oldest receipt
//   not yet used up by the material-out lines (rdrecords11) of the warehouse
//   and item dated on or before the day; when all are used up, the newest.
// - "后进先出法" (last in, first out): the unit cost of the newest receipt.
// - "计划价法" (planned price): the item's planned price.
// - "售价法" (retail price) and any other text: none, as the account keeps no
//   retail prices.
// The planned price by free items is the item's planned price: the account
// keeps no planned prices per free item, so the key texts do not change it.
//
// A price comes back as text, rounded to six places; "" when none is found
// (no receipt, no planned price, an unknown method, a date that is no date).
// Every value reaches SQL as a bound parameter.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace host {

QString valuationPrice(db::Connection& account, const QString& method, const QString& warehouse,
                       const QString& itemCode, const QString& date, const QStringList& freeKeys);
QString plannedPrice(db::Connection& account, const QString& itemCode);

}  // namespace host
