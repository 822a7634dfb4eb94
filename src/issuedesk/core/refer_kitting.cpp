/*
 * Turns the priorities typed on ticked order heads into kit counts and issue quantities.
 * RunKitting first has CheckPriority vet the grids, then works on documents of the ticked heads
 * and lines: lines that already have results are taken out, GetPriority puts the remaining heads
 * in order for the kitting service, and the counts it returns go into the head document. The issue
 * quantities are recomputed from there and copied back to the component grid, so these steps
 * cannot change places.
 */
#include "issuedesk/core/refer_kitting.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/kitting.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace issuedesk {
namespace {

using listdoc::ListDoc;

const QString kPriority = QStringLiteral("yxj");

void inform(const QString& text) { ShowMessage(text, ui::OkOnly | ui::Information); }
void inform(const char* key) { inform(ClerkText(key)); }

std::optional<double> priorityOf(const QString& text) { return values::toNumber(text.trimmed()); }

}  // namespace

std::unique_ptr<db::Recordset> GetPriority(const ListDoc& domHead) {
  try {
    // A copy with its rows in priority order: the recordset keeps document
    // order, so the order does not hang on the column's declared type.
    ListDoc copy = ListDoc::fromXml(domHead.xml());
    struct Entry {
      xml::Node row;
      double priority;
    };
    std::vector<Entry> entries;
    for (const xml::Node& row : copy.rows()) {
      const QString text = ListDoc::value(row, kPriority).value_or(QString());
      const std::optional<double> priority = priorityOf(text);
      if (!priority) throw std::runtime_error("优先级不是数字：" + text.toStdString());
      entries.push_back(Entry{row, *priority});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
    // Appending each row in turn to the end of its parent leaves them sorted: a list of 10, 9, 2
    // is moved as 2, then 9, then 10, and ends in that order.
    for (Entry& entry : entries) {
      xml::Node parent = entry.row.parentNode();
      parent.appendChild(parent.removeChild(entry.row));
    }
    auto recordset = std::make_unique<db::Recordset>();
    recordset->Open(copy.document());
    return recordset;
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return nullptr;
  }
}

bool CheckPriority(const ReferLists& lists) {
  try {
    const ListDoc heads(lists.head->GetListDom(true));
    // The row count includes the grid's heading row, so 1 means no component line.
    if (lists.body->rows() <= 1) {
      inform(kNoComponents);
      return false;
    }
    if (!AnyBodyChecked(*lists.body)) {
      inform(kNoComponentTicked);
      return false;
    }
    for (const xml::Node& row : heads.rows()) {
      if (ListDoc::value(row, kPriority).value_or(QString()).trimmed().isEmpty()) {
        inform(kPriorityRequired);
        return false;
      }
    }
    // GetPriority has shown its own message when it returns nullptr, so none is added here.
    const std::unique_ptr<db::Recordset> sorted = GetPriority(heads);
    if (!sorted) return false;
    if (sorted->RecordCount() == 0) return true;
    // In sorted order equal priorities are neighbours, so one look back is enough; they are
    // compared as numbers, not as texts.
    std::optional<double> previous;
    for (sorted->MoveFirst(); !sorted->Eof(); sorted->MoveNext()) {
      const std::optional<double> priority = priorityOf(sorted->Fields(kPriority).Value().toString());
      if (previous && priority == previous) {
        inform(kPriorityRepeated);
        return false;
      }
      previous = priority;
    }
    return true;
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return false;
  }
}

KittingOutcome RunKitting(const KittingContext& context, const QString& menuId,
                          std::shared_ptr<hostapi::KittingService>& service) {
  service = com::create<hostapi::KittingService>(QString::fromUtf16(hostapi::kKittingServiceClassName));
  if (context.warehouseBox.trimmed().isEmpty()) {
    inform(ClerkText(kNoIssueWarehouse));
    return KittingOutcome::NoWarehouse;
  }
  if (!CheckPriority(context.lists)) return KittingOutcome::CheckFailed;

  int mode = context.mode;
  const ReferLists& lists = context.lists;
  ListDoc domHead(lists.head->GetListDom(true));
  ListDoc domBody(lists.body->GetListDom(true));
  // Both calls may take lines that have results out of domBody, and adjust domHead with them, so
  // they come before GetPriority reads domHead.
  QString bodyKeys = GetBodyIdList(lists, mode, domHead, domBody);
  QString invCodes = GetInvCodeList(lists, mode, domHead, domBody);
  if (bodyKeys.isEmpty()) return KittingOutcome::NothingToKit;

  const QString menu = menuId.toLower();
  const bool searchAfter = menu == QLatin1String("tlbbody");
  if (!searchAfter && !menu.isEmpty() && menu != QLatin1String("tlbhead")) return KittingOutcome::OtherMenu;

  const std::unique_ptr<db::Recordset> priorities = GetPriority(domHead);
  if (!priorities) return KittingOutcome::NoPriorities;
  // Checked before the service runs, because both pointers are dereferenced in its calls.
  if (!context.refer || !context.form) throw std::invalid_argument("kitting needs the refer object and the refer form");

  const bool outsourcing = mode == 1 || mode == 3;
  if (outsourcing) {
    const com::Dictionary kits =
        service->KitByPriorityOm(*priorities, bodyKeys, *context.refer, *context.form, mode, invCodes);
    // The counts must be in domHead before RefreshWwzj, which reads the heads' `iqty` from there.
    updateMoDetailsID(lists, kits, domHead);
    RefreshWwzj(context.quantities, domHead, domBody);
  } else {
    const com::Dictionary kits =
        service->KitByPriorityMo(*priorities, bodyKeys, *context.refer, *context.form, mode, invCodes);
    updateIqty(lists, kits, domHead);
    RefreshSczj(context.quantities, domHead, domBody);
  }
  // The recomputed quantities stand in domBody until this call, which brings them into the grid by
  // component key.
  CopyBodyQuantities(lists, referKeysOf(context.mode).bodyKey, domBody);
  if (context.loadLMString) context.loadLMString();

  if (!searchAfter || !context.stockSearch) return KittingOutcome::Kitted;
  context.stockSearch(domBody);
  return KittingOutcome::KittedAndSearched;
}

}  // namespace issuedesk
