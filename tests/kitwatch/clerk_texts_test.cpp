// What the kitting outlook tells the clerk in the clerk's own language: the
// stop of an explosion whose bills of materials go deeper than ten levels
// (a part that contains itself), on the way to the lowest level and to a
// chosen level; and the titles of the five order filters the account keeps.

#include "kit_fixture.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/core/text_service.h"
#include "host/ui/filter/filter_editors.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/order_type_filter.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"

#include <QStringList>

namespace kittest {
namespace {

const char* const kLanguages[] = {"zh-cn", "zh-tw", "en-us"};
const QString kDeepKey = QStringLiteral("Wareside.Kitwatch.BomDeeperThanTenLevels");

QString textIn(const QString& key, const char* language) {
  return host::textService().GetResString(key, QString::fromLatin1(language));
}

class KitClerkTexts : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
    session().messageSink = [this](const QString& m) { messages_ << m; };
    // S1 contains itself: every level finds S1 again with a valid BOM.
    exec(
        QStringLiteral("insert into bom_opcomponent (OpComponentId, BomId, ComponentId, BaseQtyN, BaseQtyD, CompScrap, "
                       "FVFlag) values (9340203, 93402, 934012, 1, 1, 0, 1)"));
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  }
  QStringList messages_;
};

TEST_F(KitClerkTexts, AnExplosionDeeperThanTenLevelsStopsInTheClerksLanguage) {
  QStringList seen;
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    session().g_sLanguage = QString::fromLatin1(language);
    const QString expected = textIn(kDeepKey, language);
    ASSERT_NE(expected, kDeepKey) << "the key has a text";
    seen << expected;

    // To the lowest level: the stop goes to the view.
    QString error;
    QString stopped;
    try {
      kitwatch::clsViZiru(session()).insertDB(error, -1);
    } catch (const std::exception& e) {
      stopped = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(stopped, expected);

    // To a level beyond the tenth: the run shows the stop itself.
    messages_.clear();
    EXPECT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, 12)) << error.toStdString();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_.front().startsWith(expected)) << messages_.front().toStdString();
  }
  // Each language reads its own text.
  seen.removeDuplicates();
  EXPECT_EQ(seen.size(), 3);
}

// A stored order filter's title as the filter dialog shows it: the
// outlook's name and the order kind, in each language.
TEST(KitFilterTitles, TheFiveOrderFiltersAreTitledByTheOutlookAndTheirOrderKind) {
  const std::vector<std::pair<const char*, const char*>> separators = {
      {"zh-cn", "："}, {"zh-tw", "："}, {"en-us", ": "}};
  for (const auto& [language, separator] : separators) {
    host::HostHelperService helper(QString::fromLatin1(language), &host::textService());
    hostapi::setHostHelperProvider([&helper]() -> hostapi::HostHelper& { return helper; });
    for (int kind = 0; kind <= 4; ++kind) {
      SCOPED_TRACE(std::string(language) + " kind " + std::to_string(kind));
      const QString title = host::filter::shownText(kitwatch::filterNameOf(kind));
      const QString expected = textIn(QStringLiteral("Vela.Rb.Zr_Kitwatch.Res210"), language) +
                               QString::fromUtf8(separator) +
                               textIn(QString::fromLatin1(kitwatch::orderKind(kind).nameKey), language);
      EXPECT_EQ(title.compare(expected, Qt::CaseInsensitive), 0) << title.toStdString();
    }
  }
  hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
}

}  // namespace
}  // namespace kittest
