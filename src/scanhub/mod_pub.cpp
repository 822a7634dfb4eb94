#include "scanhub/mod_pub.h"

#include "common/listdoc/listdoc.h"
#include "common/module/module_services.h"
#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/local_address.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/format.h"
#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace scanhub {

QString GetComputerNameText() {
  QString name;
  if (!modsvc::passOver([&] { name = sys::computerName(); })) return {};
  name.remove(QChar(0));
  return name.trimmed().replace(QLatin1Char('-'), QLatin1Char('_'));
}

namespace {

// Characters a scanner or an editor puts into a code that no clerk sees:
// the byte-order mark (also the zero-width no-break space), the zero-width
// space, non-joiner and joiner, and the word joiner.
bool isInvisibleMark(char16_t c) { return c == 0xFEFF || (c >= 0x200B && c <= 0x200D) || c == 0x2060; }

// GS1's group separator ends a variable-length field of a code. A scanner
// sends it, a keyboard cannot, and no account text may hold a control
// character; a code is the same with or without it, so it is dropped.
constexpr char16_t kGroupSeparator = 0x1D;

bool isControlCharacter(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

QString CleanScannedCode(const QString& code) {
  QString out;
  out.reserve(code.size());
  for (const QChar c : code) {
    if (isInvisibleMark(c.unicode()) || c.unicode() == kGroupSeparator) continue;
    out.append(c);
  }
  return out;
}

bool IsBarcodeText(const QString& code) {
  if (values::loneSurrogateAt(code) >= 0) return false;
  for (const QChar c : code) {
    if (isControlCharacter(c.unicode()) && c.unicode() != kGroupSeparator) return false;
  }
  return true;
}

QString VisibleCodeText(const QString& code) {
  QString out;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (c.isHighSurrogate() && i + 1 < code.size() && code.at(i + 1).isLowSurrogate()) {
      out += c;
      out += code.at(++i);
    } else if (isControlCharacter(c.unicode()) || c.isSurrogate()) {
      out += QLatin1Char('<') + values::characterCode(code, i) + QLatin1Char('>');
    } else {
      out += c;
    }
  }
  return out;
}

QString GetHostNameAndIP() { return sys::localIPv4Address(); }

QString GetAttrText(const xml::Node& element, const QString& name) {
  if (element.isNull()) return {};
  return element.getAttribute(name).value_or(QString());
}

bool GetAttrFlag(const xml::Node& element, const QString& name) {
  const QString value = GetAttrText(element, name);
  return !value.isEmpty() && value != QLatin1String("0");
}

QString NewGuidText(const QString& strip, bool plain) { return modsvc::newGuidText(strip, plain); }

QString NewTempTableName() {
  return modsvc::workTableName(QStringLiteral("Korvane_"),
                               GetComputerNameText() + QLatin1Char('_') + NewGuidText(QString(), true));
}

std::optional<xml::DomDocument> RecordsetToDom(db::Recordset& recordset) {
  if (recordset.State() == 0) return std::nullopt;
  std::optional<xml::DomDocument> document;
  modsvc::passOver([&] {
    listdoc::ListDoc list = listdoc::ListDoc::fromRecordset(recordset);
    list.makeEditPropWritable();
    document = list.document();
  });
  return document;
}

QString GetQuantityFormat(db::Connection& conn) {
  const std::optional<QVariant> stored =
      modsvc::accountOptionValue(conn, QStringLiteral("aa"), QStringLiteral("iStrsQuanDecDgt"));
  if (!stored) throw values::Error(QStringLiteral("The account has no quantity decimal places (iStrsQuanDecDgt)."));
  // A Null value is no places.
  const int places = stored->isNull() ? 0 : values::wholeNumber(values::text(*stored));
  return values::decimalPicture(places, true);
}

double FormatToDouble(const QVariant& value, const QString& format) {
  const QString shown = values::format(value, format);
  if (shown.isEmpty()) return 0.0;
  const std::optional<double> number = values::toNumber(shown);
  if (!number) throw values::Error(QStringLiteral("Type mismatch"));
  return *number;
}

int ShowMessage(const QString& text, const std::shared_ptr<hostapi::VelaLogin>&, int buttons, const QString& title) {
  int style = buttons;
  if (style == 0)
    style = ui::Exclamation;
  else if (style == ui::YesNo || style == ui::OkCancel)
    style += ui::Question;
  return modsvc::showMessage(text, style, title);  // never throws: no box answers 0
}

bool AskYes(const QString& text, const std::shared_ptr<hostapi::VelaLogin>& login, int buttons) {
  return modsvc::givesLeave(ShowMessage(text, login, buttons), buttons);
}

namespace {

// The context of the login the panel, the service or the parser hands over,
// kept for as long as they hand over the same one, so that a text does not
// ask the login for its language again. Their boxes take the title their
// caller gives: no caption of their own.
modsvc::ContextKeeper& scanContexts() {
  thread_local modsvc::ContextKeeper keeper("", "scanhub");
  return keeper;
}

}  // namespace

QString UserTextKey(const std::shared_ptr<hostapi::VelaLogin>& login, const char* key) {
  return scanContexts().of(login).text(key);
}

}  // namespace scanhub
