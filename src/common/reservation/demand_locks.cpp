#include "common/reservation/demand_locks.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QCryptographicHash>
#include <QStringView>

#include <set>

namespace reservation {

namespace {

// Characters that take no room: the account's comparison on a server passes
// over them, and a code copied from elsewhere may carry one.
bool showsNothing(char32_t c) {
  const QChar::Category k = QChar::category(c);
  return k == QChar::Other_Format || k == QChar::Other_Control;
}

}  // namespace

QString demandKeyText(const QString& text) {
  const QString wide = text.normalized(QString::NormalizationForm_KC);
  QString shown;
  shown.reserve(wide.size());
  for (const char32_t c : QStringView(wide).toUcs4())
    if (!showsNothing(c)) shown += QString::fromUcs4(&c, 1);
  QString folded = shown.toCaseFolded();
  qsizetype n = folded.size();
  while (n > 0 && folded.at(n - 1) == QLatin1Char(' ')) --n;
  folded.truncate(n);
  return folded;
}

QString demandLockName(int kind, const QString& code, const QString& item) {
  // The parts are told apart by a separator no folded text holds; the name
  // is the digest of them, so that it keeps one length whatever the codes.
  const QString key = QString::number(kind) + QChar(0x1F) + demandKeyText(code) + QChar(0x1F) + demandKeyText(item);
  return QStringLiteral("Wareside.Demand.") +
         QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QStringList lockDemandsByKey(db::Connection& c, const QString& demandsSql) {
  std::set<QString> names;
  {
    db::Recordset rs;
    rs.Open(demandsSql, c, db::adOpenStatic, db::adLockReadOnly);
    for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
      const int kind = rs.Fields(0).Value().toInt();
      if (kind == 0) continue;
      names.insert(demandLockName(kind, values::text(rs.Fields(1).Value()), values::text(rs.Fields(2).Value())));
    }
  }
  QStringList taken;
  for (const QString& name : names) {
    db::executeText(c,
                    QStringLiteral("exec sp_getapplock @Resource = ?, @LockMode = N'Exclusive', @LockOwner = "
                                   "N'Transaction'"),
                    db::positional({name}));
    taken << name;
  }
  return taken;
}

}  // namespace reservation
