#pragma once
// The host's bill-of-materials service: the components of one item (with its
// free items) for a parent quantity, one level down its standard bill of
// materials valid at a date, each with the demand it is reserved for.
//
// Created by class name. Every argument is by reference, in the order the
// callers pass them; the arguments named `reservedN` are taken and not read.

#include "platform/com/object.h"

#include <QDate>
#include <QString>
#include <memory>

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kBomServiceClassName[] = u"KoVelaMBOMISrv.clsBom";

class clsBom : public com::Object {
 public:
  // Replaces `components` with one row per component line of the item's
  // standard bill of materials valid at `bomDate` (the latest version valid
  // then), read on `connection`, with the columns
  //   invcode, free1..free10  the component item and its free items
  //   CompId                  its part id
  //   SoType                  the demand it is reserved for: 5 per order, 1 per
  //                           order line, 4 per demand class, 0 not reserved
  //   SoDId, SoCode           that demand's id and code: the order line id and
  //                           the order code (1), the order code (5), the
  //                           demand-class code (4), empty texts (0)
  //   Policy                  the component item's reservation policy
  //   Cqty                    its quantity for `parentQty`, rounded to the
  //                           account's quantity places
  //   fvqty                   1 when it follows the parent quantity, else 0
  //   useqty                  its quantity per parent unit, rounded alike
  // The order code is `demandCode` (the demand the order line stands for).
  // An item without a part row or without a valid standard bill of materials
  // has no component: an empty recordset and `success` true. On any failure
  // (an unreadable account, a bill of materials that contains itself, a line
  // without a base quantity) `success` is false, `error` says why and
  // `components` is left empty.
  virtual void GetBomComponent(std::shared_ptr<VelaLogin>& login, QString& invCode, QString& free1, QString& free2,
                               QString& free3, QString& free4, QString& free5, QString& free6, QString& free7,
                               QString& free8, QString& free9, QString& free10, bool& reserved13,
                               db::Recordset& components, QString& error, double& parentQty, int& reserved17,
                               QDate& bomDate, int& reserved19, bool& reserved20, int& reserved21,
                               double& reserved22, int& reserved23, int& reserved24, db::Connection& connection,
                               int& orderKind, int& orderLineId, int& demandType, QString& demandId,
                               QString& demandCode, QString& demandClassCode, QString& demandMemo, int& reserved33,
                               QString& reserved34, bool& success) = 0;
};

}  // namespace hostapi
