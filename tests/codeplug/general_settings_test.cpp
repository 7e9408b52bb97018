/*
 * Checks GeneralSettings, a view that reads and writes general settings directly in the
 * CodeplugImage it is built on, so each setter call shows up at once in the image bytes and in the
 * view's getters. Most tests are table-driven: a row holds member pointers to a getter and a
 * setter plus an offset and bit position, and a loop calls them with .* and compares raw bytes
 * with what the getter returns. Other tests cover repair(), which pulls stored values back into
 * range using other parts of the image (zone count, battery save mode, channel list), the identity
 * fields and the default-page builder. Setters are const members, so a const view still writes the
 * image.
 */
#include "codeplug/general_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "codeplug/settings_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using settings_test::bytesAt;
using settings_test::bytesOf;
using settings_test::DefaultByte;
using settings_test::filledImage;

// Boolean fields: one bit each; setting it must keep the other seven.
struct BoolField {
    // Used only as the SCOPED_TRACE label, so a failure names the row.
    const char* name;
    bool (GeneralSettings::*get)() const;
    void (GeneralSettings::*set)(bool) const;
    // Byte holding the bit; several rows share a byte, e.g. five decode flags at 0x5041 on bits 3
    // to 7.
    std::size_t offset;
    unsigned bit;
};

// Each row gets both directions of the bit test below.
const BoolField kBoolFields[] = {
    {"scrambler", &GeneralSettings::scrambler, &GeneralSettings::setScrambler, 0x5002, 0},
    {"ledsDisabled", &GeneralSettings::ledsDisabled, &GeneralSettings::setLedsDisabled, 0x5003, 0},
    {"keypadAutoLock", &GeneralSettings::keypadAutoLock, &GeneralSettings::setKeypadAutoLock,
     0x5003, 1},
    {"privateCallMatch", &GeneralSettings::privateCallMatch, &GeneralSettings::setPrivateCallMatch,
     0x500d, 0},
    {"groupCallMatch", &GeneralSettings::groupCallMatch, &GeneralSettings::setGroupCallMatch,
     0x500d, 1},
    {"remoteMonitorDecode", &GeneralSettings::remoteMonitorDecode,
     &GeneralSettings::setRemoteMonitorDecode, 0x5041, 7},
    {"radioKillDecode", &GeneralSettings::radioKillDecode, &GeneralSettings::setRadioKillDecode,
     0x5041, 6},
    {"radioCheckDecode", &GeneralSettings::radioCheckDecode, &GeneralSettings::setRadioCheckDecode,
     0x5041, 5},
    {"radioActivateDecode", &GeneralSettings::radioActivateDecode,
     &GeneralSettings::setRadioActivateDecode, 0x5041, 4},
    {"callAlertDecode", &GeneralSettings::callAlertDecode, &GeneralSettings::setCallAlertDecode,
     0x5041, 3},
    {"vox", &GeneralSettings::vox, &GeneralSettings::setVox, 0x5074, 0},
    {"sendAddressAlias", &GeneralSettings::sendAddressAlias, &GeneralSettings::setSendAddressAlias,
     0x51ab, 3},
    {"gps", &GeneralSettings::gps, &GeneralSettings::setGps, 0x5200, 0},
    {"aprsOn", &GeneralSettings::aprsOn, &GeneralSettings::setAprsOn, 0x5700, 0},
};

TEST(GeneralSettingsFields, BoolFieldsUseTheirBitAndKeepTheOthers) {
    for (const auto& f : kBoolFields) {
        SCOPED_TRACE(f.name);
        // An all-zero image lets the test require the byte to equal exactly the one bit, e.g. bit
        // 7 at 0x5041 gives 0x80.
        CodeplugImage zero = filledImage(0x00);
        const GeneralSettings a(zero);
        (a.*f.set)(true);
        EXPECT_EQ(zero.u8(f.offset), 1U << f.bit);
        EXPECT_TRUE((a.*f.get)());

        // An all-ones image checks the clear path: clearing bit 7 must leave 0x7f, so touching any
        // neighbouring bit fails.
        CodeplugImage ones = filledImage(0xff);
        const GeneralSettings b(ones);
        (b.*f.set)(false);
        EXPECT_EQ(ones.u8(f.offset), 0xffU & ~(1U << f.bit));
        EXPECT_FALSE((b.*f.get)());
    }
}

// Flag bytes that are on only with 0xA5.
struct FlagField {
    const char* name;
    bool (GeneralSettings::*get)() const;
    void (GeneralSettings::*set)(bool) const;
    // The whole byte is the flag, so there is no bit position.
    std::size_t offset;
};

const FlagField kFlagFields[] = {
    {"radioPasswordLock", &GeneralSettings::radioPasswordLock,
     &GeneralSettings::setRadioPasswordLock, 0x5190},
    {"programmingWriteLock", &GeneralSettings::programmingWriteLock,
     &GeneralSettings::setProgrammingWriteLock, 0x5199},
    {"programmingReadLock", &GeneralSettings::programmingReadLock,
     &GeneralSettings::setProgrammingReadLock, 0x519a},
    {"idRangeEnabled", &GeneralSettings::idRangeEnabled, &GeneralSettings::setIdRangeEnabled,
     0x51b0},
    {"enterIdAtPowerOn", &GeneralSettings::enterIdAtPowerOn, &GeneralSettings::setEnterIdAtPowerOn,
     0x51b1},
};

TEST(GeneralSettingsFields, FlagBytesAreOnOnlyWithA5) {
    for (const auto& f : kFlagFields) {
        SCOPED_TRACE(f.name);
        CodeplugImage image;
        const GeneralSettings s(image);
        (s.*f.set)(true);
        EXPECT_EQ(image.u8(f.offset), 0xa5);
        EXPECT_TRUE((s.*f.get)());
        // Any byte other than exactly 0xa5 reads as off, even a nonzero one such as 0x01.
        image.setU8(f.offset, 0x01);
        EXPECT_FALSE((s.*f.get)());
        // Pre-filling 0xff shows that switching off writes a full 0x00 rather than clearing some
        // bits.
        image.setU8(f.offset, 0xff);
        (s.*f.set)(false);
        EXPECT_EQ(image.u8(f.offset), 0x00);
    }
}

// Numeric fields: what a setter stores for a value (clamps and
// replacements), where, and what the getter gives back.
struct NumberCase {
    const char* name;
    unsigned (GeneralSettings::*get)() const;
    void (GeneralSettings::*set)(unsigned) const;
    std::size_t offset;
    // Position of the field's lowest bit inside the byte at offset; ignored for 16-bit fields.
    unsigned shift;
    unsigned width;  // 16: a 16-bit little-endian field
    // Value handed to the setter, in the getter's units.
    unsigned input;
    // Raw value expected in the image after the setter: clamped, scaled or replaced. E.g.
    // auto-lock 60 s stores 55 and 4 s stores 0 but reads back as 5, so the raw value is seconds
    // minus 5, kept to 0..55.
    unsigned stored;
    // What the getter derives from the raw value. E.g. call hold 12 tenths stores 2 and reads 10,
    // as the raw value counts steps of 5 tenths and drops the remainder.
    unsigned read;
};

using G = GeneralSettings;
// Activation rows show read = 270 + 30 × stored: 360 ms stores 3, 340 ms rounds down to 2 (330
// ms), 5000 ms clamps to 151 (4800 ms). Preamble rows show read = 120 + 60 × stored, with 8 for
// 600 ms and 142 for 8640 ms. Some fields replace instead of clamping: backlight time 2 or 61
// becomes 5, zone 0 or 251 becomes 1, APRS channel 1025 becomes 0.
const NumberCase kNumberCases[] = {
    {"zone 7", &G::currentZone, &G::setCurrentZone, 0x5000, 0, 8, 7, 7, 7},
    {"zone 250", &G::currentZone, &G::setCurrentZone, 0x5000, 0, 8, 250, 250, 250},
    {"zone 0 -> 1", &G::currentZone, &G::setCurrentZone, 0x5000, 0, 8, 0, 1, 1},
    {"zone 251 -> 1", &G::currentZone, &G::setCurrentZone, 0x5000, 0, 8, 251, 1, 1},
    {"tail reversal", &G::tailReversal, &G::setTailReversal, 0x5002, 2, 2, 2, 2, 2},
    {"tail reversal max", &G::tailReversal, &G::setTailReversal, 0x5002, 2, 2, 9, 3, 3},
    {"voice prompts", &G::voiceBeepPrompts, &G::setVoiceBeepPrompts, 0x5003, 2, 1, 1, 1, 1},
    {"battery save", &G::batterySaveMode, &G::setBatterySaveMode, 0x5003, 5, 3, 5, 5, 5},
    {"battery save max", &G::batterySaveMode, &G::setBatterySaveMode, 0x5003, 5, 3, 9, 7, 7},
    {"carrier squelch", &G::carrierSquelchLevel, &G::setCarrierSquelchLevel, 0x500c, 0, 8, 2, 2, 2},
    {"double home", &G::doubleHomeChannelMode, &G::setDoubleHomeChannelMode, 0x500d, 4, 1, 1, 1, 1},
    {"dual watch", &G::dualWatchHangTime, &G::setDualWatchHangTime, 0x500e, 0, 8, 5, 5, 5},
    {"dual watch max", &G::dualWatchHangTime, &G::setDualWatchHangTime, 0x500e, 0, 8, 14, 13, 13},
    {"auto-lock 60 s", &G::keypadAutoLockDelaySeconds, &G::setKeypadAutoLockDelaySeconds, 0x5020, 0,
     8, 60, 55, 60},
    {"auto-lock 4 s -> 5", &G::keypadAutoLockDelaySeconds, &G::setKeypadAutoLockDelaySeconds,
     0x5020, 0, 8, 4, 0, 5},
    {"auto-lock 61 s -> 60", &G::keypadAutoLockDelaySeconds, &G::setKeypadAutoLockDelaySeconds,
     0x5020, 0, 8, 61, 55, 60},
    {"call hold 1.2 -> 1.0", &G::callHoldTimeTenths, &G::setCallHoldTimeTenths, 0x5039, 0, 8, 12, 2,
     10},
    {"call hold 1.5", &G::callHoldTimeTenths, &G::setCallHoldTimeTenths, 0x5039, 0, 8, 15, 3, 15},
    {"call hold max", &G::callHoldTimeTenths, &G::setCallHoldTimeTenths, 0x5039, 0, 8, 601, 120,
     600},
    {"activation 360 ms", &G::activationWaitTimeMs, &G::setActivationWaitTimeMs, 0x503c, 0, 8, 360,
     3, 360},
    {"activation 340 -> 330", &G::activationWaitTimeMs, &G::setActivationWaitTimeMs, 0x503c, 0, 8,
     340, 2, 330},
    {"activation below min", &G::activationWaitTimeMs, &G::setActivationWaitTimeMs, 0x503c, 0, 8,
     100, 1, 300},
    {"activation above max", &G::activationWaitTimeMs, &G::setActivationWaitTimeMs, 0x503c, 0, 8,
     5000, 151, 4800},
    {"retransmissions 0 -> 1", &G::activationRetransmissions, &G::setActivationRetransmissions,
     0x503d, 0, 8, 0, 1, 1},
    {"retransmissions 9 -> 8", &G::activationRetransmissions, &G::setActivationRetransmissions,
     0x503d, 0, 8, 9, 8, 8},
    {"remote monitor max", &G::remoteMonitorDuration, &G::setRemoteMonitorDuration, 0x5042, 0, 8,
     12, 11, 11},
    {"preamble 600 ms", &G::transmitPreambleMs, &G::setTransmitPreambleMs, 0x5043, 0, 8, 600, 8,
     600},
    {"preamble below 120", &G::transmitPreambleMs, &G::setTransmitPreambleMs, 0x5043, 0, 8, 60, 0,
     120},
    {"preamble above 8640", &G::transmitPreambleMs, &G::setTransmitPreambleMs, 0x5043, 0, 8, 9000,
     142, 8640},
    {"data service", &G::dataTransmitService, &G::setDataTransmitService, 0x5044, 0, 8, 1, 1, 1},
    {"backlight 1", &G::backlight, &G::setBacklight, 0x5070, 0, 8, 1, 1, 1},
    {"backlight 3 -> 2", &G::backlight, &G::setBacklight, 0x5070, 0, 8, 3, 2, 2},
    {"backlight time 30", &G::backlightTimeSeconds, &G::setBacklightTimeSeconds, 0x5071, 0, 8, 30,
     30, 30},
    {"backlight time 2 -> 5", &G::backlightTimeSeconds, &G::setBacklightTimeSeconds, 0x5071, 0, 8,
     2, 5, 5},
    {"backlight time 61 -> 5", &G::backlightTimeSeconds, &G::setBacklightTimeSeconds, 0x5071, 0, 8,
     61, 5, 5},
    {"vox level max", &G::voxLevel, &G::setVoxLevel, 0x5072, 0, 8, 9, 8, 8},
    {"vox delay min", &G::voxDelayTenths, &G::setVoxDelayTenths, 0x5073, 0, 8, 2, 3, 3},
    {"vox delay max", &G::voxDelayTenths, &G::setVoxDelayTenths, 0x5073, 0, 8, 51, 50, 50},
    {"time-out 97", &G::transmitTimeout, &G::setTransmitTimeout, 0x5075, 0, 8, 97, 97, 97},
    {"time-out 98 -> 97", &G::transmitTimeout, &G::setTransmitTimeout, 0x5075, 0, 8, 98, 97, 97},
    {"pre-alert max", &G::timeoutPreAlertSeconds, &G::setTimeoutPreAlertSeconds, 0x5076, 0, 8, 11,
     10, 10},
    {"re-key max", &G::timeoutRekeySeconds, &G::setTimeoutRekeySeconds, 0x5077, 0, 8, 61, 60, 60},
    {"reset max", &G::timeoutResetSeconds, &G::setTimeoutResetSeconds, 0x5078, 0, 8, 300, 255, 255},
    {"boot screen 0", &G::bootScreen, &G::setBootScreen, 0x51ab, 0, 2, 0, 0, 0},
    {"boot screen 2 -> 1", &G::bootScreen, &G::setBootScreen, 0x51ab, 0, 2, 2, 1, 1},
    {"alias priority", &G::aliasShowPriority, &G::setAliasShowPriority, 0x51ab, 2, 1, 1, 1, 1},
    {"alias format", &G::aliasDataFormat, &G::setAliasDataFormat, 0x51ab, 4, 4, 9, 9, 9},
    {"alias format max", &G::aliasDataFormat, &G::setAliasDataFormat, 0x51ab, 4, 4, 16, 15, 15},
    {"aprs id type", &G::aprsIdType, &G::setAprsIdType, 0x5700, 1, 1, 1, 1, 1},
    {"aprs channel 1024", &G::aprsReportChannel, &G::setAprsReportChannel, 0x5701, 0, 16, 1024,
     1024, 1024},
    {"aprs channel 1025 -> 0", &G::aprsReportChannel, &G::setAprsReportChannel, 0x5701, 0, 16, 1025,
     0, 0},
    {"aprs interval max", &G::aprsReportInterval, &G::setAprsReportInterval, 0x5703, 0, 8, 241, 240,
     240},
};

TEST(GeneralSettingsFields, NumberSettersClampAndKeepOtherBits) {
    // Both fills run every row, so the bits a setter must keep are once all clear and once all
    // set; a setter rewriting its whole byte fails one of the two.
    for (const std::uint8_t fill : {0x00, 0xff}) {
        for (const auto& c : kNumberCases) {
            SCOPED_TRACE(std::string(c.name) + (fill ? " on 0xff" : " on 0x00"));
            CodeplugImage image = filledImage(fill);
            // In a 0xff image the battery save bits at 0x5003 read 7, and the preamble minimum
            // depends on that mode, so the rows' 120 ms floor needs mode 0.
            if (c.set == &G::setTransmitPreambleMs) {
                image.setBits(0x5003, 5, 3, 0);  // battery save off: 120 ms minimum
            }
            // Copy used to compare untouched bits and bytes afterwards.
            const CodeplugImage before = image;
            const G s(image);
            (s.*c.set)(c.input);
            if (c.width == 16) {
                EXPECT_EQ(image.u16le(c.offset), c.stored);
            } else {
                EXPECT_EQ(image.bits(c.offset, c.shift, c.width), c.stored);
                // E.g. battery save has width 3 and shift 5, giving mask 0xe0; the low five bits
                // of 0x5003 must then equal the copy's.
                const unsigned mask = ((1U << c.width) - 1U) << c.shift;
                EXPECT_EQ(image.u8(c.offset) & ~mask & 0xffU, before.u8(c.offset) & ~mask & 0xffU);
            }
            EXPECT_EQ((s.*c.get)(), c.read);
            // Nothing but the field's own bytes changes.
            for (const std::size_t at : settings_test::changedOffsets(before, image)) {
                EXPECT_TRUE(at == c.offset || (c.width == 16 && at == c.offset + 1))
                    << std::hex << at;
            }
        }
    }
}

TEST(GeneralSettingsFields, PreambleMinimumFollowsBatterySaveMode) {
    // minimumMs is the floor reported per battery save mode; storedForLow is the raw byte written
    // for a 120 ms request, (minimum − 120) / 60, so 420 ms gives 5.
    const struct {
        unsigned mode;
        unsigned minimumMs;
        unsigned storedForLow;
    } cases[] = {{0, 120, 0}, {1, 120, 0}, {2, 240, 2}, {3, 420, 5}};
    for (const auto& c : cases) {
        CodeplugImage image;
        const GeneralSettings s(image);
        // Mode is set first because setTransmitPreambleMs clamps against the mode already in the
        // image.
        s.setBatterySaveMode(c.mode);
        EXPECT_EQ(s.transmitPreambleMinimumMs(), c.minimumMs);
        // 120 ms is below the floor for modes 2 and 3, so it is raised there and stays raw 0 for
        // modes 0 and 1.
        s.setTransmitPreambleMs(120);
        EXPECT_EQ(image.u8(0x5043), c.storedForLow) << "mode " << c.mode;
    }
}

TEST(GeneralSettingsRepair, PreambleIsRaisedToTheBatteryModeMinimum) {
    const struct {
        unsigned mode;
        std::uint8_t stored;
        std::uint8_t repaired;
        unsigned shownMs;
    } cases[] = {
        {3, 1, 5, 420}, {2, 1, 2, 240}, {1, 1, 1, 180}, {3, 7, 7, 540}, {0, 0, 0, 120},
    };
    for (const auto& c : cases) {
        CodeplugImage image;
        // A zone count within the 1 to 250 that the zone repair cases keep.
        image.setU8(0x6000, 1);
        const GeneralSettings s(image);
        s.setBatterySaveMode(c.mode);
        // The raw byte is written after the mode, past the setter's clamp, so repair() meets a
        // value below the floor.
        image.setU8(0x5043, c.stored);
        // Repair raises the byte to the mode's floor and keeps larger ones: mode 3 raises 1 to 5
        // (420 ms) but keeps 7 (540 ms); mode 1 keeps 1, shown as 120 + 60 = 180 ms.
        s.repair();
        EXPECT_EQ(image.u8(0x5043), c.repaired) << "mode " << c.mode;
        EXPECT_EQ(s.transmitPreambleMs(), c.shownMs);
    }
}

TEST(GeneralSettingsRepair, BacklightAndCurrentZone) {
    const struct {
        // Raw zone count (0x6000), current zone (0x5000) and backlight (0x5070) before repair,
        // then the bytes expected after.
        std::uint8_t zoneCount, zone, backlight;
        std::uint8_t wantCount, wantZone, wantBacklight;
    } cases[] = {
        {5, 7, 1, 5, 1, 1},     // zone beyond the count
        {5, 5, 2, 5, 5, 2},     // valid
        {5, 0, 3, 5, 1, 2},     // zone 0, backlight too high
        {0, 3, 0xff, 1, 1, 2},  // count repaired first
        {251, 2, 0, 1, 1, 0},   // count above 250
        {250, 250, 0, 250, 250, 0},
    };
    for (const auto& c : cases) {
        CodeplugImage image;
        image.setU8(0x6000, c.zoneCount);
        image.setU8(0x5000, c.zone);
        image.setU8(0x5070, c.backlight);
        // A zone beyond the count becomes 1, not the count: zone 7 with count 5 gives 1. Backlight
        // above 2 becomes 2, for 3 and for 0xff alike.
        GeneralSettings(image).repair();
        EXPECT_EQ(image.u8(0x6000), c.wantCount);
        EXPECT_EQ(image.u8(0x5000), c.wantZone);
        EXPECT_EQ(image.u8(0x5070), c.wantBacklight);
    }
}

void makeChannel(CodeplugImage& image, std::size_t index, unsigned type) {
    // Puts the type into the top two bits (shift 6, width 2) of byte 8 of the channel record,
    // keeping the record's other bits.
    image.setBits(regions::channelOffset(index) + 8, 6, 2, type);
}

TEST(GeneralSettingsRepair, AprsReportChannelMustNameAnExistingDigitalChannel) {
    const struct {
        unsigned stored;
        // Only 2 survives, the number of the digital channel at index 1, so the field counts
        // channels from 1 with 0 meaning none; analog, third-type, beyond-count and over-range
        // numbers all become 0.
        unsigned kept;
    } cases[] = {{0, 0}, {2, 2}, {1, 0}, {3, 0}, {4, 0}, {1024, 0}, {1025, 0}, {0xffff, 0}};
    for (const auto& c : cases) {
        CodeplugImage image;
        // Three channels in use; index 3 is digital but outside this count, which is why 4 is
        // refused.
        image.setU16le(regions::kChannelCount, 3);
        makeChannel(image, 0, 0);  // analog
        makeChannel(image, 1, 1);  // digital
        makeChannel(image, 2, 2);  // third type
        makeChannel(image, 3, 1);  // digital but beyond the count
        image.setU8(0x6000, 1);
        image.setU16le(0x5701, static_cast<std::uint16_t>(c.stored));
        GeneralSettings(image).repair();
        EXPECT_EQ(image.u16le(0x5701), c.kept) << c.stored;
    }
}

TEST(GeneralSettingsIdentity, RadioIdRebuildsTheRadioAddress) {
    CodeplugImage image;
    // The network byte at 0x5440 is copied as the fourth byte of the address at 0x5430.
    image.setU8(0x5440, 10);
    const GeneralSettings s(image);
    ASSERT_TRUE(s.setRadioId(1234567));
    // 1234567 is 0x12d687, stored little-endian in three bytes with a zero fourth byte.
    EXPECT_EQ(bytesAt(image, 0x5030, 4), bytesOf({0x87, 0xd6, 0x12, 0x00}));
    EXPECT_EQ(bytesAt(image, 0x5430, 4), bytesOf({0x87, 0xd6, 0x12, 0x0a}));
    EXPECT_EQ(s.radioId(), 1234567U);
}

TEST(GeneralSettingsIdentity, OutOfRangeNetworkNumberBecomesTenWithTheId) {
    // 0, 127 and 255 are all replaced by 10 in both the network byte and the address, while 126
    // below is kept; the check runs whenever the id is set.
    for (const std::uint8_t network : {0, 127, 255}) {
        CodeplugImage image;
        image.setU8(0x5440, network);
        ASSERT_TRUE(GeneralSettings(image).setRadioId(5));
        EXPECT_EQ(image.u8(0x5440), 10);
        EXPECT_EQ(bytesAt(image, 0x5430, 4), bytesOf({5, 0, 0, 10}));
    }
    CodeplugImage image;
    image.setU8(0x5440, 126);
    image.setU8(0x5434, 0x77);  // the server address stays
    // 0x010203 gives id bytes 3, 2, 1, then network 126, then the untouched 0x77.
    ASSERT_TRUE(GeneralSettings(image).setRadioId(0x010203));
    EXPECT_EQ(bytesAt(image, 0x5430, 5), bytesOf({3, 2, 1, 126, 0x77}));
}

TEST(GeneralSettingsIdentity, IdsOutsideTheRangeAreRefused) {
    using Setter = bool (GeneralSettings::*)(std::uint32_t) const;
    const struct {
        const char* name;
        Setter set;
        std::size_t offset;
    } fields[] = {
        {"radio", &GeneralSettings::setRadioId, 0x5030},
        {"lowest", &GeneralSettings::setLowestRadioId, 0x51b2},
        {"highest", &GeneralSettings::setHighestRadioId, 0x51b5},
        {"aprs target", &GeneralSettings::setAprsTargetId, 0x5704},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // A 0x11 fill makes any write by a refused call show up as a changed byte.
        CodeplugImage image = filledImage(0x11);
        const GeneralSettings s(image);
        const CodeplugImage before = image;
        EXPECT_FALSE((s.*f.set)(0));
        // One past the largest id accepted below, so all four fields allow 1 to 16776415.
        EXPECT_FALSE((s.*f.set)(16776416));
        EXPECT_FALSE((s.*f.set)(0xffffffff));
        // Refused calls return false and write nothing anywhere in the image.
        EXPECT_EQ(image, before);
        EXPECT_TRUE((s.*f.set)(16776415));
        // Ids are stored as three little-endian bytes at the field's offset.
        EXPECT_EQ(image.u24le(f.offset), 16776415U);
        EXPECT_TRUE((s.*f.set)(1));
        EXPECT_EQ(image.u24le(f.offset), 1U);
    }
}

TEST(GeneralSettingsIdentity, AliasesAreSixteenByteTexts) {
    using Get = std::string (GeneralSettings::*)() const;
    using Set = void (GeneralSettings::*)(std::string_view) const;
    const struct {
        Get get;
        Set set;
        std::size_t offset;
    } fields[] = {
        {&GeneralSettings::radioAlias1, &GeneralSettings::setRadioAlias1, 0x5180},
        {&GeneralSettings::radioAlias2, &GeneralSettings::setRadioAlias2, 0x51c0},
        {&GeneralSettings::radioAlias3, &GeneralSettings::setRadioAlias3, 0x51d0},
    };
    for (const auto& f : fields) {
        CodeplugImage image = filledImage(0xee);
        const GeneralSettings s(image);
        (s.*f.set)("ABCDEFGHIJKLMNOPQR");
        EXPECT_EQ((s.*f.get)(), "ABCDEFGHIJKLMNOP");
        EXPECT_EQ(image.u8(f.offset + 16), 0xee);  // nothing past the field
        (s.*f.set)("");
        EXPECT_EQ((s.*f.get)(), "");
        EXPECT_EQ(image.u8(f.offset), 0);
        EXPECT_EQ(image.u8(f.offset + 1), 'B');  // an empty text clears the first byte only
    }
}

TEST(GeneralSettingsIdentity, PasswordsKeepDigitsAndLocksClearThem) {
    using Text = std::string (GeneralSettings::*)() const;
    using SetText = void (GeneralSettings::*)(std::string_view) const;
    using SetLock = void (GeneralSettings::*)(bool) const;
    const struct {
        Text get;
        SetText set;
        SetLock lock;
        std::size_t offset;
    } fields[] = {
        {&G::radioPassword, &G::setRadioPassword, &G::setRadioPasswordLock, 0x5191},
        {&G::programmingWritePassword, &G::setProgrammingWritePassword, &G::setProgrammingWriteLock,
         0x519b},
        {&G::programmingReadPassword, &G::setProgrammingReadPassword, &G::setProgrammingReadLock,
         0x51a3},
    };
    for (const auto& f : fields) {
        CodeplugImage image = filledImage(0xee);
        const GeneralSettings s(image);
        (s.*f.set)("12a34567890");
        EXPECT_EQ((s.*f.get)(), "12345678");
        // The byte after the 8-byte field keeps the 0xee fill.
        EXPECT_EQ(image.u8(f.offset + 8), 0xee);
        (s.*f.set)("42");
        // Shorter passwords are padded with zero bytes, so no old digits stay behind.
        EXPECT_EQ(bytesAt(image, f.offset, 8), bytesOf({'4', '2', 0, 0, 0, 0, 0, 0}));
        (s.*f.set)("");
        EXPECT_EQ(bytesAt(image, f.offset, 8), std::vector<std::uint8_t>(8, 0));

        // Switching the lock either way clears the password, typed or not.
        (s.*f.set)("1234");
        (s.*f.lock)(true);
        EXPECT_EQ(bytesAt(image, f.offset, 8), std::vector<std::uint8_t>(8, 0));
        // Digits written straight into the image, so clearing on unlock doesn't depend on the
        // setter having stored them.
        image.fill(f.offset, 8, '9');
        (s.*f.lock)(false);
        EXPECT_EQ(bytesAt(image, f.offset, 8), std::vector<std::uint8_t>(8, 0));
    }
}

TEST(GeneralSettingsFields, TransmitTimeoutSeconds) {
    // Raw 0 maps to 0 s; from 1 on, each step adds 5 s to 15 s, so 12 gives 15 + 11 × 5 = 70 and
    // 97 gives 495.
    EXPECT_EQ(transmitTimeoutSeconds(0), 0U);
    EXPECT_EQ(transmitTimeoutSeconds(1), 15U);
    EXPECT_EQ(transmitTimeoutSeconds(12), 70U);
    EXPECT_EQ(transmitTimeoutSeconds(97), 495U);
}

// Every byte the general settings page of a new image decides.
std::vector<DefaultByte> generalDefaults() {
    // push_back rows give offset, value, then the mask of bits the builder decides; e.g. 0x5002
    // value 0x05 under mask 0x0d sets scrambler on (bit 0) and tail reversal 1 (bits 2 and 3).
    std::vector<DefaultByte> d;
    using settings_test::addBytes;
    addBytes(d, 0x5000, {1});
    d.push_back({0x5002, 0x05, 0x0d});
    addBytes(d, 0x5003, {0});
    addBytes(d, 0x5004, {0x00, 0x00, 0x00, 0x40});  // U low 400
    addBytes(d, 0x5008, {0x00, 0x00, 0x00, 0x52});  // U high 520
    addBytes(d, 0x500c, {1});
    d.push_back({0x500d, 0x10, 0x13});
    addBytes(d, 0x500e, {5});
    addBytes(d, 0x5010, {'2', '0', '2', '6', '-', '0', '3', '-', '0', '5', 0, 0});
    // 0x37 is 55, the raw form of a 60 s auto-lock delay.
    addBytes(d, 0x5020, {0x37, 0x08});
    addBytes(d, 0x5024, {0x00, 0x00, 0x60, 0x13});  // V low 136
    addBytes(d, 0x5028, {0x00, 0x00, 0x40, 0x17});  // V high 174
    addBytes(d, 0x5030, {1, 0, 0, 0});
    // 8 steps of 5 tenths, read back as 40 tenths.
    addBytes(d, 0x5039, {8});
    // Activation wait 360 ms (raw 3) and 2 retransmissions.
    addBytes(d, 0x503c, {3, 2});
    // 0x5041 is 0x28, bits 5 and 3: radio check and call alert decode on, radio kill (bit 6) off;
    // 0x5043 is 8, a 600 ms preamble.
    addBytes(d, 0x5040, {0x25, 0x28, 1, 8, 0});
    d.push_back({0x5052, 0x80, 0x80});
    d.push_back({0x5053, 0x00, 0x80});
    addBytes(d, 0x5054, {0, 1, 2, 0x5f});
    // Backlight 1, backlight time 5 s, vox level 1 and vox delay 0x1e, read as 30 tenths.
    addBytes(d, 0x5070, {1, 5, 1, 0x1e});
    d.push_back({0x5074, 0x00, 0x01});
    // Transmit timeout 12, which is 70 s.
    addBytes(d, 0x5075, {0x0c, 0, 0, 0});
    d.push_back({0x5080, 0x00, 0x01});
    for (std::size_t offset = 0x5100; offset <= 0x510f; ++offset) {
        d.push_back({offset, 0x7f, 0x7f});
    }
    addBytes(d, 0x5110, {4});
    addBytes(d, 0x5149, {0});
    addBytes(d, 0x5150, {5, 6, 7, 0, 0x0c, 0, 4, 0x0c, 0, 9, 0, 0x17, 0, 7});
    d.push_back({0x5160, 0x00, 0x01});
    addBytes(d, 0x5180, {0});  // alias 1: an empty text clears its first byte
    addBytes(d, 0x5190, {0});
    addBytes(d, 0x5191, {0, 0, 0, 0, 0, 0, 0, 0});  // passwords are zero-padded
    addBytes(d, 0x5199, {0, 0});
    addBytes(d, 0x519b, {0, 0, 0, 0, 0, 0, 0, 0});
    addBytes(d, 0x51a3, {0, 0, 0, 0, 0, 0, 0, 0});
    addBytes(d, 0x51ab, {0x01});
    addBytes(d, 0x51b0, {0x00, 0x00, 0x01, 0x00, 0x00, 0xdf, 0xfc, 0xff});
    addBytes(d, 0x51c0, {0});
    addBytes(d, 0x51d0, {0});
    // Bit 0 of 0x5200 set: GPS on.
    d.push_back({0x5200, 0x01, 0x01});
    return d;
}

// Uses the shared fixture for its lang_ member.
class GeneralSettingsDefaults : public settings_test::SettingsTest {};

TEST_F(GeneralSettingsDefaults, WritesExactlyTheListedBytes) {
    // The same four band edges as the bytes at 0x5004, 0x5008, 0x5024 and 0x5028 in the list.
    const codec::BandLimits limits{40000000, 52000000, 13600000, 17400000};
    // With three fills, a listed byte that matches by chance in one fill still fails in another
    // unless the builder writes it.
    for (const std::uint8_t fill : {0x00, 0xff, 0x5a}) {
        settings_test::expectDefaults(fill, generalDefaults(), [&](CodeplugImage& image) {
            buildGeneralSettingsDefaults(image, limits, lang_, settings_test::kCreated);
        });
    }
}

TEST_F(GeneralSettingsDefaults, ShowsTheDocumentedValues) {
    CodeplugImage image;
    // Value-initialized band limits; none of the values checked below are band edges.
    buildGeneralSettingsDefaults(image, codec::BandLimits{}, lang_, settings_test::kCreated);
    const GeneralSettings s(image);
    EXPECT_EQ(s.radioId(), 1U);
    EXPECT_EQ(s.currentZone(), 1U);
    EXPECT_TRUE(s.scrambler());
    EXPECT_EQ(s.tailReversal(), 1U);
    EXPECT_EQ(s.carrierSquelchLevel(), 1U);
    EXPECT_EQ(s.doubleHomeChannelMode(), 1U);
    EXPECT_EQ(s.dualWatchHangTime(), 5U);
    EXPECT_EQ(s.keypadAutoLockDelaySeconds(), 60U);
    EXPECT_EQ(s.callHoldTimeTenths(), 40U);
    EXPECT_EQ(s.activationWaitTimeMs(), 360U);
    EXPECT_EQ(s.activationRetransmissions(), 2U);
    EXPECT_TRUE(s.radioCheckDecode());
    EXPECT_TRUE(s.callAlertDecode());
    EXPECT_FALSE(s.radioKillDecode());
    EXPECT_EQ(s.remoteMonitorDuration(), 1U);
    // Raw 8 read as 120 + 60 × 8.
    EXPECT_EQ(s.transmitPreambleMs(), 600U);
    EXPECT_EQ(s.backlight(), 1U);
    EXPECT_EQ(s.backlightTimeSeconds(), 5U);
    EXPECT_EQ(s.voxDelayTenths(), 30U);
    EXPECT_EQ(s.transmitTimeout(), 12U);
    EXPECT_EQ(transmitTimeoutSeconds(s.transmitTimeout()), 70U);
    EXPECT_EQ(s.bootScreen(), 1U);
    EXPECT_TRUE(s.gps());
    EXPECT_EQ(s.lowestRadioId(), 1U);
    // The default upper bound is the largest id the setters accept.
    EXPECT_EQ(s.highestRadioId(), kMaxRadioId);
    EXPECT_FALSE(s.radioPasswordLock());
    EXPECT_EQ(s.radioAlias1(), "");
    EXPECT_EQ(s.radioPassword(), "");
}

TEST(GeneralSettingsRobustness, AnyImageContent) {
    // Kinds 0 and 1 use fixed fills; 2 to 5 use randomImage with the kind as its argument.
    for (int kind = 0; kind < 6; ++kind) {
        CodeplugImage image = kind == 0   ? filledImage(0x00)
                              : kind == 1 ? filledImage(0xff)
                                          : settings_test::randomImage(static_cast<unsigned>(kind));
        const GeneralSettings s(image);
        // Repair must cope with any content, and the reads and the preamble setter must not throw
        // after it.
        EXPECT_NO_THROW({
            s.repair();
            (void)s.radioPassword();
            (void)s.radioAlias1();
            (void)s.transmitPreambleMs();
            s.setTransmitPreambleMs(0);
        });
        // After repair the zone lies between 1 and the zone count at 0x6000, the backlight is at
        // most 2 and the APRS channel number is within the 16-bit channel count.
        EXPECT_GE(s.currentZone(), 1U);
        EXPECT_LE(s.currentZone(), image.u8(0x6000));
        EXPECT_LE(s.backlight(), 2U);
        EXPECT_LE(s.aprsReportChannel(), image.u16le(regions::kChannelCount));
    }
}

}  // namespace
}  // namespace dmrcps
