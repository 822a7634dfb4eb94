#pragma once
// What the scan service calls outside itself: the scan control that created
// it (its call-backs), the barcode parser a scan rule names, and a hook that
// runs before a scan. Every argument a callee may change for the caller is a
// reference; a document comes back as the callee left it (the handle may
// point at another document afterwards).

#include <QString>

#include <memory>

#include "platform/db/fwd.h"
namespace hostapi {
class VelaLogin;
}
namespace xml {
class DomDocument;
}

namespace scanhub {

// The scan control's call-backs. Each raises the control's event of the
// same meaning to the host's voucher form and hands back what the form's
// handler left in the arguments.
class IScanControl {
 public:
  virtual ~IScanControl() = default;
  virtual void RaiseBeforEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                               QString& sErr) = 0;
  virtual void RaiseAfterParserEvent(QString& sBarCode, bool& bSuc, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                                     xml::DomDocument& oDomResult, QString& sErr, short& iBoxBarcode) = 0;
  virtual void RaiseAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) = 0;
  // A barcode fits no voucher line: the host may add the line `oNewRecInfoDom` describes.
  virtual void RaiseNewEvent(xml::DomDocument oNewRecInfoDom, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                             bool& bSuc, QString& sErr) = 0;
};

// A barcode parser: turns one scanned code into the rows that describe it.
// A parser a scan rule names is created by its class name and must be one of
// these (a com::Object that is also an IBarParser); the service hands it the login first (initlogin) and goes on with
// the login the parser leaves there.
class IBarParser {
 public:
  virtual ~IBarParser() = default;
  virtual void initlogin(std::shared_ptr<hostapi::VelaLogin>& login) = 0;
  // True with the code's rows (a list document) in oBarDom; False with the
  // reason in sError. iBoxBarcode: 0 a plain code, 1, 2 or 4 a box, 9 a
  // position code. `rule` is a copy of the voucher type's scan rule (with
  // the parser parameters the scan put under Parser/para), or null.
  virtual bool GetBarCodeInfo(QString& sBarCode, xml::DomDocument& oBarDom, short& iBoxBarcode, db::Connection& conn,
                              QString& sError, xml::DomDocument* rule = nullptr) = 0;
};

// A hook the rule names to run before each scan (Parser/Events/BeforScan):
// False refuses the scanned code, with the reason in sErrMsg.
class IBeforeScanHook {
 public:
  virtual ~IBeforeScanHook() = default;
  virtual bool BeforScan(QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, QString& sErrMsg,
                         xml::DomDocument& oDomLine, xml::DomDocument& oResultDom, bool& bSameSource,
                         db::Connection& o_CN) = 0;
};

// A hook the rule names to run after the parser (Parser/Events/AferScan):
// it may change the parsed rows; False refuses the code.
class IAfterScanHook {
 public:
  virtual ~IAfterScanHook() = default;
  virtual bool AferScan(QString& sBarCode, xml::DomDocument& oBarDom, short& iBoxBarcode, db::Connection& conn,
                        QString& sErrMsg, xml::DomDocument& rule) = 0;
};

}  // namespace scanhub
