// Voucher numbering by the account's rules. A rule per voucher type gives a
// fixed prefix, the source table and code column of the vouchers, and the
// running number's length; the rules document handed to callers has one
// 单据编号 element whose 前缀 children are the parts of the number the caller
// seeds (a date part of type 2 from the voucher date). A number is the fixed
// prefix, the seeded parts and the running number. Only a save takes a
// number: keepVoucherNumber, inside the save's transaction, moves the
// running number of its prefix past it.

#include "host/services/purchase/purchasing.h"

#include "hostapi/purchasing.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <optional>
#include <stdexcept>

namespace host::purchase {

namespace {

struct NumberRule {
  QString vouchType, prefix, table, codeColumn, sourceField, basisName;
  int seedType = 2;
  int serialLength = 4;
  bool manual = true;
  bool retake = true;
};

std::optional<NumberRule> readRule(db::Connection& c, const QString& vouchType) {
  db::Recordset rs = db::openText(
      c,
      QStringLiteral("select cPrefix, cSourceTable, cCodeColumn, cSourceField, cBasisName, iSeedType, iSerialLength, "
                     "bManual, bRetake from HostNumberingRule where cVouchType = ?"),
      db::positional({vouchType}));
  if (rs.Eof()) return std::nullopt;
  NumberRule r;
  r.vouchType = vouchType;
  r.prefix = values::text(rs.Fields(0).Value());
  r.table = values::text(rs.Fields(1).Value());
  r.codeColumn = values::text(rs.Fields(2).Value());
  r.sourceField = values::text(rs.Fields(3).Value());
  r.basisName = values::text(rs.Fields(4).Value());
  r.seedType = static_cast<int>(values::wholeId(rs.Fields(5).Value()).value_or(2));
  r.serialLength = static_cast<int>(values::wholeId(rs.Fields(6).Value()).value_or(4));
  r.manual = values::toBool(rs.Fields(7).Value());
  r.retake = values::toBool(rs.Fields(8).Value());
  // The table and column come from our own rules table; only plain names pass.
  for (const QString& name : {r.table, r.codeColumn}) {
    for (const QChar ch : name)
      if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
        throw std::runtime_error("A numbering rule names no plain table.");
  }
  return r;
}

QString rulesXmlOf(const NumberRule& r) {
  xml::DomDocument doc;
  doc.loadXML(QStringLiteral("<单据编号/>"));
  xml::Node root = doc.documentElement();
  root.setAttribute(u"重号自动重取", r.retake ? QStringLiteral("1") : QStringLiteral("0"));
  root.setAttribute(u"允许手工修改", r.manual ? QStringLiteral("1") : QStringLiteral("0"));
  root.setAttribute(u"流水依据", r.basisName);
  if (!r.sourceField.isEmpty()) {
    xml::Node part = root.appendChild(doc.createElement(QStringLiteral("前缀")));
    part.setAttribute(u"对象名称", r.basisName);
    part.setAttribute(u"对象类型", QString::number(r.seedType));
    part.setAttribute(u"源表名", r.table);
    part.setAttribute(u"源表字段名", r.sourceField);
    part.setAttribute(u"种子", QString());
  }
  return doc.xml();
}

// The seeded parts of a number: a date part gives the year and month.
QString seededParts(const QString& rulesXml) {
  xml::DomDocument doc;
  if (!doc.loadXML(rulesXml)) throw std::runtime_error("The numbering rules document cannot be read.");
  QString out;
  for (const xml::Node& part : doc.selectNodes(QStringLiteral("//单据编号/前缀"))) {
    const QString seed = part.getAttribute(u"种子").value_or(QString());
    if (part.getAttribute(u"对象类型").value_or(QString()) == QLatin1String("2")) {
      const QDateTime day = values::dateTimeFromText(seed.left(10));
      if (!day.isValid()) throw std::runtime_error("The voucher date of the number is no date.");
      out += day.toString(QStringLiteral("yyyyMM"));
    } else {
      out += seed;
    }
  }
  return out;
}

bool numberInUse(db::Connection& c, const NumberRule& r, const QString& number) {
  db::Recordset rs = db::openText(c, QStringLiteral("select 1 from %1 where %2 = ?").arg(r.table, r.codeColumn),
                                  db::positional({number}));
  return !rs.Eof();
}

// The first number from the prefix's next running number that no voucher
// holds.
QString nextFree(db::Connection& c, const NumberRule& r, const QString& key) {
  db::Recordset rs = db::openText(c,
                                  QStringLiteral("select iNextNumber from HostNumberingSeed where cVouchType = ? and "
                                                 "cSeed = ?"),
                                  db::positional({r.vouchType, key}));
  long long serial = rs.Eof() ? 1 : values::wholeId(rs.Fields(0).Value()).value_or(1);
  for (;; ++serial) {
    const QString number = key + QStringLiteral("%1").arg(serial, r.serialLength, 10, QLatin1Char('0'));
    if (!numberInUse(c, r, number)) return number;
  }
}

class Numbering final : public hostapi::HostNumbering {
 public:
  bool Init(const QString& connectionString, const QString& vouchType) override {
    lastError_ = 0;
    try {
      if (conn_.State() != db::adStateClosed) conn_.Close();
      conn_.Open(connectionString);
      rule_ = readRule(conn_, vouchType);
      if (!rule_) lastError_ = 1;
      return rule_.has_value();
    } catch (const std::exception&) {
      lastError_ = 2;
      return false;
    }
  }
  QString RulesXml() const override { return rule_ ? rulesXmlOf(*rule_) : QString(); }
  bool SetNumberSource(const QString&, const QString&, const QString& current, const QString&,
                       const QString&) override {
    current_ = current;
    return true;
  }
  QString GetNumber(const QString& rulesXml, short) override {
    if (!rule_) {
      lastError_ = 1;
      return QString();
    }
    try {
      return nextFree(conn_, *rule_, rule_->prefix + seededParts(rulesXml));
    } catch (const std::exception&) {
      lastError_ = 3;
      throw;
    }
  }
  long LastErrorNumber() const override { return lastError_; }

 private:
  db::Connection conn_;
  std::optional<NumberRule> rule_;
  QString current_;
  long lastError_ = 0;
};

}  // namespace

QString keepVoucherNumber(db::Connection& c, const QString& vouchType, const QString& proposed) {
  const std::optional<NumberRule> rule = readRule(c, vouchType);
  if (!rule) throw std::runtime_error("The voucher type has no numbering rule.");
  const QString number = proposed.trimmed();
  if (number.isEmpty()) throw std::runtime_error("The voucher has no number.");
  const int n = rule->serialLength;
  const bool serialShaped = number.size() > n && values::wholeId(number.right(n)).has_value();
  const QString key = serialShaped ? number.left(number.size() - n) : QString();
  if (serialShaped) {
    // The prefix's running number is taken first: saves of the same prefix
    // wait for one another here.
    const auto seedExists = [&] {
      return !db::openText(c, QStringLiteral("select 1 from HostNumberingSeed where cVouchType = ? and cSeed = ?"),
                           db::positional({vouchType, key}))
                  .Eof();
    };
    if (!seedExists()) {
      // A save of the same prefix that made the row meanwhile and committed
      // makes this insert a duplicate: the row is there, which is all that
      // is needed.
      try {
        db::StatementGuard guard(c);
        db::executeText(
            c, QStringLiteral("insert into HostNumberingSeed (cVouchType, cSeed, iNextNumber) values (?, ?, 1)"),
            db::positional({vouchType, key}));
      } catch (const db::Error&) {
        if (!seedExists()) throw;
      }
    }
    db::executeText(c,
                    QStringLiteral("update HostNumberingSeed set iNextNumber = iNextNumber where cVouchType = ? and "
                                   "cSeed = ?"),
                    db::positional({vouchType, key}));
  }
  QString kept = number;
  if (numberInUse(c, *rule, kept)) {
    if (!rule->retake || !serialShaped)
      throw std::runtime_error(QStringLiteral("单据号 %1 已被使用。").arg(kept).toStdString());
    kept = nextFree(c, *rule, key);
  }
  if (serialShaped && kept.startsWith(key)) {
    const long long serial = values::wholeId(kept.mid(key.size())).value_or(0);
    db::executeText(
        c,
        QStringLiteral("update HostNumberingSeed set iNextNumber = ? where cVouchType = ? and cSeed = ? and "
                       "iNextNumber <= ?"),
        db::positional({serial + 1, vouchType, key, serial}));
  }
  return kept;
}

std::shared_ptr<hostapi::HostNumbering> makeNumbering() { return std::make_shared<Numbering>(); }

}  // namespace host::purchase
