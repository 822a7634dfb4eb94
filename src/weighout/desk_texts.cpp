/*
 * Builds the desk's text context from a login, the caption key and the component name.
 */
#include "weighout/desk_texts.h"

#include "common/module/component_context.h"

namespace weighout {

modsvc::ComponentContext deskContextOf(const hostapi::VelaLogin* login) {
  return modsvc::ComponentContext::of(login, kCaptionKey, "weighout");
}

}  // namespace weighout
