#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"

// Emergency systems: 1 to 8 DMR systems that digital channels select, and 4
// fixed analog systems.
namespace dmrcps {

class LangReader;

// One DMR emergency system (20 bytes).
class DmrEmergencyRecord : public RecordView {
public:
    DmrEmergencyRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }

    // An empty text stores the first default name that no other system
    // below the count bears.
    std::string name() const { return text(0, 10); }
    void setName(std::string_view text, LangReader& lang) const;

    unsigned alarmType() const { return u8(10); }
    void setAlarmType(unsigned v) const { setU8(10, static_cast<std::uint8_t>(v)); }
    // 1-based.
    unsigned alarmMode() const { return u8(11); }
    void setAlarmMode(unsigned v) const { setU8(11, static_cast<std::uint8_t>(v)); }
    // 0 = the selected channel, otherwise a channel number.
    unsigned revertChannel() const { return u16(12); }
    void setRevertChannel(unsigned v) const { setU16(12, static_cast<std::uint16_t>(v)); }
    unsigned impoliteTransmissions() const { return u8(14); }
    void setImpoliteTransmissions(unsigned v) const { setU8(14, static_cast<std::uint8_t>(v)); }
    unsigned politeTransmissions() const { return u8(15); }
    void setPoliteTransmissions(unsigned v) const { setU8(15, static_cast<std::uint8_t>(v)); }
    // Units of 10 s.
    unsigned hotMicDuration() const { return u8(16); }
    void setHotMicDuration(unsigned v) const { setU8(16, static_cast<std::uint8_t>(v)); }
    bool autoEmergencyCall() const { return bit(17, 0); }
    void setAutoEmergencyCall(bool v) const { setBit(17, 0, v); }
    unsigned emergencyCallCount() const { return u8(18); }
    void setEmergencyCallCount(unsigned v) const { setU8(18, static_cast<std::uint8_t>(v)); }
    // Units of 10 s.
    unsigned receiveDuration() const { return u8(19); }
    void setReceiveDuration(unsigned v) const { setU8(19, static_cast<std::uint8_t>(v)); }

private:
    std::size_t index_;
};

class DmrEmergencyTable {
public:
    explicit DmrEmergencyTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return 8; }

    // Byte at 0x86f0; 0 or above 8 is rewritten as 1.
    std::size_t count() const;
    // Values outside 1..8 store 1.
    void setCount(std::size_t n) const;

    DmrEmergencyRecord at(std::size_t index) const { return DmrEmergencyRecord(*image_, index); }

    bool nameTaken(std::string_view name, std::size_t except) const;

private:
    CodeplugImage* image_;
};

// One analog emergency system (48 bytes); there are always four.
class AnalogEmergencyRecord : public RecordView {
public:
    AnalogEmergencyRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }

    // Reading the name zeroes the byte after the 16-byte field; an empty
    // stored name is replaced (and stored) by the default name with this
    // record's own number. An empty text stores that default name.
    std::string name(LangReader& lang) const;
    void setName(std::string_view text, LangReader& lang) const;

    unsigned alarmType() const { return u8(17); }
    void setAlarmType(unsigned v) const { setU8(17, static_cast<std::uint8_t>(v)); }
    unsigned alarmIdType() const { return u8(18); }
    void setAlarmIdType(unsigned v) const { setU8(18, static_cast<std::uint8_t>(v)); }
    unsigned signallingSystem() const { return u8(19); }
    void setSignallingSystem(unsigned v) const { setU8(19, static_cast<std::uint8_t>(v)); }

    // Four hexadecimal digits ("0001"; byte 21 holds the first two, byte 20
    // the last two).
    std::string emergencyAlarmId() const;
    // Shorter texts get leading zeros; the text is held within "0001" and
    // "DEEE" by text comparison. A text of other than hexadecimal digits, or
    // longer than four, is refused (false) and leaves the field.
    bool setEmergencyAlarmId(std::string_view text) const;

    unsigned impoliteTransmissions() const { return u8(22); }
    void setImpoliteTransmissions(unsigned v) const { setU8(22, static_cast<std::uint8_t>(v)); }
    // 15 = infinite.
    unsigned politeTransmissions() const { return u8(23); }
    void setPoliteTransmissions(unsigned v) const { setU8(23, static_cast<std::uint8_t>(v)); }
    unsigned alarmMode() const { return u8(24); }
    void setAlarmMode(unsigned v) const { setU8(24, static_cast<std::uint8_t>(v)); }
    unsigned revertChannel() const { return u16(25); }
    void setRevertChannel(unsigned v) const { setU16(25, static_cast<std::uint16_t>(v)); }
    bool localAlarm() const { return bit(27, 0); }
    void setLocalAlarm(bool v) const { setBit(27, 0, v); }
    unsigned alarmDuration() const { return u8(28); }
    void setAlarmDuration(unsigned v) const { setU8(28, static_cast<std::uint8_t>(v)); }
    // 255 = infinite.
    unsigned alarmCount() const { return u8(29); }
    void setAlarmCount(unsigned v) const { setU8(29, static_cast<std::uint8_t>(v)); }
    bool autoEmergencyCall() const { return bit(30, 0); }
    void setAutoEmergencyCall(bool v) const { setBit(30, 0, v); }
    unsigned alarmSquelchMode() const { return u8(31); }
    void setAlarmSquelchMode(unsigned v) const { setU8(31, static_cast<std::uint8_t>(v)); }
    // 255 = infinite.
    unsigned emergencyCallCount() const { return u8(32); }
    void setEmergencyCallCount(unsigned v) const { setU8(32, static_cast<std::uint8_t>(v)); }
    unsigned hotMicDuration() const { return u8(33); }
    void setHotMicDuration(unsigned v) const { setU8(33, static_cast<std::uint8_t>(v)); }
    unsigned receiveDuration() const { return u8(34); }
    void setReceiveDuration(unsigned v) const { setU8(34, static_cast<std::uint8_t>(v)); }
    bool backgroundTone() const { return bit(35, 0); }
    void setBackgroundTone(bool v) const { setBit(35, 0, v); }

private:
    std::size_t index_;
};

class AnalogEmergencyTable {
public:
    explicit AnalogEmergencyTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return 4; }
    static constexpr std::size_t count() { return 4; }

    AnalogEmergencyRecord at(std::size_t index) const {
        return AnalogEmergencyRecord(*image_, index);
    }

private:
    CodeplugImage* image_;
};

// Channel numbers a DMR system may revert to: the channels below the count
// that are not receive-only and whose transmit contact is a group-call
// contact; with `digitalOnly` (as the revert channel list offers them) only
// digital ones.
std::vector<unsigned> eligibleDmrRevertChannels(CodeplugImage& image, bool digitalOnly = false);

// Channel numbers an analog system may revert to: the channels below the
// count that are not receive-only.
std::vector<unsigned> analogRevertChannels(CodeplugImage& image);

// The default DMR system: a default name, alarm type 0, alarm mode 1, revert
// to the selected channel, 15 impolite and 5 polite transmissions, hot mic,
// call count and receive duration 1, no automatic call.
void resetDmrEmergency(CodeplugImage& image, std::size_t index, LangReader& lang);

std::optional<std::size_t> appendDmrEmergency(CodeplugImage& image, LangReader& lang);

// Removes DMR system k: later systems move down by one record and the count
// drops by one; the old last slot keeps its bytes. Nothing happens (false)
// with one system left or when k is not below the count. The caller then
// runs the channel rules with Deletion{List::DmrEmergency, k}.
bool removeDmrEmergencyRecord(CodeplugImage& image, std::size_t k);

// The DMR systems of a new image: count 1, all 8 records default systems.
void buildDmrEmergencyDefaults(CodeplugImage& image, const codec::BandLimits& bands,
                               LangReader& lang);

// The analog systems of a new image: all 4 records with default names and
// field defaults.
void buildAnalogEmergencyDefaults(CodeplugImage& image, const codec::BandLimits& bands,
                                  LangReader& lang);

// The DMR emergency upkeep over all 8 systems: revert channels follow a
// channel deletion and are cleared when they name no eligible channel (all
// of them when none is eligible); alarm type 3 with alarm mode 3 forces the
// automatic emergency call on. Reads the channel count from the image.
void normaliseDmrEmergency(CodeplugImage& image, const OptionalDeletion& deletion);

// The analog systems' revert channels follow a channel deletion: one that
// named the deleted channel falls back to the first channel the list offers
// (0 when none is left).
void normaliseAnalogEmergency(CodeplugImage& image, const OptionalDeletion& deletion);

}  // namespace dmrcps
