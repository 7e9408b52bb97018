#include "codeplug/menu_alerts.h"

#include <algorithm>
#include <array>

#include "image/regions.h"

namespace dmrcps {
namespace {

constexpr std::size_t kMenuBitmap = 0x5100;
constexpr std::size_t kMenuResetTime = 0x5110;

constexpr std::size_t kKeyToneByte = 0x5052;
constexpr std::size_t kBatteryToneByte = 0x5053;
constexpr std::size_t kToneBits = 0x5057;
constexpr std::size_t kVolume = 0x5021;
constexpr std::size_t kPrivatePattern = 0x5054;
constexpr std::size_t kGroupPattern = 0x5055;
constexpr std::size_t kCallEndPattern = 0x5056;
constexpr std::size_t kVibration = 0x5080;
constexpr std::size_t kVibrationCapability = regions::kTreeCapabilityBits;  // 0x10a0 bit 0

struct MenuEntry {
    std::uint8_t group;  // byte 0x5100 + group
    std::uint8_t bit;
    bool shown;
};

// Entries 0..60 in entry order. Entry 58 (manual dial) was added to the
// contacts group after the channel-programming entries had been numbered.
constexpr std::array<MenuEntry, 61> kMenu = {{
    {0, 0, false}, {0, 1, true},  {0, 2, true},                                 // 0..2
    {2, 0, true},                                                               // 3
    {3, 0, true},  {3, 1, true},  {3, 2, true},  {3, 3, true},  {3, 4, true},   // 4..8
    {3, 5, true},  {3, 6, true},  {3, 7, true},                                 // 9..11
    {4, 0, true},  {4, 1, true},  {4, 2, true},  {4, 3, true},  {4, 4, true},   // 12..16
    {4, 5, true},  {4, 6, true},  {4, 7, true},                                 // 17..19
    {5, 0, true},  {5, 1, true},  {5, 2, true},  {5, 3, true},  {5, 4, true},   // 20..24
    {5, 5, true},  {5, 6, true},  {5, 7, true},                                 // 25..27
    {6, 0, false},                                                              // 28
    {7, 0, true},  {7, 1, true},  {7, 2, true},  {7, 3, true},  {7, 4, true},   // 29..33
    {7, 5, true},                                                               // 34
    {8, 0, true},  {8, 1, true},  {8, 2, true},  {8, 3, true},  {8, 4, true},   // 35..39
    {9, 0, true},  {9, 1, true},  {9, 2, true},  {9, 3, true},  {9, 4, true},   // 40..44
    {9, 5, true},                                                               // 45
    {10, 0, true}, {10, 1, true}, {10, 2, true}, {10, 3, true},                 // 46..49
    {11, 0, true}, {11, 1, true},                                               // 50, 51
    {12, 0, true}, {12, 1, true}, {12, 2, true}, {12, 3, true}, {12, 4, true},  // 52..56
    {12, 5, true},                                                              // 57
    {7, 6, true},                                                               // 58
    {12, 6, true}, {12, 7, true},                                               // 59, 60
}};

}  // namespace

std::optional<MenuEntryBit> menuEntryBit(unsigned entry) {
    if (entry >= kMenu.size()) {
        return std::nullopt;
    }
    return MenuEntryBit{kMenuBitmap + kMenu[entry].group, kMenu[entry].bit};
}

bool isMenuEntryShown(unsigned entry) {
    return entry < kMenu.size() && kMenu[entry].shown;
}

bool MenuSettings::entryAvailable(unsigned entry) const {
    const auto where = menuEntryBit(entry);
    return where && bit(where->offset, where->bit);
}

void MenuSettings::setEntryAvailable(unsigned entry, bool on) const {
    if (const auto where = menuEntryBit(entry)) {
        setBit(where->offset, where->bit, on);
    }
}

unsigned MenuSettings::resetTimeSeconds() const {
    return u8(kMenuResetTime) + 1U;
}
void MenuSettings::setResetTimeSeconds(unsigned seconds) const {
    setU8(kMenuResetTime, static_cast<std::uint8_t>(std::clamp(seconds, 1U, 10U) - 1));
}

bool AlertSettings::keyTone() const {
    return bit(kKeyToneByte, 7);
}
void AlertSettings::setKeyTone(bool on) const {
    setBit(kKeyToneByte, 7, on);
}
bool AlertSettings::batteryTone() const {
    return bit(kBatteryToneByte, 7);
}
void AlertSettings::setBatteryTone(bool on) const {
    setBit(kBatteryToneByte, 7, on);
}
bool AlertSettings::lowBatteryTone() const {
    return bit(kToneBits, 0);
}
void AlertSettings::setLowBatteryTone(bool on) const {
    setBit(kToneBits, 0, on);
}
bool AlertSettings::callEndTone() const {
    return bit(kToneBits, 1);
}
void AlertSettings::setCallEndTone(bool on) const {
    setBit(kToneBits, 1, on);
}
bool AlertSettings::privateCallTone() const {
    return bit(kToneBits, 2);
}
void AlertSettings::setPrivateCallTone(bool on) const {
    setBit(kToneBits, 2, on);
}
bool AlertSettings::groupCallTone() const {
    return bit(kToneBits, 3);
}
void AlertSettings::setGroupCallTone(bool on) const {
    setBit(kToneBits, 3, on);
}
bool AlertSettings::textMessageTone() const {
    return bit(kToneBits, 4);
}
void AlertSettings::setTextMessageTone(bool on) const {
    setBit(kToneBits, 4, on);
}
bool AlertSettings::channelTone() const {
    return bit(kToneBits, 5);
}
void AlertSettings::setChannelTone(bool on) const {
    setBit(kToneBits, 5, on);
}
bool AlertSettings::signallingSideTone() const {
    return bit(kToneBits, 6);
}
void AlertSettings::setSignallingSideTone(bool on) const {
    setBit(kToneBits, 6, on);
}

unsigned AlertSettings::maximumVolume() const {
    return bits(kVolume, 0, 4);
}
void AlertSettings::setMaximumVolume(unsigned volume) const {
    setBits(kVolume, 0, 4, std::clamp(volume, 1U, 10U));
}

unsigned AlertSettings::privateCallTonePattern() const {
    return u8(kPrivatePattern);
}
void AlertSettings::setPrivateCallTonePattern(unsigned index) const {
    setU8(kPrivatePattern, static_cast<std::uint8_t>(std::min(index, 255U)));
}
unsigned AlertSettings::groupCallTonePattern() const {
    return u8(kGroupPattern);
}
void AlertSettings::setGroupCallTonePattern(unsigned index) const {
    setU8(kGroupPattern, static_cast<std::uint8_t>(index <= 8 ? index : 0));
}
unsigned AlertSettings::callEndTonePattern() const {
    return u8(kCallEndPattern);
}
void AlertSettings::setCallEndTonePattern(unsigned index) const {
    setU8(kCallEndPattern, static_cast<std::uint8_t>(std::min(index, 255U)));
}

bool AlertSettings::vibration() const {
    return bit(kVibration, 0);
}
void AlertSettings::setVibration(bool on) const {
    setBit(kVibration, 0, on);
}
bool AlertSettings::vibrationAvailable() const {
    return bit(kVibrationCapability, 0);
}

}  // namespace dmrcps
