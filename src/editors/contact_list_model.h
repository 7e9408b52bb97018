#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The DMR contacts as one grid: every contact in use, in name order (or by
// call ID or call type when the user sorts the grid), with in-place editing
// of the name, the call type and the call ID. Texts are UTF-8.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class ContactListModel {
public:
    enum Column : int {
        kNumber = 0,  // the contact's slot number, as channels and keys name it
        kName = 1,
        kType = 2,  // "DMR_CallType"
        kId = 3,
        kColumnCount = 4,
    };

    enum class SortKey { Name, Id, Type };

    // Refreshes at once.
    ContactListModel(CDMRDoc& doc, LangReader& lang);

    // Recounts the contacts (count, call-type numbers, both order tables),
    // fills the rows in the chosen order and keeps the selection on its
    // contact (or on the same row when the contact is gone).
    void refresh();

    int rowCount() const { return static_cast<int>(rows_.size()); }
    std::size_t slotOfRow(int row) const;
    int rowOfSlot(std::size_t slot) const;  // -1 when not shown
    std::string cellText(int row, int column) const;
    // The number column never opens a field, nor does the all-call
    // contact's ID (it is always 16777215).
    bool isReadOnly(int row, int column) const;

    // Titles of the columns ("DMRContact_List").
    std::vector<std::string> columnTitles() const;
    // The call type texts ("DMR_CallType"); the type column's entries.
    const std::vector<std::string>& typeNames() const { return typeNames_; }
    int selectedType(int row) const;  // -1 when the stored type has no entry

    // The order of the rows: name order (the radio's), call ID order, or by
    // call type then name. Descending reverses it.
    void sortBy(SortKey key, bool descending = false);
    SortKey sortKey() const { return sortKey_; }
    bool descending() const { return descending_; }

    int selectedRow() const { return selectedRow_; }
    void selectRow(int row);
    std::size_t selectedSlot() const { return slotOfRow(selectedRow_); }

    bool canAdd() const;
    bool canDelete() const;
    // A new group contact in the first free slot (default name, lowest free
    // group ID); it becomes selected.
    ChangeResult add();
    // Frees the selected contact's slot; the channels, RX group lists, keys
    // and DMR emergency systems that named it follow.
    ChangeResult removeSelected();

    // Name and ID cells take text; the type cell takes an entry.
    ChangeResult setCellText(int row, int column, std::string_view text);
    ChangeResult chooseType(int row, int entry);

    // A message the last stored change wants shown although it was stored
    // (a type change that had to pick another ID); empty otherwise.
    const std::string& notice() const { return notice_; }

private:
    struct Row {
        std::size_t slot = 0;
        std::uint8_t type = 0;
        std::array<std::string, kColumnCount> cells;
    };

    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    void fillRows();
    void selectSlot(std::size_t slot);
    ChangeResult rename(std::size_t slot, std::string_view utf8);
    ChangeResult enterId(std::size_t slot, std::string_view text);
    ChangeResult changed(std::size_t slot, std::vector<ViewKind> refresh);

    CDMRDoc& doc_;
    LangReader& lang_;
    std::vector<Row> rows_;
    std::vector<std::string> typeNames_;
    SortKey sortKey_ = SortKey::Name;
    bool descending_ = false;
    int selectedRow_ = 0;
    std::string notice_;
};

// A contact's name as lists show it; a contact without a name shows its
// slot number in parentheses rather than a blank entry.
std::string contactDisplayName(std::string_view radioName, std::size_t slot);

// Renaming contact `slot`: a name another contact in use bears (compared as
// the 16-byte field holds it) is refused with "IDS_NAME_EXIST"; an empty
// name becomes a default name.
ChangeResult renameContact(CDMRDoc& doc, std::size_t slot, std::string_view utf8, LangReader& lang);

}  // namespace dmrcps
