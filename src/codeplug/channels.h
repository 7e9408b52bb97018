#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/fields.h"
#include "image/record.h"
#include "image/references.h"

// Channels: 1024 numbered channels plus the two tuning-mode records VFO A
// (index 1024) and VFO B (index 1025). Beside its 48-byte record each
// numbered channel has an 11-byte name in the name table, and every channel
// (VFOs included) a 16-bit entry in the channel contact table.
namespace dmrcps {

class LangReader;

inline constexpr std::size_t kVfoA = 1024;
inline constexpr std::size_t kVfoB = 1025;

// Signalling types of a channel (record byte 26, bits 2..0).
inline constexpr unsigned kSignallingNone = 0;
inline constexpr unsigned kSignallingTwoTone = 1;
inline constexpr unsigned kSignallingPersonality = 2;

// Channel types (record byte 8, bits 7..6).
inline constexpr unsigned kChannelAnalog = 0;
inline constexpr unsigned kChannelDigital = 1;

// The channel record's fields, by where they lie. Part 0 is the 48-byte
// record, part 1 the name in the name table, part 2 the channel contact
// table entry.
namespace channel_fields {
inline constexpr std::uint8_t kNamePart = 1;
inline constexpr std::uint8_t kContactPart = 2;

inline constexpr std::string_view kTypeWords[] = {"analog", "digital", "mixed"};
inline constexpr std::string_view kSquelchWords[] = {"normal", "tight"};
inline constexpr std::string_view kPowerWords[] = {"low", "middle", "high"};
inline constexpr std::string_view kBandwidthWords[] = {"narrow", "wide"};
inline constexpr std::string_view kDigitalAdmitWords[] = {"always", "channel_free",
                                                          "colour_code_free"};
inline constexpr std::string_view kAnalogAdmitWords[] = {"always", "channel_free", "correct_tone",
                                                         "incorrect_tone"};
inline constexpr std::string_view kSlotWords[] = {"slot1", "slot2"};
inline constexpr std::string_view kSignallingWords[] = {"none", "two_tone", "personality"};
inline constexpr std::string_view kStepWords[] = {"2.5",  "5",  "6.25", "10",
                                                  "12.5", "25", "50",   "100"};

inline constexpr Field kName = inPart(text("name", 0, 11), kNamePart);
inline constexpr Field kRxFrequency = frequency("receive", 0);
inline constexpr Field kTxFrequency = frequency("transmit", 4);
inline constexpr Field kType = choice("type", 8, 6, 2, kTypeWords);
inline constexpr Field kRxOnly = flag("rx_only", 8, 5);
inline constexpr Field kSquelch = choice("squelch", 8, 4, 1, kSquelchWords);
inline constexpr Field kLoneWorker = flag("lone_worker", 8, 3);
inline constexpr Field kPower = choice("power", 8, 1, 2, kPowerWords);
inline constexpr Field kBandwidth = choice("bandwidth", 8, 0, 1, kBandwidthWords);
inline constexpr Field kAutoStartScan = flag("auto_start_scan", 9, 7);
inline constexpr Field kScanList = reference("scan_list", 9, 0, 6, List::ScanLists);
inline constexpr Field kAutoDetectTxMode = number("auto_detect_tx_mode", 10, 6, 2);
inline constexpr Field kDigitalTxAdmit = choice("digital_tx_admit", 10, 3, 3, kDigitalAdmitWords);
inline constexpr Field kAnalogTxAdmit = choice("analog_tx_admit", 10, 0, 3, kAnalogAdmitWords);
inline constexpr Field kEmergencyAlarmIndication = flag("emergency_alarm_indication", 11, 7);
inline constexpr Field kEmergencyAlarmAck = flag("emergency_alarm_ack", 11, 6);
inline constexpr Field kEmergencyCallIndication = flag("emergency_call_indication", 11, 5);
inline constexpr Field kEmergencySystem =
    reference("emergency_system", 11, 0, 5, List::DmrEmergency);
inline constexpr Field kAutoDetectResetTime = number("auto_detect_reset_time", 12, 0, 4);
inline constexpr Field kPrivateCallConfirmed = flag("private_call_confirmed", 13, 5);
inline constexpr Field kShortDataSignificanceBit = flag("short_data_significance_bit", 13, 4);
inline constexpr Field kAccessPolicy = number("access_policy", 13, 1, 2);
inline constexpr Field kTalkAroundDualCapacity = flag("talk_around_dual_capacity", 14, 5);
inline constexpr Field kTimeSlot = choice("time_slot", 14, 4, 1, kSlotWords);
inline constexpr Field kColourCode = number("colour_code", 14, 0, 4);
inline constexpr Field kEncryption = flag("encryption", 15, 7);
inline constexpr Field kEncryptionKey = reference("encryption_key", 15, 0, 6, List::EncryptionKeys);
inline constexpr Field kGpsSystem = reference("gps_system", 16, 0, 8, List::Gps);
inline constexpr Field kRxGroupList = reference("rx_group_list", 17, 0, 6, List::RxGroups);
inline constexpr Field kPersonality = byteField("personality", 18);
inline constexpr Field kRxTone = tone("decode_tone", 19);
inline constexpr Field kTxTone = tone("encode_tone", 21);
inline constexpr Field kPreEmphasis = flag("pre_emphasis", 23, 7);
inline constexpr Field kDeEmphasis = flag("de_emphasis", 23, 6);
inline constexpr Field kScrambler = flag("scrambler", 23, 5);
inline constexpr Field kVox = flag("vox", 23, 4);
inline constexpr Field kDtmfSystem = reference("dtmf_system", 23, 0, 4, List::DtmfSystems);
inline constexpr Field kPttIdDisplay = flag("ptt_id_display", 24, 7);
inline constexpr Field kRxSquelchMode = number("rx_squelch_mode", 24, 4, 3);
inline constexpr Field kMonitorSquelchMode = number("monitor_squelch_mode", 24, 1, 3);
inline constexpr Field kChannelChangeSquelchMode = number("channel_change_squelch_mode", 24, 0, 1);
inline constexpr Field kRxSignallingSystem = number("rx_signalling_system", 25, 4, 4);
inline constexpr Field kTxSignallingSystem = number("tx_signalling_system", 25, 0, 4);
inline constexpr Field kTalkAroundStatus = number("talk_around_status", 26, 5, 2);
inline constexpr Field kTalkAround = flag("talk_around", 26, 4);
inline constexpr Field kSignallingType = choice("signalling_type", 26, 0, 3, kSignallingWords);
inline constexpr Field kRrsRevertChannel =
    reference("rrs_revert_channel", 27, 0, 16, List::Channels);
inline constexpr Field kGpsRevertChannel =
    reference("gps_revert_channel", 29, 0, 16, List::Channels);
inline constexpr Field kAutoResetTime = byteField("auto_reset_time", 32);
inline constexpr Field kCallAnswerTime = byteField("call_answer_time", 33);
inline constexpr Field kFrequencyStep = choice("frequency_step", 34, 4, 4, kStepWords);
inline constexpr Field kAutoResetMode = number("auto_reset_mode", 34, 0, 3);
inline constexpr Field kContact = [] {
    Field f = inPart(reference("contact", 0, 0, 12, List::Contacts), kContactPart);
    f.splitHighFirst = true;
    return f;
}();
}  // namespace channel_fields

// The channel table and the two tuning-mode records as the text form sees
// them (the VFOs have no name).
const TableFields& channelTableFields();
const TableFields& vfoTableFields();

// One channel, by index 0..1025. Getters read the image; setters write only
// the bits of their field.
class ChannelRecord : public RecordView {
public:
    ChannelRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }
    bool isVfo() const { return index_ >= kVfoA; }

    // Frequencies as "%03d.%05d" text; empty text = erased (FF FF FF FF).
    std::string rxFrequency() const { return freq(channel_fields::kRxFrequency.at); }
    void setRxFrequency(std::string_view text) const {
        setFreq(channel_fields::kRxFrequency.at, text);
    }
    std::string txFrequency() const { return freq(channel_fields::kTxFrequency.at); }
    void setTxFrequency(std::string_view text) const {
        setFreq(channel_fields::kTxFrequency.at, text);
    }

    // Setting the channel type also writes its copy into the channel
    // contact table entry.
    unsigned channelType() const { return get(channel_fields::kType); }
    void setChannelType(unsigned v) const;
    bool rxOnly() const { return get(channel_fields::kRxOnly) != 0; }
    void setRxOnly(bool v) const { set(channel_fields::kRxOnly, v ? 1u : 0u); }
    unsigned squelchLevel() const { return get(channel_fields::kSquelch); }
    void setSquelchLevel(unsigned v) const { set(channel_fields::kSquelch, v); }
    bool loneWorker() const { return get(channel_fields::kLoneWorker) != 0; }
    void setLoneWorker(bool v) const { set(channel_fields::kLoneWorker, v ? 1u : 0u); }
    unsigned powerLevel() const { return get(channel_fields::kPower); }
    void setPowerLevel(unsigned v) const { set(channel_fields::kPower, v); }
    unsigned bandwidth() const { return get(channel_fields::kBandwidth); }
    void setBandwidth(unsigned v) const { set(channel_fields::kBandwidth, v); }

    bool autoStartScan() const { return get(channel_fields::kAutoStartScan) != 0; }
    void setAutoStartScan(bool v) const { set(channel_fields::kAutoStartScan, v ? 1u : 0u); }
    unsigned scanList() const { return get(channel_fields::kScanList); }
    void setScanList(unsigned v) const { set(channel_fields::kScanList, v); }

    unsigned autoDetectTxMode() const { return get(channel_fields::kAutoDetectTxMode); }
    void setAutoDetectTxMode(unsigned v) const { set(channel_fields::kAutoDetectTxMode, v); }
    unsigned digitalTxAdmit() const { return get(channel_fields::kDigitalTxAdmit); }
    void setDigitalTxAdmit(unsigned v) const { set(channel_fields::kDigitalTxAdmit, v); }
    unsigned analogTxAdmit() const { return get(channel_fields::kAnalogTxAdmit); }
    void setAnalogTxAdmit(unsigned v) const { set(channel_fields::kAnalogTxAdmit, v); }

    bool emergencyAlarmIndication() const {
        return get(channel_fields::kEmergencyAlarmIndication) != 0;
    }
    void setEmergencyAlarmIndication(bool v) const {
        set(channel_fields::kEmergencyAlarmIndication, v ? 1u : 0u);
    }
    bool emergencyAlarmAck() const { return get(channel_fields::kEmergencyAlarmAck) != 0; }
    void setEmergencyAlarmAck(bool v) const {
        set(channel_fields::kEmergencyAlarmAck, v ? 1u : 0u);
    }
    bool emergencyCallIndication() const {
        return get(channel_fields::kEmergencyCallIndication) != 0;
    }
    void setEmergencyCallIndication(bool v) const {
        set(channel_fields::kEmergencyCallIndication, v ? 1u : 0u);
    }
    unsigned emergencySystem() const { return get(channel_fields::kEmergencySystem); }
    void setEmergencySystem(unsigned v) const { set(channel_fields::kEmergencySystem, v); }

    unsigned autoDetectResetTime() const { return get(channel_fields::kAutoDetectResetTime); }
    void setAutoDetectResetTime(unsigned v) const { set(channel_fields::kAutoDetectResetTime, v); }

    unsigned privateCallConfirmed() const { return get(channel_fields::kPrivateCallConfirmed); }
    void setPrivateCallConfirmed(unsigned v) const {
        set(channel_fields::kPrivateCallConfirmed, v);
    }
    unsigned shortDataSignificanceBit() const {
        return get(channel_fields::kShortDataSignificanceBit);
    }
    void setShortDataSignificanceBit(unsigned v) const {
        set(channel_fields::kShortDataSignificanceBit, v);
    }
    unsigned accessPolicy() const { return get(channel_fields::kAccessPolicy); }
    void setAccessPolicy(unsigned v) const { set(channel_fields::kAccessPolicy, v); }

    bool talkAroundDualCapacity() const {
        return get(channel_fields::kTalkAroundDualCapacity) != 0;
    }
    void setTalkAroundDualCapacity(bool v) const {
        set(channel_fields::kTalkAroundDualCapacity, v ? 1u : 0u);
    }
    unsigned timeSlot() const { return get(channel_fields::kTimeSlot); }
    void setTimeSlot(unsigned v) const { set(channel_fields::kTimeSlot, v); }
    unsigned colourCode() const { return get(channel_fields::kColourCode); }
    void setColourCode(unsigned v) const { set(channel_fields::kColourCode, v); }

    bool encryptionOn() const { return get(channel_fields::kEncryption) != 0; }
    void setEncryptionOn(bool v) const { set(channel_fields::kEncryption, v ? 1u : 0u); }
    unsigned encryptionKey() const { return get(channel_fields::kEncryptionKey); }
    void setEncryptionKey(unsigned v) const { set(channel_fields::kEncryptionKey, v); }

    unsigned gpsSystem() const { return get(channel_fields::kGpsSystem); }
    void setGpsSystem(unsigned v) const { set(channel_fields::kGpsSystem, v); }
    unsigned rxGroupList() const { return get(channel_fields::kRxGroupList); }
    void setRxGroupList(unsigned v) const { set(channel_fields::kRxGroupList, v); }
    unsigned personality() const { return get(channel_fields::kPersonality); }
    void setPersonality(unsigned v) const { set(channel_fields::kPersonality, v); }

    // Tones: the stored 16-bit code (byte 0 low, byte 1 high; FF FF = none)
    // and its text form. `noneText` is what a missing tone reads as.
    std::uint16_t rxToneCode() const {
        return static_cast<std::uint16_t>(get(channel_fields::kRxTone));
    }
    void setRxToneCode(std::uint16_t v) const { set(channel_fields::kRxTone, v); }
    std::string rxTone(std::string_view noneText = {}) const;
    void setRxTone(std::string_view text) const;
    std::uint16_t txToneCode() const {
        return static_cast<std::uint16_t>(get(channel_fields::kTxTone));
    }
    void setTxToneCode(std::uint16_t v) const { set(channel_fields::kTxTone, v); }
    std::string txTone(std::string_view noneText = {}) const;
    void setTxTone(std::string_view text) const;
    // A tone is set unless its high byte is 0xff, as the tone text reads it.
    bool hasRxTone() const { return u8(channel_fields::kRxTone.at + 1) != 0xFF; }
    bool hasTxTone() const { return u8(channel_fields::kTxTone.at + 1) != 0xFF; }

    bool preEmphasis() const { return get(channel_fields::kPreEmphasis) != 0; }
    void setPreEmphasis(bool v) const { set(channel_fields::kPreEmphasis, v ? 1u : 0u); }
    bool deEmphasis() const { return get(channel_fields::kDeEmphasis) != 0; }
    void setDeEmphasis(bool v) const { set(channel_fields::kDeEmphasis, v ? 1u : 0u); }
    bool scrambler() const { return get(channel_fields::kScrambler) != 0; }
    void setScrambler(bool v) const { set(channel_fields::kScrambler, v ? 1u : 0u); }
    bool vox() const { return get(channel_fields::kVox) != 0; }
    void setVox(bool v) const { set(channel_fields::kVox, v ? 1u : 0u); }
    unsigned dtmfSystem() const { return get(channel_fields::kDtmfSystem); }
    void setDtmfSystem(unsigned v) const { set(channel_fields::kDtmfSystem, v); }

    bool pttIdDisplay() const { return get(channel_fields::kPttIdDisplay) != 0; }
    void setPttIdDisplay(bool v) const { set(channel_fields::kPttIdDisplay, v ? 1u : 0u); }
    unsigned rxSquelchMode() const { return get(channel_fields::kRxSquelchMode); }
    void setRxSquelchMode(unsigned v) const { set(channel_fields::kRxSquelchMode, v); }
    unsigned monitorSquelchMode() const { return get(channel_fields::kMonitorSquelchMode); }
    void setMonitorSquelchMode(unsigned v) const { set(channel_fields::kMonitorSquelchMode, v); }
    unsigned channelChangeSquelchMode() const {
        return get(channel_fields::kChannelChangeSquelchMode);
    }
    void setChannelChangeSquelchMode(unsigned v) const {
        set(channel_fields::kChannelChangeSquelchMode, v);
    }

    unsigned rxSignallingSystem() const { return get(channel_fields::kRxSignallingSystem); }
    void setRxSignallingSystem(unsigned v) const { set(channel_fields::kRxSignallingSystem, v); }
    unsigned txSignallingSystem() const { return get(channel_fields::kTxSignallingSystem); }
    void setTxSignallingSystem(unsigned v) const { set(channel_fields::kTxSignallingSystem, v); }

    // Stored as 0 or 2 (shown as entry 0 or 1).
    unsigned talkAroundStatus() const { return get(channel_fields::kTalkAroundStatus); }
    void setTalkAroundStatus(unsigned v) const { set(channel_fields::kTalkAroundStatus, v); }
    bool talkAround() const { return get(channel_fields::kTalkAround) != 0; }
    void setTalkAround(bool v) const { set(channel_fields::kTalkAround, v ? 1u : 0u); }
    unsigned signallingType() const { return get(channel_fields::kSignallingType); }
    void setSignallingType(unsigned v) const { set(channel_fields::kSignallingType, v); }

    // Channel numbers 1..1024, 0 = none; other values store 0.
    unsigned rrsRevertChannel() const { return get(channel_fields::kRrsRevertChannel); }
    void setRrsRevertChannel(long v) const;
    unsigned gpsRevertChannel() const { return get(channel_fields::kGpsRevertChannel); }
    void setGpsRevertChannel(long v) const;

    // Seconds 1..255. A stored 0 reads as 10 and is written back; the
    // setters store 10 for a value outside 1..255.
    unsigned autoResetTime() const;
    void setAutoResetTime(long v) const;
    unsigned callAnswerTime() const;
    void setCallAnswerTime(long v) const;

    unsigned frequencyStep() const { return get(channel_fields::kFrequencyStep); }
    void setFrequencyStep(unsigned v) const { set(channel_fields::kFrequencyStep, v); }
    unsigned autoResetMode() const { return get(channel_fields::kAutoResetMode); }
    void setAutoResetMode(unsigned v) const { set(channel_fields::kAutoResetMode, v); }

    // The name (numbered channels only; a VFO reads empty and ignores the
    // setter). An empty text stores the first default name that no other
    // channel below the channel count bears.
    std::string name() const;
    void setName(std::string_view text, LangReader& lang) const;

    // Transmit contact: 12-bit contact slot number + 1, 0 = none. Setting it
    // rewrites the whole entry (byte 0 = bits 11..8 << 4, byte 1 = bits 7..0).
    unsigned contact() const;
    void setContact(unsigned slotNumber) const;

private:
    std::size_t index_;
};

// The channel table over an image.
class ChannelTable {
public:
    explicit ChannelTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return 1024; }

    // 16-bit at 0x3000; 0 or above 1024 is rewritten as 1.
    std::size_t count() const;
    // Values outside 1..1024 store 1.
    void setCount(std::size_t n) const;

    // Index 0..1025 (1024 = VFO A, 1025 = VFO B).
    ChannelRecord at(std::size_t index) const { return ChannelRecord(*image_, index); }
    ChannelRecord vfoA() const { return at(kVfoA); }
    ChannelRecord vfoB() const { return at(kVfoB); }

    // Whether a channel below the count other than `except` bears `name`.
    bool nameTaken(std::string_view name, std::size_t except) const;

private:
    CodeplugImage* image_;
};

// The default channel at `index`: U low (channels 0 and VFO A) or V low (VFO B)
// as both frequencies, the others erased; every field its default; channel
// type analog (and its copy). Up to VFO A the contact entry is cleared and
// the name set to a default name; VFO B keeps its contact entry.
void resetChannel(CodeplugImage& image, std::size_t index, const codec::BandLimits& bands,
                  LangReader& lang);

// A channel as added by the user, or after its receive frequency was
// emptied in the channel list: the default channel with both frequencies at
// U low.
void resetChannelAtULow(CodeplugImage& image, std::size_t index, const codec::BandLimits& bands,
                        LangReader& lang);

// Appends a channel (reset at U low) and returns its index; nothing when the
// table is full.
std::optional<std::size_t> appendChannel(CodeplugImage& image, const codec::BandLimits& bands,
                                         LangReader& lang);

// Removes channel k: later channels (record, name and contact entry) move
// down by one, the count drops by one and the freed last slot becomes the
// default channel. Nothing happens (false) with one channel left or when k
// is not below the count. The caller then runs the upkeep of the tables that
// refer to channels with Deletion{List::Channels, k}.
bool removeChannelRecord(CodeplugImage& image, std::size_t k, const codec::BandLimits& bands,
                         LangReader& lang);

// The default channels of a new image: count 1 and the default channel for
// all 1026 records in index order (so channel 0 is named with number 1 and
// every later channel with number 2).
void buildChannelDefaults(CodeplugImage& image, const codec::BandLimits& bands, LangReader& lang);

// The channel rules, over the channels below the count: references out of
// range or to a deleted entry, talk around, alarm acknowledge, signalling
// systems and squelch modes.
void normaliseChannels(CodeplugImage& image, const OptionalDeletion& deletion);

// Frequency entry: a frequency between the bands becomes U low, one above U
// high becomes U high, one below V low becomes V low; others stay.
std::string bandReplacementText(codec::FreqCheck result, const codec::BandLimits& bands);
std::string fitFrequencyToBands(std::string_view text, const codec::BandLimits& bands);

}  // namespace dmrcps
