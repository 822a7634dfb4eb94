#pragma once
// The host's voucher-template server: a card's template (its columns as the
// grids show or print them) and the card's fixed data, read on a connection
// the server may replace (the caller goes on with the one handed back).

#include "platform/com/object.h"

#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

inline constexpr char16_t kVoucherTemplateClassName[] = u"KoVoucherServer85.clsVoucherTemplate";

class VoucherTemplateServer : public com::Object {
 public:
  // The template `vtId` of the card; throws db::Error when it cannot be read.
  virtual std::shared_ptr<db::Recordset> GetTemplateData2(db::Connection& conn, const QString& cardNumber,
                                                          const QVariant& vtId) = 0;
  // The fixed data of the template `vtId`.
  virtual std::shared_ptr<db::Recordset> GetFixedData(db::Connection& conn, const QVariant& vtId) = 0;
};

}  // namespace hostapi
