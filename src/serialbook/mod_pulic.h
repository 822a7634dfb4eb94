#pragma once
// Serialbook's module procedures (ModPulic): the archive's message box, the
// rights it asks the login for, GUID texts, reading grid rows and fields,
// and the texts of its message keys in the clerk's language.

#include "common/module/component_context.h"
#include "platform/db/fwd.h"
#include "platform/dbcore/types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace xml {
class Node;
}
namespace hostapi {
class VelaLogin;
}

namespace serialbook {

struct Session;

// The caption of every archive box, and the two refusal texts of a right.
inline constexpr char kCaptionKey[] = "Vela.ST.QsKCGLSQL.modmain.03048";
inline constexpr char kBeginRefusedKey[] = "Vela.ST.QsKCGLSQL.modmain.03080";
inline constexpr char kCheckRefusedKey[] = "Vela.ST.QsKCGLSQL.modmain.03079";

// The rights of the archive.
inline constexpr char kRightOpen[] = "ST070201";
inline constexpr char kRightEdit[] = "ST070202";
inline constexpr char kRightPrint[] = "ST070203";
inline constexpr char kRightExport[] = "ST070204";

// The archive's login, language and caption, from `login` (none: the
// default language).
modsvc::ComponentContext archiveContextOf(const hostapi::VelaLogin* login);

// The language the archive of `s` speaks: its module login's, simplified
// Chinese without one.
QString languageRegion(const Session& s);
// The text of a message key in the archive's language (`archive`, its
// session's context), with parameters for "%1", "%2" ...
QString archiveText(const modsvc::ComponentContext& archive, const QString& key, const QStringList& params = {});

// The archive's message box: the caption is always the text of kCaptionKey.
// `flags` are message-box flags (0 plain, 4 Yes/No, 16 stop, 48
// exclamation). The button pressed; 0 when no box could be shown.
int ArchiveMessageBox(const modsvc::ComponentContext& archive, const QString& prompt, int flags = 0);
// A question in that box that asks leave to go on: true only when the clerk
// answered Yes; a box that fails is a No.
bool ArchiveAskYes(const modsvc::ComponentContext& archive, const QString& prompt, int flags);

// Asks the login for a right. Mode 0 ends the task (true); mode 1 begins it
// (refused: the login's ShareString, CR LF and the text of kBeginRefusedKey
// shown plain, false); mode 2 only checks (refused: the text of
// kCheckRefusedKey with the exclamation icon, false); any other mode is true
// without asking. The login's error is cleared after every ask. The boxes
// are the archive's (`archive`).
bool RequestFunctionPermission(const modsvc::ComponentContext& archive, hostapi::VelaLogin& login,
                               const QString& functionId, int mode);
// The same with the module login of `s`; false (nothing shown) without one.
bool RequestFunctionPermission(const Session& s, const QString& functionId, int mode);

// A new GUID in registry form: "{" 36 upper-case characters "}", 38 in all.
QString NewGuidString();

// An attribute of a grid row: the attribute of exactly that name; else the
// empty text when the name is all lower case; else the first attribute whose
// name equals it ignoring case; else an empty (invalid) value.
QVariant XmlAttributeValue(const xml::Node& element, const QString& name);
// The same as text.
QString attributeText(const xml::Node& element, const QString& name);

// Whether the column (any case) holds a price or an amount.
bool IsPriceColumn(const QString& columnName);

// A field's value as a grid shows it, by its type: a null number is null in
// a price column and 0 elsewhere; currency as it is, other numbers as
// doubles; a null text or date is the empty text; a Boolean is 1 or 0; any
// other type is FieldAsSqlText's text ("NULL" for a null).
QVariant FieldDisplayValue(db::DataType type, const QString& name, const QVariant& value);
QVariant FieldDisplayValue(const db::Field& field);

// A value as an SQL literal: "NULL" for a null, else N'text' with its quotes
// doubled.
QString FieldAsSqlText(const QVariant& value);

// The templates of the archive's cards (display, or print with
// `printTemplates`) read through the host's template server, on the module
// connection of `s` (the server may hand back another, which then becomes
// the module connection). Each card's fixed data goes to its own FixedData
// slot of `s`. A card the account has no template for leaves its argument as
// it came. Errors of the query or the server are thrown.
bool LoadArchiveTemplates(Session& s, std::shared_ptr<db::Recordset>& sn07, std::shared_ptr<db::Recordset>& sn08,
                          std::shared_ptr<db::Recordset>& sn09, bool printTemplates);
// One card's template ("SN07", "SN08" or "SN09"), reloaded after its layout
// changed; its fixed data goes to that card's slot.
bool LoadCardTemplate(Session& s, const QString& card, std::shared_ptr<db::Recordset>& templateRows,
                      bool printTemplates);

// The empty text for a null, else the value unchanged.
QVariant NullToEmpty(const QVariant& value);

// The length of the text in the bytes of the Chinese code page (GB18030): a
// Latin letter counts 1, a Chinese character 2.
int AnsiByteLength(const QString& text);

}  // namespace serialbook
