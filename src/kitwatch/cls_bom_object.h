#pragma once
// Two public record classes of Kitwatch: one bill-of-materials link
// (clsBomObject), whose bomid gathers the ids given to it, and the input of
// one demand line (clsInputObj), which no Kitwatch code reads.

#include <QString>

namespace kitwatch {

class clsBomObject {
 public:
  int ParentPartId = 0;
  QString cParentInvCode;
  int CompoPartId = 0;
  QString cCompoInvCode;
  double BaseQtyN = 0;
  double BaseQtyD = 0;
  double ParentScrap = 0;
  double CompScrap = 0;
  bool IsLeaf = false;
  QString cSoCode;
  double iPrtDemandQty = 0;
  double iCptDemandQty = 0;
  double NetQty = 0;

  // Let: the id joins the quoted, comma-joined list ('A','B').
  void setBomid(const QString& id) {
    const QString quoted = QLatin1Char('\'') + id + QLatin1Char('\'');
    bomids_ = bomids_.isEmpty() ? quoted : bomids_ + QLatin1Char(',') + quoted;
  }
  // Get: the last id given, without its quotes.
  QString bomid() const {
    const QString last = bomids_.mid(bomids_.lastIndexOf(QLatin1Char(',')) + 1);
    return last.size() >= 2 ? last.mid(1, last.size() - 2) : QString();
  }
  // The whole list.
  const QString& bomidList() const { return bomids_; }

 private:
  QString bomids_;
};

class clsInputObj {
 public:
  QString cSoCode;
  int ParentPartId = 0;
  double iPrtDemandQty = 0;
  QString BillDate;
  double NetQty = 0;
};

}  // namespace kitwatch
