// The refer grid control's parts stand where the geometry rules put them,
// and the control stays usable: no part covers another, the lists fill the
// height, and the drag bars move their neighbours.

#include "pickgrid/geometry.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include "pickgrid/list_support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/refer/refer_object.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

using namespace pickgridtest;
using pickgrid::ListKind;
using pickgrid::RefMakeVouchOfNq;

// Shows the control at 1100 x 640 with the refer object's layout and two lines in each list, so
// the parts have real positions when a test reads them.
class RefMakeVouchGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    // Set before the control is made and removed after it is destroyed, so its whole life runs
    // with the temporary directory in the environment.
    qputenv("WARESIDE_CONFIG_DIR", config.path().toUtf8());
    control = std::make_unique<RefMakeVouchOfNq>();
    control->resize(1100, 640);
    control->show();
    int mode = 0;
    ASSERT_TRUE(layout.loadXML(host::refer::ReferObject(0).ControlXmlString(mode)));
    control->Init(false, columnSet(), layout, 20, 1, 1, columnSet(), columnSet());
    const QString rows = stockList(row("", "M01", "螺栓", "01", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2"));
    for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result})
      control->list(kind).VouchList().SetListDom(listdoc::ListDoc::fromXml(rows).document());
    QApplication::processEvents();
  }
  void TearDown() override {
    control.reset();
    qunsetenv("WARESIDE_CONFIG_DIR");
  }
  QWidget* child(const char* name) const { return control->findChild<QWidget*>(QString::fromLatin1(name)); }
  int toolbarHeight() const { return control->KoToolbar().widget()->height(); }
  // Every shown part of the filter header and the lists.
  std::vector<QWidget*> shownParts() const {
    std::vector<QWidget*> parts = {control->dateCaption(),
                                   control->Getckrq(),
                                   control->dateButton(),
                                   control->warehouseCaption(),
                                   control->Getckck(),
                                   control->warehouseButton(),
                                   control->queryButton(),
                                   control->KoShowBody(),
                                   control->pageSizeBox(),
                                   &control->list(ListKind::Head),
                                   &control->list(ListKind::Body),
                                   &control->list(ListKind::Result),
                                   control->KoToolbar().widget()};
    // The layout's boxes are numbered from 1, and KoCheckBox answers null past the last one, which
    // ends the loop.
    for (int k = 1; control->KoCheckBox(k) != nullptr; ++k) parts.push_back(control->KoCheckBox(k));
    return parts;
  }

  QTemporaryDir config;
  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
  xml::DomDocument layout;
  std::unique_ptr<RefMakeVouchOfNq> control;
};

TEST_F(RefMakeVouchGeometry, TheListsStandWhereTheRulesPutThemAndFillTheHeight) {
  // The rules count in twips, 15 to a pixel, so pixel sizes are multiplied by 15 before they enter
  // a formula.
  const double tb = toolbarHeight() * 15.0;
  ASSERT_GT(tb, 0);
  // Head panel 1500 - 30 high under the toolbar; a = (9600 - tb - 1470) / 3.
  const double a = qRound((640 * 15.0 - tb - 1470) / 3);
  const QRect head = control->list(ListKind::Head).geometry();
  EXPECT_EQ(head.top(), qRound((tb + 1470) / 15));
  EXPECT_EQ(head.left(), 0);
  EXPECT_EQ(head.width(), 1100);
  // QRect::bottom() is the last pixel row inside the rectangle, so the edge itself is bottom() +
  // 1. The checks below use the same + 1 where two parts must touch.
  EXPECT_EQ(head.bottom() + 1, qRound((tb + 1470 + a + 220) / 15));
  // Rounding from twips may make the two heights differ by one pixel.
  EXPECT_LE(std::abs(control->list(ListKind::Body).geometry().height() - head.height()), 1);
  EXPECT_EQ(control->headPanelArea()->geometry(), QRect(0, toolbarHeight(), 600, 98));
  const QRect result = control->list(ListKind::Result).geometry();
  EXPECT_EQ(result.bottom() + 1, 640 - 10);  // 150 twips free under the result list
  for (const char* bar : {"Splitter", "Splitter1", "SplitterV"}) EXPECT_EQ(child(bar)->height(), 2) << bar;
  EXPECT_EQ(child("SplitterV")->y(), head.top());
  EXPECT_EQ(child("Splitter")->y(), head.bottom() + 1);
  EXPECT_EQ(child("Splitter1")->y(), control->list(ListKind::Body).geometry().bottom() + 1);
  EXPECT_EQ(result.top(), child("Splitter1")->geometry().bottom() + 1);

  // The header row by the rules: the page-size box ends 500 twips before the
  // right edge (where the hidden style box starts), its caption ends where
  // it begins, the show-body box ends 1000 twips before the caption.
  EXPECT_EQ(control->pageSizeBox()->geometry().right() + 1, 1100 - 33);
  // Nine layout rows (not four): the captions 2000 twips left of the show-body box.
  EXPECT_EQ(control->dateCaption()->x(), control->KoShowBody()->x() - 133);
  EXPECT_EQ(control->warehouseCaption()->y() - control->dateCaption()->y(), 20);
  EXPECT_EQ(control->KoCheckBox(5)->pos(),
            QPoint(control->warehouseCaption()->x(), control->warehouseCaption()->y() + 20));
  EXPECT_EQ(control->KoCheckBox(6)->x(), control->KoCheckBox(5)->x() + 120);
}

TEST_F(RefMakeVouchGeometry, NoPartCoversAnotherAtUsualSizes) {
  for (const QSize size : {QSize(1100, 640), QSize(1280, 720), QSize(1600, 900), QSize(900, 600)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    control->resize(size);
    QApplication::processEvents();
    const std::vector<QWidget*> parts = shownParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // geometry() is relative to the parent widget, so these comparisons assume that the parts
      // have the control itself as their parent.
      EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
      // Starting at i + 1 tests each pair once. Rectangles that merely touch do not intersect, so
      // neighbours may stand edge to edge.
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
            << parts[i]->metaObject()->className() << " " << parts[i]->objectName().toStdString() << " / "
            << parts[j]->metaObject()->className() << " " << parts[j]->objectName().toStdString();
    }
  }
}

TEST_F(RefMakeVouchGeometry, DraggingASplitterMovesItsNeighboursWhileTheButtonIsDown) {
  QWidget* bar = child("Splitter");
  const QRect head = control->list(ListKind::Head).geometry();
  const QRect body = control->list(ListKind::Body).geometry();
  const QRect result = control->list(ListKind::Result).geometry();
  // y is measured from the bar's top at the time of the event, and the bar itself moves during the
  // drag. A release reports no button as held, as Qt does for a real one.
  auto mouse = [bar](QEvent::Type type, int y) {
    QMouseEvent e(type, QPointF(5, y), bar->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  // The event says that the left button is held, yet nothing may move: a drag begins with a press
  // on the bar, not with the button state of a move.
  mouse(QEvent::MouseMove, 30);  // not pressed: nothing moves
  EXPECT_EQ(control->list(ListKind::Head).geometry(), head);
  mouse(QEvent::MouseButtonPress, 0);
  mouse(QEvent::MouseMove, 30);
  EXPECT_EQ(control->list(ListKind::Head).geometry().height(), head.height() + 30);
  // The top edge goes down by 30 and the bottom stays, so what the head list gains the body list
  // loses, and the result list is left alone.
  EXPECT_EQ(control->list(ListKind::Body).geometry(), body.adjusted(0, 30, 0, 0));
  EXPECT_EQ(bar->y(), head.bottom() + 1 + 30);
  EXPECT_EQ(control->list(ListKind::Result).geometry(), result);
  // A move that would leave the body list no height does nothing.
  mouse(QEvent::MouseMove, body.height());
  EXPECT_EQ(control->list(ListKind::Body).geometry(), body.adjusted(0, 30, 0, 0));
  mouse(QEvent::MouseButtonRelease, 0);
  // The release has ended the drag, so this move is ignored and the 30 pixels gained before stay.
  mouse(QEvent::MouseMove, -20);
  EXPECT_EQ(control->list(ListKind::Head).geometry().height(), head.height() + 30);
}

// The lists keep the rectangles they had in the 1100 x 640 window although it grows to 1200 x 700.
// The rectangles are read after SetIsList(), since that call may itself move things.
TEST_F(RefMakeVouchGeometry, InListModeAResizeChangesOnlyTheHeadPanel) {
  control->SetIsList();
  const QRect head = control->list(ListKind::Head).geometry();
  const QRect result = control->list(ListKind::Result).geometry();
  control->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_EQ(control->headPanelArea()->height(), 400);  // 1500 x 4 twips
  EXPECT_EQ(control->list(ListKind::Head).geometry(), head);
  EXPECT_EQ(control->list(ListKind::Result).geometry(), result);
  EXPECT_FALSE(child("Splitter")->isVisible());
  EXPECT_FALSE(control->list(ListKind::Body).isVisible());
}

// A voucher format with n items, as the host's filter-header formats come.
QString headFormat(int n) {
  QString rows;
  // Items are numbered from 1, and arg(i) fills both %1 places: item 3 gets the field name cfield3
  // and a caption that ends in 3.
  for (int i = 1; i <= n; ++i) rows += QStringLiteral("<z:row FieldName='cfield%1' CardItemName='表头项目%1'/>").arg(i);
  return QStringLiteral(
             "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
             "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
             "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
             "<s:AttributeType name='FieldName' rs:number='1'><s:datatype dt:type='string' "
             "dt:maxLength='40'/></s:AttributeType>"
             "<s:AttributeType name='CardItemName' rs:number='2'><s:datatype dt:type='string' "
             "dt:maxLength='40'/></s:AttributeType>"
             "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>") +
         rows + QStringLiteral("</rs:data></xml>");
}

// The head panel's labels and boxes, in the panel widget's own pixels.
std::vector<QRect> headItemRects(QWidget* panel) {
  std::vector<QRect> rects;
  // Direct children only, so widgets inside a box are not counted. isVisible() stays true for an
  // item scrolled out of sight, so the count is the same whether or not the panel scrolls.
  for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible() && (qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr))
      rects.push_back(w->geometry());
  return rects;
}

TEST_F(RefMakeVouchGeometry, AHeadPanelOfTwentyOneItemsShowsThemAllApartAndTheListsFollowIt) {
  control->SetVouchDom(QVariant::fromValue(listdoc::ListDoc::fromXml(headFormat(21)).document()));
  ASSERT_EQ(control->VoucherObject().itemCount(), 21);
  QWidget* panel = control->VoucherObject().widget();
  QScrollArea* area = control->headPanelArea();
  // The sizes go up, down and up again on one control, so the panel must also shrink and regain
  // its scroll bar, not just grow.
  struct Case {
    QSize size;
    bool scrolls;  // too low a window: the panel stops at half the room and scrolls
  } const cases[] = {{QSize(1100, 360), true},
                     {QSize(1280, 720), false},
                     {QSize(1600, 900), false},
                     // The panel gives way to the filter parts on the right: two items a line
                     // need more than half the room.
                     {QSize(900, 600), true},
                     {QSize(900, 900), false},
                     {QSize(1100, 640), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
    control->resize(c.size);
    QApplication::processEvents();
    const std::vector<QRect> items = headItemRects(panel);
    ASSERT_EQ(items.size(), 42u);  // a caption and a box an item
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Measured against the full panel and not the part in view, so it holds while the panel
      // scrolls as well.
      EXPECT_TRUE(panel->rect().contains(items[i])) << i;
      for (std::size_t j = i + 1; j < items.size(); ++j) EXPECT_FALSE(items[i].intersects(items[j])) << i << " / " << j;
    }
    const QRect shown = area->geometry();
    EXPECT_GE(shown.height(), 98);  // never lower than the rules' 1470 twips
    // A scroll bar maximum above 0 means that the panel is higher than the area that shows it.
    EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
    if (!c.scrolls) {
      // All of the panel is in view: every item lies inside the shown area.
      for (const QRect& r : items) EXPECT_TRUE(shown.contains(r.translated(panel->mapTo(control.get(), QPoint(0, 0)))));
    }
    // The lists follow the panel's height: the head list starts right under it, while the result
    // list still ends 10 pixels above the control's lower edge.
    EXPECT_EQ(control->list(ListKind::Head).geometry().top(), shown.bottom() + 1);
    EXPECT_EQ(control->list(ListKind::Result).geometry().bottom() + 1, c.size.height() - 10);
  }
  const QImage image = control->grab().toImage();
  ASSERT_FALSE(image.isNull());
  ASSERT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("pickgrid_refmakevouch_head21.png"))));
}

// The picture is saved for viewing and compared with nothing; the test fails if the image is empty
// or cannot be written.
TEST_F(RefMakeVouchGeometry, Picture) {
  control->resize(1280, 720);
  QApplication::processEvents();
  const QImage image = control->grab().toImage();
  ASSERT_FALSE(image.isNull());
  ASSERT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("pickgrid_refmakevouch_1280.png"))));
}

}  // namespace
