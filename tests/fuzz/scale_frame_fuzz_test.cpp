// The scale's frame parser over random settings and random bytes: it gives
// a weight text, asks for more or abandons; it never reads past the bytes
// it is given nor past the frame, and what follows a frame never changes it.

#include "weighout/scale_frame.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

TEST(ScaleFrameFuzz, RandomSettingsAndBytes) {
  std::mt19937_64 rng(20261215);
  auto below = [&](int n) { return int(rng() % std::uint64_t(n)); };
  const QString starts[] = {QStringLiteral("STX"), QStringLiteral("="),  QStringLiteral(""),  QStringLiteral("\x02"),
                            QStringLiteral("ab"),  QString(QChar(0xff)), QStringLiteral("重")};
  const QString codes[] = {QStringLiteral("2"),  QString(),           QStringLiteral("255"), QStringLiteral("256"),
                           QStringLiteral("-1"), QStringLiteral("x"), QStringLiteral("0")};
  for (int i = 0; i < 20000; ++i) {
    weighout::ScaleFrameSettings s;
    s.startChar = starts[below(7)];
    s.startByteCode = codes[below(7)];
    s.begin = below(20) - 4;
    s.length = below(20) - 4;
    s.readDir = below(2) ? QStringLiteral("1") : QString();
    const int size = below(40);
    // Exactly the bytes given, on the heap, so that a read past them is a
    // read past an allocation.
    std::unique_ptr<char[]> bytes(new char[std::size_t(size) + 1]);
    for (int k = 0; k < size; ++k) bytes[k] = below(4) == 0 ? char(2) : char(below(256));
    const QByteArrayView view(bytes.get(), size);
    const weighout::ScaleFrameRead read = weighout::readScaleFrame(s, view);
    SCOPED_TRACE(i);
    ASSERT_GE(read.consumed, 0);
    ASSERT_LE(read.consumed, size);
    switch (read.kind) {
      case weighout::ScaleFrameRead::Kind::Abandon:
        ASSERT_FALSE(weighout::scaleSettingsFit(s));
        break;
      case weighout::ScaleFrameRead::Kind::NeedMore:
        ASSERT_TRUE(weighout::scaleSettingsFit(s));
        ASSERT_TRUE(read.weightText.isEmpty());
        break;
      case weighout::ScaleFrameRead::Kind::Weight: {
        ASSERT_TRUE(weighout::scaleSettingsFit(s));
        ASSERT_LE(s.begin + s.length, weighout::kScaleFrameLast);
        // The start byte is never a digit: with begin 0 one fewer is read.
        ASSERT_EQ(read.weightText.size(), std::min(s.length, s.begin + s.length - 1));
        // The frame ends where it was consumed: bytes after it change nothing.
        QByteArray longer(bytes.get(), size);
        longer += QByteArray(below(10) + 1, char(below(256)));
        const weighout::ScaleFrameRead again = weighout::readScaleFrame(s, longer);
        ASSERT_EQ(again.weightText, read.weightText);
        ASSERT_EQ(again.consumed, read.consumed);
        (void)weighout::scaleWeight(read.weightText);
        break;
      }
    }
  }
}

}  // namespace
