/*
 * Implements ContactListModel over the document's codeplug image: fillRows reads the in-use
 * contacts through ContactTable into a cached Row list in the chosen order, and every cell and
 * selection query works on that cache by row. Each edit clears notice_, validates the input
 * against the image, writes the contact, recounts the table and normalises the tables that depend
 * on contacts. It then refills the rows, reselects the edited slot and returns a ChangeResult
 * naming the views to refresh. Selection follows the contact's slot across refills rather than its
 * row number.
 */
#include "editors/contact_list_model.h"

#include <algorithm>
#include <charconv>

#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/keys.h"
#include "codeplug/rx_groups.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "image/codecs.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Entries of "DMR_CallType"; an entry is the stored call type minus kCallTypePrivate, so only the
// three types from kCallTypePrivate upward have one.
constexpr int kCallTypeEntries = 3;

bool isAscii(std::string_view text) {
    // The cast to unsigned char keeps bytes of 0x80 and above from testing as negative chars,
    // which would pass as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A typed name as the 16-byte field keeps it (cut without splitting a
// double-byte character), so a duplicate is found as the image would hold it.
std::string storedContactName(std::string_view utf8) {
    // Plain ASCII is stored unchanged; anything else goes through the radio's encoding first.
    const std::string radio = isAscii(utf8) ? std::string(utf8) : utf8ToRadio(utf8);
    std::array<std::uint8_t, kContactNameSize> field{};
    // Storing into the zeroed field and loading it back yields the cut text the image would hold,
    // so two typed names that differ only past the cut compare equal.
    codec::textStore(radio, field);
    return codec::textLoad(field);
}

// Checks every slot in use except `self`, so keeping a contact's own name is never a clash.
bool nameTakenByOther(CodeplugImage& image, std::string_view name, std::size_t self) {
    const ContactTable table(image);
    for (std::size_t k = 0; k < table.capacity(); ++k) {
        if (k != self && table.isInUse(k) && table.at(k).name() == name) {
            return true;
        }
    }
    return false;
}

// A clash needs the same call type as well as the same ID, so one ID may appear once per type.
bool idTakenByOther(CodeplugImage& image, std::uint8_t type, std::uint32_t id, std::size_t self) {
    for (std::size_t k = 0; k < regions::kContactCapacity; ++k) {
        if (k != self && isContactInUse(image, k) && contactCallType(image, k) == type &&
            contactCallId(image, k) == id) {
            return true;
        }
    }
    return false;
}

// The whole text as a decimal number, nothing for anything else.
std::optional<std::uint64_t> parseNumber(std::string_view text) {
    std::uint64_t value = 0;
    // from_chars rejects empty text, a sign, leading spaces and values beyond 64 bits; the end
    // check rejects trailing characters, e.g. "12a".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string contactDisplayName(std::string_view radioName, std::size_t slot) {
    if (radioName.empty()) {
        // Slots are 0-based and shown 1-based: an unnamed contact in slot 4 reads "(5)".
        return "(" + std::to_string(slot + 1) + ")";
    }
    return displayName(radioName);
}

ChangeResult renameContact(CDMRDoc& doc, std::size_t slot, std::string_view utf8,
                           LangReader& lang) {
    CodeplugImage& image = doc.image();
    const std::string name = storedContactName(utf8);
    // An empty name skips the duplicate test, so any number of contacts may be renamed to empty.
    if (!name.empty() && nameTakenByOther(image, name, slot)) {
        return ChangeResult::refusedWith("IDS_NAME_EXIST");
    }
    ContactTable(image).at(slot).setName(name, lang);
    // Recounting after the rename rebuilds the name order the grid's rows are read from.
    recountContacts(image);
    // The channel editor, the RX group lists and the keys show contacts by
    // name.
    return ChangeResult::refreshing({ViewKind::ChannelEdit, ViewKind::RxGroupList, ViewKind::Key});
}

ContactListModel::ContactListModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

void ContactListModel::refresh() {
    // Recount first, so the count and order tables that fillRows reads match the image.
    recountContacts(doc_.image());
    typeNames_ = optionList(lang_, "DMR_CallType", kCallTypeEntries);
    const bool hadSelection = validRow(selectedRow_);
    // The selected slot is taken before fillRows replaces the rows it is looked up in.
    const std::size_t slot = selectedSlot();
    const int oldRow = selectedRow_;
    fillRows();
    if (hadSelection && rowOfSlot(slot) >= 0) {
        selectedRow_ = rowOfSlot(slot);
    } else {
        // When the contact is no longer shown, the selection stays on the old row position, pulled
        // back to the last row if the list shrank.
        selectedRow_ = std::clamp(oldRow, 0, rowCount() - 1);
    }
}

void ContactListModel::fillRows() {
    CodeplugImage& image = doc_.image();
    const ContactTable table(image);
    const unsigned count = table.count();
    const ContactOrder order = sortKey_ == SortKey::Id ? ContactOrder::ById : ContactOrder::ByName;
    rows_.clear();
    rows_.reserve(count);
    // Walks the table's order for `count` rows; an order entry without a slot in use is skipped,
    // so rows_ can end up shorter than count.
    for (std::size_t r = 0; r < count; ++r) {
        const auto slot = table.slotOfRow(order, r);
        if (!slot || !table.isInUse(*slot)) {
            continue;
        }
        const ContactRecord contact = table.at(*slot);
        Row row;
        row.slot = *slot;
        row.type = contact.callType();
        row.cells[kNumber] = std::to_string(*slot + 1);
        row.cells[kName] = contactDisplayName(contact.name(), *slot);
        const int entry = row.type - kCallTypePrivate;
        // A stored type without an entry shows its raw number instead of a name.
        row.cells[kType] = entry >= 0 && entry < kCallTypeEntries
                               ? typeNames_[static_cast<std::size_t>(entry)]
                               : std::to_string(row.type);
        row.cells[kId] = std::to_string(contact.callId());
        rows_.push_back(std::move(row));
    }
    // The rows are already in name order and stable_sort keeps that order among equal types,
    // giving type then name.
    if (sortKey_ == SortKey::Type) {
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const Row& a, const Row& b) { return a.type < b.type; });
    }
    // Reversing the finished list also reverses the names within each type when sorting by type.
    if (descending_) {
        std::reverse(rows_.begin(), rows_.end());
    }
}

std::size_t ContactListModel::slotOfRow(int row) const {
    // An invalid row gives slot 0 rather than failing, so callers test the row first.
    return validRow(row) ? rows_[static_cast<std::size_t>(row)].slot : 0;
}

int ContactListModel::rowOfSlot(std::size_t slot) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].slot == slot) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

std::string ContactListModel::cellText(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= kColumnCount) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

bool ContactListModel::isReadOnly(int row, int column) const {
    if (!validRow(row) || column == kNumber) {
        return true;
    }
    // The all-call contact's ID is fixed; its other cells stay editable.
    return column == kId && rows_[static_cast<std::size_t>(row)].type == kCallTypeAll;
}

std::vector<std::string> ContactListModel::columnTitles() const {
    return optionList(lang_, "DMRContact_List", kColumnCount);
}

int ContactListModel::selectedType(int row) const {
    if (!validRow(row)) {
        return -1;
    }
    const int entry = rows_[static_cast<std::size_t>(row)].type - kCallTypePrivate;
    return entry >= 0 && entry < kCallTypeEntries ? entry : -1;
}

void ContactListModel::sortBy(SortKey key, bool descending) {
    // Taken before the refill; if the slot is not shown afterwards, selectSlot leaves the old row
    // number selected.
    const std::size_t slot = selectedSlot();
    sortKey_ = key;
    descending_ = descending;
    fillRows();
    selectSlot(slot);
}

void ContactListModel::selectRow(int row) {
    if (validRow(row)) {
        selectedRow_ = row;
    }
}

void ContactListModel::selectSlot(std::size_t slot) {
    const int row = rowOfSlot(slot);
    if (row >= 0) {
        selectedRow_ = row;
    }
}

bool ContactListModel::canAdd() const {
    return rows_.size() < ContactTable::capacity();
}

bool ContactListModel::canDelete() const {
    // At least one contact must remain.
    return rows_.size() > 1;
}

ChangeResult ContactListModel::add() {
    // Each edit clears the notice first, so only the latest change's notice is shown.
    notice_.clear();
    const auto slot = addContactRecord(doc_.image(), lang_);
    if (!slot) {
        return ChangeResult::refusedWith({});
    }
    return changed(*slot, {ViewKind::ChannelEdit, ViewKind::RxGroupList, ViewKind::Key});
}

ChangeResult ContactListModel::removeSelected() {
    notice_.clear();
    if (!validRow(selectedRow_)) {
        return ChangeResult::refusedWith({});
    }
    // deleteEntry answers with the views to refresh; an empty answer means the contact was not
    // removed.
    const std::vector<ViewKind> kinds = deleteEntry(doc_.image(), DeletableList::Contacts,
                                                    selectedSlot(), doc_.bandLimits(), lang_);
    if (kinds.empty()) {
        return ChangeResult::refusedWith({});
    }
    ChangeResult result = ChangeResult::refreshing(kinds);
    // This list refills itself below, so its own view is left out of the refresh.
    result.except(ViewKind::Contact);
    const int row = selectedRow_;
    fillRows();
    // Keeps the row position: deleting row 9 of 10 leaves 9 rows and selects row 8.
    selectedRow_ = std::clamp(row, 0, rowCount() - 1);
    return result;
}

ChangeResult ContactListModel::changed(std::size_t slot, std::vector<ViewKind> refresh) {
    fillRows();
    selectSlot(slot);
    return ChangeResult::refreshing(std::move(refresh));
}

ChangeResult ContactListModel::setCellText(int row, int column, std::string_view text) {
    notice_.clear();
    if (isReadOnly(row, column)) {
        return ChangeResult::refusedWith({});
    }
    // The slot is valid here because isReadOnly already refused invalid rows.
    const std::size_t slot = slotOfRow(row);
    switch (column) {
        case kName:
            return rename(slot, text);
        case kId:
            return enterId(slot, text);
        default:
            return ChangeResult::refusedWith({});
    }
}

ChangeResult ContactListModel::rename(std::size_t slot, std::string_view utf8) {
    ChangeResult result = renameContact(doc_, slot, utf8, lang_);
    if (!result.refused) {
        fillRows();
        selectSlot(slot);
    }
    return result;
}

ChangeResult ContactListModel::enterId(std::size_t slot, std::string_view text) {
    CodeplugImage& image = doc_.image();
    const ContactTable table(image);
    const ContactRecord contact = table.at(slot);
    const std::uint8_t type = contact.callType();
    std::uint32_t id = 0;
    if (text.empty()) {
        // An empty cell takes the lowest call ID still free for the contact's type.
        id = table.lowestFreeCallId(type, slot);
    } else {
        const auto number = parseNumber(text);
        // Zero, values above kMaxCallId and any non-number are refused with the range message;
        // nothing is stored.
        if (!number || *number < 1 || *number > kMaxCallId) {
            return ChangeResult::refusedWith("IDS_CALLID_OutRange");
        }
        id = static_cast<std::uint32_t>(*number);
        if (idTakenByOther(image, type, id, slot)) {
            return ChangeResult::refusedWith("IDS_CALLID_EXIST");
        }
    }
    contact.setCallId(id);
    recountContacts(image);
    // A talkgroup ID no group contact carries any more leaves the RX group
    // lists; the keys show the contact's ID.
    normaliseRxGroups(image, std::nullopt);
    return changed(slot, {ViewKind::RxGroupList, ViewKind::Key, ViewKind::ChannelEdit});
}

ChangeResult ContactListModel::chooseType(int row, int entry) {
    notice_.clear();
    // Only entries of "DMR_CallType" can be chosen.
    if (!validRow(row) || entry < 0 || entry >= kCallTypeEntries) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const std::size_t slot = slotOfRow(row);
    const ContactTable table(image);
    const ContactRecord contact = table.at(slot);
    const auto type = static_cast<std::uint8_t>(entry + kCallTypePrivate);
    // Choosing the current type is a refusal without a message and stores nothing.
    if (type == contact.callType()) {
        return ChangeResult::refusedWith({});
    }
    if (type == kCallTypeAll) {
        // At most one contact may have the all-call type; its ID is then forced to kAllCallId.
        for (std::size_t k = 0; k < table.capacity(); ++k) {
            if (k != slot && table.isInUse(k) && contactCallType(image, k) == kCallTypeAll) {
                return ChangeResult::refusedWith("IDS_CAN_NOT_SELECT_THIS_ITEM");
            }
        }
        contact.setCallId(kAllCallId);
    } else {
        const std::uint32_t id = contact.callId();
        const bool taken = idTakenByOther(image, type, id, slot);
        // The contact keeps its ID when it is in range and free under the new type; otherwise it
        // gets the lowest free one.
        if (id < 1 || id > kMaxCallId || taken) {
            contact.setCallId(table.lowestFreeCallId(type, slot));
        }
        // Only a clash is reported as a notice; an out-of-range ID is replaced silently, and the
        // change is stored in both cases.
        if (taken) {
            notice_ = "IDS_CALLID_EXIST";
        }
    }
    // The type is written after the ID was picked, so lowestFreeCallId was asked about the new
    // type while the record still held the old one.
    contact.setCallType(type);
    recountContacts(image);
    // Group membership decides the RX group lists and the emergency revert
    // channels; keys may not call the all-call contact.
    normaliseRxGroups(image, std::nullopt);
    normaliseKeys(image, std::nullopt);
    normaliseDmrEmergency(image, std::nullopt);
    return changed(slot, {ViewKind::ChannelEdit, ViewKind::RxGroupList, ViewKind::Key,
                          ViewKind::DmrEmergency});
}

}  // namespace dmrcps
