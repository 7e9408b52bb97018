/*
 * Edits the quick text table of the codeplug image through short-lived QuickTextTable objects.
 * count_ and selected_ cache the row count and the chosen row; refresh() re-reads the count and
 * clamps the selection. Each edit returns a ChangeResult naming the other views that must redraw.
 */
#include "editors/quick_text_model.h"

#include <algorithm>

#include "codeplug/keys.h"
#include "codeplug/quick_texts.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "image/text_encoding.h"

namespace dmrcps {

QuickTextModel::QuickTextModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

void QuickTextModel::refresh() {
    count_ = QuickTextTable(doc_.image()).count();
    // Keeps the selection within the rows: with 5 rows left after a delete, a selection of 7
    // becomes 4.
    selected_ = std::clamp(selected_, 0, rowCount() - 1);
}

std::string QuickTextModel::cellText(int row, int column) const {
    if (!validRow(row)) {
        return {};
    }
    if (column == kNumber) {
        return std::to_string(row + 1);
    }
    if (column != kText) {
        return {};
    }
    const std::string text =
        displayName(QuickTextTable(doc_.image()).at(static_cast<std::size_t>(row)).text());
    // A text the image holds empty still needs something to click on.
    return text.empty() ? "#" + std::to_string(row + 1) : text;
}

bool QuickTextModel::isReadOnly(int row, int column) const {
    return !validRow(row) || column != kText;
}

std::vector<std::string> QuickTextModel::columnTitles() const {
    return optionList(lang_, "DMRQuickText_List", kColumnCount);
}

void QuickTextModel::selectRow(int row) {
    if (validRow(row)) {
        selected_ = row;
    }
}

bool QuickTextModel::canAdd() const {
    return count_ < QuickTextTable::capacity();
}

bool QuickTextModel::canDelete() const {
    return count_ > 1;
}

ChangeResult QuickTextModel::add() {
    const auto index = addQuickTextRecord(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    // The key assignments are run through normaliseKeys before the Key view is asked to refresh,
    // since keys name texts by number.
    normaliseKeys(doc_.image(), std::nullopt);
    refresh();
    // refresh() comes first so count_ already includes the new row when it becomes the selection.
    selected_ = static_cast<int>(*index);
    return ChangeResult::refreshing({ViewKind::Key});
}

ChangeResult QuickTextModel::removeSelected() {
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::QuickTexts, static_cast<std::size_t>(selected_),
                    doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    ChangeResult result = ChangeResult::refreshing(changed);
    // This view resets its own grid after the delete, so it is left out of the views to refresh.
    result.except(ViewKind::QuickText);
    return result;
}

ChangeResult QuickTextModel::setCellText(int row, int column, std::string_view text) {
    if (isReadOnly(row, column)) {
        return ChangeResult::refusedWith({});
    }
    // The limit is checked on the converted bytes before anything is written, so a refused text
    // leaves the stored one as it was.
    const std::string radio = utf8ToRadio(text);
    // Cutting would send a different message than the one typed.
    if (radio.size() > kQuickTextMaxLength) {
        return ChangeResult::refusedWith("IDS_QUICKTEXT_TOO_LONG");
    }
    QuickTextTable(doc_.image()).at(static_cast<std::size_t>(row)).setText(radio, lang_);
    selected_ = row;
    // The key assignments offer the texts.
    return ChangeResult::refreshing({ViewKind::Key});
}

}  // namespace dmrcps
