// The archive's query shows its filter and the filter's items in the
// clerk's language: each stored caption has its text in every language, and
// the English ones are English.

#include "support.h"
#include "support/print_qstring.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

TEST(SerialbookFilterTexts, FilterAndItemCaptionsInEveryLanguage) {
  db::Connection conn = serialbooktest::openDemo();
  db::Recordset rs = db::openText(conn, QStringLiteral("select d.cFilterName, i.cCaption from FilterDefs d "
                                                       "inner join FilterItems i on i.cFilterID = d.cFilterID "
                                                       "where d.cFilterName = N'KoSTSNArchFilter' order by i.iOrder"));
  QStringList stored;
  for (; !rs.Eof(); rs.MoveNext()) {
    if (stored.isEmpty()) stored << rs.Fields(0).Value().toString();
    stored << rs.Fields(1).Value().toString();
  }
  ASSERT_EQ(stored.size(), 4) << "the filter and its three items";
  const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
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

}  // namespace
}  // namespace serialbook
