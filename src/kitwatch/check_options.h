#pragma once
// The check options of system ST a supply and demand load reads.

namespace kitwatch {

// On only when their text is "true".
struct CheckOptions {
  bool bOtherInCheck = false;
  bool bPurchaseInCheck = false;
  bool bSaleOutCheck = false;
  bool bProductInCheck = false;
  bool bMaterialOutCheck = false;
  bool bTopLowByWh = false;
  bool bWarehouseCheck = false;
  bool bCheckFactoryAuth = false;
  bool bInventoryCheck = false;
};

}  // namespace kitwatch
