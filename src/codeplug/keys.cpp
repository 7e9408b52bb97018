/*
 * Reads and writes the programmable-key functions and both one-touch call tables in a
 * CodeplugImage, and keeps their references valid. KeySettings views the general settings page: a
 * key slot maps to one element of one of two six-element function fields, and model capability
 * bits say which keys and tables exist. OneTouchRecord views one table-1 record, but its contact
 * number sits in the shared contact slot array at the slot of the record's own index. Setters
 * clamp or zero out-of-range values, and changing the mode or call type clears the fields that
 * depend on it; normaliseKeys repairs references after a load or deletion.
 */
#include "codeplug/keys.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "codeplug/contacts.h"

namespace dmrcps {
namespace {

namespace kf = key_fields;
namespace of = one_touch_fields;

constexpr std::size_t kKeyFlags = 0x0002;  // bits 0..4: SK1, SK2, SK3, P1, P2 exist
// hasOneTouchTable2 reads bit kTable2Bit of this byte.
constexpr std::size_t kModelFlags = 0x0001;
constexpr unsigned kTable2Bit = 3;

constexpr Field kKeyFields[] = {kf::kNumericInput, kf::kFunctionsLow, kf::kLongPressDuration,
                                kf::kFunctionsHigh, kf::kOneTouch2Contacts};
constexpr Field kOneTouchFields[] = {of::kMode, of::kTarget, of::kCallType, of::kMessage,
                                     of::kContact};

// Contact numbers are 1-based, so the highest valid number equals the capacity; 0 means none.
constexpr unsigned kMaxContact = regions::kContactCapacity;
constexpr unsigned kMaxMessage = regions::kQuickTextCapacity;

// Compared with contactCallType of the contact a one-touch entry names.
constexpr unsigned kPrivateCall = 3;
constexpr unsigned kAllCall = 5;

constexpr std::uint8_t kOffered[] = {0,  5,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                     22, 23, 26, 27, 28, 29, 30, 31, 32, 35, 36, 37, 38, 40, 41};

// Passes i through unchanged so it can be used inline as the element argument; throws
// std::out_of_range for i of kOneTouch2Count or more.
std::size_t checkTable2(std::size_t i) {
    if (i >= kOneTouch2Count) {
        throw std::out_of_range("one-touch table 2 index");
    }
    return i;
}

// Table 2's contact numbers start at the contact slot just after the kOneTouchCount slots that
// table 1 uses.
std::size_t table2Base() {
    return regions::keyContactSlotOffset(regions::kOneTouchCount);
}

// The field of key slot k and its element.
std::pair<const Field&, std::size_t> keySlotField(std::size_t k) {
    // Throws std::out_of_range for slot 12 or more, before any image access.
    if (k >= kKeySlotCount) {
        throw std::out_of_range("key slot");
    }
    // Slots 0..5 are elements of kFunctionsLow and 6..11 of kFunctionsHigh, e.g. slot 7 is
    // kFunctionsHigh element 1.
    return k <= 5 ? std::pair<const Field&, std::size_t>{kf::kFunctionsLow, k}
                  : std::pair<const Field&, std::size_t>{kf::kFunctionsHigh, k - 6};
}

// The call type of contact number n (1..800).
unsigned callTypeOfNumber(const CodeplugImage& image, unsigned n) {
    // Precondition n is at least 1; both callers handle 0 before calling.
    return contactCallType(image, n - 1);
}

}  // namespace

std::size_t keySlotOffset(std::size_t k) {
    const auto [f, e] = keySlotField(k);
    // Slot 7 gives the general settings page plus kFunctionsHigh.at plus 1 × its stride.
    return regions::kGeneralSettings + f.at + e * f.stride;
}

std::span<const std::uint8_t> offeredKeyFunctions() {
    return kOffered;
}

bool isKeyFunctionOffered(unsigned code) {
    // Linear search over the 30 codes of kOffered.
    return std::find(std::begin(kOffered), std::end(kOffered), code) != std::end(kOffered);
}

unsigned KeySettings::keyFunction(std::size_t slot) const {
    const auto [f, e] = keySlotField(slot);
    return get(f, e);
}
void KeySettings::setKeyFunction(std::size_t slot, unsigned code) const {
    const auto [f, e] = keySlotField(slot);
    set(f, code < kKeyFunctionCount ? code : 0, e);
}

bool KeySettings::keyExists(std::size_t slot) const {
    // Called only for its std::out_of_range throw on slot 12 or more.
    keySlotField(slot);                // range check
    const std::size_t key = slot / 2;  // TK, SK1, SK2, SK3, P1, P2
    // Each key owns a short-press and a long-press slot, so slot 5 is key 2 (SK2) and reads bit 1;
    // key 0 (TK) has no flag bit and always exists.
    return key == 0 || image().bit(kKeyFlags, static_cast<unsigned>(key - 1));
}

bool KeySettings::hasOneTouchTable2() const {
    return image().bit(kModelFlags, kTable2Bit);
}

unsigned KeySettings::longPressDurationTenths() const {
    // Stored in units of half a second, so stored 4 reads as 20 tenths.
    return get(kf::kLongPressDuration) * 5U;
}
void KeySettings::setLongPressDurationTenths(unsigned tenths) const {
    set(kf::kLongPressDuration, std::clamp(tenths, 5U, 50U) / 5);
}

unsigned KeySettings::defaultNumericInput() const {
    return get(kf::kNumericInput);
}
void KeySettings::setDefaultNumericInput(unsigned index) const {
    set(kf::kNumericInput, std::min(index, 255U));
}

unsigned KeySettings::oneTouch2Contact(std::size_t i) const {
    return fieldValue(image(), table2Base(), kf::kOneTouch2Contacts, checkTable2(i));
}
void KeySettings::setOneTouch2Contact(std::size_t i, unsigned contact) const {
    // Numbers above kMaxContact store 0; checkTable2 throws before any write for i of 10 or more.
    setFieldValue(image(), table2Base(), kf::kOneTouch2Contacts,
                  contact <= kMaxContact ? contact : 0, checkTable2(i));
}

OneTouchRecord::OneTouchRecord(CodeplugImage& image, std::size_t r)
    : RecordView(image, regions::oneTouchOffset(r)), index_(r) {}

unsigned OneTouchRecord::callMode() const {
    return get(of::kMode);
}
void OneTouchRecord::setCallMode(unsigned mode) const {
    const unsigned stored = std::min(mode, 255U);
    // Compares against the mode still stored, before it is overwritten, so setting the same
    // nonzero mode keeps the target; values above 255 store 255.
    if (stored == 0 || stored != callMode()) {
        clearTarget();
    }
    set(of::kMode, stored);
}

unsigned OneTouchRecord::targetIndex() const {
    return get(of::kTarget);
}
void OneTouchRecord::setTargetIndex(unsigned index) const {
    set(of::kTarget, std::min(index, 255U));
}

unsigned OneTouchRecord::callType() const {
    return get(of::kCallType);
}
void OneTouchRecord::setCallType(unsigned type) const {
    const unsigned stored = std::min(type, 255U);
    set(of::kCallType, stored);
    // Stored is compared after clamping, so only exactly 3 keeps the message.
    if (stored != kCallTypeWithMessage) {
        set(of::kMessage, 0);
    }
}

unsigned OneTouchRecord::message() const {
    return get(of::kMessage);
}
void OneTouchRecord::setMessage(unsigned text) const {
    set(of::kMessage, text <= kMaxMessage ? text : 0);
}

unsigned OneTouchRecord::contact() const {
    // Read from the contact slot array rather than the 5-byte record.
    return fieldValue(image(), regions::keyContactSlotOffset(index_), of::kContact);
}
void OneTouchRecord::setContact(unsigned contact) const {
    setFieldValue(image(), regions::keyContactSlotOffset(index_), of::kContact,
                  contact <= kMaxContact ? contact : 0);
}

void OneTouchRecord::clearTarget() const {
    // The mode byte is left unchanged; setCallMode stores the new mode after this.
    setContact(0);
    set(of::kTarget, 0);
    set(of::kCallType, 0);
    set(of::kMessage, 0);
}

void OneTouchRecord::makeCallTypeConsistent() const {
    // Rows in other modes keep their call type untouched.
    if (callMode() != static_cast<unsigned>(CallMode::Contact)) {
        return;
    }
    unsigned n = contact();
    if (n > kMaxContact) {
        setContact(0);
        n = 0;
    }
    const unsigned type = callType();
    bool allowed = true;
    // Example: no contact with type 1 resets the type to 0; a non-private contact with type 2
    // keeps it, but with type 1 or 4 and above it becomes 0.
    if (n == 0) {
        allowed = type == 0;
    } else if (callTypeOfNumber(image(), n) == kPrivateCall) {
        allowed = type != 2;
    } else {
        allowed = type != 1 && type <= 3;
    }
    if (!allowed) {
        set(of::kCallType, 0);
    }
}

void buildKeyDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                      LangReader& /*lang*/) {
    for (std::size_t r = 0; r < regions::kOneTouchCount; ++r) {
        // Zeroes every table-1 record; limits and lang are unused.
        image.fill(regions::oneTouchOffset(r), regions::kOneTouchSize, 0);
    }
    for (std::size_t i = 0; i < regions::kKeyContactSlots; ++i) {
        // Covers all contact slots, so table 2's numbers are cleared as well as table 1's.
        image.setU16le(regions::keyContactSlotOffset(i), 0);
    }
}

void normaliseKeys(CodeplugImage& image, const OptionalDeletion& deletion) {
    const auto twoTone = deletedIndex(deletion, List::TwoToneList);
    const auto telegram = deletedIndex(deletion, List::EncoderTelegrams);
    const auto contact = deletedIndex(deletion, List::Contacts);

    // A contact reference that no longer names a usable contact.
    const auto contactGone = [&](unsigned n, bool allCallToo) {
        if (n > kMaxContact) {
            return true;
        }
        if (n == 0) {
            return false;
        }
        // Contact numbers are 1-based while the deletion index is 0-based, so deleted index 4
        // clears number 5.
        if (contact && n - 1 == *contact) {
            return true;
        }
        // Table 1 passes true and loses all-call contacts; table 2 passes false and keeps them.
        return allCallToo && callTypeOfNumber(image, n) == kAllCall;
    };

    const OneTouchTable table(image);
    for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
        const OneTouchRecord record = table.at(r);
        const unsigned mode = record.callMode();
        if (mode == static_cast<unsigned>(CallMode::None)) {
            continue;
        }
        // Under a 2-tone list or telegram deletion, the contact and message of every row are left
        // alone.
        if (twoTone || telegram) {
            // The target index names an entry of the list of the row's own
            // mode; a row of the other mode keeps its index.
            const bool ownList = (twoTone && mode == static_cast<unsigned>(CallMode::TwoTone)) ||
                                 (telegram && mode == static_cast<unsigned>(CallMode::Telegram));
            if (ownList) {
                const std::size_t d = twoTone ? *twoTone : *telegram;
                const unsigned target = record.targetIndex();
                // Example with d = 2: target 2 becomes 0, target 5 becomes 4, target 1 stays.
                if (target == d) {
                    record.setTargetIndex(0);
                } else if (target > d) {
                    record.setTargetIndex(target - 1);
                }
            }
            continue;
        }
        if (contactGone(record.contact(), true)) {
            // Writes the slot directly at index r rather than through the record.
            setFieldValue(image, regions::keyContactSlotOffset(r), of::kContact, 0);
        }
        const unsigned message = record.message();
        // adjustReference clears a reference to the deleted quick text and lowers those above it.
        setFieldValue(image, record.offset(), of::kMessage,
                      adjustReference(message, List::QuickTexts, deletion));
    }

    const KeySettings keys(image);
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        // Contacts above kMaxContact and the deleted contact are cleared; setOneTouch2Contact
        // rethrows nothing here since i stays below 10.
        if (contactGone(keys.oneTouch2Contact(i), false)) {
            keys.setOneTouch2Contact(i, 0);
        }
    }
}

const TableFields& keyTableFields() {
    static const TableFields table{
        .name = "keys",
        .recordWord = "key settings",
        .offset =
            [](std::size_t, std::uint8_t part) {
                // The record index is ignored: part kTable2Part is read from table 2's contact
                // slots, every other part from the general settings page.
                return part == kf::kTable2Part ? table2Base() : regions::kGeneralSettings;
            },
        .fields = kKeyFields,
        .partSizes = {regions::kGeneralSettingsSize, 2 * kOneTouch2Count},
    };
    return table;
}

const TableFields& oneTouchTableFields() {
    static const TableFields table{
        .name = "one_touch_calls",
        .recordWord = "one-touch call",
        .capacity = regions::kOneTouchCount,
        .offset =
            [](std::size_t i, std::uint8_t part) {
                // Part kContactPart of record i is its 2-byte contact slot; part 0 is the record
                // itself.
                return part == of::kContactPart ? regions::keyContactSlotOffset(i)
                                                : regions::oneTouchOffset(i);
            },
        .fields = kOneTouchFields,
        .presence = Presence::Fixed,
        .partSizes = {regions::kOneTouchSize, 2},
    };
    return table;
}

}  // namespace dmrcps
