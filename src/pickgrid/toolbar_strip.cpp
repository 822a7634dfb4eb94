/*
 * Keeps the toolbar's buttons as a plain vector and changes them in place, step by step.
 * designStrip copies keys and pictures from the fixed table, and applyLanguageStep then fills
 * captions, tool-tips and menus from that table by position. Layout rows can insert further
 * buttons, which moves later ones along. setFilterOne and setIsList take drop-down menus away
 * again, so they must follow the language step, which would put the menus back.
 */
#include "pickgrid/toolbar_strip.h"

#include "platform/values/values.h"

namespace pickgrid {

std::vector<StripButton> designStrip() {
  std::vector<StripButton> strip;
  for (const ToolbarPosition& p : refMakeVouchToolbar())
    strip.push_back({p.key, QString(), QString(), false, {}, p.picture});
  return strip;
}

void applyLanguageStep(std::vector<StripButton>& strip, const ResourceText& text) {
  const auto& table = refMakeVouchToolbar();
  for (std::size_t i = 0; i < strip.size(); ++i) {
    StripButton& b = strip[i];
    if (i < table.size() && !table[i].captionKey.isEmpty()) {
      b.caption = text ? text(table[i].captionKey) : QString();
      if (becomesDropDown(table[i].position)) {
        b.dropDown = true;
        b.menu = table[i].menu;
        // The copied menu still holds message keys as captions; without a text source they stay as
        // they are.
        if (text)
          for (ToolbarMenuItem& item : b.menu) item.caption = text(item.caption);
      }
    }
    b.toolTip = b.caption;
  }
}

bool insertLayoutButtons(std::vector<StripButton>& strip, const std::vector<LayoutRow>& toolbarRows) {
  for (const LayoutRow& row : toolbarRows) {
    const std::optional<double> index = values::toNumber(row.index);
    std::size_t at = strip.size();
    // One past the end is allowed: with 37 buttons, index 38 gives offset 37 and appends. A
    // fraction rounds half to even, so 2.5 becomes position 2, offset 1. Each index counts buttons
    // inserted by earlier rows.
    if (index && *index >= 1 && *index <= static_cast<double>(strip.size()) + 1)
      at = static_cast<std::size_t>(values::roundHalfEven(*index)) - 1;
    strip.insert(strip.begin() + static_cast<std::ptrdiff_t>(at),
                 StripButton{row.name, row.caption, row.caption, false, {}, row.name});
  }
  return !toolbarRows.empty();
}

void setFilterOne(std::vector<StripButton>& strip) {
  for (StripButton& b : strip) {
    if (b.key.compare(QLatin1String("tlbFilter"), Qt::CaseInsensitive) == 0 ||
        b.key.compare(QLatin1String("tlbFilterSetup"), Qt::CaseInsensitive) == 0) {
      b.dropDown = false;
      b.menu.clear();
    }
  }
}

void setIsList(std::vector<StripButton>& strip) {
  for (StripButton& b : strip) {
    // Separators have no caption and are skipped, as are buttons not yet captioned.
    if (b.caption.isEmpty()) continue;
    b.dropDown = false;
    b.menu.clear();
  }
}

bool shownOnHostToolbar(const StripButton& button) {
  return button.key.compare(QLatin1String("tlbHelpHide"), Qt::CaseInsensitive) != 0 &&
         button.key.compare(QLatin1String("tlbExitHide"), Qt::CaseInsensitive) != 0;
}

int buttonIndex(const std::vector<StripButton>& strip, const QString& key) {
  for (std::size_t i = 0; i < strip.size(); ++i)
    if (!strip[i].key.isEmpty() && strip[i].key.compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace pickgrid
