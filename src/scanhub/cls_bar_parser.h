#pragma once
// The built-in barcode parser: looks a code up in the account's barcode
// records; a box code marked for expansion gives the codes packed in it.

#include "scanhub/scan_contracts.h"

#include "platform/com/object.h"

namespace scanhub {

inline constexpr char16_t kParserClassName[] = u"Scanhub.ClsBarParser";

// The message key of the clerk's text for a code that is unknown, retired,
// or a box that holds nothing.
inline constexpr char kUnknownBarcodeKey[] = "Wareside.Scanhub.UnknownBarcode";

class ClsBarParser : public com::Object, public IBarParser {
 public:
  // Keeps the login for the language of its refusals (none: Chinese).
  void initlogin(std::shared_ptr<hostapi::VelaLogin>& login) override { login_ = login; }
  // Box kind 0 always (the built-in parser reports no box or position
  // codes); the rule is not used. sBarCode comes back as it was looked up
  // (CleanScannedCode).
  bool GetBarCodeInfo(QString& sBarCode, xml::DomDocument& oBarDom, short& iBoxBarcode, db::Connection& conn,
                      QString& sError, xml::DomDocument* rule = nullptr) override;
  // The code's rows in oBarDom (left as it was on False). sVouchType is not
  // used. Never throws: a code that cannot be a barcode, or that the account
  // does not hold, is an unknown barcode; a database fault of the look-up
  // (a lost connection, a time-out) is told as that fault.
  bool BarParser(db::Connection& conn, const QString& sVouchType, const QString& sBarCode, xml::DomDocument& oBarDom,
                 QString& sErr);

 private:
  QString unknownBarcode() const;

  std::shared_ptr<hostapi::VelaLogin> login_;
};

}  // namespace scanhub
