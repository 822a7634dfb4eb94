#pragma once
// The host's shared helper: texts, list-document conversions and number
// formats that every component uses.

#include "platform/com/object.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}

namespace hostapi {

class CommonToolbar;
class KoToolbar;
class QsLogin;
struct ImageList;

class HostHelper {
 public:
  virtual ~HostHelper() = default;
  // Text of a message key in the logged-in user's language.
  virtual QString GetString(const QString& key) const = 0;
  // A list document of the recordset's rows as they now stand: every row a
  // plain z:row under rs:data, added rows among them in their place, changed
  // rows with their current values, deleted rows left out.
  virtual xml::DomDocument RecordsetToDom(db::Recordset& rs) const = 0;
  // The recordset saved with its pending changes: rows added since it was
  // made stand inside rs:insert, changed rows in rs:update, deleted rows in
  // rs:delete (a recordset opened from it has the same pending changes).
  virtual xml::DomDocument RecordsetToListDom(db::Recordset& rs) const = 0;
  // A field's value as text; Null gives the empty text.
  virtual QString FieldText(const db::Field& field) const = 0;
  // True when the text is empty (a null text is empty).
  virtual bool IsBlank(const QString& text) const = 0;
  // The text of a message key in the logged-in user's language.
  virtual QString GetUserText(const QString& key) const = 0;
  // The number format of a user-defined field's type code: the code is the
  // field's number of decimal places ("#,##0", "#,##0.00" ...); a negative
  // code is no number type and gives the empty text.
  virtual QString FormatOfFieldType(short fieldType) const = 0;
  // A list document opened as an updatable recordset detached from any connection.
  virtual db::Recordset DomToRecordset(const xml::DomDocument& doc) const = 0;
  // A number rounded as a format text shows it ("#,##0.00" rounds to 2 places).
  virtual double RoundByFormat(double value, const QString& format) const = 0;
  // A display format with a whole number of decimal places ("#,##0.000").
  virtual QString FormatOfDecimals(int decimals) const = 0;
  // A field's value, or "" when it is null.
  virtual QVariant NullToEmpty(const QVariant& value) const = 0;
  // A new GUID text ("{XXXXXXXX-...}").
  virtual QString NewGuid() const = 0;
  // The second text of a work-table prefix, after the GUID: the terminal
  // session the program runs in ("0" for the console), so that two clerks'
  // work tables in one shared tempdb stay apart and a reader sees whose they
  // are. Letters and digits only.
  virtual QString WorkTableSessionText() const { return QStringLiteral("0"); }
  // Whether one material-out voucher may gather the lines of several
  // departments (option "bMaterialOutMultiDept" of the system object's
  // account; an account without the option allows it). `condition` is kept
  // for the callers that name a voucher kind; "" asks the account's rule.
  // False makes the issue workbench split its vouchers by department.
  virtual bool IsMultiDepartmentOut(const QsLogin& system, const QString& condition) const = 0;

  // The number proposed for a new voucher of card `cardNumber` ("0412"
  // material-out, "0304" transfer), dated as the head document's first row
  // says (else the login's date). Only a proposal: the save keeps it when it
  // is still free, else it takes the next one. The two flags are accepted
  // for the callers and left as they are. Throws when the account cannot be
  // read or the card has no numbering.
  virtual QString GetVoucherCode(const QsLogin& system, const QString& cardNumber, const xml::DomDocument& head,
                                 short& flag1, short& flag2) const = 0;
  // True for a text that is not empty (null is no text).
  virtual bool HasText(const QVariant& value) const = 0;
  // A list document with the recordset's columns and no rows: the empty
  // template a voucher is built from.
  virtual xml::DomDocument GetTemplateDocument(db::Recordset& rs) const = 0;
  // The archive object the helper holds for a kind ("inventory") and code,
  // or null when it holds none.
  virtual std::shared_ptr<com::Object> GetArchiveObject(const QString& code, const QString& kind) const = 0;
  // The image loader: puts the host's picture number `hostImage` into
  // `images` at `index` (from 1; past the end it is appended) under `key`,
  // as a bitmap (format 0) or an icon (1). A toolbar given the list shows the
  // picture. Throws std::invalid_argument for another format.
  virtual void LoadImage(ImageList& images, int index, const QString& key, int hostImage, int format) const = 0;

  // Sets up a form's host toolbar for a list ("ST_Voucher_StockReservBatch"):
  // `hostToolbar` shows the buttons of the form's hidden strip `toolbar` and
  // hands its commands back to it (CommonToolbar::bind). The login names
  // the user the host sets the toolbar up for.
  virtual void InitToolbar(const QsLogin& login, const QString& listId, CommonToolbar& toolbar,
                           KoToolbar& hostToolbar) const;

  // The direction of a voucher type ("8" other in): `direction` "1" for a
  // receipt, "0" for an issue; true when the type is known (the direction
  // is then set), false leaving it as it is.
  virtual bool VoucherDirection(const QString& vouchType, QString& direction) const {
    (void)vouchType, (void)direction;
    return false;
  }
  // Drops the table `name` from the connection's account when it is there;
  // afterwards no table has that name. `name` is a plain table name
  // (letters, digits and "_"); another throws std::invalid_argument and
  // drops nothing. A failing drop throws the engine's error.
  virtual void DropTableIfExists(db::Connection& connection, const QString& name) const {
    (void)connection, (void)name;
    throw std::logic_error("This host helper drops no tables.");
  }
  // A value written for a recordset filter condition: a quoted text with
  // its quotes doubled ('a''b'), a number as it stands, a date as #date#,
  // Null for a null value.
  virtual QString FilterValue(const QVariant& value) const {
    (void)value;
    return QStringLiteral("Null");
  }
};

}  // namespace hostapi
