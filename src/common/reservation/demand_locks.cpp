#include "common/reservation/demand_locks.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/values/values.h"

#include <QCryptographicHash>

#include <set>

namespace reservation {

QString demandLockName(int kind, const QString& code, const QString& item) {
  // The parts are told apart by a control character, which no code holds; the name
  // is the digest of them, so that it keeps one length whatever the codes.
  const QString key =
      QString::number(kind) + QChar(0x1F) + values::accountTextKey(code) + QChar(0x1F) + values::accountTextKey(item);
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
