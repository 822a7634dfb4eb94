#pragma once
// The voucher-template server: a template's columns (vouchertemplate_items)
// and its fixed data (the template row with its card's name).

namespace host {

// Registers KoVoucherServer85.clsVoucherTemplate.
void registerVoucherTemplateClass();

}  // namespace host
