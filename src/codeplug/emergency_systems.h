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

// The DMR emergency system record's fields (20 bytes).
namespace dmr_emergency_fields {
inline constexpr std::string_view kAlarmTypeWords[] = {
    "disabled", "local_only", "regular", "silent", "silent_with_voice", "alarm_only"};

inline constexpr Field kName = text("name", 0, 10);
inline constexpr Field kAlarmType = choice("alarm_type", 10, 0, 8, kAlarmTypeWords);
// 1 emergency alarm, 2 alarm with call, 3 emergency call only.
inline constexpr Field kAlarmMode = byteField("alarm_mode", 11);
// 0 = the selected channel.
inline constexpr Field kRevertChannel = reference("revert_channel", 12, 0, 16, List::Channels);
inline constexpr Field kImpoliteTransmissions = byteField("impolite_transmissions", 14);
inline constexpr Field kPoliteTransmissions = byteField("polite_transmissions", 15);
inline constexpr Field kHotMicDuration = byteField("hot_mic_duration", 16);  // units of 10 s
inline constexpr Field kAutoEmergencyCall = flag("auto_emergency_call", 17, 0);
inline constexpr Field kEmergencyCallCount = byteField("emergency_call_count", 18);
inline constexpr Field kReceiveDuration = byteField("receive_duration", 19);  // units of 10 s
}  // namespace dmr_emergency_fields

// The analog emergency system record's fields (48 bytes). Byte 16 ends the
// name for the radio.
namespace analog_emergency_fields {
inline constexpr std::string_view kAlarmTypeWords[] = {"disabled", "local_only", "regular",
                                                       "silent", "silent_with_voice"};
inline constexpr std::string_view kIdTypeWords[] = {"none", "signalling_id"};
inline constexpr std::string_view kAlarmModeWords[] = {"emergency_alarm", "alarm_with_call",
                                                       "emergency_call_only"};
inline constexpr std::string_view kSquelchModeWords[] = {"carrier", "ctcss_dcs"};

inline constexpr Field kName = text("name", 0, 16);
inline constexpr Field kAlarmType = choice("alarm_type", 17, 0, 8, kAlarmTypeWords);
inline constexpr Field kAlarmIdType = choice("alarm_id_type", 18, 0, 8, kIdTypeWords);
inline constexpr Field kSignallingSystem = byteField("signalling_system", 19);
// Four hexadecimal digits, the first two in the high byte.
inline constexpr Field kEmergencyAlarmId = wordField("emergency_alarm_id", 20);
inline constexpr Field kImpoliteTransmissions = byteField("impolite_transmissions", 22);
inline constexpr Field kPoliteTransmissions = byteField("polite_transmissions", 23);
inline constexpr Field kAlarmMode = choice("alarm_mode", 24, 0, 8, kAlarmModeWords);
inline constexpr Field kRevertChannel = reference("revert_channel", 25, 0, 16, List::Channels);
inline constexpr Field kLocalAlarm = flag("local_alarm", 27, 0);
inline constexpr Field kAlarmDuration = byteField("alarm_duration", 28);
inline constexpr Field kAlarmCount = byteField("alarm_count", 29);
inline constexpr Field kAutoEmergencyCall = flag("auto_emergency_call", 30, 0);
inline constexpr Field kAlarmSquelchMode =
    choice("alarm_squelch_mode", 31, 0, 8, kSquelchModeWords);
inline constexpr Field kEmergencyCallCount = byteField("emergency_call_count", 32);
inline constexpr Field kHotMicDuration = byteField("hot_mic_duration", 33);
inline constexpr Field kReceiveDuration = byteField("receive_duration", 34);
inline constexpr Field kBackgroundTone = flag("background_tone", 35, 0);
}  // namespace analog_emergency_fields

const TableFields& dmrEmergencyTableFields();
const TableFields& analogEmergencyTableFields();

// One DMR emergency system (20 bytes).
class DmrEmergencyRecord : public RecordView {
public:
    DmrEmergencyRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }

    // An empty text stores the first default name that no other system
    // below the count bears.
    std::string name() const {
        return text(dmr_emergency_fields::kName.at, dmr_emergency_fields::kName.size);
    }
    void setName(std::string_view text, LangReader& lang) const;

    unsigned alarmType() const { return get(dmr_emergency_fields::kAlarmType); }
    void setAlarmType(unsigned v) const { set(dmr_emergency_fields::kAlarmType, v); }
    // 1-based.
    unsigned alarmMode() const { return get(dmr_emergency_fields::kAlarmMode); }
    void setAlarmMode(unsigned v) const { set(dmr_emergency_fields::kAlarmMode, v); }
    // 0 = the selected channel, otherwise a channel number.
    unsigned revertChannel() const { return get(dmr_emergency_fields::kRevertChannel); }
    void setRevertChannel(unsigned v) const { set(dmr_emergency_fields::kRevertChannel, v); }
    unsigned impoliteTransmissions() const {
        return get(dmr_emergency_fields::kImpoliteTransmissions);
    }
    void setImpoliteTransmissions(unsigned v) const {
        set(dmr_emergency_fields::kImpoliteTransmissions, v);
    }
    unsigned politeTransmissions() const { return get(dmr_emergency_fields::kPoliteTransmissions); }
    void setPoliteTransmissions(unsigned v) const {
        set(dmr_emergency_fields::kPoliteTransmissions, v);
    }
    // Units of 10 s.
    unsigned hotMicDuration() const { return get(dmr_emergency_fields::kHotMicDuration); }
    void setHotMicDuration(unsigned v) const { set(dmr_emergency_fields::kHotMicDuration, v); }
    bool autoEmergencyCall() const { return get(dmr_emergency_fields::kAutoEmergencyCall) != 0; }
    void setAutoEmergencyCall(bool v) const {
        set(dmr_emergency_fields::kAutoEmergencyCall, v ? 1u : 0u);
    }
    unsigned emergencyCallCount() const { return get(dmr_emergency_fields::kEmergencyCallCount); }
    void setEmergencyCallCount(unsigned v) const {
        set(dmr_emergency_fields::kEmergencyCallCount, v);
    }
    // Units of 10 s.
    unsigned receiveDuration() const { return get(dmr_emergency_fields::kReceiveDuration); }
    void setReceiveDuration(unsigned v) const { set(dmr_emergency_fields::kReceiveDuration, v); }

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

    unsigned alarmType() const { return get(analog_emergency_fields::kAlarmType); }
    void setAlarmType(unsigned v) const { set(analog_emergency_fields::kAlarmType, v); }
    unsigned alarmIdType() const { return get(analog_emergency_fields::kAlarmIdType); }
    void setAlarmIdType(unsigned v) const { set(analog_emergency_fields::kAlarmIdType, v); }
    unsigned signallingSystem() const { return get(analog_emergency_fields::kSignallingSystem); }
    void setSignallingSystem(unsigned v) const {
        set(analog_emergency_fields::kSignallingSystem, v);
    }

    // Four hexadecimal digits ("0001"; byte 21 holds the first two, byte 20
    // the last two).
    std::string emergencyAlarmId() const;
    // Shorter texts get leading zeros; the text is held within "0001" and
    // "DEEE" by text comparison. A text of other than hexadecimal digits, or
    // longer than four, is refused (false) and leaves the field.
    bool setEmergencyAlarmId(std::string_view text) const;

    unsigned impoliteTransmissions() const {
        return get(analog_emergency_fields::kImpoliteTransmissions);
    }
    void setImpoliteTransmissions(unsigned v) const {
        set(analog_emergency_fields::kImpoliteTransmissions, v);
    }
    // 15 = infinite.
    unsigned politeTransmissions() const {
        return get(analog_emergency_fields::kPoliteTransmissions);
    }
    void setPoliteTransmissions(unsigned v) const {
        set(analog_emergency_fields::kPoliteTransmissions, v);
    }
    unsigned alarmMode() const { return get(analog_emergency_fields::kAlarmMode); }
    void setAlarmMode(unsigned v) const { set(analog_emergency_fields::kAlarmMode, v); }
    unsigned revertChannel() const { return get(analog_emergency_fields::kRevertChannel); }
    void setRevertChannel(unsigned v) const { set(analog_emergency_fields::kRevertChannel, v); }
    bool localAlarm() const { return get(analog_emergency_fields::kLocalAlarm) != 0; }
    void setLocalAlarm(bool v) const { set(analog_emergency_fields::kLocalAlarm, v ? 1u : 0u); }
    unsigned alarmDuration() const { return get(analog_emergency_fields::kAlarmDuration); }
    void setAlarmDuration(unsigned v) const { set(analog_emergency_fields::kAlarmDuration, v); }
    // 255 = infinite.
    unsigned alarmCount() const { return get(analog_emergency_fields::kAlarmCount); }
    void setAlarmCount(unsigned v) const { set(analog_emergency_fields::kAlarmCount, v); }
    bool autoEmergencyCall() const { return get(analog_emergency_fields::kAutoEmergencyCall) != 0; }
    void setAutoEmergencyCall(bool v) const {
        set(analog_emergency_fields::kAutoEmergencyCall, v ? 1u : 0u);
    }
    unsigned alarmSquelchMode() const { return get(analog_emergency_fields::kAlarmSquelchMode); }
    void setAlarmSquelchMode(unsigned v) const {
        set(analog_emergency_fields::kAlarmSquelchMode, v);
    }
    // 255 = infinite.
    unsigned emergencyCallCount() const {
        return get(analog_emergency_fields::kEmergencyCallCount);
    }
    void setEmergencyCallCount(unsigned v) const {
        set(analog_emergency_fields::kEmergencyCallCount, v);
    }
    unsigned hotMicDuration() const { return get(analog_emergency_fields::kHotMicDuration); }
    void setHotMicDuration(unsigned v) const { set(analog_emergency_fields::kHotMicDuration, v); }
    unsigned receiveDuration() const { return get(analog_emergency_fields::kReceiveDuration); }
    void setReceiveDuration(unsigned v) const { set(analog_emergency_fields::kReceiveDuration, v); }
    bool backgroundTone() const { return get(analog_emergency_fields::kBackgroundTone) != 0; }
    void setBackgroundTone(bool v) const {
        set(analog_emergency_fields::kBackgroundTone, v ? 1u : 0u);
    }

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
