// The filters the archive and the weighing desk open show their names and
// their items' captions in the clerk's language: each stored caption has its
// text in every language, and the English ones are English.

#include "support.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(FilterStoredCaptions, EveryLanguageHasTheArchivesAndTheWeighingDesksCaptions) {
  db::Connection conn;
  conn.Open(hosttest::demoConnectionText());
  const struct {
    const char* filter;
    int items;
  } filters[] = {{"KoSTSNArchFilter", 3}, {"ST[__]出库称重", 5}};
  const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  for (const auto& f : filters) {
    const QString name = QString::fromUtf8(f.filter);
    db::Recordset rs =
        db::openText(conn,
                     QStringLiteral("select i.cCaption from FilterItems i inner join FilterDefs d on "
                                    "d.cFilterID = i.cFilterID where d.cFilterName = ? order by i.iOrder"),
                     db::positional({name}));
    QStringList stored{name};
    for (; !rs.Eof(); rs.MoveNext()) stored << rs.Fields(0).Value().toString();
    ASSERT_EQ(stored.size(), f.items + 1) << f.filter;
    for (const QString& caption : stored) {
      const QString key = QStringLiteral("Wareside.Host.Filter.Stored.") + caption;
      for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
        const QString shown = hostapi::textService().GetResString(key, QString::fromLatin1(language));
        EXPECT_NE(shown, key) << caption.toStdString() << " " << language;
        if (QLatin1String(language) == QLatin1String("en-us")) {
          EXPECT_FALSE(shown.contains(chinese)) << caption.toStdString();
        }
      }
    }
  }
}

// The kitting outlook's filters store their captions and choices as the
// outlook's message keys: each shows a text of its own in every language.
TEST(FilterStoredCaptions, TheKittingFiltersShowTheOutlooksTexts) {
  db::Connection conn;
  conn.Open(hosttest::demoConnectionText());
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select cKey, cCaption, cValues from FilterItems where cFilterID "
                                        "like N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A20%' order by cFilterID, iOrder"));
  const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  int items = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++items) {
    QStringList stored{rs.Fields(1).Value().toString()};
    for (const QString& v : rs.Fields(2).Value().toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
      if (v.startsWith(QStringLiteral("Vela."))) stored << v;
    for (const QString& key : stored) {
      ASSERT_TRUE(key.startsWith(QStringLiteral("Vela.Rb.Zr_Kitwatch."))) << key.toStdString();
      for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
        const QString shown = hostapi::textService().GetResString(key, QString::fromLatin1(language));
        EXPECT_NE(shown, key) << key.toStdString() << " " << language;
        if (QLatin1String(language) == QLatin1String("en-us")) {
          EXPECT_FALSE(shown.contains(chinese)) << key.toStdString();
        }
      }
    }
  }
  EXPECT_GT(items, 0);
}

}  // namespace
