/*
 * Small helpers shared by the scan code, mostly thin fronts over the platform and common modules.
 * They fail in two ways: the computer name and the list document are fetched under
 * modsvc::passOver and come back empty, while the quantity format and its rounding throw
 * values::Error. The one state kept between calls is the message context of the last login, held
 * per thread.
 */
#include "scanhub/mod_pub.h"

#include "common/listdoc/listdoc.h"
#include "common/module/account_options.h"
#include "common/module/component_context.h"
#include "common/module/ids.h"
#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/local_address.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/codes.h"
#include "platform/values/format.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace scanhub {

QString GetComputerNameText() {
  QString name;
  if (!modsvc::passOver([&] { name = sys::computerName(); })) return {};
  // Removed before trimming, because trimmed() stops at a NUL and would leave blanks that stand in
  // front of it.
  name.remove(QChar(0));
  return name.trimmed().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString CleanScannedCode(const QString& code) { return values::cleanedCode(code); }

bool IsBarcodeText(const QString& code) { return values::isCodeText(code); }

QString VisibleCodeText(const QString& code) { return values::visibleCode(code); }

QString GetHostNameAndIP() { return sys::localIPv4Address(); }

QString GetAttrText(const xml::Node& element, const QString& name) {
  if (element.isNull()) return {};
  return element.getAttribute(name).value_or(QString());
}

// Compares text, not numbers, so "00" counts as set.
bool GetAttrFlag(const xml::Node& element, const QString& name) {
  const QString value = GetAttrText(element, name);
  return !value.isEmpty() && value != QLatin1String("0");
}

QString NewGuidText(const QString& strip, bool plain) { return modsvc::newGuidText(strip, plain); }

// Neither part brings in a dash: PC-01 becomes PC_01, and the plain GUID has its dashes dropped.
QString NewTempTableName() {
  return modsvc::workTableName(QStringLiteral("Korvane_"),
                               GetComputerNameText() + QLatin1Char('_') + NewGuidText(QString(), true));
}

std::optional<xml::DomDocument> RecordsetToDom(db::Recordset& recordset) {
  if (recordset.State() == 0) return std::nullopt;
  std::optional<xml::DomDocument> document;
  // `document` is assigned last, so a failure in any step leaves it empty and the caller never
  // gets a half-prepared list.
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
  // An option that is absent is an error, unlike one stored as Null, which gives zero places
  // below.
  if (!stored) throw values::Error(QStringLiteral("The account has no quantity decimal places (iStrsQuanDecDgt)."));
  // A Null value is no places.
  const int places = stored->isNull() ? 0 : values::wholeNumber(values::text(*stored));
  return values::decimalPicture(places, true);
}

// Rounds by way of the shown text: 1234.567 under "#,##0.00" becomes "1,234.57" and is read back
// as 1234.57.
double FormatToDouble(const QVariant& value, const QString& format) {
  const QString shown = values::format(value, format);
  if (shown.isEmpty()) return 0.0;
  const std::optional<double> number = values::toNumber(shown);
  if (!number) throw values::Error(QStringLiteral("Type mismatch"));
  return *number;
}

// Any other button value passes through unchanged, so a caller that has added its own icon keeps
// it. The login is not used here.
int ShowMessage(const QString& text, const std::shared_ptr<hostapi::VelaLogin>&, int buttons, const QString& title) {
  int style = buttons;
  if (style == 0)
    style = ui::Exclamation;
  else if (style == ui::YesNo || style == ui::OkCancel)
    style += ui::Question;
  return modsvc::showMessage(text, style, title);  // never throws: no box answers 0
}

// The answer is judged by the caller's own `buttons`, not by the style with the icon that
// ShowMessage builds from it.
bool AskYes(const QString& text, const std::shared_ptr<hostapi::VelaLogin>& login, int buttons) {
  return modsvc::givesLeave(ShowMessage(text, login, buttons), buttons);
}

namespace {

// The context of the login the panel, the service or the parser hands over,
// kept for as long as they hand over the same one, so that a text does not
// ask the login for its language again. Their boxes take the title their
// caller gives: no caption of their own.
modsvc::ContextKeeper& scanContexts() {
  // One keeper per thread, so no lock is needed; don't hand the reference to another thread.
  thread_local modsvc::ContextKeeper keeper("", "scanhub");
  return keeper;
}

}  // namespace

QString UserTextKey(const std::shared_ptr<hostapi::VelaLogin>& login, const char* key) {
  return scanContexts().of(login).text(key);
}

}  // namespace scanhub
