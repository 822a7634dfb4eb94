#pragma once
// The workbench's window-free rules of its current-stock query and its grid
// print: the condition of all demand rows and the print footer.

#include <QString>

#include <vector>

namespace earmarklot {

// The demand keys of one row of the demand grid, as its cells show them.
struct DemandKeyCells {
  QString invCode;  // "cinvcode"
  QString soType;   // "isotype"
  QString soCode;   // "cSoCode"
  QString soSeq;    // "iSoSeq"
};

// The condition of the current-stock report over the rows: one group per
// row, "( I.cInvCode=N'..' and CS.isotype=N'..' and CS.cSoCode=N'..' and
// CS.iSoSeq=N'..')", a term only for a cell with a text (the terms there
// are joined by " and "), the groups joined by " or "; a row of four empty
// cells adds nothing. Cell texts go in as
// N'' literals with their quotes doubled.
QString stockQueryCondition(const std::vector<DemandKeyCells>& rows);

// The footer the print gives a grid: "<表尾>" then three fields, unit name,
// user, date, each "<字段>" + label + value + "</字段> ", then "</表尾>".
struct PrintFooterFields {
  QString firmLabel;
  QString unitName;
  QString makerLabel;
  QString userName;
  QString dateLabel;
  QString date;
};
QString printFooter(const PrintFooterFields& fields);

}  // namespace earmarklot
