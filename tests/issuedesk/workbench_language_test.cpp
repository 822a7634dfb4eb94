// The workbench in the login's language: the filter header's labels, the
// lists' column headers and the toolbar's buttons come in the user's
// language where the account (or the program's texts) hold them.

#include "support.h"

#include "host/services/account/login.h"
#include "host/services/core/host_helper_service.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/forms/frm_refer.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/toolbar_strip.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QPushButton>

namespace issuedesktest {
namespace {

class WorkbenchLanguageTest : public EntryFixture {
 protected:
  void TearDown() override {
    host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
    EntryFixture::TearDown();
  }
  // Logs in in `language`, as the portal does: the host's texts follow it.
  void logInIn(const QString& language) {
    host::defaultHostHelper().setLanguageRegion(language);
    QString error;
    login_ = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2024-06-03"), language, &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    ASSERT_TRUE(facade_->Login(login_));
  }
  static QString label(const hostapi::VoucherHead& head, const QString& field) {
    for (int i = 0; i < head.itemCount(); ++i)
      if (head.ItemState(i).sFieldname.compare(field, Qt::CaseInsensitive) == 0) return head.ItemState(i).caption;
    return QStringLiteral("<none>");
  }
  static QString heading(const hostapi::VouchList& list, const QString& field) {
    const int col = list.GridColIndex(field);
    return col < 0 ? QStringLiteral("<none>") : list.TextMatrix(0, col);
  }
  static QString button(const pickgrid::RefMakeVouchOfNq& grid, const QString& key) {
    for (const pickgrid::StripButton& b : grid.Toolbar())
      if (b.key.compare(key, Qt::CaseInsensitive) == 0) return b.caption;
    return QStringLiteral("<none>");
  }
  // The model of the head list's grid, sum line included.
  static const QAbstractItemModel* headModel(const pickgrid::RefMakeVouchOfNq& grid) {
    const auto* view = dynamic_cast<const QAbstractItemView*>(&grid.HeadList());
    return view ? view->model() : nullptr;
  }
  static QString menuEntry(const pickgrid::RefMakeVouchOfNq& grid, const QString& key, std::size_t index) {
    for (const pickgrid::StripButton& b : grid.Toolbar())
      if (b.key.compare(key, Qt::CaseInsensitive) == 0 && index < b.menu.size()) return b.menu[index].caption;
    return QStringLiteral("<none>");
  }
};

TEST_F(WorkbenchLanguageTest, LabelsColumnHeadersAndButtonsFollowTheLogin) {
  struct Case {
    const char* language;
    const char16_t* orderLabel;      // the header's production order field
    const char16_t* componentLabel;  // the header's component code field
    const char16_t* orderHeading;    // the order list's order number column
    const char16_t* itemHeading;     // the component list's component code column
    const char16_t* resultHeading;   // the result list's batch column
    const char16_t* filterButton;
    const char16_t* stockButton;    // the control's own caption
    const char16_t* stockAllEntry;  // and the second entry of its menu
    const char16_t* queryButton;    // the filter header's own button
    const char16_t* firstBox;       // the layout document's boxes and buttons
    const char16_t* makeButton;
    const char16_t* title;         // the window's title
    const char16_t* secondForm;    // a message box of the entry form
    const char16_t* messageTitle;  // and its title
    const char16_t* sumLine;       // the caption of the lists' sum line
  };
  const Case cases[] = {
      {"en-us", u"Production order no.", u"Component code", u"Production order no.", u"Component code", u"Batch",
       u"Filter", u"Stock", u"Search stock for all lines", u"Query", u"By usage", u"Make vouchers",
       u"Issue by production order", u"Only one issue workbench window can be open at a time!", u"Inventory Management",
       u"Total"},
      {"zh-tw", u"生產訂單號", u"子件編碼", u"生產訂單號", u"子件編碼", u"批號", u"過濾", u"庫存", u"批量搜尋庫存",
       u"查詢", u"按用量發料", u"生單", u"依生產訂單發料", u"批量發料視窗不能同時開啟多個！", u"庫存管理", u"合計"},
      {"zh-cn", u"生产订单号", u"子件编码", u"生产订单号", u"子件编码", u"批号", u"过滤", u"库存", u"批量搜索库存",
       u"查询", u"按用量发料", u"生单", u"按生产订单发料", u"批量发料窗体不能同时打开多个！", u"库存管理", u"合计"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    logInIn(QString::fromLatin1(c.language));
    issuedesk::frmRefer* form = openMode(0);
    ASSERT_NE(form, nullptr);
    pickgrid::RefMakeVouchOfNq& grid = form->grid();
    EXPECT_EQ(label(grid.VoucherObject(), QStringLiteral("mocode")), QString::fromUtf16(c.orderLabel));
    EXPECT_EQ(label(grid.VoucherObject(), QStringLiteral("m_invcode")), QString::fromUtf16(c.componentLabel));
    EXPECT_EQ(heading(grid.HeadList(), QStringLiteral("mocode")), QString::fromUtf16(c.orderHeading));
    EXPECT_EQ(heading(grid.BodyList(), QStringLiteral("invcode")), QString::fromUtf16(c.itemHeading));
    EXPECT_EQ(heading(grid.ResultList(), QStringLiteral("cbatch")), QString::fromUtf16(c.resultHeading));
    EXPECT_EQ(button(grid, QStringLiteral("tlbFilter")), QString::fromUtf16(c.filterButton));
    EXPECT_EQ(button(grid, QStringLiteral("tlbSskc")), QString::fromUtf16(c.stockButton));
    EXPECT_EQ(menuEntry(grid, QStringLiteral("tlbSskc"), 1), QString::fromUtf16(c.stockAllEntry));
    const auto* query = grid.findChild<QPushButton*>(QStringLiteral("btnQuery"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->text(), QString::fromUtf16(c.queryButton));
    const QCheckBox* firstBox = grid.KoCheckBox(1);
    ASSERT_NE(firstBox, nullptr);
    EXPECT_EQ(firstBox->text(), QString::fromUtf16(c.firstBox));
    EXPECT_EQ(button(grid, QStringLiteral("sd")), QString::fromUtf16(c.makeButton));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf16(c.title));
    // The head list's sum line, under its data rows.
    const QAbstractItemModel* model = headModel(grid);
    ASSERT_NE(model, nullptr);
    grid.HeadList().setSumStyle(2);
    EXPECT_EQ(model->data(model->index(model->rowCount() - 1, 0)).toString(), QString::fromUtf16(c.sumLine));
    // A second workbench is refused in a message box of the login's language.
    EXPECT_EQ(openMode(1), form);
    ASSERT_FALSE(script_.calls().empty());
    EXPECT_EQ(script_.calls().back().prompt, QString::fromUtf16(c.secondForm));
    EXPECT_EQ(script_.calls().back().title, QString::fromUtf16(c.messageTitle));
    closeReferForm();
  }
}

}  // namespace
}  // namespace issuedesktest
