// The scan of one code: hooks, parser, the control's events, the checks,
// the repeat test and the booking of every parsed row.
#include "scanhub/scanhub_state.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/mod_pub.h"

#include "common/module/account_options.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/account_text.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>

namespace scanhub {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool boxKind(short kind) { return kind == 1 || kind == 2 || kind == 4; }

bool listEmpty(const std::optional<xml::DomDocument>& list) {
  return !list || list->selectSingleNode(QStringLiteral("//z:row")).isNull();
}

// The hook the rule copy names under Parser/Events (empty: none).
QString hookClass(const xml::DomDocument& rule, const char* member) {
  const xml::Node events = rule.selectSingleNode(QStringLiteral("//Parser/Events"));
  if (events.isNull()) return {};
  for (const xml::Node& child : events.childNodes())
    if (child.nodeType() == xml::NodeType::Element && child.hasName(QLatin1String(member))) return child.text();
  return {};
}

// Puts the head's item filter under Parser/para of the rule copy.
void placeItemFilter(xml::DomDocument& rule, const QString& filter) {
  xml::Node para = rule.selectSingleNode(QStringLiteral("//Parser/para"));
  if (para.isNull()) {
    xml::Node parser = rule.selectSingleNode(QStringLiteral("//Parser"));
    if (parser.isNull()) {
      parser = rule.createElement(QStringLiteral("Parser"));
      parser = rule.documentElement().isNull() ? rule.appendChild(parser) : rule.documentElement().appendChild(parser);
    }
    para = parser.appendChild(rule.createElement(QStringLiteral("para")));
  }
  xml::Node where = rule.createElement(QStringLiteral("sInvWhere"));
  where.setText(filter);
  para.appendChild(where);
}

}  // namespace

bool ScanhubSrv::BarScan(const QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody,
                         QString& sErrMsg, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom,
                         xml::DomDocument& oDomBarInfo, bool bSameSource) {
  return scanCode(sBarCode, oDomHead, oDomBody, sErrMsg, oDomLine, oResultDom, oDomBarInfo, bSameSource, false,
                  QString());
}

bool ScanhubSrv::BarScanBatch(const QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody,
                              QString& sErrMsg, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom,
                              xml::DomDocument& oDomBarInfo, bool bSameSource, const QString& importTable) {
  const bool ok = scanCode(sBarCode, oDomHead, oDomBody, sErrMsg, oDomLine, oResultDom, oDomBarInfo, bSameSource, true,
                           importTable);
  if (!ok && !strTempName.isEmpty()) {
    // A batch that did not go through leaves no work table behind.
    try {
      d_->m_cnn->Execute(QStringLiteral("if object_id(N'%1') is not null drop table %1").arg(strTempName));
    } catch (const std::exception&) {
    }
    strTempName.clear();
  }
  return ok;
}

bool ScanhubSrv::isImportTableName(const QString& name) {
  static const QRegularExpression form(QStringLiteral("^tempdb\\.\\.\\[Temp_[A-Za-z0-9_]+_Import\\]$"));
  return form.match(name).hasMatch();
}

QString ScanhubSrv::NewImportTableName() {
  return QStringLiteral("tempdb..[Temp_") + NewTempTableName() + QStringLiteral("_Import]");
}

bool ScanhubSrv::scanCode(const QString& sScannedCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody,
                          QString& sErrMsg, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom,
                          xml::DomDocument& oDomBarInfo, bool bSameSource, bool batch, const QString& importTable) {
  State& s = *d_;
  // The code as it is looked up, listed and booked.
  const QString sBarCode = CleanScannedCode(sScannedCode);
  if (batch) strTempName.clear();
  // 1. The red flag of the voucher, as its head says.
  // A red flag that is no truth value refuses the scan with the reason,
  // rather than leaving the call as an error.
  try {
    const QString red =
        GetAttrText(oDomHead.selectSingleNode(QStringLiteral("//checkoptional")), QStringLiteral("isred"));
    if (!red.isEmpty()) s.m_bIsRed = values::toBool(red);
  } catch (const std::exception& error) {
    sErrMsg = QString::fromUtf8(error.what());
    return false;
  }
  if (!s.m_bInit) {
    sErrMsg = s.userText(kRuleNotLoadedKey);
    return false;
  }
  // A code no barcode can be (a control character, half a surrogate pair)
  // is unknown; the error list shows it with those characters named.
  if (!IsBarcodeText(sBarCode)) {
    sErrMsg = s.userText(kUnknownBarcodeKey);
    s.AddErrDetailByCode(VisibleCodeText(sBarCode), sErrMsg, *s.m_domErr);
    return false;
  }
  bool result = true;
  bool boxKeyTaken = false;
  try {
    const bool redBoxOption =
        s.GetAccOption(QStringLiteral("ST"), QStringLiteral("bUnCheckBoxbarForRedvouch")).toLower() ==
        QLatin1String("true");
    const bool boxExempt = !batch && s.m_bIsRed && redBoxOption;
    s.dicAddedSrcSubId.clear();
    s.dicBookedKey.clear();
    s.m_bBoxSummary = false;
    s.MatchTask = xml::Node();
    short iBoxBarcode = 0;
    sErrMsg.clear();
    s.m_bBoxScan = false;
    s.pendingUnpacking.clear();
    s.batchMembers.clear();
    s.settledUnpacking.clear();  // the last scan's quantities are final once another scan begins

    const xml::Node sourceCheck = s.ruleElement(QStringLiteral("//sourcecheck"));
    if (GetAttrText(sourceCheck, QStringLiteral("bhavetask")) == QLatin1String("1") && !s.HasTaskRows(&oDomBody)) {
      sErrMsg = s.userText(kNoTaskKey);
      return false;
    }

    // 7, 8. The rule copy the parser and the hooks see, with the head's item filter.
    xml::DomDocument rule;
    if (s.m_eleRule) rule.loadXML(s.m_eleRule.xml());
    placeItemFilter(rule,
                    GetAttrText(oDomHead.selectSingleNode(QStringLiteral("//z:row")), QStringLiteral("sInvWhere")));

    // 9. The hook before the scan.
    const QString before = hookClass(rule, "BeforScan");
    if (!before.isEmpty()) {
      com::ObjectPtr object = com::createObject(before);
      auto* hook = dynamic_cast<IBeforeScanHook*>(object.get());
      if (!hook) throw com::Error(s.userText(kNoHookKey).arg(before, QStringLiteral("BeforScan")), 438);
      QString code = sBarCode;
      if (!hook->BeforScan(code, oDomHead, oDomBody, sErrMsg, oDomLine, oResultDom, bSameSource, *s.m_cnn)) {
        s.AddErrDetailByCode(sBarCode, sErrMsg, *s.m_domErr);
        return false;
      }
    }

    // 10, 11. The parsed rows.
    xml::DomDocument barDoc;
    xml::DomDocument boxCopy;
    const bool endCode =
        bmoreBarcode && sBarCode == s.GetAccOption(QStringLiteral("KC"), QStringLiteral("mMoreBarcode"));
    if (!endCode) {
      if (batch && !importTable.isEmpty()) {
        // The codes a clerk imported, grouped by item, position, free items and lot.
        if (!isImportTableName(importTable)) throw std::invalid_argument("Not an import table of the scan panel.");
        strTempName = QStringLiteral("tempdb..[Temp_") + NewTempTableName() + QStringLiteral("_KC]");
        s.m_cnn->Execute(
            QStringLiteral("select '' as  editprop,convert(nvarchar(100),newid()) as guid,v_zr_barcodemain.* into ") +
            strTempName + QStringLiteral(" from v_zr_barcodemain inner join ") + importTable +
            QStringLiteral(" i on i.sbarcode =v_zr_barcodemain.barcode order by cinvcode ,cfree1 ,cfree2,cfree3,"
                           "cfree4,cfree5,cfree6 ,cfree7,cfree8,cfree9,cfree10,plot "));
        db::Recordset grouped = db::openText(*s.m_cnn, s.groupQuery(strTempName));
        std::optional<xml::DomDocument> rows = RecordsetToDom(grouped);
        if (!rows) throw std::runtime_error(s.userText(kCodesUnreadableKey).toStdString());
        barDoc = *rows;
        s.readBatchMembers(strTempName, barDoc);
        iBoxBarcode = 0;
      } else if (!batch && sBarCode == QLatin1String("zqvk")) {
        db::Recordset all = db::openText(
            *s.m_cnn,
            QStringLiteral("select '' as  editprop,convert(nvarchar(100),newid()) as guid,* from v_zr_barcodemain "
                           "inner join zqvk on zqvk.BarCode =v_zr_barcodemain.barcode order by cinvcode ,cfree1 "
                           ",cfree2,cfree3,cfree4,cfree5,cfree6 ,cfree7,cfree8,cfree9,cfree10,plot "));
        std::optional<xml::DomDocument> rows = RecordsetToDom(all);
        if (!rows) throw std::runtime_error(s.userText(kCodesUnreadableKey).toStdString());
        barDoc = *rows;
      } else {
        QString code = sBarCode;
        if (!s.m_oParser->GetBarCodeInfo(code, barDoc, iBoxBarcode, *s.m_cnn, sErrMsg, &rule)) {
          s.AddErrDetailByCode(sBarCode, sErrMsg, *s.m_domErr);
          return false;
        }
        if (!batch && boxKind(iBoxBarcode) && s.m_sVouchType.toLower() != QLatin1String("kc01") && !s.m_bSmAddLine) {
          boxCopy.loadXML(barDoc.xml());
          xml::Node para = rule.selectSingleNode(QStringLiteral("//Parser/para"));
          if (!para.isNull()) para.setAttribute(QStringLiteral("isumtype"), QStringLiteral("3"));
          xml::DomDocument summary;
          code = sBarCode;
          if (!s.m_oParser->GetBarCodeInfo(code, summary, iBoxBarcode, *s.m_cnn, sErrMsg, &rule)) {
            s.AddErrDetailByCode(sBarCode, sErrMsg, *s.m_domErr);
            return false;
          }
          barDoc = summary;
          s.m_bBoxSummary = true;
        }
      }
    }

    // 12. The hook after the parser.
    const QString after = hookClass(rule, "AferScan");
    if (!after.isEmpty()) {
      com::ObjectPtr object = com::createObject(after);
      auto* hook = dynamic_cast<IAfterScanHook*>(object.get());
      if (!hook) throw com::Error(s.userText(kNoHookKey).arg(after, QStringLiteral("AferScan")), 438);
      QString code = sBarCode;
      if (!hook->AferScan(code, barDoc, iBoxBarcode, *s.m_cnn, sErrMsg, rule)) {
        s.AddErrDetailByCode(sBarCode, sErrMsg, *s.m_domErr);
        return false;
      }
    }

    // 13, 14. A position code sets the position of the scans that follow.
    if (iBoxBarcode == 9) {
      for (const xml::Node& row : barDoc.selectNodes(QStringLiteral("//z:row"))) {
        const std::optional<QString> position = row.getAttribute(QStringLiteral("cPosCode"));
        const std::optional<QString> lower = row.getAttribute(QStringLiteral("cposcode"));
        if (!position && !lower) throw std::runtime_error(s.userText(kNoPositionKey).toStdString());
        s.m_sPosCode = position ? *position : *lower;
      }
      return true;
    }
    if (!s.m_sPosCode.isEmpty())
      for (const xml::Node& row : barDoc.selectNodes(QStringLiteral("//z:row")))
        xml::Node(row).setAttribute(QStringLiteral("cposcode"), s.m_sPosCode);

    // 15. Several codes merged into one row until the sequence ends.
    if (bmoreBarcode) {
      if (!s.m_domMoreBar) {
        xml::DomDocument merged;
        merged.loadXML(barDoc.xml());
        s.m_domMoreBar = merged;
      }
      if (!s.m_dicMoreBar) s.m_dicMoreBar = QSet<QString>();
      xml::Node mergeRow = s.m_domMoreBar->selectSingleNode(QStringLiteral("//z:row"));
      for (const xml::Node& row : barDoc.selectNodes(QStringLiteral("//z:row"))) {
        if (mergeRow.isNull()) throw std::runtime_error(s.userText(kEmptySequenceKey).toStdString());
        for (const xml::Attribute& a : row.attributes()) {
          if (a.value.isEmpty() || a.name.startsWith(QLatin1String("xmlns"))) continue;
          if (a.name != QLatin1String("barcode")) {
            if (a.name == QLatin1String("iquantity") && a.value == QLatin1String("1")) continue;
            mergeRow.setAttribute(a.name, a.value);
            continue;
          }
          if (s.m_dicMoreBar->contains(values::accountTextKey(a.value))) {
            sErrMsg = s.userText(kRepeatInSequenceBeforeKey) + a.value + s.userText(kRepeatInSequenceAfterKey) + kCrLf;
            return false;
          }
          s.m_dicMoreBar->insert(values::accountTextKey(a.value));
          if (!GetAttrText(row, QStringLiteral("cinvcode")).isEmpty())
            mergeRow.setAttribute(QStringLiteral("barcode"), a.value);
        }
      }
      if (!bEndmoreBarcode) return true;
      barDoc = *s.m_domMoreBar;
      s.m_domMoreBar.reset();
      s.m_dicMoreBar.reset();
    }

    // 16, 17. The head's check fields and customer codes.
    bool customer = false;
    if (!s.CheckBarAgainstHead(barDoc, oDomHead, customer)) {
      sErrMsg = s.userText(kOtherCustomerLineKey) + kCrLf;
      return false;
    }
    QString customerError;
    if (!s.CheckCusBar(*this, barDoc, sBarCode, customerError)) {
      sErrMsg = customerError.isEmpty() ? s.userText(kCustomerCheckKey) + kCrLf : customerError;
      return false;
    }
    if (customer) return true;
    GetBarOptional(*s.m_cnn);

    // 18. A box is scanned once (unless the account allows more).
    const QString boxKey = values::accountTextKey(sBarCode);
    if (boxKind(iBoxBarcode)) {
      s.m_bBoxScan = true;
      if (!s.m_dicScanned) s.m_dicScanned = QSet<QString>();
      if (s.m_dicScanned->contains(boxKey) && !s.m_bKCScanBoxOnces && !boxExempt) {
        sErrMsg = s.userText(kBoxScannedKey) + kCrLf;
        return false;
      }
      if (!s.m_dicScanned->contains(boxKey)) {
        s.m_dicScanned->insert(boxKey);
        boxKeyTaken = true;
      }
    }

    const auto finish = [&](bool ok) {
      // 25. A box that was not booked may be scanned again.
      if (!ok && boxKeyTaken && s.m_dicScanned) s.m_dicScanned->remove(boxKey);
      return ok;
    };

    // 19. The control's events on the parsed rows.
    if (s.m_oScanCtr) {
      bool bSuc = true;
      QString code = sBarCode;
      s.m_oScanCtr->RaiseAfterParserEvent(code, bSuc, oDomHead, oDomBody, barDoc, sErrMsg, iBoxBarcode);
      if (!bSuc) {
        s.AddErrDetailByCode(sBarCode, sErrMsg, *s.m_domErr);
        return finish(false);
      }
      if (iBoxBarcode != 0) s.m_oScanCtr->RaiseAfterParserBoxBar(oDomHead, oDomBody);
    }

    // 20. New output documents; copies of the lists to fall back on.
    oDomLine = xml::DomDocument();
    oDomLine.loadXML(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><lines />"));
    oResultDom = xml::DomDocument();
    oResultDom.loadXML(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><results/>"));
    xml::DomDocument detailBak;
    detailBak.loadXML(s.m_domDetail->xml());
    s.m_domDetailBak = detailBak;
    xml::DomDocument taskBak;
    taskBak.loadXML(s.m_domTask->xml());
    s.m_domTaskBak = taskBak;
    s.m_bAdapterMatch = false;

    QString manual;
    if (!s.CheckManualBodyLines(oDomBody, manual)) {
      sErrMsg += manual;
      return finish(false);
    }
    const xml::Node check = oDomHead.selectSingleNode(QStringLiteral("//checkoptional"));
    s.m_bCheckVen = !check.isNull() && GetAttrFlag(check, QStringLiteral("bcheckven"));

    // 23. The rows.
    result = s.scanRows(*this, sBarCode, barDoc, iBoxBarcode, oDomHead, oDomBody, oDomLine, oResultDom, bSameSource,
                        sErrMsg, boxExempt, batch);
    if (!sErrMsg.isEmpty()) result = false;  // a text always means the scan did not go through
    // 24. A scan that did not go through leaves the lists as they were.
    if (!result) {
      s.RestoreScanLists();
    } else {
      s.settleUnpacking(true);
      oDomBarInfo = xml::DomDocument();
      oDomBarInfo.loadXML(barDoc.xml());
      if (s.m_bBoxSummary) s.StampBarRows(*this, boxCopy, *s.m_domDetail);
    }
    return finish(result);
  } catch (const std::exception& error) {
    sErrMsg = QString::fromUtf8(error.what());
    s.pendingUnpacking.clear();
    return false;
  }
}

bool ScanhubSrv::State::scanRows(ScanhubSrv& srv, const QString& sBarCode, xml::DomDocument& barDoc, short iBoxBarcode,
                                 xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, xml::DomDocument& oDomLine,
                                 xml::DomDocument& oResultDom, bool& bSameSource, QString& sErrMsg, bool boxExempt,
                                 bool batch) {
  bool result = true;
  bool firstRow = true;
  std::deque<xml::Node> queue;
  for (const xml::Node& row : barDoc.selectNodes(QStringLiteral("//z:row"))) queue.push_back(row);
  const QString direction = srv.GetScanDirection(m_sVouchType);
  QSet<QString> testedGroups;
  // The codes listed or named by a group tested so far (by
  // values::accountTextKey): read from the list at the first group, then
  // kept, so that a batch of thousands of codes does not walk the list for
  // each group.
  std::optional<QSet<QString>> batchCodes;
  std::vector<xml::Node> testedParts;  // the parts of a split code, tested with it
  while (!queue.empty()) {
    xml::Node row = queue.front();
    queue.pop_front();
    const bool isPart = std::find(testedParts.begin(), testedParts.end(), row) != testedParts.end();
    dicBookedKey.clear();
    // The quantity a row books: its own, else what its record stands for,
    // else one piece.
    if (values::val(GetAttrText(row, QStringLiteral("iquantity"))) == 0) {
      const double recorded = values::val(GetAttrText(row, QStringLiteral("qty")));
      row.setAttribute(QStringLiteral("iquantity"),
                       recorded > 0 ? values::format(recorded, QString()) : QStringLiteral("1"));
    }
    if (m_sVouchType == QLatin1String("10") && (iBoxBarcode == 2 || iBoxBarcode == 4) &&
        GetAttrText(row, QStringLiteral("ioccasion")) != QLatin1String("1")) {
      sErrMsg += userText(kOtherOccasionKey);
      return false;
    }
    QString rowText;
    if (firstRow) {
      firstRow = false;
    } else if (m_oScanCtr) {
      bool bSuc = true;
      m_oScanCtr->RaiseBeforEvent(oDomHead, oDomBody, bSameSource, bSuc, rowText);
      if (!bSuc) {
        sErrMsg += rowText;
        return false;
      }
    }
    if (!CheckBarSource(oDomHead, row, rowText, bSameSource)) {
      AddErrDetailByRow(row, rowText, *m_domErr);
      sErrMsg += rowText + kCrLf;
      return false;
    }

    // The repeat test.
    const bool box = iBoxBarcode == 1 || iBoxBarcode == 2 || iBoxBarcode == 4;
    const bool again = box ? m_bKCScanBoxOnces : m_bKCScanOnces;
    const QString code = GetAttrText(row, QStringLiteral("barcode"));
    if (!again && box && !batch) {
      db::Recordset saved = db::openText(
          *m_cnn,
          QStringLiteral(
              " select a.id from zr_bar_scandetails a with (nolock) left join zr_barcodemain b with (nolock) on "
              "a.barcode = N'***:'+b.barcode left join v_zr_tm_barcoderule r  with (nolock) on "
              "b.barcoderule=r.ruleid where a.barcode = ? and a.cvouchtype = ? and ? = 0 and ( ( "
              "isnull(b.barcode,'') ='' and ? = 0 ) or ( isnull(b.barcode,'')<>'' and  "
              "isnull(r.ruletype,'') =N'BoxType' and  isnull(b.clastscantype,'')<>N'' and "
              "isnull(b.clastscantype,'') = ?)) "),
          {{QString(), QStringLiteral("***:") + sBarCode},
           {QString(), m_sVouchType},
           {QString(), boxExempt ? 1 : 0},
           {QString(), GetAccOption(QStringLiteral("ST"), QStringLiteral("bUnCheckBoxbarForRedvouch")).toLower() ==
                               QLatin1String("true")
                           ? 1
                           : 0},
           {QString(), direction}});
      if (!saved.Eof()) {
        sErrMsg = userText(kBoxScannedKey) + kCrLf;
        return false;
      }
    } else if (!again && !srv.bmoreBarcode && !isPart) {
      // A group of imported codes is a repeat when one of its codes is: a
      // code scanned before, or one the file names twice. Its parts after a
      // split were tested with it.
      QString repeated;
      bool isRepeat = false;
      const QString group = GetAttrText(row, QStringLiteral("guid"));
      const auto members = batch && !group.isEmpty() ? batchMembers.find(group) : batchMembers.end();
      if (members != batchMembers.end()) {
        if (!testedGroups.contains(group)) {
          testedGroups.insert(group);
          if (!batchCodes) batchCodes = listedCodes();
          repeated = repeatedBatchCode(members->second, direction, *batchCodes);
          isRepeat = !repeated.isEmpty();
        }
      } else {
        isRepeat = scannedBefore(code, direction, batch);
        repeated = code;
        if (batchCodes && !isRepeat) batchCodes->insert(values::accountTextKey(code));
      }
      if (isRepeat) {
        sErrMsg += userText(kCodeScannedKey) + kCrLf;
        xml::Node shown = row.cloneNode(true);
        shown.setAttribute(QStringLiteral("barcode"), repeated);
        AddErrDetailByRow(shown, userText(kCodeScannedKey), *m_domErr);
        result = false;
        continue;
      }
    }
    if (box && !batch && !isPart) AddBoxBarRow(sBarCode, *m_domDetail);

    // The task line, then the voucher line.
    QString srcSubId;
    if (!listEmpty(m_domTask)) {
      bool split = false;
      xml::DomDocument parts = barDoc;
      if (!FindTaskForBar(srv, row, rowText, srcSubId, iBoxBarcode, parts, split)) {
        if (split) {
          // The parts take the row's place; the rows after it still follow.
          // A code whose whole quantity the parts take is booked by them:
          // they carry it, so that it is saved and stamped like any other
          // (a code that keeps part of its quantity on its record stays
          // open, and its parts carry no code).
          const bool keepsRest = std::any_of(pendingUnpacking.begin(), pendingUnpacking.end(),
                                             [&](const PendingUnpacking& p) { return p.barcode == code; });
          std::vector<xml::Node> placed;
          xml::Node parent = row.parentNode();
          for (const xml::Node& part : parts.selectNodes(QStringLiteral("//z:row"))) {
            xml::Node copy = parent.insertBefore(part.cloneNode(true), row);
            if (!batch && !keepsRest && !code.isEmpty()) copy.setAttribute(QStringLiteral("barcode"), code);
            placed.push_back(copy);
            testedParts.push_back(copy);
          }
          parent.removeChild(row);
          queue.insert(queue.begin(), placed.begin(), placed.end());
          continue;
        }
        AddErrDetailByRow(row, rowText, *m_domErr);
        sErrMsg += rowText + kCrLf;
        result = false;
        continue;
      }
    }
    const bool oldBody = !listEmpty(m_domOldBody);
    if (!MatchLineByBar(srv, row, oDomHead, oDomBody, oDomLine, oResultDom, oldBody, rowText, bSameSource,
                        oldBody ? srcSubId : QString())) {
      result = false;
      if (oldBody) MatchTask = xml::Node();
      AddErrDetailByRow(row, rowText, *m_domErr);
      sErrMsg += rowText + kCrLf;
    }
  }
  return result;
}

}  // namespace scanhub

namespace scanhub {

bool ScanhubSrv::State::scannedBefore(const QString& code, const QString& direction, bool batch) {
  if (!code.isEmpty()) {
    for (const xml::Node& detail : m_domDetail->selectNodes(QStringLiteral("//z:row")))
      if (GetAttrText(detail, QStringLiteral("barcode")).toLower() == code.toLower()) return true;
  }
  if (!direction.isEmpty()) {
    db::Recordset last = db::openText(*m_cnn,
                                      QStringLiteral("select 1 from Zr_BarCodeMain where clastscantype = ? and "
                                                     "isnull(clastscantype,'')<>'' and barcode = ?"),
                                      db::positional({direction, code}));
    if (!last.Eof()) return true;
  }
  if (batch) return false;
  // An unregistered code scanned before in this direction is a repeat only
  // while the account checks unregistered codes: the option is read with the
  // scans, in one statement.
  const modsvc::SqlCondition checked = modsvc::accountOptionIs(
      QStringLiteral("ST"), QStringLiteral("bCheckAnalysisBarcodeScan"), QStringLiteral("true"));
  db::BoundValues bound = db::positional({code});
  bound.insert(bound.end(), checked.values.begin(), checked.values.end());
  db::Recordset unregistered = db::openText(
      *m_cnn,
      QStringLiteral("select top 1 a.cvouchtype from zr_bar_scandetails a with (nolock) left join zr_barcodemain b "
                     "with (nolock) on a.barcode = b.barcode where a.barcode = ? and isnull(b.barcode,'')=N'' and ") +
          checked.sql + QStringLiteral(" order by a.id desc "),
      bound);
  return !unregistered.Eof() &&
         ScanhubSrv::GetScanDirectionOf(values::text(unregistered.Fields(0).Value()), false) == direction;
}

QSet<QString> ScanhubSrv::State::listedCodes() const {
  QSet<QString> listed;
  for (const xml::Node& detail : m_domDetail->selectNodes(QStringLiteral("//z:row")))
    listed.insert(values::accountTextKey(GetAttrText(detail, QStringLiteral("barcode"))));
  return listed;
}

QString ScanhubSrv::State::repeatedBatchCode(const std::deque<BatchMember>& members, const QString& direction,
                                             QSet<QString>& listed) const {
  QSet<QString> seen;
  for (const BatchMember& member : members) {
    const QString key = values::accountTextKey(member.code);
    if (member.code.isEmpty()) continue;
    const auto last = batchLastScans.constFind(key);
    if (seen.contains(key) || listed.contains(key) ||
        (!direction.isEmpty() && last != batchLastScans.constEnd() && *last == direction))
      return member.code;
    seen.insert(key);
  }
  // A group that passes names its codes for the groups after it.
  listed.unite(seen);
  return {};
}

namespace {

// The columns a batch groups its codes by.
const char* const kBatchGroupKeys[] = {"cinvcode", "cposcode", "cfree1", "cfree2", "cfree3",  "cfree4", "cfree5",
                                       "cfree6",   "cfree7",   "cfree8", "cfree9", "cfree10", "plot"};

}  // namespace

void ScanhubSrv::State::readBatchMembers(const QString& workTable, const xml::DomDocument& groups) {
  batchMembers.clear();
  // A group's key as text, its values as the account compares them (the
  // grouping did); an absent value (null) differs from an empty one, as it
  // does for the grouping.
  const QChar absent(0x1);
  std::map<QString, QString> groupOfKey;
  for (const xml::Node& row : groups.selectNodes(QStringLiteral("//z:row"))) {
    QStringList key;
    for (const char* column : kBatchGroupKeys) {
      const std::optional<QString> value = row.getAttribute(QLatin1String(column));
      key << (value ? values::accountTextKey(*value) : QString(absent));
    }
    groupOfKey[key.join(QChar(0x1f))] = GetAttrText(row, QStringLiteral("guid"));
  }
  QStringList columns{QStringLiteral("barcode"), QStringLiteral("qty")};
  for (const char* column : kBatchGroupKeys) columns << QLatin1String(column);
  db::Recordset codes =
      db::openText(*m_cnn, QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                               workTable + QStringLiteral(" order by barcode"));
  for (; !codes.Eof(); codes.MoveNext()) {
    QStringList key;
    for (int i = 2; i < columns.size(); ++i) {
      const QVariant value = codes.Fields(i).Value();
      key << (value.isNull() ? QString(absent) : values::accountTextKey(values::text(value)));
    }
    const auto group = groupOfKey.find(key.join(QChar(0x1f)));
    if (group == groupOfKey.end() || group->second.isEmpty()) continue;
    const double qty = values::val(values::text(codes.Fields(1).Value()));
    batchMembers[group->second].push_back({values::text(codes.Fields(0).Value()), qty, qty});
  }
  batchLastScans.clear();
  db::Recordset last = db::openText(*m_cnn, QStringLiteral("select b.barcode, b.clastscantype from Zr_BarCodeMain b "
                                                           "where isnull(b.clastscantype,'')<>'' and b.barcode in "
                                                           "(select barcode from ") +
                                                workTable + QStringLiteral(")"));
  for (; !last.Eof(); last.MoveNext())
    batchLastScans.insert(values::accountTextKey(values::text(last.Fields(0).Value())),
                          values::text(last.Fields(1).Value()));
}

QString ScanhubSrv::State::groupQuery(const QString& workTable) const {
  // The columns of the work table (the view's), each but the group keys as
  // its largest value; the quantities summed.
  db::Recordset shape =
      db::openText(*m_cnn, QStringLiteral("select * from ") + workTable + QStringLiteral(" where 1=2"));
  QStringList keys;
  for (const char* column : kBatchGroupKeys) keys << QLatin1String(column);
  QStringList columns{QStringLiteral("'' as  editprop"), QStringLiteral("convert(nvarchar(100),newid()) as guid"),
                      QStringLiteral("(max(barcode)+'---'+min(barcode)) as barcode")};
  for (int i = 0; i < shape.Fields().Count(); ++i) {
    const QString name = shape.Fields(i).Name();
    const QString lower = name.toLower();
    if (lower == QLatin1String("editprop") || lower == QLatin1String("guid") || lower == QLatin1String("barcode"))
      continue;
    if (keys.contains(lower))
      columns << name;
    else if (lower == QLatin1String("qty") || lower == QLatin1String("inum"))
      columns << QStringLiteral("sum(%1) as %1").arg(name);
    else
      columns << QStringLiteral("max(%1) as %1").arg(name);
  }
  columns << QStringLiteral("sum(qty) as iquantity");
  return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" From ") + workTable +
         QStringLiteral(" Group By ") + keys.join(QLatin1Char(',')) + QLatin1Char(' ');
}

}  // namespace scanhub
