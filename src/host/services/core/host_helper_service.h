#pragma once
// The host helper every component uses, and the one instance of the process.

#include "common/module/language.h"
#include "hostapi/host_helper.h"

namespace hostapi {
class TextService;
}

namespace host {

class HostHelperService : public hostapi::HostHelper {
 public:
  // Texts in the language of `languageRegion` ("zh-cn", "zh-tw", "en-us"),
  // through `texts` (the built-in tables when null; the service must outlive
  // the helper).
  explicit HostHelperService(const QString& languageRegion = modsvc::defaultLanguage(),
                             const hostapi::TextService* texts = nullptr);

  // The language of the logged-in user; the portal sets it after the login.
  QString languageRegion() const { return languageRegion_; }
  void setLanguageRegion(const QString& languageRegion) { languageRegion_ = languageRegion; }

  QString GetString(const QString& key) const override;
  // The visible rows in cursor order as plain rows: pending inserts and
  // changes as they now stand, pending deletes left out. Throws db::Error
  // when the recordset is not open.
  xml::DomDocument RecordsetToDom(db::Recordset& rs) const override;
  // Recordset::Save into a new document: the visible rows in cursor order,
  // with pending inserts, changes and deletes as the rowset form writes them.
  // Throws db::Error when the recordset is not open.
  xml::DomDocument RecordsetToListDom(db::Recordset& rs) const override;
  // Texts as they are; numbers in their general form (up to 15 significant
  // digits, no grouping); dates "yyyy-mm-dd", with " hh:nn:ss" when the time
  // is not midnight; Booleans "True" / "False". Throws db::Error without a
  // current record.
  QString FieldText(const db::Field& field) const override;
  bool IsBlank(const QString& text) const override;
  // GetString: the same text service and language.
  QString GetUserText(const QString& key) const override;
  QString FormatOfFieldType(short fieldType) const override;
  // Every row and column of the document, pending changes kept, open for
  // AddNew, edits and Delete, with no connection (UpdateBatch needs one to be
  // set first). Throws db::Error when the document is not a list document.
  db::Recordset DomToRecordset(const xml::DomDocument& doc) const override;
  // Rounded half away from zero to the places after the format's point (its
  // '0' and '#'), as the formatted number shows it: "#,##0.00" 2, "#,##0" 0.
  // An empty format leaves the number as it is. A format the display refuses
  // (a character other than '0', '#', ',' and one '.', a comma that does not
  // stand between digit places) throws values::Error. Zero comes back as +0.
  double RoundByFormat(double value, const QString& format) const override;
  // "#,##0", with "." and that many zeros when decimals > 0.
  QString FormatOfDecimals(int decimals) const override;
  // A null (or invalid) value becomes the empty text; any other value is
  // returned as it is.
  QVariant NullToEmpty(const QVariant& value) const override;
  QString NewGuid() const override;
  QString WorkTableSessionText() const override;
  // The option's value read as a Boolean; a missing account, a missing option
  // or one left empty allows several departments.
  // Receipts: "1" (purchase in), "8" (other in), "10" (product in), with or
  // without a leading zero; issues: "9" (other out), "11" (material out),
  // "32" (sales out).
  bool VoucherDirection(const QString& vouchType, QString& direction) const override;
  // Texts in single quotes (quotes doubled), numbers and Booleans as their
  // number, dates #yyyy-mm-dd[ hh:nn:ss]#, null as Null.
  QString FilterValue(const QVariant& value) const override;
  bool IsMultiDepartmentOut(const hostapi::QsLogin& system, const QString& condition) const override;
  // "drop table if exists" through the connection, once the name is held to
  // the rule for names pasted into SQL (values::sqlNameProblem).
  void DropTableIfExists(db::Connection& connection, const QString& name) const override;
  // From the first row's ddate (or dtvdate); a row without a date text takes
  // the login's date, and no login the system date. Reads the account through
  // the login's connection (voucher_numbering.h).
  QString GetVoucherCode(const hostapi::QsLogin& system, const QString& cardNumber, const xml::DomDocument& head,
                         short& flag1, short& flag2) const override;
  bool HasText(const QVariant& value) const override;
  // Throws db::Error when the recordset is not open.
  xml::DomDocument GetTemplateDocument(db::Recordset& rs) const override;
  // The helper keeps no archive objects: always null, and callers load the
  // object themselves.
  std::shared_ptr<com::Object> GetArchiveObject(const QString& code, const QString& kind) const override;
  void LoadImage(hostapi::ImageList& images, int index, const QString& key, int hostImage, int format) const override;

 private:
  QString languageRegion_;
  const hostapi::TextService* texts_;
};

// The process-wide helper: the one installed, else the default instance.
hostapi::HostHelper& hostHelper();
// The default instance (simplified Chinese until the portal sets the login's
// language).
HostHelperService& defaultHostHelper();
// Makes `replacement` the process-wide helper (nullptr: the default again);
// returns the one installed before (nullptr when it was the default). For
// tests; call it while no component runs.
hostapi::HostHelper* installHostHelper(hostapi::HostHelper* replacement);

// Installs a helper for its lifetime, then restores the previous one.
class ScopedHostHelper {
 public:
  explicit ScopedHostHelper(hostapi::HostHelper& replacement) : previous_(installHostHelper(&replacement)) {}
  ~ScopedHostHelper() { installHostHelper(previous_); }
  ScopedHostHelper(const ScopedHostHelper&) = delete;
  ScopedHostHelper& operator=(const ScopedHostHelper&) = delete;

 private:
  hostapi::HostHelper* previous_;
};

}  // namespace host
