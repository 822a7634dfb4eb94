#pragma once
// The stock side of a material-out voucher's save: the stock key of a line,
// the stock figures of a key and of an item, and the check document the save
// hands back (lines short of stock under "zeroout", lines beyond the item's
// stock limits under "toplow").

#include "common/module/language.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace host::vouchersave {

// Where a line's stock lies in CurrentStock: item, free items, warehouse,
// batch, consignment vendor and, for stock held per demand, the demand. An
// absent value is the empty text, as CurrentStock stores it.
struct StockKey {
  QString item;
  std::array<QString, 10> frees;
  QString warehouse;
  QString batch;
  QString vendor;
  int demandType = 0;
  QString demandId;

  QString text() const;  // one text per key, for grouping lines
};

// The stock of one key: on hand and available (free on hand, which a pegged
// lock has already left, less what is stopped and on its way out), in
// quantity and pieces.
struct StockFigures {
  double onHand = 0;
  double onHandPieces = 0;
  double available = 0;
  double availablePieces = 0;
  int rows = 0;  // the key's stock rows
};

// The stock of `key`, its rows locked until the transaction ends (on an
// engine that locks rows), so that no other save moves them between this
// check and the caller's write.
StockFigures lockStock(db::Connection& c, const StockKey& key);

// The stock of each of `keys`, in their order, their rows locked as
// lockStock locks them: key after key in the order given.
std::vector<StockFigures> lockStocks(db::Connection& c, const std::vector<StockKey>& keys);

// After lockStocks ran out of the lock time-out: the first of `keys` whose
// rows another transaction holds, asked key by key without waiting (inside a
// db::StatementGuard, so that the transaction goes on after a refusal); the
// first key when none is held (any more).
std::size_t heldStockKey(db::Connection& c, const std::vector<StockKey>& keys);

// The item's stock on hand, in one warehouse or (empty `warehouse`) in all.
double readItemStock(db::Connection& c, const QString& item, const QString& warehouse);

// Moves a key's stock on hand by `quantity` and `pieces` (negative: out). A
// key without a stock row gets one.
void moveStock(db::Connection& c, const StockKey& key, double quantity, double pieces);

// The order code and line number (csocode, isoseq) of the demand a stock
// key is held for; null where the demand has none.
struct DemandIdentity {
  QVariant code;
  QVariant line;
};

// Moves a key's stock on hand by `quantity` and `pieces` in one relative
// update, giving its row the demand's code and line where the row lacks
// them. A key without a stock row gets one made from the row of `source`
// (its ItemId, dates, shelf life and batch properties) under the key's own
// warehouse and demand, with `demand` as its csocode and isoseq. False,
// nothing written, when neither the key nor the source has a row.
bool moveStockLike(db::Connection& c, const StockKey& key, double quantity, double pieces, const StockKey& source,
                   const DemandIdentity& demand);

// Gives a key's stock rows that have no production or expiry date the
// dates given (null: left as they are), so that stock moved into a
// warehouse keeps its batch's dates.
void keepStockDates(db::Connection& c, const StockKey& key, const QVariant& made, const QVariant& expiry);

// One short line of the voucher as the check document reports it. The texts
// are the line's own (so that the cap finds the line by them); the figures
// are those of the line's stock key.
struct ShortLine {
  QString item;
  QString itemName;
  QString inboundCode;  // cinvouchcode
  QString vendor;
  QString batch;
  std::array<QString, 10> frees;
  QString quantityText;  // the line's iquantity as written
  QString piecesText;    // the line's inum as written
  QString rateText;      // the line's iinvexchrate as written
  StockFigures stock;
  double keyQuantity = 0;  // what the voucher takes from the key
  double keyPieces = 0;
};

// One line of an item that the voucher takes beyond its stock limits.
struct LimitLine {
  QString item;
  QString itemName;
  QString quantityText;
  double stockNow = 0;  // the item's stock before the voucher
  double top = 0;       // 0: no top limit
  double low = 0;       // 0: no low limit
  double after = 0;     // the item's stock after the voucher
};

// Replaces `check` with the check document: rs:data holding a zeroout
// element (attribute okonly "1" or "0", a zerocaption element naming the
// columns, one z:row per short line) and a toplow element (one z:row per
// line beyond its item's limits). The column captions are in the language of
// `languageRegion` ("zh-cn", "zh-tw", "en-us"): the clerk reads them.
void writeCheckDocument(xml::DomDocument& check, bool okOnly, const std::vector<ShortLine>& shortLines,
                        const std::vector<LimitLine>& limitLines,
                        const QString& languageRegion = modsvc::defaultLanguage());

// A number as the check document writes it.
QString numberText(double value);

}  // namespace host::vouchersave
