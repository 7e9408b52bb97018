/*
 * Gives typed access to the 2-tone system and 2-tone list records of a codeplug image and keeps
 * the rules that tie their fields together. Each record view reads and writes through RecordView
 * at the offset that regions gives for its index, while the tables built on CountedTable bound
 * indexes by a stored count byte. Setters convert shown units (tenths of a second, tenths of a
 * hertz) to stored ones and clamp them, and the decode setters cascade: no format clears the call
 * type, and no call type clears the reply. The reset, add, remove, normalise and build functions
 * combine these views into whole-table operations, and the two TableFields descriptions expose the
 * layouts to generic table code.
 */
#include "codeplug/two_tone.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace sf = two_tone_system_fields;
namespace lf = two_tone_list_fields;

// The byte after the last decode, which a new image clears.
constexpr std::size_t kAfterDecodes = 0x3d;

// The table description sets nameField to 0, and kName is the first element here.
constexpr Field kSystemFields[] = {
    sf::kName,         sf::kPreCarrier,     sf::kFirstTone,   sf::kSecondTone,
    sf::kLongTone,     sf::kInterval,       sf::kTonesField,  sf::kIdleReply,
    sf::kDecodeFormat, sf::kDecodeCallType, sf::kDecodeReply,
};
constexpr Field kListFields[] = {lf::kName, lf::kEncodeFormat, lf::kSystem, lf::kFirstFrequency,
                                 lf::kSecondFrequency};

// Language keys for the default-name prefixes, looked up with langText when an empty name is set.
constexpr std::string_view kSystemNameKey = "IDS_2TSYSTEM";
constexpr std::string_view kListNameKey = "IDS_2TLIST";

// Times: shown in tenths of a second, stored in 20 ms units.
unsigned shownTime(std::uint8_t v) {
    // Five 20 ms units make one tenth of a second, so stored 25 reads as 5 (0.5 s). Integer
    // division drops any remainder, so 27 also reads as 5.
    return v / 5U;
}

std::uint8_t storedTime(unsigned tenths, unsigned low, unsigned high) {
    // Clamps to the caller's range before scaling: 60 tenths against 5..40 becomes 40 and is
    // stored as 200. The widest range used with it, 0..50, gives at most 250, which fits the byte.
    return static_cast<std::uint8_t>(5U * std::clamp(tenths, low, high));
}

std::uint16_t storedFrequency(unsigned tenthsHz) {
    // Clamps to 2885..31068 tenths of a hertz, so 1000 is stored as 2885 and 5000 is kept. The
    // upper bound fits in 16 bits.
    return static_cast<std::uint16_t>(
        std::clamp(tenthsHz, kTwoToneMinFrequency, kTwoToneMaxFrequency));
}

void checkPart(std::size_t k, std::size_t n, const char* what) {
    // The message names the part and the index, for example "2-tone tone 4".
    if (k >= n) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(k));
    }
}

std::size_t checkDecode(std::size_t k) {
    // Returns k so the check can sit inside the argument list of get or set.
    checkPart(k, TwoToneSystemRecord::kDecodes, "2-tone decode");
    return k;
}

}  // namespace

TwoToneSystemRecord::TwoToneSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::twoToneSystemOffset(index)), index_(index) {}

std::string TwoToneSystemRecord::name() const {
    return text(sf::kName.at, kNameSize);
}

// A non-empty value is written as given. Otherwise a default is built from the language text, the
// table capacity and the names of the other systems in use (otherNamesInUse leaves out index_), so
// the new name avoids those.
void TwoToneSystemRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(sf::kName.at, kNameSize, value);
        return;
    }
    const TwoToneSystemTable table(image());
    setText(sf::kName.at, kNameSize,
            defaultName(langText(lang, kSystemNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned TwoToneSystemRecord::preCarrierTime() const {
    return shownTime(get(sf::kPreCarrier));
}

void TwoToneSystemRecord::setPreCarrierTime(unsigned tenths) const {
    set(sf::kPreCarrier, storedTime(tenths, 0, 50));
}

unsigned TwoToneSystemRecord::firstToneDuration() const {
    return shownTime(get(sf::kFirstTone));
}

void TwoToneSystemRecord::setFirstToneDuration(unsigned tenths) const {
    set(sf::kFirstTone, storedTime(tenths, 5, 40));
}

unsigned TwoToneSystemRecord::secondToneDuration() const {
    return shownTime(get(sf::kSecondTone));
}

void TwoToneSystemRecord::setSecondToneDuration(unsigned tenths) const {
    set(sf::kSecondTone, storedTime(tenths, 5, 40));
}

// The long tone is stored as its excess over 5.0 s.
unsigned TwoToneSystemRecord::longToneDuration() const {
    // Stored 100 reads as 20 + 50 = 70 tenths, which is 7.0 s.
    return shownTime(get(sf::kLongTone)) + 50U;
}

// Clamps to 50..100 before subtracting, so the stored byte stays in 0..250: 70 tenths becomes 20 ×
// 5 = 100.
void TwoToneSystemRecord::setLongToneDuration(unsigned tenths) const {
    set(sf::kLongTone, 5U * (std::clamp(tenths, 50U, 100U) - 50U));
}

unsigned TwoToneSystemRecord::intervalTime() const {
    return shownTime(get(sf::kInterval));
}

void TwoToneSystemRecord::setIntervalTime(unsigned tenths) const {
    set(sf::kInterval, storedTime(tenths, 0, 20));
}

// Reads the same byte as intervalTime, so a polite-wait value up to 50 also shows up as an
// interval above the interval setter's limit of 20.
unsigned TwoToneSystemRecord::politeWaitTime() const {
    return shownTime(get(sf::kInterval));
}

// Overwrites the interval time as well, because both share one byte.
void TwoToneSystemRecord::setPoliteWaitTime(unsigned tenths) const {
    set(sf::kInterval, storedTime(tenths, 0, 50));
}

unsigned TwoToneSystemRecord::toneFrequency(std::size_t k) const {
    // The tone index is checked before the repeated word field is indexed.
    checkPart(k, kTones, "2-tone tone");
    return get(sf::kTonesField, k);
}

void TwoToneSystemRecord::setToneFrequency(std::size_t k, unsigned tenthsHz) const {
    checkPart(k, kTones, "2-tone tone");
    set(sf::kTonesField, storedFrequency(tenthsHz), k);
}

bool TwoToneSystemRecord::idleReply() const {
    return get(sf::kIdleReply) != 0;
}

void TwoToneSystemRecord::setIdleReply(bool on) const {
    set(sf::kIdleReply, on ? 1u : 0u);
}

unsigned TwoToneSystemRecord::decodeFormat(std::size_t k) const {
    return get(sf::kDecodeFormat, checkDecode(k));
}

// The index is checked first, so an out-of-range k throws before anything is written.
bool TwoToneSystemRecord::setDecodeFormat(std::size_t k, unsigned format) const {
    checkDecode(k);
    bool refused = false;
    // Format 0 is never refused, so any number of decodes can be set to none.
    if (format != 0) {
        for (std::size_t j = 0; j < kDecodes; ++j) {
            // Compares against every other decode of this system. With formats {1, 13, 14, 9},
            // setDecodeFormat(0, 13) finds 13 in decode 1, so decode 0 gets 0 and the result is
            // false.
            refused = refused || (j != k && decodeFormat(j) == format);
        }
    }
    // A refused request still overwrites the old format with 0. Accepted values above 255 are
    // capped so the byte cast does not wrap.
    const auto stored = static_cast<std::uint8_t>(refused ? 0 : std::min(format, 255U));
    set(sf::kDecodeFormat, stored, k);
    if (stored == 0) {
        // Starts the cascade: clearing the call type in turn clears the reply.
        setDecodeCallType(k, 0);
    }
    return !refused;
}

unsigned TwoToneSystemRecord::decodeCallType(std::size_t k) const {
    return get(sf::kDecodeCallType, checkDecode(k));
}

void TwoToneSystemRecord::setDecodeCallType(std::size_t k, unsigned callType) const {
    // Values above 255 are capped, and a stored 0 clears this decode's reply.
    const auto stored = static_cast<std::uint8_t>(std::min(callType, 255U));
    set(sf::kDecodeCallType, stored, checkDecode(k));
    if (stored == 0) {
        setDecodeReply(k, false);
    }
}

bool TwoToneSystemRecord::decodeReply(std::size_t k) const {
    return get(sf::kDecodeReply, checkDecode(k)) != 0;
}

void TwoToneSystemRecord::setDecodeReply(std::size_t k, bool on) const {
    set(sf::kDecodeReply, on ? 1u : 0u, checkDecode(k));
}

// In each iteration the call type is cleared before the reply is checked, so format 0 with call
// type 2 and reply on ends with call type 0 and reply off in a single pass.
void TwoToneSystemRecord::normaliseDecodes() const {
    for (std::size_t k = 0; k < kDecodes; ++k) {
        // Writes the call type directly rather than through setDecodeCallType; the check that
        // follows then clears the reply.
        if (decodeFormat(k) == 0) {
            set(sf::kDecodeCallType, 0, k);
        }
        if (decodeCallType(k) == 0) {
            setDecodeReply(k, false);
        }
    }
}

// The count byte sits at regions::kTwoToneSystemCount and is bounded by kCapacity.
TwoToneSystemTable::TwoToneSystemTable(CodeplugImage& image)
    : CountedTable(image, regions::kTwoToneSystemCount, kCapacity) {}

TwoToneSystemRecord TwoToneSystemTable::at(std::size_t i) const {
    // CountedTable's checkIndex validates i before a view is made.
    checkIndex(i);
    return TwoToneSystemRecord(image(), i);
}

TwoToneListRecord::TwoToneListRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::twoToneListOffset(index)), index_(index) {}

std::string TwoToneListRecord::name() const {
    return text(lf::kName.at, kNameSize);
}

// Same default-name scheme as the system record, using the list key and the other list entries in
// use.
void TwoToneListRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(lf::kName.at, kNameSize, value);
        return;
    }
    const TwoToneListTable table(image());
    setText(lf::kName.at, kNameSize,
            defaultName(langText(lang, kListNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned TwoToneListRecord::encodeFormat() const {
    return get(lf::kEncodeFormat);
}

// Values above 255 are stored as 255.
void TwoToneListRecord::setEncodeFormat(unsigned format) const {
    set(lf::kEncodeFormat, std::min(format, 255U));
}

unsigned TwoToneListRecord::twoToneSystem() const {
    return get(lf::kSystem);
}

// An index at or above the system capacity is stored as 0.
void TwoToneListRecord::setTwoToneSystem(unsigned system) const {
    set(lf::kSystem, system < TwoToneSystemTable::kCapacity ? system : 0);
}

unsigned TwoToneListRecord::firstToneFrequency() const {
    return get(lf::kFirstFrequency);
}

void TwoToneListRecord::setFirstToneFrequency(unsigned tenthsHz) const {
    set(lf::kFirstFrequency, storedFrequency(tenthsHz));
}

unsigned TwoToneListRecord::secondToneFrequency() const {
    return get(lf::kSecondFrequency);
}

void TwoToneListRecord::setSecondToneFrequency(unsigned tenthsHz) const {
    set(lf::kSecondFrequency, storedFrequency(tenthsHz));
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
    // The name is set first; building the default name reads the names of the other systems.
    const TwoToneSystemRecord r = TwoToneSystemTable(image).at(i);
    r.setName({}, lang);
    // Goes through the setters, so every default passes the same clamping as a user value.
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
        // setFieldValue writes the raw value and skips the duplicate check in setDecodeFormat.
        setFieldValue(image, r.offset(), sf::kDecodeFormat, kFormats[k], k);
        setFieldValue(image, r.offset(), sf::kDecodeCallType, 3, k);
        // Clears the reply, leaving each decode with a format and call type 3 but no reply.
        r.setDecodeReply(k, false);
    }
}

void resetTwoToneListEntry(CodeplugImage& image, std::size_t i, LangReader& lang) {
    const TwoToneListRecord r = TwoToneListTable(image).at(i);
    r.setName({}, lang);
    r.setEncodeFormat(0);
    r.setTwoToneSystem(0);
    // Both defaults lie inside the tone range, so the clamp leaves them as they are.
    r.setFirstToneFrequency(5000);
    r.setSecondToneFrequency(10000);
}

std::optional<std::size_t> addTwoToneSystem(CodeplugImage& image, LangReader& lang) {
    // appendRecord calls the lambda with the new slot's index so the slot is filled with defaults.
    return appendRecord(TwoToneSystemTable(image),
                        [&](std::size_t i) { resetTwoToneSystem(image, i, lang); });
}

std::optional<std::size_t> addTwoToneListEntry(CodeplugImage& image, LangReader& lang) {
    return appendRecord(TwoToneListTable(image),
                        [&](std::size_t i) { resetTwoToneListEntry(image, i, lang); });
}

bool removeTwoToneSystemRecord(CodeplugImage& image, std::size_t k) {
    // removeRecord gets the offset function and the record size so it can move the later records
    // down.
    return removeRecord(image, TwoToneSystemTable(image), k, regions::twoToneSystemOffset,
                        regions::kTwoToneSystemSize);
}

bool removeTwoToneListRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, TwoToneListTable(image), k, regions::twoToneListOffset,
                        regions::kTwoToneListSize);
}

// The deletion is not consulted, because these rules depend only on each system's own bytes.
void normaliseTwoToneSystems(CodeplugImage& image, const OptionalDeletion&) {
    const TwoToneSystemTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const TwoToneSystemRecord r = table.at(i);
        // Runs the decode chain first, so replies it clears already count as off below.
        r.normaliseDecodes();
        bool anyReply = false;
        for (std::size_t k = 0; k < TwoToneSystemRecord::kDecodes; ++k) {
            anyReply = anyReply || r.decodeReply(k);
        }
        // With no decode replying, idle reply is cleared.
        if (!anyReply) {
            r.setIdleReply(false);
        }
    }
}

void normaliseTwoToneList(CodeplugImage& image, const OptionalDeletion& deletion) {
    const TwoToneListTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const TwoToneListRecord r = table.at(i);
        // Writes adjustIndexReference's result directly, skipping the capacity check in
        // setTwoToneSystem.
        setFieldValue(image, r.offset(), lf::kSystem,
                      adjustIndexReference(r.twoToneSystem(), List::TwoToneSystems, deletion));
    }
}

void normaliseTwoTone(CodeplugImage& image, const OptionalDeletion& deletion) {
    // The two passes touch different tables: systems first, then list entries.
    normaliseTwoToneSystems(image, deletion);
    normaliseTwoToneList(image, deletion);
}

void buildTwoToneDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    const TwoToneSystemTable systems(image);
    // Only one record of each table is counted as in use, but the loops below reset every slot up
    // to capacity.
    systems.setCount(1);
    const TwoToneListTable list(image);
    list.setCount(1);
    for (std::size_t i = 0; i < systems.capacity(); ++i) {
        resetTwoToneSystem(image, i, lang);
        // resetTwoToneSystem leaves this byte alone, so a new image clears it here. The band
        // limits are not used.
        image.setU8(systems.at(i).offset() + kAfterDecodes, 0);
    }
    for (std::size_t i = 0; i < list.capacity(); ++i) {
        resetTwoToneListEntry(image, i, lang);
    }
}

const TableFields& twoToneSystemTableFields() {
    // Built once on first call; the offset lambda ignores its second argument.
    static const TableFields table{
        .name = "two_tone_systems",
        .recordWord = "2-tone system",
        .list = List::TwoToneSystems,
        .capacity = regions::kTwoToneSystemCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::twoToneSystemOffset(i); },
        .fields = kSystemFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kTwoToneSystemCount,
        .partSizes = {regions::kTwoToneSystemSize},
    };
    return table;
}

const TableFields& twoToneListTableFields() {
    // Same layout description as the systems, for the list table and its count byte.
    static const TableFields table{
        .name = "two_tone_list",
        .recordWord = "2-tone list entry",
        .list = List::TwoToneList,
        .capacity = regions::kTwoToneListCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::twoToneListOffset(i); },
        .fields = kListFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kTwoToneListCount,
        .partSizes = {regions::kTwoToneListSize},
    };
    return table;
}

}  // namespace dmrcps
