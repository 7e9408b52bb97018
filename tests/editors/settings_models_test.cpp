// The radio settings forms without a window: general settings, menu, alert
// tones, network, lone worker and man down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "codeplug/general_settings.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "editors/menu_alert_model.h"
#include "editors/network_model.h"
#include "editors/parameter_model.h"
#include "editors/safety_model.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "settings_models_fixture.h"
#include "widgets/input_rules.h"

namespace dmrcps::test {
namespace {

using P = ParameterField;
using A = AlertField;
using N = NetworkField;
using L = LoneWorkerField;
using M = ManDownField;

// --- General settings --------------------------------------------------------

TEST_F(SettingsModelsTest, TransmitTimeoutEntries) {
    // The stored byte is the option index, and the shown value from index 1 on is 10 + 5 × index,
    // so 12 → 70 and 97 → 495. Index 0 reads 'Infinite', and the list holds indexes 0..97.
    ParameterModel model(doc_, lang_);
    const struct {
        std::uint8_t stored;
        const char* shown;
    } cases[] = {{0, "Infinite"}, {1, "15"}, {12, "70"}, {97, "495"}};
    for (const auto& c : cases) {
        setByte(0x5075, c.stored);
        const SettingState s = model.load()[id(P::TransmitTimeout)];
        ASSERT_EQ(s.value, c.stored);
        EXPECT_EQ(s.options[c.stored], c.shown);
        EXPECT_EQ(s.options.size(), 98u);
    }
}

// The shown value is (stored + 2) × 60, so stored 5 shows 420. Mode 3 needs at least 420 and mode
// 2 needs 240, while modes 0 and 1 allow 120. Loading raises a lower stored byte to that minimum
// and writes it back, which is why mode 3 with stored 1 keeps 5.
TEST_F(SettingsModelsTest, PreambleRaisedToTheBatterySaveMinimumOnDisplay) {
    const struct {
        unsigned mode;
        std::uint8_t stored;
        std::uint8_t kept;
        int shownMs;
        int minimumMs;
    } cases[] = {
        {3, 1, 5, 420, 420}, {2, 1, 2, 240, 240}, {1, 1, 1, 180, 120}, {0, 0, 0, 120, 120}};
    for (const auto& c : cases) {
        GeneralSettings(image()).setBatterySaveMode(c.mode);
        setByte(0x5043, c.stored);
        const SettingState s = ParameterModel(doc_, lang_).load()[id(P::TransmitPreamble)];
        EXPECT_EQ(byte(0x5043), c.kept) << c.mode;
        EXPECT_EQ(s.value, c.shownMs);
        EXPECT_EQ(s.spin.minimum, c.minimumMs);
        EXPECT_EQ(s.spin.maximum, 8640);
        EXPECT_EQ(s.spin.step, 60);
    }
}

TEST_F(SettingsModelsTest, RadioIdRangeAndTheAddressItRebuilds) {
    ParameterModel model(doc_, lang_);
    // Accepted IDs run from 1 to 16776415. Empty, zero, too large and too long text are each
    // refused with IDS_ID_OutRange and leave the four stored bytes as they were.
    const auto before = bytesAt(0x5030, 4);
    for (const char* refused : {"16776416", "0", "", "123456789"}) {
        const ChangeResult r = model.enterText(id(P::RadioId), refused);
        EXPECT_TRUE(r.refused) << refused;
        EXPECT_EQ(r.messageKey, "IDS_ID_OutRange");
        EXPECT_EQ(bytesAt(0x5030, 4), before);
    }
    EXPECT_FALSE(model.enterText(id(P::RadioId), "16776415").refused);
    EXPECT_EQ(model.load()[id(P::RadioId)].text, "16776415");

    // With network number 10 stored, a new ID also rebuilds the network address. 1234567 is
    // 0x12D687, stored little-endian as 87 d6 12 00, and the address at 0x5430 takes the same
    // three low bytes with 0x0a last, so the network view must refresh.
    setByte(0x5440, 10);
    const ChangeResult r = model.enterText(id(P::RadioId), "1234567");
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(r.refreshes(ViewKind::Network));
    EXPECT_EQ(bytesAt(0x5030, 4), (std::vector<std::uint8_t>{0x87, 0xd6, 0x12, 0x00}));
    EXPECT_EQ(bytesAt(0x5430, 4), (std::vector<std::uint8_t>{0x87, 0xd6, 0x12, 0x0a}));
}

TEST_F(SettingsModelsTest, APasswordIsTypedOnlyWhileItsLockIsOnAndLeavesWithTheLock) {
    // The read password stays disabled and refused until its lock is checked, which stores 0xa5 at
    // 0x519a. It then takes digits only, so '12a4' is refused. Unchecking stores 0 there and
    // zeroes the eight password bytes at 0x51a3.
    ParameterModel model(doc_, lang_);
    EXPECT_FALSE(model.load()[id(P::ProgrammingReadPassword)].enabled);
    EXPECT_TRUE(model.enterText(id(P::ProgrammingReadPassword), "1234").refused);

    EXPECT_FALSE(model.check(id(P::ProgrammingReadLock), true).refused);
    EXPECT_EQ(byte(0x519a), 0xa5);
    EXPECT_TRUE(model.load()[id(P::ProgrammingReadPassword)].enabled);
    EXPECT_FALSE(model.enterText(id(P::ProgrammingReadPassword), "1234").refused);
    EXPECT_EQ(model.load()[id(P::ProgrammingReadPassword)].text, "1234");
    EXPECT_TRUE(model.enterText(id(P::ProgrammingReadPassword), "12a4").refused);

    EXPECT_FALSE(model.check(id(P::ProgrammingReadLock), false).refused);
    EXPECT_EQ(byte(0x519a), 0x00);
    EXPECT_EQ(bytesAt(0x51a3, 8), std::vector<std::uint8_t>(8, 0));
}

TEST_F(SettingsModelsTest, UncheckingAReadLockClearsAPasswordNeverTyped) {
    // A lock and password written straight into the image, never typed through the model, are
    // still zeroed when the lock is unchecked.
    setByte(0x519a, 0xa5);
    for (std::size_t i = 0; i < 8; ++i) {
        setByte(0x51a3 + i, static_cast<std::uint8_t>('1' + i));
    }
    EXPECT_FALSE(ParameterModel(doc_, lang_).check(id(P::ProgrammingReadLock), false).refused);
    EXPECT_EQ(bytesAt(0x51a3, 8), std::vector<std::uint8_t>(8, 0));
}

TEST_F(SettingsModelsTest, ACurrentZoneBeyondTheZonesShowsAndStoresZoneOne) {
    // The stored zone is 1-based. 7 lies beyond the five zones, so loading shows index 0 and
    // writes 1 back, and choosing index 4 stores 5.
    ZoneTable(image()).setCount(5);
    setByte(0x5000, 7);
    const SettingState s = ParameterModel(doc_, lang_).load()[id(P::CurrentZone)];
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.options.size(), 5u);
    EXPECT_EQ(s.options[0].substr(0, 3), "1: ");
    EXPECT_EQ(byte(0x5000), 1);
    EXPECT_FALSE(ParameterModel(doc_, lang_).choose(id(P::CurrentZone), 4).refused);
    EXPECT_EQ(byte(0x5000), 5);
}

TEST_F(SettingsModelsTest, AprsReportChannelListsDigitalChannelsAndDropsOthers) {
    // The list is 'Selected' at index 0 followed only by digital channels as number and name.
    // Index 2 is therefore channel 3, stored as the 16-bit little-endian value 3 at 0x5701.
    makeChannels(4);  // 1 and 3 digital
    ParameterModel model(doc_, lang_);
    EXPECT_TRUE(model.choose(id(P::AprsReportChannel), 1).refused);  // APRS is off
    EXPECT_FALSE(model.check(id(P::AprsOn), true).refused);
    SettingState s = model.load()[id(P::AprsReportChannel)];
    EXPECT_EQ(s.options, (std::vector<std::string>{"Selected", "1: C1", "3: C3"}));
    EXPECT_FALSE(model.choose(id(P::AprsReportChannel), 2).refused);
    EXPECT_EQ(bytesAt(0x5701, 2), (std::vector<std::uint8_t>{3, 0}));

    // An analog channel, and a channel beyond the count, fall back to 0.
    for (std::uint8_t stored : {std::uint8_t{2}, std::uint8_t{9}}) {
        // Stored 2 names an analog channel and 9 lies past the four channels; for both, loading
        // shows index 0 and also writes 0 into the image.
        setByte(0x5701, stored);
        s = model.load()[id(P::AprsReportChannel)];
        EXPECT_EQ(s.value, 0);
        EXPECT_EQ(byte(0x5701), 0);
    }
}

TEST_F(SettingsModelsTest, CallHoldTimeKeepsHalfSecondSteps) {
    // Values are tenths of a second stored as half-second steps: 12 becomes byte 12 / 5 = 2 and
    // shows as 10, '1.0'. Stepping up from 1.0 gives 15, and typed '1.2' taken as 12 falls to 10
    // once cut to a multiple of 5.
    ParameterModel model(doc_, lang_);
    EXPECT_FALSE(model.enterNumber(id(P::CallHoldTime), 12).refused);
    EXPECT_EQ(byte(0x5039), 2);
    const SettingState s = model.load()[id(P::CallHoldTime)];
    EXPECT_EQ(s.value, 10);
    EXPECT_EQ(spinText(s.spin, s.value), "1.0");
    EXPECT_EQ(spinStep(s.spin, "1.0", kSpinUp), 15);
    EXPECT_EQ(spinStep(s.spin, "1.2", kSpinTakeText) / 5 * 5, 10);
}

TEST_F(SettingsModelsTest, EnablingRules) {
    // Without feature flag 0x0001 bit 2 the aliases and the boot screen
    // are locked.
    setByte(0x0001, static_cast<std::uint8_t>(byte(0x0001) & ~0x04));
    ParameterModel model(doc_, lang_);
    const struct {
        P field;
        bool enabled;
    } cases[] = {{P::BacklightTime, false},     {P::AprsIdType, false},
                 {P::AprsReportChannel, false}, {P::AprsTargetId, false},
                 {P::RadioPassword, false},     {P::Alias1, false},
                 {P::BootScreen, false},        {P::RadioId, true}};
    const SettingsForm form = model.load();
    for (const auto& c : cases) {
        EXPECT_EQ(form[id(c.field)].enabled, c.enabled) << id(c.field);
    }
    // Backlight option 2, 'Timed' in the language file, is what unlocks the backlight time.
    EXPECT_FALSE(model.choose(id(P::Backlight), 2).refused);
    EXPECT_TRUE(model.load()[id(P::BacklightTime)].enabled);
    // Setting the feature bit again unlocks the aliases on the next load; a 17-character alias is
    // answered with IDS_TEXT_TOO_LONG.
    setByte(0x0001, static_cast<std::uint8_t>(byte(0x0001) | 0x04));
    EXPECT_TRUE(model.load()[id(P::Alias1)].enabled);
    EXPECT_FALSE(model.enterText(id(P::Alias1), "Base").refused);
    EXPECT_EQ(model.load()[id(P::Alias1)].text, "Base");
    const ChangeResult tooLong = model.enterText(id(P::Alias2), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(tooLong.messageKey, "IDS_TEXT_TOO_LONG");
}

TEST_F(SettingsModelsTest, AChoiceOutsideItsListOrOfAnotherKindIsRefused) {
    ParameterModel model(doc_, lang_);
    // TailReversal has options 0..3 from the language file, so 4 and -1 are refused. So are a
    // check on a list field, a number on a text field, and P::Count, which names no field.
    EXPECT_TRUE(model.choose(id(P::TailReversal), 4).refused);
    EXPECT_TRUE(model.choose(id(P::TailReversal), -1).refused);
    EXPECT_TRUE(model.check(id(P::TailReversal), true).refused);
    EXPECT_TRUE(model.enterNumber(id(P::RadioId), 5).refused);
    EXPECT_TRUE(model.choose(id(P::Count), 0).refused);
}

// --- Menu and alert tones ------------------------------------------------------

// A new image sets bits 0..6 of every menu byte: the entries on bit 7
// (keypad lock, recording, channel announcement, radio alias) start off.
TEST_F(SettingsModelsTest, NewImageOffersEveryShownMenuEntryButThoseOnBitSeven) {
    const SettingsForm form = MenuModel(doc_, lang_).load();
    for (unsigned n = 0; n < kMenuEntryCount; ++n) {
        if (form[n].visible) {
            // Entries 11, 19, 27 and 60 are the bit-seven ones; hidden entries are skipped because
            // their values are not checked.
            const bool bitSeven = n == 11 || n == 19 || n == 27 || n == 60;
            EXPECT_EQ(form[n].value, bitSeven ? 0 : 1) << n;
        }
    }
    // These entries are hidden on a new image.
    for (unsigned hidden : {0u, 28u, 61u, 62u}) {
        EXPECT_FALSE(form[hidden].visible) << hidden;
    }
    EXPECT_EQ(form[kMenuResetTimeField].value, 4);  // 5 s
}

TEST_F(SettingsModelsTest, MenuEntriesStoreTheirOwnBits) {
    MenuModel model(doc_, lang_);
    // Unchecking entry 58 clears one bit of 0x5107, taking it from 0x7f to 0x3f, while 0x510c
    // keeps 0x7f. A hidden entry refuses changes, and the reset time stores its option index as it
    // is.
    EXPECT_FALSE(model.check(58, false).refused);
    EXPECT_EQ(byte(0x5107), 0x3f);
    EXPECT_EQ(byte(0x510c), 0x7f);
    EXPECT_TRUE(model.check(28, false).refused);  // hidden
    EXPECT_FALSE(model.choose(kMenuResetTimeField, 9).refused);
    EXPECT_EQ(byte(0x5110), 9);
}

TEST_F(SettingsModelsTest, AlertTonesAndVolume) {
    AlertModel model(doc_, lang_);
    for (std::uint8_t stored : {std::uint8_t{0x80}, std::uint8_t{0x7f}}) {
        // Key tone reads bit 7 of 0x5052 alone: 0x80 shows on, and 0x7f, with every other bit set,
        // shows off.
        setByte(0x5052, stored);
        EXPECT_EQ(model.load()[id(A::KeyTone)].value, stored & 0x80 ? 1 : 0);
    }
    // The low nibble of 0x5021 holds the maximum volume as option + 1 and the high nibble is kept.
    // A low nibble of 0 shows -1, no option, and choosing 9 writes 10, turning 0xa0 into 0xaa.
    setByte(0x5021, 0xa0);
    EXPECT_EQ(model.load()[id(A::MaximumVolume)].value, -1);
    EXPECT_FALSE(model.choose(id(A::MaximumVolume), 9).refused);
    EXPECT_EQ(byte(0x5021), 0xaa);
}

TEST_F(SettingsModelsTest, VibrationFollowsTheCapabilityBitButShowsTheStoredBit) {
    AlertModel model(doc_, lang_);
    // Bit 0 of 0x10a0 enables the vibration field. With it clear, the field still shows bit 0 of
    // 0x5080 but refuses changes.
    setByte(0x10a0, static_cast<std::uint8_t>(byte(0x10a0) & ~1));
    setByte(0x5080, 1);
    SettingState s = model.load()[id(A::Vibration)];
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.value, 1);
    EXPECT_TRUE(model.check(id(A::Vibration), false).refused);
    setByte(0x10a0, static_cast<std::uint8_t>(byte(0x10a0) | 1));
    EXPECT_FALSE(model.check(id(A::Vibration), false).refused);
    EXPECT_EQ(byte(0x5080) & 1, 0);
}

// --- Network -------------------------------------------------------------------

TEST_F(SettingsModelsTest, RadioAddressIsForcedIntoItsRangeAndTheServerFollows) {
    NetworkModel model(doc_, lang_);
    const struct {
        const char* typed;
        const char* radio;
        const char* server;
    } cases[] = {{"10.0.0.5", "192.0.0.5", "192.0.0.6"},
                 {"192.168.1.255", "192.168.1.253", "192.168.1.254"},
                 {"223.1.2.0", "222.1.2.1", "222.1.2.2"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(model.enterText(id(N::RadioIp), c.typed).refused);
        const SettingsForm form = model.load();
        EXPECT_EQ(form[id(N::RadioIp)].text, c.radio);
        EXPECT_EQ(form[id(N::ServerIp)].text, c.server);
    }
    // Text that is not four dotted numbers of 0..255 gets IDS_IP_Invalid, and the server address
    // cannot be typed at all.
    for (const char* bad : {"1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4.5", ""}) {
        const ChangeResult r = model.enterText(id(N::RadioIp), bad);
        EXPECT_EQ(r.messageKey, "IDS_IP_Invalid") << bad;
    }
    EXPECT_TRUE(model.enterText(id(N::ServerIp), "1.2.3.4").refused);
}

TEST_F(SettingsModelsTest, NetworkNumbersStoreTheirUnitsOrDefaults) {
    NetworkModel model(doc_, lang_);
    // The RRS radio ID is stored as three little-endian bytes: 70000 = 0x011170 gives 70 11 01,
    // and the port bytes right after it stay unchanged.
    const auto rrsPort = bytesAt(0x5453, 2);
    EXPECT_FALSE(model.enterText(id(N::RrsRadioId), "70000").refused);
    EXPECT_EQ(bytesAt(0x5450, 3), (std::vector<std::uint8_t>{0x70, 0x11, 0x01}));
    EXPECT_EQ(bytesAt(0x5453, 2), rrsPort);
    EXPECT_EQ(model.enterText(id(N::RrsRadioId), "0").messageKey, "IDS_ID_OutRange");

    // The registration count is stored in units of 5, so 7 becomes byte 1 and shows 5. Port 80 is
    // not kept and the field shows 3002. Choice 32 for the companion field six after Companion0 is
    // expected as 127 at its byte.
    EXPECT_FALSE(model.enterNumber(id(N::RrsRegistrationCount), 7).refused);
    EXPECT_EQ(byte(0x5481), 1);
    EXPECT_EQ(model.load()[id(N::RrsRegistrationCount)].value, 5);
    EXPECT_FALSE(model.enterNumber(id(N::Port0), 80).refused);
    EXPECT_EQ(model.load()[id(N::Port0)].value, 3002);
    EXPECT_FALSE(model.choose(id(N::Companion0) + 6, 32).refused);
    EXPECT_EQ(byte(0x5455 + 18), 127);
    // A stored network number of 0 loads as 10, and 10 is written back.
    setByte(0x5440, 0);
    EXPECT_EQ(model.load()[id(N::NetworkNumber)].value, 10);
    EXPECT_EQ(byte(0x5440), 10);
}

TEST_F(SettingsModelsTest, ForwardingToThePcLocksTheRegistrationFields) {
    NetworkModel model(doc_, lang_);
    // Forwarding to the PC sets bits 0..1 of 0x543c to 2 and asks the channel editor to refresh.
    // It also disables the four RRS fields, so changing one is refused.
    const ChangeResult r = model.check(id(N::ForwardToPc), true);
    EXPECT_TRUE(r.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(byte(0x543c) & 3, 2);
    const SettingsForm form = model.load();
    for (N f : {N::RrsRadioId, N::RrsDelayedRegistration, N::RrsRegistrationCount,
                N::RrsRegistrationInterval}) {
        EXPECT_FALSE(form[id(f)].enabled);
    }
    EXPECT_TRUE(model.enterNumber(id(N::RrsRegistrationInterval), 20).refused);
}

// --- Lone worker and man down ----------------------------------------------------

TEST_F(SettingsModelsTest, ReminderTimeBoundFollowsTheResponseTime) {
    // The reminder maximum is response × 60 − 1, capped at 255: response 1 gives 59, 4 gives 239,
    // and 5 gives 299, held at 255. Loading cuts a larger stored reminder down to that maximum in
    // the image.
    const struct {
        std::uint8_t response;
        std::uint8_t stored;
        int maximum;
        std::uint8_t kept;
    } cases[] = {{1, 120, 59, 59}, {4, 250, 239, 239}, {5, 255, 255, 255}};
    for (const auto& c : cases) {
        setByte(0x8b01, c.response);
        setByte(0x8b02, c.stored);
        const SettingState s = LoneWorkerModel(doc_, lang_).load()[id(L::ReminderTime)];
        EXPECT_EQ(s.spin.maximum, c.maximum);
        EXPECT_EQ(byte(0x8b02), c.kept);
    }
}

TEST_F(SettingsModelsTest, TimingsAreLockedWhileAFunctionIsOff) {
    // Lone worker timings stay locked until On stores 1 at 0x8b00.
    LoneWorkerModel lone(doc_, lang_);
    EXPECT_FALSE(lone.load()[id(L::ResponseTime)].enabled);
    EXPECT_TRUE(lone.enterNumber(id(L::ResponseTime), 3).refused);
    EXPECT_FALSE(lone.check(id(L::On), true).refused);
    EXPECT_EQ(byte(0x8b00), 1);
    EXPECT_FALSE(lone.enterNumber(id(L::ResponseTime), 1).refused);
    EXPECT_EQ(byte(0x8b02), 10);  // 10 s still fits in one minute

    // Turning man down off and on again keeps the entry delay typed while it was on.
    ManDownModel man(doc_, lang_);
    EXPECT_FALSE(man.check(id(M::On), true).refused);
    EXPECT_FALSE(man.enterNumber(id(M::EntryDelay), 20).refused);
    EXPECT_FALSE(man.check(id(M::On), false).refused);
    EXPECT_FALSE(man.check(id(M::On), true).refused);
    EXPECT_EQ(man.load()[id(M::EntryDelay)].value, 20);
}

TEST_F(SettingsModelsTest, PreAlertBoundFollowsTheEntryDelay) {
    // Byte 0x8b05 set to 1 turns man down on. With entry delay 3 the pre-alert maximum is 3, so a
    // stored 5 is cut to 3 on load, and entry delay 70 gives a maximum of 6.
    setByte(0x8b05, 1);
    setByte(0x8b07, 3);
    setByte(0x8b09, 5);
    ManDownModel model(doc_, lang_);
    SettingState s = model.load()[id(M::PreAlert)];
    EXPECT_EQ(s.spin.maximum, 3);
    EXPECT_EQ(byte(0x8b09), 3);
    setByte(0x8b07, 70);
    EXPECT_EQ(model.load()[id(M::PreAlert)].spin.maximum, 6);
}

TEST_F(SettingsModelsTest, ExitDelayLastEntryIsNever) {
    // Exit delay options run from 0 to 255 and the stored byte is the option index; 254 shows its
    // number, and 255 shows the language file's 'Never'.
    setByte(0x8b05, 1);
    ManDownModel model(doc_, lang_);
    EXPECT_FALSE(model.choose(id(M::ExitDelay), 255).refused);
    EXPECT_EQ(byte(0x8b08), 255);
    const SettingState s = model.load()[id(M::ExitDelay)];
    EXPECT_EQ(s.value, 255);
    EXPECT_EQ(s.options[255], "Never");
    EXPECT_EQ(s.options[254], "254");
}

}  // namespace
}  // namespace dmrcps::test
