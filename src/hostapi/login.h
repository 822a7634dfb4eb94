#pragma once
// The host's login objects as every component receives them.
//
// VelaLogin is the client-side login object: who is logged into which account,
// on which date and in which language, with task registration. QsLogin is the
// server-side login wrapper the host's voucher component hands out after its
// log-in: the login object behind it, the account's connection, the account
// object with options and formats, and the user's data rights as SQL text.
// Members keep the names the components call them by.

#include "platform/com/object.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}

namespace hostapi {

// Modes of VelaLogin::TaskExec.
enum TaskMode : int { TaskEnd = 0, TaskCheck = 1, TaskBegin = -1 };

class VelaLogin : public com::Object {
 public:
  // Logs into a sub-system of the host ("ST", "DP", ...); false with
  // ShareString() telling why when the user may not use it.
  virtual bool Login(const QString& subSystemId) = 0;

  virtual QString cAcc_Id() const = 0;   // account id ("001")
  virtual QString cAccName() const = 0;  // account name
  virtual QString cUserId() const = 0;
  virtual QString cUserName() const = 0;
  virtual QString cSub_Id() const = 0;  // sub-system logged into
  // The account database's connection text: what a component opens its own
  // connections with, and what names the database to host services.
  virtual QString KoDbName() const = 0;
  virtual QString KoCurrentDb() const = 0;
  virtual QString ConnectionString() const = 0;
  virtual QString CurDate() const = 0;         // login date as "yyyy-MM-dd"
  virtual QString LanguageRegion() const = 0;  // "zh-cn", "zh-tw" or "en-us"
  virtual QString GetIstallPath() const = 0;   // install folder, ending in a separator

  // The user's data rights of a record kind ("warehouse", "inventory",
  // "department", "customer", "vendor", "rd_style", "saletype", ...) for
  // reading ("R") or writing ("W"): the inside of an SQL IN list of the codes
  // (or ids) allowed, or empty when the user is not limited.
  virtual QString GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const = 0;
  // Which kinds of data rights are switched on ("warehouse=False,...").
  virtual QString AuthString() const = 0;
  virtual void setAuthString(const QString& text) = 0;

  // Task registration: TaskBegin registers the task under the code (refused
  // when the user lacks the right or the task is exclusive and someone else
  // runs it in the account), TaskCheck only asks, TaskEnd releases it. A
  // refusal leaves its text in ShareString() and its number in ErrorNumber().
  virtual bool TaskExec(const QString& taskCode, int mode, int reserved = 0) = 0;
  virtual QString ShareString() const = 0;
  virtual long ErrorNumber() const = 0;
  virtual void ClearError() = 0;
};

// The account object: decimal places, display formats and account options.
class Account : public com::Object {
 public:
  virtual int QuanDecDgt() const = 0;               // quantities
  virtual int NumDecDgt() const = 0;                // auxiliary numbers (pieces)
  virtual int ExchRateDecDgt() const = 0;           // conversion and exchange rates
  virtual int PriceDecDgt() const = 0;              // prices
  virtual QString FormatQuanDecString() const = 0;  // e.g. "#,##0.00"
  virtual QString FormatNumDecString() const = 0;
  virtual QString FormatExchDecString() const = 0;
  virtual QString FormatPriceDecString() const = 0;
  virtual QString SysVersion() const = 0;
  // An account option by name (from accinformation: cValue, else cDefault);
  // a null QVariant when the account has no such option.
  virtual QVariant AccountInfo(const QString& name) const = 0;
  // Out-cost pricing of voucher lines: whether material-out and transfer
  // lines take their unit cost automatically (the option as stored: a null
  // QVariant when the account lacks it, else a text a truth value is read
  // from), the price style text ("" when unset) and the valuation style
  // number (null when unset or not a number).
  virtual QVariant AutoPriceMatout() const = 0;
  virtual QVariant AutoPriceTrans() const = 0;
  virtual QString OutPrice() const = 0;
  virtual QVariant ValueStyle() const = 0;
  // Whether the user's data rights on warehouses, departments and
  // receive/send styles are checked (the kinds' control switches); null when
  // the account does not say, which counts as not checked.
  virtual QVariant WarehouseCheck() const { return {}; }
  virtual QVariant DepartmentCheck() const { return {}; }
  virtual QVariant RdFlagCheck() const { return {}; }
  // The availability formula: a document with the elements `batch` (stock
  // of batch-managed items) and `normal` (the others), each with the Boolean
  // attributes boncheck, bondispatch, bontransout and bontransway: which
  // pending receipts, dispatches and transfers count in available stock.
  // Null when the account has none.
  virtual std::shared_ptr<xml::DomDocument> ControlFormula() const { return nullptr; }
  // The issue rule for batches ("批号先进先出", "近效期先出" or another
  // text) and for tracked stock ("先进先出", "后进先出" or another text);
  // "" when the account does not say.
  virtual QString BatchOut() const { return {}; }
  virtual QString InOutTrace() const { return {}; }
  // For floating-rate items: True when the quantity leads, False when the
  // auxiliary number does.
  virtual bool FloatRateRule() const { return false; }

  // An accounting period: its first and last day.
  struct Period {
    QDate BeginDate;
    QDate EndDate;
  };
  // The period that holds month `month` of `year`. Accounts keep calendar
  // months as their periods: the month itself; invalid dates for a month
  // that is none.
  virtual Period AllPeriod(int year, int month) const {
    const QDate begin(year, month, 1);
    if (!begin.isValid()) return {};
    return {begin, begin.addMonths(1).addDays(-1)};
  }
  // The day the stock system was started; an invalid date when the account
  // does not say.
  virtual QDate STStartDate() const { return {}; }
};

class QsLogin : public com::Object {
 public:
  // Takes the client login object (the host's Load/IniLogin step).
  virtual bool Load(std::shared_ptr<VelaLogin> login) = 0;
  virtual std::shared_ptr<VelaLogin> OldLogin() const = 0;
  virtual std::shared_ptr<Account> GetAccount() const = 0;
  // The account's open connection, shared by the callers of this login.
  virtual db::Connection AccountConnection() const = 0;
  virtual QString SubSystem() const = 0;
  virtual QString cSub_Id() const = 0;
  virtual QString cUserId() const = 0;
  virtual QString cAcc_Id() const = 0;
  virtual QString GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const = 0;
  virtual QString GetAuthStringEX(const QString& kind, const QString& condition, const QString& readWrite) const = 0;
  // Warehouses the user may use within a factory (empty factory: all).
  virtual QString GetWHAuthWithFactory(const QString& factory, const QString& readWrite) const = 0;
};

}  // namespace hostapi
