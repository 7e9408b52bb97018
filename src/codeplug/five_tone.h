#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codeplug/analog_table.h"
#include "image/codecs.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"

// The 5-tone tables: encoder sequences, encoder telegrams, decode
// definitions, auto acknowledges, code systems, user systems, and the 5-tone
// contact and status lists. The tables refer to each other by 0-based index
// (code systems, telegrams from auto acknowledges) or by 1-based number
// (sequences from telegrams, auto acknowledges from decode definitions).
namespace dmrcps {

class LangReader;

// Field widths of the tone-code strings; a field holds one symbol fewer.
inline constexpr std::size_t kEncoderSequenceWidth = 16;
inline constexpr std::size_t kDecodeSequenceWidth = 17;
inline constexpr std::size_t kFiveToneContactCodeWidth = 9;
inline constexpr std::size_t kFiveToneStatusCodeWidth = 4;

// The fields of the 5-tone tables; times are in 10 ms units unless noted.
// A tone-code field reads as its stored symbols (the group letters as they
// are); the byte after them ends the code and is not part of the field.
namespace encoder_sequence_fields {
inline constexpr std::string_view kSignallingTypeWords[] = {"five_tone", "five_tone_with_pre_tone"};
inline constexpr Field kSignallingType = choice("signalling_type", 0, 0, 8, kSignallingTypeWords);
inline constexpr Field kCodeSystem = reference("code_system", 1, 0, 8, List::CodeSystems, 0);
inline constexpr Field kPreTime = byteField("pre_time", 2);
inline constexpr Field kExtendedFirstTone = byteField("extended_first_tone_duration", 3);
inline constexpr Field kSequence = text("sequence", 4, kEncoderSequenceWidth - 1);
}  // namespace encoder_sequence_fields

namespace encoder_telegram_fields {
inline constexpr std::string_view kAcknowledgeWords[] = {"none", "acknowledge",
                                                         "acknowledge_and_status"};
inline constexpr Field kFirst = reference("first_sequence", 0, 0, 8, List::EncoderSequences);
inline constexpr Field kSecond = reference("second_sequence", 1, 0, 8, List::EncoderSequences);
inline constexpr Field kThird = reference("third_sequence", 2, 0, 8, List::EncoderSequences);
inline constexpr Field kHoldTime = byteField("hold_time", 3);
inline constexpr Field kAcknowledgeExpected =
    choice("acknowledge_expected", 4, 0, 3, kAcknowledgeWords);
inline constexpr Field kTelegramRepeat = flag("telegram_repeat", 4, 3);
inline constexpr Field kCodeSystem = reference("code_system", 5, 0, 8, List::CodeSystems, 0);
}  // namespace encoder_telegram_fields

namespace decode_definition_fields {
inline constexpr std::size_t kSequences = 3;
inline constexpr std::uint16_t kSequenceStride = 20;
inline constexpr std::string_view kDecodeTypeWords[] = {
    "individual_call",   "group_call", "call_alert", "status_message",
    "acknowledged_call", "stun",       "revive"};
inline constexpr std::string_view kSequenceTypeWords[] = {"off", "on"};
inline constexpr Field kDecodeType = choice("decode_type", 0, 0, 8, kDecodeTypeWords);
inline constexpr Field kAutoAcknowledge =
    reference("auto_acknowledge", 1, 0, 8, List::AutoAcknowledges);
inline constexpr Field kAutoResetTimer = flag("auto_reset_timer", 2, 0);
inline constexpr Field kCallAnswerTimer = flag("call_answer_timer", 2, 1);
inline constexpr Field kCodeSystem = reference("code_system", 3, 0, 8, List::CodeSystems, 0);
inline constexpr Field kSequenceType =
    repeated(choice("sequence_types", 4, 0, 8, kSequenceTypeWords), kSequences, kSequenceStride);
inline constexpr Field kSequence =
    repeated(text("sequences", 5, kDecodeSequenceWidth - 1), kSequences, kSequenceStride);
// Bit p stands for digit position p + 1.
inline constexpr Field kGroupPositions =
    repeated(wordField("group_positions", 5 + kDecodeSequenceWidth), kSequences, kSequenceStride);
}  // namespace decode_definition_fields

namespace auto_acknowledge_fields {
inline constexpr Field kTelegram = reference("telegram", 0, 0, 8, List::EncoderTelegrams, 0);
inline constexpr Field kDelay = byteField("delay", 1);  // 20 ms
inline constexpr Field kChannelFree = flag("channel_free", 2, 0);
}  // namespace auto_acknowledge_fields

namespace code_system_fields {
inline constexpr std::string_view kTypeWords[] = {
    "zvei1", "zvei2", "zvei3", "pzvei", "dzvei", "ccir", "eea", "eia", "ccitt", "user_defined"};
inline constexpr Field kType = choice("type", 0, 0, 8, kTypeWords);
inline constexpr Field kRepeatTone = byteField("repeat_tone", 1);
inline constexpr Field kGroupTone = byteField("group_tone", 2);
}  // namespace code_system_fields

namespace user_system_fields {
inline constexpr std::size_t kTones = 16;
inline constexpr Field kToneDuration = byteField("tone_duration", 0);
inline constexpr Field kToneFrequencies = repeated(wordField("tones", 4), kTones, 2);  // Hz
}  // namespace user_system_fields

namespace five_tone_contact_fields {
inline constexpr Field kName = text("name", 0, 32);
inline constexpr Field kCode = text("code", 32, kFiveToneContactCodeWidth - 1);
}  // namespace five_tone_contact_fields

namespace five_tone_status_fields {
inline constexpr Field kName = text("name", 0, 32);
inline constexpr Field kCode = text("code", 32, kFiveToneStatusCodeWidth - 1);
}  // namespace five_tone_status_fields

const TableFields& encoderSequenceTableFields();
const TableFields& encoderTelegramTableFields();
const TableFields& decodeDefinitionTableFields();
const TableFields& autoAcknowledgeTableFields();
const TableFields& codeSystemTableFields();
const TableFields& userSystemTableFields();
const TableFields& fiveToneContactTableFields();
const TableFields& fiveToneStatusTableFields();

// The number of digits of a tone-code field: the symbols among its first 17
// bytes; none when the first byte is 0x00 or 0xFF.
std::size_t fiveToneDigitCount(std::span<const std::uint8_t> field);

class EncoderSequenceRecord : public RecordView {
public:
    EncoderSequenceRecord(CodeplugImage& image, std::size_t index);

    // Position in the language's option list "5TSignalingType".
    unsigned signallingType() const;
    void setSignallingType(unsigned type) const;
    // 0-based code system; one beyond the table stores 0.
    unsigned codeSystem() const;
    void setCodeSystem(unsigned system) const;
    // Units of 10 ms, 14..255 (a shorter time stores 14).
    unsigned preTime() const;
    void setPreTime(unsigned units) const;
    // Units of 10 ms; 0 is off.
    unsigned extendedFirstToneDuration() const;
    void setExtendedFirstToneDuration(unsigned units) const;
    // At most 15 symbols. An empty text stores 12345; a text the tone-code
    // rules reject leaves the field as it was and returns false.
    std::string sequence() const;
    bool setSequence(std::string_view text) const;
};

class EncoderSequenceTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kEncoderSequenceCapacity;
    explicit EncoderSequenceTable(CodeplugImage& image);
    EncoderSequenceRecord at(std::size_t i) const;
};

class EncoderTelegramRecord : public RecordView {
public:
    EncoderTelegramRecord(CodeplugImage& image, std::size_t index);

    // Sequence numbers (1-based). The first is 1..32 (anything else stores
    // 1); the second and third are 0 (none) or 1..32 (anything else stores 0).
    unsigned firstSequence() const;
    void setFirstSequence(unsigned number) const;
    unsigned secondSequence() const;
    void setSecondSequence(unsigned number) const;
    unsigned thirdSequence() const;
    void setThirdSequence(unsigned number) const;
    // Units of 10 ms, 0..255 (a longer time stores 10).
    unsigned holdTime() const;
    void setHoldTime(unsigned units) const;
    // Position in "5TAcknowledgeExpected", 0..7 (anything else stores 0).
    unsigned acknowledgeExpected() const;
    void setAcknowledgeExpected(unsigned value) const;
    bool telegramRepeat() const;
    void setTelegramRepeat(bool on) const;
    // 0-based code system; one beyond the table stores 0.
    unsigned codeSystem() const;
    void setCodeSystem(unsigned system) const;
};

class EncoderTelegramTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kEncoderTelegramCapacity;
    explicit EncoderTelegramTable(CodeplugImage& image);
    EncoderTelegramRecord at(std::size_t i) const;
};

class DecodeDefinitionRecord : public RecordView {
public:
    static constexpr std::size_t kSequences = decode_definition_fields::kSequences;

    DecodeDefinitionRecord(CodeplugImage& image, std::size_t index);

    // Position in "5TDecodeType", 0..6 (anything else stores 0).
    unsigned decodeType() const;
    void setDecodeType(unsigned type) const;
    // Auto acknowledge number: 0 none, 1..16 (anything else stores 0).
    unsigned autoAcknowledge() const;
    void setAutoAcknowledge(unsigned number) const;
    bool autoResetTimer() const;
    void setAutoResetTimer(bool on) const;
    bool callAnswerTimer() const;
    void setCallAnswerTimer(bool on) const;
    // 0-based code system 0..7 (anything else stores 0).
    unsigned codeSystem() const;
    void setCodeSystem(unsigned system) const;

    // Sequence k (0..2): type 0 or 1 (anything else stores 0), the decode
    // sequence (at most 16 symbols; empty stores 12345; a rejected text
    // leaves the field and returns false), and its group positions: bit p
    // stands for digit position p + 1.
    unsigned sequenceType(std::size_t k) const;
    void setSequenceType(std::size_t k, unsigned type) const;
    std::string sequence(std::size_t k) const;
    bool setSequence(std::size_t k, std::string_view text) const;
    std::size_t sequenceDigitCount(std::size_t k) const;
    std::uint16_t groupPositions(std::size_t k) const;
    void setGroupPositions(std::size_t k, std::uint16_t bits) const;

    // The record's own consistency: decode type, auto acknowledge, timers,
    // code system and the chain of sequences with their group positions.
    void normalise() const;
};

class DecodeDefinitionTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kDecodeDefinitionCapacity;
    explicit DecodeDefinitionTable(CodeplugImage& image);
    DecodeDefinitionRecord at(std::size_t i) const;
};

class AutoAcknowledgeRecord : public RecordView {
public:
    AutoAcknowledgeRecord(CodeplugImage& image, std::size_t index);

    // 0-based telegram 0..31 (anything else stores 0).
    unsigned acknowledgeTelegram() const;
    void setAcknowledgeTelegram(unsigned telegram) const;
    // Units of 20 ms; 0 is off. A longer delay than 255 stores 0.
    unsigned acknowledgeDelay() const;
    void setAcknowledgeDelay(unsigned units) const;
    bool channelFree() const;
    void setChannelFree(bool on) const;
};

class AutoAcknowledgeTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kAutoAcknowledgeCapacity;
    explicit AutoAcknowledgeTable(CodeplugImage& image);
    AutoAcknowledgeRecord at(std::size_t i) const;
};

// Code system type 9 uses the user systems; it needs two of them.
inline constexpr unsigned kUserCodeSystemType = 9;

class CodeSystemRecord : public RecordView {
public:
    CodeSystemRecord(CodeplugImage& image, std::size_t index);

    // Position in "5T5ToneCodeSystemType", 0..9 (anything else stores 0).
    unsigned type() const;
    void setType(unsigned type) const;
    // Tone digits 0..15; anything else stores E (repeat) or A (group).
    unsigned repeatTone() const;
    void setRepeatTone(unsigned digit) const;
    unsigned groupTone() const;
    void setGroupTone(unsigned digit) const;
};

class CodeSystemTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kCodeSystemCapacity;
    explicit CodeSystemTable(CodeplugImage& image);
    CodeSystemRecord at(std::size_t i) const;
};

class UserSystemRecord : public RecordView {
public:
    static constexpr std::size_t kTones = user_system_fields::kTones;  // "0" .. "F"
    // Built-in tone sets a user system can copy; slots 8 and above are empty.
    static constexpr std::size_t kReferenceSets = 20;

    UserSystemRecord(CodeplugImage& image, std::size_t index);

    // Units of 10 ms, 2..255 (anything else stores 7).
    unsigned toneDuration() const;
    void setToneDuration(unsigned units) const;
    // Tone d in Hz, limited to 310..3000.
    unsigned toneFrequency(std::size_t d) const;
    void setToneFrequency(std::size_t d, unsigned hz) const;
    // Copies built-in set s (its duration and frequencies, limited as above).
    void applyReferenceSet(std::size_t s) const;
};

class UserSystemTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kUserSystemCapacity;
    explicit UserSystemTable(CodeplugImage& image);
    UserSystemRecord at(std::size_t i) const;
};

class FiveToneContactRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = 32;

    FiveToneContactRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_5TCONTACT %d" no other contact in
    // use bears.
    void setName(std::string_view value, LangReader& lang) const;
    // At most 8 symbols; empty stores 12345; a rejected text leaves the field
    // and returns false.
    std::string code() const;
    bool setCode(std::string_view text) const;

private:
    std::size_t index_;
};

class FiveToneContactTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kFiveToneContactCapacity;
    explicit FiveToneContactTable(CodeplugImage& image);
    FiveToneContactRecord at(std::size_t i) const;
};

class FiveToneStatusRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = 32;

    FiveToneStatusRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_5TSTATUS %d" no other entry in use
    // bears.
    void setName(std::string_view value, LangReader& lang) const;
    // At most 3 symbols; empty stores 123; a rejected text leaves the field
    // and returns false.
    std::string statusCode() const;
    bool setStatusCode(std::string_view text) const;

private:
    std::size_t index_;
};

class FiveToneStatusTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kFiveToneStatusCapacity;
    explicit FiveToneStatusTable(CodeplugImage& image);
    FiveToneStatusRecord at(std::size_t i) const;
};

// New entries as the editors add them: appended at the end of the entries in
// use and returned; nothing when the table is full.
std::optional<std::size_t> addEncoderSequence(CodeplugImage& image);
std::optional<std::size_t> addEncoderTelegram(CodeplugImage& image);
std::optional<std::size_t> addDecodeDefinition(CodeplugImage& image);
std::optional<std::size_t> addAutoAcknowledge(CodeplugImage& image);
std::optional<std::size_t> addCodeSystem(CodeplugImage& image);
std::optional<std::size_t> addUserSystem(CodeplugImage& image);
std::optional<std::size_t> addFiveToneContact(CodeplugImage& image, LangReader& lang);
std::optional<std::size_t> addFiveToneStatus(CodeplugImage& image, LangReader& lang);

// Remove entry k (see removeRecord). The caller then normalises the
// tables that refer to the list with Deletion{list, k}: code systems ->
// personalities, encoder sequences, encoder telegrams, decode definitions;
// encoder sequences -> encoder telegrams; encoder telegrams -> personalities,
// auto acknowledges (and the one-touch calls); auto acknowledges -> decode
// definitions; decode definitions -> personalities; user systems -> code
// systems.
bool removeEncoderSequenceRecord(CodeplugImage& image, std::size_t k);
bool removeEncoderTelegramRecord(CodeplugImage& image, std::size_t k);
bool removeDecodeDefinitionRecord(CodeplugImage& image, std::size_t k);
bool removeAutoAcknowledgeRecord(CodeplugImage& image, std::size_t k);
bool removeCodeSystemRecord(CodeplugImage& image, std::size_t k);
bool removeUserSystemRecord(CodeplugImage& image, std::size_t k);
bool removeFiveToneContactRecord(CodeplugImage& image, std::size_t k);
bool removeFiveToneStatusRecord(CodeplugImage& image, std::size_t k);

// Upkeep of each table's entries in use: its references under a deletion of
// the table they name, then its consistency rules.
void normaliseEncoderSequences(CodeplugImage& image, const OptionalDeletion& deletion);
void normaliseEncoderTelegrams(CodeplugImage& image, const OptionalDeletion& deletion);
void normaliseDecodeDefinitions(CodeplugImage& image, const OptionalDeletion& deletion);
void normaliseAutoAcknowledges(CodeplugImage& image, const OptionalDeletion& deletion);
void normaliseCodeSystems(CodeplugImage& image, const OptionalDeletion& deletion);
// The user systems' tone duration and frequency limits (run before they are
// shown; not part of the whole-image upkeep).
void normaliseUserSystems(CodeplugImage& image, const OptionalDeletion& deletion);

// The whole-image upkeep of the signalling tables, in the radio's order:
// personalities, encoder sequences, encoder telegrams, decode definitions,
// auto acknowledges, code systems.
void normaliseFiveToneSignalling(CodeplugImage& image, const OptionalDeletion& deletion);

// New image: the signalling tables of the 5-tone page (counts, signalling
// configuration, every record of every table, the address and status
// features, the personalities), then the 5-tone contacts and status list.
void buildFiveToneDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps
