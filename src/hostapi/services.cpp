/*
 * Keeps the process-wide slots through which components reach the host's helper, text service and
 * window helper. Setters fill function-local statics and accessors read them on each call, so the
 * setters must run first, except for the window helper, which falls back to a plain one. Toolbar
 * setup and parameter filling for texts are implemented here too.
 */
#include "hostapi/services.h"

#include "hostapi/form_controls.h"
#include "hostapi/host_helper.h"
#include "hostapi/text.h"
#include "hostapi/toolbar.h"

#include <stdexcept>
#include <utility>

namespace hostapi {
namespace {

// A function-local static is built on first use, so a setter called during another file's static
// initialisation still finds it constructed.
std::function<HostHelper&()>& helperProvider() {
  static std::function<HostHelper&()> provider;
  return provider;
}

std::function<const TextService&()>& textProvider() {
  static std::function<const TextService&()> provider;
  return provider;
}

}  // namespace

void HostHelper::InitToolbar(const QsLogin& /*login*/, const QString& listId, CommonToolbar& toolbar,
                             KoToolbar& hostToolbar) const {
  // Binding shows the strip at once; buttons changed later need RefreshHost.
  toolbar.bind(hostToolbar, listId);
}

namespace {

// Without the host's helper a window keeps its own look.
class PlainWindowHelper final : public HostWindowHelper {
 public:
  void SetHostLook(QWidget*, bool) override {}
  void SetCaption(QWidget*, const QString&) override {}
  void SetStyleName(QWidget*, const QString&) override {}
};

HostWindowHelper*& installedWindowHelper() {
  static HostWindowHelper* helper = nullptr;
  return helper;
}

}  // namespace

HostWindowHelper& hostWindowHelper() {
  static PlainWindowHelper plain;
  HostWindowHelper* helper = installedWindowHelper();
  return helper ? *helper : plain;
}

// The pointer is not owned and must outlive its use; null brings the plain helper back.
void setHostWindowHelper(HostWindowHelper* helper) { installedWindowHelper() = helper; }

HostHelper& hostHelper() {
  if (!helperProvider()) throw std::logic_error("the host has not installed its HostHelper");
  // The provider runs on every call, so it decides which object is returned and how long it lives.
  return helperProvider()();
}

const TextService& textService() {
  if (!textProvider()) throw std::logic_error("the host has not installed its text service");
  return textProvider()();
}

void setHostHelperProvider(std::function<HostHelper&()> provider) { helperProvider() = std::move(provider); }
void setTextServiceProvider(std::function<const TextService&()> provider) { textProvider() = std::move(provider); }

QString TextService::GetResStringWithParams(const QString& key, const QString& languageRegion,
                                            const QStringList& params) const {
  const QString text = GetResString(key, languageRegion);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) >= QLatin1Char('1') &&
        text.at(i + 1) <= QLatin1Char('9')) {
      // Only one digit is read: "%12" is parameter 1 followed by a literal "2".
      const int n = text.at(i + 1).unicode() - '1';
      if (n < params.size()) {
        out += params.at(n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace hostapi
