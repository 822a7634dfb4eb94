#pragma once
// What both voucher builders (material-out and transfer) do alike for one
// voucher: read the result line, the two list rows and the voucher's own
// rows, write a column as a step, make and log in the host's loaders, close
// a line with its batch dates from stock, read what the account says of an
// item or a warehouse once per voucher, and find the default in/out types.
// Internal to the builders.

#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_build_steps.h"
#include "issuedesk/core/voucher_build_support.h"
#include "issuedesk/core/voucher_run.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class VouchRdType;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::buildsteps {

// A list row's attributes by name, read in one walk: a builder asks each
// line's rows for some sixty columns, which a walk of the row's attributes
// per question makes the larger part of its work. It points into the row's
// document without copies, so it holds only while the row's attributes stay
// as they are: the builders never change list rows, and it is filled again
// whenever a line moves to another row.
class RowAttributes {
 public:
  // Indexes `row` (a null node: no attributes) unless it is the row indexed.
  void index(const xml::Node& row);
  // The raw UTF-8 value, or nullptr when the row has no such attribute; the
  // first of a name in document order, as a walk finds it.
  const char* find(std::string_view name) const;

 private:
  struct Slot {
    const char* name = nullptr;
    const char* value = nullptr;
  };
  xml::Node row_;
  std::vector<Slot> slots_;  // open addressing, the size a power of two
};

// What a run's builder calls read of the account, kept for the run's later
// vouchers: each is read once per run instead of once per voucher. The run
// writes nothing of what is kept here: items, unit groups, warehouses and
// in/out types stand still under it, and the prices are read on the login's
// own connection, outside the run's transaction, which shows none of the
// run's writes before its commit. A failed read keeps nothing: the next
// line or voucher asks again.
struct RunLookups {
  QHash<QString, buildsupport::ItemPolicy> itemPolicies;
  QHash<QString, std::pair<bool, std::shared_ptr<hostapi::Inventory>>> items;  // Load's answer and item
  QHash<QString, QString> prices;                                              // LoaderPrices' answers
  QHash<QString, QString> unitGroupUnits;
  QHash<QString, bool> proxyWarehouses;
  QHash<QString, std::optional<QString>> warehouseStyles;  // nullopt: no such warehouse
  std::optional<QString> rdTypeRights;                     // the clerk's rights to in/out types
  // The in/out-type service that answered for a voucher type and business
  // type (joined by a unit separator), and its answer.
  QHash<QString, std::pair<bool, std::shared_ptr<hostapi::VouchRdType>>> defaultTypes;
  // The number proposed for a voucher, by card and head date (joined by a
  // unit separator): a proposal reads only the head's date and the numbers
  // the account holds, and from the run's first save on no other save of
  // the card's series numbers a voucher until the run ends. The run's save
  // keeps a proposal only while it is free, else it takes the next number.
  QHash<QString, QString> proposedCodes;
};

class VoucherBuilderBase {
 protected:
  // Throws std::invalid_argument without the host helper.
  VoucherBuilderBase(VoucherBuild& build, VoucherBuildContext& context);

  // Values: the result line (as it is, or null as ""), the component and
  // order line of the current line (a missing row throws, an absent
  // attribute is null), the voucher line and head.
  QVariant nz(const QVariant& value) const;
  QVariant result(const char* name) const;
  QVariant nzResult(const char* name) const;
  QVariant bodyAttr(const char* name) const;
  QVariant headAttr(const char* name) const;
  QVariant line(const QString& name) const;
  // The voucher line's field of that name (as rsBody.Fields finds it).
  db::Field lineField(const QString& name) const;
  void setLine(const QString& name, const QVariant& value);
  QVariant head(const QString& name) const;
  void setHead(const QString& name, const QVariant& value);
  // One write of a column as a step.
  void lineStep(const QString& name, const std::function<QVariant()>& value);
  void headStep(const QString& name, const std::function<QVariant()>& value);
  // A write whose value may not be had: nothing is written then, as when the
  // value's step fails, without the cost of an error on every line.
  void lineStepIfAny(const QString& name, const std::function<std::optional<QVariant>()>& value);
  // A number, strictly: null and non-numeric texts throw values::Error.
  static double number(const QVariant& value);
  // The same without the error: nothing where number() throws.
  static std::optional<double> numberIf(const QVariant& value);
  // A list row's attribute; null for an absent attribute or no row.
  static QVariant attribute(const xml::Node& row, const QString& name);
  // The current line's component and order line, by the result columns
  // that key them; a line whose row is not in the lists ends the run with a
  // message naming it (`lineName`, made only then). Nothing of the line
  // before stays.
  void findLineRows(const char* bodyKey, const char* headKey, const std::function<QString()>& lineName);

  // The item and warehouse loaders (logged in) and the voucher helper, each
  // a step of its own.
  void makeLoaders();
  // The current line's empty batch dates from stock, on the account's connection.
  void fillBatchDates();
  // Whether an item's stock is held per demand (the current line's item
  // object when it is that item's); an unknown item is not.
  bool demandTracked(const QString& itemCode);

  // What the account says of an item and of a warehouse, read on first use
  // and kept for the voucher: nothing of it changes under a run. A failed
  // read keeps nothing; a db::Error leaves as a DatabaseFault.
  // The item's reservation policy and tracking, on the run's connection.
  buildsupport::ItemPolicy itemPolicy(const QString& itemCode);
  // The default unit of the item's unit group, on the run's connection.
  QString unitGroupUnit(const QString& itemCode);
  // The current line's item policy, and for a tracked item whose line names
  // the inbound line it issues, that line's unit cost into `costColumn`,
  // then the cost times `quantityColumn` into `priceColumn`. Returns whether
  // the item is reserved by batch (false when its policy cannot be read).
  bool writeTrackedCost(const QString& costColumn, const QString& quantityColumn, const QString& priceColumn);
  // Whether the warehouse holds a vendor's stock; throws std::runtime_error
  // without the context's lookup.
  bool proxyWarehouse(const QString& warehouseCode);
  // The issue warehouse's valuation style (for every line's out-cost price)
  // into `style`, left as it is when the warehouse is not found; throws
  // std::runtime_error without the warehouse loader.
  void readWarehouseValueStyle(const QString& warehouseCode, QString& style);

  // The in/out-type service, made and given the clerk's rights to in/out
  // types, each a step (null when it cannot be made).
  std::shared_ptr<hostapi::VouchRdType> rdTypeService();
  // Whether the service knows the default in/out types of a voucher of
  // `voucherType` ("11", "12"; for `busType`), which it then holds; read on
  // the account's connection once per run: a later voucher's `service` is
  // replaced by the one that answered first. Throws std::runtime_error
  // without the service or the login, for a test to take its guarded branch.
  bool knowsDefaultTypes(std::shared_ptr<hostapi::VouchRdType>& service, const QString& voucherType,
                         const QString& busType);
  // The number proposed for the voucher of `card` ("0412", "0304") over the
  // head as it stands, whose date is in `dateColumn`; asked of the helper
  // once per run and date (RunLookups::proposedCodes). Throws without the
  // server-side login; a db::Error leaves as a DatabaseFault.
  QString proposedCode(const QString& card, const QString& dateColumn);
  // A step's value read of the service; throws without it.
  static std::function<QVariant()> ofRdType(const std::shared_ptr<hostapi::VouchRdType>& service,
                                            QString (hostapi::VouchRdType::*member)() const);

  // The column names <target>n and <source>n for n = from..to (a line copies
  // such runs of columns on every line): made once per builder. `target`
  // and `source` stay as they are while the builder lives (literals, or the
  // mode's names).
  struct NumberedName {
    QString target;
    QByteArray source;
  };
  const std::vector<NumberedName>& numberedNames(const char* target, const char* source, int from, int to);

  // The item loader's item of that code into `item`; Load's answer.
  // Each item is loaded, and each price asked for, once per run (RunLookups).
  // Errors are not kept: the next line asks again.
  bool loadItem(const QString& code, std::shared_ptr<hostapi::Inventory>& item);
  buildsupport::LoaderPrices& loaderPrices();
  // What the out-cost price reads of the account (ctx_.account, which the
  // caller has), read on the voucher's first priced line: the account
  // object does not change under a run.
  const lines::PriceOptions& priceOptions();

  VoucherBuild& b_;
  VoucherBuildContext& ctx_;
  std::shared_ptr<hostapi::InventoryPst> itemLoader_;
  std::shared_ptr<hostapi::WarehouseService> warehouseLoader_;
  std::shared_ptr<hostapi::VoucherHelper> voucherHelper_;
  std::shared_ptr<hostapi::Inventory> inventory_;  // the current line's item
  xml::Node elemBody_, elemHead_;                  // the current line's component and order line
  buildsupport::StockRecordTables stockRecordTables_;

 private:
  RowAttributes bodyValues_, headValues_;  // the attributes of elemBody_, elemHead_
  // Fields of a recordset by name, each found once per voucher: a line
  // writes and reads some eighty columns, named alike and in the same order
  // on every line. The field after the one asked for last is tried first,
  // by comparing its name (`same`); a hash finds any other and tells where
  // the order goes on from it; `open` finds one not asked for before.
  template <typename Key, typename Hash>
  class FieldsInOrder {
   public:
    template <typename Name, typename Same, typename Open>
    const db::Field& find(const Name& name, Same&& same, Open&& open) {
      if (next_ < fields_.size() && same(fields_[next_].first, name)) return fields_[next_++].second;
      auto known = at_.find(name);
      if (known == at_.end()) {
        fields_.emplace_back(Key(name), open());
        known = at_.emplace(fields_.back().first, fields_.size() - 1).first;
      }
      next_ = known->second + 1;
      return fields_[known->second].second;
    }

   private:
    std::vector<std::pair<Key, db::Field>> fields_;
    std::unordered_map<Key, std::size_t, Hash, std::equal_to<>> at_;  // by name, its place in fields_
    std::size_t next_ = 0;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  struct TextHash {
    std::size_t operator()(const QString& name) const { return qHash(name); }
  };
  mutable FieldsInOrder<QString, TextHash> lineFields_;        // of b_.rsBody
  mutable FieldsInOrder<std::string, NameHash> resultFields_;  // of b_.rsResult
  RunLookups& lookups_;  // the run's (ctx_.lookups), made here when the context brings none
  std::optional<buildsupport::LoaderPrices> prices_;
  std::optional<lines::PriceOptions> priceOptions_;
  struct NumberedRun {
    struct Name {
      const char* given;  // the text it was asked by
      QByteArray text;
    };
    Name target, source;
    int from = 0, to = 0;
    std::vector<NumberedName> names;
  };
  std::deque<NumberedRun> numberedNames_;  // a deque: the names handed out stay where they are
};

}  // namespace issuedesk::buildsteps
