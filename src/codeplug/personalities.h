#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/analog_table.h"
#include "image/codecs.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"

// Personalities (what an analog channel sends and listens for with 5-tone
// signalling), the address and status selection features, and the global
// signalling configuration.
namespace dmrcps {

// The personality record's fields (16 bytes).
namespace personality_fields {
inline constexpr std::string_view kKeyUpModeWords[] = {"off", "automatic", "manual"};
inline constexpr std::string_view kEncodeTypeWords[] = {"telegram", "contact"};

inline constexpr Field kKeyUpMode = choice("ptt_key_up_mode", 0, 0, 8, kKeyUpModeWords);
inline constexpr Field kKeyUpEncodeType =
    choice("ptt_key_up_encode_type", 1, 0, 8, kEncodeTypeWords);
inline constexpr Field kKeyUpTelegram =
    reference("ptt_key_up_telegram", 2, 0, 8, List::EncoderTelegrams);
inline constexpr Field kDeKeyTelegram =
    reference("ptt_de_key_telegram", 3, 0, 8, List::EncoderTelegrams);
inline constexpr Field kCodeSystem = reference("code_system", 4, 0, 8, List::CodeSystems, 0);
// Bit i selects decode definition i + 1.
inline constexpr Field kDecoders = wordField("decode_definitions", 14);
}  // namespace personality_fields

// The fields both selection blocks share; the group lockout positions and
// the ranges (an enable byte, then the minimum and maximum 5-tone codes,
// each ended by a byte outside the field) differ in width between them.
namespace selection_fields {
inline constexpr std::size_t kRanges = 3;
inline constexpr Field kKeypadSelection = flag("keypad_selection", 0, 0);
inline constexpr Field kGeneralLockoutEnable = flag("general_lockout_digit_enable", 0, 1);
inline constexpr Field kGeneralLockoutDigit = byteField("general_lockout_digit", 1);
inline constexpr Field kPositionLockoutEnable = flag("position_lockout_digit_enable", 2, 0);
inline constexpr Field kPositionLockoutDigit = byteField("position_lockout_digit", 3);
inline constexpr Field kPositionLockoutPosition = byteField("position_lockout_digit_position", 4);
inline constexpr std::uint16_t kFirstRange = 6;

// The block-specific fields of a block with `positions` digit positions and
// codes of `width` bytes.
constexpr Field groupLockout(unsigned positions) {
    return number("group_lockout_positions", 5, 0, static_cast<std::uint8_t>(positions));
}
constexpr Field rangeEnables(std::uint16_t width) {
    return repeated(flag("range_enables", kFirstRange, 0), kRanges, 1 + 2 * width);
}
constexpr Field rangeMinimums(std::uint16_t width) {
    return repeated(text("range_minimums", kFirstRange + 1, width - 1), kRanges, 1 + 2 * width);
}
constexpr Field rangeMaximums(std::uint16_t width) {
    return repeated(text("range_maximums", kFirstRange + 1 + width, width - 1), kRanges,
                    1 + 2 * width);
}
}  // namespace selection_fields

// The signalling configuration's fields (5 bytes).
namespace signalling_configuration_fields {
inline constexpr std::string_view kKeyboardDataWords[] = {"address", "status"};

inline constexpr Field kSequenceTimeout = byteField("sequence_timeout_time", 0);  // 20 ms
inline constexpr Field kAcknowledgeDuration = byteField("acknowledge_expected_duration", 1);
inline constexpr Field kRepeatTimes = byteField("telegram_repeat_times", 2);
inline constexpr Field kCarrierDetectWait = byteField("carrier_detect_wait_time", 3);  // 20 ms
inline constexpr Field kKeyboardDataType =
    choice("keyboard_input_data_type", 4, 0, 8, kKeyboardDataWords);
}  // namespace signalling_configuration_fields

const TableFields& personalityTableFields();
const TableFields& addressFeatureTableFields();
const TableFields& statusFeatureTableFields();
const TableFields& signallingConfigurationTableFields();

class PersonalityRecord : public RecordView {
public:
    static constexpr std::size_t kDecoderDefinitions = 16;

    PersonalityRecord(CodeplugImage& image, std::size_t index);

    // Position in "PTTKeyupMode", 0..2 (anything else stores 1).
    unsigned pttKeyUpMode() const;
    void setPttKeyUpMode(unsigned mode) const;
    // Position in "PTTKeyupEncodeType", 0..1 (anything else stores 0).
    unsigned pttKeyUpEncodeType() const;
    void setPttKeyUpEncodeType(unsigned type) const;
    // Telegram number 1..32 (anything else stores 1).
    unsigned pttKeyUpEncodeTelegram() const;
    void setPttKeyUpEncodeTelegram(unsigned number) const;
    // Telegram number, 0 for none, up to 32 (anything else stores 0).
    unsigned pttDeKeyEncodeTelegram() const;
    void setPttDeKeyEncodeTelegram(unsigned number) const;
    // 0-based code system 0..7 (anything else stores 0).
    unsigned codeSystem() const;
    void setCodeSystem(unsigned system) const;
    // Bit i selects decode definition i + 1.
    std::uint16_t decoderDefinitions() const;
    void setDecoderDefinitions(std::uint16_t bits) const;
    bool decoderDefinition(std::size_t i) const;
    void setDecoderDefinition(std::size_t i, bool on) const;
};

class PersonalityTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kPersonalityCapacity;
    explicit PersonalityTable(CodeplugImage& image);
    PersonalityRecord at(std::size_t i) const;
};

// Resets personality i as a new one: key-up mode 1, encode type 0, key-up
// telegram 1, no de-key telegram, code system 0, no decode definitions.
void resetPersonality(CodeplugImage& image, std::size_t i);
std::optional<std::size_t> addPersonality(CodeplugImage& image);
// Removes personality k; the channels that name it are the caller's to
// normalise with Deletion{List::Personalities, k}.
bool removePersonalityRecord(CodeplugImage& image, std::size_t k);

// Upkeep of the personalities in use: telegram and code-system references
// under a deletion of their tables, the limits of each field, and the decode
// definitions: only existing ones, all sharing the code system of the first
// one selected.
void normalisePersonalities(CodeplugImage& image, const OptionalDeletion& deletion);

// Address or status selection by keypad. The two blocks share one layout;
// the address block has 8 digit positions and 9-byte range codes, the status
// block 3 positions and 4-byte codes.
class SelectionFeatures : public RecordView {
public:
    static constexpr std::size_t kRanges = 3;

    static SelectionFeatures address(CodeplugImage& image);
    static SelectionFeatures status(CodeplugImage& image);

    unsigned positions() const { return positions_; }
    std::size_t codeWidth() const { return codeWidth_; }

    bool keypadSelection() const;
    void setKeypadSelection(bool on) const;
    bool generalLockoutDigitEnable() const;
    void setGeneralLockoutDigitEnable(bool on) const;
    // Digits 0..9 (anything else stores 0).
    unsigned generalLockoutDigit() const;
    void setGeneralLockoutDigit(unsigned digit) const;
    bool positionLockoutDigitEnable() const;
    void setPositionLockoutDigitEnable(bool on) const;
    unsigned positionLockoutDigit() const;
    void setPositionLockoutDigit(unsigned digit) const;
    // 1..positions() (anything else stores 1).
    unsigned positionLockoutDigitPosition() const;
    void setPositionLockoutDigitPosition(unsigned position) const;
    // Bit p stands for digit position p + 1 (bits beyond positions() kept).
    unsigned groupLockoutPositions() const;
    void setGroupLockoutPositions(unsigned bits) const;

    // Range k (0..2): enable, minimum and maximum codes (decimal digits; a
    // text the tone-code rules reject leaves the field and returns false).
    bool rangeEnable(std::size_t k) const;
    void setRangeEnable(std::size_t k, bool on) const;
    std::string rangeMinimum(std::size_t k) const;
    bool setRangeMinimum(std::size_t k, std::string_view text) const;
    std::string rangeMaximum(std::size_t k) const;
    bool setRangeMaximum(std::size_t k, std::string_view text) const;

    // What the radio needs before the block is shown: a position outside
    // 1..positions() becomes 1, a lockout digit above 9 becomes 0, and a
    // range maximum that differs in length from its minimum or lies below it
    // becomes the minimum.
    void normalise() const;

private:
    SelectionFeatures(CodeplugImage& image, std::size_t offset, unsigned positions,
                      std::size_t codeWidth);
    std::size_t rangeAt(std::size_t k) const;

    unsigned positions_;
    std::size_t codeWidth_;
};

// Both selection blocks' normalise().
void normaliseSelectionFeatures(CodeplugImage& image);

// Global 5-tone timing.
class SignallingConfiguration : public RecordView {
public:
    explicit SignallingConfiguration(CodeplugImage& image);

    // Units of 20 ms, 1..255 (0 stores 1).
    unsigned sequenceTimeoutTime() const;
    void setSequenceTimeoutTime(unsigned units) const;
    // Seconds, 1..255 (0 stores 1).
    unsigned acknowledgeExpectedDuration() const;
    void setAcknowledgeExpectedDuration(unsigned seconds) const;
    // 1..255 (0 stores 1).
    unsigned telegramRepeatTimes() const;
    void setTelegramRepeatTimes(unsigned times) const;
    // Units of 20 ms, 0..255.
    unsigned carrierDetectWaitTime() const;
    void setCarrierDetectWaitTime(unsigned units) const;
    // Position in "5TKeyboardInputDataType".
    unsigned keyboardInputDataType() const;
    void setKeyboardInputDataType(unsigned type) const;
};

// New image, 5-tone page parts of this file: the signalling configuration,
// both selection blocks cleared and the personalities (their count and every
// record).
void buildPersonalityDefaults(CodeplugImage& image);

}  // namespace dmrcps
