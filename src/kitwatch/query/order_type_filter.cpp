/*
 * Turns the order-type dialog's confirmed filter into the pieces a selection needs: the order
 * filter, the plan terms, the demand condition and the product range. confirmedFilter first writes
 * the items as one text and keeps each item's own condition beside it. okClickConditions then
 * finds those conditions in the text, character by character, and removes, renames or neutralises
 * the ones the order tables cannot answer. Both steps must therefore spell a condition
 * identically, and choices are compared as texts in the clerk's language, which choiceText has put
 * there. Conditions without a branch, such as bClose, stay in the text.
 */
#include "kitwatch/query/order_type_filter.h"

#include "common/module/language.h"
#include "common/module/texts.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/kit_demand.h"
#include "kitwatch/session.h"
#include "platform/values/quoting.h"

namespace kitwatch {

namespace {

// Indexed by order type from 0 to 4, the same positions filterNameOf accepts.
const char* const kFilterNames[] = {
    "ST[__]生产齐料展望分析过滤条件",          "ST[__]生产齐料展望分析过滤条件_生产订单",
    "ST[__]生产齐料展望分析过滤条件_预测订单", "ST[__]生产齐料展望分析过滤条件_出口订单",
    "ST[__]生产齐料展望分析过滤条件_委外订单",
};

// The code is text because it is written straight into SQL conditions.
struct DemandTypeCode {
  const char* key;
  const char* code;
};
const DemandTypeCode kDemandTypes[] = {
    {"Vela.Rb.Zr_Kitwatch.Res1200", "0"}, {"Vela.Rb.Zr_Kitwatch.Res1210", "1"}, {"Vela.Rb.Zr_Kitwatch.Res1220", "2"},
    {"Vela.Rb.Zr_Kitwatch.Res1300", "3"}, {"Vela.Rb.Zr_Kitwatch.Res1310", "4"}, {"Vela.Rb.Zr_Kitwatch.Res1320", "5"},
    {"Vela.Rb.Zr_Kitwatch.Res1330", "6"},
};

// The items whose choices the account stores as the outlook's message keys
// (older filters: their simplified Chinese texts), and the keys.
const char* const kChoiceItems[] = {"bClose", "idemandtype", "idemandabout", "zr_rb_product_plan.borderstate",
                                    "MoClass"};
const char* const kChoiceKeys[] = {"Res1120", "Res1130", "Res1140", "Res1160", "Res1170", "Res1180",
                                   "Res1185", "Res1200", "Res1210", "Res1220", "Res1300", "Res1310",
                                   "Res1320", "Res1330", "Res1340", "Res1350"};

// A stored choice as the clerk saw it: the text of its key in the clerk's
// language, the close states in English as the literals the order list
// compares with. Any other value stays as it is.
QString choiceText(const Session& s, const QString& key, const QString& stored) {
  // Only choice items are translated; a product code or free text that happens to equal a message
  // key must pass unchanged.
  bool offered = false;
  for (const char* item : kChoiceItems) offered = offered || key == QLatin1String(item);
  if (!offered || stored.isEmpty()) return stored;
  const bool english = (s.g_Login ? s.g_Login->LanguageRegion() : s.g_sLanguage).toLower() == QStringLiteral("en-us");
  for (const char* name : kChoiceKeys) {
    const QByteArray full = QByteArrayLiteral("Vela.Rb.Zr_Kitwatch.") + name;
    const QString fullKey = QString::fromLatin1(full);
    // Matches either form of storage, the full key or its text in the default language. The first
    // matching key decides.
    if (stored != fullKey && stored != modsvc::text(fullKey, modsvc::defaultLanguage())) continue;
    if (english && qstrcmp(name, "Res1120") == 0) return QStringLiteral("Not Closed");
    if (english && qstrcmp(name, "Res1130") == 0) return QStringLiteral("Closed");
    return s.KitText(full.constData());
  }
  return stored;
}

// The items whose values bound a range.
bool rangeItem(const QString& key) {
  return key == QStringLiteral("InvCode") || key == QStringLiteral("cdemandcode") || key == QStringLiteral("irowno") ||
         key == QStringLiteral("Ps.dplanstartdate");
}

// A value as the filter text writes it (quotes doubled).
QString filterLiteral(const QString& v) { return values::sqlLiteral(v); }

// The range pieces of an item with bounds a and b, as the filter writes them.
struct FilterRange {
  // Both pieces carry their leading " And", so one can be cut out of the text and the other
  // appended without further joining.
  QString removed;  // what leaves the filter text
  QString kept;     // what the run keeps instead
};

// Two bounds give one nested pair, a single bound one comparison, none two empty strings. All
// values go into one arg call, so a percent marker inside a value is not filled in again.
FilterRange filterRangeOf(const QString& column, const QString& keptColumn, const QString& a, const QString& b,
                          bool spacedUpper) {
  if (!a.isEmpty() && !b.isEmpty())
    return {QStringLiteral(" And ((%1 >= %2) And (%1 <= %3))").arg(column, filterLiteral(a), filterLiteral(b)),
            QStringLiteral(" And ((%1 >= %2) And (%1 <= %3))").arg(keptColumn, filterLiteral(a), filterLiteral(b))};
  if (!a.isEmpty())
    return {QStringLiteral(" And (%1 >= %2)").arg(column, filterLiteral(a)),
            QStringLiteral(" And (%1 >= %2)").arg(keptColumn, filterLiteral(a))};
  if (!b.isEmpty()) {
    // Only the lone upper bound has two spellings. For cdemandcode the removed piece begins "
    // And(cdemandcode <=" and the kept one " And(SoCode <="; a wrong flag would make the later
    // removal find nothing.
    const QString and_ = spacedUpper ? QStringLiteral(" And (") : QStringLiteral(" And(");
    return {and_ + QStringLiteral("%1 <= %2)").arg(column, filterLiteral(b)),
            and_ + QStringLiteral("%1 <= %2)").arg(keptColumn, filterLiteral(b))};
  }
  return {};
}

}  // namespace

// Returns null for a code outside the table, such as 7.
const char* demandTypeNameKey(int code) {
  for (const DemandTypeCode& t : kDemandTypes)
    if (QString::number(code) == QLatin1String(t.code)) return t.key;
  return nullptr;
}

// Items count from 1. Each one is returned even when it adds nothing to the text, because
// okClickConditions also reads bare values such as bspreadbybom.
ConfirmedFilter confirmedFilter(const Session& s, hostapi::FilterSrv& filter) {
  ConfirmedFilter out;
  for (int i = 1; i <= filter.Count(); ++i) {
    const hostapi::FilterItem& source = filter.Item(i);
    FilterItem item{source.Key(), choiceText(s, source.Key(), source.FirstValue()), source.SecondValue(), QString()};
    const QString& a = item.value1;
    const QString& b = item.value2;
    const bool range = rangeItem(item.key);
    QString term;  // what the item adds to the text
    if (item.key == QStringLiteral("bspreadbybom")) {
      // Read from the item, never a condition.
    } else if (range) {
      // The flag must agree with the one okClickConditions passes for the same item: false for
      // cdemandcode, true for irowno. The plan start date needs the spaced form too, as it is
      // later looked up as " And " plus its condition.
      const FilterRange r = filterRangeOf(item.key, item.key, a, b, item.key != QStringLiteral("cdemandcode"));
      term = r.removed;
      // Drops the leading " And" and keeps the parentheses. Without bounds the term is empty and
      // so is the condition.
      item.condition = term.mid(term.indexOf(QLatin1Char('(')));
    } else if (!a.isEmpty()) {
      item.condition = QStringLiteral("(%1 = %2)").arg(item.key, filterLiteral(a));
      term = QStringLiteral(" And ") + item.condition;
    }
    out.text += term;
    out.items.push_back(std::move(item));
  }
  return out;
}

QString filterNameOf(int position) {
  return position >= 0 && position <= 4 ? QString::fromUtf8(kFilterNames[position]) : QString();
}

// The text and the items must come from the same confirmation: a condition that differs from the
// text by one blank is not found and stays in the filter.
FilterOutcome okClickConditions(const Session& s, int position, const QString& filterText,
                                const std::vector<FilterItem>& items) {
  FilterOutcome out;
  SelectionDraft& d = out.draft;
  d.orderType = position;
  d.orderTypeName = s.KitText(orderKind(position).nameKey);
  for (const FilterItem& item : items)
    if (item.key == QStringLiteral("bspreadbybom")) d.spreadByBom = item.value1 == QString::fromUtf8("是");

  QString w = filterText;
  // Collected during the loop and used after it, since the demand type, its ranges and the
  // demand-about choice may come in any order.
  QString demandCode, codeRange, lineRange, about;
  QStringList planTerms;
  const QString all = s.KitText("Vela.Rb.Zr_Kitwatch.Res1140");
  for (const FilterItem& item : items) {
    const QString& a = item.value1;
    const QString& b = item.value2;
    if (item.key == QStringLiteral("InvCode")) {
      // The same three shapes filterRangeOf writes. The product range leaves the order filter and
      // travels on as two plain bounds in the draft.
      if (!a.isEmpty() && !b.isEmpty())
        w.remove(QStringLiteral("And ((InvCode >= %1) And (InvCode <= %2))").arg(filterLiteral(a), filterLiteral(b)));
      else if (!a.isEmpty())
        w.remove(QStringLiteral("And (InvCode >= %1)").arg(filterLiteral(a)));
      else if (!b.isEmpty())
        w.remove(QStringLiteral(" And (InvCode <= %1)").arg(filterLiteral(b)));
      if (!a.isEmpty() || !b.isEmpty()) d.invCodeFrom = a, d.invCodeTo = b;
    } else if (item.key == QStringLiteral("zr_rb_product_plan.borderstate")) {
      if (a.isEmpty()) continue;
      // Spelled as confirmedFilter writes a single value, without the blank before "And".
      const QString pattern = QStringLiteral("And (zr_rb_product_plan.borderstate = %1)").arg(filterLiteral(a));
      if (a == all) {
        w.replace(pattern, QStringLiteral(" "));
      } else if (a == s.KitText("Vela.Rb.Zr_Kitwatch.Res1160")) {
        // A plan condition reads a table the listing reaches only inside its plan subquery, so it
        // moves to planTerms. The line marker is what lets orderListingSql use those terms for
        // sales orders.
        if (w.contains(pattern)) planTerms << QStringLiteral("(zr_rb_product_plan.borderstate = N'1')");
        w.remove(pattern);
        out.lineMarker = QStringLiteral("state");
      } else if (a == s.KitText("Vela.Rb.Zr_Kitwatch.Res1170")) {
        // A plan without a state is not ordered yet either.
        if (w.contains(pattern))
          planTerms << QStringLiteral(
              "(zr_rb_product_plan.borderstate = N'0' OR zr_rb_product_plan.borderstate = N'' OR "
              "zr_rb_product_plan.borderstate IS NULL)");
        w.remove(pattern);
        out.lineMarker = QStringLiteral("state");
      }
    } else if (item.key == QStringLiteral("MoClass")) {
      if (a.isEmpty()) continue;
      // The choice's caption is exchanged for the stored value, '1' or '2', and the term stays in
      // the order filter.
      const QString pattern = QStringLiteral("And (MoClass = %1)").arg(filterLiteral(a));
      if (a == s.KitText("Vela.Rb.Zr_Kitwatch.Res1180"))
        w.replace(pattern, QStringLiteral(" And MoClass='1' "));
      else if (a == s.KitText("Vela.Rb.Zr_Kitwatch.Res1185"))
        w.replace(pattern, QStringLiteral(" And MoClass='2' "));
    } else if (item.key == QStringLiteral("Ps.dplanstartdate") ||
               item.key == QStringLiteral("zr_rb_product_plans.clinecode")) {
      if (a.isEmpty() && b.isEmpty()) continue;
      out.lineMarker = QStringLiteral("state");
      const QString term = QStringLiteral(" And ") + item.condition;
      // The alias Ps exists only inside the plan subquery, so this term could not stay in the
      // order filter. It is moved only when the text really holds it, which keeps the two from
      // drifting apart.
      if (!item.condition.isEmpty() && w.contains(term)) {
        planTerms << item.condition;
        w.remove(term);
      }
    } else if (item.key == QStringLiteral("idemandtype")) {
      for (const DemandTypeCode& t : kDemandTypes) {
        if (a == s.KitText(t.key)) {
          demandCode = QLatin1String(t.code);
          // Put in place of the condition so that the "And" before it still has an operand. The
          // check for empty matters: replacing an empty string would insert 1=1 around every
          // character.
          if (!item.condition.isEmpty()) w.replace(item.condition, QStringLiteral("1=1"));
          break;
        }
      }
      if (a == all && !item.condition.isEmpty()) w.replace(item.condition, QStringLiteral("1=1"));
    } else if (item.key == QStringLiteral("cdemandcode")) {
      // The range is renamed from cdemandcode to SoCode but not written back yet; whether it
      // applies depends on the demand type.
      const FilterRange r = filterRangeOf(QStringLiteral("cdemandcode"), QStringLiteral("SoCode"), a, b, false);
      if (!r.removed.isEmpty()) w.remove(r.removed), codeRange = r.kept;
    } else if (item.key == QStringLiteral("irowno")) {
      const FilterRange r = filterRangeOf(QStringLiteral("irowno"), QStringLiteral("SoSeq"), a, b, true);
      if (!r.removed.isEmpty()) w.remove(r.removed), lineRange = r.kept;
    } else if (item.key == QStringLiteral("idemandabout")) {
      // An item left blank counts as the choice for all.
      const QString v = a.isEmpty() ? all : a;
      if (v == s.KitText("Vela.Rb.Zr_Kitwatch.Res1340") || v == s.KitText("Vela.Rb.Zr_Kitwatch.Res1350") || v == all) {
        if (!item.condition.isEmpty()) w.replace(item.condition, QStringLiteral("1=1"));
        about = v;
      }
    } else if (!item.condition.isEmpty() && (item.key.startsWith(QStringLiteral("cFree"), Qt::CaseInsensitive) ||
                                             item.key.startsWith(QStringLiteral("cinvdefine"), Qt::CaseInsensitive))) {
      // The condition is kept in the draft with its leading " And " and turned into 1=1 in the
      // order filter.
      QString& kept =
          item.key.startsWith(QStringLiteral("cFree"), Qt::CaseInsensitive) ? d.freeItemCond : d.invDefineCond;
      kept += QStringLiteral(" And ") + item.condition;
      // A copy is changed, because QString::replace works in place and the item is const.
      QString written = item.condition;
      w.replace(written.replace(QStringLiteral("and "), QStringLiteral("And ")), QStringLiteral("1=1"));
    }
  }

  // The demand conditions of the demand-about choice.
  if (!about.isEmpty() && !demandCode.isEmpty() && demandCode != QStringLiteral("2")) {
    // Type 0 takes neither range, types 1 and 3 take code and line, the others the code only.
    // Without a type, without a demand-about choice or for type 2 this block is skipped, and
    // ranges cut out above are not added back.
    const bool withLine = demandCode == QStringLiteral("1") || demandCode == QStringLiteral("3");
    const bool withCode = demandCode != QStringLiteral("0");
    const bool orders = about == s.KitText("Vela.Rb.Zr_Kitwatch.Res1340") || about == all;
    const bool components = about == s.KitText("Vela.Rb.Zr_Kitwatch.Res1350") || about == all;
    // With type 1, a lower code bound and a lower line bound this appends SoType = '1', then the
    // SoCode and SoSeq comparisons. The choice for all runs this step and the next.
    if (orders)
      w += QStringLiteral(" And SoType = '%1'").arg(demandCode) + (withCode ? codeRange : QString()) +
           (withLine ? lineRange : QString());
    if (components) {
      QString code = withCode ? codeRange : QString();
      QString line = withLine ? lineRange : QString();
      // The same ranges under the component columns. Matching "(SoCode " with its parenthesis
      // catches both halves of a two-sided range. This condition starts without "And", unlike the
      // terms added to the order filter.
      d.isoTypeCond = QStringLiteral(" isotype = '%1'").arg(demandCode) +
                      code.replace(QStringLiteral("(SoCode "), QStringLiteral("(csocode ")) +
                      line.replace(QStringLiteral("(SoSeq "), QStringLiteral("(isoseq "));
    }
  }
  // Joining drops the "And" the text begins with, which orderListingSql depends on when it sets
  // its own in front.
  d.filterWhere = joinConditionTerms({standardValueCodes(w)});
  d.planWhere = joinConditionTerms(planTerms);
  return out;
}

// Takes text and items from one confirmedFilter call, which gives the matching spelling the other
// overload needs.
FilterOutcome okClickConditions(const Session& s, int position, hostapi::FilterSrv& filter) {
  const ConfirmedFilter confirmed = confirmedFilter(s, filter);
  return okClickConditions(s, position, confirmed.text, confirmed.items);
}

}  // namespace kitwatch
