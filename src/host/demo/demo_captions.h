#pragma once
// The captions of the demo's column sets and voucher header templates in
// traditional Chinese and English, in the account's caption dictionary
// (aa_columndic_base), so that a user logged in with either language sees
// the lists and headers in it. The account's own captions stay simplified
// Chinese. Captions the dictionary already holds are kept.
//
// The words come from the components that bring the lists, and from the
// one whose workbench shows the header templates the account's base scripts
// hold (hostapi::registerDemoCaptions); the host has no lists of its own to
// caption. A caption none of them gives stays simplified Chinese.

#include "hostapi/demo_builder.h"

#include <vector>

#include "platform/db/fwd.h"

namespace host {

// Captions every column of the account's column sets and every field of its
// voucher header templates whose caption is one of `captions`.
void addDemoCaptions(db::Connection& account, const std::vector<hostapi::DemoCaption>& captions);

}  // namespace host
