#pragma once
// The host's waybill print (hostapi/ebiz.h): the sub-parcels' labels as a
// document, shown in the installed print preview (waybill_prints.h).

#include "hostapi/ebiz.h"

namespace host::ebiz {

// The labels' document: one block per sub-parcel.
QString subParcelLabelsHtml(const QString& dlid, const QString& shopId, const QString& expressCoId,
                            const QList<QPair<QString, QString>>& subParcels);

class CKPrint final : public hostapi::CKPrint {
 public:
  void ShowCKPrint(std::shared_ptr<hostapi::VelaLogin>& login, std::shared_ptr<hostapi::Business>& business,
                   QString& dlid, QString& shopId, QString& expressCoId,
                   QList<QPair<QString, QString>>& subParcels) override;
};

}  // namespace host::ebiz
