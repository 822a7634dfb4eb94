// The check box clicks on every change of its value, the radio only on
// becoming chosen, the reference edit refuses the characters that would
// break the texts it feeds and tells the end of entry, and windows take the
// portal's look.
#include "host/ui/controls/form_controls.h"
#include "host/ui/controls/register_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

struct Clicks : hostapi::ControlClickEvents {
  int count = 0;
  std::function<void()> onClick;
  void Click() override {
    ++count;
    if (onClick) onClick();
  }
};

TEST(KoCheckBox, EveryChangeOfItsValueClicksAlsoByCodeAndNested) {
  host::KoCheckBoxWidget box;
  Clicks clicks;
  box.setEvents(&clicks);
  struct Case {
    int set;
    int value;
    int clicks;  // in all, so far
  };
  const Case cases[] = {{1, 1, 1}, {1, 1, 1}, {0, 0, 2}, {0, 0, 2}, {5, 1, 3}, {1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    box.setValue(c.set);
    EXPECT_EQ(box.Value(), c.value);
    EXPECT_EQ(clicks.count, c.clicks);
  }
  box.click();  // the clerk
  EXPECT_EQ(box.Value(), 0);
  EXPECT_EQ(clicks.count, 4);

  // A handler that sets the value back runs again, inside the first click.
  QList<int> seen;
  clicks.onClick = [&] {
    seen << box.Value();
    if (box.Value() == 1) box.setValue(0);
  };
  box.setValue(1);
  EXPECT_EQ(seen, QList<int>({1, 0}));
  EXPECT_EQ(box.Value(), 0);
}

TEST(KoRadio, OnlyBecomingChosenClicks) {
  QWidget strip;
  host::KoRadioWidget reserve(&strip);
  host::KoRadioWidget release(&strip);
  Clicks reserveClicks;
  Clicks releaseClicks;
  reserve.setEvents(&reserveClicks);
  release.setEvents(&releaseClicks);
  struct Case {
    host::KoRadioWidget* radio;
    bool set;
    bool reserveChosen, releaseChosen;
    int reserveCount, releaseCount;
  };
  const Case cases[] = {
      {&reserve, true, true, false, 1, 0},    // chosen: its click
      {&reserve, true, true, false, 1, 0},    // already chosen: nothing
      {&release, true, false, true, 1, 1},    // the other gives way without a click
      {&release, false, false, false, 1, 1},  // unchosen by code: nothing, none chosen
      {&reserve, false, false, false, 1, 1}, {&reserve, true, true, false, 2, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    c.radio->setValue(c.set);
    EXPECT_EQ(reserve.Value(), c.reserveChosen);
    EXPECT_EQ(release.Value(), c.releaseChosen);
    EXPECT_EQ(reserveClicks.count, c.reserveCount);
    EXPECT_EQ(releaseClicks.count, c.releaseCount);
  }
  release.click();  // the clerk
  EXPECT_EQ(releaseClicks.count, 2);
  EXPECT_EQ(reserveClicks.count, 2);
}

struct EntryEnds : hostapi::RefEditEvents {
  int count = 0;
  void EntryEnded() override { ++count; }
};

void type(QWidget& w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&w, &press);
  }
}

void paste(QWidget& w, const QString& clip) {
  QApplication::clipboard()->setText(clip);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&w, &press);
}

TEST(RefEdit, RefusesTheCharactersThatBreakTextsTypedOrPastedAndTellsTheEndOfEntry) {
  host::RefEditWidget edit;
  EntryEnds ends;
  edit.setEvents(&ends);
  struct Case {
    bool pasted;
    QString input;
    QString text;  // afterwards, from an empty box
  };
  const Case cases[] = {
      {false, QStringLiteral("A01"), QStringLiteral("A01")},
      {false, QStringLiteral("A<B>C'D\"E|F&G,H"), QStringLiteral("ABCDEFGH")},  // each refused character dropped
      {true, QStringLiteral("W 01"), QStringLiteral("W 01")},
      {true, QStringLiteral("01','02"), QString()},  // a paste holding one: refused whole
      {true, QStringLiteral("a&b"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    edit.setText(QString());
    if (c.pasted)
      paste(edit, c.input);
    else
      type(edit, c.input);
    EXPECT_EQ(edit.Text(), c.text);
  }
  // Code sets what it likes: a list of warehouse codes.
  edit.setText(QStringLiteral("01,02"));
  EXPECT_EQ(edit.Text(), "01,02");
  type(edit, QStringLiteral("3"));
  EXPECT_EQ(edit.Text(), "01,023");  // the clerk goes on typing in it

  EXPECT_EQ(ends.count, 0);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&edit, &enter);
  EXPECT_EQ(ends.count, 1);

  edit.setMaxLength(40);
  EXPECT_EQ(edit.MaxLength(), 40);
  edit.setMaxLength(0);
  EXPECT_EQ(edit.MaxLength(), 0);
  EXPECT_TRUE(hostapi::RefEdit::acceptable(QStringLiteral("2026-03-01")));
  EXPECT_FALSE(hostapi::RefEdit::acceptable(QStringLiteral("N'01'")));
}

TEST(HostWindowHelper, WindowsTakeThePortalsLookAndKeepTheirOwnBackground) {
  EXPECT_NO_THROW(hostapi::hostWindowHelper().SetHostLook(nullptr, true));  // the plain helper, or the host's
  host::registerControls();
  hostapi::HostWindowHelper& helper = hostapi::hostWindowHelper();
  ASSERT_NE(dynamic_cast<host::HostWindowLook*>(&helper), nullptr);

  QWidget form;
  QWidget plainPanel(&form);
  QWidget datePanel(&form);
  QPalette own = datePanel.palette();
  own.setColor(QPalette::Window, QColor(238, 245, 252));
  datePanel.setPalette(own);
  helper.SetHostLook(&plainPanel, false);
  helper.SetHostLook(&datePanel, false);
  helper.SetHostLook(&form, true);
  helper.SetCaption(&form, QStringLiteral("整单预留"));
  EXPECT_TRUE(plainPanel.autoFillBackground());
  EXPECT_EQ(plainPanel.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
  EXPECT_EQ(datePanel.palette().color(QPalette::Window), QColor(238, 245, 252));
  EXPECT_TRUE(datePanel.autoFillBackground());
  EXPECT_EQ(form.windowTitle(), "整单预留");
  EXPECT_TRUE(form.property("hostLook").toBool());

  QPushButton button(&form);
  helper.SetStyleName(&button, QStringLiteral("btn.content.titlebar"));
  EXPECT_TRUE(button.isFlat());
  QPushButton other(&form);
  helper.SetStyleName(&other, QStringLiteral("no.such.style"));
  EXPECT_FALSE(other.isFlat());

  // The factories hand out the same controls.
  const std::unique_ptr<hostapi::KoCheckBox> box(hostapi::createKoCheckBox(nullptr));
  const std::unique_ptr<hostapi::KoRadio> radio(hostapi::createKoRadio(nullptr));
  const std::unique_ptr<hostapi::RefEdit> edit(hostapi::createRefEdit(nullptr));
  EXPECT_NE(dynamic_cast<host::KoCheckBoxWidget*>(box.get()), nullptr);
  EXPECT_NE(dynamic_cast<host::KoRadioWidget*>(radio.get()), nullptr);
  EXPECT_NE(dynamic_cast<host::RefEditWidget*>(edit.get()), nullptr);
  hostapi::setHostWindowHelper(nullptr);
}

}  // namespace
