/*
 * Checks which sounds a recorder reports and what gets logged when a sound cannot be played, with
 * one test for each. The first works through nested SoundRecorder scopes; the second swaps in a Qt
 * message handler that gathers texts in a shared list, cleared before use.
 */
#include "platform/sys/sound.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

QStringList g_soundLogLines;

void keepSoundLogLine(QtMsgType, const QMessageLogContext&, const QString& text) { g_soundLogLines.append(text); }

TEST(Sound, RecorderKeepsSoundsInOrderAndNestedRecordersRestoreTheOuter) {
  sys::SoundRecorder outer;
  sys::playSound(QStringLiteral("/x/KCTM/OK.wav"));
  {
    sys::SoundRecorder inner;
    sys::playSound(QStringLiteral("/x/KCTM/error.wav"));
    EXPECT_EQ(inner.playedNames(), QStringList{QStringLiteral("error.wav")});
  }
  sys::playSound(QStringLiteral("/x/KCTM/OK.wav"));
  EXPECT_EQ(outer.playedNames(), (QStringList{QStringLiteral("OK.wav"), QStringLiteral("OK.wav")}));
  EXPECT_EQ(outer.played().first(), QStringLiteral("/x/KCTM/OK.wav"));
}

TEST(Sound, AFileThatIsMissingOrCannotBePlayedIsOnlyLogged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  g_soundLogLines.clear();
  QtMessageHandler before = qInstallMessageHandler(keepSoundLogLine);
  // No application object: the sound has no device to play on.
  sys::playSound(dir.filePath(QStringLiteral("missing.wav")));
  sys::playSound(dir.path());
  // The earlier handler goes back before the assertions, because a failing ASSERT_EQ leaves the
  // test at once and would keep the capture installed.
  qInstallMessageHandler(before);
  ASSERT_EQ(g_soundLogLines.size(), 2);
  EXPECT_TRUE(g_soundLogLines[0].contains(QStringLiteral("missing.wav")));
  EXPECT_TRUE(g_soundLogLines[1].contains(QStringLiteral("no audio device")));
}

}  // namespace
