// The workbench's grid number formats and the captions of its controls in
// the clerk's language.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "common/module/pass_over.h"

#include "common/module/texts.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/frm_stock_reserv_rules.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QAbstractButton>
#include <QLabel>

#include <cmath>
#include <stdexcept>

namespace earmarklot {

void StockReservForm::SetGridFormats(hostapi::VouchList& list) {
  const std::shared_ptr<hostapi::QsLogin>& l = session().g_oLogin;
  AccountFormats account;
  bool accountRead = false;
  modsvc::step([&] {
    const std::shared_ptr<hostapi::Account> a = l ? l->GetAccount() : nullptr;
    if (!a) return;
    account = {a->FormatQuanDecString(), a->QuanDecDgt(),          a->FormatNumDecString(),
               a->NumDecDgt(),           a->FormatExchDecString(), a->ExchRateDecDgt()};
    accountRead = true;
  });
  // The user-defined columns' digits are read once per window, at the
  // first such column; a failed read is not tried again.
  auto definedDigits = [&](const QString& lowerKey) -> QString {
    if (!m_dicDefineDigits) {
      m_dicDefineDigits.emplace();
      if (l) {
        db::Connection conn = l->AccountConnection();
        modsvc::step([&] { LoadDefineDigits(conn); });
      }
    }
    // A key the dictionary lacks is added empty, as the dictionary does.
    return (*m_dicDefineDigits)[lowerKey];
  };
  for (int i = 0; i < list.cols(); ++i) {
    modsvc::step([&] {
      const QString key = list.GetColName(i);
      if (key.isEmpty()) return;
      const ColumnFormat f = columnFormat(key, accountRead ? &account : nullptr, definedDigits);
      if (f.format) list.SetFormatString(key, *f.format);
      if (f.decimals) list.setColPoint(key, *f.decimals);
    });
  }
  modsvc::step([&] { list.DoFormat(); });
  modsvc::step([&] { showPolicyInOneSpelling(list); });
}

// The item card keeps the reservation policy as "PE" or "LP", the runs
// write it in lower case; every rule compares it in lower case, so the
// grids show it as the item card does.
void StockReservForm::showPolicyInOneSpelling(hostapi::VouchList& list) {
  const QString column = QStringLiteral("csrpolicy");
  const int col = list.GetColIndex(column);
  if (col < 0) return;
  std::vector<int> rows;
  QStringList texts;
  for (int r = list.FixedRows(); r < list.rows(); ++r) {
    const QString shown = list.TextMatrix(r, col);
    const QString upper = shown.toUpper();
    if (upper == shown) continue;
    rows.push_back(r);
    texts << upper;
  }
  if (!rows.empty()) list.SetCellTexts(column, rows, texts);
}

void StockReservForm::LoadDefineDigits(db::Connection& conn) {
  m_dicDefineDigits.emplace();
  db::Recordset rs;
  rs.Open(QStringLiteral("Select isnull(idecimaldigits,0) idecimaldigits,cid,cdicdbname From UserDef Where cID In ") +
              QStringLiteral(" (61,62,26,27,07,41,87,88,74,75,201,202,203,204,205)"),
          conn);
  while (!rs.Eof()) {
    const QString key = QStringLiteral("def") + rs.Fields(QStringLiteral("cdicdbname")).Value().toString().toLower();
    // A second row for one column stops the build, as adding a key twice does.
    if (m_dicDefineDigits->count(key)) throw std::runtime_error("UserDef names a column twice: " + key.toStdString());
    (*m_dicDefineDigits)[key] = rs.Fields(QStringLiteral("idecimaldigits")).Value().toString();
    rs.MoveNext();
  }
  rs.Close();
}

void StockReservForm::LoadCaptions() {
  static constexpr std::pair<const char*, const char*> kCaptions[] = {
      {"KoLabel1", "Vela.ST.V870.00438"},
      {"KoLabel2", "Vela.ST.V870.00439"},
      {"KoLabel3", "Vela.ST.V870.00440"},
      {"rReserve", "Vela.ST.V870.00443"},
      {"rFree", "Vela.ST.V870.00445"},
      {"ChkNl", "Vela.ST.V870.00444"},
      {"AllStepButton", ""},
      {"SigleStepButton", "Vela.ST.V870.00431"},
      {"EndStepButton", "Vela.ST.V870.00441"},
      {"ctlCommandButton1", "Vela.ST.V870.00442"},
      {"KoCheckBoxJG", "Vela.ST.V870.00460"},
      {"KoCheckBoxFP", "Vela.ST.V870.00460"},
      {"tlbStock:1", "Vela.ST.V870.00458"},
      {"tlbStock:2", "Vela.ST.V870.00459"},
      {"BtnDvDate", "Vela.ST.V870.00447"},
      {"KoLabel4", "Vela.ST.V870.00535"},
      {"ChkShowAll", "Vela.ST.V870.00555"},
  };
  for (const auto& [name, key] : kCaptions) {
    modsvc::step([&, name = name, key = key] {
      // The step button's caption is its kind's.
      const QString caption = modsvc::hostText(*key ? QString::fromLatin1(key) : profile_.reserveStepCaptionKey);
      const QString target = QString::fromLatin1(name);
      if (target.startsWith(QLatin1String("tlbStock:"))) {
        hostapi::ToolButton* stock = toolbar1_.Buttons.button(QStringLiteral("tlbStock"));
        const int item = target.mid(9).toInt();
        if (stock && item <= static_cast<int>(stock->menus.size()))
          stock->menus[static_cast<std::size_t>(item - 1)].text = caption;
        return;
      }
      QWidget* w = control(target);
      if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(caption);
      else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(caption);
    });
  }
  modsvc::step([&] { refreshHostToolbar(); });
  const std::shared_ptr<hostapi::QsLogin>& l = session().g_oLogin;
  modsvc::step([&] {
    if (!l || !l->OldLogin() || l->OldLogin()->LanguageRegion().toLower() != QLatin1String("en-us")) return;
    for (const layout::Ctl c : {layout::Ctl::AllStepButton, layout::Ctl::SigleStepButton, layout::Ctl::EndStepButton,
                                layout::Ctl::ctlCommandButton1})
      layout::setWidth(layout_, c, layout_[c].rect.width * 2.5);
  });
}

}  // namespace earmarklot
