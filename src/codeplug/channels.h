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

// One channel, by index 0..1025. Getters read the image; setters write only
// the bits of their field.
class ChannelRecord : public RecordView {
public:
    ChannelRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }
    bool isVfo() const { return index_ >= kVfoA; }

    // Frequencies as "%03d.%05d" text; empty text = erased (FF FF FF FF).
    std::string rxFrequency() const { return freq(0); }
    void setRxFrequency(std::string_view text) const { setFreq(0, text); }
    std::string txFrequency() const { return freq(4); }
    void setTxFrequency(std::string_view text) const { setFreq(4, text); }

    // Setting the channel type also writes its copy into the channel
    // contact table entry.
    unsigned channelType() const { return bits(8, 6, 2); }
    void setChannelType(unsigned v) const;
    bool rxOnly() const { return bit(8, 5); }
    void setRxOnly(bool v) const { setBit(8, 5, v); }
    unsigned squelchLevel() const { return bits(8, 4, 1); }
    void setSquelchLevel(unsigned v) const { setBits(8, 4, 1, v); }
    bool loneWorker() const { return bit(8, 3); }
    void setLoneWorker(bool v) const { setBit(8, 3, v); }
    unsigned powerLevel() const { return bits(8, 1, 2); }
    void setPowerLevel(unsigned v) const { setBits(8, 1, 2, v); }
    unsigned bandwidth() const { return bits(8, 0, 1); }
    void setBandwidth(unsigned v) const { setBits(8, 0, 1, v); }

    bool autoStartScan() const { return bit(9, 7); }
    void setAutoStartScan(bool v) const { setBit(9, 7, v); }
    unsigned scanList() const { return bits(9, 0, 6); }
    void setScanList(unsigned v) const { setBits(9, 0, 6, v); }

    unsigned autoDetectTxMode() const { return bits(10, 6, 2); }
    void setAutoDetectTxMode(unsigned v) const { setBits(10, 6, 2, v); }
    unsigned digitalTxAdmit() const { return bits(10, 3, 3); }
    void setDigitalTxAdmit(unsigned v) const { setBits(10, 3, 3, v); }
    unsigned analogTxAdmit() const { return bits(10, 0, 3); }
    void setAnalogTxAdmit(unsigned v) const { setBits(10, 0, 3, v); }

    bool emergencyAlarmIndication() const { return bit(11, 7); }
    void setEmergencyAlarmIndication(bool v) const { setBit(11, 7, v); }
    bool emergencyAlarmAck() const { return bit(11, 6); }
    void setEmergencyAlarmAck(bool v) const { setBit(11, 6, v); }
    bool emergencyCallIndication() const { return bit(11, 5); }
    void setEmergencyCallIndication(bool v) const { setBit(11, 5, v); }
    unsigned emergencySystem() const { return bits(11, 0, 5); }
    void setEmergencySystem(unsigned v) const { setBits(11, 0, 5, v); }

    unsigned autoDetectResetTime() const { return bits(12, 0, 4); }
    void setAutoDetectResetTime(unsigned v) const { setBits(12, 0, 4, v); }

    unsigned privateCallConfirmed() const { return bits(13, 5, 1); }
    void setPrivateCallConfirmed(unsigned v) const { setBits(13, 5, 1, v); }
    unsigned shortDataSignificanceBit() const { return bits(13, 4, 1); }
    void setShortDataSignificanceBit(unsigned v) const { setBits(13, 4, 1, v); }
    unsigned accessPolicy() const { return bits(13, 1, 2); }
    void setAccessPolicy(unsigned v) const { setBits(13, 1, 2, v); }

    bool talkAroundDualCapacity() const { return bit(14, 5); }
    void setTalkAroundDualCapacity(bool v) const { setBit(14, 5, v); }
    unsigned timeSlot() const { return bits(14, 4, 1); }
    void setTimeSlot(unsigned v) const { setBits(14, 4, 1, v); }
    unsigned colourCode() const { return bits(14, 0, 4); }
    void setColourCode(unsigned v) const { setBits(14, 0, 4, v); }

    bool encryptionOn() const { return bit(15, 7); }
    void setEncryptionOn(bool v) const { setBit(15, 7, v); }
    unsigned encryptionKey() const { return bits(15, 0, 6); }
    void setEncryptionKey(unsigned v) const { setBits(15, 0, 6, v); }

    unsigned gpsSystem() const { return u8(16); }
    void setGpsSystem(unsigned v) const { setU8(16, static_cast<std::uint8_t>(v)); }
    unsigned rxGroupList() const { return bits(17, 0, 6); }
    void setRxGroupList(unsigned v) const { setBits(17, 0, 6, v); }
    unsigned personality() const { return u8(18); }
    void setPersonality(unsigned v) const { setU8(18, static_cast<std::uint8_t>(v)); }

    // Tones: the stored 16-bit code (byte 0 low, byte 1 high; FF FF = none)
    // and its text form. `noneText` is what a missing tone reads as.
    std::uint16_t rxToneCode() const { return u16(19); }
    void setRxToneCode(std::uint16_t v) const { setU16(19, v); }
    std::string rxTone(std::string_view noneText = {}) const;
    void setRxTone(std::string_view text) const;
    std::uint16_t txToneCode() const { return u16(21); }
    void setTxToneCode(std::uint16_t v) const { setU16(21, v); }
    std::string txTone(std::string_view noneText = {}) const;
    void setTxTone(std::string_view text) const;
    // A tone is set unless its high byte is 0xff, as the tone text reads it.
    bool hasRxTone() const { return u8(20) != 0xFF; }
    bool hasTxTone() const { return u8(22) != 0xFF; }

    bool preEmphasis() const { return bit(23, 7); }
    void setPreEmphasis(bool v) const { setBit(23, 7, v); }
    bool deEmphasis() const { return bit(23, 6); }
    void setDeEmphasis(bool v) const { setBit(23, 6, v); }
    bool scrambler() const { return bit(23, 5); }
    void setScrambler(bool v) const { setBit(23, 5, v); }
    bool vox() const { return bit(23, 4); }
    void setVox(bool v) const { setBit(23, 4, v); }
    unsigned dtmfSystem() const { return bits(23, 0, 4); }
    void setDtmfSystem(unsigned v) const { setBits(23, 0, 4, v); }

    bool pttIdDisplay() const { return bit(24, 7); }
    void setPttIdDisplay(bool v) const { setBit(24, 7, v); }
    unsigned rxSquelchMode() const { return bits(24, 4, 3); }
    void setRxSquelchMode(unsigned v) const { setBits(24, 4, 3, v); }
    unsigned monitorSquelchMode() const { return bits(24, 1, 3); }
    void setMonitorSquelchMode(unsigned v) const { setBits(24, 1, 3, v); }
    unsigned channelChangeSquelchMode() const { return bits(24, 0, 1); }
    void setChannelChangeSquelchMode(unsigned v) const { setBits(24, 0, 1, v); }

    unsigned rxSignallingSystem() const { return bits(25, 4, 4); }
    void setRxSignallingSystem(unsigned v) const { setBits(25, 4, 4, v); }
    unsigned txSignallingSystem() const { return bits(25, 0, 4); }
    void setTxSignallingSystem(unsigned v) const { setBits(25, 0, 4, v); }

    // Stored as 0 or 2 (shown as entry 0 or 1).
    unsigned talkAroundStatus() const { return bits(26, 5, 2); }
    void setTalkAroundStatus(unsigned v) const { setBits(26, 5, 2, v); }
    bool talkAround() const { return bit(26, 4); }
    void setTalkAround(bool v) const { setBit(26, 4, v); }
    unsigned signallingType() const { return bits(26, 0, 3); }
    void setSignallingType(unsigned v) const { setBits(26, 0, 3, v); }

    // Channel numbers 1..1024, 0 = none; other values store 0.
    unsigned rrsRevertChannel() const { return u16(27); }
    void setRrsRevertChannel(long v) const;
    unsigned gpsRevertChannel() const { return u16(29); }
    void setGpsRevertChannel(long v) const;

    // Seconds 1..255. A stored 0 reads as 10 and is written back; the
    // setters store 10 for a value outside 1..255.
    unsigned autoResetTime() const;
    void setAutoResetTime(long v) const;
    unsigned callAnswerTime() const;
    void setCallAnswerTime(long v) const;

    unsigned frequencyStep() const { return bits(34, 4, 4); }
    void setFrequencyStep(unsigned v) const { setBits(34, 4, 4, v); }
    unsigned autoResetMode() const { return bits(34, 0, 3); }
    void setAutoResetMode(unsigned v) const { setBits(34, 0, 3, v); }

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
