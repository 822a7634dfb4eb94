// The split list's reference button: by the cell's column a host picker
// (departments, warehouses, send and receive types, storekeepers, the
// consignment vendors with their stock), the batch or inbound-voucher
// reference of the row, or nothing. Every step stands alone: a failing step
// is passed over and the next one runs.

#include "issuedesk/forms/frm_split_form.h"

#include "common/module/pass_over.h"
#include "hostapi/def_pro.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/refer_client.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/core/reference_call.h"
#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <exception>
#include <functional>

namespace issuedesk {
namespace {

// Answers the list's reference button. Browse turns the column index into a name, and pickInto
// uses the first branch that fits it: the table of plain pickers, the storekeeper, the vendor
// stock, the batch or voucher reference, or a free item. Host calls run inside a step that
// swallows their failure, so results are declared outside with a default and tested afterwards.
// The clicked cell gets its text through retValue, while related cells of the row are written
// directly.
void step(const std::function<void()>& run) {
  modsvc::passOver([&] { run(); });
}

// A code-and-name picker: its grid query by the rights list, the clerk text
// of its captions, the code cell with its field, and the field the cell takes.
struct SimplePicker {
  // Compared as it stands, so it must match the letter case of the list's column name.
  const char* column;
  // Gets the rights as ready SQL list text; an empty text means no restriction.
  std::function<QString(const QString& rights)> sql;
  const char* captionsKey;
  const char* codeCell;
  const char* codeField;
  const char* nameField;
};

// The rights go into the In list as they come: 'A','B' gives cWhCode In ('A','B'). Rows whose code
// is null or empty pass as well. With no rights the whole condition is dropped, because an empty
// In list is not valid SQL.
QString warehouseSql(const QString& rights) {
  if (rights.isEmpty()) return QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode");
  return QStringLiteral(" select cwhcode, cwhname from Warehouse where (cWhCode In (") + rights +
         QStringLiteral(") OR ISNULL(cWhCode,N'') = N'') order by cwhcode");
}

// Flag 0 lists the issue classes and flag 1 the receipt classes. The order clause is added last
// because the rights condition, when there is one, must stand before it.
QString styleSql(int flag, const QString& rights) {
  QString sql = QStringLiteral("select crdcode,crdname from Rd_Style where bRdFlag = %1 and bRdEnd = 1").arg(flag);
  if (!rights.isEmpty()) sql += QStringLiteral(" and  crdcode in ( ") + rights + QStringLiteral(" )");
  // A picker shows its rows as they come: in key order, as the warehouses'.
  return sql + QStringLiteral(" order by crdcode");
}

// Built once, on first use. The two warehouse entries share query and captions and differ in the
// cell that takes the code: cwhname1 fills cwhcode1, cwhname fills cwhcode.
const std::vector<SimplePicker>& simplePickers() {
  static const std::vector<SimplePicker> table{
      {"cdepname",
       [](const QString& r) {
         QString sql = QStringLiteral(" select cdepcode,cdepname from Department where bDepEnd = 1");
         if (!r.isEmpty()) sql += QStringLiteral(" and cDepCode IN (") + r + QStringLiteral(") ");
         return sql + QStringLiteral(" order by cdepcode");
       },
       "Wareside.Issuedesk.Picker.DrawingDepartment", "cdepcode", "cDepCode", "cDepName"},
      {"cwhname1", warehouseSql, "Wareside.Issuedesk.Picker.Warehouse", "cwhcode1", "cwhcode", "cwhname"},
      {"crdname", [](const QString& r) { return styleSql(0, r); }, "Wareside.Issuedesk.Picker.IssueClass", "crdcode",
       "crdcode", "crdname"},
      {"crdname1", [](const QString& r) { return styleSql(1, r); }, "Wareside.Issuedesk.Picker.ReceiptClass",
       "crdcode1", "crdcode", "crdname"},
      {"cwhname", warehouseSql, "Wareside.Issuedesk.Picker.Warehouse", "cwhcode", "cwhcode", "cwhname"},
  };
  return table;
}

std::shared_ptr<hostapi::ReferClient> referClient() {
  return com::create<hostapi::ReferClient>(QString::fromUtf16(hostapi::kReferClientClassName));
}

// Without a system object or an account the option counts as off.
bool checkTransOut(const Session& s) {
  const auto account = s.g_oSys ? s.g_oSys->GetAccount() : nullptr;
  if (!account) return false;
  return resultlines::optionOn(account->AccountInfo(QStringLiteral("CheckTransOut")));
}

}  // namespace

// If the name lookup fails, the column stays empty and matches none of the columns named in
// pickInto.
void SplitForm::Browse(QString& retValue, int& row, int& col) {
  QString column;
  step([&] { column = list_->GetColName(col); });
  pickInto(retValue, row, column);
}

// Each branch returns when it is done, so at most one picker opens per click. A cancelled or
// failed picker leaves retValue as it came in, and with it the clicked cell's text.
void SplitForm::pickInto(QString& retValue, int row, const QString& column) {
  const Session& s = session();
  std::shared_ptr<hostapi::VelaLogin> login;
  step([&] { login = hostLogin(); });
  auto setCell = [&](const QString& name, const QString& text) {
    step([&] {
      // A column the list does not have is passed over, so the branches can offer every field
      // without asking which columns are set up.
      const int c = list_->GetColIndex(name);
      if (c >= 0) list_->setTextMatrix(row, c, text);
    });
  };
  // Gives an empty text for an empty cell, a missing column and a failed read alike; callers
  // cannot tell these apart.
  auto cellOf = [&](const QString& name) {
    QString text;
    step([&] {
      const int c = list_->GetColIndex(name);
      if (c >= 0) text = list_->TextMatrix(row, c);
    });
    return text;
  };
  const hostapi::HostHelper& helper = hostapi::hostHelper();

  for (const SimplePicker& p : simplePickers()) {
    if (column != QLatin1String(p.column)) continue;
    QString rights;
    step([&] {
      if (column == QLatin1String("cdepname"))
        rights = s.g_oSys->GetAuthString(QStringLiteral("department"), QString(), QStringLiteral("W"));
      else if (column == QLatin1String("crdname") || column == QLatin1String("crdname1"))
        rights = s.g_oSys->GetAuthString(QStringLiteral("rd_style"), QString(), QStringLiteral("W"));
      else if (column == QLatin1String("cwhname1") && checkTransOut(session()))
        rights.clear();
      else
        rights = s.g_oSys->GetWHAuthWithFactory(QString(), QStringLiteral("W"));
    });
    std::shared_ptr<db::Recordset> chosen;
    step([&] {
      auto client = referClient();
      long reserved = 1;
      // The return leaves only this step, not pickInto. chosen then stays null, and the test below
      // ends the picker.
      if (!client->StrRefInit_SetColWidth(login, false, QString(), p.sql(rights), ClerkText(p.captionsKey),
                                          QStringLiteral("2000,3000"), 0, 1, reserved, 1))
        return;
      client->Show();
      chosen = client->recmx();
    });
    if (!chosen || chosen->Eof()) return;
    // The code and the name are separate steps, so a failure in one does not keep the other from
    // being written.
    step([&] { setCell(QLatin1String(p.codeCell), helper.FieldText(chosen->Fields(QLatin1String(p.codeField)))); });
    step([&] { retValue = helper.FieldText(chosen->Fields(QLatin1String(p.nameField))); });
    return;
  }

  // The reverse of the plain pickers: the clicked cell takes the code, and the name goes to the
  // cell beside it.
  if (column == QLatin1String("cwhpersoncode")) {
    std::shared_ptr<db::Recordset> chosen;
    step([&] {
      auto client = referClient();
      long reserved = 1;
      if (!client->StrRefInit(login, false, QStringLiteral("select cDepCode,cDepName from Department "),
                              QStringLiteral("select * from Person order by cPersonCode"), QString(),
                              QStringLiteral("Person"), 0, 1, reserved, 1))
        return;
      client->Show();
      chosen = client->recmx();
    });
    if (!chosen || chosen->Eof()) return;
    step([&] {
      setCell(QStringLiteral("cwhpersonname"), helper.FieldText(chosen->Fields(QStringLiteral("cpersonname"))));
    });
    step([&] { retValue = helper.FieldText(chosen->Fields(QStringLiteral("cPersonCode"))); });
    return;
  }

  // Three conditions come before the picker: the item must be found, must not be tracked, and the
  // warehouse must keep stock for vendors. The last two tell the clerk why nothing opens. The
  // chosen stock row then fills in batch, dates, free items and vendor code as well as the name.
  if (column == QLatin1String("cvenname")) {
    const QString warehouse = cellOf(QStringLiteral("cwhcode"));
    const QString item = cellOf(QStringLiteral("cinvcode"));
    bool tracked = false;
    bool pe = false;
    bool known = false;
    step([&] {
      db::Recordset rs = resultlines::boundQuery(
          s.g_oRefer->conn(),
          QStringLiteral("select bInvBatch,bTrack,cinvcode,cSRPolicy  from inventory where cinvcode =?"), {item});
      if (rs.Eof()) return;
      known = true;
      const QVariant t = rs.Fields(QStringLiteral("bTrack")).Value();
      tracked = !t.isNull() && values::toBool(t);
      pe = helper.FieldText(rs.Fields(QStringLiteral("cSRPolicy"))).toLower() == QLatin1String("pe");
    });
    // Without the item the picker cannot tell its policy: nothing is offered.
    if (!known) return;
    if (tracked) {
      ShowMessage(ClerkText("Wareside.Issuedesk.Line.TrackedNotEditable"), ui::Information);
      return;
    }
    // Having no caller counts as a no, so the clerk gets the same message.
    if (!caller_ || !caller_->BProxyWh(warehouse)) {
      ShowMessage(ClerkText("Wareside.Issuedesk.Line.NotProxyWarehouse"), ui::Information);
      return;
    }
    // For an item with policy "pe" the demand is what the row's own isotype and isodid cells say;
    // an isotype that cannot be read counts as 0. For any other policy both values are replaced by
    // the order line's demand, which depends on the mode.
    int soType = 0;
    QString soDid = cellOf(QStringLiteral("isodid"));
    step([&] { soType = values::wholeNumber(cellOf(QStringLiteral("isotype"))); });
    if (!pe) {
      const references::Demand demand = references::orderLineDemand(mode(), cellOf);
      soType = demand.type;
      soDid = demand.id;
    }
    QStringList free;
    // Ten entries in fixed order; a free item without a column still takes its place as an empty
    // text.
    for (int i = 1; i <= 10; ++i) free << cellOf(QStringLiteral("cfree%1").arg(i));
    QString sql;
    step([&] {
      if (s.g_oVoucherCO)
        s.g_oVoucherCO->ConsignStockQuery(sql, warehouse, item, free, cellOf(QStringLiteral("cbatch")),
                                          QString::number(soType), soDid, QString(), true);
    });
    std::shared_ptr<db::Recordset> chosen;
    step([&] {
      auto client = referClient();
      long reserved = 1;
      if (!client->StrRefInit(login, false, QString(),
                              QStringLiteral("select * from ( ") + sql + QStringLiteral(" ) VMI "), QString(),
                              QStringLiteral("STvmiven"), 0, 1, reserved, 1))
        return;
      client->Show();
      chosen = client->recmx();
    });
    if (!chosen || chosen->Eof()) return;
    // A null in the chosen row leaves the cell as it is, so a value already there is not wiped.
    auto notNull = [&](const QString& field, const QString& cell) {
      step([&] {
        const QVariant v = chosen->Fields(field).Value();
        if (!v.isNull()) setCell(cell, helper.FieldText(chosen->Fields(field)));
      });
    };
    for (int i = 1; i <= 10; ++i) {
      notNull(QStringLiteral("cfree%1").arg(i), QStringLiteral("cfree%1").arg(i));
      notNull(QStringLiteral("cbatchproperty%1").arg(i), QStringLiteral("cbatchproperty%1").arg(i));
    }
    // Written without the null test, unlike the fields around it.
    step([&] { setCell(QStringLiteral("cbatch"), helper.FieldText(chosen->Fields(QStringLiteral("cbatch")))); });
    // Some fields go to cells of another name: dmdate to dmadedate here, and cvmivencode to
    // cbvencode below.
    notNull(QStringLiteral("dmdate"), QStringLiteral("dmadedate"));
    notNull(QStringLiteral("dvdate"), QStringLiteral("dvdate"));
    notNull(QStringLiteral("imassdate"), QStringLiteral("imassdate"));
    notNull(QStringLiteral("cexpirationdate"), QStringLiteral("cexpirationdate"));
    notNull(QStringLiteral("cvmivencode"), QStringLiteral("cbvencode"));
    step([&] { retValue = helper.FieldText(chosen->Fields(QStringLiteral("cvmivenname"))); });
    return;
  }

  if (column == QLatin1String("cbatch") || column == QLatin1String("cinvouchcode")) {
    // One step for the whole reference: if Refrence throws, redisplay is skipped and the grid
    // keeps its rows. The new values arrive through the document, so retValue is not set, and the
    // note in info is not shown here.
    step([&] {
      xml::DomDocument doc = list_->GetListDom(false);
      QString info;
      Refrence(false, column == QLatin1String("cbatch") ? QStringLiteral("cBatch") : QStringLiteral("cinvouchcode"),
               false, QString(), info, list_->Row(), doc);
      redisplay(doc);
    });
    return;
  }

  // The number found in the column name is what BConfigFree is asked about. A free item it reports
  // as configured is refused with a message; if the question fails or there is no caller, the
  // picker opens.
  if (const std::optional<int> n = split::freeItemNumber(column)) {
    bool configured = false;
    step([&] { configured = caller_ && caller_->BConfigFree(cellOf(QStringLiteral("cinvcode")), *n); });
    if (configured) {
      ShowMessage(ClerkText("Wareside.Issuedesk.Line.StructureFreeItem"), ui::Information);
      return;
    }
    pickFreeItem(retValue, row, column);
  }
}

// Goes on only while each stage succeeds: create the service, initialise it with the login's
// database and user, then ask for the value. A stop at any stage leaves retValue and the cell
// unchanged.
void SplitForm::pickFreeItem(QString& retValue, int row, const QString& column) {
  std::shared_ptr<hostapi::DefPro> service;
  step([&] { service = com::create<hostapi::DefPro>(QString::fromUtf16(hostapi::kDefProClassName)); });
  if (!service) return;
  bool ready = false;
  step([&] {
    const auto login = session().g_oSys->OldLogin();
    ready = service->Init(false, login->KoDbName(), login->cUserId());
  });
  if (!ready) return;
  step([&] {
    // GetSplitCell reads the current row and throws when the list has no item column; the step
    // then ends before anything is written.
    const QString value =
        service->GetStruFreeRefVal(GetSplitCell(QStringLiteral("cInvcode")), column, QString(), false, 5, 1);
    // Set before the cell is looked up, so the value is returned even if the column index is not
    // found.
    retValue = value;
    const int c = list_->GetColIndex(column);
    if (c >= 0) list_->setTextMatrix(row, c, value);
  });
}

}  // namespace issuedesk
