#include "codeplug/five_tone.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "codeplug/personalities.h"
#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Encoder sequence layout.
constexpr std::size_t kSeqSignallingType = 0;
constexpr std::size_t kSeqCodeSystem = 1;
constexpr std::size_t kSeqPreTime = 2;
constexpr std::size_t kSeqExtendedFirstTone = 3;
constexpr std::size_t kSeqSequence = 4;
constexpr unsigned kMinPreTime = 14;

// Encoder telegram layout.
constexpr std::size_t kTelFirst = 0;
constexpr std::size_t kTelSecond = 1;
constexpr std::size_t kTelThird = 2;
constexpr std::size_t kTelHoldTime = 3;
constexpr std::size_t kTelFlags = 4;  // bits 0-2 acknowledge expected, bit 3 repeat
constexpr std::size_t kTelCodeSystem = 5;
constexpr unsigned kMaxSequenceNumber = regions::kEncoderSequenceCapacity;

// Decode definition layout.
constexpr std::size_t kDecType = 0;
constexpr std::size_t kDecAutoAcknowledge = 1;
constexpr std::size_t kDecTimers = 2;  // bit 0 auto reset, bit 1 call answer
constexpr std::size_t kDecCodeSystem = 3;
constexpr std::size_t kDecSequenceType = 4;  // + 20 k; sequence and groups follow
constexpr std::size_t kDecSequenceStride = 20;
constexpr unsigned kDecodeTypes = 7;
constexpr unsigned kDecodeTypeNeedsAcknowledge = 4;
constexpr unsigned kMaxAutoAcknowledgeNumber = regions::kAutoAcknowledgeCapacity;

// Auto acknowledge layout.
constexpr std::size_t kAckTelegram = 0;
constexpr std::size_t kAckDelay = 1;
constexpr std::size_t kAckFlags = 2;  // bit 0 channel free

// Code system layout and the tones a new or repaired system uses.
constexpr std::size_t kCsType = 0;
constexpr std::size_t kCsRepeatTone = 1;
constexpr std::size_t kCsGroupTone = 2;
constexpr unsigned kDefaultRepeatTone = 14;
constexpr unsigned kDefaultGroupTone = 10;

// User system layout.
constexpr std::size_t kUsDuration = 0;
constexpr std::size_t kUsFrequencies = 4;
constexpr unsigned kDefaultToneDuration = 7;
constexpr unsigned kMinToneFrequency = 310;
constexpr unsigned kMaxToneFrequency = 3000;

// Contact and status layout.
constexpr std::size_t kContactCode = 32;
constexpr std::size_t kStatusCode = 32;

constexpr std::string_view kContactNameKey = "IDS_5TCONTACT";
constexpr std::string_view kStatusNameKey = "IDS_5TSTATUS";

constexpr unsigned kCodeSystems = regions::kCodeSystemCapacity;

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

std::uint8_t byteOr(unsigned v, unsigned high, unsigned fallback) {
    return static_cast<std::uint8_t>(v <= high ? v : fallback);
}

std::size_t decodeSequenceAt(std::size_t k) {
    if (k >= DecodeDefinitionRecord::kSequences) {
        throw std::out_of_range("decode sequence " + std::to_string(k));
    }
    return kDecSequenceType + kDecSequenceStride * k;
}

// A tone-code text as the fields take it: an empty text stands for `empty`.
bool storeCode(CodeplugImage& image, std::size_t at, std::size_t width, std::string_view text,
               std::string_view empty) {
    return codec::fivetoneStoreText(text.empty() ? empty : text, image.bytes(at, width));
}

std::string loadCode(const CodeplugImage& image, std::size_t at, std::size_t width) {
    return codec::fivetoneLoadText(image.bytes(at, width));
}

void setByte(CodeplugImage& image, std::size_t at, unsigned v) {
    image.setU8(at, static_cast<std::uint8_t>(v));
}

}  // namespace

std::size_t fiveToneDigitCount(std::span<const std::uint8_t> field) {
    if (field.empty() || field[0] == 0x00 || field[0] == 0xFF) {
        return 0;
    }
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
    return u8(kSeqSignallingType);
}

void EncoderSequenceRecord::setSignallingType(unsigned type) const {
    setU8(kSeqSignallingType, byteOr(type, 255, 0));
}

unsigned EncoderSequenceRecord::codeSystem() const {
    return u8(kSeqCodeSystem);
}

void EncoderSequenceRecord::setCodeSystem(unsigned system) const {
    setU8(kSeqCodeSystem, byteOr(system, kCodeSystems - 1, 0));
}

unsigned EncoderSequenceRecord::preTime() const {
    return u8(kSeqPreTime);
}

void EncoderSequenceRecord::setPreTime(unsigned units) const {
    setU8(kSeqPreTime, static_cast<std::uint8_t>(std::clamp(units, kMinPreTime, 255U)));
}

unsigned EncoderSequenceRecord::extendedFirstToneDuration() const {
    return u8(kSeqExtendedFirstTone);
}

void EncoderSequenceRecord::setExtendedFirstToneDuration(unsigned units) const {
    setU8(kSeqExtendedFirstTone, static_cast<std::uint8_t>(std::min(units, 255U)));
}

std::string EncoderSequenceRecord::sequence() const {
    return loadCode(image(), offset() + kSeqSequence, kEncoderSequenceWidth);
}

bool EncoderSequenceRecord::setSequence(std::string_view text) const {
    return storeCode(image(), offset() + kSeqSequence, kEncoderSequenceWidth, text, "12345");
}

EncoderSequenceTable::EncoderSequenceTable(CodeplugImage& image)
    : CountedTable(image, regions::kEncoderSequenceCount, kCapacity) {}

EncoderSequenceRecord EncoderSequenceTable::at(std::size_t i) const {
    checkIndex(i);
    return EncoderSequenceRecord(image(), i);
}

// Encoder telegrams.

EncoderTelegramRecord::EncoderTelegramRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::encoderTelegramOffset(index)) {}

unsigned EncoderTelegramRecord::firstSequence() const {
    return u8(kTelFirst);
}

void EncoderTelegramRecord::setFirstSequence(unsigned number) const {
    setU8(kTelFirst, number >= 1 && number <= kMaxSequenceNumber ? static_cast<std::uint8_t>(number)
                                                                 : std::uint8_t{1});
}

unsigned EncoderTelegramRecord::secondSequence() const {
    return u8(kTelSecond);
}

void EncoderTelegramRecord::setSecondSequence(unsigned number) const {
    setU8(kTelSecond, byteOr(number, kMaxSequenceNumber, 0));
}

unsigned EncoderTelegramRecord::thirdSequence() const {
    return u8(kTelThird);
}

void EncoderTelegramRecord::setThirdSequence(unsigned number) const {
    setU8(kTelThird, byteOr(number, kMaxSequenceNumber, 0));
}

unsigned EncoderTelegramRecord::holdTime() const {
    return u8(kTelHoldTime);
}

void EncoderTelegramRecord::setHoldTime(unsigned units) const {
    setU8(kTelHoldTime, byteOr(units, 255, 10));
}

unsigned EncoderTelegramRecord::acknowledgeExpected() const {
    return bits(kTelFlags, 0, 3);
}

void EncoderTelegramRecord::setAcknowledgeExpected(unsigned value) const {
    setBits(kTelFlags, 0, 3, value <= 7 ? value : 0);
}

bool EncoderTelegramRecord::telegramRepeat() const {
    return bit(kTelFlags, 3);
}

void EncoderTelegramRecord::setTelegramRepeat(bool on) const {
    setBit(kTelFlags, 3, on);
}

unsigned EncoderTelegramRecord::codeSystem() const {
    return u8(kTelCodeSystem);
}

void EncoderTelegramRecord::setCodeSystem(unsigned system) const {
    setU8(kTelCodeSystem, byteOr(system, kCodeSystems - 1, 0));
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
    return u8(kDecType);
}

void DecodeDefinitionRecord::setDecodeType(unsigned type) const {
    setU8(kDecType, byteOr(type, kDecodeTypes - 1, 0));
}

unsigned DecodeDefinitionRecord::autoAcknowledge() const {
    return u8(kDecAutoAcknowledge);
}

void DecodeDefinitionRecord::setAutoAcknowledge(unsigned number) const {
    setU8(kDecAutoAcknowledge, byteOr(number, kMaxAutoAcknowledgeNumber, 0));
}

bool DecodeDefinitionRecord::autoResetTimer() const {
    return bit(kDecTimers, 0);
}

void DecodeDefinitionRecord::setAutoResetTimer(bool on) const {
    setBit(kDecTimers, 0, on);
}

bool DecodeDefinitionRecord::callAnswerTimer() const {
    return bit(kDecTimers, 1);
}

void DecodeDefinitionRecord::setCallAnswerTimer(bool on) const {
    setBit(kDecTimers, 1, on);
}

unsigned DecodeDefinitionRecord::codeSystem() const {
    return u8(kDecCodeSystem);
}

void DecodeDefinitionRecord::setCodeSystem(unsigned system) const {
    setU8(kDecCodeSystem, byteOr(system, kCodeSystems - 1, 0));
}

unsigned DecodeDefinitionRecord::sequenceType(std::size_t k) const {
    return u8(decodeSequenceAt(k));
}

void DecodeDefinitionRecord::setSequenceType(std::size_t k, unsigned type) const {
    setU8(decodeSequenceAt(k), byteOr(type, 1, 0));
}

std::string DecodeDefinitionRecord::sequence(std::size_t k) const {
    return loadCode(image(), offset() + decodeSequenceAt(k) + 1, kDecodeSequenceWidth);
}

bool DecodeDefinitionRecord::setSequence(std::size_t k, std::string_view text) const {
    return storeCode(image(), offset() + decodeSequenceAt(k) + 1, kDecodeSequenceWidth, text,
                     "12345");
}

std::size_t DecodeDefinitionRecord::sequenceDigitCount(std::size_t k) const {
    return fiveToneDigitCount(
        image().bytes(offset() + decodeSequenceAt(k) + 1, kDecodeSequenceWidth));
}

std::uint16_t DecodeDefinitionRecord::groupPositions(std::size_t k) const {
    return u16(decodeSequenceAt(k) + 1 + kDecodeSequenceWidth);
}

void DecodeDefinitionRecord::setGroupPositions(std::size_t k, std::uint16_t bits) const {
    setU16(decodeSequenceAt(k) + 1 + kDecodeSequenceWidth, bits);
}

void DecodeDefinitionRecord::normalise() const {
    unsigned type = decodeType();
    if (type >= kDecodeTypes) {
        type = 0;
        setU8(kDecType, 0);
    }
    unsigned ack = autoAcknowledge();
    if (type == kDecodeTypeNeedsAcknowledge && (ack == 0 || ack > kMaxAutoAcknowledgeNumber)) {
        ack = 1;
    } else if (type == 5 || type == 6 || ack > kMaxAutoAcknowledgeNumber) {
        ack = 0;
    }
    setU8(kDecAutoAcknowledge, static_cast<std::uint8_t>(ack));
    // The timers serve the individual and group call types only.
    if (type > 1) {
        setAutoResetTimer(false);
        setCallAnswerTimer(false);
    }
    if (codeSystem() >= kCodeSystems) {
        setU8(kDecCodeSystem, 0);
    }
    // Sequences are chained: one that is off turns the later ones off.
    for (std::size_t k = 0; k < kSequences; ++k) {
        if (sequenceType(k) > 1) {
            setSequenceType(k, 0);
        }
        if (sequenceType(k) == 0) {
            setGroupPositions(k, 0);
            if (k + 1 < kSequences) {
                setSequenceType(k + 1, 0);
            }
        } else {
            const std::size_t digits = sequenceDigitCount(k);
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
    return u8(kAckTelegram);
}

void AutoAcknowledgeRecord::setAcknowledgeTelegram(unsigned telegram) const {
    setU8(kAckTelegram, byteOr(telegram, regions::kEncoderTelegramCapacity - 1, 0));
}

unsigned AutoAcknowledgeRecord::acknowledgeDelay() const {
    return u8(kAckDelay);
}

void AutoAcknowledgeRecord::setAcknowledgeDelay(unsigned units) const {
    setU8(kAckDelay, byteOr(units, 255, 0));
}

bool AutoAcknowledgeRecord::channelFree() const {
    return bit(kAckFlags, 0);
}

void AutoAcknowledgeRecord::setChannelFree(bool on) const {
    setBit(kAckFlags, 0, on);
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
    return u8(kCsType);
}

void CodeSystemRecord::setType(unsigned type) const {
    setU8(kCsType, byteOr(type, kUserCodeSystemType, 0));
}

unsigned CodeSystemRecord::repeatTone() const {
    return u8(kCsRepeatTone);
}

void CodeSystemRecord::setRepeatTone(unsigned digit) const {
    setU8(kCsRepeatTone, byteOr(digit, 15, kDefaultRepeatTone));
}

unsigned CodeSystemRecord::groupTone() const {
    return u8(kCsGroupTone);
}

void CodeSystemRecord::setGroupTone(unsigned digit) const {
    setU8(kCsGroupTone, byteOr(digit, 15, kDefaultGroupTone));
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
    return u8(kUsDuration);
}

void UserSystemRecord::setToneDuration(unsigned units) const {
    setU8(kUsDuration, units >= 2 && units <= 255 ? static_cast<std::uint8_t>(units)
                                                  : std::uint8_t{kDefaultToneDuration});
}

unsigned UserSystemRecord::toneFrequency(std::size_t d) const {
    if (d >= kTones) {
        throw std::out_of_range("user system tone " + std::to_string(d));
    }
    return u16(kUsFrequencies + 2 * d);
}

void UserSystemRecord::setToneFrequency(std::size_t d, unsigned hz) const {
    if (d >= kTones) {
        throw std::out_of_range("user system tone " + std::to_string(d));
    }
    setU16(kUsFrequencies + 2 * d,
           static_cast<std::uint16_t>(std::clamp(hz, kMinToneFrequency, kMaxToneFrequency)));
}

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
    return text(0, kNameSize);
}

void FiveToneContactRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const FiveToneContactTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kContactNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

std::string FiveToneContactRecord::code() const {
    return loadCode(image(), offset() + kContactCode, kFiveToneContactCodeWidth);
}

bool FiveToneContactRecord::setCode(std::string_view text) const {
    return storeCode(image(), offset() + kContactCode, kFiveToneContactCodeWidth, text, "12345");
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
    return text(0, kNameSize);
}

void FiveToneStatusRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const FiveToneStatusTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kStatusNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

std::string FiveToneStatusRecord::statusCode() const {
    return loadCode(image(), offset() + kStatusCode, kFiveToneStatusCodeWidth);
}

bool FiveToneStatusRecord::setStatusCode(std::string_view text) const {
    return storeCode(image(), offset() + kStatusCode, kFiveToneStatusCodeWidth, text, "123");
}

FiveToneStatusTable::FiveToneStatusTable(CodeplugImage& image)
    : CountedTable(image, regions::kFiveToneStatusCount, kCapacity) {}

FiveToneStatusRecord FiveToneStatusTable::at(std::size_t i) const {
    checkIndex(i);
    return FiveToneStatusRecord(image(), i);
}

// New entries.

namespace {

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
    r.setAutoResetTimer(true);
    r.setCallAnswerTimer(true);
    r.setCodeSystem(0);
    for (std::size_t k = 0; k < DecodeDefinitionRecord::kSequences; ++k) {
        r.setSequenceType(k, 1);
        image.fill(r.offset() + decodeSequenceAt(k) + 1, kDecodeSequenceWidth, 0);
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
    const EncoderSequenceTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = table.at(i).offset() + kSeqCodeSystem;
        setByte(image, at, adjustIndexReference(image.u8(at), List::CodeSystems, deletion));
    }
}

void normaliseEncoderTelegrams(CodeplugImage& image, const OptionalDeletion& deletion) {
    const EncoderTelegramTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const EncoderTelegramRecord r = table.at(i);
        const std::size_t o = r.offset();
        // The first sequence cannot be none: it falls back to sequence 1.
        setByte(image, o + kTelFirst,
                adjustReference(r.firstSequence(), List::EncoderSequences, deletion, 1));
        setByte(image, o + kTelSecond,
                adjustReference(r.secondSequence(), List::EncoderSequences, deletion));
        setByte(image, o + kTelThird,
                adjustReference(r.thirdSequence(), List::EncoderSequences, deletion));
        setByte(image, o + kTelCodeSystem,
                adjustIndexReference(r.codeSystem(), List::CodeSystems, deletion));

        if (r.firstSequence() > kMaxSequenceNumber) {
            setByte(image, o + kTelFirst, 1);
        }
        if (r.secondSequence() > kMaxSequenceNumber) {
            setByte(image, o + kTelSecond, 0);
            setByte(image, o + kTelThird, 0);
        }
        if (r.thirdSequence() > kMaxSequenceNumber || r.secondSequence() == 0) {
            setByte(image, o + kTelThird, 0);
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
        setByte(image, o + kDecAutoAcknowledge,
                adjustReference(r.autoAcknowledge(), List::AutoAcknowledges, deletion, fallback));
        setByte(image, o + kDecCodeSystem,
                adjustIndexReference(r.codeSystem(), List::CodeSystems, deletion));
        r.normalise();
    }
}

void normaliseAutoAcknowledges(CodeplugImage& image, const OptionalDeletion& deletion) {
    const AutoAcknowledgeTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const AutoAcknowledgeRecord r = table.at(i);
        const auto telegram =
            adjustIndexReference(r.acknowledgeTelegram(), List::EncoderTelegrams, deletion);
        r.setAcknowledgeTelegram(telegram);
    }
}

void normaliseCodeSystems(CodeplugImage& image, const OptionalDeletion&) {
    const bool twoUserSystems = UserSystemTable(image).count() >= 2;
    const CodeSystemTable table(image);
    const std::size_t n = table.count();
    for (std::size_t i = 0; i < n; ++i) {
        const CodeSystemRecord r = table.at(i);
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
        r.setToneDuration(r.toneDuration());
        for (std::size_t d = 0; d < UserSystemRecord::kTones; ++d) {
            r.setToneFrequency(d, r.toneFrequency(d));
        }
    }
}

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
    PersonalityTable(image).setCount(1);
    sequences.setCount(1);
    telegrams.setCount(1);
    decodes.setCount(1);
    acknowledges.setCount(1);
    codeSystems.setCount(1);
    userSystems.setCount(1);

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

}  // namespace dmrcps
