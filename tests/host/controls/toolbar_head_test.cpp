/*
 * Drives the toolbar and the voucher head panel by calls, records the events they raise as lines
 * of text, and compares those lines with the expected order and keys. The toolbar tests set the
 * strip from sampleStrip, then click, disable or cancel by key or position. The head tests fill a
 * panel from a format recordset or from the columns of a list document, then read values back by
 * field name and from the document the panel hands out. Events go to a log object that has to be
 * set before the action under test. Pictures are judged by their drawn pixels, and the last tests
 * create both controls through hostapi and render them together.
 */
#include "host/controls/grid_support.h"
#include "host/ui/controls/host_pictures.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/controls/toolbar_widget.h"
#include "host/ui/controls/voucher_head_widget.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using hostapi::ButtonStrip;
using hostapi::ToolButton;

// Each event becomes one line: its kind, the type number, the button key and the menu key. A click
// on the button itself has no menu key, so its line ends in a blank, as in "cmd 0 tlbPrint ".
// Expected texts need that blank.
struct ToolbarLog : hostapi::KoToolbarEvents {
  QStringList log;
  void OnCommand(int enumType, const QString& b, const QString& m) override {
    log << QStringLiteral("cmd %1 %2 %3").arg(enumType).arg(b, m);
  }
  void OnPreCommand(int enumType, const QString& b, const QString& m) override {
    log << QStringLiteral("pre %1 %2 %3").arg(enumType).arg(b, m);
  }
};

// Positions count from 1 and include the separator: tlbPrint is 1, the separator 2, tlbSel 3 and
// tlbNext 4. tlbPrint has the drop-down style but no menu items, and the second item of tlbSel is
// disabled; the tests rely on both.
ButtonStrip sampleStrip() {
  ButtonStrip strip;
  strip.buttons.push_back({"tlbPrint", "打印", "", "printer", hostapi::tbrDropdown, true, true, {}});
  strip.buttons.push_back({"", "", "", "", hostapi::tbrSeparator, true, true, {}});
  strip.buttons.push_back({"tlbSel",
                           "全选",
                           "",
                           "tblsel",
                           hostapi::tbrDropdown,
                           true,
                           true,
                           {{"tlbHead", "父件选择", true, true}, {"tlbBody", "所属子件", false, true}}});
  strip.buttons.push_back({"tlbNext", "下页", "", "tlbnext", hostapi::tbrDefault, true, true, {}});
  return strip;
}

TEST(KoToolbar, PositionsCountSeparatorsAndKeysIgnoreCase) {
  const ButtonStrip strip = sampleStrip();
  EXPECT_EQ(strip.indexOf("TLBSEL"), 3);
  EXPECT_EQ(strip.indexOf("tlbNext"), 4);
  // 0 means not found, which can't be mistaken for a button since positions start at 1. An empty
  // key finds nothing either, although the separator's own key is empty.
  EXPECT_EQ(strip.indexOf("missing"), 0);
  EXPECT_EQ(strip.indexOf(""), 0);
}

TEST(KoToolbar, ClicksBecomeCommandsWithButtonAndMenuKeys) {
  host::KoToolbarWidget bar;
  ToolbarLog events;
  bar.setEvents(&events);
  bar.SetToolbar(sampleStrip());
  bar.SetDisplayStyle(1);
  bar.Refresh();

  // A button reports type 0. A menu pick reports a pre-command of type 0 for opening the menu,
  // then a command of type 1 for the item. The keys come back as the strip spells them, not as the
  // caller did: "tlbprint" is logged as tlbPrint.
  bar.clickButton("tlbprint");
  bar.clickMenu("tlbSel", "TLBHEAD");
  bar.clickMenu("tlbSel", "tlbBody");  // a disabled item: the menu opens, nothing is chosen
  bar.clickButton("missing");
  EXPECT_EQ(events.log, QStringList({"cmd 0 tlbPrint ", "pre 0 tlbSel ", "cmd 1 tlbSel tlbHead", "pre 0 tlbSel "}));
}

TEST(KoToolbar, ButtonMenusTellWhatADropDownShows) {
  host::KoToolbarWidget bar;
  bar.SetToolbar(sampleStrip());
  const std::vector<hostapi::ButtonMenu> sel = bar.ButtonMenus(3);
  ASSERT_EQ(sel.size(), 2u);
  EXPECT_EQ(sel[0].key, QStringLiteral("tlbHead"));
  EXPECT_EQ(sel[0].text, QStringLiteral("父件选择"));
  EXPECT_TRUE(sel[0].enabled);
  EXPECT_EQ(sel[1].key, QStringLiteral("tlbBody"));
  EXPECT_FALSE(sel[1].enabled);
  // 0 and 5 lie outside the strip, 2 is the separator, and 1 and 4 have no items. All of them give
  // an empty list instead of failing.
  for (const int index : {0, 1, 2, 4, 5}) EXPECT_TRUE(bar.ButtonMenus(index).empty()) << index;
  // A strip shown anew with an item more shows it.
  ButtonStrip more = sampleStrip();
  // The vector counts from 0, so buttons[0] is the button at position 1 asked for below.
  more.buttons[0].menus.push_back({"tlbBody", "复杂过滤条件", true, true});
  bar.SetToolbar(more);
  ASSERT_EQ(bar.ButtonMenus(1).size(), 1u);
  EXPECT_EQ(bar.ButtonMenus(1)[0].text, QStringLiteral("复杂过滤条件"));
}

TEST(KoToolbar, APreCommandHandlerMayTakeTheDropDownsPlace) {
  // Logs like its base and, when told to, calls the toolbar back from inside the handler, while
  // the drop-down is just opening.
  struct Canceller : ToolbarLog {
    hostapi::KoToolbar* bar = nullptr;
    bool cancel = false;
    void OnPreCommand(int enumType, const QString& b, const QString& m) override {
      ToolbarLog::OnPreCommand(enumType, b, m);
      if (cancel) bar->cancelDropDown();
    }
  };
  host::KoToolbarWidget bar;
  Canceller events;
  events.bar = &bar;
  bar.setEvents(&events);
  bar.SetToolbar(sampleStrip());
  bar.show();
  // The widget's own action list counts from 0, separator included, so 2 is the tlbSel button at
  // position 3.
  QMenu* dropDown = bar.actions().value(2)->menu();
  ASSERT_NE(dropDown, nullptr);
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    events.cancel = cancel;
    // popup returns at once, where exec would wait for a person to choose.
    dropDown->popup(QPoint(0, 0));
    // Visibility is read after a round of events, so a menu taken down shortly after the handler
    // counts as cancelled too.
    QApplication::processEvents();
    EXPECT_EQ(dropDown->isVisible(), !cancel);
    dropDown->hide();
  }
  // Both openings report one pre-command each; cancelling neither hides the report nor adds a
  // command.
  EXPECT_EQ(events.log, QStringList({"pre 0 tlbSel ", "pre 0 tlbSel "}));
  // A scripted pick of an item is still reported after a cancelling handler.
  events.log.clear();
  // `cancel` is still true from the loop's last round, which is what makes this a pick after a
  // cancelling handler.
  bar.clickMenu("tlbSel", "tlbHead");
  EXPECT_EQ(events.log, QStringList({"pre 0 tlbSel ", "cmd 1 tlbSel tlbHead"}));
}

TEST(HostPictures, EveryNumberTheComponentsUseHasAPictureAndOthersNone) {
  const int used[] = {1,   111, 144, 154, 160, 214, 215,  216,  217,  218,  307,  309,  312,  314, 347,
                      323, 324, 326, 331, 375, 396, 1100, 1102, 1117, 1118, 1126, 1133, 1139, 1174};
  for (const int number : used) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(host::hasHostPicture(number));
    // Either format has to give a picture of its own for every number.
    for (const int format : {0, 1}) {
      const QImage image = host::hostPicture(number, format).pixmap(16, 16).toImage();
      ASSERT_FALSE(image.isNull());
      int inked = 0;
      // Counts the pixels that aren't fully transparent. An icon can be non-null and still blank,
      // which the null check alone would let through.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
      EXPECT_GT(inked, 10);  // something is drawn
    }
  }
  // Unknown numbers, zero and negative ones included, give a null icon rather than a substitute. 2
  // lies between numbers that do have pictures, so a lookup of the nearest one would fail here.
  for (const int number : {0, -1, 2, 999, 100000}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(host::hasHostPicture(number));
    EXPECT_TRUE(host::hostPicture(number).isNull());
  }
}

TEST(KoToolbar, ButtonsTakeTheirPicturesFromTheImageListAndAPathWins) {
  host::KoToolbarWidget bar;
  hostapi::ImageList images;
  // The first argument is the place to insert at, counted from 1. printer goes in first, TBLSEL
  // takes place 1 and moves it to the second, and tlbnext, asked for at 9, lands third. ListImages
  // itself counts from 0.
  images.add(1, "printer", 314, 1);
  images.add(1, "TBLSEL", 216, 0);    // before printer
  images.add(9, "tlbnext", 1133, 1);  // past the end: appended
  ASSERT_EQ(images.ListImages.size(), 3u);
  EXPECT_EQ(images.ListImages[0].key, "TBLSEL");
  EXPECT_EQ(images.ListImages[2].key, "tlbnext");
  // Keys match in any case, so the button's "tblsel" finds the entry added as "TBLSEL". An empty
  // key finds none, which keeps buttons without a picture key plain.
  ASSERT_NE(images.find("tblsel"), nullptr);
  EXPECT_EQ(images.find("tblsel")->resource, 216);
  EXPECT_EQ(images.find(""), nullptr);
  bar.SetImageList(images);
  bar.SetToolbar(sampleStrip());
  // The list is given before the strip. Position 2 is left out as it is the separator.
  for (const int position : {1, 3, 4}) EXPECT_FALSE(bar.actionAt(position)->icon().isNull()) << position;
  QTemporaryDir dir;
  const QString path = dir.filePath("next.png");
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(path));
  // The path belongs to the button's key and not to the strip, so it outlives the empty image list
  // and the new strip below. The print button, which had only the list, loses its picture.
  bar.SetImage("tlbNext", path);
  bar.SetImageList({});
  bar.SetToolbar(sampleStrip());
  EXPECT_TRUE(bar.actionAt(1)->icon().isNull());
  // A pixel in the middle of the 16 by 16 picture, red only if the file's image was used.
  EXPECT_EQ(bar.actionAt(4)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(KoToolbar, ButtonEnableGoesByPosition) {
  host::KoToolbarWidget bar;
  ToolbarLog events;
  bar.setEvents(&events);
  bar.SetToolbar(sampleStrip());
  bar.SetButtonEnable(4, false);
  // Were a position past the end not ignored, this could reach beyond the four buttons or change a
  // wrong one; both checks below would show the latter.
  bar.SetButtonEnable(99, false);  // outside the strip: ignored
  EXPECT_FALSE(bar.buttonEnabled(4));
  EXPECT_TRUE(bar.buttonEnabled(3));
  bar.clickButton("tlbNext");
  // Clicking a disabled button by call raises no event, just as the mouse wouldn't.
  EXPECT_TRUE(events.log.isEmpty());
  bar.SetButtonEnable(4, true);
  bar.clickButton("tlbNext");
  EXPECT_EQ(events.log, QStringList({"cmd 0 tlbNext "}));
  // A strip set again keeps what it says, with the menus as given.
  ButtonStrip plain = sampleStrip();
  // button() gives access to the entry inside this copy; sampleStrip builds a new strip on each
  // call, so other tests don't see the change.
  plain.button("tlbSel")->menus.clear();
  plain.button("tlbSel")->style = hostapi::tbrDefault;
  bar.SetToolbar(plain);
  // The second strip replaces the first: the old drop-down must not remain on a button that no
  // longer has items.
  EXPECT_EQ(bar.actionAt(3)->menu(), nullptr);
  EXPECT_NE(bar.actionAt(1), nullptr);
  EXPECT_TRUE(bar.actionAt(2)->isSeparator());
}

TEST(KoToolbar, ButtonGeometryOfAShownToolbar) {
  host::KoToolbarWidget bar;
  bar.SetToolbar(sampleStrip());
  bar.resize(400, 50);
  bar.show();
  // Sizes are settled only once the bar is shown and its layout events have run, so the geometry
  // is read after this.
  QApplication::processEvents();
  const hostapi::ButtonGeometry print = bar.buttonGeometry("tlbPrint");
  const hostapi::ButtonGeometry next = bar.buttonGeometry("tlbNext");
  EXPECT_GT(print.width, 0);
  EXPECT_GT(print.height, 0);
  EXPECT_GT(next.left, print.left);
  const hostapi::ButtonGeometry none = bar.buttonGeometry("missing");
  // An unknown key gives a width of 0, which a caller can test for.
  EXPECT_EQ(none.width, 0);
}

// Plays the form's side. CellCheck notes the text before judging it, so refused texts appear in
// the log as well, and it refuses by setting bChanged to 0. BrowUser hands back browseAnswer,
// where empty means that nothing was picked.
struct HeadLog : hostapi::VoucherHeadEvents {
  QStringList log;
  QString browseAnswer;
  void BrowUser(int& index, QString& retValue) override {
    log << QStringLiteral("BrowUser %1").arg(index);
    retValue = browseAnswer;
  }
  void CellCheck(int& index, QString& retValue, int& bChanged) override {
    log << QStringLiteral("CellCheck %1 %2").arg(index).arg(retValue);
    if (retValue.startsWith("bad")) bChanged = 0;
  }
};

// A list document that declares its columns but holds no row.
QString headTemplate() { return gridtest::listDocument(""); }

TEST(VoucherHead, ItemsFromAFormatRecordsetAndValuesFromAddNew) {
  // A format recordset: one row an item.
  const QString formatXml =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='FieldName'><s:datatype dt:type='string' dt:maxLength='40'/></s:AttributeType>"
      "<s:AttributeType name='CardItemName'><s:datatype dt:type='string' dt:maxLength='40'/></s:AttributeType>"
      "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>"
      "<z:row FieldName='cInvCode' CardItemName='存货编码'/><z:row FieldName='dDate'/><z:row CardItemName='no field'/>"
      "</rs:data></xml>";
  db::Recordset format;
  format.Open(listdoc::ListDoc::fromXml(formatXml).document());
  host::VoucherHeadWidget head;
  head.LoadFormat(&format);
  head.setVoucherMode(1);
  // Three rows give two items: the one without FieldName is skipped. dDate has no CardItemName and
  // takes its field name as caption.
  ASSERT_EQ(head.itemCount(), 2);
  EXPECT_EQ(head.ItemState(0, 0).sFieldname, "cInvCode");
  EXPECT_EQ(head.ItemState(0).caption, "存货编码");
  EXPECT_EQ(head.ItemState(1).caption, "dDate");
  // Item numbers run from 0 to 1 here; one past the end throws instead of returning a blank item.
  EXPECT_THROW(head.ItemState(2), std::out_of_range);
  EXPECT_EQ(head.VoucherMode(), 1);

  xml::DomDocument out;
  // The template has no row, so AddNew makes one. It also fills `out`, checked at the end to hold
  // that single row.
  head.AddNew(0, listdoc::ListDoc::fromXml(headTemplate()).document(), &out);
  EXPECT_EQ(head.headerText("CINVCODE"), "");
  head.setHeaderText("cinvcode", "A01");
  // Setting a field the panel doesn't have is ignored and adds no item; reading it gives an empty
  // text.
  head.setHeaderText("missing", "x");
  EXPECT_EQ(head.headerText("cInvCode"), "A01");
  EXPECT_EQ(head.headerText("missing"), "");

  const listdoc::ListDoc dom(head.GetHeadDom());
  ASSERT_EQ(dom.rowCount(), 1);
  // The substitute text tells a missing attribute from an empty one, so a failure shows which of
  // the two it was.
  EXPECT_EQ(dom.rows().item(0).getAttribute(u"cInvCode").value_or("<null>"), "A01");
  // The columns come from the template, not from the two-item format, so fields without a box
  // still stand in the document handed out.
  EXPECT_EQ(dom.columnNames(), listdoc::ListDoc::fromXml(headTemplate()).columnNames());
  EXPECT_EQ(listdoc::ListDoc(out).rowCount(), 1);
}

// A panel of many items asks for the height that shows them all; laid out at
// that height no caption or box covers another, at any width.
TEST(VoucherHead, PreferredHeightHoldsAllItemsApart) {
  QString rows;
  for (int i = 1; i <= 21; ++i)
    rows += QStringLiteral("<z:row FieldName='cfield%1' CardItemName='表头项目%1'/>").arg(i);
  const QString formatXml =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='FieldName'><s:datatype dt:type='string' dt:maxLength='40'/></s:AttributeType>"
      "<s:AttributeType name='CardItemName'><s:datatype dt:type='string' dt:maxLength='40'/></s:AttributeType>"
      "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>" +
      rows + "</rs:data></xml>";
  db::Recordset format;
  format.Open(listdoc::ListDoc::fromXml(formatXml).document());
  QWidget window;
  // The window owns the panel and deletes it when the test ends.
  auto* head = new host::VoucherHeadWidget(&window);
  head->LoadFormat(&format);
  ASSERT_EQ(head->itemCount(), 21);
  window.show();
  // Widths go from wide to narrow, so each height is compared with that of the next wider panel.
  int previous = 0;
  for (const int width : {900, 600, 400, 250}) {
    SCOPED_TRACE(width);
    const int height = head->preferredHeight(width);
    EXPECT_GE(height, previous);  // narrower: as many lines or more
    previous = height;
    // The panel gets exactly the height it asked for, so a value too small would push items out of
    // its rectangle or onto each other.
    head->setGeometry(0, 0, width, height);
    QApplication::processEvents();
    std::vector<QRect> rects;
    for (int i = 0; i < head->itemCount(); ++i) rects.push_back(head->itemRect(i));
    // Starting j after i compares each pair once and never a rectangle with itself.
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(head->rect().contains(rects[i])) << i;
      for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " / " << j;
    }
  }
  EXPECT_GT(head->preferredHeight(250), head->preferredHeight(900));  // one item a line against three
  // Qt layouts ask through heightForWidth; both answers must agree, or a layout would give the
  // panel a height that doesn't fit.
  EXPECT_EQ(head->heightForWidth(600), head->preferredHeight(600));
}

TEST(VoucherHead, WithoutFormatTheItemsAreTheDocumentsColumns) {
  host::VoucherHeadWidget head;
  head.AddNew(0, listdoc::ListDoc::fromXml(gridtest::listDocument("<z:row cInvCode='A09' iQty='3'/>")).document());
  // The row fills two columns, yet all six declared ones become items: the schema decides, not the
  // values present.
  EXPECT_EQ(head.itemCount(), 6);
  EXPECT_EQ(head.headerText("cInvCode"), "A09");
  EXPECT_EQ(head.headerText("iqty"), "3");
}

TEST(VoucherHead, CellCheckRefusesAndBrowUserAnswers) {
  host::VoucherHeadWidget head;
  HeadLog events;
  head.setEvents(&events);
  head.AddNew(0, listdoc::ListDoc::fromXml(headTemplate()).document());
  // Item numbers start at 0 and follow the order of the document's columns. The assertion below
  // stops the test if that order changes, since every later step uses this number.
  const int code = 2;  // cInvCode
  ASSERT_EQ(head.ItemState(code).sFieldname, "cInvCode");

  head.enterText(code, "A01");
  EXPECT_EQ(head.headerText("cInvCode"), "A01");
  // The handler sets bChanged to 0 for texts that begin with "bad", so the panel drops the entry
  // and keeps A01.
  head.enterText(code, "bad code");
  EXPECT_EQ(head.headerText("cInvCode"), "A01");
  head.enterText(code, "A01");  // unchanged: no check
  EXPECT_EQ(events.log, QStringList({"CellCheck 2 A01", "CellCheck 2 bad code"}));

  events.log.clear();
  head.browse(code);  // nothing picked
  EXPECT_EQ(head.headerText("cInvCode"), "A01");
  events.browseAnswer = "B02";
  // The picked value is taken over directly: the log below holds two BrowUser lines and no
  // CellCheck.
  head.browse(code);
  EXPECT_EQ(head.headerText("cInvCode"), "B02");
  EXPECT_EQ(events.log, QStringList({"BrowUser 2", "BrowUser 2"}));

  // A typed text not yet checked is checked when the panel is closed.
  events.log.clear();
  // Relies on one line edit for each item, created in item order. setText changes the box without
  // the signals of typing or leaving it, so the text is pending and no check has run yet.
  head.findChildren<QLineEdit*>().at(code)->setText("C03");
  // Runs the pending check and takes the text over. Without it the document read below would still
  // hold B02, the value from browsing.
  head.ProtectUnload2();
  EXPECT_EQ(events.log, QStringList({"CellCheck 2 C03"}));
  EXPECT_EQ(listdoc::ListDoc(head.GetHeadDom()).rows().item(0).getAttribute(u"cInvCode").value_or(""), "C03");
}

TEST(HostControls, ToolbarAndHeadThroughHostapi) {
  host::registerControls();
  QWidget parent;
  // Both controls become children of `parent`, which deletes them; the test must not delete them
  // itself.
  hostapi::KoToolbar* bar = hostapi::createKoToolbar(&parent);
  hostapi::VoucherHead* head = hostapi::createVoucherHead(&parent);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(bar->widget()->parentWidget(), &parent);
  EXPECT_EQ(head->widget()->parentWidget(), &parent);
}

}  // namespace

namespace {

// The toolbar over a voucher head, for a person to look at: written where
// WARESIDE_SCREENSHOT_DIR names a folder.
TEST(HostControlsPicture, ToolbarAndHeadRender) {
  QWidget window;
  auto* bar = new host::KoToolbarWidget(&window);
  bar->SetToolbar(sampleStrip());
  bar->SetDisplayStyle(1);
  auto* head = new host::VoucherHeadWidget(&window);
  head->AddNew(
      0, listdoc::ListDoc::fromXml(gridtest::listDocument("<z:row cInvCode='01019' cInvName='齿轮箱体' iQty='12'/>"))
             .document());
  // Placed by hand, as the window has no layout: the bar ends at 48, and the head runs from 50 to
  // 140, the window's lower edge.
  bar->setGeometry(0, 0, 560, 48);
  head->setGeometry(0, 50, 560, 90);
  window.resize(560, 140);
  window.show();
  QApplication::processEvents();
  const QImage image = window.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // Rendering is tested on every run; the picture is written only when the variable is set, so an
  // ordinary run leaves no file behind.
  const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(image.save(QDir(folder).filePath("toolbar_head.png")));
  }
}

}  // namespace
