#pragma once
// The material-out builder runs its steps as every voucher builder does
// (voucher_build_steps.h).

#include "issuedesk/core/voucher_build_steps.h"

namespace issuedesk::materialout {

using buildsteps::DatabaseFault;
using buildsteps::onDatabase;
using buildsteps::step;
using buildsteps::test;

}  // namespace issuedesk::materialout
