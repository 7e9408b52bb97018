/*
 * Manages the RX group lists in the image. RxGroupRecord reads and writes one record's index,
 * name, 24-bit member IDs and number, while RxGroupTable reads and sets the in-use bitmap and
 * counts lists in use from list 0. Members form a zero-terminated run, and memberCount and
 * removeMember both rely on that terminating zero. normaliseRxGroups drops members whose ID no
 * group contact in use carries. Adding takes the slot right after the run of lists in use;
 * removing shifts the later records and flags down and resets the freed last slot.
 */
#include "codeplug/rx_groups.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "codeplug/contacts.h"
#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace rf = rx_group_fields;

constexpr std::size_t kNameAt = rf::kName.at;

constexpr Field kRxGroupFields[] = {rf::kRecordIndex, rf::kName, rf::kMembers, rf::kRecordNumber};

// Throws for c of 32 or more, so every member read or write stays inside the repeated field.
void checkMember(std::size_t c) {
    if (c >= kRxGroupMemberCapacity) {
        throw std::out_of_range("RX group list member " + std::to_string(c));
    }
}

// The call IDs that group contacts in use carry, sorted.
std::vector<std::uint32_t> groupIdsInUse(const CodeplugImage& image) {
    // Each contact slot is checked; the result is sorted so that normaliseRxGroups can use
    // binary_search, and duplicate IDs do no harm there.
    std::vector<std::uint32_t> ids;
    for (std::size_t k = 0; k < regions::kContactCapacity; ++k) {
        if (isContactInUse(image, k) && contactCallType(image, k) == kCallTypeGroup) {
            ids.push_back(contactCallId(image, k));
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

RxGroupRecord::RxGroupRecord(CodeplugImage& image, std::size_t i)
    : RecordView(image, regions::rxGroupOffset(i)), index_(i) {}

std::uint8_t RxGroupRecord::recordIndex() const {
    return static_cast<std::uint8_t>(get(rf::kRecordIndex));
}
void RxGroupRecord::setRecordIndex(std::uint8_t v) const {
    set(rf::kRecordIndex, v);
}
std::uint8_t RxGroupRecord::recordNumber() const {
    return static_cast<std::uint8_t>(get(rf::kRecordNumber));
}
void RxGroupRecord::setRecordNumber(std::uint8_t v) const {
    set(rf::kRecordNumber, v);
}

std::string RxGroupRecord::name() const {
    return text(kNameAt, kRxGroupNameSize);
}

void RxGroupRecord::setName(std::string_view text, LangReader& lang) const {
    if (!text.empty()) {
        setText(kNameAt, kRxGroupNameSize, text);
        return;
    }
    // The whole capacity is scanned, not just count(), because the bitmap can have gaps and a
    // flagged list past a gap still holds a name.
    const RxGroupTable table(image());
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < table.capacity(); ++i) {
        if (i != index_ && table.isInUse(i)) {
            taken.push_back(table.at(i).name());
        }
    }
    setText(kNameAt, kRxGroupNameSize,
            defaultName(langText(lang, "IDS_RXGROUP"), NameForm::Spaced, table.capacity(), taken,
                        kRxGroupNameSize));
}

std::uint32_t RxGroupRecord::member(std::size_t c) const {
    checkMember(c);
    return get(rf::kMembers, c);
}

void RxGroupRecord::setMember(std::size_t c, std::uint32_t id) const {
    checkMember(c);
    set(rf::kMembers, id & 0xffffff, c);
}

std::size_t RxGroupRecord::memberCount() const {
    std::size_t n = 0;
    // Stops at the first zero or after 32 entries; a full list of 32 members has no terminating
    // zero.
    while (n < kRxGroupMemberCapacity && member(n) != 0) {
        ++n;
    }
    return n;
}

void RxGroupRecord::removeMember(std::size_t c) const {
    const std::size_t n = memberCount();
    if (c >= n) {
        return;
    }
    // Members [10, 20, 30] with c = 0 become [20, 30, 30], and the setMember below then gives [20,
    // 30, 0].
    for (std::size_t j = c; j + 1 < n; ++j) {
        setMember(j, member(j + 1));
    }
    setMember(n - 1, 0);
}

std::size_t RxGroupTable::count() const {
    std::size_t n = 0;
    // Stops at the first gap: with lists 0, 1 and 3 flagged, the count is 2.
    while (n < capacity() && isInUse(n)) {
        ++n;
    }
    return n;
}

bool RxGroupTable::isInUse(std::size_t i) const {
    return isRxGroupInUse(*image_, i);
}

void RxGroupTable::setInUse(std::size_t i, bool inUse) const {
    // An index beyond the capacity is ignored without touching the bitmap.
    if (i >= capacity()) {
        return;
    }
    // List i is bit i % 8 of byte i / 8; list 10 is bit 2 of the second bitmap byte.
    image_->setBit(regions::kRxGroupBitmap + i / 8, static_cast<unsigned>(i % 8), inUse);
}

bool isRxGroupInUse(const CodeplugImage& image, std::size_t i) {
    if (i >= regions::kRxGroupCapacity) {
        return false;
    }
    return image.bit(regions::kRxGroupBitmap + i / 8, static_cast<unsigned>(i % 8));
}

void normaliseRxGroups(CodeplugImage& image, const OptionalDeletion& /*deletion*/) {
    // The contact IDs are gathered once, because nothing in the loop changes the contacts.
    const std::vector<std::uint32_t> ids = groupIdsInUse(image);
    const RxGroupTable table(image);
    for (std::size_t i = 0; i < table.capacity(); ++i) {
        if (!table.isInUse(i)) {
            continue;
        }
        const RxGroupRecord list = table.at(i);
        std::size_t c = 0;
        // memberCount is checked on every pass because removeMember shortens the list; c does not
        // move after a removal, since the next member has moved into position c.
        while (c < list.memberCount()) {
            if (std::binary_search(ids.begin(), ids.end(), list.member(c))) {
                ++c;
            } else {
                list.removeMember(c);
            }
        }
    }
}

std::optional<std::size_t> addRxGroupRecord(CodeplugImage& image, LangReader& lang) {
    const RxGroupTable table(image);
    const std::size_t n = table.count();
    if (n >= table.capacity()) {
        return std::nullopt;
    }
    // Setting member 0 to zero makes the list empty; any older members after it are left in place
    // but lie past the terminator.
    table.setInUse(n, true);
    const RxGroupRecord list = table.at(n);
    list.setName({}, lang);
    list.setMember(0, 0);
    return n;
}

bool removeRxGroupRecord(CodeplugImage& image, std::size_t s, LangReader& lang) {
    const RxGroupTable table(image);
    const std::size_t n = table.count();
    // At least one list must stay in use, and s must lie within the contiguous run.
    if (n < 2 || s >= n) {
        return false;
    }
    std::vector<std::uint8_t> record(regions::kRxGroupSize);
    // Each record is copied whole, including its record index byte and its record number byte, so
    // those bytes move with it to the lower slot.
    for (std::size_t j = s + 1; j < n; ++j) {
        const auto from = image.bytes(regions::rxGroupOffset(j), regions::kRxGroupSize);
        std::copy(from.begin(), from.end(), record.begin());
        const auto to = image.bytes(regions::rxGroupOffset(j - 1), regions::kRxGroupSize);
        std::copy(record.begin(), record.end(), to.begin());
        // Inside the counted run every flag is set, so this copies true down.
        table.setInUse(j - 1, table.isInUse(j));
    }
    table.setInUse(n - 1, false);
    const RxGroupRecord last = table.at(n - 1);
    last.setName({}, lang);
    last.setMember(0, 0);
    return true;
}

void buildRxGroupDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                          LangReader& lang) {
    // Clears the spare byte at kRxGroupSpare in a new image.
    image.setU8(regions::kRxGroupSpare, 0);
    const RxGroupTable table(image);
    for (std::size_t i = 0; i < table.capacity(); ++i) {
        // Only list 0 is flagged, so count() is 1 for a new image.
        table.setInUse(i, i == 0);
    }
    for (std::size_t i = 0; i < table.capacity(); ++i) {
        const RxGroupRecord list = table.at(i);
        // List i gets record index i and record number i + 1; for example, list 0 gets 0 and 1.
        list.setRecordIndex(static_cast<std::uint8_t>(i));
        // List 0 is named first with nothing taken; each later list is checked only against list
        // 0's name, the only other list in use, so lists 1 to 31 may end up with the same default.
        list.setName({}, lang);
        for (std::size_t c = 0; c < kRxGroupMemberCapacity; ++c) {
            list.setMember(c, 0);
        }
        list.setRecordNumber(static_cast<std::uint8_t>(i + 1));
    }
}

const TableFields& rxGroupTableFields() {
    // nameField 1 points at kName, the second entry of kRxGroupFields; presence is read from the
    // bitmap at kRxGroupBitmap.
    static const TableFields table{
        .name = "rx_group_lists",
        .recordWord = "RX group list",
        .list = List::RxGroups,
        .capacity = regions::kRxGroupCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::rxGroupOffset(i); },
        .fields = kRxGroupFields,
        .nameField = 1,
        .presence = Presence::BitmapSet,
        .presenceAt = regions::kRxGroupBitmap,
        .partSizes = {regions::kRxGroupSize},
    };
    return table;
}

}  // namespace dmrcps
