#pragma once
// The captions of the demo's column sets and voucher header templates in
// traditional Chinese and English, in the account's caption dictionary
// (aa_columndic_base), so that a user logged in with either language sees
// the lists and headers in it. The account's own captions stay simplified
// Chinese. Captions the dictionary already holds are kept.

#include "platform/db/fwd.h"

namespace host {

void addDemoCaptions(db::Connection& account);

}  // namespace host
