/*
 * Creates the objects through which callers work with refer modes: a refer object for a mode
 * number, and an order kind for a kind code. Both factories keep no state and throw
 * std::invalid_argument on input they do not know. An order kind takes its head view from
 * modeInfo, so it names the same view as the issue mode of its kind. registerReferClasses makes
 * both factories available by class name.
 */
#include "host/services/refer/refer_factory.h"

#include "host/services/refer/refer_modes.h"
#include "host/services/refer/refer_object.h"

#include <stdexcept>

namespace host::refer {

std::shared_ptr<hostapi::ReferObject> ReferFactory::GetReferObject(long mode) {
  // Checked while still a long, so the cast to int below cannot change the value.
  if (mode < 0 || mode > 3) throw std::invalid_argument("refer factory: mode must be 0 to 3");
  return std::make_shared<ReferObject>(static_cast<int>(mode));
}

namespace {

// An order kind as the refer modes of issue (0, 1) know it: production
// orders or outsourcing orders, and the system object it was made for.
class OrderKind final : public hostapi::OrderKind {
 public:
  OrderKind(QString kind, QString caption, QString headView, std::shared_ptr<hostapi::QsLogin> system)
      : kind_(std::move(kind)),
        caption_(std::move(caption)),
        headView_(std::move(headView)),
        system_(std::move(system)) {}
  QString Kind() const override { return kind_; }
  QString Caption() const override { return caption_; }
  QString HeadView() const override { return headView_; }

 private:
  QString kind_, caption_, headView_;
  // A shared reference, so the system object lives at least as long as the order kind.
  std::shared_ptr<hostapi::QsLogin> system_;
};

}  // namespace

std::shared_ptr<hostapi::OrderKind> OrderKindFactory::GetOrderKind(const QString& kind,
                                                                   std::shared_ptr<hostapi::QsLogin> system) {
  if (!system) throw std::invalid_argument("order-kind factory: no system object");
  // Kind() returns this cleaned form: " SCDD " is accepted and reported as "scdd", while the error
  // below quotes the text as it was given.
  const QString k = kind.trimmed().toLower();
  if (k == QLatin1String("scdd"))
    return std::make_shared<OrderKind>(k, QStringLiteral("生产订单"), modeInfo(0).headView, std::move(system));
  if (k == QLatin1String("wwdd"))
    return std::make_shared<OrderKind>(k, QStringLiteral("委外订单"), modeInfo(1).headView, std::move(system));
  throw std::invalid_argument("order-kind factory: unknown order kind \"" + kind.toStdString() + "\"");
}

void registerReferClasses() {
  const QString refer = QString::fromLatin1(hostapi::kReferFactoryClassName);
  com::registerClassOnce(refer, [] { return std::make_shared<ReferFactory>(); });
  const QString orderKind = QString::fromLatin1(hostapi::kOrderKindFactoryClassName);
  com::registerClassOnce(orderKind, [] { return std::make_shared<OrderKindFactory>(); });
}

}  // namespace host::refer
