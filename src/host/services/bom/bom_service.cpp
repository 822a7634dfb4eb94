#include "host/services/bom/bom_service.h"

#include "host/db/bom/bom_explosion.h"
#include "host/db/bom/bom_procedure.h"
#include "host/db/bom/bom_reader.h"
#include "host/services/bom/bom_picker.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/rowset_xml.h"
#include "platform/error.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace host::bom {

namespace {

db::ColumnInfo column(const QString& name, db::DataType type) {
  db::ColumnInfo c;
  c.name = name;
  c.type = type;
  c.definedSize = type == db::DataType::VarWChar ? 255 : 0;
  c.updatable = false;
  return c;
}

// An explosion for the caller's order line; an export order's line names its
// demand too.
ExplosionRequest orderRequest(int orderKind, int orderLineId, int demandType, const QString& demandId,
                              const QString& demandCode, const QString& demandClassCode) {
  ExplosionRequest r;
  r.order.orderLineId = orderLineId;
  r.order.orderCode = demandCode;
  r.order.demandClassCode = demandClassCode;
  if (orderKind == kExportOrders) {
    r.order.orderKind = kExportOrders;
    r.order.demandType = demandType;
    r.order.demandId = demandId;
  }
  return r;
}

// The components as the callers read them, one row per node.
void fill(db::Recordset& out, const std::vector<BomNode>& nodes) {
  db::PersistedRowset rows;
  rows.columns.push_back(column(QStringLiteral("invcode"), db::DataType::VarWChar));
  for (int k = 1; k <= 10; ++k) rows.columns.push_back(column(QStringLiteral("free%1").arg(k), db::DataType::VarWChar));
  rows.columns.push_back(column(QStringLiteral("CompId"), db::DataType::Integer));
  rows.columns.push_back(column(QStringLiteral("SoType"), db::DataType::Integer));
  rows.columns.push_back(column(QStringLiteral("Policy"), db::DataType::VarWChar));
  rows.columns.push_back(column(QStringLiteral("SoDId"), db::DataType::VarWChar));
  rows.columns.push_back(column(QStringLiteral("SoCode"), db::DataType::VarWChar));
  rows.columns.push_back(column(QStringLiteral("Cqty"), db::DataType::Double));
  rows.columns.push_back(column(QStringLiteral("fvqty"), db::DataType::Integer));
  rows.columns.push_back(column(QStringLiteral("useqty"), db::DataType::Double));
  for (const BomNode& n : nodes) {
    db::PersistedRow row;
    row.values.push_back(n.line.invCode);
    for (int k = 0; k < 10; ++k) row.values.push_back(n.line.free.value(k));
    row.values.push_back(n.line.componentPartId);
    row.values.push_back(n.demand.soType);
    row.values.push_back(n.line.policy);
    row.values.push_back(n.demand.soDId);
    row.values.push_back(n.demand.soCode);
    row.values.push_back(n.quantity.cqty);
    row.values.push_back(n.line.fvFlag);
    row.values.push_back(n.quantity.useQty);
    rows.rows.push_back(std::move(row));
  }
  xml::DomDocument doc;
  db::writeRowsetXml(rows, doc);
  out.Close();
  out.Open(doc);
}

// A node as a component row, its texts never null: the values fill writes.
QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

hostapi::BomComponent componentOf(const BomNode& n) {
  hostapi::BomComponent c;
  c.invCode = nonNull(n.line.invCode);
  for (int k = 0; k < 10; ++k) c.free[k] = nonNull(n.line.free.value(k));
  c.compId = n.line.componentPartId;
  c.soType = n.demand.soType;
  c.policy = nonNull(n.line.policy);
  c.soDId = nonNull(n.demand.soDId);
  c.soCode = nonNull(n.demand.soCode);
  c.cqty = n.quantity.cqty;
  c.fvqty = n.line.fvFlag;
  c.useqty = n.quantity.useQty;
  return c;
}

// What one service has read of the account. A run asks for the same item's
// first level again and again (one request per parent row), and each answer
// would explode the item's whole tree: the account's bills do not change
// under a run, so the first level's lines are kept per item, bill and date,
// with their quantities per parent quantity (rounded as the explosion rounds
// them), and only the demand of the caller's line is worked out each time.
// Kept per connection: a service asked on another connection starts afresh.
class BomReadCache {
 public:
  void useFor(const db::Connection& connection) {
    if (connection_ && *connection_ == connection) return;
    connection_ = connection;
    parts_.clear();
    places_.reset();
    firstLines_.clear();
  }

  int partOf(db::Connection& connection, const QString& invCode, const QStringList& free) {
    // The item, then each of its ten free items after a sign no code holds.
    QString text;
    text.reserve(invCode.size() + 11);
    text += invCode;
    for (int k = 0; k < 10; ++k) {
      text += QChar(0x1f);
      if (k < free.size()) text += free[k];
    }
    const auto known = parts_.constFind(text);
    if (known != parts_.constEnd()) return known.value();
    const int part = host::bom::partOf(connection, invCode, free);
    parts_.insert(text, part);
    return part;
  }

  int places(db::Connection& connection) {
    if (!places_) places_ = quantityPlaces(connection);
    return *places_;
  }

  // The lines of the first level of `r`'s tree, as the explosion orders
  // them; throws what the explosion throws. The whole tree is still walked
  // once: a bill that contains itself deeper down is refused, before a
  // caller that walks it level by level would go round it for ever. Neither
  // the lines nor a refusal depend on the quantity or the caller's demand.
  struct FirstLevel;
  FirstLevel& firstLines(db::Connection& connection, const ExplosionRequest& r) {
    const FirstLevelKey key{r.rootPartId, r.rootBomId, r.date.isValid() ? r.date : QDate(), r.rootInvCode};
    auto known = firstLines_.find(key);
    if (known == firstLines_.end()) {
      FirstLevel level;
      try {
        AccountBomSource source(connection);
        for (BomNode& n : explode(r, source))
          if (n.level == 1) level.lines.push_back(std::move(n.line));
      } catch (const platform::Error&) {
        throw;  // the account could not be read: nothing to keep
      } catch (const std::runtime_error& e) {
        level.refusal = QString::fromStdString(e.what());
      }
      known = firstLines_.insert(key, std::move(level));
    }
    if (known->refusal) throw std::runtime_error(known->refusal->toStdString());
    return *known;
  }

  // The first level's lines and what their quantities came to for the parent
  // quantities asked so far: a run's order lines repeat their quantities, and
  // the account's places stay under one connection. A quantity is kept only
  // once every line's came out (componentQuantity throws as it would each time).
  struct FirstLevel {
    std::vector<BomLine> lines;
    std::optional<QString> refusal;
    QHash<double, std::vector<ComponentQuantity>> quantities;

    const std::vector<ComponentQuantity>& quantitiesFor(double qty, int places) {
      const auto known = quantities.constFind(qty);
      if (known != quantities.constEnd()) return known.value();
      std::vector<ComponentQuantity> out;
      out.reserve(lines.size());
      for (const BomLine& line : lines) out.push_back(componentQuantity(line, qty, places));
      // a quantity that equals no other (NaN) is worked out each time
      if (qty != qty) {
        unkept = std::move(out);
        return unkept;
      }
      return quantities.insert(qty, std::move(out)).value();
    }

   private:
    std::vector<ComponentQuantity> unkept;
  };

 private:
  // What a first level depends on: the item's part, the bill asked for, the
  // date (any invalid one as none) and the item's code, which its messages name.
  struct FirstLevelKey {
    int part = 0;
    int bom = 0;
    QDate date;
    QString invCode;
    bool operator==(const FirstLevelKey&) const = default;
    friend size_t qHash(const FirstLevelKey& k, size_t seed = 0) noexcept {
      return qHashMulti(seed, k.part, k.bom, k.date, k.invCode);
    }
  };
  std::optional<db::Connection> connection_;
  QHash<QString, int> parts_;
  std::optional<int> places_;
  QHash<FirstLevelKey, FirstLevel> firstLines_;
};

class BomService final : public hostapi::clsBom {
 public:
  void GetBomComponent(std::shared_ptr<hostapi::VelaLogin>& /*login*/, QString& invCode, QString& free1, QString& free2,
                       QString& free3, QString& free4, QString& free5, QString& free6, QString& free7, QString& free8,
                       QString& free9, QString& free10, bool& /*reserved13*/, db::Recordset& components, QString& error,
                       double& parentQty, int& /*reserved17*/, QDate& bomDate, int& /*reserved19*/,
                       bool& /*reserved20*/, int& /*reserved21*/, double& /*reserved22*/, int& /*reserved23*/,
                       int& /*reserved24*/, db::Connection& connection, int& orderKind, int& orderLineId,
                       int& demandType, QString& demandId, QString& demandCode, QString& demandClassCode,
                       QString& /*demandMemo*/, int& /*reserved33*/, QString& /*reserved34*/, bool& success) override {
    success = false;
    ExplosionRequest r = orderRequest(orderKind, orderLineId, demandType, demandId, demandCode, demandClassCode);
    firstLevel(connection, invCode, {free1, free2, free3, free4, free5, free6, free7, free8, free9, free10}, parentQty,
               bomDate, r, components, error, success);
  }

  bool BomComponents(const QString& invCode, const QStringList& free, double parentQty, const QDate& bomDate,
                     db::Connection& connection, int orderKind, int orderLineId, int demandType,
                     const QString& demandId, const QString& demandCode, const QString& demandClassCode,
                     std::vector<hostapi::BomComponent>& components, QString& error) override {
    components.clear();
    ExplosionRequest r = orderRequest(orderKind, orderLineId, demandType, demandId, demandCode, demandClassCode);
    try {
      const std::vector<BomNode> nodes = firstLevelNodes(connection, invCode, free, parentQty, bomDate, r);
      components.reserve(nodes.size());
      for (const BomNode& n : nodes) components.push_back(componentOf(n));
      return true;
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
      components.clear();
      return false;
    }
  }

  int BomIdRef(std::shared_ptr<hostapi::VelaLogin>& login, const QString& invCode, const QStringList& free,
               db::Recordset& choice, QString& error, const QDate& date) override {
    try {
      if (!login) throw std::runtime_error("The bills of materials need a login.");
      db::Connection connection;
      connection.Open(login->ConnectionString());
      const std::vector<BillChoice> bills = billsOfItem(connection, invCode, free);
      if (bills.empty())
        throw std::runtime_error(QStringLiteral("The item %1 has no bill of materials.").arg(invCode).toStdString());
      const std::optional<int> chosen = pickBill(bills, date);
      if (!chosen) return 0;
      db::PersistedRowset rows;
      rows.columns.push_back(column(QStringLiteral("BomId"), db::DataType::Integer));
      db::PersistedRow row;
      row.values.push_back(*chosen);
      rows.rows.push_back(std::move(row));
      xml::DomDocument doc;
      db::writeRowsetXml(rows, doc);
      choice.Close();
      choice.Open(doc);
      return 1;
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
      return -1;
    }
  }

  void GetBomComponentOfBill(std::shared_ptr<hostapi::VelaLogin>& /*login*/, const QString& invCode,
                             const QStringList& free, int bomId, const QDate& date, db::Connection& connection,
                             db::Recordset& components, QString& error, bool& success) override {
    ExplosionRequest r;
    r.rootBomId = bomId;
    firstLevel(connection, invCode, free, 1, date, r, components, error, success);
  }

 private:
  // The first level of the item's bill (the one `r` names, or the one
  // valid at the date); throws what the explosion throws.
  std::vector<BomNode> firstLevelNodes(db::Connection& connection, const QString& invCode, const QStringList& free,
                                       double qty, const QDate& date, ExplosionRequest r) {
    cache_.useFor(connection);
    r.rootInvCode = invCode;
    r.rootPartId = cache_.partOf(connection, invCode, free);
    r.qty = qty;
    r.date = date;
    std::vector<BomNode> level1;
    if (r.rootPartId != 0) {
      r.places = cache_.places(connection);
      BomReadCache::FirstLevel& level = cache_.firstLines(connection, r);
      const std::vector<ComponentQuantity>& quantities = level.quantitiesFor(r.qty, r.places);
      level1.reserve(level.lines.size());
      for (std::size_t k = 0; k < level.lines.size(); ++k) {
        const BomLine& line = level.lines[k];
        BomNode n;
        n.level = 1;
        n.line = line;
        n.quantity = quantities[k];
        n.demand = componentDemand(line.demandMergeType, r.order);
        level1.push_back(std::move(n));
      }
    } else if (r.rootBomId != 0) {
      throw std::runtime_error(
          QStringLiteral("The bill of materials %1 is not one of %2.").arg(r.rootBomId).arg(invCode).toStdString());
    }
    return level1;
  }

  // The same first level into `components`; on failure `error` and none.
  void firstLevel(db::Connection& connection, const QString& invCode, const QStringList& free, double qty,
                  const QDate& date, const ExplosionRequest& r, db::Recordset& components, QString& error,
                  bool& success) {
    success = false;
    try {
      fill(components, firstLevelNodes(connection, invCode, free, qty, date, r));
      success = true;
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
      fill(components, {});
    }
  }

  BomReadCache cache_;
};

}  // namespace

std::shared_ptr<hostapi::clsBom> makeBomService() { return std::make_shared<BomService>(); }

void registerBomClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QString name = QString::fromUtf16(hostapi::kBomServiceClassName);
    com::registerClassOnce(name, [] { return makeBomService(); });
    registerBomProcedure();
  });
}

}  // namespace host::bom
