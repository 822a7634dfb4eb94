#pragma once
// The host's reference service: a named reference's rows under the caller's
// condition, in the searchable picker, run on the login's account and never
// allowed to change it.

#include "host/services/referclient/pick_list.h"
#include "hostapi/ref_service.h"

namespace host::referclient {

class RefService final : public hostapi::RefService {
 public:
  QString RefID() const override { return refId_; }
  void setRefID(const QString& id) override { refId_ = id; }
  long Mode() const override { return mode_; }
  void setMode(long mode) override { mode_ = mode; }
  bool Web() const override { return web_; }
  void setWeb(bool web) override { web_ = web; }
  QString FillText() const override { return fillText_; }
  void setFillText(const QString& text) override { fillText_ = text; }
  QString FilterSQL() const override { return filter_; }
  void setFilterSQL(const QString& condition) override { filter_ = condition; }
  QString MetaXML() const override { return meta_; }
  void setMetaXML(const QString& meta) override { meta_ = meta; }

  // `rows`, when the caller passes some, names the rows the picker opens
  // ticked (by the columns they share with the reference); it is only read.
  bool ShowRef(std::shared_ptr<hostapi::VelaLogin> login, std::shared_ptr<db::Recordset>& rows,
               std::shared_ptr<db::Recordset>& result, QString& error) override;
  bool ShowRefSecond(std::shared_ptr<hostapi::VelaLogin> login, std::shared_ptr<db::Recordset>& first,
                     std::shared_ptr<db::Recordset>& second, QString& error) override;

  // The query of the reference set up (RefID and FilterSQL); empty for a
  // reference the service does not know.
  QString query() const;
  // Whether MetaXML lets the clerk choose several rows.
  bool several() const;

 private:
  // The picker over the reference's rows, those `named` names (when given)
  // ticked as it opens.
  bool show(const std::shared_ptr<hostapi::VelaLogin>& login, db::Recordset* named,
            std::shared_ptr<db::Recordset>& result, QString& error);

  QString refId_;
  long mode_ = 0;
  bool web_ = false;
  QString fillText_;
  QString filter_;
  QString meta_;
};

// Registers "VelaRefService.IService" (once).
void registerRefServiceClass();

}  // namespace host::referclient
