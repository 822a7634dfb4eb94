// The steps a scan runs on each parsed barcode row: the search for its task
// line with the booking of its quantity and the split of a code that
// overflows its line, the checks made before anything is booked, the stock
// direction of a voucher type, and the stamps of scanned rows.
#include "scanhub/scanhub_state.h"

#include "scanhub/mod_pub.h"

#include "common/module/account_options.h"
#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QTimeZone>

namespace scanhub {

namespace {

// Lower-cases the value so that the field comparisons in FindTaskForBar and CheckBarAgainstHead
// ignore case.
QString lowerAttr(const xml::Node& row, const QString& name) { return GetAttrText(row, name).toLower(); }

// A numeric scan field's value that reads as 0 counts as empty.
bool readsAsZero(const QString& text) {
  // Text that is no number gives an empty optional and so is not zero: "0.00" reads as zero, "abc"
  // and "" do not.
  const std::optional<double> n = values::toNumber(text);
  return n && *n == 0.0;
}

// Whether a code's truth value reads as true ("bcusbarcode": 1, true); an
// empty or unreadable text is false.
bool readsTrue(const QString& text) {
  try {
    return !text.isEmpty() && values::toBool(text);
  } catch (const values::Error&) {
    return false;
  }
}

xml::Node firstRow(const xml::DomDocument& doc) { return doc.selectSingleNode(QStringLiteral("//z:row")); }

bool hasRow(const std::optional<xml::DomDocument>& doc) { return doc && !firstRow(*doc).isNull(); }

// The local time of a stamp. The zone is read once, with the first stamp:
// asking the system for it again with every scanned row cost more than the
// rest of the row's stamp.
QString nowText() {
  // Being static, the zone stays the one read first for as long as the process runs.
  static const QTimeZone zone = QTimeZone::systemTimeZone();
  return QDateTime::currentDateTimeUtc().toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

// The result has four forms. True with MatchTask set means a line took the code; true with
// MatchTask null means no line did, and the caller goes on without one. False with bSplit set
// means oBarDom now holds parts to be searched in turn; false without it is a failure told in
// sErr. bSplit is only ever set here, so the caller passes it in as false.
bool ScanhubSrv::State::FindTaskForBar(ScanhubSrv& srv, xml::Node& oBarRow, QString& sErr, QString& sSrcSubId,
                                       short iBoxBarcode, xml::DomDocument& oBarDom, bool& bSplit) {
  try {
    requireLists();
    // 1. Preparation.
    xml::DomDocument split;
    split.loadXML(oBarDom.xml());
    // The copy keeps the document's envelope and loses its rows, so that parts can be appended
    // under rs:data while oBarDom stays untouched until the split is certain.
    for (const xml::Node& row : split.selectNodes(QStringLiteral("//rs:data/z:row"))) row.parentNode().removeChild(row);
    const QString copyList =
        GetAttrText(ruleElement(QStringLiteral("//scanruler")), QStringLiteral("copytasktobarfield"));
    std::vector<xml::Node> fields;
    for (const xml::Node& field : ruleElements(QStringLiteral("//scanruler/field"))) {
      // A field counts only if it has a source attribute that is empty or names the current
      // source; a field without the attribute is skipped.
      const std::optional<QString> source = field.getAttribute(QStringLiteral("source"));
      if (field.getAttribute(QStringLiteral("bscantask")) == QStringLiteral("1") && source &&
          (*source == m_sBarSource || source->isEmpty()))
        fields.push_back(field);
    }
    bool didSplit = false;
    sSrcSubId.clear();
    srv.taskguid.clear();
    const QString vn = GetAttrText(m_eleSrcSubIdField, QStringLiteral("vouchname"));
    // Cleared before the search, so that a row without a match does not keep the line of the row
    // before it.
    MatchTask = xml::Node();
    srv.iTaskrow = 0;
    double placed = 0;
    const bool boxOfKc01 = m_sVouchType == QLatin1String("KC01") && iBoxBarcode == 1;

    // 2. The quantity the code books: none while a several-barcodes sequence runs.
    const double q =
        srv.bmoreBarcode && !srv.bEndmoreBarcode ? 0.0 : values::val(GetAttrText(oBarRow, QStringLiteral("iquantity")));

    // 3. The task lines in turn.
    xml::Node taken;
    bool lastFitting = false;
    const QString vouchSource = GetVouchSourceForCheck();
    for (const xml::Node& task : m_domTask->selectNodes(QStringLiteral("//z:row"))) {
      // Counts the lines passed over as well, so at the break it holds the 1-based position of the
      // line that took the code.
      ++srv.iTaskrow;
      lastFitting = false;
      bool fits = true;
      for (const xml::Node& field : fields) {
        const QString fieldSource = GetAttrText(field, QStringLiteral("vouchsource"));
        // A condition tied to another voucher source does not apply to this scan and must not
        // reject the line.
        if (!fieldSource.isEmpty() && fieldSource != vouchSource) continue;
        const QString bn = GetAttrText(field, QStringLiteral("barname"));
        QString tn = GetAttrText(field, QStringLiteral("taskname"));
        if (tn.isEmpty()) tn = bn;
        QString t = lowerAttr(task, tn);
        QString b = lowerAttr(oBarRow, bn);
        // Emptying both sides makes them equal, which switches the vendor condition off unless the
        // head asked for the check.
        if (tn.toLower() == QLatin1String("cvencode") && !m_bCheckVen) t.clear(), b.clear();
        // The two demand fields never decide the match; they are emptied in the same way.
        if (bn.toLower() == QLatin1String("idemandtype") || bn.toLower() == QLatin1String("cdemandid"))
          t.clear(), b.clear();
        const QString datatype = GetAttrText(field, QStringLiteral("datatype"));
        if (datatype == QLatin1String("float") || datatype == QLatin1String("int")) {
          // A numeric 0 on one side and a missing value on the other thus count as equal.
          if (readsAsZero(t)) t.clear();
          if (readsAsZero(b)) b.clear();
        }
        // An empty task value passes when the field has cannull, an empty code value when it has
        // bbarnull; otherwise the two texts must be equal.
        if (b != t && !(t.isEmpty() && GetAttrFlag(field, QStringLiteral("cannull"))) &&
            !(b.isEmpty() && GetAttrFlag(field, QStringLiteral("bbarnull")))) {
          fits = false;
          break;
        }
      }
      // Even when all fields agree, a line is refused if the code's source is known, is not an
      // adapted one and differs from the voucher's source.
      if (fits && !IsAdaptedBarSource() && !m_sBarSource.isEmpty() && m_sBarSource != vouchSource) fits = false;
      if (!fits) continue;

      const double have = values::val(GetAttrText(task, QStringLiteral("iquantity")));
      const double scanned = values::val(GetAttrText(task, QStringLiteral("fscanqty")));
      // The first fitting line with room for the whole quantity takes it. With 10 wanted and 6
      // scanned, a code of 4 fits exactly (10 >= 10), while one of 5 would need 11 and goes on to
      // the split. If excess is allowed, the first fitting line takes any quantity.
      if (m_bAllowExcessScan || quantity(have) >= quantity(scanned + q)) {
        taken = task;
        break;
      }
      if (boxOfKc01) {
        lastFitting = true;
        continue;
      }
      // Records that some line fitted but lacked room, which step 4 must tell apart from no
      // fitting line at all.
      didSplit = true;
      if (iBoxBarcode == 2 || iBoxBarcode == 4) continue;
      // A code of 10 meets a line wanting 6 with 2 scanned: room is 4, so a part of 4 is made. The
      // next line wants 5 with none scanned: the rest is 6, so a part of 5 follows and 1 stays
      // unplaced. The search still runs on, because a later line with room for all 10 takes the
      // code whole and the parts are dropped.
      const double room = quantity(have) - quantity(scanned);
      const double rest = q - placed;
      if (room <= 0 || rest <= 0) continue;
      xml::Node part = oBarRow.cloneNode(true);
      if (room < rest) {
        part.setAttribute(QStringLiteral("iquantity"), values::format(room, QString()));
        placed += room;
      } else {
        part.setAttribute(QStringLiteral("iquantity"), values::format(rest, QString()));
        // Set to q itself rather than summed, so that no rounding remainder makes the later test
        // placed < q true.
        placed = q;
      }
      // Parts start without the code. scanRows writes it back outside a batch, unless some of the
      // quantity stays on the code's record.
      part.setAttribute(QStringLiteral("barcode"), QString());
      split.selectSingleNode(QStringLiteral("//rs:data")).appendChild(part);
    }

    // 4. No line took the code.
    if (taken.isNull()) {
      if (lastFitting) return true;
      // No line fits at all. This is no error here: the caller sees an empty match and goes on to
      // the voucher line.
      if (!didSplit) {
        sSrcSubId.clear();
        srv.taskguid.clear();
        srv.iTaskrow = 0;
        return true;
      }
      // The lines had room for less than the code holds. The remainder may stay on the code's
      // record only if its rule and the user agree; otherwise nothing of the code is booked.
      if (placed < q) {
        const QString code = GetAttrText(oBarRow, QStringLiteral("barcode"));
        if (!unpackingAllowed(code, q - placed)) {
          sErr = userText(kUnpackRefusedKey);
          sSrcSubId.clear();
          srv.taskguid.clear();
          srv.iTaskrow = 0;
          return false;
        }
      }
      // The false returned here is not a failure: scanRows sees bSplit, puts the parts in the
      // row's place and searches a line for each. No scanned quantity has been changed yet, as
      // each part books its own.
      oBarDom = split;
      bSplit = true;
      sSrcSubId.clear();
      srv.taskguid.clear();
      srv.iTaskrow = 0;
      return false;
    }

    // 5. The line that took it.
    srv.taskguid = GetAttrText(taken, QStringLiteral("taskguid"));
    oBarRow.setAttribute(QStringLiteral("taskguid"), srv.taskguid);
    const double have = values::val(GetAttrText(taken, QStringLiteral("iquantity")));
    const double scanned = values::val(GetAttrText(taken, QStringLiteral("fscanqty")));
    // The line can be exceeded only when excess scanning is allowed; with this option its position
    // is then reported as 0.
    if (srv.m_bDisKCScanUnFinished && quantity(have) < quantity(scanned + q)) srv.iTaskrow = 0;
    // Written into the task list at once, so that the next row of the same scan sees the reduced
    // room. scanCode copies the list beforehand to restore it if the scan fails.
    if (!boxOfKc01) taken.setAttribute(QStringLiteral("fscanqty"), values::format(scanned + q, QString()));
    if (!vn.isEmpty()) sSrcSubId = GetAttrText(taken, QStringLiteral("csrcsubid"));
    MatchTask = taken;
    if (!copyList.isEmpty()) {
      // The task line's value replaces what the code brought under the same name. Empty names, as
      // from a doubled comma, are skipped.
      for (const QString& name : copyList.split(QLatin1Char(','))) {
        if (name.isEmpty()) continue;
        oBarRow.setAttribute(name, GetAttrText(taken, name));
      }
    }
    return true;
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    sSrcSubId.clear();
    srv.taskguid.clear();
    return false;
  }
}

// Writes nothing to the database. An agreed remainder is only queued, and settleUnpacking stores
// it once the whole scan has gone through, so that a later failing row leaves the record
// unchanged.
bool ScanhubSrv::State::unpackingAllowed(const QString& code, double rest) {
  db::Recordset rule =
      db::openText(*m_cnn,
                   QStringLiteral("SELECT isnull(b.isUnpacking,0) isUnpacking, a.qty FROM Zr_BarCodeMain a "
                                  "LEFT JOIN Zr_TM_BarCodeRule  b ON b.RuleID=a.barcoderule where "
                                  "a.BarCode = ?"),
                   db::positional({code}));
  // An unknown code, or one whose rule is missing or forbids unpacking, is refused without asking
  // the user.
  if (rule.Eof() || !values::toBool(rule.Fields(0).Value())) return false;
  // A record without a quantity cannot give part of it.
  if (values::val(values::text(rule.Fields(1).Value())) <= 0) return false;
  if (!AskYes(userText(kUnpackQuestionKey), m_oLogin, ui::YesNo + ui::Question)) return false;
  pendingUnpacking.push_back({code, rest});
  return true;
}

// The queue is swapped out first, so no entry can be applied twice. When not accepted, the entries
// are simply dropped.
void ScanhubSrv::State::settleUnpacking(bool accepted) {
  std::vector<PendingUnpacking> pending;
  pending.swap(pendingUnpacking);
  settledUnpacking.clear();
  if (!accepted) return;
  for (const PendingUnpacking& unpack : pending) {
    db::Recordset before =
        db::openText(*m_cnn, QStringLiteral("select qty, iNum from Zr_BarCodeMain where BarCode = ?"),
                     db::positional({unpack.barcode}));
    if (before.Eof()) continue;
    // The old values are kept before the update, since undoUnpacking needs them to put the record
    // back.
    settledUnpacking.push_back({unpack.barcode, before.Fields(0).Value(), before.Fields(1).Value()});
    // The piece count shrinks in proportion: with qty 10, iNum 2 and a rest of 4, iNum becomes 2 *
    // 4 / 10 = 0.8. SQL evaluates both assignments on the old row, so qty there is still 10. The
    // qty <> 0 condition keeps the division from failing.
    db::executeText(*m_cnn,
                    QStringLiteral("update Zr_BarCodeMain set qty = ?, iNum = iNum * ? / qty where BarCode = ? and "
                                   "qty <> 0"),
                    {{QString(), unpack.rest}, {QString(), unpack.rest}, {QString(), unpack.barcode}});
  }
}

void ScanhubSrv::State::undoUnpacking() {
  std::vector<SettledUnpacking> settled;
  // Emptied by the swap, so a second call changes nothing.
  settled.swap(settledUnpacking);
  for (const SettledUnpacking& record : settled)
    db::executeText(*m_cnn, QStringLiteral("update Zr_BarCodeMain set qty = ?, iNum = ? where BarCode = ?"),
                    {{QString(), record.qty, db::DataType::Double},
                     {QString(), record.num, db::DataType::Double},
                     {QString(), record.barcode}});
}

bool ScanhubSrv::State::CheckManualBodyLines(const xml::DomDocument& oDomBody, QString& sErr) const {
  // The check matters only at the start of a voucher that may gain lines by scanning: once there
  // are task rows or scanned rows, typed lines no longer stop the scan.
  if (!m_bSmAddLine || firstRow(oDomBody).isNull() || hasRow(m_domTask) || hasRow(m_domDetail)) return true;
  for (const xml::Node& row : oDomBody.selectNodes(QStringLiteral("//z:row"))) {
    if (!GetAttrText(row, QStringLiteral("cinvcode")).isEmpty() &&
        GetAttrText(row, QStringLiteral("cbarcode")).isEmpty()) {
      sErr = userText(kManualLinesKey);
      return false;
    }
  }
  return true;
}

bool ScanhubSrv::State::HasTaskRows(const xml::DomDocument* oDom) const {
  return (oDom && !firstRow(*oDom).isNull()) || hasRow(m_domTask) || hasRow(m_domOldBody);
}

bool ScanhubSrv::State::CheckBarAgainstHead(const xml::DomDocument& oBarDom, const xml::DomDocument& oDomHead,
                                            bool& bCusBar) const {
  // Stays false until every field has been compared, so an error on the way counts as
  // disagreement.
  bool agrees = false;
  modsvc::passOver([&] {
    const xml::Node bar = firstRow(oBarDom);
    const xml::Node head = firstRow(oDomHead);
    const QString customerFlag = GetAttrText(bar, QStringLiteral("bcusbarcode"));
    // Text that is neither empty nor true leaves bCusBar as the caller set it.
    if (customerFlag.isEmpty())
      bCusBar = false;
    else if (readsTrue(customerFlag))
      bCusBar = true;
    bool same = true;
    for (const xml::Node& field : ruleElements(QStringLiteral("//checkfield/field"))) {
      const std::optional<QString> source = field.getAttribute(QStringLiteral("source"));
      if (!source || !(source->isEmpty() || *source == m_sBarSource)) continue;
      const QString h = lowerAttr(head, GetAttrText(field, QStringLiteral("vouchname")));
      const QString b = lowerAttr(bar, GetAttrText(field, QStringLiteral("barname")));
      // Only two filled values can disagree; a field empty on either side passes.
      if (!h.isEmpty() && !b.isEmpty() && h != b) same = false;
    }
    agrees = same;
  });
  return agrees;
}

// Pairs two scans: the first must be a customer code, which is remembered, and the next a product
// code that has to agree with it. After a mismatch the customer code stays remembered, so another
// product code can be tried.
bool ScanhubSrv::State::CheckCusBar(ScanhubSrv& srv, const xml::DomDocument& oBarDom, const QString& sBarCode,
                                    QString& sErr) {
  if (!srv.bCheckCusBar) return true;
  const xml::Node b = firstRow(oBarDom);
  const xml::Node c = firstRow(srv.oDomCusBar);
  const bool customerCode = readsTrue(GetAttrText(b, QStringLiteral("bcusbarcode")));
  if (c.isNull()) {
    if (!customerCode) {
      sErr = userText(kProductFirstKey);
      return false;
    }
    // The document is kept for the comparison, the code itself for StampBarRows, which writes it
    // on the product's row.
    srv.oDomCusBar = oBarDom;
    m_sCusBarcode = sBarCode;
    return true;
  }
  if (customerCode) {
    sErr = userText(kTwoCustomerCodesKey);
    return false;
  }
  // sErr stays empty on a mismatch here and below; scanCode then shows its general customer check
  // text.
  if (GetAttrText(b, QStringLiteral("cinvcode")) != GetAttrText(c, QStringLiteral("cinvcode"))) return false;
  QStringList optional{QStringLiteral("cinvsn"), QStringLiteral("plot"), QStringLiteral("idemandtype"),
                       QStringLiteral("cdemandid")};
  for (int i = 1; i <= 10; ++i) optional << QStringLiteral("cfree%1").arg(i);
  for (const QString& column : optional) {
    const QString bv = GetAttrText(b, column);
    const QString cv = GetAttrText(c, column);
    if (!bv.isEmpty() && !cv.isEmpty() && bv != cv) return false;
  }
  // The pair is complete, so the next scan must start with a customer code again.
  srv.oDomCusBar = xml::DomDocument();
  return true;
}

QString ScanhubSrv::GetScanDirectionOf(const QString& sVouchType, bool bRed) {
  // These words are compared with clastscantype in the database by the repeat tests, so they must
  // stay exactly as stored there.
  static const QString in = QStringLiteral("入库");
  static const QString out = QStringLiteral("出库");
  struct Direction {
    const char* types[4];
    bool inWhenPlain;
    bool inWhenRed;
  };
  // Type "32" gives out when plain and in when red, while "34" gives in both ways. A null pointer
  // fills an unused place and is skipped.
  static const Direction kDirections[] = {
      {{"01", "08", "10", nullptr}, true, false},
      {{"09", "11", "32", "inspect"}, false, true},
      {{"34", nullptr, nullptr, nullptr}, true, true},
  };
  for (const Direction& d : kDirections) {
    for (const char* type : d.types) {
      if (type && sVouchType == QLatin1String(type)) return (bRed ? d.inWhenRed : d.inWhenPlain) ? in : out;
    }
  }
  // An unlisted type has no direction, and scannedBefore then leaves out its test against the last
  // scan direction.
  return {};
}

QString ScanhubSrv::GetScanDirection(const QString& sVouchType) const {
  return GetScanDirectionOf(sVouchType, d_->m_bIsRed);
}

QString ScanhubSrv::State::GetAccOption(const QString& sSysId, const QString& sName) const {
  db::Connection conn = *m_cnn;
  return modsvc::accountOption(conn, sSysId, sName);
}

void ScanhubSrv::State::StampBarRows(const ScanhubSrv& srv, const xml::DomDocument& oSrcDom, xml::DomDocument& oDom) {
  xml::Node data = oDom.selectSingleNode(QStringLiteral("//rs:data"));
  const QString maker = m_oLogin ? m_oLogin->cUserName() : QString();
  for (const xml::Node& row : oSrcDom.selectNodes(QStringLiteral("//z:row"))) {
    // A row that cannot be stamped is left out; the others go on.
    modsvc::passOver([&] {
      // Stamps go on a copy, so the source document keeps its rows as parsed.
      xml::Node copy = row.cloneNode(true);
      copy.setAttribute(QStringLiteral("cvouchtype"), m_sVouchType);
      copy.setAttribute(QStringLiteral("cmaker"), maker);
      copy.setAttribute(QStringLiteral("dmaketime"), nowText());
      copy.setAttribute(QStringLiteral("computername"), m_sComputerName);
      copy.setAttribute(QStringLiteral("ip"), m_sIP);
      if (srv.bCheckCusBar) {
        copy.setAttribute(QStringLiteral("ccusbarcode"), m_sCusBarcode);
        // Cleared after the first row, so only that row carries the customer code.
        m_sCusBarcode.clear();
      }
      copy.setAttribute(QStringLiteral("isboxbar"), m_bBoxScan ? QStringLiteral("1") : QStringLiteral("0"));
      // While a several-barcodes sequence is still open, nothing is listed.
      if (!(srv.bmoreBarcode && !srv.bEndmoreBarcode) && !data.isNull()) data.appendChild(copy);
    });
  }
}

void ScanhubSrv::State::AddBoxBarRow(const QString& sBarCode, xml::DomDocument& oDom) const {
  xml::Node row = oDom.createElement(QStringLiteral("z:row"));
  // The prefix sets a box's marker row apart from ordinary codes; the saved-box query in scanRows
  // looks for the same prefix, so both must change together.
  row.setAttribute(QStringLiteral("barcode"), QStringLiteral("***:") + sBarCode);
  row.setAttribute(QStringLiteral("cmemo"), userText(kBoxMarkerKey));
  row.setAttribute(QStringLiteral("cvouchtype"), m_sVouchType);
  row.setAttribute(QStringLiteral("cmaker"), m_oLogin ? m_oLogin->cUserName() : QString());
  row.setAttribute(QStringLiteral("dmaketime"), nowText());
  row.setAttribute(QStringLiteral("computername"), m_sComputerName);
  row.setAttribute(QStringLiteral("ip"), m_sIP);
  row.setAttribute(QStringLiteral("isboxbar"), QStringLiteral("1"));
  oDom.selectSingleNode(QStringLiteral("//rs:data")).appendChild(row);
}

bool ScanhubSrv::BeforScan(QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument&, QString& sErrMsg,
                           xml::DomDocument&, xml::DomDocument&, bool&, db::Connection& o_CN) {
  State& s = *d_;
  const xml::Node head = firstRow(oDomHead);
  const QString customer = GetAttrText(head, QStringLiteral("ccuscode"));
  const QString type = GetAttrText(head, QStringLiteral("cvouchtype"));
  s.m_sVouchType = type;
  const QString red =
      GetAttrText(oDomHead.selectSingleNode(QStringLiteral("//checkoptional")), QStringLiteral("isred"));
  // A head without the flag leaves the earlier red state in force.
  if (!red.isEmpty()) s.m_bIsRed = values::toBool(red);

  // For this type only a red voucher is checked: the code's latest scan under it must not belong
  // to another customer with a positive first line quantity. A code never scanned, or one without
  // a customer, passes.
  if (type == QLatin1String("32")) {
    if (!s.m_bIsRed) return true;
    db::Recordset last = db::openText(
        o_CN,
        QStringLiteral("select TOP 1 d.cCusCode ,(select top 1 iquantity from rdrecords32 where rdrecords32.ID =d.ID "
                       "order by rdrecords32.AutoID) as qty  from zr_bar_scandetails s inner join rdrecord32 d on "
                       "s.keyval =d.ccode and s.cvouchtype=d.cvouchtype  where (s.cvouchtype='32' ) and s.barcode = ? "
                       "order by s.dmaketime  desc, s.id desc"),
        db::positional({sBarCode}));
    if (!last.Eof()) {
      const QVariant lastCustomer = last.Fields(0).Value();
      const double qty = values::val(values::text(last.Fields(1).Value()));
      if (!lastCustomer.isNull() && values::text(lastCustomer) != customer && qty > 0) {
        sErrMsg = s.userText(kOtherCustomerKey);
        return false;
      }
    }
    return true;
  }
  const QString returnFlag = GetAttrText(head, QStringLiteral("breturnflag"));
  // A head without the flag is no return (a voucher type that has none must
  // not fail every scan); a flag that is no number is refused as an error.
  const std::optional<double> flag = values::toNumber(returnFlag);
  if (!flag && !returnFlag.isEmpty() && returnFlag.toLower() != QLatin1String("true") &&
      returnFlag.toLower() != QLatin1String("false"))
    throw values::Error(QStringLiteral("Type mismatch"));
  // A number counts as a return only when it is exactly 1; without a number, only the word true
  // does.
  const bool isReturn = flag ? *flag == 1 : returnFlag.toLower() == QLatin1String("true");
  if (!isReturn) return true;
  db::Recordset last = db::openText(
      o_CN,
      QStringLiteral("select TOP 1 d.cCusCode ,d.breturnflag from zr_bar_scandetails s inner join DispatchList d on "
                     "s.keyval =d.cDLCode and s.cvouchtype=d.cvouchtype  where (s.cvouchtype='05' or "
                     "s.cvouchtype='06') and s.barcode = ? order by s.dmaketime  desc, s.id desc"),
      db::positional({sBarCode}));
  if (!last.Eof()) {
    const QVariant lastCustomer = last.Fields(0).Value();
    // The column may arrive as a number or as a truth value, so both forms are read.
    const bool lastWasReturn = values::val(values::text(last.Fields(1).Value())) != 0 ||
                               (last.Fields(1).Value().typeId() == QMetaType::Bool && last.Fields(1).Value().toBool());
    // A return is refused when the code last went to another customer. If that last scan was
    // itself a return, the customer is not compared.
    if (!lastCustomer.isNull() && values::text(lastCustomer) != customer && !lastWasReturn) {
      sErrMsg = s.userText(kOtherCustomerKey);
      return false;
    }
  }
  return true;
}

}  // namespace scanhub
