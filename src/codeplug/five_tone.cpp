/*
 * Reads, bounds, adds, removes and repairs the records of the 5-tone signalling tables, each
 * record class being a RecordView over the image at its region's offset. The setters replace
 * out-of-range input with a fallback or a clamped value rather than storing it, so the normalise
 * functions can repair a record just by reading each field and writing it back. Adding and
 * removing go through the shared appendRecord and removeRecord helpers. After a removal, the
 * normalise functions take the deletion and shift the references that sequences, telegrams, decode
 * definitions and auto acknowledges hold into other tables. buildFiveToneDefaults resets every
 * slot of each table for a new image, and the TableFields at the end describe the same records to
 * the text form.
 */
#include "codeplug/five_tone.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "codeplug/personalities.h"
#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace esf = encoder_sequence_fields;
namespace etf = encoder_telegram_fields;
namespace ddf = decode_definition_fields;
namespace aaf = auto_acknowledge_fields;
namespace csf = code_system_fields;
namespace usf = user_system_fields;
namespace fcf = five_tone_contact_fields;
namespace fsf = five_tone_status_fields;

// Lowest pre time a sequence accepts: setPreTime raises smaller values to it, and a reset sequence
// starts there.
constexpr unsigned kMinPreTime = 14;
// Telegrams hold 1-based sequence numbers with 0 as none, so the highest valid number equals the
// table's capacity.
constexpr unsigned kMaxSequenceNumber = regions::kEncoderSequenceCapacity;
// Decode types run 0..6; setDecodeType and normalise turn anything from 7 up into 0.
constexpr unsigned kDecodeTypes = 7;
// The decode type whose auto acknowledge may not be none: normalise and normaliseDecodeDefinitions
// push it to 1 instead.
constexpr unsigned kDecodeTypeNeedsAcknowledge = 4;
// Auto acknowledge numbers are 1-based with 0 as none, so the capacity is the top valid number.
constexpr unsigned kMaxAutoAcknowledgeNumber = regions::kAutoAcknowledgeCapacity;
// The tones a new or repaired code system uses.
constexpr unsigned kDefaultRepeatTone = 14;
// These tone defaults are also the fallbacks that setRepeatTone and setGroupTone write for a digit
// above 15.
constexpr unsigned kDefaultGroupTone = 10;
// Used both for new user systems and as setToneDuration's fallback for a duration outside 2..255.
constexpr unsigned kDefaultToneDuration = 7;
// setToneFrequency clamps every tone into this range, so 250 is stored as 310 and 3200 as 3000.
constexpr unsigned kMinToneFrequency = 310;
constexpr unsigned kMaxToneFrequency = 3000;

// The fields each table declares to the text form, handed to the TableFields at the end. The name
// comes first in the contact and status lists because those tables give nameField 0.
constexpr Field kSequenceFields[] = {esf::kSignallingType, esf::kCodeSystem, esf::kPreTime,
                                     esf::kExtendedFirstTone, esf::kSequence};
constexpr Field kTelegramFields[] = {
    etf::kFirst,          etf::kSecond,    etf::kThird, etf::kHoldTime, etf::kAcknowledgeExpected,
    etf::kTelegramRepeat, etf::kCodeSystem};
constexpr Field kDecodeFields[] = {
    ddf::kDecodeType, ddf::kAutoAcknowledge, ddf::kAutoResetTimer, ddf::kCallAnswerTimer,
    ddf::kCodeSystem, ddf::kSequenceType,    ddf::kSequence,       ddf::kGroupPositions};
constexpr Field kAcknowledgeFields[] = {aaf::kTelegram, aaf::kDelay, aaf::kChannelFree};
constexpr Field kCodeSystemFields[] = {csf::kType, csf::kRepeatTone, csf::kGroupTone};
constexpr Field kUserSystemFields[] = {usf::kToneDuration, usf::kToneFrequencies};
constexpr Field kContactFields[] = {fcf::kName, fcf::kCode};
constexpr Field kStatusFields[] = {fsf::kName, fsf::kCode};

// Language keys whose text seeds the default name of an unnamed 5-tone contact or status entry.
constexpr std::string_view kContactNameKey = "IDS_5TCONTACT";
constexpr std::string_view kStatusNameKey = "IDS_5TSTATUS";

// Code systems are referenced by 0-based index, so valid references run 0..kCodeSystems-1 and the
// setters turn anything higher into 0.
constexpr unsigned kCodeSystems = regions::kCodeSystemCapacity;

// One built-in tone set: a frequency for each of the kTones digits, plus the tone duration that
// applyReferenceSet stores with them.
struct ReferenceSet {
    std::array<std::uint16_t, UserSystemRecord::kTones> tones;
    std::uint8_t duration;
};

// The built-in tone sets; the slots after them are empty.
constexpr std::array<ReferenceSet, 8> kBuiltInSets = {{
    {{2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2800, 810, 970, 885, 2600, 930},
     7},
    {{2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 885, 810, 2800, 2600, 970, 930},
     7},
    {{2200, 970, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 885, 810, 2600, 2800, 2400, 930},
     7},
    {{1981, 1124, 1197, 1275, 1358, 1446, 1540, 1610, 1747, 1860, 2400, 930, 2247, 991, 2110, 873},
     4},
    {{1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2400, 930, 2247, 991, 2110, 873},
     7},
    {{1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2400, 930, 2247, 991, 2110, 873},
     10},
    {{1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 1055, 930, 2247, 991, 2110, 873},
     4},
    {{600, 741, 882, 1023, 1164, 1305, 1446, 1587, 1728, 1869, 2151, 2433, 2010, 2292, 459, 1091},
     4},
}};

// The tones of a new user system.
constexpr std::array<std::uint16_t, UserSystemRecord::kTones> kNewUserSystemTones = {
    815, 882, 954, 1032, 1117, 1209, 1308, 1415, 1531, 1657, 1930, 2270, 2098, 2457, 1792, 2750};

// Keeps v when it fits 0..high and otherwise writes fallback instead of truncating; for example,
// byteOr(300, 255, 0) stores 0, not 44.
std::uint8_t byteOr(unsigned v, unsigned high, unsigned fallback) {
    return static_cast<std::uint8_t>(v <= high ? v : fallback);
}

// Guards every per-sequence accessor of a decode definition: a k at or beyond kSequences throws
// std::out_of_range naming k.
std::size_t checkSequence(std::size_t k) {
    if (k >= DecodeDefinitionRecord::kSequences) {
        throw std::out_of_range("decode sequence " + std::to_string(k));
    }
    return k;
}

// Where element k of a repeated field lies in the record.
std::size_t elementAt(const Field& f, std::size_t k) {
    // Repeated fields lie stride bytes apart from the field's first offset; with at 8 and stride
    // 10, element 2 starts at byte 28 of the record.
    return f.at + f.stride * k;
}

// A tone-code text as the fields take it: an empty text stands for `empty`.
bool storeCode(CodeplugImage& image, std::size_t at, std::size_t width, std::string_view text,
               std::string_view empty) {
    // Substitutes `empty` before encoding, so clearing a code field leaves a usable default such
    // as "12345". The bool is fivetoneStoreText's result for the `width` bytes at `at`.
    return codec::fivetoneStoreText(text.empty() ? empty : text, image.bytes(at, width));
}

// Decodes the field's `width` bytes through the codec; the counterpart of storeCode.
std::string loadCode(const CodeplugImage& image, std::size_t at, std::size_t width) {
    return codec::fivetoneLoadText(image.bytes(at, width));
}

}  // namespace

// A field that starts with 0x00 or 0xFF counts as blank and gives 0. Otherwise each byte that is
// '0'..'9', 'A'..'G', 0x48..0x4F, 'R' or 0x58..0x5A is counted wherever it lies, so other bytes
// between them are skipped rather than ending the count.
std::size_t fiveToneDigitCount(std::span<const std::uint8_t> field) {
    if (field.empty() || field[0] == 0x00 || field[0] == 0xFF) {
        return 0;
    }
    // Counting stops at a decode sequence's width even when the span is longer.
    const auto counted = field.first(std::min<std::size_t>(field.size(), kDecodeSequenceWidth));
    return static_cast<std::size_t>(
        std::count_if(counted.begin(), counted.end(), [](std::uint8_t b) {
            return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'G') || (b >= 0x48 && b <= 0x4F) ||
                   b == 'R' || (b >= 0x58 && b <= 0x5A);
        }));
}

// Encoder sequences.

EncoderSequenceRecord::EncoderSequenceRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::encoderSequenceOffset(index)) {}

unsigned EncoderSequenceRecord::signallingType() const {
    return get(esf::kSignallingType);
}

// Any value above 255 falls back to 0 instead of wrapping.
void EncoderSequenceRecord::setSignallingType(unsigned type) const {
    set(esf::kSignallingType, byteOr(type, 255, 0));
}

unsigned EncoderSequenceRecord::codeSystem() const {
    return get(esf::kCodeSystem);
}

// An index at or beyond the code system capacity falls back to system 0.
void EncoderSequenceRecord::setCodeSystem(unsigned system) const {
    set(esf::kCodeSystem, byteOr(system, kCodeSystems - 1, 0));
}

unsigned EncoderSequenceRecord::preTime() const {
    return get(esf::kPreTime);
}

// Clamps rather than falling back: 5 becomes 14 and 300 becomes 255.
void EncoderSequenceRecord::setPreTime(unsigned units) const {
    set(esf::kPreTime, static_cast<std::uint8_t>(std::clamp(units, kMinPreTime, 255U)));
}

unsigned EncoderSequenceRecord::extendedFirstToneDuration() const {
    return get(esf::kExtendedFirstTone);
}

// Saturates at 255, unlike most setters here, which fall back to a fixed value.
void EncoderSequenceRecord::setExtendedFirstToneDuration(unsigned units) const {
    set(esf::kExtendedFirstTone, static_cast<std::uint8_t>(std::min(units, 255U)));
}

std::string EncoderSequenceRecord::sequence() const {
    return loadCode(image(), offset() + esf::kSequence.at, kEncoderSequenceWidth);
}

// An empty text stores "12345"; the result tells whether the codec accepted the text.
bool EncoderSequenceRecord::setSequence(std::string_view text) const {
    return storeCode(image(), offset() + esf::kSequence.at, kEncoderSequenceWidth, text, "12345");
}

EncoderSequenceTable::EncoderSequenceTable(CodeplugImage& image)
    : CountedTable(image, regions::kEncoderSequenceCount, kCapacity) {}

// Each table's at() runs checkIndex on i before building the view, and every table below follows
// the same pattern.
EncoderSequenceRecord EncoderSequenceTable::at(std::size_t i) const {
    checkIndex(i);
    return EncoderSequenceRecord(image(), i);
}

// Encoder telegrams.

EncoderTelegramRecord::EncoderTelegramRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::encoderTelegramOffset(index)) {}

unsigned EncoderTelegramRecord::firstSequence() const {
    return get(etf::kFirst);
}

// The first sequence is never none: 0 and any number above the capacity both become 1.
void EncoderTelegramRecord::setFirstSequence(unsigned number) const {
    set(etf::kFirst, number >= 1 && number <= kMaxSequenceNumber ? static_cast<std::uint8_t>(number)
                                                                 : std::uint8_t{1});
}

unsigned EncoderTelegramRecord::secondSequence() const {
    return get(etf::kSecond);
}

// 0 means no second sequence, and a number above the capacity also becomes 0.
void EncoderTelegramRecord::setSecondSequence(unsigned number) const {
    set(etf::kSecond, byteOr(number, kMaxSequenceNumber, 0));
}

unsigned EncoderTelegramRecord::thirdSequence() const {
    return get(etf::kThird);
}

void EncoderTelegramRecord::setThirdSequence(unsigned number) const {
    set(etf::kThird, byteOr(number, kMaxSequenceNumber, 0));
}

unsigned EncoderTelegramRecord::holdTime() const {
    return get(etf::kHoldTime);
}

// Values above 255 fall back to 10, the same hold time a reset telegram gets.
void EncoderTelegramRecord::setHoldTime(unsigned units) const {
    set(etf::kHoldTime, byteOr(units, 255, 10));
}

unsigned EncoderTelegramRecord::acknowledgeExpected() const {
    return get(etf::kAcknowledgeExpected);
}

// Accepts 0..7; anything larger is stored as 0.
void EncoderTelegramRecord::setAcknowledgeExpected(unsigned value) const {
    set(etf::kAcknowledgeExpected, value <= 7 ? value : 0);
}

bool EncoderTelegramRecord::telegramRepeat() const {
    return get(etf::kTelegramRepeat) != 0;
}

void EncoderTelegramRecord::setTelegramRepeat(bool on) const {
    set(etf::kTelegramRepeat, on ? 1u : 0u);
}

unsigned EncoderTelegramRecord::codeSystem() const {
    return get(etf::kCodeSystem);
}

void EncoderTelegramRecord::setCodeSystem(unsigned system) const {
    set(etf::kCodeSystem, byteOr(system, kCodeSystems - 1, 0));
}

EncoderTelegramTable::EncoderTelegramTable(CodeplugImage& image)
    : CountedTable(image, regions::kEncoderTelegramCount, kCapacity) {}

EncoderTelegramRecord EncoderTelegramTable::at(std::size_t i) const {
    checkIndex(i);
    return EncoderTelegramRecord(image(), i);
}

// Decode definitions.

DecodeDefinitionRecord::DecodeDefinitionRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::decodeDefinitionOffset(index)) {}

unsigned DecodeDefinitionRecord::decodeType() const {
    return get(ddf::kDecodeType);
}

// Types 0..kDecodeTypes-1 are kept; 7 and up become 0.
void DecodeDefinitionRecord::setDecodeType(unsigned type) const {
    set(ddf::kDecodeType, byteOr(type, kDecodeTypes - 1, 0));
}

unsigned DecodeDefinitionRecord::autoAcknowledge() const {
    return get(ddf::kAutoAcknowledge);
}

// 0 is none, and a number above the auto acknowledge capacity also becomes 0.
void DecodeDefinitionRecord::setAutoAcknowledge(unsigned number) const {
    set(ddf::kAutoAcknowledge, byteOr(number, kMaxAutoAcknowledgeNumber, 0));
}

bool DecodeDefinitionRecord::autoResetTimer() const {
    return get(ddf::kAutoResetTimer) != 0;
}

void DecodeDefinitionRecord::setAutoResetTimer(bool on) const {
    set(ddf::kAutoResetTimer, on ? 1u : 0u);
}

bool DecodeDefinitionRecord::callAnswerTimer() const {
    return get(ddf::kCallAnswerTimer) != 0;
}

void DecodeDefinitionRecord::setCallAnswerTimer(bool on) const {
    set(ddf::kCallAnswerTimer, on ? 1u : 0u);
}

unsigned DecodeDefinitionRecord::codeSystem() const {
    return get(ddf::kCodeSystem);
}

void DecodeDefinitionRecord::setCodeSystem(unsigned system) const {
    set(ddf::kCodeSystem, byteOr(system, kCodeSystems - 1, 0));
}

unsigned DecodeDefinitionRecord::sequenceType(std::size_t k) const {
    return get(ddf::kSequenceType, checkSequence(k));
}

// A sequence type is only 0 (off) or 1 (on); a value of 2 or more stores 0.
void DecodeDefinitionRecord::setSequenceType(std::size_t k, unsigned type) const {
    set(ddf::kSequenceType, byteOr(type, 1, 0), checkSequence(k));
}

// Sequence k is element k of the repeated sequence field, kDecodeSequenceWidth bytes wide.
std::string DecodeDefinitionRecord::sequence(std::size_t k) const {
    return loadCode(image(), offset() + elementAt(ddf::kSequence, checkSequence(k)),
                    kDecodeSequenceWidth);
}

// As with the encoder's setter, an empty text stores "12345" rather than clearing the bytes.
bool DecodeDefinitionRecord::setSequence(std::size_t k, std::string_view text) const {
    return storeCode(image(), offset() + elementAt(ddf::kSequence, checkSequence(k)),
                     kDecodeSequenceWidth, text, "12345");
}

// Counts the recognised tone digits straight from the stored bytes, so a blank sequence gives 0
// without being decoded.
std::size_t DecodeDefinitionRecord::sequenceDigitCount(std::size_t k) const {
    return fiveToneDigitCount(image().bytes(offset() + elementAt(ddf::kSequence, checkSequence(k)),
                                            kDecodeSequenceWidth));
}

// A 16-bit mask with one bit per digit position of sequence k; normalise keeps only the bits below
// the sequence's digit count.
std::uint16_t DecodeDefinitionRecord::groupPositions(std::size_t k) const {
    return static_cast<std::uint16_t>(get(ddf::kGroupPositions, checkSequence(k)));
}

void DecodeDefinitionRecord::setGroupPositions(std::size_t k, std::uint16_t bits) const {
    set(ddf::kGroupPositions, bits, checkSequence(k));
}

// Repairs one definition in place. The type is corrected first because the acknowledge and timer
// checks below use the corrected value.
void DecodeDefinitionRecord::normalise() const {
    unsigned type = decodeType();
    if (type >= kDecodeTypes) {
        type = 0;
        set(ddf::kDecodeType, 0);
    }
    unsigned ack = autoAcknowledge();
    // Type 4 needs a real acknowledge, so none or an out-of-range number becomes 1. Types 5 and 6
    // never keep one, and any other type loses only an out-of-range number. For example, type 4
    // with ack 0 stores 1, type 5 with ack 3 stores 0, and type 2 with ack 3 keeps 3.
    if (type == kDecodeTypeNeedsAcknowledge && (ack == 0 || ack > kMaxAutoAcknowledgeNumber)) {
        ack = 1;
    } else if (type == 5 || type == 6 || ack > kMaxAutoAcknowledgeNumber) {
        ack = 0;
    }
    set(ddf::kAutoAcknowledge, static_cast<std::uint8_t>(ack));
    // The timers serve the individual and group call types only.
    if (type > 1) {
        setAutoResetTimer(false);
        setCallAnswerTimer(false);
    }
    if (codeSystem() >= kCodeSystems) {
        set(ddf::kCodeSystem, 0);
    }
    // Sequences are chained: one that is off turns the later ones off.
    for (std::size_t k = 0; k < kSequences; ++k) {
        // Catches stored values above 1 before the off test below.
        if (sequenceType(k) > 1) {
            setSequenceType(k, 0);
        }
        // An off sequence drops its group positions and switches off sequence k+1, which the next
        // pass then treats as off too, so one off sequence clears every later one.
        if (sequenceType(k) == 0) {
            setGroupPositions(k, 0);
            if (k + 1 < kSequences) {
                setSequenceType(k + 1, 0);
            }
        } else {
            const std::size_t digits = sequenceDigitCount(k);
            // Masks off group bits past the last digit: 5 digits give mask 0x1F, so 0x0123 becomes
            // 0x0003. At 16 or more digits every bit is kept and the shift is skipped.
            if (digits < 16) {
                setGroupPositions(
                    k, static_cast<std::uint16_t>(groupPositions(k) & ((1U << digits) - 1U)));
            }
        }
    }
}

DecodeDefinitionTable::DecodeDefinitionTable(CodeplugImage& image)
    : CountedTable(image, regions::kDecodeDefinitionCount, kCapacity) {}

DecodeDefinitionRecord DecodeDefinitionTable::at(std::size_t i) const {
    checkIndex(i);
    return DecodeDefinitionRecord(image(), i);
}

// Auto acknowledges.

AutoAcknowledgeRecord::AutoAcknowledgeRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::autoAcknowledgeOffset(index)) {}

unsigned AutoAcknowledgeRecord::acknowledgeTelegram() const {
    return get(aaf::kTelegram);
}

// A 0-based telegram index; anything past the telegram capacity becomes 0.
void AutoAcknowledgeRecord::setAcknowledgeTelegram(unsigned telegram) const {
    set(aaf::kTelegram, byteOr(telegram, regions::kEncoderTelegramCapacity - 1, 0));
}

unsigned AutoAcknowledgeRecord::acknowledgeDelay() const {
    return get(aaf::kDelay);
}

// Delays above 255 fall back to 0.
void AutoAcknowledgeRecord::setAcknowledgeDelay(unsigned units) const {
    set(aaf::kDelay, byteOr(units, 255, 0));
}

bool AutoAcknowledgeRecord::channelFree() const {
    return get(aaf::kChannelFree) != 0;
}

void AutoAcknowledgeRecord::setChannelFree(bool on) const {
    set(aaf::kChannelFree, on ? 1u : 0u);
}

AutoAcknowledgeTable::AutoAcknowledgeTable(CodeplugImage& image)
    : CountedTable(image, regions::kAutoAcknowledgeCount, kCapacity) {}

AutoAcknowledgeRecord AutoAcknowledgeTable::at(std::size_t i) const {
    checkIndex(i);
    return AutoAcknowledgeRecord(image(), i);
}

// Code systems.

CodeSystemRecord::CodeSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::codeSystemOffset(index)) {}

unsigned CodeSystemRecord::type() const {
    return get(csf::kType);
}

// Types run 0..kUserCodeSystemType; higher values become 0.
void CodeSystemRecord::setType(unsigned type) const {
    set(csf::kType, byteOr(type, kUserCodeSystemType, 0));
}

unsigned CodeSystemRecord::repeatTone() const {
    return get(csf::kRepeatTone);
}

// Repeat and group tones are digits 0..15, each with its own default as fallback.
void CodeSystemRecord::setRepeatTone(unsigned digit) const {
    set(csf::kRepeatTone, byteOr(digit, 15, kDefaultRepeatTone));
}

unsigned CodeSystemRecord::groupTone() const {
    return get(csf::kGroupTone);
}

void CodeSystemRecord::setGroupTone(unsigned digit) const {
    set(csf::kGroupTone, byteOr(digit, 15, kDefaultGroupTone));
}

CodeSystemTable::CodeSystemTable(CodeplugImage& image)
    : CountedTable(image, regions::kCodeSystemCount, kCapacity) {}

CodeSystemRecord CodeSystemTable::at(std::size_t i) const {
    checkIndex(i);
    return CodeSystemRecord(image(), i);
}

// User systems.

UserSystemRecord::UserSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::userSystemOffset(index)) {}

unsigned UserSystemRecord::toneDuration() const {
    return get(usf::kToneDuration);
}

// Accepts 2..255; 0, 1 and anything above 255 become 7.
void UserSystemRecord::setToneDuration(unsigned units) const {
    set(usf::kToneDuration, units >= 2 && units <= 255 ? static_cast<std::uint8_t>(units)
                                                       : std::uint8_t{kDefaultToneDuration});
}

unsigned UserSystemRecord::toneFrequency(std::size_t d) const {
    // A tone index d at or beyond kTones throws std::out_of_range in both the getter and the
    // setter.
    if (d >= kTones) {
        throw std::out_of_range("user system tone " + std::to_string(d));
    }
    return get(usf::kToneFrequencies, d);
}

void UserSystemRecord::setToneFrequency(std::size_t d, unsigned hz) const {
    if (d >= kTones) {
        throw std::out_of_range("user system tone " + std::to_string(d));
    }
    set(usf::kToneFrequencies, std::clamp(hz, kMinToneFrequency, kMaxToneFrequency), d);
}

// An index past the built-in sets uses a zeroed set, which the setters turn into duration 7 and
// every tone 310.
void UserSystemRecord::applyReferenceSet(std::size_t s) const {
    const ReferenceSet empty{};
    const ReferenceSet& set = s < kBuiltInSets.size() ? kBuiltInSets[s] : empty;
    setToneDuration(set.duration);
    for (std::size_t d = 0; d < kTones; ++d) {
        setToneFrequency(d, set.tones[d]);
    }
}

UserSystemTable::UserSystemTable(CodeplugImage& image)
    : CountedTable(image, regions::kUserSystemCount, kCapacity) {}

UserSystemRecord UserSystemTable::at(std::size_t i) const {
    checkIndex(i);
    return UserSystemRecord(image(), i);
}

// 5-tone contacts and status list.

FiveToneContactRecord::FiveToneContactRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::fiveToneContactOffset(index)), index_(index) {}

std::string FiveToneContactRecord::name() const {
    return text(fcf::kName.at, kNameSize);
}

// A non-empty name is stored as given in kNameSize bytes. An empty one is replaced by defaultName,
// built from the language text, the table's capacity and the names otherNamesInUse reports for
// this index.
void FiveToneContactRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(fcf::kName.at, kNameSize, value);
        return;
    }
    // A separate table view over the same image, made only to gather the other records' names.
    const FiveToneContactTable table(image());
    setText(fcf::kName.at, kNameSize,
            defaultName(langText(lang, kContactNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

std::string FiveToneContactRecord::code() const {
    return loadCode(image(), offset() + fcf::kCode.at, kFiveToneContactCodeWidth);
}

// An empty code stores "12345".
bool FiveToneContactRecord::setCode(std::string_view text) const {
    return storeCode(image(), offset() + fcf::kCode.at, kFiveToneContactCodeWidth, text, "12345");
}

FiveToneContactTable::FiveToneContactTable(CodeplugImage& image)
    : CountedTable(image, regions::kFiveToneContactCount, kCapacity) {}

FiveToneContactRecord FiveToneContactTable::at(std::size_t i) const {
    checkIndex(i);
    return FiveToneContactRecord(image(), i);
}

FiveToneStatusRecord::FiveToneStatusRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::fiveToneStatusOffset(index)), index_(index) {}

std::string FiveToneStatusRecord::name() const {
    return text(fsf::kName.at, kNameSize);
}

// Works like the contact's setName, but with the status language key.
void FiveToneStatusRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(fsf::kName.at, kNameSize, value);
        return;
    }
    const FiveToneStatusTable table(image());
    setText(fsf::kName.at, kNameSize,
            defaultName(langText(lang, kStatusNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

std::string FiveToneStatusRecord::statusCode() const {
    return loadCode(image(), offset() + fsf::kCode.at, kFiveToneStatusCodeWidth);
}

// An empty status code stores "123", shorter than the contacts' default.
bool FiveToneStatusRecord::setStatusCode(std::string_view text) const {
    return storeCode(image(), offset() + fsf::kCode.at, kFiveToneStatusCodeWidth, text, "123");
}

FiveToneStatusTable::FiveToneStatusTable(CodeplugImage& image)
    : CountedTable(image, regions::kFiveToneStatusCount, kCapacity) {}

FiveToneStatusRecord FiveToneStatusTable::at(std::size_t i) const {
    checkIndex(i);
    return FiveToneStatusRecord(image(), i);
}

// New entries.

namespace {

// The reset helpers write every field through its setter, so the values pass the same range rules
// as user input.
void resetEncoderSequence(const EncoderSequenceRecord& r) {
    r.setSignallingType(0);
    r.setCodeSystem(0);
    r.setPreTime(kMinPreTime);
    r.setExtendedFirstToneDuration(0);
    r.setSequence("12345");
}

void resetEncoderTelegram(const EncoderTelegramRecord& r) {
    r.setFirstSequence(1);
    r.setSecondSequence(0);
    r.setThirdSequence(0);
    r.setHoldTime(10);
    r.setAcknowledgeExpected(0);
    r.setTelegramRepeat(false);
    r.setCodeSystem(0);
}

// A decode definition with its three sequences on and holding `sequence`.
void resetDecodeDefinition(const DecodeDefinitionRecord& r, std::string_view sequence) {
    CodeplugImage& image = r.image();
    r.setDecodeType(0);
    r.setAutoAcknowledge(0);
    // New definitions start with both timers on; normalise turns them off later if the type is
    // above 1.
    r.setAutoResetTimer(true);
    r.setCallAnswerTimer(true);
    r.setCodeSystem(0);
    for (std::size_t k = 0; k < DecodeDefinitionRecord::kSequences; ++k) {
        r.setSequenceType(k, 1);
        // Zero-fills the sequence before writing, because setSequence would turn an empty text
        // into "12345". With an empty `sequence` the bytes stay zero, which fiveToneDigitCount
        // reads as no digits.
        image.fill(r.offset() + elementAt(ddf::kSequence, checkSequence(k)), kDecodeSequenceWidth,
                   0);
        if (!sequence.empty()) {
            r.setSequence(k, sequence);
        }
        r.setGroupPositions(k, 0);
    }
}

void resetAutoAcknowledge(const AutoAcknowledgeRecord& r) {
    r.setAcknowledgeTelegram(0);
    r.setAcknowledgeDelay(0);
}

void resetCodeSystem(const CodeSystemRecord& r) {
    r.setType(0);
    r.setRepeatTone(kDefaultRepeatTone);
    r.setGroupTone(kDefaultGroupTone);
}

void resetUserSystem(const UserSystemRecord& r) {
    r.setToneDuration(kDefaultToneDuration);
    for (std::size_t d = 0; d < UserSystemRecord::kTones; ++d) {
        r.setToneFrequency(d, kNewUserSystemTones[d]);
    }
}

// Appends an entry to `table` and resets it with `reset(record)`.
template <class Table, class Reset>
std::optional<std::size_t> appendEntry(const Table& table, Reset reset) {
    // Hands appendRecord a callback that resets the new slot i through the table's own view; the
    // result is whatever appendRecord returns for the append.
    return appendRecord(table, [&](std::size_t i) { reset(table.at(i)); });
}

}  // namespace

std::optional<std::size_t> addEncoderSequence(CodeplugImage& image) {
    return appendEntry(EncoderSequenceTable(image), resetEncoderSequence);
}

std::optional<std::size_t> addEncoderTelegram(CodeplugImage& image) {
    return appendEntry(EncoderTelegramTable(image), resetEncoderTelegram);
}

std::optional<std::size_t> addDecodeDefinition(CodeplugImage& image) {
    // An added definition holds "12345" in every sequence, unlike those of a new image, which stay
    // blank.
    return appendEntry(DecodeDefinitionTable(image),
                       [](const DecodeDefinitionRecord& r) { resetDecodeDefinition(r, "12345"); });
}

std::optional<std::size_t> addAutoAcknowledge(CodeplugImage& image) {
    return appendEntry(AutoAcknowledgeTable(image), resetAutoAcknowledge);
}

std::optional<std::size_t> addCodeSystem(CodeplugImage& image) {
    return appendEntry(CodeSystemTable(image), resetCodeSystem);
}

std::optional<std::size_t> addUserSystem(CodeplugImage& image) {
    return appendEntry(UserSystemTable(image), resetUserSystem);
}

std::optional<std::size_t> addFiveToneContact(CodeplugImage& image, LangReader& lang) {
    // Passing an empty name and code lets the setters fill in the default name and "12345".
    return appendEntry(FiveToneContactTable(image), [&lang](const FiveToneContactRecord& r) {
        r.setName({}, lang);
        r.setCode({});
    });
}

std::optional<std::size_t> addFiveToneStatus(CodeplugImage& image, LangReader& lang) {
    return appendEntry(FiveToneStatusTable(image), [&lang](const FiveToneStatusRecord& r) {
        r.setName({}, lang);
        r.setStatusCode({});
    });
}

bool removeEncoderSequenceRecord(CodeplugImage& image, std::size_t k) {
    // removeRecord gets the table, the index, the region's offset function and the record size, in
    // the same shape for every table below.
    return removeRecord(image, EncoderSequenceTable(image), k, regions::encoderSequenceOffset,
                        regions::kEncoderSequenceSize);
}

bool removeEncoderTelegramRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, EncoderTelegramTable(image), k, regions::encoderTelegramOffset,
                        regions::kEncoderTelegramSize);
}

bool removeDecodeDefinitionRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, DecodeDefinitionTable(image), k, regions::decodeDefinitionOffset,
                        regions::kDecodeDefinitionSize);
}

bool removeAutoAcknowledgeRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, AutoAcknowledgeTable(image), k, regions::autoAcknowledgeOffset,
                        regions::kAutoAcknowledgeSize);
}

bool removeCodeSystemRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, CodeSystemTable(image), k, regions::codeSystemOffset,
                        regions::kCodeSystemSize);
}

bool removeUserSystemRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, UserSystemTable(image), k, regions::userSystemOffset,
                        regions::kUserSystemSize);
}

bool removeFiveToneContactRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, FiveToneContactTable(image), k, regions::fiveToneContactOffset,
                        regions::kFiveToneContactSize);
}

bool removeFiveToneStatusRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, FiveToneStatusTable(image), k, regions::fiveToneStatusOffset,
                        regions::kFiveToneStatusSize);
}

// Upkeep.

void normaliseEncoderSequences(CodeplugImage& image, const OptionalDeletion& deletion) {
    // Visits only the records in use. Each code system reference is shifted or cleared for the
    // deletion by adjustIndexReference, since code systems are referenced by index.
    const EncoderSequenceTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t base = table.at(i).offset();
        setFieldValue(image, base, esf::kCodeSystem,
                      adjustIndexReference(fieldValue(image, base, esf::kCodeSystem),
                                           List::CodeSystems, deletion));
    }
}

void normaliseEncoderTelegrams(CodeplugImage& image, const OptionalDeletion& deletion) {
    const EncoderTelegramTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const EncoderTelegramRecord r = table.at(i);
        const std::size_t o = r.offset();
        // The first sequence cannot be none: it falls back to sequence 1.
        setFieldValue(image, o, etf::kFirst,
                      adjustReference(r.firstSequence(), List::EncoderSequences, deletion, 1));
        // The second and third sequences fall back to none, unlike the first.
        setFieldValue(image, o, etf::kSecond,
                      adjustReference(r.secondSequence(), List::EncoderSequences, deletion));
        setFieldValue(image, o, etf::kThird,
                      adjustReference(r.thirdSequence(), List::EncoderSequences, deletion));
        setFieldValue(image, o, etf::kCodeSystem,
                      adjustIndexReference(r.codeSystem(), List::CodeSystems, deletion));

        // These range checks run after the reference updates and read the fields back from the
        // image, so they see the adjusted numbers.
        if (r.firstSequence() > kMaxSequenceNumber) {
            setFieldValue(image, o, etf::kFirst, 1);
        }
        // An invalid second sequence takes the third with it.
        if (r.secondSequence() > kMaxSequenceNumber) {
            setFieldValue(image, o, etf::kSecond, 0);
            setFieldValue(image, o, etf::kThird, 0);
        }
        // A third sequence without a second is cleared, so a telegram only chains sequences in
        // order.
        if (r.thirdSequence() > kMaxSequenceNumber || r.secondSequence() == 0) {
            setFieldValue(image, o, etf::kThird, 0);
        }
    }
}

void normaliseDecodeDefinitions(CodeplugImage& image, const OptionalDeletion& deletion) {
    const DecodeDefinitionTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const DecodeDefinitionRecord r = table.at(i);
        const std::size_t o = r.offset();
        // Decode type 4 always answers: it falls back to the first auto
        // acknowledge instead of none.
        const std::uint32_t fallback = r.decodeType() == kDecodeTypeNeedsAcknowledge ? 1 : 0;
        setFieldValue(
            image, o, ddf::kAutoAcknowledge,
            adjustReference(r.autoAcknowledge(), List::AutoAcknowledges, deletion, fallback));
        setFieldValue(image, o, ddf::kCodeSystem,
                      adjustIndexReference(r.codeSystem(), List::CodeSystems, deletion));
        // normalise runs last, so its range and chaining rules also cover the references just
        // adjusted.
        r.normalise();
    }
}

void normaliseAutoAcknowledges(CodeplugImage& image, const OptionalDeletion& deletion) {
    const AutoAcknowledgeTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const AutoAcknowledgeRecord r = table.at(i);
        // Auto acknowledges point to telegrams by 0-based index; the setter then turns an index
        // beyond the telegram capacity into 0.
        const auto telegram =
            adjustIndexReference(r.acknowledgeTelegram(), List::EncoderTelegrams, deletion);
        r.setAcknowledgeTelegram(telegram);
    }
}

// None of a code system's fields refers to another list, so the deletion goes unused.
void normaliseCodeSystems(CodeplugImage& image, const OptionalDeletion&) {
    // The user code system type is kept only while at least two user systems are in use.
    const bool twoUserSystems = UserSystemTable(image).count() >= 2;
    const CodeSystemTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const CodeSystemRecord r = table.at(i);
        // Writing each field back through its setter replaces out-of-range values: a type above
        // kUserCodeSystemType becomes 0, a repeat tone above 15 becomes 14, and a group tone above
        // 15 becomes 10.
        r.setType(r.type());
        if (r.type() == kUserCodeSystemType && !twoUserSystems) {
            r.setType(0);
        }
        r.setRepeatTone(r.repeatTone());
        r.setGroupTone(r.groupTone());
    }
}

void normaliseUserSystems(CodeplugImage& image, const OptionalDeletion&) {
    const UserSystemTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const UserSystemRecord r = table.at(i);
        // Writes each value back through its setter: a duration outside 2..255 becomes 7, and each
        // frequency is clamped into 310..3000.
        r.setToneDuration(r.toneDuration());
        for (std::size_t d = 0; d < UserSystemRecord::kTones; ++d) {
            r.setToneFrequency(d, r.toneFrequency(d));
        }
    }
}

// Passes the same deletion to every step, personalities first.
void normaliseFiveToneSignalling(CodeplugImage& image, const OptionalDeletion& deletion) {
    normalisePersonalities(image, deletion);
    normaliseEncoderSequences(image, deletion);
    normaliseEncoderTelegrams(image, deletion);
    normaliseDecodeDefinitions(image, deletion);
    normaliseAutoAcknowledges(image, deletion);
    normaliseCodeSystems(image, deletion);
}

// New image.

void buildFiveToneDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    const EncoderSequenceTable sequences(image);
    const EncoderTelegramTable telegrams(image);
    const DecodeDefinitionTable decodes(image);
    const AutoAcknowledgeTable acknowledges(image);
    const CodeSystemTable codeSystems(image);
    const UserSystemTable userSystems(image);
    // Every table starts with exactly one record in use.
    PersonalityTable(image).setCount(1);
    sequences.setCount(1);
    telegrams.setCount(1);
    decodes.setCount(1);
    acknowledges.setCount(1);
    codeSystems.setCount(1);
    userSystems.setCount(1);

    // Every slot up to the capacity is reset, not only the one in use, so unused slots hold
    // defaults too.
    for (std::size_t i = 0; i < sequences.capacity(); ++i) {
        resetEncoderSequence(sequences.at(i));
    }
    for (std::size_t i = 0; i < telegrams.capacity(); ++i) {
        resetEncoderTelegram(telegrams.at(i));
    }
    // A new image's decode sequences are empty, unlike an added definition's.
    for (std::size_t i = 0; i < decodes.capacity(); ++i) {
        resetDecodeDefinition(decodes.at(i), {});
    }
    for (std::size_t i = 0; i < acknowledges.capacity(); ++i) {
        resetAutoAcknowledge(acknowledges.at(i));
        // resetAutoAcknowledge leaves the channel-free flag alone, so a new image clears it here.
        acknowledges.at(i).setChannelFree(false);
    }
    for (std::size_t i = 0; i < codeSystems.capacity(); ++i) {
        resetCodeSystem(codeSystems.at(i));
    }
    for (std::size_t i = 0; i < userSystems.capacity(); ++i) {
        resetUserSystem(userSystems.at(i));
    }
    buildPersonalityDefaults(image);

    const FiveToneContactTable contacts(image);
    contacts.setCount(1);
    // Every contact slot gets a default name and the code "12345"; the status slots below get
    // "123".
    for (std::size_t i = 0; i < contacts.capacity(); ++i) {
        contacts.at(i).setName({}, lang);
        contacts.at(i).setCode({});
    }
    const FiveToneStatusTable statuses(image);
    statuses.setCount(1);
    for (std::size_t i = 0; i < statuses.capacity(); ++i) {
        statuses.at(i).setName({}, lang);
        statuses.at(i).setStatusCode({});
    }
}

// With Counted8 presence, the count byte at presenceAt gives how many records are in use. The
// offset lambda ignores its second argument.
const TableFields& encoderSequenceTableFields() {
    static const TableFields table{
        .name = "encoder_sequences",
        .recordWord = "encoder sequence",
        .list = List::EncoderSequences,
        .capacity = regions::kEncoderSequenceCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::encoderSequenceOffset(i); },
        .fields = kSequenceFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kEncoderSequenceCount,
        .partSizes = {regions::kEncoderSequenceSize},
    };
    return table;
}

const TableFields& encoderTelegramTableFields() {
    static const TableFields table{
        .name = "encoder_telegrams",
        .recordWord = "encoder telegram",
        .list = List::EncoderTelegrams,
        .capacity = regions::kEncoderTelegramCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::encoderTelegramOffset(i); },
        .fields = kTelegramFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kEncoderTelegramCount,
        .partSizes = {regions::kEncoderTelegramSize},
    };
    return table;
}

const TableFields& decodeDefinitionTableFields() {
    static const TableFields table{
        .name = "decode_definitions",
        .recordWord = "decode definition",
        .list = List::DecodeDefinitions,
        .capacity = regions::kDecodeDefinitionCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::decodeDefinitionOffset(i); },
        .fields = kDecodeFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kDecodeDefinitionCount,
        .partSizes = {regions::kDecodeDefinitionSize},
    };
    return table;
}

const TableFields& autoAcknowledgeTableFields() {
    static const TableFields table{
        .name = "auto_acknowledges",
        .recordWord = "auto acknowledge",
        .list = List::AutoAcknowledges,
        .capacity = regions::kAutoAcknowledgeCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::autoAcknowledgeOffset(i); },
        .fields = kAcknowledgeFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kAutoAcknowledgeCount,
        .partSizes = {regions::kAutoAcknowledgeSize},
    };
    return table;
}

const TableFields& codeSystemTableFields() {
    static const TableFields table{
        .name = "code_systems",
        .recordWord = "code system",
        .list = List::CodeSystems,
        .capacity = regions::kCodeSystemCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::codeSystemOffset(i); },
        .fields = kCodeSystemFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kCodeSystemCount,
        .partSizes = {regions::kCodeSystemSize},
    };
    return table;
}

const TableFields& userSystemTableFields() {
    static const TableFields table{
        .name = "user_systems",
        .recordWord = "user system",
        .list = List::UserSystems,
        .capacity = regions::kUserSystemCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::userSystemOffset(i); },
        .fields = kUserSystemFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kUserSystemCount,
        .partSizes = {regions::kUserSystemSize},
    };
    return table;
}

// The contact and status tables leave .list unset and mark field 0 as the record name.
const TableFields& fiveToneContactTableFields() {
    static const TableFields table{
        .name = "five_tone_contacts",
        .recordWord = "5-tone contact",
        .capacity = regions::kFiveToneContactCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::fiveToneContactOffset(i); },
        .fields = kContactFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kFiveToneContactCount,
        .partSizes = {regions::kFiveToneContactSize},
    };
    return table;
}

const TableFields& fiveToneStatusTableFields() {
    static const TableFields table{
        .name = "five_tone_status",
        .recordWord = "5-tone status",
        .capacity = regions::kFiveToneStatusCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::fiveToneStatusOffset(i); },
        .fields = kStatusFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kFiveToneStatusCount,
        .partSizes = {regions::kFiveToneStatusSize},
    };
    return table;
}

}  // namespace dmrcps
