// The panel's sounds lie in KCTM beside the program folder and play only
// once the panel is set up; the machine's own IPv4 address is chosen over
// loopback ones.
#include "scanpane/panel_sounds.h"

#include "platform/sys/local_address.h"
#include "platform/sys/sound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace scanpane {
namespace {

// Sets the data folder for one test and puts the old one back.
class DataFolderForSounds {
 public:
  explicit DataFolderForSounds(const QString& folder) : old_(qgetenv("WARESIDE_DATA_DIR")) {
    qputenv("WARESIDE_DATA_DIR", folder.toLocal8Bit());
  }
  ~DataFolderForSounds() { qputenv("WARESIDE_DATA_DIR", old_); }

 private:
  QByteArray old_;
};

TEST(PanelSounds, LieInKctmBesideTheProgramFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
  for (const QString& given : {data, data + QStringLiteral("/"), data + QStringLiteral("//")}) {
    SCOPED_TRACE(given.toStdString());
    DataFolderForSounds folder(given);
    EXPECT_EQ(scanSoundFolder(), data + QStringLiteral("/KCTM"));
    EXPECT_EQ(okSoundPath(), data + QStringLiteral("/KCTM/OK.wav"));
    EXPECT_EQ(errorSoundPath(), data + QStringLiteral("/KCTM/error.wav"));
  }
}

TEST(PanelSounds, PlayOnlyOnceSetUpAndInTheOrderAsked) {
  QTemporaryDir dir;
  DataFolderForSounds folder(dir.path());
  sys::SoundRecorder recorder;
  PanelSounds sounds;
  sounds.PlayWave(true);
  sounds.PlayWave(false);
  EXPECT_TRUE(recorder.played().isEmpty());
  sounds.setUp();
  ASSERT_TRUE(sounds.isSetUp());
  sounds.PlayWave(true);
  sounds.PlayWave(false);
  sounds.PlayWave(true);
  EXPECT_EQ(recorder.played(), (QStringList{okSoundPath(), errorSoundPath(), okSoundPath()}));
}

TEST(PanelSounds, MissingSoundsAreWrittenAndTheSitesOwnKept) {
  QTemporaryDir dir;
  DataFolderForSounds folder(dir.path());
  QDir().mkpath(scanSoundFolder());
  {
    QFile own(errorSoundPath());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the site's own");
  }
  PanelSounds sounds;
  sounds.setUp();
  QFile ok(okSoundPath());
  ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
  const QByteArray wave = ok.readAll();
  EXPECT_EQ(wave, toneWave(1760, 90));
  EXPECT_TRUE(wave.startsWith("RIFF"));
  EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt "));
  // 44 bytes of header, then 22050 samples a second of two bytes each.
  EXPECT_EQ(wave.size(), 44 + 22050 * 90 / 1000 * 2);
  QFile error(errorSoundPath());
  ASSERT_TRUE(error.open(QIODevice::ReadOnly));
  EXPECT_EQ(error.readAll(), QByteArray("the site's own"));
}

TEST(LocalAddress, TheFirstAddressThatIsNoLoopbackOne) {
  struct Case {
    QStringList resolved;
    QStringList interfaces;
    QString chosen;
  };
  const Case cases[] = {
      {{"127.0.1.1", "192.168.1.20", "10.0.0.5"}, {"10.0.0.9"}, "192.168.1.20"},
      {{"127.0.1.1"}, {"127.0.0.1", "172.16.3.4", "10.0.0.9"}, "172.16.3.4"},
      {{"127.0.1.1", "127.0.0.1"}, {"127.0.0.1"}, "127.0.1.1"},
      {{"not an address", "999.1.1.1", "fe80::1"}, {"", "10.1.2.3"}, "10.1.2.3"},
      {{}, {}, ""},
      {{"garbage"}, {"127.0.0.1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolved.join(',').toStdString());
    EXPECT_EQ(sys::chooseLocalIPv4(c.resolved, c.interfaces), c.chosen);
  }
  // This machine's: empty or a dotted IPv4 address (one the choice takes).
  const QString own = sys::localIPv4Address();
  if (!own.isEmpty()) {
    EXPECT_EQ(sys::chooseLocalIPv4({own}, {}), own);
  }
}

}  // namespace
}  // namespace scanpane
