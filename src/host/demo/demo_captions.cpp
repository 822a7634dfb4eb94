// The lists' captions in traditional Chinese and English (demo_captions.h).
#include "host/demo/demo_captions.h"

#include "host/db/account/sql_util.h"
#include "host/services/core/captions.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace host {
namespace {

struct Caption {
  QString traditional;
  QString english;
};

using CaptionTable = QHash<QString, Caption>;

CaptionTable tableOf(const std::vector<hostapi::DemoCaption>& captions) {
  CaptionTable table;
  // A simplified caption given twice keeps the translation that comes last, since insert replaces.
  for (const hostapi::DemoCaption& c : captions) table.insert(c.simplified, {c.traditional, c.english});
  return table;
}

// A caption as it stands, or a numbered one ("表头自定义项3") by its stem.
std::optional<Caption> translate(const CaptionTable& table, const QString& caption) {
  // The whole caption is tried before its stem, so a table entry that itself ends in digits keeps
  // its own words.
  if (const auto found = table.constFind(caption); found != table.constEnd()) return *found;
  // The first group must end in a non-digit, so the second takes the full run of digits: "项12"
  // splits into "项" and "12", not into "项1" and "2". A caption of digits alone does not match.
  static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
  const QRegularExpressionMatch m = numbered.match(caption);
  if (!m.hasMatch()) return std::nullopt;
  const auto stem = table.constFind(m.captured(1));
  if (stem == table.constEnd()) return std::nullopt;
  // The number joins the traditional text directly but follows the English after a space: stem
  // "Item" with 3 gives "Item 3".
  return Caption{stem->traditional + m.captured(2), stem->english + QLatin1Char(' ') + m.captured(2)};
}

void addCaption(db::Connection& c, const CaptionTable& table, const QString& key, const QString& field,
                const QString& caption) {
  const std::optional<Caption> translated = translate(table, caption);
  if (!translated) return;
  // Each language has its own statement and its own existence test, so a field that already has
  // one of the two still gets the other.
  for (const auto& [region, text] : {std::pair{QStringLiteral("zh-tw"), translated->traditional},
                                     std::pair{QStringLiteral("en-us"), translated->english}})
    sql::exec(
        c,
        QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) select @key, @field, @locale, "
                       "@caption where not exists (select 1 from aa_columndic_base where ckey = @key and cfld = @field "
                       "and LocaleID = @locale)"),
        {{QStringLiteral("@key"), key},
         {QStringLiteral("@field"), field},
         {QStringLiteral("@locale"), captionLocale(region)},
         {QStringLiteral("@caption"), text}});
}

}  // namespace

void addDemoCaptions(db::Connection& account, const std::vector<hostapi::DemoCaption>& captions) {
  const CaptionTable table = tableOf(captions);
  sql::inTransaction(account, [&] {
    for (const auto& r :
         sql::rows(account, QStringLiteral("select distinct cKey, cFld, cCaption from AA_ColumnSetItem")))
      addCaption(account, table, r[0].toString(), r[1].toString(), r[2].toString());
    // Without "distinct" the same key and field may come up again; the "not exists" test in
    // addCaption then keeps the text written first.
    for (const auto& r : sql::rows(account, QStringLiteral("select vt_id, cFieldName, cCaption from voucheritems")))
      addCaption(account, table, templateCaptionKey(r[0].toString()), r[1].toString(), r[2].toString());
  });
}

}  // namespace host
