// The scan detail and error lists, and the voucher's scan details in the
// account: saved with the voucher, deleted with it.
#include "scanhub/scanhub_state.h"

#include "scanhub/mod_pub.h"

#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/account_text.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <algorithm>
#include <deque>
#include <map>

namespace scanhub {

namespace {

// A box is recorded by a row whose barcode is this marker and the box code.
const QString kBoxMarker = QStringLiteral("***:");

// The texts a detail row saves after its two codes (barcode, ccusbarcode).
const char* const kDetailColumns[] = {"cvouchtype", "csrccode", "csource", "cwhcode", "cinvcode"};

xml::Node detailData(const xml::DomDocument& list) { return list.selectSingleNode(QStringLiteral("//rs:data")); }

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The code whose record a detail row stands for: a box marker's box code.
QString recordCode(const QString& barcode) {
  return barcode.startsWith(kBoxMarker) ? barcode.mid(kBoxMarker.size()) : barcode;
}

}  // namespace

void ScanhubSrv::State::AddDetailByRow(const ScanhubSrv& srv, const xml::Node& oBarRow, xml::DomDocument& oDom) {
  if (m_bBoxSummary) return;
  xml::DomDocument one;
  one.loadXML(QStringLiteral("<x xmlns:z='#RowsetSchema'/>"));
  const QString group = GetAttrText(oBarRow, QStringLiteral("guid"));
  const auto members = group.isEmpty() ? batchMembers.end() : batchMembers.find(group);
  if (members == batchMembers.end()) {
    one.documentElement().appendChild(oBarRow.cloneNode(true));
  } else {
    // A group of imported codes is listed code by code, each with the part
    // of the booked quantity it gives, so that every code is saved and
    // stamped under its own name. A code that a split shares between two
    // lines appears once for each.
    constexpr double kNothing = 1e-9;
    double need = values::val(GetAttrText(oBarRow, QStringLiteral("iquantity")));
    std::deque<BatchMember>& queue = members->second;
    while (!queue.empty() && (need > kNothing || queue.front().rest <= kNothing)) {
      BatchMember& member = queue.front();
      const double take = member.rest > kNothing ? std::min(member.rest, need) : 0.0;
      xml::Node row = oBarRow.cloneNode(true);
      row.setAttribute(QStringLiteral("barcode"), member.code);
      row.setAttribute(QStringLiteral("iquantity"), values::format(take, QString()));
      row.setAttribute(QStringLiteral("qty"), values::format(member.qty, QString()));
      one.documentElement().appendChild(row);
      member.rest -= take;
      need -= take;
      if (member.rest <= kNothing) queue.pop_front();
    }
  }
  StampBarRows(srv, one, oDom);
}

void ScanhubSrv::State::AddErrDetailByRow(const xml::Node& oBarRow, const QString& sErr, xml::DomDocument& oDom) const {
  xml::Node copy = oBarRow.cloneNode(true);
  copy.setAttribute(QStringLiteral("cmemo"), sErr);
  detailData(oDom).appendChild(copy);
}

void ScanhubSrv::State::AddErrDetailByCode(const QString& sBarCode, const QString& sErr, xml::DomDocument& oDom) const {
  xml::Node row = oDom.createElement(QStringLiteral("z:row"));
  row.setAttribute(QStringLiteral("barcode"), sBarCode);
  row.setAttribute(QStringLiteral("cmemo"), sErr);
  detailData(oDom).appendChild(row);
}

void ScanhubSrv::AddErrDetailByBar(const xml::DomDocument* oBarDom, const QString& sErr) {
  State& s = *d_;
  s.requireLists();
  if (!oBarDom) return;
  for (const xml::Node& row : oBarDom->selectNodes(QStringLiteral("//z:row")))
    s.AddErrDetailByRow(row, sErr, *s.m_domErr);
}

void ScanhubSrv::DelScanDetail(const QString& sBarCode) {
  State& s = *d_;
  if (!s.m_domDetail) return;
  const QString wanted = sBarCode.toLower();
  modsvc::passOver([&] {
    for (const xml::Node& row : s.m_domDetail->selectNodes(QStringLiteral("//rs:data/z:row"))) {
      if (GetAttrText(row, QStringLiteral("barcode")).toLower() == wanted) {
        row.parentNode().removeChild(row);
        return;
      }
    }
  });
}

bool ScanhubSrv::RemoveScannedCode(const QString& sBarCode, xml::DomDocument& oRemoved, QString& sErr) {
  State& s = *d_;
  sErr.clear();
  try {
    s.requireLists();
    QString code = CleanScannedCode(sBarCode);
    // A code packed in a box was scanned with its box: it goes back with it.
    for (const xml::Node& row : s.m_domDetail->selectNodes(QStringLiteral("//rs:data/z:row"))) {
      const QString box = GetAttrText(row, QStringLiteral("cboxcode"));
      if (GetAttrText(row, QStringLiteral("barcode")).compare(code, Qt::CaseInsensitive) == 0 && !box.isEmpty() &&
          GetAttrText(row, QStringLiteral("isboxbar")) == QLatin1String("1")) {
        code = box;
        break;
      }
    }
    const QString wanted = code.toLower();
    const QString marker = (kBoxMarker + code).toLower();
    // The code's own rows; a box's marker and the codes packed in it.
    std::vector<xml::Node> taken;
    for (const xml::Node& row : s.m_domDetail->selectNodes(QStringLiteral("//rs:data/z:row"))) {
      const QString barcode = GetAttrText(row, QStringLiteral("barcode")).toLower();
      const bool packed = GetAttrText(row, QStringLiteral("cboxcode")).toLower() == wanted;
      if (!wanted.isEmpty() && (barcode == wanted || barcode == marker || packed)) taken.push_back(row);
    }
    if (taken.empty()) {
      sErr = s.userText(kNotScannedKey).arg(VisibleCodeText(code));
      return false;
    }
    // The last scan's code that took part of its record's quantity gives
    // the part back; an earlier scan's record stays as that scan left it.
    const bool unpacked = std::any_of(s.settledUnpacking.begin(), s.settledUnpacking.end(),
                                      [&](const SettledUnpacking& r) { return r.barcode.toLower() == wanted; });
    if (unpacked) s.undoUnpacking();
    xml::DomDocument removed;
    removed.loadXML(s.m_domDetail->xml());
    for (const xml::Node& row : removed.selectNodes(QStringLiteral("//rs:data/z:row")))
      row.parentNode().removeChild(row);
    xml::Node removedData = detailData(removed);
    for (const xml::Node& row : taken) {
      const QString barcode = GetAttrText(row, QStringLiteral("barcode"));
      if (!barcode.startsWith(kBoxMarker)) {
        // The task line the row was booked to gives its quantity back.
        const QString guid = GetAttrText(row, QStringLiteral("taskguid"));
        if (!guid.isEmpty()) {
          for (const xml::Node& task : s.m_domTask->selectNodes(QStringLiteral("//z:row"))) {
            if (GetAttrText(task, QStringLiteral("taskguid")) != guid) continue;
            const double left = values::val(GetAttrText(task, QStringLiteral("fscanqty"))) -
                                values::val(GetAttrText(row, QStringLiteral("iquantity")));
            xml::Node(task).setAttribute(QStringLiteral("fscanqty"),
                                         values::format(std::max(0.0, s.quantity(left)), QString()));
            break;
          }
        }
        removedData.appendChild(row.cloneNode(true));
      }
      row.parentNode().removeChild(row);
    }
    oRemoved = removed;
    // A box taken back may be scanned again; the copies the last scan took
    // would bring the code back, so no later undo reaches past this.
    if (s.m_dicScanned) s.m_dicScanned->remove(wanted);
    s.m_domDetailBak.reset();
    s.m_domTaskBak.reset();
    s.settledUnpacking.clear();
    s.MatchTask = xml::Node();
    return true;
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    return false;
  }
}

void ScanhubSrv::DelScanDetailByResult(const xml::DomDocument&) {
  State& s = *d_;
  // Putting the barcode records back is a write: a database fault that
  // leaves a record unpacked is shown, not passed over.
  modsvc::passOverOrShow([&] { s.RestoreScanLists(); },
                         [&](const db::Error& fault) { ShowMessage(QString::fromUtf8(fault.what()), s.m_oLogin); });
}

void ScanhubSrv::State::RestoreScanLists() {
  if (m_domDetailBak) {
    xml::DomDocument detail;
    if (detail.loadXML(m_domDetailBak->xml())) m_domDetail = detail;
  }
  if (m_domTaskBak) {
    xml::DomDocument task;
    if (task.loadXML(m_domTaskBak->xml())) m_domTask = task;
  }
  // A scan the host rejected takes nothing from the barcode records.
  pendingUnpacking.clear();
  undoUnpacking();
}

bool ScanhubSrv::CanCheckTaskByBar(const QString&) {
  State& s = *d_;
  bool answer = true;
  modsvc::passOver([&] {
    if (s.m_domDetail) {
      for (const xml::Node& row : s.m_domDetail->selectNodes(QStringLiteral("//z:row"))) {
        if (row.getAttribute(QStringLiteral("isboxbar")) == QStringLiteral("1")) continue;
        modsvc::showMessage(s.userText(kDetailsExistKey), ui::Exclamation, QString());
        answer = false;
        return;
      }
    }
    if (s.m_domTask && !s.m_domTask->selectSingleNode(QStringLiteral("//z:row")).isNull()) {
      if (!AskYes(s.userText(kTasksExistKey), s.m_oLogin, ui::YesNo + ui::Question)) answer = false;
    }
  });
  return answer;
}

bool ScanhubSrv::SaveScanDetail(db::Connection& conn, QString& sErr, const QString& sKeyVal,
                                const xml::DomDocument* oDomDetail) {
  State& s = *d_;
  (void)sErr;
  if (!s.m_bRecordBCDetails) return true;
  const xml::DomDocument rows = oDomDetail ? *oDomDetail : GetDetailDom();

  struct Booked {
    QString direction;
    bool box = false;
  };
  std::map<QString, Booked, values::AccountTextLess> records;  // code -> direction its record takes, in key order
  const QString insert = QStringLiteral(
      "insert into zr_bar_scandetails (keyval,barcode ,ccusbarcode,cvouchtype,csrccode,csource,cwhcode,cinvcode,"
      "iquantity,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,cbatch,cmaker,dmaketime,"
      "computername,scantype,ip) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  std::vector<QVariantList> inserts;
  for (const xml::Node& row : rows.selectNodes(QStringLiteral("//z:row"))) {
    const auto text = [&row](const char* column) { return GetAttrText(row, QLatin1String(column)); };
    // The codes as a scan looks them up: a list handed over from elsewhere
    // may still hold marks no clerk sees, and a code saved with them would
    // name no record on an engine that counts them.
    const auto code = [&](const char* column) {
      const QString cleaned = CleanScannedCode(text(column));
      if (!IsBarcodeText(cleaned)) throw db::Error(s.userText(kDetailNotACodeKey).arg(VisibleCodeText(cleaned)));
      return cleaned;
    };
    const QString barcode = code("barcode");
    QVariantList values;
    values << (sKeyVal.isEmpty() ? text("keyval") : sKeyVal);
    values << barcode << code("ccusbarcode");
    for (const char* column : kDetailColumns) values << text(column);
    values << values::val(text("iquantity"));
    for (int i = 1; i <= 10; ++i) values << GetAttrText(row, QStringLiteral("cfree%1").arg(i));
    values << text("cbatch") << text("cmaker") << textOrNull(text("dmaketime")) << text("computername");
    values << (text("scantype").isEmpty() ? 0 : values::wholeNumber(text("scantype")));
    values << text("ip");
    inserts.push_back(values);

    if (values::val(text("isred")) == 1) s.m_bIsRed = true;
    const QString direction = GetScanDirection(text("cvouchtype"));
    if (!direction.isEmpty()) {
      records[recordCode(barcode)] = {direction,
                                      barcode.startsWith(kBoxMarker) || text("isboxbar") == QLatin1String("1")};
    }
  }

  // A code already standing where this voucher takes it was booked in that
  // direction by another voucher since it was scanned here (two clerks at
  // once): refused unless the account lets a code be scanned again (as the
  // scan's repeat test), under a lock on its record so that the two saves
  // cannot both pass. A line that would move no record is refused too: its
  // detail would say the code moved while its record says it did not, and a
  // later delete would judge the code by the record alone.
  for (const auto& [code, booked] : records) {
    db::Recordset record = db::openText(
        conn, QStringLiteral("select BarCode, clastscantype from Zr_BarCodeMain with (updlock) where BarCode = ?"),
        db::positional({code}));
    if (record.Eof()) throw db::Error(s.userText(kDetailWithoutRecordKey).arg(code));
    const bool again = booked.box ? s.m_bKCScanBoxOnces : s.m_bKCScanOnces;
    if (!again && values::text(record.Fields(1).Value()) == booked.direction)
      throw db::Error(s.userText(kAlreadyBookedKey).arg(code, booked.direction));
  }
  for (const QVariantList& values : inserts) db::executeText(conn, insert, db::positional(values));
  for (const auto& [code, booked] : records)
    db::executeText(conn, QStringLiteral("update Zr_BarCodeMain set clastscantype = ? where barcode = ?"),
                    db::positional({booked.direction, code}));
  return true;
}

bool ScanhubSrv::DeleteScanDetail(db::Connection& conn, const QString& sKeyVal, QString& sErr) {
  State& s = *d_;
  try {
    // The key says whether the voucher was red; a red scan made before does
    // not make a plain voucher's delete turn its codes the red way.
    QString key = sKeyVal;
    s.m_bIsRed = key.size() >= 5 && key.endsWith(QLatin1String("isred"));
    if (s.m_bIsRed) key.chop(5);
    static const QStringList kStockTypes{"08", "01", "10", "11", "32", "09", "34", "inspect"};
    if (kStockTypes.contains(s.m_sVouchType)) {
      // The records of the voucher's codes (a box marker stands for its box
      // code), in key order as the save locks them.
      std::map<QString, QString, values::AccountTextLess> records;  // code -> its last direction
      {
        db::Recordset rs = db::openText(
            conn, QStringLiteral("select distinct barcode from zr_bar_scandetails where keyval = ? and cvouchtype = ?"),
            db::positional({key, s.m_sVouchType}));
        for (; !rs.Eof(); rs.MoveNext()) records[recordCode(values::text(rs.Fields(0).Value()))];
      }
      const QString placeholders = QStringList(kStockTypes.size(), QStringLiteral("?")).join(QStringLiteral(", "));
      for (auto& [code, direction] : records) {
        // The record stays locked until the caller's transaction ends, so
        // that no other voucher books the code between the check below and
        // the undo (a save locks the same record before it books).
        db::Recordset record = db::openText(
            conn, QStringLiteral("select BarCode, clastscantype from Zr_BarCodeMain with (updlock) where BarCode = ?"),
            db::positional({code}));
        if (record.Eof()) continue;
        direction = values::text(record.Fields(1).Value());
        // Only the voucher whose scan moved the code last may undo its
        // direction: a later voucher's booking would otherwise be lost.
        QVariantList args{code, kBoxMarker + code};
        for (const QString& type : kStockTypes) args << type;
        db::Recordset last = db::openText(
            conn,
            QStringLiteral("select keyval, cvouchtype from zr_bar_scandetails where (barcode = ? or barcode = ?) "
                           "and cvouchtype in (%1) order by id desc")
                .arg(placeholders),
            db::positional(args));
        if (last.Eof()) continue;
        const QString lastKey = values::text(last.Fields(0).Value());
        const QString lastType = values::text(last.Fields(1).Value());
        if (lastKey != key || lastType != s.m_sVouchType) {
          sErr = s.userText(kMovedLaterKey).arg(code, lastKey, lastType);
          return false;
        }
      }
      const QString in = QStringLiteral("入库");
      const QString out = QStringLiteral("出库");
      const auto turn = [&](const QString& from, const QVariant& to) {
        int turned = 0;
        for (const auto& [code, direction] : records) {
          if (direction != from) continue;
          db::executeText(conn, QStringLiteral("update Zr_BarCodeMain set clastscantype = ? where BarCode = ?"),
                          {{QString(), to, db::DataType::VarWChar, 10}, {QString(), code}});
          ++turned;
        }
        return turned;
      };
      if (s.m_bIsRed) {
        if (turn(in, out) == 0) turn(out, in);
      } else {
        turn(in, QVariant());
        turn(out, in);
      }
    }
    db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where keyval = ? and cvouchtype = ?"),
                    db::positional({key, s.m_sVouchType}));
    return true;
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    return false;
  }
}

bool ScanhubSrv::DeleleScanDetails(db::Connection& conn, const QString& sKeyVal, QString& sErr, QString& sVouchType) {
  d_->m_sVouchType = sVouchType;
  return DeleteScanDetail(conn, sKeyVal, sErr);
}

}  // namespace scanhub
