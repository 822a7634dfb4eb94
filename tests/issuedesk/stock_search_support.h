#pragma once
// The stock search hand-off's tests: a refer form open on the demo account in
// a mode, statements on its refer connection, component lines of the demo
// orders and a stock search form that records what it is asked.

#include "refer_lists_support.h"
#include "support.h"

#include "hostapi/refer.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/core/refer_stock_search.h"
#include "issuedesk/forms/frm_search_stock.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <QVariantList>

namespace issuedesktest {

// Records the calls the refer form makes, in order ("Prc 1", "PrcRight 0",
// "loadHidden", "showModal"...).
class RecordingSearch final : public issuedesk::frmSearchStock {
 public:
  void Prc(const QString& isBat) override { calls << QStringLiteral("Prc ") + isBat; }
  void PrcWw(const QString& isBat) override { calls << QStringLiteral("PrcWw ") + isBat; }
  void PrcRight(int iFlg) override { calls << QStringLiteral("PrcRight %1").arg(iFlg); }
  void loadHidden() override { calls << QStringLiteral("loadHidden"); }
  void showModal() override { calls << QStringLiteral("showModal"); }
  void qtjs() override { calls << QStringLiteral("qtjs"); }
  QString GetRateFlg(const QString&) override { return QString(); }
  QStringList calls;
};

class StockSearchFixture : public EntryFixture {
 protected:
  // Opens the refer form of a mode (0 to 3).
  issuedesk::frmRefer* open(int mode) {
    closeReferForm();
    issuedesk::frmRefer* form = openMode(mode);
    EXPECT_NE(form, nullptr);
    return form;
  }

  db::Connection conn() const { return session().g_oRefer->conn(); }
  QString instance() const { return session().g_sInstanceId; }

  db::Recordset query(const QString& sql, const QVariantList& values = {}) {
    db::Command c;
    c.setActiveConnection(conn());
    c.setCommandType(db::adCmdText);
    c.setCommandText(sql);
    for (const QVariant& v : values)
      c.Parameters().Append(c.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
    return c.Execute();
  }
  void exec(const QString& sql, const QVariantList& values = {}) { query(sql, values); }

  static bool outsourcing(int mode) { return mode == 1 || mode == 3; }
  static QString workTable(int mode) {
    return outsourcing(mode) ? QStringLiteral("MaterialOut_SubTable_WW") : QStringLiteral("MaterialOut_SubTable");
  }
  static QString keyColumn(int mode) {
    return outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  }
  static QString sourceView(int mode) {
    return outsourcing(mode) ? QStringLiteral("om_momaterialsbody_fl") : QStringLiteral("v_st_moallocate_fl");
  }

  // The first `n` component-line keys of the mode's source view.
  QStringList demoKeys(int mode, int n) {
    db::Recordset rs =
        query(QStringLiteral("select top %1 %2 from %3 order by %2").arg(n).arg(keyColumn(mode), sourceView(mode)));
    QStringList keys;
    for (; !rs.Eof(); rs.MoveNext()) keys << rs.Fields(0).Value().toString();
    EXPECT_EQ(keys.size(), n) << "the demo account has component lines";
    return keys;
  }

  // The rows of a work table under `userid`: "key:qty_cksl:qty_ckjs:qty_sub:js_sub", by key.
  QStringList workRows(int mode, const QString& userid) {
    db::Recordset rs = query(QStringLiteral("select %1, qty_cksl, qty_ckjs, qty_sub, js_sub from %2 where userid = ? "
                                            "order by %1")
                                 .arg(keyColumn(mode), workTable(mode)),
                             {userid});
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList cells;
      for (int i = 0; i < 5; ++i) cells << QString::number(rs.Fields(i).Value().toDouble());
      rows << cells.join(u':');
    }
    return rows;
  }

  // Component rows of the mode with the given quantities (a value left out is null).
  static listdoc::ListDoc components(int mode, const std::vector<Row>& rows) {
    return listOf({QStringLiteral("selcol"), keyColumn(mode), QStringLiteral("qty_cksl"), QStringLiteral("qty_ckjs"),
                   QStringLiteral("qty_sub"), QStringLiteral("js_sub")},
                  rows);
  }
  static Row line(int mode, const QString& key, const QString& cksl, const QString& ckjs, const QString& sub,
                  const QString& jsSub) {
    return {{QStringLiteral("selcol"), QStringLiteral("Y")},
            {keyColumn(mode), key},
            {QStringLiteral("qty_cksl"), cksl},
            {QStringLiteral("qty_ckjs"), ckjs},
            {QStringLiteral("qty_sub"), sub},
            {QStringLiteral("js_sub"), jsSub}};
  }
  static listdoc::ListDoc resultsFor(int mode, const QStringList& keys) {
    std::vector<Row> rows;
    for (const QString& k : keys)
      rows.push_back({{keyColumn(mode), k}, {QStringLiteral("iquantity"), QStringLiteral("1")}});
    return listOf({keyColumn(mode), QStringLiteral("iquantity")}, rows);
  }

  // The input of a search in `mode` on the open form's connection.
  issuedesk::StockSearchInput input(int mode, const listdoc::ListDoc& body,
                                    const listdoc::ListDoc& results = listdoc::ListDoc()) {
    issuedesk::StockSearchInput in;
    in.mode = mode;
    in.instanceId = instance();
    in.conn = conn();
    in.checkedBody = body;
    in.results = results;
    in.warehouseText = QStringLiteral("01");
    return in;
  }
};

}  // namespace issuedesktest
