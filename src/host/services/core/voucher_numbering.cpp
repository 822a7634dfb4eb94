#include "host/services/core/voucher_numbering.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace host {
namespace {

// Where each card's vouchers keep their numbers: our own table and column
// names, never outside input.
struct CardTable {
  const char* card;
  const char* table;
  const char* column;
};
constexpr CardTable kCardTables[] = {{"0412", "rdrecord11", "cCode"},
                                     {"0304", "TransVouch", "cTVCode"},
                                     {"0301", "rdrecord08", "cCode"},
                                     {"0303", "rdrecord32", "cCode"}};

const CardTable& tableOf(const QString& cardNumber) {
  for (const CardTable& t : kCardTables)
    if (cardNumber == QLatin1String(t.card)) return t;
  throw std::invalid_argument(
      QStringLiteral("The voucher card \"%1\" has no numbering.").arg(cardNumber).toStdString());
}

using Params = std::initializer_list<std::pair<const char*, QVariant>>;

db::Recordset run(db::Connection& c, const QString& text, Params params, long long* affected = nullptr) {
  db::BoundValues bound;
  for (const auto& [name, value] : params)
    bound.push_back({QString::fromLatin1(name), value,
                     value.typeId() == QMetaType::Int ? db::DataType::Integer : db::DataType::VarWChar});
  return db::textCommand(c, text, bound).Execute(affected);
}

QVariant firstValue(db::Recordset rs, int column = 0) {
  if (rs.State() != db::adStateOpen || rs.Eof()) return QVariant();
  return rs.Fields().Item(column).Value();
}

struct Numbering {
  const CardTable* table = nullptr;
  QString card;
  QString prefix;  // the rule's prefix and the month
  int serialLength = 4;
  int next = 1;  // the seed's next serial

  QString code(int serial) const {
    return prefix + QStringLiteral("%1").arg(serial, serialLength, 10, QLatin1Char('0'));
  }
};

Numbering read(db::Connection& c, const QString& cardNumber, const QDate& date) {
  if (!date.isValid()) throw std::invalid_argument("A voucher number needs the voucher's date.");
  Numbering n;
  n.table = &tableOf(cardNumber);
  n.card = cardNumber;
  // The card's rule (when it has one) and the seed of its series for the
  // month, in one read.
  const QString month = date.toString(QStringLiteral("yyyyMM"));
  db::Recordset rule = run(c,
                           QStringLiteral("select r.cPrefix, r.iSerialLength, s.iNextNumber "
                                          "from (select @card as cCardNumber) k "
                                          "left join VoucherCodeRule r on r.cCardNumber = k.cCardNumber "
                                          "left join VoucherCodeSeed s on s.cCardNumber = k.cCardNumber "
                                          "and s.cPrefix = isnull(r.cPrefix, '') + @month"),
                           {{"@card", cardNumber}, {"@month", month}});
  QString rulePrefix;
  QVariant next;
  if (rule.State() == db::adStateOpen && !rule.Eof()) {
    rulePrefix = rule.Fields().Item(0).Value().toString();
    const int length = rule.Fields().Item(1).Value().toInt();
    if (length > 0) n.serialLength = length;
    next = rule.Fields().Item(2).Value();
  }
  n.prefix = rulePrefix + month;
  if (!next.isNull() && next.toInt() > 0) n.next = next.toInt();
  return n;
}

bool isUsed(db::Connection& c, const Numbering& n, const QString& code) {
  const QString text = QStringLiteral("select count(*) from %1 where %2 = @code")
                           .arg(QLatin1String(n.table->table), QLatin1String(n.table->column));
  return firstValue(run(c, text, {{"@code", code}})).toLongLong() > 0;
}

int firstFree(db::Connection& c, const Numbering& n) {
  int serial = n.next;
  while (isUsed(c, n, n.code(serial))) ++serial;
  return serial;
}

// The serial of a number of this card and prefix, or 0 when it is not one.
int serialOf(const Numbering& n, const QString& code) {
  if (!code.startsWith(n.prefix) || code.size() < n.prefix.size() + n.serialLength) return 0;
  const QString digits = code.mid(n.prefix.size());
  for (const QChar ch : digits)
    if (ch < u'0' || ch > u'9') return 0;
  bool ok = false;
  const int serial = digits.toInt(&ok);
  return ok ? serial : 0;
}

void moveSeed(db::Connection& c, const Numbering& n, int next) {
  long long affected = 0;
  run(c,
      QStringLiteral("update VoucherCodeSeed set iNextNumber = @next where cCardNumber = @card and cPrefix = @prefix"),
      {{"@next", next}, {"@card", n.card}, {"@prefix", n.prefix}}, &affected);
  if (affected > 0) return;
  run(c,
      QStringLiteral("insert into VoucherCodeSeed (cCardNumber, cPrefix, iNextNumber) values (@card, @prefix, @next)"),
      {{"@card", n.card}, {"@prefix", n.prefix}, {"@next", next}});
}

// Makes runs that number vouchers of one card and prefix at once take turns,
// each until its transaction ends, by writing the series' seed row (made
// when missing). A run that comes second then sees the numbers the first
// took. On a server whose transactions do not wait for each other as they
// begin, two runs would otherwise both find the same number free.
// True when it made the row.
bool lockSeries(db::Connection& c, const Numbering& n) {
  const QString touch = QStringLiteral(
      "update VoucherCodeSeed set iNextNumber = iNextNumber where cCardNumber = @card and cPrefix = @prefix");
  long long affected = 0;
  run(c, touch, {{"@card", n.card}, {"@prefix", n.prefix}}, &affected);
  if (affected > 0) return false;
  // The transaction goes on after a refused insert.
  db::StatementGuard guard(c);
  try {
    run(c,
        QStringLiteral(
            "insert into VoucherCodeSeed (cCardNumber, cPrefix, iNextNumber) values (@card, @prefix, @next)"),
        {{"@card", n.card}, {"@prefix", n.prefix}, {"@next", n.next}});
    return true;
  } catch (const std::exception&) {
    // Another run made the row meanwhile (its key refused ours): wait for it.
    run(c, touch, {{"@card", n.card}, {"@prefix", n.prefix}}, &affected);
    if (affected <= 0) throw;
    return false;
  }
}

}  // namespace

QString proposeVoucherCode(db::Connection& account, const QString& cardNumber, const QDate& voucherDate) {
  const Numbering n = read(account, cardNumber, voucherDate);
  return n.code(firstFree(account, n));
}

bool lockVoucherSeries(db::Connection& run, const QString& cardNumber, const QDate& voucherDate) {
  return lockSeries(run, read(run, cardNumber, voucherDate));
}

void forgetVoucherSeries(db::Connection& run, const QString& cardNumber, const QDate& voucherDate) {
  const Numbering n = read(run, cardNumber, voucherDate);
  ::host::run(run, QStringLiteral("delete from VoucherCodeSeed where cCardNumber = @card and cPrefix = @prefix"),
              {{"@card", n.card}, {"@prefix", n.prefix}});
}

QString takeVoucherCode(db::Connection& run, const QString& cardNumber, const QString& proposal,
                        const QDate& voucherDate) {
  lockVoucherSeries(run, cardNumber, voucherDate);
  return takeVoucherCodeInTurn(run, cardNumber, proposal, voucherDate);
}

QString takeVoucherCodeInTurn(db::Connection& run, const QString& cardNumber, const QString& proposal,
                              const QDate& voucherDate) {
  const Numbering n = read(run, cardNumber, voucherDate);
  const QString kept = proposal.trimmed();
  if (!kept.isEmpty() && !isUsed(run, n, kept)) {
    // A free number of this card's series moves the seed past it; any other
    // free number leaves the seed as it is.
    const int serial = serialOf(n, kept);
    if (serial >= n.next) moveSeed(run, n, serial + 1);
    return kept;
  }
  const int serial = firstFree(run, n);
  moveSeed(run, n, serial + 1);
  return n.code(serial);
}

}  // namespace host
