/*
 * Keeps the RX group list editor's state over the codeplug image: the names of all lists, the
 * chosen list_, and for it the member rows and the group contacts not yet in it, each with a
 * selected row that is -1 when empty. refresh() runs normaliseRxGroups, re-reads the names and
 * calls fillMembers(), which rebuilds members and available contacts from the contact table in
 * name order. Member edits write IDs straight into the RxGroupRecord and rebuild, naming no other
 * view. Adding, renaming and deleting lists also pass through normaliseChannels or deleteEntry and
 * ask the channel views to refresh.
 */
#include "editors/rx_group_model.h"

#include <algorithm>
#include <array>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/rx_groups.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/contact_list_model.h"
#include "editors/option_list.h"
#include "image/codecs.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Bytes of 0x80 and above belong to a multi-byte UTF-8 character.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A typed name as the 10-byte field keeps it.
std::string storedListName(std::string_view utf8) {
    // ASCII goes in as typed, anything else through utf8ToRadio; the store-and-load round trip
    // through a kRxGroupNameSize field yields the name exactly as the record will hold it, so
    // duplicates are checked on that form.
    const std::string radio = isAscii(utf8) ? std::string(utf8) : utf8ToRadio(utf8);
    std::array<std::uint8_t, kRxGroupNameSize> field{};
    codec::textStore(radio, field);
    return codec::textLoad(field);
}

// -1 marks an empty list; otherwise the row is clamped, e.g. row 7 of 3 entries becomes 2.
int clampRow(int row, std::size_t size) {
    if (size == 0) {
        return -1;
    }
    return std::clamp(row, 0, static_cast<int>(size) - 1);
}

}  // namespace

RxGroupListModel::RxGroupListModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

void RxGroupListModel::refresh() {
    CodeplugImage& image = doc_.image();
    // The groups are normalised before the names are read, so the names match what the table then
    // holds.
    normaliseRxGroups(image, std::nullopt);
    const RxGroupTable table(image);
    const std::size_t count = table.count();
    listNames_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        listNames_.push_back(displayName(table.at(i).name()));
    }
    // A list_ of -1, left by an earlier empty table, restarts at the first list.
    list_ = clampRow(list_ < 0 ? 0 : list_, listNames_.size());
    fillMembers();
}

void RxGroupListModel::fillMembers() {
    available_.clear();
    availableSlots_.clear();
    members_.clear();
    if (!hasList()) {
        availableRow_ = -1;
        memberRow_ = -1;
        return;
    }
    CodeplugImage& image = doc_.image();
    const ContactTable contacts(image);
    const RxGroupRecord list = RxGroupTable(image).at(static_cast<std::size_t>(list_));
    const std::size_t n = list.memberCount();
    std::vector<std::uint32_t> ids;
    for (std::size_t c = 0; c < n; ++c) {
        ids.push_back(list.member(c));
    }
    // Group contacts in name order: the available ones, and the first that
    // carries each member's ID.
    std::vector<std::string> memberNames(n);
    std::vector<bool> named(n, false);
    const unsigned count = contacts.count();
    for (std::size_t r = 0; r < count; ++r) {
        const auto slot = contacts.slotOfRow(ContactOrder::ByName, r);
        // Only slots in use whose call type is group can be members or available.
        if (!slot || !contacts.isInUse(*slot) || contactCallType(image, *slot) != kCallTypeGroup) {
            continue;
        }
        const std::uint32_t id = contactCallId(image, *slot);
        const std::string name = contactDisplayName(contacts.at(*slot).name(), *slot);
        bool member = false;
        // One contact may match several member positions; each position takes the first matching
        // name in name order, held by named[c].
        for (std::size_t c = 0; c < n; ++c) {
            if (ids[c] == id) {
                member = true;
                if (!named[c]) {
                    memberNames[c] = name;
                    named[c] = true;
                }
            }
        }
        // available_ and availableSlots_ grow together, so row k of one matches slot k of the
        // other.
        if (!member) {
            available_.push_back(name);
            availableSlots_.push_back(*slot);
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        // The upkeep leaves no member without a contact; a blank row is
        // never shown all the same.
        members_.push_back(named[c] ? memberNames[c] : std::to_string(ids[c]));
    }
    // Rows survive a rebuild, clamped to the new size: after the last of three members is moved
    // out, row 2 becomes 1.
    availableRow_ = clampRow(availableRow_ < 0 ? 0 : availableRow_, available_.size());
    memberRow_ = clampRow(memberRow_ < 0 ? 0 : memberRow_, members_.size());
}

std::string RxGroupListModel::listCell(int row, int column) const {
    if (row < 0 || row >= listCount()) {
        return {};
    }
    if (column == kNumber) {
        return std::to_string(row + 1);
    }
    return column == kName ? listNames_[static_cast<std::size_t>(row)] : std::string();
}

std::vector<std::string> RxGroupListModel::listTitles() const {
    return optionList(lang_, "DMRRXGroupList_List", kListColumnCount);
}

std::string RxGroupListModel::memberTitle() const {
    return langText(lang_, "IDS_ALIAS");
}

void RxGroupListModel::selectList(int list) {
    // Reselecting the current list keeps both rows; a different list starts both at the top.
    if (list >= 0 && list < listCount() && list != list_) {
        list_ = list;
        availableRow_ = 0;
        memberRow_ = 0;
        fillMembers();
    }
}

std::string RxGroupListModel::heading() const {
    if (!hasList()) {
        return {};
    }
    // One-based, e.g. list_ 2 named Ops gives "3: Ops".
    return std::to_string(list_ + 1) + ": " + listNames_[static_cast<std::size_t>(list_)];
}

void RxGroupListModel::selectAvailable(int row) {
    if (row >= 0 && row < static_cast<int>(available_.size())) {
        availableRow_ = row;
    }
}

void RxGroupListModel::selectMember(int row) {
    if (row >= 0 && row < static_cast<int>(members_.size())) {
        memberRow_ = row;
    }
}

bool RxGroupListModel::canAddList() const {
    return listCount() < static_cast<int>(RxGroupTable::capacity());
}

bool RxGroupListModel::canDeleteList() const {
    // At least two lists, so a delete always leaves one.
    return hasList() && listCount() >= 2;
}

bool RxGroupListModel::canMoveIn() const {
    // The list needs a free member position and a selected available contact.
    return hasList() && availableRow_ >= 0 && members_.size() < kRxGroupMemberCapacity;
}

bool RxGroupListModel::canMoveOut() const {
    return hasList() && memberRow_ >= 0;
}

bool RxGroupListModel::canMoveUp() const {
    return hasList() && memberRow_ > 0;
}

bool RxGroupListModel::canMoveDown() const {
    return hasList() && memberRow_ >= 0 && memberRow_ + 1 < static_cast<int>(members_.size());
}

ChangeResult RxGroupListModel::addList() {
    const auto index = addRxGroupRecord(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    normaliseChannels(doc_.image(), std::nullopt);
    // list_ is set before refresh() so the new list is clamped, selected and filled.
    list_ = static_cast<int>(*index);
    availableRow_ = 0;
    memberRow_ = 0;
    refresh();
    // The channel windows offer the lists by name.
    return ChangeResult::refreshing({ViewKind::ChannelList, ViewKind::ChannelEdit});
}

ChangeResult RxGroupListModel::removeList() {
    if (!canDeleteList()) {
        return ChangeResult::refusedWith({});
    }
    const std::vector<ViewKind> kinds =
        deleteEntry(doc_.image(), DeletableList::RxGroups, static_cast<std::size_t>(list_),
                    doc_.bandLimits(), lang_);
    if (kinds.empty()) {
        return ChangeResult::refusedWith({});
    }
    ChangeResult result = ChangeResult::refreshing(kinds);
    // This view rebuilds itself through refresh() below, so it is dropped from the set and the
    // channel list is added.
    result.except(ViewKind::RxGroupList);
    result.add(ViewKind::ChannelList);
    availableRow_ = 0;
    memberRow_ = 0;
    refresh();
    return result;
}

ChangeResult RxGroupListModel::renameList(int list, std::string_view utf8) {
    if (list < 0 || list >= listCount()) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const RxGroupTable table(image);
    const std::string name = storedListName(utf8);
    for (int i = 0; i < listCount(); ++i) {
        // An empty name never clashes; the others are compared in their stored form, so the check
        // and the written name agree.
        if (i != list && !name.empty() && table.at(static_cast<std::size_t>(i)).name() == name) {
            return ChangeResult::refusedWith("IDS_NAME_EXIST");
        }
    }
    table.at(static_cast<std::size_t>(list)).setName(name, lang_);
    normaliseChannels(image, std::nullopt);
    refresh();
    return ChangeResult::refreshing({ViewKind::ChannelList, ViewKind::ChannelEdit});
}

ChangeResult RxGroupListModel::moveIn() {
    if (!canMoveIn()) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const RxGroupRecord list = RxGroupTable(image).at(static_cast<std::size_t>(list_));
    const std::size_t n = list.memberCount();
    // The contact's ID is written at position n, just after the current last member.
    list.setMember(n,
                   contactCallId(image, availableSlots_[static_cast<std::size_t>(availableRow_)]));
    // Within capacity, the position after the new member is set to 0.
    if (n + 1 < kRxGroupMemberCapacity) {
        list.setMember(n + 1, 0);
    }
    memberRow_ = static_cast<int>(n);
    fillMembers();
    // Only this view's member lists change, so no other view is named.
    return ChangeResult::refreshing({});
}

ChangeResult RxGroupListModel::moveOut() {
    if (!canMoveOut()) {
        return ChangeResult::refusedWith({});
    }
    // fillMembers() re-clamps memberRow_ when the last row was removed.
    RxGroupTable(doc_.image())
        .at(static_cast<std::size_t>(list_))
        .removeMember(static_cast<std::size_t>(memberRow_));
    fillMembers();
    return ChangeResult::refreshing({});
}

ChangeResult RxGroupListModel::moveUp() {
    if (!canMoveUp()) {
        return ChangeResult::refusedWith({});
    }
    const RxGroupRecord list = RxGroupTable(doc_.image()).at(static_cast<std::size_t>(list_));
    const auto c = static_cast<std::size_t>(memberRow_);
    // Swaps the selected member with the one above, and the selection follows it.
    const std::uint32_t above = list.member(c - 1);
    list.setMember(c - 1, list.member(c));
    list.setMember(c, above);
    --memberRow_;
    fillMembers();
    return ChangeResult::refreshing({});
}

ChangeResult RxGroupListModel::moveDown() {
    if (!canMoveDown()) {
        return ChangeResult::refusedWith({});
    }
    const RxGroupRecord list = RxGroupTable(doc_.image()).at(static_cast<std::size_t>(list_));
    const auto c = static_cast<std::size_t>(memberRow_);
    // The same swap downward: rows c and c + 1 exchange IDs and the selection moves with the
    // member.
    const std::uint32_t below = list.member(c + 1);
    list.setMember(c + 1, list.member(c));
    list.setMember(c, below);
    ++memberRow_;
    fillMembers();
    return ChangeResult::refreshing({});
}

}  // namespace dmrcps
