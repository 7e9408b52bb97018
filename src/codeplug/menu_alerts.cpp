/*
 * Reads and writes the menu-entry availability bits and menu reset time, plus the alert tones,
 * patterns, volume and vibration, all in the general settings page. Menu entry numbers go through
 * the kMenu table to a byte of the menu bitmap and a bit within it, so entry order need not follow
 * byte order. Tone and vibration switches read any nonzero byte as on and write 1 or 0. The two
 * TableFields describe the same fields for table-wide access as one record each.
 */
#include "codeplug/menu_alerts.h"

#include <algorithm>
#include <array>

#include "image/regions.h"

namespace dmrcps {
namespace {

namespace mf = menu_fields;
namespace af = alert_fields;

// The menu bitmap starts at the kGroups field; entry groups are byte offsets from here.
constexpr std::size_t kMenuBitmap = regions::kGeneralSettings + mf::kGroups.at;
constexpr std::size_t kVibrationCapability = regions::kTreeCapabilityBits;  // 0x10a0 bit 0

constexpr Field kMenuFields[] = {mf::kGroups, mf::kResetTime};
constexpr Field kAlertFields[] = {
    af::kMaximumVolume,      af::kKeyTone,        af::kBatteryTone,     af::kPrivateCallPattern,
    af::kGroupCallPattern,   af::kCallEndPattern, af::kLowBatteryTone,  af::kCallEndTone,
    af::kPrivateCallTone,    af::kGroupCallTone,  af::kTextMessageTone, af::kChannelTone,
    af::kSignallingSideTone, af::kVibration,
};

struct MenuEntry {
    // The group is added to kMenuBitmap to get the entry's byte.
    std::uint8_t group;  // byte 0x5100 + group
    std::uint8_t bit;
    // A per-entry flag used only by isMenuEntryShown; it does not affect the bitmap.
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
    // Entries of 61 or more have no bit.
    if (entry >= kMenu.size()) {
        return std::nullopt;
    }
    // Example: entry 58 maps to byte kMenuBitmap + 7, bit 6.
    return MenuEntryBit{kMenuBitmap + kMenu[entry].group, kMenu[entry].bit};
}

bool isMenuEntryShown(unsigned entry) {
    // Depends only on the table, not on the image.
    return entry < kMenu.size() && kMenu[entry].shown;
}

bool MenuSettings::entryAvailable(unsigned entry) const {
    const auto where = menuEntryBit(entry);
    // An entry with no bit reads as unavailable.
    return where && image().bit(where->offset, where->bit);
}

void MenuSettings::setEntryAvailable(unsigned entry, bool on) const {
    // An entry with no bit is ignored and nothing is written.
    if (const auto where = menuEntryBit(entry)) {
        image().setBit(where->offset, where->bit, on);
    }
}

unsigned MenuSettings::resetTimeSeconds() const {
    // Stored as seconds minus 1, so stored 0..9 reads as 1..10.
    return get(mf::kResetTime) + 1U;
}
void MenuSettings::setResetTimeSeconds(unsigned seconds) const {
    set(mf::kResetTime, std::clamp(seconds, 1U, 10U) - 1);
}

bool AlertSettings::keyTone() const {
    // Any nonzero byte reads as on.
    return get(af::kKeyTone) != 0;
}
void AlertSettings::setKeyTone(bool on) const {
    set(af::kKeyTone, on ? 1u : 0u);
}
bool AlertSettings::batteryTone() const {
    return get(af::kBatteryTone) != 0;
}
void AlertSettings::setBatteryTone(bool on) const {
    set(af::kBatteryTone, on ? 1u : 0u);
}
bool AlertSettings::lowBatteryTone() const {
    return get(af::kLowBatteryTone) != 0;
}
void AlertSettings::setLowBatteryTone(bool on) const {
    set(af::kLowBatteryTone, on ? 1u : 0u);
}
bool AlertSettings::callEndTone() const {
    return get(af::kCallEndTone) != 0;
}
void AlertSettings::setCallEndTone(bool on) const {
    set(af::kCallEndTone, on ? 1u : 0u);
}
bool AlertSettings::privateCallTone() const {
    return get(af::kPrivateCallTone) != 0;
}
void AlertSettings::setPrivateCallTone(bool on) const {
    set(af::kPrivateCallTone, on ? 1u : 0u);
}
bool AlertSettings::groupCallTone() const {
    return get(af::kGroupCallTone) != 0;
}
void AlertSettings::setGroupCallTone(bool on) const {
    set(af::kGroupCallTone, on ? 1u : 0u);
}
bool AlertSettings::textMessageTone() const {
    return get(af::kTextMessageTone) != 0;
}
void AlertSettings::setTextMessageTone(bool on) const {
    set(af::kTextMessageTone, on ? 1u : 0u);
}
bool AlertSettings::channelTone() const {
    return get(af::kChannelTone) != 0;
}
void AlertSettings::setChannelTone(bool on) const {
    set(af::kChannelTone, on ? 1u : 0u);
}
bool AlertSettings::signallingSideTone() const {
    return get(af::kSignallingSideTone) != 0;
}
void AlertSettings::setSignallingSideTone(bool on) const {
    set(af::kSignallingSideTone, on ? 1u : 0u);
}

unsigned AlertSettings::maximumVolume() const {
    return get(af::kMaximumVolume);
}
void AlertSettings::setMaximumVolume(unsigned volume) const {
    set(af::kMaximumVolume, std::clamp(volume, 1U, 10U));
}

unsigned AlertSettings::privateCallTonePattern() const {
    return get(af::kPrivateCallPattern);
}
void AlertSettings::setPrivateCallTonePattern(unsigned index) const {
    set(af::kPrivateCallPattern, std::min(index, 255U));
}
unsigned AlertSettings::groupCallTonePattern() const {
    return get(af::kGroupCallPattern);
}
void AlertSettings::setGroupCallTonePattern(unsigned index) const {
    set(af::kGroupCallPattern, index <= 8 ? index : 0);
}
unsigned AlertSettings::callEndTonePattern() const {
    return get(af::kCallEndPattern);
}
void AlertSettings::setCallEndTonePattern(unsigned index) const {
    set(af::kCallEndPattern, std::min(index, 255U));
}

bool AlertSettings::vibration() const {
    return get(af::kVibration) != 0;
}
void AlertSettings::setVibration(bool on) const {
    set(af::kVibration, on ? 1u : 0u);
}
bool AlertSettings::vibrationAvailable() const {
    // Bit 0 of the capability byte, independent of the vibration setting itself.
    return image().bit(kVibrationCapability, 0);
}

const TableFields& menuTableFields() {
    static const TableFields table{
        .name = "menu",
        .recordWord = "menu settings",
        .offset = [](std::size_t, std::uint8_t) { return regions::kGeneralSettings; },
        .fields = kMenuFields,
        .partSizes = {regions::kGeneralSettingsSize},
    };
    return table;
}

const TableFields& alertTableFields() {
    static const TableFields table{
        .name = "alerts",
        .recordWord = "alert settings",
        .offset = [](std::size_t, std::uint8_t) { return regions::kGeneralSettings; },
        .fields = kAlertFields,
        .partSizes = {regions::kGeneralSettingsSize},
    };
    return table;
}

}  // namespace dmrcps
