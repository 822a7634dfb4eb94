#pragma once
// Voucher generation as the refer form calls it: the command "sd" hands the
// result lines, the ticked component ids and the clerk's grouping rule to it
// once the lines are confirmed. It makes material-out or transfer vouchers
// grouped by that rule and saves them through the host's voucher component.
//
// The generation itself is not built yet: VoucherGenerationPending stands in
// for it and tells the clerk so; it makes and saves nothing.

#include <QString>

#include <memory>

namespace issuedesk {

class frmRefer;

class VoucherGeneration {
 public:
  virtual ~VoucherGeneration() = default;
  // frmRefer.setCkDbData: the vouchers of the form's result lines.
  virtual void setCkDbData(frmRefer& form) = 0;
};

// What the clerk is told where vouchers would be made.
inline constexpr char16_t kVoucherGenerationNotBuilt[] =
    u"生单功能尚未建成：工作结果列表和分单规则已准备好，但还不能生成出库单或调拨单，本次未生成任何单据。";

// Stands in for the generation: the message above (information icon), nothing else.
class VoucherGenerationPending final : public VoucherGeneration {
 public:
  void setCkDbData(frmRefer& form) override;
};

// The generation the refer form works with (VoucherGenerationPending for now).
std::unique_ptr<VoucherGeneration> makeVoucherGeneration();

}  // namespace issuedesk
