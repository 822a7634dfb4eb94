#pragma once
// The system barcodes a run left on its vouchers beside the ones the barcode
// maker writes over a saved voucher (lines::MakeSystemBarcodes), which a
// voucher saved from its documents still takes after its save: the two must
// not differ.

#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

namespace issuedesktest {

struct SystemBarcodes {
  QStringList saved;      // "<id> <barcode>" of each head, "<id>.<row> <barcode>" of each line
  QStringList rewritten;  // the same after the barcode maker wrote them again
};

// The barcodes of the vouchers of `voucherType` ("11" material-out, "12"
// transfer) after `lastId`, as saved and as written again, in one
// transaction that is rolled back.
inline SystemBarcodes systemBarcodesAfter(const std::shared_ptr<host::ClientLogin>& login, const QString& voucherType,
                                          qlonglong lastId) {
  const bool out = voucherType == QLatin1String("11");
  const QString heads =
      QStringLiteral("select ID, csysbarcode from %1 where ID > ? order by ID").arg(out ? "rdrecord11" : "TransVouch");
  const QString lines = QStringLiteral("select ID, irowno, cbsysbarcode from %1 where ID > ? order by ID, irowno")
                            .arg(out ? "rdrecords11" : "TransVouchs");
  db::Connection connection;
  connection.Open(login->ConnectionString());
  const auto read = [&](QStringList* ids) {
    QStringList barcodes;
    db::Recordset h = db::openText(connection, heads, {{QString(), lastId, db::DataType::BigInt}});
    for (; !h.Eof(); h.MoveNext()) {
      barcodes << h.Fields(0).Value().toString() + QLatin1Char(' ') + h.Fields(1).Value().toString();
      if (ids) *ids << h.Fields(0).Value().toString();
    }
    db::Recordset l = db::openText(connection, lines, {{QString(), lastId, db::DataType::BigInt}});
    for (; !l.Eof(); l.MoveNext())
      barcodes << l.Fields(0).Value().toString() + QLatin1Char('.') + l.Fields(1).Value().toString() +
                      QLatin1Char(' ') + l.Fields(2).Value().toString();
    return barcodes;
  };
  SystemBarcodes barcodes;
  QStringList ids;
  barcodes.saved = read(&ids);
  auto system = std::make_shared<host::QsLogin>();
  EXPECT_TRUE(system->Load(login));
  connection.BeginTrans();
  for (const QString& id : ids)
    EXPECT_TRUE(issuedesk::lines::MakeSystemBarcodes(system.get(), id, voucherType, connection)) << id.toStdString();
  barcodes.rewritten = read(nullptr);
  connection.RollbackTrans();
  connection.Close();
  return barcodes;
}

}  // namespace issuedesktest
