#include "scanhub/cls_bar_parser.h"

#include "scanhub/mod_pub.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/db/types.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace scanhub {

namespace {

// The procedure that opens a box code into the codes packed in it.
constexpr char kExpandBoxProcedure[] = "SP_ExpendBarCode_zr";

bool expandBox(db::Connection& conn, const QString& code, xml::DomDocument& rows, QString& sErr,
               const QString& unknown) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdStoredProc);
  command.setCommandText(QString::fromLatin1(kExpandBoxProcedure));
  command.Parameters().Append(command.CreateParameter(QStringLiteral("@cBoxCode"), db::DataType::VarWChar,
                                                      db::ParameterDirection::Input, 200, code));
  db::Recordset contents = command.Execute();
  if (contents.State() == 0 || contents.Eof()) {
    sErr = unknown;
    return false;
  }
  std::optional<xml::DomDocument> document = RecordsetToDom(contents);
  if (!document) {
    sErr = unknown;
    return false;
  }
  rows = *document;
  return true;
}

}  // namespace

QString ClsBarParser::unknownBarcode() const { return UserTextKey(login_, kUnknownBarcodeKey); }

bool ClsBarParser::GetBarCodeInfo(QString& sBarCode, xml::DomDocument& oBarDom, short& iBoxBarcode,
                                  db::Connection& conn, QString& sError, xml::DomDocument*) {
  iBoxBarcode = 0;
  sError.clear();
  sBarCode = CleanScannedCode(sBarCode);
  return BarParser(conn, QString(), sBarCode, oBarDom, sError);
}

bool ClsBarParser::BarParser(db::Connection& conn, const QString&, const QString& sBarCode, xml::DomDocument& oBarDom,
                             QString& sErr) {
  const QString code = CleanScannedCode(sBarCode);
  // A code no account text can hold was never registered; whatever the
  // account or a document makes of a code, the clerk hears only that it is
  // not known.
  if (!IsBarcodeText(code)) {
    sErr = unknownBarcode();
    return false;
  }
  try {
    db::Recordset found = db::openText(
        conn,
        QStringLiteral(
            "select * from v_zr_barcodemain with (NOLOCK) where barcode = ? and isnull(cnousemaker,'') ='' "),
        db::positional({code}));
    if (found.Eof()) {
      sErr = unknownBarcode();
      return false;
    }
    const QVariant expand = found.Fields(QStringLiteral("bexpsub")).Value();
    if (!expand.isNull() && values::isNumeric(expand) && values::readNumber(values::text(expand)) == 1)
      return expandBox(conn, code, oBarDom, sErr, unknownBarcode());
    xml::DomDocument rows;
    found.Save(rows);
    oBarDom = rows;
    return true;
  } catch (const db::Error& error) {
    // The account could not answer (a lost connection, a time-out, a
    // refused statement): the clerk is told what failed, not that the code
    // is unknown, so that a good code is not thrown away as a wrong one.
    sErr = error.isDatabaseFault() ? error.message() : unknownBarcode();
    return false;
  } catch (const std::exception&) {
    sErr = unknownBarcode();
    return false;
  }
}

}  // namespace scanhub
