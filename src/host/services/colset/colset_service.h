#pragma once
// The host's column-set service over the account's column-set tables
// (ColumnSetStore), registered as "VelaColset.clsColSet".

#include "host/services/colset/column_set.h"
#include "hostapi/colset.h"
#include "platform/db/connection.h"

#include <optional>

namespace host {

inline constexpr const char* kColumnSetClassName = "VelaColset.clsColSet";

class ColSetService : public hostapi::ColumnSetService {
 public:
  ColSetService() = default;

  // `database` is the account's connection text. Service objects of one
  // database share one open connection (opened on first use, kept until
  // closeConnections). An empty database or one that cannot be opened is an
  // error, and the object stays uninitialised.
  void init(const QString& database, const QString& user) override;
  // The set the user sees under the key: the default with his own copy laid
  // over it (ColumnSetStore). Errors: not initialised, an unknown key, a set
  // without columns; the previously loaded set is kept then.
  void setColMode(const QString& key, int reserved1 = 0, int reserved2 = 0) override;
  QString GetSqlString() const override;
  QString GetOrderString() const override;
  QString getColInfo() const override;
  // Runs the installed column-settings dialog (column_set_dialogs.h). On OK
  // it writes the user's copy, or removes it when the layout is the default
  // again, reloads the set and answers 1; Cancel or an unchanged layout
  // answers 0. Needs a user: the account's default set is not edited here.
  int ShowSetting(QWidget* parent = nullptr) override;
  int colIndex(const QString& field) const override;
  void refresh() override;

  // The loaded set; an error when none is loaded.
  const host::ColumnSet& current() const;
  QString user() const { return user_; }

  // Closes the shared connections (at the end of a run, or in tests before
  // an account file goes away).
  static void closeConnections();

 private:
  host::ColumnSet load(const QString& key) const;
  const host::ColumnSet& loaded() const;

  db::Connection connection_;
  bool initialised_ = false;
  QString user_;
  std::optional<host::ColumnSet> set_;
};

// Registers ColSetService under kColumnSetClassName with the class registry;
// does nothing when the name is already registered.
void registerColumnSetClass();

}  // namespace host
