#pragma once

#include <cstddef>
#include <optional>

#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/regions.h"

// Which entries of the radio's own menu the user may reach (one bit each in
// the bytes 0x5100..0x510e, one byte per menu group), the menu reset time,
// and the alert tones, maximum volume and vibration.
namespace dmrcps {

// The menu and alert fields, relative to the general settings page at
// 0x5000.
namespace menu_fields {
// One byte per menu group, a bit per entry (see menuEntryBit); the last
// three bytes belong to no group but are written with them.
inline constexpr Field kGroups = hexBytes("entry_groups", 0x100, 16);
inline constexpr Field kResetTime = byteField("reset_time", 0x110);  // seconds - 1
}  // namespace menu_fields

namespace alert_fields {
inline constexpr Field kMaximumVolume = number("maximum_volume", 0x21, 0, 4);
inline constexpr Field kKeyTone = flag("key_tone", 0x52, 7);
inline constexpr Field kBatteryTone = flag("battery_tone", 0x53, 7);
inline constexpr Field kPrivateCallPattern = byteField("private_call_tone_pattern", 0x54);
inline constexpr Field kGroupCallPattern = byteField("group_call_tone_pattern", 0x55);
inline constexpr Field kCallEndPattern = byteField("call_end_tone_pattern", 0x56);
inline constexpr Field kLowBatteryTone = flag("low_battery_tone", 0x57, 0);
inline constexpr Field kCallEndTone = flag("call_end_tone", 0x57, 1);
inline constexpr Field kPrivateCallTone = flag("private_call_tone", 0x57, 2);
inline constexpr Field kGroupCallTone = flag("group_call_tone", 0x57, 3);
inline constexpr Field kTextMessageTone = flag("text_message_tone", 0x57, 4);
inline constexpr Field kChannelTone = flag("channel_tone", 0x57, 5);
inline constexpr Field kSignallingSideTone = flag("signalling_side_tone", 0x57, 6);
inline constexpr Field kVibration = flag("vibration", 0x80, 0);
}  // namespace alert_fields

const TableFields& menuTableFields();
const TableFields& alertTableFields();

// Menu entries are numbered 0..62 as the menu form numbers its boxes; 61
// and 62 have no bit in the image.
inline constexpr unsigned kMenuEntryCount = 63;

struct MenuEntryBit {
    std::size_t offset;
    unsigned bit;
};

// Where entry n is stored, or nothing for 61, 62 and beyond.
std::optional<MenuEntryBit> menuEntryBit(unsigned entry);
// Whether the menu form shows a box for entry n.
bool isMenuEntryShown(unsigned entry);

class MenuSettings : public RecordView {
public:
    explicit MenuSettings(CodeplugImage& image) : RecordView(image, regions::kGeneralSettings) {}

    bool entryAvailable(unsigned entry) const;              // false for entries without a bit
    void setEntryAvailable(unsigned entry, bool on) const;  // entries without a bit: nothing
    unsigned resetTimeSeconds() const;                      // stored as seconds - 1
    void setResetTimeSeconds(unsigned seconds) const;       // clamped to 1..10
};

class AlertSettings : public RecordView {
public:
    explicit AlertSettings(CodeplugImage& image) : RecordView(image, regions::kGeneralSettings) {}

    bool keyTone() const;
    void setKeyTone(bool on) const;
    bool batteryTone() const;
    void setBatteryTone(bool on) const;
    bool lowBatteryTone() const;
    void setLowBatteryTone(bool on) const;
    bool callEndTone() const;
    void setCallEndTone(bool on) const;
    bool privateCallTone() const;
    void setPrivateCallTone(bool on) const;
    bool groupCallTone() const;
    void setGroupCallTone(bool on) const;
    bool textMessageTone() const;
    void setTextMessageTone(bool on) const;
    bool channelTone() const;
    void setChannelTone(bool on) const;
    bool signallingSideTone() const;
    void setSignallingSideTone(bool on) const;

    // Low four bits of 0x5021, 1..10; the high four bits belong to another
    // setting and are kept.
    unsigned maximumVolume() const;
    void setMaximumVolume(unsigned volume) const;  // clamped to 1..10

    unsigned privateCallTonePattern() const;  // list index, stored as chosen
    void setPrivateCallTonePattern(unsigned index) const;
    unsigned groupCallTonePattern() const;
    void setGroupCallTonePattern(unsigned index) const;  // outside 0..8 stores 0
    unsigned callEndTonePattern() const;                 // list index, stored as chosen
    void setCallEndTonePattern(unsigned index) const;

    bool vibration() const;
    void setVibration(bool on) const;
    // Whether the model vibrates at all (radio information capability bit).
    bool vibrationAvailable() const;
};

}  // namespace dmrcps
