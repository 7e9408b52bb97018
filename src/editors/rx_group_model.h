#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The RX group lists: the lists on the left (number, name), and for the
// selected list the group contacts that can still be added and the members.
// Members are talkgroup IDs; each is shown by the name of the first group
// contact (name order) that carries it. Texts are UTF-8.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class RxGroupListModel {
public:
    enum ListColumn : int { kNumber = 0, kName = 1, kListColumnCount = 2 };

    // Refreshes at once.
    RxGroupListModel(CDMRDoc& doc, LangReader& lang);

    // Runs the RX group upkeep against the contacts, then fills the lists,
    // the available contacts and the members; selections stay within them.
    void refresh();

    // The lists in use (none when the bitmap's first bit is clear).
    int listCount() const { return static_cast<int>(listNames_.size()); }
    std::string listCell(int row, int column) const;
    std::vector<std::string> listTitles() const;  // "DMRRXGroupList_List"
    std::string memberTitle() const;              // "IDS_ALIAS"

    int selectedList() const { return list_; }  // -1 when there is none
    void selectList(int list);
    // "%d: %s" of the selected list, empty when there is none.
    std::string heading() const;

    const std::vector<std::string>& available() const { return available_; }
    const std::vector<std::string>& members() const { return members_; }
    int selectedAvailable() const { return availableRow_; }
    int selectedMember() const { return memberRow_; }
    void selectAvailable(int row);
    void selectMember(int row);

    bool canAddList() const;
    bool canDeleteList() const;
    bool canMoveIn() const;    // "->"
    bool canMoveOut() const;   // "<-"
    bool canMoveUp() const;    // "^"
    bool canMoveDown() const;  // "v"

    // A new list with a default name and no members; it becomes selected.
    ChangeResult addList();
    // Deletes the selected list; channels naming later lists are renumbered.
    ChangeResult removeList();
    // A duplicate name is refused with "IDS_NAME_EXIST"; an empty one
    // becomes a default name.
    ChangeResult renameList(int list, std::string_view utf8);

    ChangeResult moveIn();
    ChangeResult moveOut();
    ChangeResult moveUp();
    ChangeResult moveDown();

private:
    void fillMembers();
    bool hasList() const { return list_ >= 0 && list_ < listCount(); }

    CDMRDoc& doc_;
    LangReader& lang_;
    std::vector<std::string> listNames_;
    int list_ = 0;
    std::vector<std::string> available_;
    std::vector<std::size_t> availableSlots_;
    std::vector<std::string> members_;
    int availableRow_ = -1;
    int memberRow_ = -1;
};

}  // namespace dmrcps
