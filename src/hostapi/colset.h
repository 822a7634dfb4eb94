#pragma once
// The host's column-set service: list templates kept per account and user,
// handed out by key. Created by class name ("VelaColset.clsColSet").

#include "platform/com/object.h"

#include <QString>

class QWidget;

namespace hostapi {

class ColumnSetService : public com::Object {
 public:
  // Names the account database (its connection text) and the user whose
  // column sets are read; once per service object.
  virtual void init(const QString& database, const QString& user) = 0;
  // Loads the column set of a key; the later calls answer for it. An unknown
  // key is an error.
  virtual void setColMode(const QString& key, int reserved1 = 0, int reserved2 = 0) = 0;
  virtual QString GetSqlString() const = 0;    // select list
  virtual QString GetOrderString() const = 0;  // order list
  virtual QString getColInfo() const = 0;      // column-set document (XML text)
  // The settings dialog for the loaded column set: 1 when the clerk changed
  // and saved it, 0 otherwise.
  virtual int ShowSetting(QWidget* parent = nullptr) = 0;

  // Grid column (0-based, as iColPos in the document) of a field of the
  // loaded set, compared without regard to case; -1 when the set has none.
  virtual int colIndex(const QString& field) const = 0;
  // Reads the loaded key again from the account (another service object or
  // the settings dialog may have changed it).
  virtual void refresh() = 0;

  // The names some callers use for the same members.
  void Init(const QString& database, const QString& user) { init(database, user); }
  QString ColumnSet() const { return getColInfo(); }
  int setCol(QWidget* parent = nullptr) { return ShowSetting(parent); }
};

}  // namespace hostapi
