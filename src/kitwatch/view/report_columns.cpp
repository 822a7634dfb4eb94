/*
 * Gives the report engine the caption of each field that is to be shown, through one table walked
 * from top to bottom.
 */
#include "kitwatch/view/report_columns.h"

#include "hostapi/report.h"
#include "kitwatch/view/cls_rpt_detail.h"

namespace kitwatch {

// The table is local and constant, so a new column needs only a new row at the place where it
// should appear.
void registerReportColumns() {
  // By field (without regard to case) and the message key of the caption,
  // in the order shown.
  const struct {
    // Both spellings of a field are listed where they differ by more than case, such as InvCode
    // and cInvCode.
    const char* field;
    // A message key and not the text itself. Fields may share one: rowno and SortSeq both use the
    // Line caption.
    const char* caption;
  } columns[] = {
      {kLevelReportDepthColumn, "Vela.Rb.Zr_Kitwatch.RptCol.Depth"},
      {"csocode", "Vela.Rb.Zr_Kitwatch.RptCol.Order"},
      {"rowno", "Vela.Rb.Zr_Kitwatch.RptCol.Line"},
      {"cPOID", "Vela.Rb.Zr_Kitwatch.RptCol.PurchaseOrder"},
      {"MoCode", "Vela.Rb.Zr_Kitwatch.RptCol.ProductionOrder"},
      {"SortSeq", "Vela.Rb.Zr_Kitwatch.RptCol.Line"},
      {"InvCode", "Vela.Rb.Zr_Kitwatch.RptCol.Item"},
      {"cInvCode", "Vela.Rb.Zr_Kitwatch.RptCol.Item"},
      {"cInvName", "Vela.Rb.Zr_Kitwatch.RptCol.ItemName"},
      {"cInvStd", "Vela.Rb.Zr_Kitwatch.RptCol.SizeModel"},
      {"cComUnitName", "Vela.Rb.Zr_Kitwatch.RptCol.Unit"},
      {"cWhCode", "Vela.Rb.Zr_Kitwatch.RptCol.Warehouse"},
      {"cWhName", "Vela.Rb.Zr_Kitwatch.RptCol.WarehouseName"},
      {"cBatch", "Vela.Rb.Zr_Kitwatch.RptCol.Batch"},
      {"dPODate", "Vela.Rb.Zr_Kitwatch.RptCol.OrderDate"},
      {"dArriveDate", "Vela.Rb.Zr_Kitwatch.RptCol.DueDate"},
      {"DemDate", "Vela.Rb.Zr_Kitwatch.RptCol.NeededBy"},
      {"XQL", "Vela.Rb.Zr_Kitwatch.RptCol.Demand"},
      {"XCL", "Vela.Rb.Zr_Kitwatch.RptCol.OnHand"},
      {"JXQL", "Vela.Rb.Zr_Kitwatch.RptCol.NetDemand"},
      {"KYL", "Vela.Rb.Zr_Kitwatch.RptCol.Available"},
      {"SJKYL", "Vela.Rb.Zr_Kitwatch.RptCol.ActuallyAvailable"},
      {"iQuantity", "Vela.Rb.Zr_Kitwatch.RptCol.Quantity"},
      {"Qty", "Vela.Rb.Zr_Kitwatch.RptCol.Required"},
      {"iArrQTY", "Vela.Rb.Zr_Kitwatch.RptCol.Arrived"},
      {"iReceivedQTY", "Vela.Rb.Zr_Kitwatch.RptCol.Received"},
      {"IssQty", "Vela.Rb.Zr_Kitwatch.RptCol.Issued"},
      {"iOpenQty", "Vela.Rb.Zr_Kitwatch.RptCol.Open"},
  };
  // Table order is registration order, so moving a row moves its column. Field names and keys are
  // plain ASCII, which the Latin-1 conversion carries over unchanged; a caption text in another
  // script could not stand here.
  for (const auto& c : columns)
    hostapi::registerReportColumn({QString::fromLatin1(c.field), QString::fromLatin1(c.caption)});
}

}  // namespace kitwatch
