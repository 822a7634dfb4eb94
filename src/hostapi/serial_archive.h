#pragma once
// The serial-number archive as the host reads and writes it without a
// window: one product serial's archive at a time, as list documents.

#include <QString>
#include <memory>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}

namespace hostapi {

class VelaLogin;

class ISerialArchiveData {
 public:
  virtual ~ISerialArchiveData() = default;
  // The archive of the product serial (code and serial exact): `oDomH` its
  // head row, `oDomB` its component lines (rows of the archive's view with
  // the head's serial). False with `sErrmsg` when the serial has no head or
  // no lines, or the read failed; `oDomH` stays filled when only the lines
  // are missing.
  virtual bool LoadData(db::Connection& conn, const QString& sInvCode, const QString& sINVSn, xml::DomDocument& oDomH,
                        xml::DomDocument& oDomB, QString& sErrmsg) = 0;
  // Saves one product serial (the last row of `oDomH`: cinvcode, cinvsn,
  // optional cbatch, cfree1-10, csndefine1-10) with its component lines
  // (`oDomB`: cinvcode, iusequantity, cfree1-10, binvbatch, binvsn, optional
  // cinvsn or cbatch, csndefine1-10), every row new; an archived serial is
  // replaced as a whole. False with `sErrmsg` (the checks' lines added to
  // what it held; any other failure replacing it) when refused; then
  // nothing is written.
  virtual bool SaveData(std::shared_ptr<VelaLogin> objLogin, db::Connection& conn, const xml::DomDocument& oDomH,
                        const xml::DomDocument& oDomB, QString& sErrmsg) = 0;
};

}  // namespace hostapi
