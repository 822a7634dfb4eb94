/*
 * Shared helpers for the archive: message boxes, the permission dialogue with the login, value
 * conversion for grids and SQL, and template loading. Boxes and permission requests run on a
 * ComponentContext, which supplies both the texts and the caption. Grid values go through
 * FieldDisplayValue, which falls back on FieldAsSqlText for types it has no display form for. Both
 * template loaders go through readTemplates, which fills the session's FixedData while the
 * caller's callback receives the template rows.
 */
#include "serialbook/mod_pulic.h"

#include "serialbook/session.h"

#include "common/module/component_context.h"
#include "common/module/field_kinds.h"
#include "common/module/ids.h"
#include "common/module/messages.h"
#include "common/module/tasks.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_template.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QStringEncoder>

#include <array>
#include <functional>
#include <stdexcept>

namespace serialbook {

modsvc::ComponentContext archiveContextOf(const hostapi::VelaLogin* login) {
  return modsvc::ComponentContext::of(login, kCaptionKey, "serialbook");
}

QString languageRegion(const Session& s) { return s.context.language; }

QString archiveText(const modsvc::ComponentContext& archive, const QString& key, const QStringList& params) {
  return archive.text(key, params);
}

int ArchiveMessageBox(const modsvc::ComponentContext& archive, const QString& prompt, int flags) {
  // The override cursor, such as a wait cursor, is taken off first so that the clerk does not
  // answer the box under it.
  modsvc::restoreOverrideCursor(true);
  return archive.message(prompt, flags);
}

// The same flags go to the box and to givesLeave, which judges the pressed button by them.
bool ArchiveAskYes(const modsvc::ComponentContext& archive, const QString& prompt, int flags) {
  return modsvc::givesLeave(ArchiveMessageBox(archive, prompt, flags), flags);
}

// Mode 1 begins a task and mode 0 ends it, so a caller granted mode 1 must later call mode 0 with
// the same function id. Mode 2 only checks and needs no closing call.
bool RequestFunctionPermission(const modsvc::ComponentContext& archive, hostapi::VelaLogin& login,
                               const QString& functionId, int mode) {
  switch (mode) {
    case 0:
      // The answer to ending a task is ignored: the caller has nothing left to decide, and any
      // error it caused is cleared.
      modsvc::runTask(login, functionId, hostapi::TaskEnd);
      login.ClearError();
      return true;
    case 1: {
      const modsvc::TaskAnswer answer = modsvc::runTask(login, functionId, hostapi::TaskBegin, {.clearBefore = true});
      if (!answer.granted)
        ArchiveMessageBox(
            archive,
            answer.hostText + QStringLiteral("\r\n") + archiveText(archive, QString::fromLatin1(kBeginRefusedKey)),
            ui::OkOnly);
      return answer.granted;
    }
    case 2: {
      const modsvc::TaskAnswer answer = modsvc::runTask(login, functionId, hostapi::TaskCheck, {.clearAfter = false});
      if (answer.granted) return true;
      ArchiveMessageBox(archive, archiveText(archive, QString::fromLatin1(kCheckRefusedKey)), ui::Exclamation);
      // The error is cleared only once the box has closed, so it does not linger into the next
      // request.
      login.ClearError();
      return false;
    }
    default:
      return true;
  }
}

bool RequestFunctionPermission(const Session& s, const QString& functionId, int mode) {
  const auto login = s.g_oLogin;
  // Without a login the three real modes are refused silently, while an unknown mode stays true,
  // as in the default branch of the other overload.
  if (!login) return mode != 0 && mode != 1 && mode != 2;
  return RequestFunctionPermission(s.context, *login, functionId, mode);
}

QString NewGuidString() { return modsvc::newGuidText(); }

// The two kinds of miss differ: an all-lower-case name gives a valid empty text, a mixed-case one
// an invalid value. Callers that test isValid() see the difference; attributeText turns either
// into text.
QVariant XmlAttributeValue(const xml::Node& element, const QString& name) {
  if (const auto exact = element.getAttribute(name)) return *exact;
  // A lower-case name is never searched ignoring case: "cinvcode" does not find an attribute
  // "cInvCode", whereas "CInvCode" does.
  if (name == name.toLower()) return QString();
  for (const xml::Attribute& a : element.attributes()) {
    if (a.name.compare(name, Qt::CaseInsensitive) == 0) return a.value;
  }
  return QVariant();
}

QString attributeText(const xml::Node& element, const QString& name) {
  return values::text(XmlAttributeValue(element, name));
}

// The whole name must match: "IPrice" is found through its lower-case form, but "iprice2" is not.
// Entries added to the list must be lower case, or they can never match.
bool IsPriceColumn(const QString& columnName) {
  static const std::array<QLatin1StringView, 39> kPriceColumns = {
      QLatin1StringView("iunitcost"),    QLatin1StringView("ipunitcost"),   QLatin1StringView("iavacost"),
      QLatin1StringView("iavpcost"),     QLatin1StringView("itvacost"),     QLatin1StringView("itvpcost"),
      QLatin1StringView("fsalecost"),    QLatin1StringView("facost"),       QLatin1StringView("icost"),
      QLatin1StringView("iactualcost"),  QLatin1StringView("ijhdj"),        QLatin1StringView("inatunitprice"),
      QLatin1StringView("iprocesscost"), QLatin1StringView("iacost"),       QLatin1StringView("ipcost"),
      QLatin1StringView("iprice"),       QLatin1StringView("iavaprice"),    QLatin1StringView("iavpprice"),
      QLatin1StringView("itvaprice"),    QLatin1StringView("itvpprice"),    QLatin1StringView("fsaleprice"),
      QLatin1StringView("ijvprice"),     QLatin1StringView("ileaveprice"),  QLatin1StringView("iactualprice"),
      QLatin1StringView("indecprice"),   QLatin1StringView("iadecprice"),   QLatin1StringView("ithisprice"),
      QLatin1StringView("ithisreprice"), QLatin1StringView("isjje"),        QLatin1StringView("ijhje"),
      QLatin1StringView("isjdj"),        QLatin1StringView("inatmoney"),    QLatin1StringView("imoney"),
      QLatin1StringView("iprocessfee"),  QLatin1StringView("imaterialfee"), QLatin1StringView("isharematerialfee"),
      QLatin1StringView("iinvmpcost"),   QLatin1StringView("impcost"),      QLatin1StringView("ftopcost")};
  const QString lower = columnName.toLower();
  for (const QLatin1StringView& name : kPriceColumns)
    if (lower == name) return true;
  return false;
}

// The name matters only for null numbers. A null in "iprice" stays an invalid value, so that an
// unknown price is not shown as zero, while a null in "iquantity" becomes 0.
QVariant FieldDisplayValue(db::DataType type, const QString& name, const QVariant& value) {
  const bool null = value.isNull() || !value.isValid();
  switch (modsvc::fieldKind(type)) {
    case modsvc::FieldKind::Number:
      if (null) return IsPriceColumn(name) ? QVariant() : QVariant(0);
      // Currency leaves before the conversion below, so its value does not pass through a binary
      // double.
      if (type == db::DataType::Currency) return value;
      return value.toDouble();
    case modsvc::FieldKind::Text:
      return null ? QVariant(QString()) : value;
    case modsvc::FieldKind::Boolean:
      return null ? 0 : (value.toBool() ? 1 : 0);
    case modsvc::FieldKind::Other:
      break;
  }
  // This is literal text, not bare text: a value reading abc comes back as N'abc', and a null as
  // the word NULL.
  return FieldAsSqlText(value);
}

QVariant FieldDisplayValue(const db::Field& field) {
  return FieldDisplayValue(field.Type(), field.Name(), field.Value());
}

// Numbers are quoted too, since the value is turned into text first: 5 becomes N'5'. The null test
// has to come first, or a null would end up as a quoted text instead of the keyword.
QString FieldAsSqlText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QStringLiteral("NULL");
  return values::sqlLiteral(values::text(value));
}

namespace {

// The slot indexes both Session::FixedData and the output array in LoadArchiveTemplates, so the
// three orders must change together. Any other card gives -1, which must not be used as an index.
int cardSlot(const QString& card) {
  const QString upper = card.toUpper();
  if (upper == QLatin1String("SN07")) return 0;
  if (upper == QLatin1String("SN08")) return 1;
  if (upper == QLatin1String("SN09")) return 2;
  return -1;
}

std::shared_ptr<hostapi::VoucherTemplateServer> templateServer() {
  return com::create<hostapi::VoucherTemplateServer>(QString::fromUtf16(hostapi::kVoucherTemplateClassName));
}

// Reads the templates of `cards` and hands each to `take` with its slot.
void readTemplates(Session& s, const QStringList& cards, bool printTemplates,
                   const std::function<void(int slot, std::shared_ptr<db::Recordset>)>& take) {
  QStringList marks;
  QVariantList bound;
  for (const QString& card : cards) {
    marks << QStringLiteral("?");
    bound << card;
  }
  // The mode is bound last because its placeholder follows the card list. Three cards give "?,?,?"
  // and four bound values. An empty card list would leave "in ()", which is not valid SQL, so
  // callers pass at least one card.
  bound << (printTemplates ? 1 : 0);
  db::Recordset rows = db::openText(s.g_Conn,
                                    QStringLiteral("select vt_id, VT_CardNumber from vouchertemplates_base where "
                                                   "VT_CardNumber in (") +
                                        marks.join(QLatin1Char(',')) + QStringLiteral(") and vt_templatemode = ?"),
                                    db::positional(bound));
  const auto server = templateServer();
  // The query sets no order, so if a card has several templates of this mode, the last row read
  // wins for both the template and its fixed data. A card without a row never reaches the
  // callback, which leaves the caller's recordset untouched.
  for (; !rows.Eof(); rows.MoveNext()) {
    const QString card = values::text(rows.Fields(QStringLiteral("VT_CardNumber")).Value());
    const int slot = cardSlot(card);
    if (slot < 0) continue;
    const QVariant id = rows.Fields(QStringLiteral("vt_id")).Value();
    take(slot, server->GetTemplateData2(s.g_Conn, card, id));
    // Stored after the template was handed over. If the server throws on a later card, the cards
    // already read keep their new data.
    s.FixedData[size_t(slot)] = server->GetFixedData(s.g_Conn, id);
  }
}

}  // namespace

bool LoadArchiveTemplates(Session& s, std::shared_ptr<db::Recordset>& sn07, std::shared_ptr<db::Recordset>& sn08,
                          std::shared_ptr<db::Recordset>& sn09, bool printTemplates) {
  // Position is the slot from cardSlot: 0 is SN07, 1 is SN08, 2 is SN09.
  std::shared_ptr<db::Recordset>* out[] = {&sn07, &sn08, &sn09};
  readTemplates(s, {QStringLiteral("SN07"), QStringLiteral("SN08"), QStringLiteral("SN09")}, printTemplates,
                [&](int slot, std::shared_ptr<db::Recordset> rows) { *out[slot] = std::move(rows); });
  // The result is always true; failure arrives as an exception, so a missing template cannot be
  // told from the return value.
  return true;
}

// The slot is ignored here because one card has one output, but readTemplates still uses it to
// update only that card's FixedData.
bool LoadCardTemplate(Session& s, const QString& card, std::shared_ptr<db::Recordset>& templateRows,
                      bool printTemplates) {
  readTemplates(s, {card}, printTemplates,
                [&](int, std::shared_ptr<db::Recordset> rows) { templateRows = std::move(rows); });
  return true;
}

QVariant NullToEmpty(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  return value;
}

// With the encoder or without it, "A中" gives 1 + 2 = 3. QString::size() would say 2, so it cannot
// stand in for a limit counted in bytes.
int AnsiByteLength(const QString& text) {
  QStringEncoder encoder("GB18030");
  if (encoder.isValid()) return static_cast<int>(QByteArray(encoder.encode(text)).size());
  // Without the code page's tables: ASCII one byte, a character outside the
  // basic plane four, every other two.
  int bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      bytes += 4;
      // Skips the low half of the pair, which the four bytes already cover. A surrogate without
      // its partner falls to the branch below and counts two.
      ++i;
    } else {
      bytes += c.unicode() < 0x80 ? 1 : 2;
    }
  }
  return bytes;
}

}  // namespace serialbook
