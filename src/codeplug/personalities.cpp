/*
 * Reads and writes the 5-tone personality records, the address and status selection blocks and the
 * signalling configuration as fields of the codeplug image, with each setter forcing its value
 * into a stored range. PersonalityTable hands out PersonalityRecord views by index, and add and
 * remove go through the generic appendRecord and removeRecord. normalisePersonalities later brings
 * telegram and code-system references in line with a deletion. One SelectionFeatures class serves
 * both selection blocks, which differ only in digit positions and code width.
 * buildPersonalityDefaults fills a new image, and the TableFields functions describe the same
 * layouts as static descriptors for the generic table code.
 */
#include "codeplug/personalities.h"

#include <algorithm>
#include <stdexcept>

#include "codeplug/five_tone.h"

namespace dmrcps {
namespace {

namespace pf = personality_fields;
namespace sel = selection_fields;
namespace cf = signalling_configuration_fields;

// Telegram numbers count from 1, so the table's capacity is also the highest valid number.
constexpr unsigned kMaxTelegramNumber = regions::kEncoderTelegramCapacity;
constexpr unsigned kCodeSystems = regions::kCodeSystemCapacity;

// These feed the field lists below and must match the positions and widths the address and status
// factories pass, since both describe the same blocks.
constexpr unsigned kAddressPositions = 8;
constexpr unsigned kStatusPositions = 3;
constexpr std::uint16_t kAddressWidth = kFiveToneContactCodeWidth;
constexpr std::uint16_t kStatusWidth = kFiveToneStatusCodeWidth;

// Field lists for the table descriptors at the end of the file; the address and status lists
// differ only in the position count and code width passed to the selection_fields helpers.
constexpr Field kPersonalityFields[] = {pf::kKeyUpMode,     pf::kKeyUpEncodeType,
                                        pf::kKeyUpTelegram, pf::kDeKeyTelegram,
                                        pf::kCodeSystem,    pf::kDecoders};

constexpr Field kAddressFields[] = {
    sel::kKeypadSelection,
    sel::kGeneralLockoutEnable,
    sel::kGeneralLockoutDigit,
    sel::kPositionLockoutEnable,
    sel::kPositionLockoutDigit,
    sel::kPositionLockoutPosition,
    sel::groupLockout(kAddressPositions),
    sel::rangeEnables(kAddressWidth),
    sel::rangeMinimums(kAddressWidth),
    sel::rangeMaximums(kAddressWidth),
};
constexpr Field kStatusFields[] = {
    sel::kKeypadSelection,
    sel::kGeneralLockoutEnable,
    sel::kGeneralLockoutDigit,
    sel::kPositionLockoutEnable,
    sel::kPositionLockoutDigit,
    sel::kPositionLockoutPosition,
    sel::groupLockout(kStatusPositions),
    sel::rangeEnables(kStatusWidth),
    sel::rangeMinimums(kStatusWidth),
    sel::rangeMaximums(kStatusWidth),
};

constexpr Field kConfigurationFields[] = {cf::kSequenceTimeout, cf::kAcknowledgeDuration,
                                          cf::kRepeatTimes, cf::kCarrierDetectWait,
                                          cf::kKeyboardDataType};

// Keeps v only when it lies in low..high, else stores fallback; for example byteOr(3, 0, 2, 1)
// gives 1, so an unknown key-up mode is stored as the second word of its list.
std::uint8_t byteOr(unsigned v, unsigned low, unsigned high, unsigned fallback) {
    return static_cast<std::uint8_t>(v >= low && v <= high ? v : fallback);
}

// Clamps to 1..255, so 0 becomes 1 and 300 becomes 255, and the value always fits the byte field.
std::uint8_t atLeastOne(unsigned v) {
    return static_cast<std::uint8_t>(std::clamp(v, 1U, 255U));
}

}  // namespace

// The record's position comes from regions::personalityOffset(index); no range check is made here,
// unlike PersonalityTable::at.
PersonalityRecord::PersonalityRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::personalityOffset(index)) {}

unsigned PersonalityRecord::pttKeyUpMode() const {
    return get(pf::kKeyUpMode);
}

void PersonalityRecord::setPttKeyUpMode(unsigned mode) const {
    set(pf::kKeyUpMode, byteOr(mode, 0, 2, 1));
}

unsigned PersonalityRecord::pttKeyUpEncodeType() const {
    return get(pf::kKeyUpEncodeType);
}

void PersonalityRecord::setPttKeyUpEncodeType(unsigned type) const {
    set(pf::kKeyUpEncodeType, byteOr(type, 0, 1, 0));
}

unsigned PersonalityRecord::pttKeyUpEncodeTelegram() const {
    return get(pf::kKeyUpTelegram);
}

// The key-up telegram has no "none": 0 and numbers above the telegram capacity both store 1.
void PersonalityRecord::setPttKeyUpEncodeTelegram(unsigned number) const {
    set(pf::kKeyUpTelegram, byteOr(number, 1, kMaxTelegramNumber, 1));
}

unsigned PersonalityRecord::pttDeKeyEncodeTelegram() const {
    return get(pf::kDeKeyTelegram);
}

// Here 0 is valid and means no de-key telegram, so it is both a legal value and the fallback.
void PersonalityRecord::setPttDeKeyEncodeTelegram(unsigned number) const {
    set(pf::kDeKeyTelegram, byteOr(number, 0, kMaxTelegramNumber, 0));
}

unsigned PersonalityRecord::codeSystem() const {
    return get(pf::kCodeSystem);
}

// Code systems are 0-based, so the highest valid index is one below the capacity.
void PersonalityRecord::setCodeSystem(unsigned system) const {
    set(pf::kCodeSystem, byteOr(system, 0, kCodeSystems - 1, 0));
}

std::uint16_t PersonalityRecord::decoderDefinitions() const {
    return get(pf::kDecoders);
}

void PersonalityRecord::setDecoderDefinitions(std::uint16_t bits) const {
    set(pf::kDecoders, bits);
}

// Bit i is read from byte at + i / 8, bit i % 8; for example i = 10 reads bit 2 of the second
// byte. Throws std::out_of_range for i of 16 or more.
bool PersonalityRecord::decoderDefinition(std::size_t i) const {
    if (i >= kDecoderDefinitions) {
        throw std::out_of_range("decoder definition " + std::to_string(i));
    }
    return bit(pf::kDecoders.at + i / 8, static_cast<unsigned>(i % 8));
}

void PersonalityRecord::setDecoderDefinition(std::size_t i, bool on) const {
    if (i >= kDecoderDefinitions) {
        throw std::out_of_range("decoder definition " + std::to_string(i));
    }
    setBit(pf::kDecoders.at + i / 8, static_cast<unsigned>(i % 8), on);
}

PersonalityTable::PersonalityTable(CodeplugImage& image)
    : CountedTable(image, regions::kPersonalityCount, kCapacity) {}

// checkIndex runs before the view is built, so a rejected index never reaches personalityOffset.
PersonalityRecord PersonalityTable::at(std::size_t i) const {
    checkIndex(i);
    return PersonalityRecord(image(), i);
}

// Each value goes through its setter, so it is stored under the same range rules as user input.
void resetPersonality(CodeplugImage& image, std::size_t i) {
    const PersonalityRecord r = PersonalityTable(image).at(i);
    r.setPttKeyUpMode(1);
    r.setPttKeyUpEncodeType(0);
    r.setPttKeyUpEncodeTelegram(1);
    r.setPttDeKeyEncodeTelegram(0);
    r.setCodeSystem(0);
    r.setDecoderDefinitions(0);
}

// appendRecord picks the slot and the lambda resets it as a new personality; the empty optional
// passes through when appendRecord adds nothing.
std::optional<std::size_t> addPersonality(CodeplugImage& image) {
    return appendRecord(PersonalityTable(image),
                        [&](std::size_t i) { resetPersonality(image, i); });
}

// removeRecord is given the offset function and record size to locate the records around k in the
// image.
bool removePersonalityRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, PersonalityTable(image), k, regions::personalityOffset,
                        regions::kPersonalitySize);
}

// Walks only the counted personalities. Each field is read and stored back through its setter, so
// a stored key-up mode of 7, for example, becomes 1.
void normalisePersonalities(CodeplugImage& image, const OptionalDeletion& deletion) {
    const PersonalityTable table(image);
    const DecodeDefinitionTable decodes(image);
    const std::size_t decodeCount = decodes.count();
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const PersonalityRecord r = table.at(i);
        r.setPttKeyUpMode(r.pttKeyUpMode());
        r.setPttKeyUpEncodeType(r.pttKeyUpEncodeType());
        // The key-up telegram cannot be none: it falls back to telegram 1.
        r.setPttKeyUpEncodeTelegram(
            adjustReference(r.pttKeyUpEncodeTelegram(), List::EncoderTelegrams, deletion, 1));
        r.setPttDeKeyEncodeTelegram(
            adjustReference(r.pttDeKeyEncodeTelegram(), List::EncoderTelegrams, deletion));
        // Uses the index form because code systems are 0-based, unlike the 1-based telegram
        // numbers.
        r.setCodeSystem(adjustIndexReference(r.codeSystem(), List::CodeSystems, deletion));

        // Decode definitions do not move with a deletion; only those beyond
        // the table go. The ones kept share the code system of the first.
        std::optional<unsigned> sharedCodeSystem;
        // Bits are checked in ascending order, so the lowest selected definition fixes the shared
        // code system. Example: four definitions and bits 1, 3 and 6 set; bit 6 is cleared as
        // beyond the table, and if definitions 1 and 3 have code systems 2 and 5, bit 3 is cleared
        // too.
        for (std::size_t d = 0; d < PersonalityRecord::kDecoderDefinitions; ++d) {
            if (!r.decoderDefinition(d)) {
                continue;
            }
            if (d >= decodeCount) {
                r.setDecoderDefinition(d, false);
                continue;
            }
            const unsigned cs = decodes.at(d).codeSystem();
            if (!sharedCodeSystem) {
                sharedCodeSystem = cs;
            } else if (*sharedCodeSystem != cs) {
                r.setDecoderDefinition(d, false);
            }
        }
    }
}

// Selection features.

SelectionFeatures::SelectionFeatures(CodeplugImage& image, std::size_t offset, unsigned positions,
                                     std::size_t codeWidth)
    : RecordView(image, offset), positions_(positions), codeWidth_(codeWidth) {}

SelectionFeatures SelectionFeatures::address(CodeplugImage& image) {
    return SelectionFeatures(image, regions::kAddressFeatures, kAddressPositions,
                             kFiveToneContactCodeWidth);
}

SelectionFeatures SelectionFeatures::status(CodeplugImage& image) {
    return SelectionFeatures(image, regions::kStatusFeatures, kStatusPositions,
                             kFiveToneStatusCodeWidth);
}

// Each range is an enable byte followed by a minimum and a maximum code of codeWidth_ bytes,
// giving a stride of 1 + 2w; for w = 4 the ranges start at 6, 15 and 24. The result is relative to
// the record: bit() takes it as is, while image().bytes needs offset() added.
std::size_t SelectionFeatures::rangeAt(std::size_t k) const {
    if (k >= kRanges) {
        throw std::out_of_range("selection range " + std::to_string(k));
    }
    return sel::kFirstRange + (1 + 2 * codeWidth_) * k;
}

bool SelectionFeatures::keypadSelection() const {
    return get(sel::kKeypadSelection) != 0;
}

void SelectionFeatures::setKeypadSelection(bool on) const {
    set(sel::kKeypadSelection, on ? 1u : 0u);
}

bool SelectionFeatures::generalLockoutDigitEnable() const {
    return get(sel::kGeneralLockoutEnable) != 0;
}

void SelectionFeatures::setGeneralLockoutDigitEnable(bool on) const {
    set(sel::kGeneralLockoutEnable, on ? 1u : 0u);
}

unsigned SelectionFeatures::generalLockoutDigit() const {
    return get(sel::kGeneralLockoutDigit);
}

// Digits 0..9 only; anything else stores 0.
void SelectionFeatures::setGeneralLockoutDigit(unsigned digit) const {
    set(sel::kGeneralLockoutDigit, byteOr(digit, 0, 9, 0));
}

bool SelectionFeatures::positionLockoutDigitEnable() const {
    return get(sel::kPositionLockoutEnable) != 0;
}

void SelectionFeatures::setPositionLockoutDigitEnable(bool on) const {
    set(sel::kPositionLockoutEnable, on ? 1u : 0u);
}

unsigned SelectionFeatures::positionLockoutDigit() const {
    return get(sel::kPositionLockoutDigit);
}

void SelectionFeatures::setPositionLockoutDigit(unsigned digit) const {
    set(sel::kPositionLockoutDigit, byteOr(digit, 0, 9, 0));
}

unsigned SelectionFeatures::positionLockoutDigitPosition() const {
    return get(sel::kPositionLockoutPosition);
}

// The upper limit is this block's own positions_, so the address and status blocks accept
// different ranges.
void SelectionFeatures::setPositionLockoutDigitPosition(unsigned position) const {
    set(sel::kPositionLockoutPosition, byteOr(position, 1, positions_, 1));
}

unsigned SelectionFeatures::groupLockoutPositions() const {
    return get(sel::groupLockout(positions_));
}

// The mask keeps only the low positions_ bits; with 3 positions, 0b11010 is stored as 0b010.
void SelectionFeatures::setGroupLockoutPositions(unsigned value) const {
    set(sel::groupLockout(positions_), value & ((1U << positions_) - 1U));
}

bool SelectionFeatures::rangeEnable(std::size_t k) const {
    return bit(rangeAt(k), 0);
}

void SelectionFeatures::setRangeEnable(std::size_t k, bool on) const {
    setBit(rangeAt(k), 0, on);
}

std::string SelectionFeatures::rangeMinimum(std::size_t k) const {
    // The minimum code starts right after the enable byte; its absolute position is the record
    // offset plus rangeAt(k) plus 1.
    return codec::fivetoneLoadText(image().bytes(offset() + rangeAt(k) + 1, codeWidth_));
}

bool SelectionFeatures::setRangeMinimum(std::size_t k, std::string_view text) const {
    return codec::fivetoneStoreText(text, image().bytes(offset() + rangeAt(k) + 1, codeWidth_));
}

std::string SelectionFeatures::rangeMaximum(std::size_t k) const {
    // The maximum code follows the minimum, codeWidth_ bytes further on.
    return codec::fivetoneLoadText(
        image().bytes(offset() + rangeAt(k) + 1 + codeWidth_, codeWidth_));
}

bool SelectionFeatures::setRangeMaximum(std::size_t k, std::string_view text) const {
    return codec::fivetoneStoreText(
        text, image().bytes(offset() + rangeAt(k) + 1 + codeWidth_, codeWidth_));
}

// Re-stores the position and both lockout digits through their setters so that they take the
// setters' ranges, then repairs each range.
void SelectionFeatures::normalise() const {
    setPositionLockoutDigitPosition(positionLockoutDigitPosition());
    setGeneralLockoutDigit(generalLockoutDigit());
    setPositionLockoutDigit(positionLockoutDigit());
    for (std::size_t k = 0; k < kRanges; ++k) {
        const std::string low = rangeMinimum(k);
        const std::string high = rangeMaximum(k);
        // Codes of one length compare as numbers by their digits.
        if (high.size() != low.size() || high < low) {
            const auto from = image().bytes(offset() + rangeAt(k) + 1, codeWidth_);
            const auto to = image().bytes(offset() + rangeAt(k) + 1 + codeWidth_, codeWidth_);
            std::copy(from.begin(), from.end(), to.begin());
        }
    }
}

// Address block first, then status; the two write to separate regions.
void normaliseSelectionFeatures(CodeplugImage& image) {
    SelectionFeatures::address(image).normalise();
    SelectionFeatures::status(image).normalise();
}

// Signalling configuration.

SignallingConfiguration::SignallingConfiguration(CodeplugImage& image)
    : RecordView(image, regions::kSignallingConfiguration) {}

unsigned SignallingConfiguration::sequenceTimeoutTime() const {
    return get(cf::kSequenceTimeout);
}

// 0 stores 1; values above 255 store 255.
void SignallingConfiguration::setSequenceTimeoutTime(unsigned units) const {
    set(cf::kSequenceTimeout, atLeastOne(units));
}

unsigned SignallingConfiguration::acknowledgeExpectedDuration() const {
    return get(cf::kAcknowledgeDuration);
}

void SignallingConfiguration::setAcknowledgeExpectedDuration(unsigned seconds) const {
    set(cf::kAcknowledgeDuration, atLeastOne(seconds));
}

unsigned SignallingConfiguration::telegramRepeatTimes() const {
    return get(cf::kRepeatTimes);
}

void SignallingConfiguration::setTelegramRepeatTimes(unsigned times) const {
    set(cf::kRepeatTimes, atLeastOne(times));
}

unsigned SignallingConfiguration::carrierDetectWaitTime() const {
    return get(cf::kCarrierDetectWait);
}

// Unlike the other timings, 0 is kept here; values are only capped at 255.
void SignallingConfiguration::setCarrierDetectWaitTime(unsigned units) const {
    set(cf::kCarrierDetectWait, static_cast<std::uint8_t>(std::min(units, 255U)));
}

unsigned SignallingConfiguration::keyboardInputDataType() const {
    return get(cf::kKeyboardDataType);
}

// Only capped at 255; the value is not checked against the word list of the field.
void SignallingConfiguration::setKeyboardInputDataType(unsigned type) const {
    set(cf::kKeyboardDataType, static_cast<std::uint8_t>(std::min(type, 255U)));
}

void buildPersonalityDefaults(CodeplugImage& image) {
    const SignallingConfiguration config(image);
    config.setSequenceTimeoutTime(25);
    config.setAcknowledgeExpectedDuration(5);
    config.setTelegramRepeatTimes(1);
    config.setCarrierDetectWaitTime(3);
    config.setKeyboardInputDataType(0);

    // Both factory results are views over the same image, so writing through the copies in the
    // list changes the image.
    for (const SelectionFeatures& block :
         {SelectionFeatures::address(image), SelectionFeatures::status(image)}) {
        block.setKeypadSelection(false);
        block.setGeneralLockoutDigitEnable(false);
        block.setGeneralLockoutDigit(0);
        block.setPositionLockoutDigitEnable(false);
        block.setPositionLockoutDigit(0);
        block.setPositionLockoutDigitPosition(1);
        block.setGroupLockoutPositions(0);
        for (std::size_t k = 0; k < SelectionFeatures::kRanges; ++k) {
            block.setRangeEnable(k, false);
            block.setRangeMinimum(k, {});
            block.setRangeMaximum(k, {});
        }
    }

    const PersonalityTable personalities(image);
    // The count becomes 1, but every slot up to capacity is reset, so slots outside the count
    // already hold new-record values.
    personalities.setCount(1);
    for (std::size_t i = 0; i < personalities.capacity(); ++i) {
        resetPersonality(image, i);
    }
}

// A counted table: presence is the 8-bit count at kPersonalityCount, and the offset lambda ignores
// its second argument.
const TableFields& personalityTableFields() {
    static const TableFields table{
        .name = "personalities",
        .recordWord = "personality",
        .list = List::Personalities,
        .capacity = regions::kPersonalityCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::personalityOffset(i); },
        .fields = kPersonalityFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kPersonalityCount,
        .partSizes = {regions::kPersonalitySize},
    };
    return table;
}

// A single block at a fixed offset: the lambda ignores both arguments, and no list or presence is
// set.
const TableFields& addressFeatureTableFields() {
    static const TableFields table{
        .name = "address_features",
        .recordWord = "address selection",
        .offset = [](std::size_t, std::uint8_t) { return regions::kAddressFeatures; },
        .fields = kAddressFields,
        .partSizes = {regions::kAddressFeaturesSize},
    };
    return table;
}

const TableFields& statusFeatureTableFields() {
    static const TableFields table{
        .name = "status_features",
        .recordWord = "status selection",
        .offset = [](std::size_t, std::uint8_t) { return regions::kStatusFeatures; },
        .fields = kStatusFields,
        .partSizes = {regions::kStatusFeaturesSize},
    };
    return table;
}

const TableFields& signallingConfigurationTableFields() {
    static const TableFields table{
        .name = "signalling_configuration",
        .recordWord = "signalling configuration",
        .offset = [](std::size_t, std::uint8_t) { return regions::kSignallingConfiguration; },
        .fields = kConfigurationFields,
        .partSizes = {regions::kSignallingConfigurationSize},
    };
    return table;
}

}  // namespace dmrcps
