#pragma once
// The host's message box and input box: the dialog services of src/platform/ui
// with the host's caption.

#include "platform/ui/services.h"

#include <QString>
#include <optional>

namespace host {

// The message key of the host's caption.
inline constexpr char16_t kCaptionKey[] = u"Vela.ST.QsKCGLSQL.frmvaliddate.01175";

// The caption text in the logged-in user's language (through hostHelper()).
QString messageCaption();

// A message box with the style's buttons and icon; the caption when the
// title is empty. The answer of the button pressed (ui::Answer), 0 when no
// box could be shown.
int showMessage(const QString& prompt, int style = ui::OkOnly, const QString& title = QString());

// An input box; the caption when the title is empty. The text entered, or
// nullopt when cancelled.
std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                const QString& defaultText = QString());

}  // namespace host
