#include "codeplug/keys.h"

#include <algorithm>
#include <stdexcept>

#include "codeplug/contacts.h"

namespace dmrcps {
namespace {

constexpr std::size_t kKeySlots = 0x5150;
constexpr std::size_t kLongPressDuration = 0x5156;
constexpr std::size_t kNumericInput = 0x5149;
constexpr std::size_t kKeyFlags = 0x0002;  // bits 0..4: SK1, SK2, SK3, P1, P2 exist
constexpr std::size_t kModelFlags = 0x0001;
constexpr unsigned kTable2Bit = 3;

// One-touch record bytes.
constexpr std::size_t kMode = 0;
constexpr std::size_t kTarget = 1;
constexpr std::size_t kCallType = 2;
constexpr std::size_t kMessage = 3;

constexpr unsigned kMaxContact = regions::kContactCapacity;
constexpr unsigned kMaxMessage = regions::kQuickTextCapacity;

constexpr unsigned kPrivateCall = 3;
constexpr unsigned kAllCall = 5;

constexpr std::uint8_t kOffered[] = {0,  5,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                     22, 23, 26, 27, 28, 29, 30, 31, 32, 35, 36, 37, 38, 40, 41};

std::size_t table2SlotOffset(std::size_t i) {
    if (i >= kOneTouch2Count) {
        throw std::out_of_range("one-touch table 2 index");
    }
    return regions::keyContactSlotOffset(regions::kOneTouchCount + i);
}

// The call type of contact number n (1..800).
unsigned callTypeOfNumber(const CodeplugImage& image, unsigned n) {
    return contactCallType(image, n - 1);
}

}  // namespace

std::size_t keySlotOffset(std::size_t k) {
    if (k >= kKeySlotCount) {
        throw std::out_of_range("key slot");
    }
    return k <= 5 ? kKeySlots + k : kKeySlots + 1 + k;
}

std::span<const std::uint8_t> offeredKeyFunctions() {
    return kOffered;
}

bool isKeyFunctionOffered(unsigned code) {
    return std::find(std::begin(kOffered), std::end(kOffered), code) != std::end(kOffered);
}

unsigned KeySettings::keyFunction(std::size_t slot) const {
    return u8(keySlotOffset(slot));
}
void KeySettings::setKeyFunction(std::size_t slot, unsigned code) const {
    setU8(keySlotOffset(slot), static_cast<std::uint8_t>(code < kKeyFunctionCount ? code : 0));
}

bool KeySettings::keyExists(std::size_t slot) const {
    keySlotOffset(slot);               // range check
    const std::size_t key = slot / 2;  // TK, SK1, SK2, SK3, P1, P2
    return key == 0 || bit(kKeyFlags, static_cast<unsigned>(key - 1));
}

bool KeySettings::hasOneTouchTable2() const {
    return bit(kModelFlags, kTable2Bit);
}

unsigned KeySettings::longPressDurationTenths() const {
    return u8(kLongPressDuration) * 5U;
}
void KeySettings::setLongPressDurationTenths(unsigned tenths) const {
    setU8(kLongPressDuration, static_cast<std::uint8_t>(std::clamp(tenths, 5U, 50U) / 5));
}

unsigned KeySettings::defaultNumericInput() const {
    return u8(kNumericInput);
}
void KeySettings::setDefaultNumericInput(unsigned index) const {
    setU8(kNumericInput, static_cast<std::uint8_t>(std::min(index, 255U)));
}

unsigned KeySettings::oneTouch2Contact(std::size_t i) const {
    return u16(table2SlotOffset(i));
}
void KeySettings::setOneTouch2Contact(std::size_t i, unsigned contact) const {
    setU16(table2SlotOffset(i), static_cast<std::uint16_t>(contact <= kMaxContact ? contact : 0));
}

OneTouchRecord::OneTouchRecord(CodeplugImage& image, std::size_t r)
    : RecordView(image, regions::oneTouchOffset(r)), index_(r) {}

unsigned OneTouchRecord::callMode() const {
    return u8(kMode);
}
void OneTouchRecord::setCallMode(unsigned mode) const {
    const unsigned stored = std::min(mode, 255U);
    if (stored == 0 || stored != callMode()) {
        clearTarget();
    }
    setU8(kMode, static_cast<std::uint8_t>(stored));
}

unsigned OneTouchRecord::targetIndex() const {
    return u8(kTarget);
}
void OneTouchRecord::setTargetIndex(unsigned index) const {
    setU8(kTarget, static_cast<std::uint8_t>(std::min(index, 255U)));
}

unsigned OneTouchRecord::callType() const {
    return u8(kCallType);
}
void OneTouchRecord::setCallType(unsigned type) const {
    const unsigned stored = std::min(type, 255U);
    setU8(kCallType, static_cast<std::uint8_t>(stored));
    if (stored != kCallTypeWithMessage) {
        setU8(kMessage, 0);
    }
}

unsigned OneTouchRecord::message() const {
    return u8(kMessage);
}
void OneTouchRecord::setMessage(unsigned text) const {
    setU8(kMessage, static_cast<std::uint8_t>(text <= kMaxMessage ? text : 0));
}

unsigned OneTouchRecord::contact() const {
    return image().u16le(regions::keyContactSlotOffset(index_));
}
void OneTouchRecord::setContact(unsigned contact) const {
    image().setU16le(regions::keyContactSlotOffset(index_),
                     static_cast<std::uint16_t>(contact <= kMaxContact ? contact : 0));
}

void OneTouchRecord::clearTarget() const {
    setContact(0);
    setU8(kTarget, 0);
    setU8(kCallType, 0);
    setU8(kMessage, 0);
}

void OneTouchRecord::makeCallTypeConsistent() const {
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
    if (n == 0) {
        allowed = type == 0;
    } else if (callTypeOfNumber(image(), n) == kPrivateCall) {
        allowed = type != 2;
    } else {
        allowed = type != 1 && type <= 3;
    }
    if (!allowed) {
        setU8(kCallType, 0);
    }
}

void buildKeyDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                      LangReader& /*lang*/) {
    for (std::size_t r = 0; r < regions::kOneTouchCount; ++r) {
        image.fill(regions::oneTouchOffset(r), regions::kOneTouchSize, 0);
    }
    for (std::size_t i = 0; i < regions::kKeyContactSlots; ++i) {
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
        if (contact && n - 1 == *contact) {
            return true;
        }
        return allCallToo && callTypeOfNumber(image, n) == kAllCall;
    };

    const OneTouchTable table(image);
    for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
        const OneTouchRecord record = table.at(r);
        const unsigned mode = record.callMode();
        if (mode == static_cast<unsigned>(CallMode::None)) {
            continue;
        }
        if (twoTone || telegram) {
            // The target index names an entry of the list of the row's own
            // mode; a row of the other mode keeps its index.
            const bool ownList = (twoTone && mode == static_cast<unsigned>(CallMode::TwoTone)) ||
                                 (telegram && mode == static_cast<unsigned>(CallMode::Telegram));
            if (ownList) {
                const std::size_t d = twoTone ? *twoTone : *telegram;
                const unsigned target = record.targetIndex();
                if (target == d) {
                    record.setTargetIndex(0);
                } else if (target > d) {
                    record.setTargetIndex(target - 1);
                }
            }
            continue;
        }
        if (contactGone(record.contact(), true)) {
            image.setU16le(regions::keyContactSlotOffset(r), 0);
        }
        const unsigned message = record.message();
        image.setU8(record.offset() + kMessage, static_cast<std::uint8_t>(adjustReference(
                                                    message, List::QuickTexts, deletion)));
    }

    const KeySettings keys(image);
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        if (contactGone(keys.oneTouch2Contact(i), false)) {
            keys.setOneTouch2Contact(i, 0);
        }
    }
}

}  // namespace dmrcps
