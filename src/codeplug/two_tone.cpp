#include "codeplug/two_tone.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Record layout of a 2-tone system.
constexpr std::size_t kPreCarrier = 0x21;
constexpr std::size_t kFirstTone = 0x22;
constexpr std::size_t kSecondTone = 0x23;
constexpr std::size_t kLongTone = 0x24;
constexpr std::size_t kInterval = 0x25;
constexpr std::size_t kToneA = 0x27;
constexpr std::size_t kIdleReply = 0x2f;
constexpr std::size_t kDecodeFormat = 0x31;  // + 3 k; call type and reply follow
constexpr std::size_t kDecodeStride = 3;
// The byte after the last decode, which a new image clears.
constexpr std::size_t kAfterDecodes = 0x3d;

// Record layout of a 2-tone list entry.
constexpr std::size_t kEncodeFormat = 0x20;
constexpr std::size_t kSystem = 0x21;
constexpr std::size_t kFirstFrequency = 0x22;
constexpr std::size_t kSecondFrequency = 0x24;

constexpr std::string_view kSystemNameKey = "IDS_2TSYSTEM";
constexpr std::string_view kListNameKey = "IDS_2TLIST";

// Times: shown in tenths of a second, stored in 20 ms units.
unsigned shownTime(std::uint8_t v) {
    return v / 5U;
}

std::uint8_t storedTime(unsigned tenths, unsigned low, unsigned high) {
    return static_cast<std::uint8_t>(5U * std::clamp(tenths, low, high));
}

std::uint16_t storedFrequency(unsigned tenthsHz) {
    return static_cast<std::uint16_t>(
        std::clamp(tenthsHz, kTwoToneMinFrequency, kTwoToneMaxFrequency));
}

void checkPart(std::size_t k, std::size_t n, const char* what) {
    if (k >= n) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(k));
    }
}

std::size_t decodeAt(std::size_t k) {
    checkPart(k, TwoToneSystemRecord::kDecodes, "2-tone decode");
    return kDecodeFormat + kDecodeStride * k;
}

}  // namespace

TwoToneSystemRecord::TwoToneSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::twoToneSystemOffset(index)), index_(index) {}

std::string TwoToneSystemRecord::name() const {
    return text(0, kNameSize);
}

void TwoToneSystemRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const TwoToneSystemTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kSystemNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned TwoToneSystemRecord::preCarrierTime() const {
    return shownTime(u8(kPreCarrier));
}

void TwoToneSystemRecord::setPreCarrierTime(unsigned tenths) const {
    setU8(kPreCarrier, storedTime(tenths, 0, 50));
}

unsigned TwoToneSystemRecord::firstToneDuration() const {
    return shownTime(u8(kFirstTone));
}

void TwoToneSystemRecord::setFirstToneDuration(unsigned tenths) const {
    setU8(kFirstTone, storedTime(tenths, 5, 40));
}

unsigned TwoToneSystemRecord::secondToneDuration() const {
    return shownTime(u8(kSecondTone));
}

void TwoToneSystemRecord::setSecondToneDuration(unsigned tenths) const {
    setU8(kSecondTone, storedTime(tenths, 5, 40));
}

// The long tone is stored as its excess over 5.0 s.
unsigned TwoToneSystemRecord::longToneDuration() const {
    return shownTime(u8(kLongTone)) + 50U;
}

void TwoToneSystemRecord::setLongToneDuration(unsigned tenths) const {
    setU8(kLongTone, static_cast<std::uint8_t>(5U * (std::clamp(tenths, 50U, 100U) - 50U)));
}

unsigned TwoToneSystemRecord::intervalTime() const {
    return shownTime(u8(kInterval));
}

void TwoToneSystemRecord::setIntervalTime(unsigned tenths) const {
    setU8(kInterval, storedTime(tenths, 0, 20));
}

unsigned TwoToneSystemRecord::politeWaitTime() const {
    return shownTime(u8(kInterval));
}

void TwoToneSystemRecord::setPoliteWaitTime(unsigned tenths) const {
    setU8(kInterval, storedTime(tenths, 0, 50));
}

unsigned TwoToneSystemRecord::toneFrequency(std::size_t k) const {
    checkPart(k, kTones, "2-tone tone");
    return u16(kToneA + 2 * k);
}

void TwoToneSystemRecord::setToneFrequency(std::size_t k, unsigned tenthsHz) const {
    checkPart(k, kTones, "2-tone tone");
    setU16(kToneA + 2 * k, storedFrequency(tenthsHz));
}

bool TwoToneSystemRecord::idleReply() const {
    return bit(kIdleReply, 0);
}

void TwoToneSystemRecord::setIdleReply(bool on) const {
    setBit(kIdleReply, 0, on);
}

unsigned TwoToneSystemRecord::decodeFormat(std::size_t k) const {
    return u8(decodeAt(k));
}

bool TwoToneSystemRecord::setDecodeFormat(std::size_t k, unsigned format) const {
    const std::size_t at = decodeAt(k);
    bool refused = false;
    if (format != 0) {
        for (std::size_t j = 0; j < kDecodes; ++j) {
            refused = refused || (j != k && decodeFormat(j) == format);
        }
    }
    const auto stored = static_cast<std::uint8_t>(refused ? 0 : std::min(format, 255U));
    setU8(at, stored);
    if (stored == 0) {
        setDecodeCallType(k, 0);
    }
    return !refused;
}

unsigned TwoToneSystemRecord::decodeCallType(std::size_t k) const {
    return u8(decodeAt(k) + 1);
}

void TwoToneSystemRecord::setDecodeCallType(std::size_t k, unsigned callType) const {
    const auto stored = static_cast<std::uint8_t>(std::min(callType, 255U));
    setU8(decodeAt(k) + 1, stored);
    if (stored == 0) {
        setDecodeReply(k, false);
    }
}

bool TwoToneSystemRecord::decodeReply(std::size_t k) const {
    return bit(decodeAt(k) + 2, 0);
}

void TwoToneSystemRecord::setDecodeReply(std::size_t k, bool on) const {
    setBit(decodeAt(k) + 2, 0, on);
}

void TwoToneSystemRecord::normaliseDecodes() const {
    for (std::size_t k = 0; k < kDecodes; ++k) {
        if (decodeFormat(k) == 0) {
            setU8(decodeAt(k) + 1, 0);
        }
        if (decodeCallType(k) == 0) {
            setDecodeReply(k, false);
        }
    }
}

TwoToneSystemTable::TwoToneSystemTable(CodeplugImage& image)
    : CountedTable(image, regions::kTwoToneSystemCount, kCapacity) {}

TwoToneSystemRecord TwoToneSystemTable::at(std::size_t i) const {
    checkIndex(i);
    return TwoToneSystemRecord(image(), i);
}

TwoToneListRecord::TwoToneListRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::twoToneListOffset(index)), index_(index) {}

std::string TwoToneListRecord::name() const {
    return text(0, kNameSize);
}

void TwoToneListRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const TwoToneListTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kListNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned TwoToneListRecord::encodeFormat() const {
    return u8(kEncodeFormat);
}

void TwoToneListRecord::setEncodeFormat(unsigned format) const {
    setU8(kEncodeFormat, static_cast<std::uint8_t>(std::min(format, 255U)));
}

unsigned TwoToneListRecord::twoToneSystem() const {
    return u8(kSystem);
}

void TwoToneListRecord::setTwoToneSystem(unsigned system) const {
    setU8(kSystem, static_cast<std::uint8_t>(system < TwoToneSystemTable::kCapacity ? system : 0));
}

unsigned TwoToneListRecord::firstToneFrequency() const {
    return u16(kFirstFrequency);
}

void TwoToneListRecord::setFirstToneFrequency(unsigned tenthsHz) const {
    setU16(kFirstFrequency, storedFrequency(tenthsHz));
}

unsigned TwoToneListRecord::secondToneFrequency() const {
    return u16(kSecondFrequency);
}

void TwoToneListRecord::setSecondToneFrequency(unsigned tenthsHz) const {
    setU16(kSecondFrequency, storedFrequency(tenthsHz));
}

TwoToneListTable::TwoToneListTable(CodeplugImage& image)
    : CountedTable(image, regions::kTwoToneListCount, kCapacity) {}

TwoToneListRecord TwoToneListTable::at(std::size_t i) const {
    checkIndex(i);
    return TwoToneListRecord(image(), i);
}

void resetTwoToneSystem(CodeplugImage& image, std::size_t i, LangReader& lang) {
    static constexpr std::array<unsigned, 4> kTones = {3217, 9281, 6090, 20438};
    static constexpr std::array<unsigned, 4> kFormats = {1, 13, 14, 9};
    const TwoToneSystemRecord r = TwoToneSystemTable(image).at(i);
    r.setName({}, lang);
    r.setPreCarrierTime(5);
    r.setFirstToneDuration(10);
    r.setSecondToneDuration(30);
    r.setLongToneDuration(50);
    r.setIntervalTime(0);
    for (std::size_t k = 0; k < TwoToneSystemRecord::kTones; ++k) {
        r.setToneFrequency(k, kTones[k]);
    }
    r.setIdleReply(false);
    // Stored directly: the defaults are distinct, and the format setter would
    // compare them with the decodes not yet reset.
    for (std::size_t k = 0; k < TwoToneSystemRecord::kDecodes; ++k) {
        image.setU8(r.offset() + decodeAt(k), static_cast<std::uint8_t>(kFormats[k]));
        image.setU8(r.offset() + decodeAt(k) + 1, 3);
        r.setDecodeReply(k, false);
    }
}

void resetTwoToneListEntry(CodeplugImage& image, std::size_t i, LangReader& lang) {
    const TwoToneListRecord r = TwoToneListTable(image).at(i);
    r.setName({}, lang);
    r.setEncodeFormat(0);
    r.setTwoToneSystem(0);
    r.setFirstToneFrequency(5000);
    r.setSecondToneFrequency(10000);
}

std::optional<std::size_t> addTwoToneSystem(CodeplugImage& image, LangReader& lang) {
    return appendRecord(TwoToneSystemTable(image),
                        [&](std::size_t i) { resetTwoToneSystem(image, i, lang); });
}

std::optional<std::size_t> addTwoToneListEntry(CodeplugImage& image, LangReader& lang) {
    return appendRecord(TwoToneListTable(image),
                        [&](std::size_t i) { resetTwoToneListEntry(image, i, lang); });
}

bool removeTwoToneSystemRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, TwoToneSystemTable(image), k, regions::twoToneSystemOffset,
                        regions::kTwoToneSystemSize);
}

bool removeTwoToneListRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, TwoToneListTable(image), k, regions::twoToneListOffset,
                        regions::kTwoToneListSize);
}

void normaliseTwoToneSystems(CodeplugImage& image, const OptionalDeletion&) {
    const TwoToneSystemTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const TwoToneSystemRecord r = table.at(i);
        r.normaliseDecodes();
        bool anyReply = false;
        for (std::size_t k = 0; k < TwoToneSystemRecord::kDecodes; ++k) {
            anyReply = anyReply || r.decodeReply(k);
        }
        if (!anyReply) {
            r.setIdleReply(false);
        }
    }
}

void normaliseTwoToneList(CodeplugImage& image, const OptionalDeletion& deletion) {
    const TwoToneListTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = table.at(i).offset() + kSystem;
        image.setU8(at, static_cast<std::uint8_t>(
                            adjustIndexReference(image.u8(at), List::TwoToneSystems, deletion)));
    }
}

void normaliseTwoTone(CodeplugImage& image, const OptionalDeletion& deletion) {
    normaliseTwoToneSystems(image, deletion);
    normaliseTwoToneList(image, deletion);
}

void buildTwoToneDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    const TwoToneSystemTable systems(image);
    systems.setCount(1);
    const TwoToneListTable list(image);
    list.setCount(1);
    for (std::size_t i = 0; i < systems.capacity(); ++i) {
        resetTwoToneSystem(image, i, lang);
        image.setU8(systems.at(i).offset() + kAfterDecodes, 0);
    }
    for (std::size_t i = 0; i < list.capacity(); ++i) {
        resetTwoToneListEntry(image, i, lang);
    }
}

}  // namespace dmrcps
