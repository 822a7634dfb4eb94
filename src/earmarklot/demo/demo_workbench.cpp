#include "earmarklot/demo/demo_workbench.h"

#include "common/sql/statements.h"
#include "hostapi/demo_builder.h"

namespace earmarklot {

void addReservationWarehouses(db::Connection& c, const QString& userId) {
  // The stores that hold the sales orders' LP stock: finished goods, parts,
  // semi-finished goods and raw materials.
  const long long added =
      accountsql::exec(c,
                       QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) select "
                                      "cUser_Name, N'SO', @list from KoSystem..Ua_User where cUser_Id = @user"),
                       {{QStringLiteral("@list"), QStringLiteral("04,02,03,01")}, {QStringLiteral("@user"), userId}});
  if (added != 1) hostapi::demo::lacking(QStringLiteral("the user \"%1\"").arg(userId));
}

void addWorkbenchPrintLayout(db::Connection& c, const QString& userId) {
  // The demand grid printed with the columns a clerk hands to the store:
  // demand, item, the quantities to reserve and the due date.
  const QString layout = QStringLiteral(
      "<PrintFormat title=\"预留需求\">"
      "<Column key=\"csocode\" caption=\"需求跟踪号\" width=\"110\"/>"
      "<Column key=\"isoseq\" caption=\"行号\" width=\"50\"/>"
      "<Column key=\"cinvcode\" caption=\"存货编码\" width=\"100\"/>"
      "<Column key=\"cinvname\" caption=\"存货名称\" width=\"160\"/>"
      "<Column key=\"mxqqty\" caption=\"需求数量\" width=\"80\"/>"
      "<Column key=\"yylqty\" caption=\"已预留数量\" width=\"80\"/>"
      "<Column key=\"bcylqty\" caption=\"本次预留数量\" width=\"90\"/>"
      "<Column key=\"reservdvdate\" caption=\"预留到期日\" width=\"90\"/>"
      "</PrintFormat>");
  accountsql::exec(
      c, QStringLiteral("insert into prn_format (moduleid, formatxml) values (@module, @layout)"),
      {{QStringLiteral("@module"), QStringLiteral("listmid_Print_") + userId}, {QStringLiteral("@layout"), layout}});
}

}  // namespace earmarklot
