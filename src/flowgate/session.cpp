/*
 * Remembers, under a mutex, which threads have already begun the log.
 */
#include "flowgate/session.h"

namespace flowgate {

bool HookLog::beginThread() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return begun_.insert(std::this_thread::get_id()).second;
}

}  // namespace flowgate
