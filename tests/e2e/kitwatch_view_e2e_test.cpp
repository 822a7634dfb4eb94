// The kitting outlook through the portal on the demo account, with the real
// result view: for each order kind the clerk ticks every listed order and
// every warehouse and queries; the view opens in the portal with products
// and materials, and the run's demand has materials both short and covered.
// The demo lists open and closed orders of every kind.
// On the sales kind the clerk then goes on: level 2, the level report, a
// recompute after a priority change, a drill-down into a material's stock,
// a detail report chosen in its dialog, the print preview (its pages looked
// at) and the export of the materials (the written file read back).

#include "e2e/kitwatch_e2e.h"
#include "e2e/portal_e2e.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/report/report_service.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/query/order_list.h"
#include "kitwatch/session.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KitwatchViewE2EBase : public e2e::PortalE2E<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openPortal());
    e2e::resetKitSession();
    host::report::setReportObserver([this](const host::report::ReportRequest& request, QWidget* window) {
      reports_.push_back(request);
      titles_ << window->windowTitle();
      window->close();
    });
  }
  void TearDown() override {
    host::report::setReportObserver(nullptr);
    closePortal();
    e2e::resetKitSession();
  }

  // The clerk's query of one order kind: every listed order, and every
  // warehouse as the form opens. The view the run opened, or nullptr.
  kitwatch::frmQlzw_View2* queryKind(int kind) {
    kitwatch::Session& s = e2e::kitSession();
    s.messageSink = [this](const QString& m) { messages_ << m; };
    const bool opened = e2e::queryKitting(*portal_, kind, [this](kitwatch::FrmQlzw& form) {
      listed_ = form.orderList().rowCount();
      form.selectAll();
      return true;
    });
    return opened ? dynamic_cast<kitwatch::frmQlzw_View2*>(s.g_frmView) : nullptr;
  }

  QString first(const QString& sql) {
    db::Recordset rs = db::openText(account_, sql);
    return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
  }

  // The materials of the list's rows by code.
  static QStringList componentCodes(kitwatch::frmQlzw_View2& v) {
    QStringList codes;
    for (int r = 2; r < v.componentRows(); ++r) codes << v.componentCell(r, QStringLiteral("cInvCode"));
    return codes;
  }

  QStringList messages_;
  std::vector<host::report::ReportRequest> reports_;
  QStringList titles_;
  int listed_ = 0;
};

using KitwatchViewE2E = KitwatchViewE2EBase;

TEST_P(KitwatchViewE2E, TheKindOpensTheViewWithProductsAndMaterials) {
  kitwatch::frmQlzw_View2* v = queryKind(GetParam());
  ASSERT_NE(v, nullptr) << messages_.join('\n').toStdString();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  EXPECT_GT(listed_, 1) << "the demo lists orders of the kind";
  // Open and closed orders both, under the kind's close-state choices.
  for (const char* state : {"Open", "Closed"}) {
    const kitwatch::OrderListing listing =
        kitwatch::orderListingSql(GetParam(), QStringLiteral("(bClose = N'%1')").arg(QLatin1String(state)), QString(),
                                  2, QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All"));
    EXPECT_FALSE(first(QStringLiteral("select max(cSoCode) from (%1) x")
                           .arg(listing.sql.section(QStringLiteral("  order by"), 0, 0)))
                     .isEmpty())
        << state;
  }
  // Every warehouse, as the form opened: the header says so, and with no
  // single warehouse nothing can be reserved.
  EXPECT_EQ(v->headerWarehouses(), e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.Res220"));
  EXPECT_FALSE(v->toolbarButtonEnabled(QStringLiteral("Reserv")));
  // Header rows aside: the list shows products, the lower one materials.
  EXPECT_GT(v->productList().rows(), 1);
  EXPECT_FALSE(v->productList().TextMatrix(1, QStringLiteral("cInvCode")).isEmpty());
  // The view opens on the first day with materials of the run (a day
  // without any would show an empty list): move on until one shows.
  for (int day = 0; day < 31 && v->componentRows() <= 2; ++day) v->ToolbarCommand(QStringLiteral("PageDown"));
  EXPECT_GT(v->componentRows(), 2) << "no day of the window shows materials";
  // The demand of the run holds materials short and materials covered.
  EXPECT_EQ(first(QStringLiteral("select convert(nvarchar(10), max(case when NetQty > 0 then 1 else 0 end)) + '|' + "
                                 "convert(nvarchar(10), max(case when isnull(NetQty,0) <= 0 and iCptDemandQty > 0 "
                                 "then 1 else 0 end)) from %1")
                      .arg(e2e::kitSession().ComponentTable())),
            QStringLiteral("1|1"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitwatch, KitwatchViewE2E, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// What the clerk sees of the outlook, saved as pictures in the clerk's
// language (zh-cn, en-us) when WARESIDE_SCREENSHOT_DIR names a folder (the
// test is skipped otherwise): the selection form, whose last column marks
// the closed orders; the view on a day with a purchase in transit; that
// figure's detail report; the print preview with its title.
using KitwatchLooksE2E = KitwatchViewE2EBase;

TEST_P(KitwatchLooksE2E, LooksOnScreen) {
  const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "WARESIDE_SCREENSHOT_DIR names no folder";
  const QString language = GetParam() == 0 ? QStringLiteral("zh-cn") : QStringLiteral("en-us");
  closePortal(false);
  account_.Close();
  ASSERT_NO_FATAL_FAILURE(openPortal(today(), language));
  host::defaultHostHelper().setLanguageRegion(language);
  const auto save = [&](QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name + QLatin1Char('_') + language + QStringLiteral(".png"))));
  };
  kitwatch::Session& s = e2e::kitSession();
  s.messageSink = [this](const QString& m) { messages_ << m; };
  const bool opened = e2e::queryKitting(*portal_, 0, [&](kitwatch::FrmQlzw& form) {
    save(form, QStringLiteral("kitwatch_selection"));
    form.hide();
    form.selectAll();
    return true;
  });
  auto* v = opened ? dynamic_cast<kitwatch::frmQlzw_View2*>(s.g_frmView) : nullptr;
  ASSERT_NE(v, nullptr) << messages_.join('\n').toStdString();
  v->window()->resize(1280, 760);
  int row = 0;
  for (int day = 0; day < 31 && row == 0; ++day) {
    for (int r = 2; r < v->componentRows() && row == 0; ++r)
      if (!v->componentCell(r, QStringLiteral("DDZT")).trimmed().isEmpty()) row = r;
    if (row == 0) v->ToolbarCommand(QStringLiteral("PageDown"));
  }
  ASSERT_GT(row, 0) << "no day shows a purchase in transit";
  save(*v->window(), QStringLiteral("kitwatch_view"));
  host::report::setReportObserver([&](const host::report::ReportRequest&, QWidget* window) {
    window->resize(1000, 500);
    save(*window, QStringLiteral("kitwatch_in_transit_detail"));
    window->close();
  });
  v->BodyGrid_DblClick(row, QStringLiteral("DDZT"));
  script_.answerDialog(
      [&](QDialog& dialog) {
        dialog.resize(1200, 780);
        dialog.show();
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
          preview->updatePreview();
          preview->setViewMode(QPrintPreviewWidget::SinglePageView);
          preview->fitToWidth();
        }
        save(dialog, QStringLiteral("kitwatch_preview"));
        return int(QDialog::Accepted);
      },
      QStringLiteral("QPrintPreviewDialog"));
  v->ToolbarCommand(QStringLiteral("Preview"));
  host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitwatch, KitwatchLooksE2E, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "zhCN" : "enUS"); });

using KitwatchViewWalkE2E = KitwatchViewE2EBase;

TEST_P(KitwatchViewWalkE2E, LevelsReportsRecomputePreviewAndExport) {
  kitwatch::frmQlzw_View2* v = queryKind(GetParam());
  ASSERT_NE(v, nullptr) << messages_.join('\n').toStdString();
  QPointer<QWidget> alive(v);

  // Level 2: the materials two levels below the products, each a component
  // of a BOM whose parent is a component of a product's BOM.
  v->chkLowestLevel().setChecked(false);
  v->TxtLevel().setText(QStringLiteral("2"));
  v->cmdLevel_Click();
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  EXPECT_FALSE(
      first(QStringLiteral("select top 1 CompoPartId from %1").arg(e2e::kitSession().ComponentTable())).isEmpty());
  EXPECT_EQ(
      first(QStringLiteral("select top 1 c.CompoPartId from %1 c where not exists (select 1 from bom_opcomponent oc "
                           "inner join bom_parent bp on bp.BomId = oc.BomId inner join bom_opcomponent oc1 on "
                           "oc1.ComponentId = bp.ParentId inner join %2 d on d.bomid = oc1.BomId where oc.ComponentId "
                           "= c.CompoPartId)")
                .arg(e2e::kitSession().ComponentTable(), e2e::kitSession().ProductDemandTable())),
      QString());

  // The level report of that level, shown by the report engine under a
  // title in the clerk's language (the account stores it in Chinese).
  host::defaultHostHelper().setLanguageRegion(QStringLiteral("en-us"));
  v->cmdLevelReport_Click();
  host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
  ASSERT_EQ(reports_.size(), 1u) << messages_.join('\n').toStdString();
  EXPECT_EQ(reports_[0].name, QLatin1String(kitwatch::kLevelReport));
  EXPECT_GT(reports_[0].rows, 1);
  EXPECT_TRUE(titles_.value(0).startsWith(QLatin1String("Kitting level report"))) << titles_.value(0).toStdString();

  // Back to the lowest level; a day with materials.
  v->chkLowestLevel().setChecked(true);
  v->cmdLevel_Click();
  for (int day = 0; day < 31 && v->componentRows() <= 2; ++day) v->ToolbarCommand(QStringLiteral("PageDown"));
  ASSERT_GT(v->componentRows(), 2);

  // A priority changed in the product list and a recompute: the last
  // product now goes first in the demand.
  const int last = v->productList().rows() - 1;
  ASSERT_GT(last, 1);
  const QString lastOrder = v->productList().TextMatrix(last, QStringLiteral("cSOcode"));
  const QString lastItem = v->productList().TextMatrix(last, QStringLiteral("cInvCode"));
  for (int r = 1; r <= last; ++r)
    v->productList().setTextMatrix(r, QStringLiteral("iPriority"), QString::number(r == last ? 1 : r + 1));
  v->ToolbarCommand(QStringLiteral("Outlook"));
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  EXPECT_EQ(first(QStringLiteral("select top 1 cSoCode + '|' + ParentInvCode from %1 order by Priority")
                      .arg(e2e::kitSession().ProductDemandTable())),
            lastOrder + QLatin1Char('|') + lastItem);
  for (int day = 0; day < 31 && v->componentRows() <= 2; ++day) v->ToolbarCommand(QStringLiteral("PageDown"));
  ASSERT_GT(v->componentRows(), 2);

  // Drill-down on a material's reserved stock: the stock detail report.
  v->BodyGrid_DblClick(2, QStringLiteral("YLKC"));
  ASSERT_EQ(reports_.size(), 2u) << messages_.join('\n').toStdString();
  EXPECT_EQ(reports_[1].name, QLatin1String(kitwatch::kStockDetailReport));

  // The Detail button: the clerk chooses the production report.
  script_.answerDialog(2, QStringLiteral("frmRptSel"));
  v->ToolbarCommand(QStringLiteral("Detail"));
  ASSERT_EQ(reports_.size(), 3u) << messages_.join('\n').toStdString();
  EXPECT_EQ(reports_[2].name, QLatin1String(kitwatch::kProductionDetailReport));

  // The print preview: the control lays both lists out on landscape pages
  // with ink on them.
  int pages = 0;
  bool landscape = false, inked = false;
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        if (!preview) return int(QDialog::Rejected);
        preview->updatePreview();
        pages = preview->pageCount();
        landscape = preview->orientation() == QPageLayout::Landscape;
        preview->resize(1000, 800);
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->fitInView();
        const QImage image = preview->grab().toImage();
        for (int y = 0; y < image.height() && !inked; y += 2)
          for (int x = 0; x < image.width() && !inked; x += 2) inked = qGray(image.pixel(x, y)) < 60;
        return int(QDialog::Accepted);
      },
      QStringLiteral("QPrintPreviewDialog"));
  v->ToolbarCommand(QStringLiteral("Preview"));
  EXPECT_GE(pages, 1);
  EXPECT_TRUE(landscape);
  EXPECT_TRUE(inked);

  // The export of the materials to CSV: the file lists the view's materials.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("materials.csv"));
  script_.answerDialog(
      [&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(path);
        return int(QDialog::Accepted);
      },
      QStringLiteral("QFileDialog"));
  v->ToolbarMenuCommand(QStringLiteral("Output"), QStringLiteral("output2"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(file.readAll());
  for (const QString& code : componentCodes(*v)) EXPECT_TRUE(written.contains(code)) << code.toStdString();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  EXPECT_TRUE(alive);
}

INSTANTIATE_TEST_SUITE_P(Kitwatch, KitwatchViewWalkE2E, ::testing::Values(0, 1),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
