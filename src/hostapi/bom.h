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
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/fwd.h"

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kBomServiceClassName[] = u"KoVelaMBOMISrv.clsBom";

// One component line as GetBomComponent's columns give it, for a caller that
// reads the components itself rather than through a recordset.
struct BomComponent {
  QString invCode;
  QString free[10];
  int compId = 0;
  int soType = 0;
  QString policy;
  QString soDId, soCode;
  double cqty = 0;
  int fvqty = 0;
  double useqty = 0;
};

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
                               QDate& bomDate, int& reserved19, bool& reserved20, int& reserved21, double& reserved22,
                               int& reserved23, int& reserved24, db::Connection& connection, int& orderKind,
                               int& orderLineId, int& demandType, QString& demandId, QString& demandCode,
                               QString& demandClassCode, QString& demandMemo, int& reserved33, QString& reserved34,
                               bool& success) = 0;

  // GetBomComponent's components as rows, in the same order and with the
  // same values (a missing text is an empty one). True on success; on
  // failure false, `error` says why and `components` is left empty. A run
  // that asks for one row's components at a time reads them here.
  virtual bool BomComponents(const QString& invCode, const QStringList& free, double parentQty, const QDate& bomDate,
                             db::Connection& connection, int orderKind, int orderLineId, int demandType,
                             const QString& demandId, const QString& demandCode, const QString& demandClassCode,
                             std::vector<BomComponent>& components, QString& error) {
    (void)invCode, (void)free, (void)parentQty, (void)bomDate, (void)connection, (void)orderKind, (void)orderLineId,
        (void)demandType, (void)demandId, (void)demandCode, (void)demandClassCode;
    components.clear();
    error = QStringLiteral("The bill-of-materials service gives no component rows.");
    return false;
  }

  // The clerk chooses one of the item's (with its free items `free`)
  // standard bills of materials in a picker, on the account of the login:
  // every version, the one valid at `date` chosen to start with. 1 when a
  // bill was chosen (`choice` then holds one row whose BomId is the bill's
  // id), 0 when the clerk chose none, -1 when the bills cannot be offered
  // (`error` says why: an unreadable account, an item without bills).
  virtual int BomIdRef(std::shared_ptr<VelaLogin>& login, const QString& invCode, const QStringList& free,
                       db::Recordset& choice, QString& error, const QDate& date) {
    (void)login, (void)invCode, (void)free, (void)choice, (void)date;
    error = QStringLiteral("The bill-of-materials service offers no bills to choose from.");
    return -1;
  }
  // The components of the item's bill `bomId` one level down, for a parent
  // quantity of 1, as GetBomComponent gives them (lines valid at `date`). A
  // bill that is not one of the item's, or any other failure: `success`
  // false, `error` says why, `components` empty.
  virtual void GetBomComponentOfBill(std::shared_ptr<VelaLogin>& login, const QString& invCode, const QStringList& free,
                                     int bomId, const QDate& date, db::Connection& connection,
                                     db::Recordset& components, QString& error, bool& success) {
    (void)login, (void)invCode, (void)free, (void)bomId, (void)date, (void)connection, (void)components;
    error = QStringLiteral("The bill-of-materials service gives no bill by its id.");
    success = false;
  }
};

}  // namespace hostapi
