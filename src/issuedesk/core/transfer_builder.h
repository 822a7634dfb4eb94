#pragma once
// The transfer voucher builder: one group of result lines into one transfer
// voucher of card "0304", one head row and one line per result line with an
// item code, for transfer by production order (mode 2) and by outsourcing
// order (mode 3). The two modes differ only in the data of their
// TransferMode (transfer_modes.h); the steps are one.
//
// The builder reads nothing of the refer form: the form fills a
// VoucherBuildContext (BuildMoTransfer, BuildOmTransfer).
//
// Errors: column writes run as steps (voucher_build_steps.h), each passed
// over when it fails. These end the run instead (VoucherRunError, or the
// db::Error itself), so that nothing of it is saved: a database failure, an
// issue date that is no date, a voucher without a number or without its two
// warehouses, a line without item or quantity, a failing cost lookup, an LP
// line whose order row number cannot be looked up, and a result line whose
// component or order line is not in the lists.

#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_run.h"

#include <QVariant>

#include <optional>

namespace issuedesk::transfer {

// Fills build.rsHead (one row) and build.rsBody from build.rsResult;
// context.iMode is 2 or 3.
void buildTransfer(VoucherBuild& build, VoucherBuildContext& context);

// The expiry of a batch whose line's expiry date is `disDate`, by the
// method `method` (1 by month, 2 by day, compared as numbers) or the method
// text `methodText` ("按月", "按日"), the month tried first: by month the last
// day of the month before, at midnight, as "yyyy-MM"; by day the day before,
// at the same time, as "yyyy-MM-dd"; with neither method both Null. nullopt
// when `disDate` is Null (nothing is written). Throws values::Error for a
// date that cannot be read.
struct Expiry {
  QVariant date;  // dExpirationDate
  QVariant text;  // cExpirationDate
};
std::optional<Expiry> expiryOf(const QVariant& disDate, const QVariant& method, const QVariant& methodText);

// The demand type of a result line's isotype: a whole number in the 16-bit
// range, else 0 (no demand).
short demandTypeOf(const QVariant& isotype);

}  // namespace issuedesk::transfer
