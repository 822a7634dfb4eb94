/*
 * Decides what the weighing desk shows and accepts, as plain functions that keep no state between
 * calls and so can run in any order. The one chain is the list filter: qualifyWeighingWhere puts
 * the alias before bare column names, and its result is spliced into the statement that
 * weighListQuery builds. typedWeightOf also serves ParcelWeighing, which reads the weight box
 * through it when the scale gave no digits.
 */
#include "weighout/frm_ckcz_list_rules.h"

#include "platform/values/values.h"

#include <cmath>

namespace weighout {

std::optional<QList<ToolbarSwitch>> toolbarSwitches(int formState) {
  if (formState < 1 || formState > 3) return std::nullopt;
  const bool shown = formState != 1;
  return QList<ToolbarSwitch>{{"Print", shown},   {"OutPut", shown},          {"Clear", shown}, {"Location", true},
                              {"AutoWrap", true}, {"Column", formState == 3}, {"Filter", true}};
}

DeskLayout ArrangeControls(int innerWidth, int innerHeight, int captionHeight, int titleWidth, int titleHeight,
                           int bandHeight) {
  DeskLayout l;
  l.captionBar = QRect(0, 0, innerWidth, captionHeight);
  l.title = QRect((innerWidth - titleWidth) / 2, 100, titleWidth, titleHeight);
  const int bandTop = captionHeight + 5;
  l.band = QRect(0, bandTop, innerWidth, bandHeight);
  const int listTop = bandTop + bandHeight + 5;
  // With a caption of 30, a band of 60 and an inner height of 600, the band starts at 35 and the
  // list at 100. The list is then 600 - 100 - 35 - 5 = 460 high, which leaves 40 free below it. A
  // form too low for this gives a height of 0, not a negative one.
  l.list = QRect(0, listTop, innerWidth, std::max(0, innerHeight - listTop - bandTop - 5));
  return l;
}

std::optional<int> parcelCountOf(const QString& text) {
  const std::optional<double> n = values::toNumber(text);
  if (!n) return std::nullopt;
  const double whole = values::roundHalfEven(*n);
  // Tested while still a double, so that the cast below stays in range. 2.5 rounds to 2 and is
  // taken; 0.5 rounds to 0 and is refused.
  if (whole < 1 || whole > 32767) return std::nullopt;
  return int(whole);
}

bool autoOutOption(const QString& value) {
  const QString v = value.trimmed();
  return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

QString qualifyWeighingWhere(const QString& where) {
  // weighListQuery puts the condition right after an "and", so an empty one would leave the
  // statement incomplete.
  if (where.trimmed().isEmpty()) return QStringLiteral("1=1");
  auto isStart = [](QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
  };
  auto isPart = [&](QChar c) { return isStart(c) || c.isDigit() || c == QLatin1Char('$'); };
  auto qualifies = [](QStringView name) {
    return name.compare(QLatin1String("tid"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("cExpressCode"), Qt::CaseInsensitive) == 0;
  };
  // One pass from left to right copies the condition and adds the alias on the way: tid='tid' and
  // c.tid=5 becomes w.tid='tid' and c.tid=5.
  QString out;
  const qsizetype n = where.size();
  qsizetype i = 0;
  QChar previous;  // the last character that is not a blank
  while (i < n) {
    const QChar c = where[i];
    if (c == QLatin1Char('\'')) {
      // A quoted text ('' inside is a quote), copied as it stands.
      qsizetype j = i + 1;
      while (j < n) {
        if (where[j] == QLatin1Char('\'')) {
          if (j + 1 < n && where[j + 1] == QLatin1Char('\'')) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      out += where.mid(i, j - i);
      previous = QLatin1Char('\'');
      i = j;
    } else if (c == QLatin1Char('[')) {
      // Without a closing bracket the rest of the condition counts as the name.
      const qsizetype close = where.indexOf(QLatin1Char(']'), i);
      const qsizetype end = close < 0 ? n : close + 1;
      const QStringView inner = QStringView(where).mid(i + 1, (close < 0 ? n : close) - i - 1);
      if (previous != QLatin1Char('.') && qualifies(inner)) out += QStringLiteral("w.");
      out += where.mid(i, end - i);
      previous = QLatin1Char(']');
      i = end;
    } else if (isStart(c)) {
      qsizetype j = i;
      while (j < n && isPart(where[j])) ++j;
      const QStringView name = QStringView(where).mid(i, j - i);
      // N'...' is a text, not a name.
      if (name.size() == 1 && (c == QLatin1Char('N') || c == QLatin1Char('n')) && j < n &&
          where[j] == QLatin1Char('\'')) {
        // Only the prefix is passed here; the next round meets the quote and copies the text
        // whole.
        out += c;
        i = j;
        continue;
      }
      qsizetype k = j;
      while (k < n && where[k].isSpace()) ++k;
      // previous ignores blanks, as k does after the name, so "c . tid" counts as qualified too.
      const bool qualifiedBefore = previous == QLatin1Char('.');
      const bool qualifierAfter = k < n && where[k] == QLatin1Char('.');
      if (!qualifiedBefore && !qualifierAfter && qualifies(name)) out += QStringLiteral("w.");
      out += name;
      previous = where[j - 1];
      i = j;
    } else {
      out += c;
      if (!c.isSpace()) previous = c;
      ++i;
    }
  }
  return out;
}

QString weighListQuery(const QString& where, bool summary) {
  // The summary leaves tid out of its grouping, so the trades of a note fall together. The
  // detailed query groups by c.tid and w.iweight as well, which keeps them apart.
  if (summary)
    return QStringLiteral(
               "select w.cExpressCode,'' as tid,cDLCode,fEBweight as iWeight,cWeighter,dWeighttime,iebexpresscoid  "
               "from DispatchList a  with (nolock) inner join EB_Trade c with (nolock) on a.dlid=c.cshipid    inner "
               "join EB_ExpressWeighing W with (nolock) On w.cshipid =a.DLID where a.csvouchtype = 'EB10' and "
               "isnull(fEBweight,'0')  <> '0' and ") +
           where + QStringLiteral(" group by w.cExpressCode,cDLCode,fEBweight,cWeighter,dWeighttime,iebexpresscoid");
  return QStringLiteral(
             "select w.cExpressCode,c.tid,cDLCode,w.iweight as iWeight,cWeighter,dWeighttime,iebexpresscoid  from "
             "DispatchList a with (nolock) inner join EB_Trade c with (nolock) on a.dlid=c.cshipid   inner join "
             "EB_ExpressWeighing W with (nolock) On w.cshipid =a.DLID  where a.csvouchtype = 'EB10' and "
             "isnull(fEBweight,'0')  <> '0' and ") +
         where +
         QStringLiteral("  group by w.cExpressCode,c.tid,cDLCode,w.iweight ,cWeighter,dWeighttime,iebexpresscoid ");
}

QList<QPair<QString, QString>> subParcelMap(const QString& tid, const QString& tradeCode, int parcelCount,
                                            int scanned) {
  QList<QPair<QString, QString>> map;
  if (scanned != 1 || parcelCount < 2) return map;
  // The main parcel gets no entry: tid T7 with 3 parcels gives T7_1 and T7_2.
  for (int n = 1; n <= parcelCount - 1; ++n) map.append({tid + QLatin1Char('_') + QString::number(n), tradeCode});
  return map;
}

bool IsShopCell(int row, int rowCount, const QString& columnKey) {
  return row >= 1 && row < rowCount && columnKey.left(8) == QLatin1String("cShopCol");
}

std::optional<double> typedWeightOf(const QString& text) {
  // U+FF0C is the full-width comma. The sign is not tested here; SaveParcelWeight refuses zero and
  // negative weights itself.
  if (text.contains(QLatin1Char(',')) || text.contains(QChar(0xFF0C))) return std::nullopt;
  return values::toNumber(text);
}

QString deskHelpFile(const QString& installFolder, const QString& languageRegion) {
  QString folder = installFolder;
  // Either slash counts as a closing separator: C:/App/ with en gives C:/App/Help\ST_en.chm.
  if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('\\');
  return folder + QStringLiteral("Help\\ST_") + languageRegion + QStringLiteral(".chm");
}

}  // namespace weighout
