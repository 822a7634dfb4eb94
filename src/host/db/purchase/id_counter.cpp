#include "host/db/purchase/id_counter.h"

#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <mutex>

namespace host::purchase {

namespace {

// The id columns each kind's new rows take their ids in.
struct IdKind {
  const char* kind;
  const char* inUse;  // the highest id in use
};

constexpr IdKind kIdKinds[] = {
    {"Pomain",
     "select max(x) from (select max(POID) as x from Po_Pomain union all select max(ID) from Po_Podetails) t"},
    {"PuApp",
     "select max(x) from (select max(ID) as x from PU_AppVouch union all select max(AutoID) from PU_AppVouchs) t"},
};

long long highestInUse(db::Connection& c, const QString& kind) {
  for (const IdKind& k : kIdKinds) {
    if (kind.compare(QLatin1String(k.kind), Qt::CaseInsensitive) != 0) continue;
    db::Recordset rs = db::openText(c, QString::fromLatin1(k.inUse));
    return rs.Eof() ? 0 : values::wholeId(rs.Fields(0).Value()).value_or(0);
  }
  return 0;
}

}  // namespace

long long reserveIds(db::Connection& c, const QString& accId, const QString& kind, int amount, long long* first) {
  if (amount < 1) amount = 1;
  // Moving the counter and reading where it stands are one transaction: the
  // counter's row stays locked until the ids are read. Apart, another
  // caller's move could come between, and both callers would read its ids.
  db::ScopedTransaction own(c);
  own.beginOrJoin();
  const long long inUse = highestInUse(c, kind);
  const auto counterExists = [&] {
    return !db::openText(c, QStringLiteral("select 1 from HostIdCounter where cAcc_Id = ? and cVouchType = ?"),
                         db::positional({accId, kind}))
                .Eof();
  };
  if (!counterExists()) {
    // A caller that made the counter meanwhile and committed makes this
    // insert a duplicate: the counter is there, which is all that is needed.
    try {
      db::StatementGuard guard(c);
      db::executeText(c, QStringLiteral("insert into HostIdCounter (cAcc_Id, cVouchType, iMaxId) values (?, ?, 0)"),
                      db::positional({accId, kind}));
    } catch (const db::Error&) {
      if (!counterExists()) throw;
    }
  }
  // One statement moves the counter: a second caller waits for the row and
  // then moves it on from where the first left it.
  db::executeText(c,
                  QStringLiteral("update HostIdCounter set iMaxId = (case when iMaxId > ? then iMaxId else ? end) + ? "
                                 "where cAcc_Id = ? and cVouchType = ?"),
                  db::positional({inUse, inUse, amount, accId, kind}));
  db::Recordset rs =
      db::openText(c, QStringLiteral("select iMaxId from HostIdCounter where cAcc_Id = ? and cVouchType = ?"),
                   db::positional({accId, kind}));
  const long long last = values::wholeId(rs.Fields(0).Value()).value_or(0);
  rs.Close();
  own.commit();
  if (first) *first = last - amount + 1;
  return last;
}

void registerIdProcedure() {
  static std::once_flag once;
  std::call_once(once, [] {
    db::registerProcedure(
        QStringLiteral("sp_getID"),
        {QStringLiteral("@RemoteId"), QStringLiteral("@cAcc_Id"), QStringLiteral("@VouchType"),
         QStringLiteral("@iAmount"), QStringLiteral("@MaxID"), QStringLiteral("@MaxIDs")},
        [](db::Connection& c, db::ProcedureArgs& args) {
          const int amount = static_cast<int>(values::wholeId(args.value(QStringLiteral("@iAmount"))).value_or(1));
          long long first = 0;
          const long long last = reserveIds(c, values::text(args.value(QStringLiteral("@cAcc_Id"))),
                                            values::text(args.value(QStringLiteral("@VouchType"))), amount, &first);
          args.setValue(QStringLiteral("@MaxID"), first);
          args.setValue(QStringLiteral("@MaxIDs"), last);
          return QVariant(0);
        });
  });
}

}  // namespace host::purchase
