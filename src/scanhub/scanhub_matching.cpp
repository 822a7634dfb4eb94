// Task matching: a booked barcode row goes into the voucher line it belongs
// to, or the host is asked for a new line; the booking is written to the
// scan's lines and results documents and to the detail list.
#include "scanhub/scanhub_state.h"

#include "scanhub/mod_pub.h"

#include "common/module/pass_over.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace scanhub {

namespace {

xml::Node firstRowOf(const xml::DomDocument& doc) { return doc.selectSingleNode(QStringLiteral("//z:row")); }

// Compares text, not numbers: "" and "0" count as blank, while "0.0" or a single space does not.
bool blankOrZero(const QString& text) { return text.isEmpty() || text == QLatin1String("0"); }

// A number field's value whose leading number is 0 (or that has none) is empty.
QString numberOrEmpty(const QString& text) {
  try {
    // Only zero is folded: "0.00" becomes empty and so equals a missing value, while any other
    // number goes back as the text it was.
    return values::val(text) == 0 ? QString() : text;
  } catch (const values::Error&) {
    // A text that cannot be read as a number is kept, so the caller still compares it as plain
    // text.
    return text;
  }
}

}  // namespace

// Decides whether one voucher line can take the barcode row: first the rule's fields, then the
// barcode's source, then the task guid; the first difference ends the test. bLastLineMatch keeps
// the answer for MatchLineByBar, which uses it to choose between an error and a booking without a
// line. sErr is filled only for certain differing fields and is not cleared by a later line. With
// writeGuid an accepted line may be stamped with the row's task guid.
bool ScanhubSrv::State::LineMatchesBar(ScanhubSrv& srv, const std::vector<xml::Node>& fields, const xml::Node& head,
                                       xml::Node line, const xml::Node& bar, QString& sErr, bool writeGuid) {
  try {
    bool answer = true;
    // Until the series of codes ends, the line is accepted without comparing anything;
    // AddMatchedLine tests the same condition and then adds no line, so the two must stay in step.
    if (srv.bmoreBarcode && !srv.bEndmoreBarcode) {
      bLastLineMatch = true;
      return true;
    }
    if (GetAttrText(line, QStringLiteral("editprop")).toUpper() == QLatin1String("D")) {
      bLastLineMatch = false;
      return false;
    }
    for (const xml::Node& field : fields) {
      const QString barName = GetAttrText(field, QStringLiteral("barname"));
      const QString lowerName = barName.toLower();
      // A field flagged ishead takes its voucher value from the head, so it gives the same answer
      // for each line of the body.
      const xml::Node from = GetAttrFlag(field, QStringLiteral("ishead")) ? head : line;
      QString t = GetAttrText(from, GetAttrText(field, QStringLiteral("vouchname")));
      QString b = GetAttrText(bar, barName);
      if (lowerName == QLatin1String("idemandtype") || lowerName == QLatin1String("cdemandid")) {
        // Clearing both sides makes the field equal, so under policy PE the demand fields cannot
        // refuse a line. Under other policies "0" and empty mean the same.
        if (GetAttrText(bar, QStringLiteral("csrpolicy")).toUpper() == QLatin1String("PE")) t.clear(), b.clear();
        if (t == QLatin1String("0")) t.clear();
        if (b == QLatin1String("0")) b.clear();
      }
      if (lowerName == QLatin1String("cvencode") && !m_bCheckVen) t.clear(), b.clear();
      t = t.toLower();
      b = b.toLower();
      const QString datatype = GetAttrText(field, QStringLiteral("datatype"));
      if (datatype == QLatin1String("float") || datatype == QLatin1String("int")) {
        t = numberOrEmpty(t);
        b = numberOrEmpty(b);
      }
      // The two flags excuse an empty side, each its own: an empty voucher value passes with
      // cannull, an empty barcode value with bbarnull. With "a1" on the barcode and "b2" on the
      // line neither flag helps and the line is refused.
      if (b != t && !(t.isEmpty() && GetAttrFlag(field, QStringLiteral("cannull"))) &&
          !(b.isEmpty() && GetAttrFlag(field, QStringLiteral("bbarnull")))) {
        // A reason is given only for a field flagged berror while task rows are loaded; other
        // differences refuse the line silently, and MatchLineByBar words its own message.
        if (GetAttrFlag(field, QStringLiteral("berror")) && hasTaskRow()) {
          if (lowerName == QLatin1String("ccuscode"))
            sErr = userText(kOtherCustomerLineKey);
          else if (lowerName == QLatin1String("idemandtype") || lowerName == QLatin1String("cdemandid"))
            sErr = userText(kOtherDemandKey);
        }
        bLastLineMatch = false;
        return false;
      }
    }
    // A barcode without a source skips this test. A refusal here also keeps the guid step below
    // from stamping the line.
    if (!m_sBarSource.isEmpty() && m_sBarSource != GetVouchSourceForCheck() && !IsAdaptedBarSource()) answer = false;
    if (answer) {
      const QString bg = GetAttrText(bar, QStringLiteral("taskguid"));
      const QString tg = GetAttrText(line, QStringLiteral("taskguid"));
      // For a row with guid G1, a line that has G1 is accepted, one that has G2 is refused, and
      // one with none is accepted and stamped G1, which ties it to that task for later rows.
      if (writeGuid) {
        if (bg.isEmpty() || bg == tg)
          answer = true;
        else if (!tg.isEmpty())
          answer = false;
        else
          line.setAttribute(QStringLiteral("taskguid"), bg);
      } else {
        // The same answer as above, but the line is left unchanged.
        answer = bg.isEmpty() || bg == tg || tg.isEmpty();
      }
    }
    bLastLineMatch = answer;
    return answer;
  } catch (const std::exception&) {
    return false;  // no database call above: a rule or document that cannot be read matches nothing
  }
}

bool ScanhubSrv::State::hasTaskRow() const { return m_domTask && !firstRowOf(*m_domTask).isNull(); }

// Puts a copy of the line into the scan's lines document. The guid is set on the copy alone, so
// the searched body stays as it was; the result row written with the same guid is its counterpart.
void ScanhubSrv::State::AddMatchedLine(const ScanhubSrv& srv, const xml::Node& line, const QString& guid,
                                       xml::DomDocument& oDomLine) const {
  xml::Node copy = line.cloneNode(true);
  copy.setAttribute(QStringLiteral("guid"), guid);
  if (srv.bmoreBarcode && !srv.bEndmoreBarcode) return;
  const xml::Node lines = oDomLine.selectSingleNode(QStringLiteral("//lines"));
  if (lines.isNull()) throw xml::Error(QStringLiteral("The lines document has no lines element."));
  xml::Node(lines).appendChild(copy);
}

void ScanhubSrv::State::AddResultRow(const xml::Node& bar, const QString& guid, const QString& state,
                                     xml::DomDocument& oResultDom, bool overwrite) const {
  const xml::Node results = oResultDom.selectSingleNode(QStringLiteral("//results"));
  if (results.isNull()) throw xml::Error(QStringLiteral("The results document has no results element."));
  xml::Node row = oResultDom.createElement(QStringLiteral("z:row"));
  row.setAttribute(QStringLiteral("guid"), guid);
  row.setAttribute(QStringLiteral("editprop"), state);
  row.setAttribute(QStringLiteral("boverwriteqty"), overwrite ? QStringLiteral("1") : QStringLiteral("0"));
  // The rule's mapping runs after the fixed attributes, so a desname equal to one of them replaces
  // its value; taskguid is set afterwards and cannot be replaced this way.
  for (const xml::Node& field : ruleElements(QStringLiteral("//copyresultfield/field"))) {
    const QString to = GetAttrText(field, QStringLiteral("desname"));
    if (to.isEmpty()) continue;
    row.setAttribute(to, GetAttrText(bar, GetAttrText(field, QStringLiteral("srcname"))));
  }
  row.setAttribute(QStringLiteral("taskguid"), GetAttrText(bar, QStringLiteral("taskguid")));
  xml::Node(results).appendChild(row);
}

xml::DomDocument ScanhubSrv::State::GetNewRecInfoDom(const xml::Node& bar) const {
  xml::DomDocument request;
  request.loadXML(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><datas/>"));
  xml::Node row = request.createElement(QStringLiteral("z:row"));
  for (const char* column : {"csource", "csrcsubid", "csrccode"})
    row.setAttribute(QLatin1String(column), GetAttrText(bar, QLatin1String(column)));
  request.documentElement().appendChild(row);
  return request;
}

QString ScanhubSrv::State::GetHeadVouchSource(const xml::DomDocument& head) const {
  QString source;
  modsvc::passOver([&] {
    const QString column = GetAttrText(ruleElement(QStringLiteral("//sourcecheck")), QStringLiteral("vouchname"));
    if (!column.isEmpty()) source = GetAttrText(firstRowOf(head), column);
  });
  return source;
}

// Replaces sErr with a text naming the barcode, item, batch and filled free fields. The item name
// is looked up only when the row has none and a connection exists; an unknown item leaves it
// blank.
void ScanhubSrv::State::GetNoTaskMessage(QString& sErr, const xml::Node& bar) const {
  const QString item = GetAttrText(bar, QStringLiteral("cinvcode"));
  QString name = GetAttrText(bar, QStringLiteral("cinvname"));
  if (name.isEmpty() && m_cnn) {
    db::Recordset rs = db::openText(*m_cnn, QStringLiteral("select cinvname  from Inventory where cinvcode = ?"),
                                    db::positional({item}));
    if (!rs.Eof()) name = values::text(rs.Fields(0).Value());
  }
  QString text = userText(kNoLineKey) + QLatin1Char(':') + GetAttrText(bar, QStringLiteral("barcode")) +
                 userText(kItemLabelKey) + QLatin1Char(':') + item + QLatin1Char(' ') + name;
  const QString batch = GetAttrText(bar, QStringLiteral("cbatch"));
  if (!batch.isEmpty()) text += QStringLiteral(" batch:") + batch;
  for (int i = 1; i <= 10; ++i) {
    const QString free = GetAttrText(bar, QStringLiteral("cfree%1").arg(i));
    if (!free.isEmpty()) text += QStringLiteral(" free%1:").arg(i) + free;
  }
  sErr = text + userText(kSourceAfterKey);
}

// Finds the line for one barcode row and books it; the first fitting line in document order wins.
// bOldBody chooses m_domOldBody instead of oDomBody. Booking on a line writes the line copy, the
// result row and the detail row, in that order. When no line fits, the source settings decide
// whether the row is refused, booked without a line or offered to the host. False comes with the
// reason in sErr.
bool ScanhubSrv::State::MatchLineByBar(ScanhubSrv& srv, xml::Node& oBarRow, const xml::DomDocument& oDomHead,
                                       const xml::DomDocument& oDomBody, xml::DomDocument& oDomLine,
                                       xml::DomDocument& oResultDom, bool bOldBody, QString& sErr, bool bSameSource,
                                       const QString& sSrcSubId) {
  // 1. Only lines whose two numbers still differ, when the rule names them.
  const xml::Node noTask = ruleElement(QStringLiteral("//notaskscan"));
  const QString checking = GetAttrText(noTask, QStringLiteral("checkingqty"));
  const QString passed = GetAttrText(noTask, QStringLiteral("passedqty"));
  const bool filtered = !noTask.isNull() && !checking.trimmed().isEmpty() && !passed.trimmed().isEmpty();
  const auto notYetPassed = [&](const xml::Node& line) {
    if (!filtered) return true;
    const std::optional<QString> a = line.getAttribute(checking);
    const std::optional<QString> b = line.getAttribute(passed);
    // number() of a missing or non-numeric value is NaN, which equals nothing.
    const std::optional<double> x = a ? values::toNumber(*a) : std::nullopt;
    const std::optional<double> y = b ? values::toNumber(*b) : std::nullopt;
    // A line is skipped only when both values are numbers and equal: 10 and 10 is skipped, 10 and
    // 4 stays, and 10 with a missing value stays.
    return !(x && y && *x == *y);
  };
  try {
    std::vector<xml::Node> fields;
    for (const xml::Node& field : ruleElements(QStringLiteral("//scanruler/field"))) {
      const std::optional<QString> source = field.getAttribute(QStringLiteral("source"));
      // A field without a source attribute is left out altogether; an empty one applies to every
      // barcode source.
      if (source && (*source == m_sBarSource || source->isEmpty())) fields.push_back(field);
    }
    const xml::Node head = firstRowOf(oDomHead);
    const QString keyField = GetAttrText(ruleElement(QStringLiteral("//scanruler")), QStringLiteral("keyfield"));
    const QString srcColumn = bOldBody && !m_eleSrcSubIdField.isNull()
                                  ? GetAttrText(m_eleSrcSubIdField, QStringLiteral("vouchname"))
                                  : QString();
    QString matchErr;

    // The key value of a line: counts as booked before when this scan booked it already.
    const auto keyBookedBefore = [&](const xml::Node& line) {
      // Asking also records the key, so call this only for a line that is being booked. For key 7
      // the first call answers false and the next true; a blank or "0" key is never recorded.
      if (keyField.isEmpty()) return false;
      const QString value = GetAttrText(line, keyField);
      if (blankOrZero(value)) return false;
      if (dicBookedKey.contains(value)) return true;
      dicBookedKey.insert(value);
      return false;
    };
    const auto bookWithoutLine = [&] {
      AddResultRow(oBarRow, NewGuidText(QString(), true), QStringLiteral("A"), oResultDom, false);
      AddDetailByRow(srv, oBarRow, *m_domDetail);
      return true;
    };

    if (!bOldBody) {
      for (const xml::Node& line : oDomBody.selectNodes(QStringLiteral("//z:row"))) {
        if (!notYetPassed(line) || !LineMatchesBar(srv, fields, head, line, oBarRow, matchErr, false)) continue;
        const QString guid = NewGuidText(QString(), true);
        AddMatchedLine(srv, line, guid, oDomLine);
        // Evaluated before the condition below, so that the key is recorded even when m_bSmAddLine
        // or added already settles the state.
        const bool booked = keyBookedBefore(line);
        const QString src = GetAttrText(oBarRow, QStringLiteral("csrcsubid"));
        const bool added = !blankOrZero(src) && dicAddedSrcSubId.contains(src);
        AddResultRow(oBarRow, guid, m_bSmAddLine || added || booked ? QStringLiteral("A") : QStringLiteral("M"),
                     oResultDom, false);
        AddDetailByRow(srv, oBarRow, *m_domDetail);
        return true;
      }
    } else if (m_domOldBody) {
      for (const xml::Node& line : m_domOldBody->selectNodes(QStringLiteral("//z:row"))) {
        if (!LineMatchesBar(srv, fields, head, line, oBarRow, matchErr, true)) continue;
        // The line fits but belongs to another source row, for example 12 when 15 is wanted.
        // LineMatchesBar may just have stamped it, so its task guid is emptied before the search
        // goes on.
        if (!(blankOrZero(sSrcSubId) || srcColumn.isEmpty()) && GetAttrText(line, srcColumn) != sSrcSubId) {
          xml::Node(line).setAttribute(QStringLiteral("taskguid"), QString());
          continue;
        }
        const QString guid = NewGuidText(QString(), true);
        AddMatchedLine(srv, line, guid, oDomLine);
        AddResultRow(oBarRow, guid, QStringLiteral("A"), oResultDom, false);
        AddDetailByRow(srv, oBarRow, *m_domDetail);
        return true;
      }
    }

    // 5. No line took the code.
    if (bSameSource && m_sBarSource != GetVouchSourceForCheck()) {
      // With one source required and the sources differing, the host is not asked for a line.
      GetNoTaskMessage(sErr, oBarRow);
      return false;
    }
    if (m_sBarSource.isEmpty()) {
      // matchErr may come from an earlier line; it is reported only if the last line tested was
      // refused too. Otherwise the code is booked without a line.
      if (bOldBody && !matchErr.isEmpty() && !bLastLineMatch) {
        sErr = matchErr;
        return false;
      }
      return bookWithoutLine();
    }
    if (!m_oScanCtr) return bookWithoutLine();

    // 6. The host may add the line.
    bool bSuc = false;
    xml::DomDocument oDomH;
    xml::DomDocument oDomB;
    m_oScanCtr->RaiseNewEvent(GetNewRecInfoDom(oBarRow), oDomH, oDomB, bSuc, sErr);
    if (!bSuc) {
      // A reason the host gave is kept; the standard message only fills an empty one.
      if (sErr.isEmpty()) GetNoTaskMessage(sErr, oBarRow);
      return false;
    }
    m_sVouchSource = GetHeadVouchSource(oDomH);
    const xml::Node newHead = firstRowOf(oDomH);
    // The host's consent is not enough: its lines go through the same match, against the head it
    // returned, and the code is refused if none fits.
    for (const xml::Node& line : oDomB.selectNodes(QStringLiteral("//z:row"))) {
      if (!LineMatchesBar(srv, fields, newHead, line, oBarRow, matchErr, false)) continue;
      const QString guid = NewGuidText(QString(), true);
      AddMatchedLine(srv, line, guid, oDomLine);
      const bool booked = keyBookedBefore(line);
      // Only this booking sets boverwriteqty to "1"; the others write "0".
      AddResultRow(oBarRow, guid, booked ? QStringLiteral("A") : QStringLiteral("M"), oResultDom, true);
      AddDetailByRow(srv, oBarRow, *m_domDetail);
      const QString src = GetAttrText(oBarRow, QStringLiteral("csrcsubid"));
      // A later code with the same csrcsubid that fits a body line then gets state "A" instead of
      // "M". A blank id stored here has no effect, as that test ignores blank and "0".
      dicAddedSrcSubId.insert(src);
      return true;
    }
    GetNoTaskMessage(sErr, oBarRow);
    return false;
  } catch (const std::exception& error) {
    // What was written to the documents before the exception stays there; nothing is rolled back
    // here.
    sErr = QString::fromUtf8(error.what());
    return false;
  }
}

}  // namespace scanhub
