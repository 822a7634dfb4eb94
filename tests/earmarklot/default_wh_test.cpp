#include "earmarklot/source/default_wh.h"

#include "earmarklot/source/cls_data_source.h"

#include "support.h"
#include "support/print_qstring.h"

#include "host/services/account/account_admin.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/values/dates.h"

#include <QFile>

#include <gtest/gtest.h>
#include <QDateTime>

namespace earmarklot {
namespace {

using earmarklottest::serverLogin;

// A due date is a date, a date text in any form the values read, or nothing
// (a null or an empty text clears it); anything else is no date.
TEST(EarmarklotDueDate, ValuesGiveADayNothingOrARefusal) {
  const struct {
    QVariant value;
    bool isDate;
    const char* stored;  // "" when the date is cleared or refused
  } cases[] = {
      {QVariant(), true, ""},
      {QString(), true, ""},
      {QStringLiteral(""), true, ""},
      {QStringLiteral("2024-03-05"), true, "2024-03-05"},
      {QStringLiteral("2024/3/5"), true, "2024-03-05"},
      {QStringLiteral("3/5/2024"), true, "2024-03-05"},
      {QStringLiteral("20240305"), true, "2024-03-05"},
      {QStringLiteral("Mar 5, 2024"), true, "2024-03-05"},
      {QStringLiteral(" 2024-03-05 18:30 "), true, "2024-03-05"},
      {QDate(2024, 2, 29), true, "2024-02-29"},
      {QDateTime(QDate(2024, 12, 31), QTime(23, 59)), true, "2024-12-31"},
      {QStringLiteral("2023-02-29"), false, ""},
      {QStringLiteral("tomorrow"), false, ""},
      {QStringLiteral(" "), false, ""},
      {QStringLiteral("2024-03-05'; drop table x"), false, ""},
      {5, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    const DueDate due = dueDateOf(c.value);
    EXPECT_EQ(due.isDate, c.isDate);
    EXPECT_EQ(due.text(), QLatin1String(c.stored));
    EXPECT_EQ(due.day.isValid(), *c.stored != '\0');
  }
}

// A data source with a demand table of three rows: 1 pegged, 2 lot, 3 pegged
// with a due date.
class EarmarklotDueDateTable : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = serverLogin(QStringLiteral("demo"), QStringLiteral("en-us"));
    ASSERT_NE(login_, nullptr);
    source_.setLogin(login_);
    conn_ = source_.conn();
    conn_.Execute(QStringLiteral("create table ") + source_.ReservInvTable() +
                  QStringLiteral(" (keyid int not null, csrpolicy nvarchar(10) null, reservdvdate datetime null)"));
  }
  void reset() {
    conn_.Execute(QStringLiteral("delete from ") + source_.ReservInvTable());
    conn_.Execute(QStringLiteral("insert into ") + source_.ReservInvTable() +
                  QStringLiteral(" (keyid, csrpolicy, reservdvdate) values (1, N'pe', null)"));
    conn_.Execute(QStringLiteral("insert into ") + source_.ReservInvTable() +
                  QStringLiteral(" (keyid, csrpolicy, reservdvdate) values (2, N'LP', null)"));
    conn_.Execute(QStringLiteral("insert into ") + source_.ReservInvTable() +
                  QStringLiteral(" (keyid, csrpolicy, reservdvdate) values (3, N'PE', '2025-01-31')"));
  }
  // The rows' due dates, in keyid order ("" for none).
  QStringList dueDates() {
    db::Recordset rs;
    rs.Open(QStringLiteral("select reservdvdate from ") + source_.ReservInvTable() + QStringLiteral(" order by keyid"),
            conn_);
    QStringList dates;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QVariant v = rs.Fields(QStringLiteral("reservdvdate")).Value();
      if (v.isNull()) {
        dates << QString();
        continue;
      }
      const QDateTime at = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : values::dateTimeFromText(v.toString());
      EXPECT_EQ(at.time(), QTime(0, 0)) << v.toString().toStdString();
      dates << at.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return dates;
  }
  static QString text(const char* key) {
    return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("en-us"));
  }

  std::shared_ptr<hostapi::QsLogin> login_;
  clsDataSource source_;
  db::Connection conn_;
};

// The checks in their order: the date, the row, the policy; a refusal
// changes nothing, a stored date is a day, an empty one clears.
TEST_F(EarmarklotDueDateTable, DueDatesStoredClearedOrRefused) {
  const struct {
    long keyId;
    QVariant date;
    const char* refusal;  // nullptr: stored
    QStringList after;
  } cases[] = {
      {1, QStringLiteral("3/5/2024"), nullptr, {"2024-03-05", "", "2025-01-31"}},
      {1, QDate(2024, 2, 29), nullptr, {"2024-02-29", "", "2025-01-31"}},
      {3, QStringLiteral(""), nullptr, {"", "", ""}},
      {3, QVariant(), nullptr, {"", "", ""}},
      {3, QStringLiteral("20261231"), nullptr, {"", "", "2026-12-31"}},
      {3, QStringLiteral("not a date"), kDueDateNotADateKey, {"", "", "2025-01-31"}},
      {99, QStringLiteral("2024-03-05"), kDueDateNoDemandRowKey, {"", "", "2025-01-31"}},
      {99, QStringLiteral("2024-13-05"), kDueDateNotADateKey, {"", "", "2025-01-31"}},
      {2, QStringLiteral("2024-03-05"), kDueDateOnLotRowKey, {"", "", "2025-01-31"}},
      {2, QString(), kDueDateOnLotRowKey, {"", "", "2025-01-31"}},
      {2, QStringLiteral("x"), kDueDateNotADateKey, {"", "", "2025-01-31"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.keyId).arg(c.date.toString()).toStdString());
    reset();
    QString message = QStringLiteral("before");
    const bool stored = source_.updateReservdvDate(c.keyId, c.date, message);
    EXPECT_EQ(stored, c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_FALSE(text(c.refusal).isEmpty());
      EXPECT_NE(text(c.refusal), QLatin1String(c.refusal));
      EXPECT_EQ(message, text(c.refusal));
    }
    EXPECT_EQ(dueDates(), c.after);
  }
}

// A database failure is the result, with the database's text.
TEST_F(EarmarklotDueDateTable, DatabaseFailureIsTheResult) {
  conn_.Execute(QStringLiteral("drop table ") + source_.ReservInvTable());
  QString message;
  EXPECT_FALSE(source_.updateReservdvDate(1, QStringLiteral("2024-03-05"), message));
  EXPECT_FALSE(message.isEmpty());
}

// Clerks' stored warehouse lists, on a table emptied for each test.
class EarmarklotDefaultWarehouses : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = serverLogin();
    ASSERT_NE(demo_, nullptr);
    account_ = demo_->AccountConnection();
    db::Recordset known;
    known.Open(QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id = N'whclerk'"), account_);
    if (known.Fields(0).Value().toInt() == 0) {
      host::admin::UserSpec user;
      user.id = QStringLiteral("whclerk");
      host::admin::addUser(account_, user, demo_->cAcc_Id());
    }
    clerk_ = serverLogin(QStringLiteral("whclerk"));
    ASSERT_NE(clerk_, nullptr);
    // Rows are kept under the user's name.
    demoName_ = demo_->OldLogin()->cUserName();
    ASSERT_EQ(clerk_->OldLogin()->cUserName(), QStringLiteral("whclerk"));
    account_.Execute(QStringLiteral("delete from ST_ReserveWhInfo"));
  }
  std::unique_ptr<clsDataSource> source(const std::shared_ptr<hostapi::QsLogin>& login, const char* orderType) {
    auto s = std::make_unique<clsDataSource>();
    s->setLogin(login);
    s->setOrderType(QLatin1String(orderType));
    return s;
  }
  QString stored(const std::shared_ptr<hostapi::QsLogin>& login, const char* orderType) {
    return source(login, orderType)->getDefaultWhInfo();
  }
  void save(const std::shared_ptr<hostapi::QsLogin>& login, const char* orderType, const QString& list) {
    source(login, orderType)->SaveDefaultWhInfo(list);
  }
  // Every row: user, kind, list, in autoid order.
  QStringList rows() {
    db::Recordset rs;
    rs.Open(QStringLiteral("select cMaker, ctype, cWhInfo from ST_ReserveWhInfo order by autoid"), account_);
    QStringList all;
    for (; !rs.Eof(); rs.MoveNext())
      all << rs.Fields(0).Value().toString() + u'|' + rs.Fields(1).Value().toString() + u'|' +
                 (rs.Fields(2).Value().isNull() ? QStringLiteral("<null>") : rs.Fields(2).Value().toString());
    return all;
  }

  // "demo|SO|list" with the demo user's name in place of "demo".
  QStringList named(QStringList rows) const {
    for (QString& row : rows)
      if (row.startsWith(QStringLiteral("demo|"))) row.replace(0, 4, demoName_);
    return rows;
  }

  std::shared_ptr<hostapi::QsLogin> demo_, clerk_;
  QString demoName_;
  db::Connection account_;
};

// Users and kinds keep lists of their own; one without reads an empty text.
TEST_F(EarmarklotDefaultWarehouses, ListsKeptPerUserAndKind) {
  save(demo_, "SO", QStringLiteral("01,02"));
  save(demo_, "EX", QStringLiteral("03"));
  save(clerk_, "SO", QStringLiteral("04"));
  EXPECT_EQ(stored(demo_, "SO"), QStringLiteral("01,02"));
  EXPECT_EQ(stored(demo_, "EX"), QStringLiteral("03"));
  EXPECT_EQ(stored(clerk_, "SO"), QStringLiteral("04"));
  EXPECT_EQ(stored(clerk_, "EX"), QString());

  save(demo_, "SO", QStringLiteral("05"));
  EXPECT_EQ(stored(demo_, "SO"), QStringLiteral("05"));
  EXPECT_EQ(rows(), named({"demo|EX|03", "whclerk|SO|04", "demo|SO|05"}));
}

// The list is kept as typed: an empty box, quotes and SQL in it alike.
TEST_F(EarmarklotDefaultWarehouses, ListStoredAsTyped) {
  save(clerk_, "SO", QStringLiteral("04"));
  const QString typed = QStringLiteral("01,'02'); delete from ST_ReserveWhInfo; --,N'仓库'");
  save(demo_, "SO", typed);
  EXPECT_EQ(stored(demo_, "SO"), typed);
  save(demo_, "SO", QString());
  EXPECT_EQ(stored(demo_, "SO"), QString());
  EXPECT_EQ(rows(), named({"whclerk|SO|04", "demo|SO|"}));
}

// Of several rows the newest is read, and the next save leaves one; a Null
// list (which no save writes) is an error to the reader.
TEST_F(EarmarklotDefaultWarehouses, NewestRowReadAndReplacedWithTheOthers) {
  const auto insert = [&](const char* list) {
    db::executeText(account_,
                    QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (?, N'SO', ?)"),
                    {{QString(), demoName_}, {QString(), list ? QVariant(QLatin1String(list)) : QVariant()}});
  };
  insert("A");
  insert("B");
  EXPECT_EQ(stored(demo_, "SO"), QStringLiteral("B"));
  save(demo_, "SO", QStringLiteral("C"));
  EXPECT_EQ(rows(), named({"demo|SO|C"}));

  insert(nullptr);
  EXPECT_THROW(stored(demo_, "SO"), std::exception);
}

// Each statement of a save failing in turn keeps the lists as they were;
// the save after them goes through.
TEST_F(EarmarklotDefaultWarehouses, FailedSaveKeepsTheOldList) {
  save(demo_, "SO", QStringLiteral("old"));
  save(clerk_, "SO", QStringLiteral("other"));
  const QStringList before = rows();
  auto s = source(demo_, "SO");
  s->conn();
  // The clerk is not told (the window is closing), the error log is.
  const auto logged = [] {
    QFile log(sys::programFile(QStringLiteral("error.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).count(QStringLiteral("SaveDefaultWhInfo"))
                                         : 0;
  };
  int failed = 0;
  for (int n = 1;; ++n) {
    const qsizetype loggedBefore = logged();
    {
      db::testing::StatementFault fault(n);
      s->SaveDefaultWhInfo(QStringLiteral("new"));
      if (!fault.fired()) break;
    }
    ++failed;
    EXPECT_EQ(rows(), before) << "statement " << n;
    EXPECT_FALSE(s->conn().InTransaction());
    EXPECT_EQ(logged(), loggedBefore + 1) << "statement " << n;
  }
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(stored(demo_, "SO"), QStringLiteral("new"));
  EXPECT_EQ(stored(clerk_, "SO"), QStringLiteral("other"));
}

}  // namespace
}  // namespace earmarklot
