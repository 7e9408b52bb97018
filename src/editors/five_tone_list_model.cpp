/*
 * Models one of two five-tone lists, contacts or status codes, picked at construction, as a grid
 * with number, name and code columns. Unlike the key model, it caches every cell's text in rows_,
 * so refresh must run after any write to the image before cellText can be relied on. add,
 * removeSelected and setCellText each call refresh themselves. Adding and deleting go through
 * shared helpers, and an edit reports either a refusal message key or, through a FormChange, a
 * notice when the stored value reads back differently from what was typed.
 */
#include "editors/five_tone_list_model.h"

#include <algorithm>

#include "codeplug/five_tone.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Text that is all ASCII is stored byte for byte; any other text is converted with utf8ToRadio.
std::string radioText(std::string_view utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? std::string(utf8) : utf8ToRadio(utf8);
}

}  // namespace

FiveToneCodeListModel::FiveToneCodeListModel(CDMRDoc& doc, LangReader& lang, List list)
    : doc_(doc), lang_(lang), list_(list) {
    refresh();
}

// Returns the view kind for this list, which removeSelected drops from the views to redraw.
ViewKind FiveToneCodeListModel::kind() const {
    return list_ == List::Contacts ? ViewKind::FiveToneContactList : ViewKind::FiveToneStatusList;
}

std::size_t FiveToneCodeListModel::count() const {
    CodeplugImage& image = doc_.image();
    return list_ == List::Contacts ? FiveToneContactTable(image).count()
                                   : FiveToneStatusTable(image).count();
}

void FiveToneCodeListModel::refresh() {
    CodeplugImage& image = doc_.image();
    const std::size_t n = count();
    // assign throws the old rows away, so a deleted entry leaves no stale cells behind.
    rows_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        auto& row = rows_[i];
        row[kNumber] = std::to_string(i + 1);
        if (list_ == List::Contacts) {
            const FiveToneContactRecord r = FiveToneContactTable(image).at(i);
            row[kName] = displayName(r.name());
            row[kCode] = r.code();
        } else {
            const FiveToneStatusRecord r = FiveToneStatusTable(image).at(i);
            row[kName] = displayName(r.name());
            row[kCode] = r.statusCode();
        }
        // A list never shows a blank entry.
        if (row[kName].empty()) {
            // For example, the third entry with an empty name shows "#3".
            row[kName] = "#" + row[kNumber];
        }
    }
    selected_ = std::clamp(selected_, 0, rowCount() - 1);
}

std::string FiveToneCodeListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::vector<std::string> FiveToneCodeListModel::columnTitles() const {
    const char* section = list_ == List::Contacts ? "5T_ContactList_List" : "5T_StatusList_List";
    std::vector<std::string> titles;
    for (int c = 0; c < kColumnCount; ++c) {
        titles.push_back(langItem(lang_, section, c));
    }
    return titles;
}

void FiveToneCodeListModel::selectRow(int row) {
    if (row >= 0 && row < rowCount()) {
        selected_ = row;
    }
}

bool FiveToneCodeListModel::canAdd() const {
    return count() < (list_ == List::Contacts ? FiveToneContactTable::kCapacity
                                              : FiveToneStatusTable::kCapacity);
}

bool FiveToneCodeListModel::canDelete() const {
    return count() > 1;
}

ChangeResult FiveToneCodeListModel::add() {
    // At capacity the add is refused without a message.
    if (!canAdd()) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const auto added = list_ == List::Contacts ? addFiveToneContact(image, lang_)
                                               : addFiveToneStatus(image, lang_);
    if (!added) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    // The selection is set after refresh so the clamp inside refresh cannot override the new row.
    selected_ = static_cast<int>(*added);
    // An empty list of views means the add asks no other view to redraw.
    return ChangeResult::refreshing({});
}

ChangeResult FiveToneCodeListModel::removeSelected() {
    if (!canDelete()) {
        return ChangeResult::refusedWith({});
    }
    const DeletableList list =
        list_ == List::Contacts ? DeletableList::FiveToneContacts : DeletableList::FiveToneStatus;
    std::vector<ViewKind> changed = deleteEntry(
        doc_.image(), list, static_cast<std::size_t>(selected_), doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    ChangeResult result = ChangeResult::refreshing(std::move(changed));
    result.except(kind());
    return result;
}

FormChange FiveToneCodeListModel::setCellText(int row, int column, std::string_view utf8) {
    // Rows outside the list, read-only columns and unknown columns are refused without a message.
    if (row < 0 || row >= rowCount() || isReadOnly(column) || column >= kColumnCount) {
        return {ChangeResult::refusedWith({}), {}};
    }
    CodeplugImage& image = doc_.image();
    const auto i = static_cast<std::size_t>(row);
    bool accepted = true;
    if (column == kName) {
        const std::string name = radioText(utf8);
        if (list_ == List::Contacts) {
            FiveToneContactTable(image).at(i).setName(name, lang_);
        } else {
            FiveToneStatusTable(image).at(i).setName(name, lang_);
        }
    } else if (list_ == List::Contacts) {
        // The setter reports whether it took the text, and a false result becomes
        // IDS_5T_CODE_INVALID below.
        accepted = FiveToneContactTable(image).at(i).setCode(utf8);
    } else {
        accepted = FiveToneStatusTable(image).at(i).setStatusCode(utf8);
    }
    // Runs refresh even on a refusal, so the cached cell holds what the image now stores, which
    // the comparison below reads.
    refresh();
    if (!accepted) {
        return {ChangeResult::refusedWith("IDS_5T_CODE_INVALID"), {}};
    }
    FormChange change{ChangeResult::refreshing({}), {}};
    // A name cut to its field, or a code cut to its digits, is said so.
    if (!utf8.empty() && cellText(row, column) != utf8) {
        change.noticeKey = "IDS_VALUE_ADJUSTED";
    }
    return change;
}

}  // namespace dmrcps
