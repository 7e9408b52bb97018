/*
 * Tests the menu-entry availability bitmap from 0x5100, the menu reset time, and the alert tone
 * settings. menuEntryBit maps each entry number below 61 to its own byte and bit, MenuSettings
 * reads and writes those bits, and AlertSettings covers tone flags, the volume nibble, tone
 * patterns and vibration. Defaults come from buildGeneralSettingsDefaults, which fills in both
 * views at once.
 */
#include "codeplug/menu_alerts.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "codeplug/general_settings.h"
#include "codeplug/settings_fixture.h"

namespace dmrcps {
namespace {

using settings_test::filledImage;

// The mapping is not a plain bit count. Entries 0 to 2 use bits 0 to 2 of 0x5100, entry 3 uses
// 0x5102, and 4 to 11 fill 0x5103. Entry 58 takes bit 6 of 0x5107 after entries 29 to 34, and 59
// and 60 take the top bits of 0x510c. Entries 0 and 28 have bits but are not shown, and 61 and
// above have no bit.
TEST(MenuEntries, BitsOfSelectedEntries) {
    const struct {
        unsigned entry;
        std::size_t offset;
        unsigned bit;
        bool shown;
    } cases[] = {
        {0, 0x5100, 0, false}, {1, 0x5100, 1, true},  {2, 0x5100, 2, true},   {3, 0x5102, 0, true},
        {4, 0x5103, 0, true},  {11, 0x5103, 7, true}, {12, 0x5104, 0, true},  {19, 0x5104, 7, true},
        {20, 0x5105, 0, true}, {27, 0x5105, 7, true}, {28, 0x5106, 0, false}, {29, 0x5107, 0, true},
        {34, 0x5107, 5, true}, {35, 0x5108, 0, true}, {39, 0x5108, 4, true},  {40, 0x5109, 0, true},
        {45, 0x5109, 5, true}, {46, 0x510a, 0, true}, {49, 0x510a, 3, true},  {50, 0x510b, 0, true},
        {51, 0x510b, 1, true}, {52, 0x510c, 0, true}, {57, 0x510c, 5, true},  {58, 0x5107, 6, true},
        {59, 0x510c, 6, true}, {60, 0x510c, 7, true},
    };
    for (const auto& c : cases) {
        const auto where = menuEntryBit(c.entry);
        ASSERT_TRUE(where.has_value()) << c.entry;
        EXPECT_EQ(where->offset, c.offset) << c.entry;
        EXPECT_EQ(where->bit, c.bit) << c.entry;
        EXPECT_EQ(isMenuEntryShown(c.entry), c.shown) << c.entry;
    }
    for (const unsigned entry : {61U, 62U, 63U, 1000U}) {
        EXPECT_FALSE(menuEntryBit(entry).has_value()) << entry;
        EXPECT_FALSE(isMenuEntryShown(entry));
    }
}

// Inserting each byte and bit pair into a set proves that no two of the 61 entries share a bit and
// that all fall within 0x5100 to 0x510e, skipping 0x5101.
TEST(MenuEntries, EveryEntryHasItsOwnBitInsideTheBitmap) {
    std::set<std::pair<std::size_t, unsigned>> seen;
    for (unsigned entry = 0; entry < 61; ++entry) {
        const auto where = menuEntryBit(entry);
        ASSERT_TRUE(where.has_value()) << entry;
        EXPECT_GE(where->offset, 0x5100U);
        EXPECT_LE(where->offset, 0x510eU);
        EXPECT_NE(where->offset, 0x5101U);  // that byte holds no entry
        EXPECT_LT(where->bit, 8U);
        EXPECT_TRUE(seen.insert({where->offset, where->bit}).second) << entry;
    }
}

// Writing the opposite of the fill must flip exactly one bit in one byte. Entries with no bit must
// change nothing and read as unavailable.
TEST(MenuEntries, SettingAnEntryTouchesOnlyItsBit) {
    for (const std::uint8_t fill : {0x00, 0xff}) {
        for (unsigned entry = 0; entry < kMenuEntryCount; ++entry) {
            CodeplugImage image = filledImage(fill);
            const CodeplugImage before = image;
            const MenuSettings menu(image);
            menu.setEntryAvailable(entry, fill == 0);
            const auto changed = settings_test::changedOffsets(before, image);
            const auto where = menuEntryBit(entry);
            if (!where) {
                EXPECT_TRUE(changed.empty()) << entry;
                EXPECT_FALSE(menu.entryAvailable(entry));
                continue;
            }
            ASSERT_EQ(changed.size(), 1U) << entry;
            EXPECT_EQ(*changed.begin(), where->offset);
            EXPECT_EQ(image.u8(where->offset) ^ fill, 1U << where->bit);
            EXPECT_EQ(menu.entryAvailable(entry), fill == 0);
        }
    }
}

// Entry 58 sits in 0x5107 away from its neighbours 59 and 60, so clearing it gives 0xbf there and
// leaves 0x510c at 0xff.
TEST(MenuEntries, ClearingManualDialClearsBit6Of5107) {
    CodeplugImage image = filledImage(0xff);
    MenuSettings(image).setEntryAvailable(58, false);
    EXPECT_EQ(image.u8(0x5107), 0xbf);
    EXPECT_EQ(image.u8(0x510c), 0xff);
}

class MenuDefaults : public settings_test::SettingsTest {};

// A new image sets bits 0..6 of every menu byte, so the entries on bit 7
// start unavailable: radio alias (60), and with it keypad lock (11),
// recording (19) and channel announcement (27).
TEST_F(MenuDefaults, NewImageOffersEveryEntryBelowBit7) {
    // Only the general-settings defaults are built, and they are expected to set both the menu and
    // the alert bytes checked below.
    CodeplugImage image;
    buildGeneralSettingsDefaults(image, codec::BandLimits{}, lang_, settings_test::kCreated);
    const MenuSettings menu(image);
    for (unsigned entry = 0; entry < 61; ++entry) {
        const bool bit7 = entry == 11 || entry == 19 || entry == 27 || entry == 60;
        EXPECT_EQ(menu.entryAvailable(entry), !bit7) << entry;
    }
    EXPECT_EQ(menu.resetTimeSeconds(), 5U);

    const AlertSettings alerts(image);
    EXPECT_TRUE(alerts.keyTone());
    EXPECT_FALSE(alerts.batteryTone());
    EXPECT_TRUE(alerts.lowBatteryTone());
    EXPECT_TRUE(alerts.callEndTone());
    EXPECT_TRUE(alerts.privateCallTone());
    EXPECT_TRUE(alerts.groupCallTone());
    EXPECT_TRUE(alerts.textMessageTone());
    EXPECT_FALSE(alerts.channelTone());
    EXPECT_TRUE(alerts.signallingSideTone());
    EXPECT_EQ(alerts.maximumVolume(), 8U);
    EXPECT_EQ(alerts.privateCallTonePattern(), 0U);
    EXPECT_EQ(alerts.groupCallTonePattern(), 1U);
    EXPECT_EQ(alerts.callEndTonePattern(), 2U);
    EXPECT_FALSE(alerts.vibration());
}

// The reset time is stored as seconds minus one and clamped to 1..10: 0 stores 0 and reads 1, and
// 11 stores 9 and reads 10.
TEST(MenuSettingsFields, ResetTime) {
    const struct {
        unsigned seconds, stored, read;
    } cases[] = {{1, 0, 1}, {5, 4, 5}, {10, 9, 10}, {0, 0, 1}, {11, 9, 10}};
    for (const auto& c : cases) {
        CodeplugImage image;
        const MenuSettings menu(image);
        menu.setResetTimeSeconds(c.seconds);
        EXPECT_EQ(image.u8(0x5110), c.stored) << c.seconds;
        EXPECT_EQ(menu.resetTimeSeconds(), c.read);
    }
}

// Pairs a tone flag's getter and setter with the byte and bit it must occupy.
struct AlertBit {
    const char* name;
    bool (AlertSettings::*get)() const;
    void (AlertSettings::*set)(bool) const;
    std::size_t offset;
    unsigned bit;
};

const AlertBit kAlertBits[] = {
    {"key", &AlertSettings::keyTone, &AlertSettings::setKeyTone, 0x5052, 7},
    {"battery", &AlertSettings::batteryTone, &AlertSettings::setBatteryTone, 0x5053, 7},
    {"low battery", &AlertSettings::lowBatteryTone, &AlertSettings::setLowBatteryTone, 0x5057, 0},
    {"call end", &AlertSettings::callEndTone, &AlertSettings::setCallEndTone, 0x5057, 1},
    {"private", &AlertSettings::privateCallTone, &AlertSettings::setPrivateCallTone, 0x5057, 2},
    {"group", &AlertSettings::groupCallTone, &AlertSettings::setGroupCallTone, 0x5057, 3},
    {"text", &AlertSettings::textMessageTone, &AlertSettings::setTextMessageTone, 0x5057, 4},
    {"channel", &AlertSettings::channelTone, &AlertSettings::setChannelTone, 0x5057, 5},
    {"side tone", &AlertSettings::signallingSideTone, &AlertSettings::setSignallingSideTone, 0x5057,
     6},
    {"vibration", &AlertSettings::vibration, &AlertSettings::setVibration, 0x5080, 0},
};

// Setting a flag on a zero image must yield exactly that bit, and clearing it on a 0xff image must
// drop only that bit. This matters because seven flags share byte 0x5057.
TEST(AlertSettingsFields, EachToneHasItsBit) {
    for (const auto& f : kAlertBits) {
        SCOPED_TRACE(f.name);
        CodeplugImage zero = filledImage(0x00);
        (AlertSettings(zero).*f.set)(true);
        EXPECT_EQ(zero.u8(f.offset), 1U << f.bit);
        EXPECT_TRUE((AlertSettings(zero).*f.get)());
        CodeplugImage ones = filledImage(0xff);
        (AlertSettings(ones).*f.set)(false);
        EXPECT_EQ(ones.u8(f.offset), 0xffU & ~(1U << f.bit));
        EXPECT_FALSE((AlertSettings(ones).*f.get)());
    }
}

// Volume lives in the low nibble and is clamped to 1..10 (0 gives 0x31, 15 gives 0x3a), while the
// high nibble is kept. A low nibble of 0 reads back as 0.
TEST(AlertSettingsFields, MaximumVolumeKeepsTheHighNibble) {
    const struct {
        std::uint8_t before;
        unsigned volume;
        std::uint8_t after;
    } cases[] = {{0xa0, 10, 0xaa}, {0x5f, 1, 0x51}, {0x30, 0, 0x31}, {0x30, 15, 0x3a}};
    for (const auto& c : cases) {
        CodeplugImage image;
        image.setU8(0x5021, c.before);
        AlertSettings(image).setMaximumVolume(c.volume);
        EXPECT_EQ(image.u8(0x5021), c.after) << c.volume;
    }
    CodeplugImage image;
    image.setU8(0x5021, 0xf0);
    EXPECT_EQ(AlertSettings(image).maximumVolume(), 0U);  // selects no list entry
}

// The group pattern accepts up to 8 and stores 9 as 0, while the private and call-end patterns
// accept 9. The 0x77 fill shows each write.
TEST(AlertSettingsFields, TonePatterns) {
    using Set = void (AlertSettings::*)(unsigned) const;
    const struct {
        Set set;
        std::size_t offset;
        unsigned input, stored;
    } cases[] = {
        {&AlertSettings::setGroupCallTonePattern, 0x5055, 4, 4},
        {&AlertSettings::setGroupCallTonePattern, 0x5055, 8, 8},
        {&AlertSettings::setGroupCallTonePattern, 0x5055, 9, 0},
        {&AlertSettings::setPrivateCallTonePattern, 0x5054, 9, 9},
        {&AlertSettings::setCallEndTonePattern, 0x5056, 9, 9},
        {&AlertSettings::setCallEndTonePattern, 0x5056, 3, 3},
    };
    for (const auto& c : cases) {
        CodeplugImage image = filledImage(0x77);
        (AlertSettings(image).*c.set)(c.input);
        EXPECT_EQ(image.u8(c.offset), c.stored) << std::hex << c.offset << " " << c.input;
    }
}

// Availability follows bit 0 of 0x10a0 and is independent of the vibration setting at 0x5080,
// which can read as on while unavailable.
TEST(AlertSettingsFields, VibrationAvailabilityComesFromTheCapabilityBit) {
    CodeplugImage image;
    const AlertSettings alerts(image);
    image.setU8(0x5080, 1);
    EXPECT_FALSE(alerts.vibrationAvailable());
    EXPECT_TRUE(alerts.vibration());
    image.setU8(0x10a0, 0x01);
    EXPECT_TRUE(alerts.vibrationAvailable());
}

}  // namespace
}  // namespace dmrcps
