#pragma once
// What the tests of the result-line rules and pickers share: a line of cells
// of their own, and the consignment-warehouse test on an account.

#include "issuedesk/core/result_line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QMap>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace issuedesktest {

// A line of cells by lower-cased name; a missing cell reads "".
class Line final : public issuedesk::resultlines::LineCells {
 public:
  Line(std::initializer_list<std::pair<const char*, const char*>> cells) {
    for (const auto& [k, v] : cells) cells_[QString::fromLatin1(k).toLower()] = QString::fromUtf8(v);
  }
  QString cell(const QString& name) const override { return cells_.value(name.toLower()); }
  void setCell(const QString& name, const QString& text) override { cells_[name.toLower()] = text; }
  QMap<QString, QString> cells_;
};

// Whether a warehouse of the account keeps stock for vendors.
inline std::function<bool(const QString&)> proxyWarehouseOn(db::Connection conn) {
  return [conn](const QString& code) {
    db::Recordset rs = issuedesk::resultlines::boundQuery(
        conn, QStringLiteral("select bProxyWh from Warehouse where cwhcode = ?"), {code});
    return !rs.Eof() && values::toBool(rs.Fields(0).Value());
  };
}

}  // namespace issuedesktest
