/*
 * Keeps the contact slots of a codeplug image and the directory derived from them in step. A slot
 * is in use when its bit in the presence bitmap is clear. The count, the group and all-call
 * numbers and the two order tables are all recomputed from that bitmap and the records.
 * ContactRecord reads and writes one slot's fields through RecordView, while ContactTable scans
 * every slot and writes the derived values back into the image. Adding and removing a contact
 * change the bitmap and then call recountContacts, which runs count, recountCallTypes and
 * rebuildOrderTables in that order.
 */
#include "codeplug/contacts.h"

#include <algorithm>
#include <vector>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace cf = contact_fields;

// Byte offset of the name inside a record, used by namesInUse to read names straight from a const
// image without building a ContactRecord.
constexpr std::size_t kNameAt = cf::kName.at;

// Name comes first, which is what nameField = 0 in contactTableFields points at.
constexpr Field kContactFields[] = {cf::kName, cf::kCallId, cf::kCallType};

// Each order table has one little-endian word per slot. The low 12 bits hold slot + 1, with 0
// meaning an empty row, and the top 4 bits hold the call type. For example, a group contact (type
// 4) in slot 4 is stored as (4 + 1) | (4 << 12) = 0x4005.
constexpr std::size_t kOrderEntries = regions::kContactCapacity;
constexpr unsigned kOrderSlotMask = 0x0fff;
constexpr unsigned kOrderTypeShift = 12;

// Base offset of the order table for the given order: index A holds the by-name order, index B the
// by-ID order.
std::size_t orderTable(ContactOrder order) {
    return order == ContactOrder::ByName ? regions::kContactIndexA : regions::kContactIndexB;
}

// The names of the contacts in use other than `self`; empty names cannot
// clash with a default name and are left out.
std::vector<std::string> namesInUse(const CodeplugImage& image, std::size_t self) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < regions::kContactCapacity; ++k) {
        if (k == self || !isContactInUse(image, k)) {
            continue;
        }
        std::string name =
            codec::textLoad(image.bytes(regions::contactOffset(k) + kNameAt, kContactNameSize));
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace

// The bit for slot k is bit k % 8 of bitmap byte k / 8, so slot 13 is bit 5 of the second byte. An
// index past capacity returns false before any byte outside the bitmap is touched.
bool isContactInUse(const CodeplugImage& image, std::size_t k) {
    if (k >= regions::kContactCapacity) {
        return false;
    }
    return !image.bit(regions::kContactBitmap + k / 8, static_cast<unsigned>(k % 8));
}

std::uint8_t contactCallType(const CodeplugImage& image, std::size_t k) {
    if (k >= regions::kContactCapacity) {
        return 0;
    }
    // An out-of-range slot gives 0, which equals none of the call types 3, 4 or 5, so callers that
    // compare against them skip it.
    return static_cast<std::uint8_t>(fieldValue(image, regions::contactOffset(k), cf::kCallType));
}

std::uint32_t contactCallId(const CodeplugImage& image, std::size_t k) {
    if (k >= regions::kContactCapacity) {
        return 0;
    }
    return fieldValue(image, regions::contactOffset(k), cf::kCallId);
}

ContactRecord::ContactRecord(CodeplugImage& image, std::size_t k)
    : RecordView(image, regions::contactOffset(k)), slot_(k) {}

std::string ContactRecord::name() const {
    return text(kNameAt, kContactNameSize);
}

void ContactRecord::setName(std::string_view text, LangReader& lang) const {
    if (!text.empty()) {
        setText(kNameAt, kContactNameSize, text);
        return;
    }
    // Passing slot_ keeps this contact's own current name from counting as taken, so it can get
    // back the same default.
    const std::string name =
        defaultName(langText(lang, "IDS_DMRCONTACT"), NameForm::Spaced, regions::kContactCapacity,
                    namesInUse(image(), slot_), kContactNameSize);
    setText(kNameAt, kContactNameSize, name);
}

std::uint32_t ContactRecord::callId() const {
    return get(cf::kCallId);
}

// The call ID field is 24 bits wide, so higher bits are dropped; for example, 0x1000001 is stored
// as 1.
void ContactRecord::setCallId(std::uint32_t id) const {
    set(cf::kCallId, id & 0xffffff);
}

std::uint8_t ContactRecord::callType() const {
    return static_cast<std::uint8_t>(get(cf::kCallType));
}

void ContactRecord::setCallType(std::uint8_t type) const {
    set(cf::kCallType, type);
}

// Not a plain getter: every call scans all slots and rewrites the count word, so even reading the
// count changes the image.
unsigned ContactTable::count() const {
    unsigned used = 0;
    for (std::size_t k = 0; k < capacity(); ++k) {
        used += isContactInUse(*image_, k) ? 1 : 0;
    }
    if (used == 0 || used > capacity()) {
        used = 1;
    }
    image_->setU16le(regions::kContactCount, static_cast<std::uint16_t>(used));
    return used;
}

bool ContactTable::isInUse(std::size_t k) const {
    return isContactInUse(*image_, k);
}

void ContactTable::setInUse(std::size_t k, bool inUse) const {
    if (k >= capacity()) {
        return;
    }
    image_->setBit(regions::kContactBitmap + k / 8, static_cast<unsigned>(k % 8), !inUse);
}

unsigned ContactTable::groupCount() const {
    return image_->u16le(regions::kGroupContactCount);
}

unsigned ContactTable::allCallCount() const {
    return image_->u8(regions::kAllCallCount);
}

// Private contacts and any other call type add to neither number. Slots not in use are skipped
// even if their record bytes still hold a type.
void ContactTable::recountCallTypes() const {
    unsigned groups = 0;
    unsigned allCalls = 0;
    for (std::size_t k = 0; k < capacity(); ++k) {
        if (!isInUse(k)) {
            continue;
        }
        const auto type = contactCallType(*image_, k);
        groups += type == kCallTypeGroup ? 1 : 0;
        allCalls += type == kCallTypeAll ? 1 : 0;
    }
    image_->setU16le(regions::kGroupContactCount, static_cast<std::uint16_t>(groups));
    // One byte: a damaged image with more than 255 all-call contacts reads as
    // many as the byte holds rather than wrapping to a small number.
    image_->setU8(regions::kAllCallCount, static_cast<std::uint8_t>(std::min(allCalls, 255U)));
}

// Entries are collected in ascending slot order before sorting, which is what makes the stable
// sort keep slot order among equal keys.
void ContactTable::rebuildOrder(ContactOrder order) const {
    struct Entry {
        std::size_t slot;
        std::string name;
        std::uint32_t id;
    };
    std::vector<Entry> entries;
    entries.reserve(capacity());
    for (std::size_t k = 0; k < capacity(); ++k) {
        if (!isInUse(k)) {
            continue;
        }
        Entry e{k, {}, contactCallId(*image_, k)};
        // Names are read only for the by-name table; the by-ID table sorts on the call ID already
        // held in the entry.
        if (order == ContactOrder::ByName) {
            e.name = at(k).name();
        }
        entries.push_back(std::move(e));
    }
    // Stable, so equal keys keep slot order as an exchange-only-when-greater
    // bubble sort would. std::string compares bytes as unsigned values.
    if (order == ContactOrder::ByName) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.name < b.name; });
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
    const std::size_t table = orderTable(order);
    // Every row up to capacity is written, so rows past the last in-use contact are cleared to 0
    // and earlier contents cannot remain.
    for (std::size_t row = 0; row < kOrderEntries; ++row) {
        std::uint16_t value = 0;
        if (row < entries.size()) {
            const std::size_t slot = entries[row].slot;
            // The type is masked to 4 bits so it fits above the shift of 12. The highest slot,
            // 799, stores 800 = 0x320, which fits in the 12-bit slot mask.
            const unsigned type = contactCallType(*image_, slot) & 0x0f;
            value = static_cast<std::uint16_t>((slot + 1) | (type << kOrderTypeShift));
        }
        image_->setU16le(table + 2 * row, value);
    }
}

void ContactTable::rebuildOrderTables() const {
    rebuildOrder(ContactOrder::ByName);
    rebuildOrder(ContactOrder::ById);
}

std::optional<std::size_t> ContactTable::slotOfRow(ContactOrder order, std::size_t row) const {
    if (row >= kOrderEntries) {
        return std::nullopt;
    }
    const std::size_t at = orderTable(order) + 2 * row;
    // Only the low 12 bits name the slot; the call type in the top 4 bits is discarded here. For
    // example, 0x4005 gives number 5, which is slot 4.
    const unsigned number = image_->u16le(at) & kOrderSlotMask;
    if (number > capacity()) {
        // A const read that can also write: an out-of-range entry is cleared in the image so later
        // reads see an empty row.
        image_->setU16le(at, 0);
        return std::nullopt;
    }
    if (number == 0) {
        return std::nullopt;
    }
    return number - 1;
}

std::uint32_t ContactTable::lowestFreeCallId(std::uint8_t type,
                                             std::optional<std::size_t> except) const {
    // At most 800 IDs are taken, so one of 1..801 is free.
    std::vector<bool> taken(capacity() + 2, false);
    for (std::size_t k = 0; k < capacity(); ++k) {
        if ((except && *except == k) || !isInUse(k) || contactCallType(*image_, k) != type) {
            continue;
        }
        const std::uint32_t id = contactCallId(*image_, k);
        // IDs at or above taken.size() (802) are simply ignored, because they cannot block any of
        // 1..801.
        if (id < taken.size()) {
            taken[id] = true;
        }
    }
    // The search starts at 1 because ID 0 is never handed out. For example, with group IDs 1, 2
    // and 4 taken, it returns 3.
    std::uint32_t id = 1;
    while (taken[id]) {
        ++id;
    }
    return id;
}

void recountContacts(CodeplugImage& image) {
    const ContactTable table(image);
    table.count();
    table.recountCallTypes();
    table.rebuildOrderTables();
}

std::optional<std::size_t> addContactRecord(CodeplugImage& image, LangReader& lang) {
    const ContactTable table(image);
    // Takes the lowest-numbered slot whose bit is set. With slots 0 and 1 in use, k becomes 2.
    std::size_t k = 0;
    while (k < table.capacity() && table.isInUse(k)) {
        ++k;
    }
    if (k == table.capacity()) {
        return std::nullopt;
    }
    const ContactRecord contact = table.at(k);
    // The record is filled before its bit is cleared, so the new contact enters the order tables
    // only once recountContacts runs with complete fields.
    contact.setName({}, lang);
    contact.setCallType(kCallTypeGroup);
    contact.setCallId(table.lowestFreeCallId(kCallTypeGroup, k));
    table.setInUse(k, true);
    recountContacts(image);
    return k;
}

bool removeContactRecord(CodeplugImage& image, std::size_t k) {
    const ContactTable table(image);
    // count() rewrites the count word, so even a refused removal of an in-use slot stores a fresh
    // count.
    if (!table.isInUse(k) || table.count() <= 1) {
        return false;
    }
    table.setInUse(k, false);
    recountContacts(image);
    return true;
}

void buildContactDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                          LangReader& lang) {
    // Clearing the whole bitmap marks every slot as in use, so count() then stores the full
    // capacity. Only slot 0 gets fresh fields, and the other slots keep whatever bytes they held.
    image.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0x00);
    const ContactTable table(image);
    table.count();
    const ContactRecord first = table.at(0);
    first.setName({}, lang);
    first.setCallId(1);
    first.setCallType(kCallTypeGroup);
    table.recountCallTypes();
    table.rebuildOrderTables();
}

// Built once on first call. Its presence rule, BitmapClear at kContactBitmap, is the same
// cleared-bit rule as isContactInUse, and the offset lambda ignores its second argument.
const TableFields& contactTableFields() {
    static const TableFields table{
        .name = "contacts",
        .recordWord = "contact",
        .list = List::Contacts,
        .capacity = regions::kContactCapacity,
        .offset = [](std::size_t k, std::uint8_t) { return regions::contactOffset(k); },
        .fields = kContactFields,
        .nameField = 0,
        .presence = Presence::BitmapClear,
        .presenceAt = regions::kContactBitmap,
        .partSizes = {regions::kContactSize},
    };
    return table;
}

}  // namespace dmrcps
