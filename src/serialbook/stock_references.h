#pragma once
// The references over the archive's stock view (St_RefSn_CurrentStock, made
// by Serialbook's schema step) that the host's reference service offers once
// Serialbook is registered: an item's serials ("STSNRef") and its batches
// ("StSnRefBatch"), which the archive's serial grid opens.

namespace serialbook {

// Offers them through the host's reference service (a second call changes
// nothing).
void registerStockReferences();

}  // namespace serialbook
