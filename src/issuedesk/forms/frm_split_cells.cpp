// The split list's cell rules: one handler runs the sixteen tests in their
// fixed order over the edited row. A refusal shows its message, puts the old
// value back and ends the handler; an accepted edit goes on to the next test,
// so that every edit that is not refused before reaches the number guard and
// the remaining balance. The lookups and flag checks are the result list's
// rules (result_line_rules.h), set to this form's ways by the rule context.

#include "issuedesk/forms/frm_split_form.h"

#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/core/result_line_zero_out.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QDate>

#include <exception>
#include <functional>
#include <stdexcept>

namespace issuedesk {
namespace {

using resultlines::End;
using resultlines::Outcome;

// The edited row's cells by column name, through the grid.
class SplitRowCells final : public resultlines::LineCells {
 public:
  SplitRowCells(hostapi::VouchList& list, int row) : list_(list), row_(row) {}
  QString cell(const QString& name) const override {
    const int col = list_.GetColIndex(name);
    return col < 0 ? QString() : list_.TextMatrix(row_, col);
  }
  void setCell(const QString& name, const QString& text) override {
    const int col = list_.GetColIndex(name);
    if (col >= 0) list_.setTextMatrix(row_, col, text);
  }

 private:
  hostapi::VouchList& list_;
  int row_;
};

std::optional<QDate> cellDateOf(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const QDateTime dt = values::dateTimeFromText(text);
  if (!dt.isValid()) return std::nullopt;
  return dt.date();
}

const QString kCellItem = QStringLiteral("cinvcode");
const QString kCellWarehouse = QStringLiteral("cwhcode");

// The production and expiry dates of a shelf-life item. Where the warehouse
// does not control stock by mode 0 only a date or nothing is taken, and the
// other date stays.
Outcome splitDateRule(const QString& column, resultlines::LineCells& line, const QVariant& newValue,
                      const resultlines::RuleContext& context) {
  const QString item = line.cell(kCellItem);
  if (item.isEmpty()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.ItemFirst"));
  if (!resultlines::itemFlag(context.conn, QStringLiteral("bInvQuality"), item).value_or(false))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoShelfLife"));
  const QString warehouse = line.cell(kCellWarehouse);
  if (warehouse.isEmpty()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.WarehouseFirst"));
  const QString typed = newValue.isNull() ? QString() : newValue.toString();
  const std::optional<QDate> date = cellDateOf(typed);
  if (!resultlines::stockControlModeZero(context, warehouse)) {
    if (!typed.trimmed().isEmpty() && !date) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadDate"));
    return Outcome::accept();
  }
  if (!resultlines::zeroOutAllowed(context)) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoZeroOut"));
  if (!date) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadDate"));
  int days = 0;
  try {
    days = values::wholeNumber(line.cell(QStringLiteral("imassdate")));
  } catch (const values::Error&) {
  }
  const bool made = column == QLatin1String("dmadedate");
  if (const std::optional<QString> other =
          resultlines::shiftedDate(date->toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("日"), days, made))
    line.setCell(made ? QStringLiteral("dvdate") : QStringLiteral("dmadedate"), *other);
  return Outcome::accept();
}

// A free item the item has.
Outcome splitFreeItemRule(const QString& column, resultlines::LineCells& line,
                          const resultlines::RuleContext& context) {
  const std::optional<int> n = split::freeItemNumber(column);
  const QString number = n ? QString::number(*n) : column.right(1);
  bool has = false;
  modsvc::passOver([&] {
    has = n &&
          resultlines::itemFlag(context.conn, QStringLiteral("bfree") + number, line.cell(kCellItem)).value_or(false);
  });
  if (!has) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoFreeItem").arg(number));
  return Outcome::accept();
}

}  // namespace

resultlines::RuleContext SplitForm::ruleContext() {
  const Session& s = session();
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  std::shared_ptr<hostapi::QsLogin> system = s.g_oSys;
  resultlines::RuleContext c;
  c.mode = mode();
  c.tl = (c.mode == 0 || c.mode == 1) && returnBox();
  if (const auto account = system->GetAccount())
    c.checkTransOut = resultlines::optionOn(account->AccountInfo(QStringLiteral("CheckTransOut")));
  c.conn = s.g_oRefer->conn();
  c.authString = [system](const QString& kind) { return system->GetAuthString(kind, QString(), QStringLiteral("W")); };
  c.warehouseRights = [system] { return system->GetWHAuthWithFactory(QString(), QStringLiteral("W")); };
  c.proxyWarehouse = [&s](const QString& warehouse) { return lookups::BProxyWh(s, warehouse); };
  // A typed batch is checked against the stock of the row's key; a check
  // that fails half way stands as far as its message was set.
  c.checkBatchStock = [this](const QString& batch, QString& /*shown*/) {
    QString err;
    QString info;
    modsvc::passOver([&] {
      xml::DomDocument doc = list_->GetListDom(false);
      RefrenceBatch(true, QStringLiteral("cbatch"), false, batch, err, info, list_->Row(), doc);
    });
    return err;
  };
  c.missingItemRefuses = true;
  c.warehouseKeeperFill = false;
  c.trackedVendorAnyMode = true;
  return c;
}

void SplitForm::recomputeRemaining() {
  const split::Remaining r = split::remainingOf(list_->GetListDom(false), original_);
  remainingQuantity_ = r.quantity;
  remainingNumber_ = r.number;
}

void SplitForm::CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& /*keepFocus*/) {
  const QString column = list_->GetColName(col);
  SplitRowCells cells(*list_, row);
  resultlines::UndoableCells line(cells);
  resultlines::RuleContext context;
  try {
    context = ruleContext();
  } catch (const std::exception& error) {
    ShowError(error);
    newValue = oldValue;
    return;
  }
  QVariant value(newValue);
  // A refusal: the message, the old value back, every cell a rule wrote put back.
  auto refused = [&](const Outcome& outcome) {
    if (outcome.end == End::Accept) return false;
    line.undo();
    if (outcome.end == End::Refuse) ShowMessage(outcome.message, ui::Information);
    newValue = oldValue;
    return true;
  };
  // A rule that fails counts as finding nothing: the edit is refused with
  // the rule's message where it has one. A database fault is shown and the
  // edit put back.
  auto run = [&](const std::function<Outcome()>& rule, const QString& failure) {
    Outcome outcome = failure.isEmpty() ? Outcome::restore() : Outcome::refuse(failure);
    modsvc::passOverOrShow([&] { outcome = rule(); },
                           [&](const db::Error& fault) {
                             ShowError(fault);
                             outcome = Outcome::restore();
                           });
    return outcome;
  };
  Outcome o;
  // 1 to 4: the stock columns.
  if (column == QLatin1String("dmadedate") || column == QLatin1String("dvdate")) {
    o = run([&] { return splitDateRule(column, line, value, context); }, QString());
    if (refused(o)) return;
  }
  if (column == QLatin1String("cbatch")) {
    if (value.toString().isEmpty()) return;  // cleared: nothing else runs
    o = run([&] { return resultlines::batchRule(line, value, context); }, QString());
    if (refused(o)) return;
  }
  if (column == QLatin1String("cinvouchcode")) {
    o = run([&] { return resultlines::inboundVoucherRule(line, context); },
            ClerkText("Wareside.Issuedesk.Split.NotTracked"));
    if (refused(o)) return;
  }
  if (column.startsWith(QLatin1String("cfree"))) {
    o = splitFreeItemRule(column, line, context);
    if (refused(o)) return;
  }
  // 5 to 10: the lookups.
  if (column == QLatin1String("cdepname")) {
    o = run([&] { return resultlines::departmentRule(line, value, context); },
            ClerkText("Wareside.Issuedesk.Split.BadDepartment"));
    if (refused(o)) return;
  }
  if (column == QLatin1String("cwhname1")) {
    o = run([&] { return resultlines::warehouseRule(column, line, value, context); },
            ClerkText("Wareside.Issuedesk.Split.BadReceivingWarehouse"));
    if (refused(o)) return;
  }
  if (column == QLatin1String("crdname") || column == QLatin1String("crdname1")) {
    o = run([&] { return resultlines::styleRule(column, line, value, context); },
            column == QLatin1String("crdname") ? ClerkText("Wareside.Issuedesk.Split.BadIssueType")
                                               : ClerkText("Wareside.Issuedesk.Split.BadReceiptType"));
    if (refused(o)) return;
  }
  if (column == QLatin1String("cwhpersoncode")) {
    o = run([&] { return resultlines::storekeeperRule(line, value, context); },
            ClerkText("Wareside.Issuedesk.Split.BadKeeper"));
    if (refused(o)) return;
  }
  if (column == QLatin1String("cwhname")) {
    o = run([&] { return resultlines::warehouseRule(column, line, value, context); },
            ClerkText("Wareside.Issuedesk.Split.BadIssueWarehouse"));
    if (refused(o)) return;
  }
  // 11 to 15: the numbers, the balance, the rate and the unit.
  const double rate = split::leadingNumberWithoutSeparators(line.cell(QStringLiteral("iinvexchrate")));
  if (column == QLatin1String("inum") && rate == 0) {
    refused(Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoRate")));
    return;
  }
  if (column == QLatin1String("iquantity") || column == QLatin1String("inum")) {
    o = quantityRule(column, line, value.toString(), rate, context);
    if (refused(o)) return;
  }
  newValue = value.toString();
  // The grid holds the edited text already; the balance reads it from there.
  modsvc::passOver([&] {
    list_->setTextMatrix(row, col, newValue);
    recomputeRemaining();
  });
  if (column == QLatin1String("iinvexchrate")) {
    o = run([&] { return rateRule(line, value.toString(), context); },
            ClerkText("Wareside.Issuedesk.Split.NotFloatingRate"));
    if (refused(o)) return;
  }
  if (column == QLatin1String("cinva_unit")) {
    o = run([&] { return resultlines::unitRule(line, context); }, ClerkText("Wareside.Issuedesk.Split.NotFixedRate"));
    if (refused(o)) return;
  }
  // 16: the vendor of a proxy warehouse.
  if (column == QLatin1String("cvenname")) {
    o = run([&] { return resultlines::vendorRule(line, value, context); },
            ClerkText("Wareside.Issuedesk.Split.BadVendor"));
    if (refused(o)) return;
  }
  newValue = value.toString();
}

resultlines::Outcome SplitForm::quantityRule(const QString& column, resultlines::LineCells& line, const QString& typed,
                                             double rate, const resultlines::RuleContext& context) {
  if (!values::isNumeric(typed)) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotNumeric"));
  const double value = values::toNumber(typed).value_or(0);
  if (const QString refusal = resultlines::signRefusal(context, value, true); !refusal.isEmpty())
    return Outcome::refuse(refusal);
  if (column == QLatin1String("iquantity")) {
    if (rate != 0) line.setCell(QStringLiteral("inum"), resultlines::numberText(value / rate));
  } else {
    line.setCell(QStringLiteral("iquantity"), resultlines::numberText(value * rate));
  }
  return Outcome::accept();
}

resultlines::Outcome SplitForm::rateRule(resultlines::LineCells& line, const QString& typed,
                                         const resultlines::RuleContext& context) {
  if (!values::isNumeric(typed)) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotNumeric"));
  if (resultlines::conversionGroup(context.conn, line.cell(kCellItem)) != 2)
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotFloatingRate"));
  const double rate = values::toNumber(typed).value_or(0);
  if (rate <= 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.OnlyPositive"));
  const std::optional<double> quantity = values::toNumber(line.cell(QStringLiteral("iquantity")));
  if (quantity) line.setCell(QStringLiteral("inum"), resultlines::numberText(*quantity / rate));
  return Outcome::accept();
}

}  // namespace issuedesk
