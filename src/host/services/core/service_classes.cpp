/*
 * Gives components a registry service and a terminal-session service and registers these, with the
 * other host objects, under their class names. Registry access goes to the sys functions with a
 * fixed machine root, in two styles: the plain pair lets sys::Error through, while the pair
 * modelled on the Windows calls returns status codes. registerServiceClasses also connects
 * hostapi's accessors to the host helper and the text service.
 */
#include "host/services/core/service_classes.h"

#include "host/services/core/error_log_component.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/host_objects.h"
#include "host/services/core/text_service.h"
#include "host/services/core/voucher_barcode_service.h"
#include "hostapi/services.h"

#include "platform/sys/registry.h"
#include "platform/sys/system.h"

#include <QByteArray>
#include <QStringDecoder>

#include <mutex>

namespace host {
namespace {

const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

// The text as stored: up to the first NUL, at most `maxBytes` bytes of UTF-8.
// A character cut in two by the limit is left out: the decoder keeps an
// unfinished sequence in its state instead of emitting it.
QString storedText(const QString& data, long maxBytes) {
  QString text = data;
  // The cut at the NUL comes before the byte count, so whatever follows the NUL does not use up
  // the limit.
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
  const QByteArray bytes = text.toUtf8();
  if (bytes.size() <= maxBytes) return text;
  QStringDecoder decoder(QStringDecoder::Utf8);
  // Two Chinese characters of 3 bytes each with a limit of 5 leave 5 bytes: the first character is
  // returned and the 2 bytes of the second are dropped.
  return decoder.decode(bytes.left(static_cast<qsizetype>(maxBytes)));
}

class Registry : public RegistryService {
 public:
  QString GetRegString(const QString& keyPath, const QString& valueName) const override {
    return sys::registryGetString(kMachineRoot, keyPath, valueName);
  }

  void SetRegString(const QString& keyPath, const QString& valueName, const QString& value) override {
    sys::registrySetString(kMachineRoot, keyPath, valueName, value);
  }

  long RegQueryValueExA(const QString& keyPath, const QString& valueName, long /*reserved*/, long& type, QString& data,
                        long& dataSize) const override {
    // dataSize is the caller's room in bytes on entry and the size needed on return. A size of 0
    // is allowed and serves to ask for the size.
    if (dataSize < 0) return RegInvalidParameter;
    QString text;
    try {
      text = GetRegString(keyPath, valueName);
    } catch (const sys::Error&) {
      return RegNotFound;
    }
    // Counted in UTF-8 bytes plus one for the closing NUL: "abc" needs 4. With a dataSize of 3 the
    // caller gets RegMoreData and 4 in dataSize, while type and data stay as they were.
    const long needed = static_cast<long>(text.toUtf8().size()) + 1;
    if (needed > dataSize) {
      dataSize = needed;
      return RegMoreData;
    }
    type = kRegSz;
    data = text;
    dataSize = needed;
    return RegOk;
  }

  long RegSetValueExA(const QString& keyPath, const QString& valueName, long /*reserved*/, long type,
                      const QString& data, long dataSize) override {
    // Only string values can be written. dataSize need not match the text: a larger one stores the
    // whole text, 0 stores an empty one.
    if (type != kRegSz || dataSize < 0) return RegInvalidParameter;
    try {
      SetRegString(keyPath, valueName, storedText(data, dataSize));
    } catch (const sys::Error&) {
      return RegAccessDenied;
    }
    return RegOk;
  }
};

class Terminal : public TerminalService {
 public:
  QString GetSessionID() const override { return QString::number(sys::terminalSessionId()); }
};

}  // namespace

void registerServiceClasses() {
  // The lock makes simultaneous calls run one after the other. On a repeated call the
  // registrations leave existing classes alone, but the providers and the error log are set up
  // again.
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  com::registerClassOnce(QString::fromUtf16(kRegistryClassName), [] { return std::make_shared<Registry>(); });
  com::registerClassOnce(QString::fromUtf16(kTerminalClassName), [] { return std::make_shared<Terminal>(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kVoucherFormatClassName),
                         [] { return makeVoucherFormatService(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kUserDefineClassName), [] { return makeUserDefine(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kResLogClassName), [] { return makeResLog(); });
  // Hands out the one shared object, where the factories above build a new one, so its reservation
  // flag is common to all who hold it.
  com::registerClassOnce(QString::fromUtf16(hostapi::kVoucherServiceClassName), [] { return voucherService(); });
  com::registerClassOnce(QString::fromUtf16(hostapi::kVoucherBarCodeClassName),
                         [] { return makeVoucherBarCodeService(); });
  // Components reach the helper and the texts through the contract's
  // accessors; they follow whatever instance is current (tests replace it).
  hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return hostHelper(); });
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return textService(); });
  installErrorLog();
}

}  // namespace host
