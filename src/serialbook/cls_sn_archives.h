#pragma once
// Serialbook's entry class: the host shows the archive window through it
// (browse or add mode), or reads and writes one product serial's archive
// without a window. Each entry owns its archive state and shares it with
// the window it opens.

#include "hostapi/portal.h"
#include "hostapi/serial_archive.h"

#include <QString>
#include <memory>

namespace serialbook {

struct Session;

inline constexpr char16_t kEntryClassName[] = u"Serialbook.clsSNArchives";
inline constexpr char16_t kDmoClassName[] = u"Serialbook.clsSNArcDMO";

class clsSNArchives : public com::Object, public hostapi::IArchiveEntry, public hostapi::ISerialArchiveData {
 public:
  clsSNArchives();
  ~clsSNArchives() override;

  // Opens a module connection on CN's account, asks for the right to open
  // the archive and shows the window (add mode when `oDomSN` lists serials
  // or `sMode` is "add").
  void Show(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& CN, const QString& sWhere,
            const xml::DomDocument* oDomSN, const QString& sMode) override;
  void SetHelpFile(const QString& sFileName);
  void SetbusinessObject(std::shared_ptr<hostapi::Business> oBusiness) override;

  bool LoadData(db::Connection& conn, const QString& sInvCode, const QString& sINVSn, xml::DomDocument& oDomH,
                xml::DomDocument& oDomB, QString& sErrmsg) override;
  bool SaveData(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& conn, const xml::DomDocument& oDomH,
                const xml::DomDocument& oDomB, QString& sErrmsg) override;

  // The entry's state: its login, module connection, business object.
  const Session& archiveSession() const { return *session_; }

 private:
  std::shared_ptr<Session> session_;
};

// A class with no members, offered under its name.
class clsSNArcDMO : public com::Object {};

}  // namespace serialbook
