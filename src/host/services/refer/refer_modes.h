#pragma once
// What the four modes of the issue workbench's refer object differ in: the
// source views and their keys, the column-set keys, the filter names, the
// caption, and the documents handed to the form (filter-header layout,
// selection rules, list formats).

#include <QString>

namespace host::refer {

struct ModeInfo {
  int mode = 0;              // 0..3
  bool outsourcing = false;  // modes 1 and 3
  bool transfer = false;     // modes 2 and 3
  QString caption;
  QString headView;     // heads: one order line each
  QString headKey;      // key column of a head row
  QString bodyView;     // component lines
  QString bodyKey;      // key column of a component row
  QString bodyHeadKey;  // the head key as the body view names it
  QString colSetHead;
  QString colSetBody;
  QString colSetResultIssue;
  QString colSetResultTransfer;
  QString colSetLeft;
  QString colSetRight;
  QString filterNameHead;
  QString filterNameBody;
};

// The table row of a mode. Throws std::invalid_argument for a mode outside 0..3.
const ModeInfo& modeInfo(int mode);

// The filter-header layout: seven check boxes (1 "ylll", 2 "atfl", 3 "bl",
// 4 "tl", 5 issue from the clerk's own warehouses, 6 cap a shortage at the
// available stock, 7 audit the vouchers made) and the toolbar rows "fdgz"
// and "sd", captioned in the language of `languageRegion` ("zh-cn", "zh-tw",
// "en-us") through the host's text service.
QString layoutXml(const ModeInfo& mode, const QString& languageRegion);

// The selection rules of the head and body lists.
QString rulesXml(const ModeInfo& mode);

// Number formats of the lists' columns: formats/col with name and format.
struct NumberFormats {
  QString quantity = QStringLiteral("#,##0.00");
  QString pieces = QStringLiteral("#,##0.00");
  QString rate = QStringLiteral("#,##0.00");
};
QString listFormatXml(const NumberFormats& formats);

}  // namespace host::refer
