/*
 * Checks the GPS table and the network settings held in the codeplug image: byte layout, clamping
 * of typed values, repair of stored ones, defaults, and adding and removing GPS entries. GPS
 * records are 16 bytes each from 0x5500, sixteen of them, with a count byte at 0x5600. The network
 * fields lie between 0x5430 and 0x5482. Most tests fill the image with a marker byte first and
 * check that only the intended bytes change, using helpers from the settings fixture.
 */
#include "codeplug/accessories.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "codeplug/settings_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using settings_test::bytesAt;
using settings_test::bytesOf;
using settings_test::DefaultByte;
using settings_test::filledImage;

// The fixture supplies lang_, which is passed to each name setter and to the default builders.
class GpsTest : public settings_test::SettingsTest {};

TEST_F(GpsTest, RecordFieldsAtTheirOffsets) {
    for (const std::size_t i : {0U, 1U, 15U}) {
        CodeplugImage image = filledImage(0xee);
        const GpsRecord r = GpsTable(image).at(i);
        // Record i begins 16 bytes after record i−1, so record 15 begins at 0x55f0.
        const std::size_t base = 0x5500 + 16 * i;
        EXPECT_EQ(r.offset(), base);
        r.setName("ABCDEFGHIJK", lang_);
        r.setTimeZone(30);
        r.setRevertChannel(0x0203);
        r.setReportIntervalSeconds(90);
        ASSERT_TRUE(r.setTargetId(0x040506));
        // Layout: name in bytes 0–8 (the 11 letters are cut to 9) and time zone at 9. Revert
        // channel sits at 10–11, low byte first. Interval is at 12 in 30-second steps (90 s gives
        // 3). Target ID is at 13–15, low byte first.
        EXPECT_EQ(bytesAt(image, base, 16), bytesOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',
                                                     30, 0x03, 0x02, 3, 0x06, 0x05, 0x04}));
        EXPECT_EQ(r.name(), "ABCDEFGHI");
        EXPECT_EQ(r.timeZone(), 30U);
        EXPECT_EQ(r.revertChannel(), 0x0203U);
        EXPECT_EQ(r.reportIntervalSeconds(), 90U);
        EXPECT_EQ(r.targetId(), 0x040506U);
        // The 0xee fill on either side shows the writes stay inside the record.
        if (i > 0) {
            EXPECT_EQ(image.u8(base - 1), 0xee);
        }
        if (i < 15) {
            EXPECT_EQ(image.u8(base + 16), 0xee);
        }
    }
    CodeplugImage image;
    // Index 16 is one past the last record.
    EXPECT_THROW(GpsTable(image).at(16), std::out_of_range);
}

TEST_F(GpsTest, FieldClamps) {
    CodeplugImage image;
    const GpsRecord r = GpsTable(image).at(3);
    // A revert channel above 1024 is stored as 0, not clamped to 1024.
    const struct {
        unsigned channel, storedChannel;
    } channels[] = {{0, 0}, {1024, 1024}, {1025, 0}, {65535, 0}};
    for (const auto& c : channels) {
        r.setRevertChannel(c.channel);
        EXPECT_EQ(r.revertChannel(), c.storedChannel) << c.channel;
    }
    // The interval is stored as whole 30-second steps rounded down and capped at 240: 59 gives 1,
    // and 7230 gives 240, the same as 7200.
    const struct {
        unsigned seconds, stored;
    } intervals[] = {{0, 0}, {29, 0}, {30, 1}, {59, 1}, {7200, 240}, {7230, 240}, {100000, 240}};
    for (const auto& c : intervals) {
        r.setReportIntervalSeconds(c.seconds);
        EXPECT_EQ(image.u8(r.offset() + 12), c.stored) << c.seconds;
    }
    ASSERT_TRUE(r.setTargetId(7));
    // Target IDs run from 1 to 16776415; a value outside returns false and leaves the earlier 7 in
    // place.
    EXPECT_FALSE(r.setTargetId(0));
    EXPECT_FALSE(r.setTargetId(16776416));
    EXPECT_EQ(r.targetId(), 7U);
    EXPECT_TRUE(r.setTargetId(16776415));
}

TEST_F(GpsTest, NewImageHasSixteenEntriesAndCountOne) {
    std::vector<DefaultByte> expected;
    // The count byte becomes 1 whatever the image held before.
    expected.push_back({0x5600, 1});
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t base = 0x5500 + 16 * i;
        const std::string name = i == 0 ? "GPS 1" : "GPS 2";  // the count is 1 while naming
        for (std::size_t k = 0; k < 9; ++k) {
            expected.push_back(
                {base + k, static_cast<std::uint8_t>(k < name.size() ? name[k] : 0)});
        }
        // Bytes 9–15 of each entry: time zone 0x1b (27), revert channel 0, interval 1 (30 s) and
        // target ID i+1 over three bytes.
        settings_test::addBytes(expected, base + 9, {0x1b, 0, 0, 1, static_cast<int>(i + 1), 0, 0});
    }
    // The same expected bytes are checked after building over an image of zeros and over one of
    // 0xff.
    for (const std::uint8_t fill : {0x00, 0xff}) {
        settings_test::expectDefaults(fill, expected, [&](CodeplugImage& image) {
            buildGpsDefaults(image, codec::BandLimits{}, lang_);
        });
    }
}

TEST_F(GpsTest, DefaultNamesCompareEntriesBelowTheCount) {
    CodeplugImage image;
    const GpsTable table(image);
    // With count 3 only entries 0 to 2 take part, so "GPS 2" at entry 3 does not block that name.
    table.setCount(3);
    table.at(0).setName("GPS 1", lang_);
    table.at(1).setName("GPS 3", lang_);
    table.at(3).setName("GPS 2", lang_);  // beyond the count: not compared
    table.at(2).setName("", lang_);
    // An empty name gets the lowest "GPS n" not held by another entry below the count: 1 and 3 are
    // taken, so entry 2 becomes "GPS 2".
    EXPECT_EQ(table.at(2).name(), "GPS 2");
    // An entry is not compared with itself.
    table.at(0).setName("", lang_);
    EXPECT_EQ(table.at(0).name(), "GPS 1");
}

TEST_F(GpsTest, CountIsRepairedWhenRead) {
    // Stored counts outside 1..16 read as 1, and reading writes the repaired value back, as the
    // second check shows.
    const struct {
        std::uint8_t stored, count;
    } cases[] = {{0, 1}, {1, 1}, {16, 16}, {17, 1}, {0xff, 1}};
    for (const auto& c : cases) {
        CodeplugImage image;
        image.setU8(0x5600, c.stored);
        EXPECT_EQ(GpsTable(image).count(), c.count);
        EXPECT_EQ(image.u8(0x5600), c.count);
    }
    CodeplugImage image;
    // setCount clamps instead: 40 becomes 16 and 0 becomes 1.
    GpsTable(image).setCount(40);
    EXPECT_EQ(image.u8(0x5600), 16);
    GpsTable(image).setCount(0);
    EXPECT_EQ(image.u8(0x5600), 1);
}

TEST_F(GpsTest, AddAppendsANewEntryUpToSixteen) {
    CodeplugImage image;
    buildGpsDefaults(image, codec::BandLimits{}, lang_);
    const GpsTable table(image);
    table.at(1).setName("Other", lang_);
    table.at(1).setTimeZone(3);
    // Adding resets the next entry past the count, so the "Other" name and time zone 3 written
    // there are replaced by defaults: GPS 2, zone 27, target 2, 30 s.
    ASSERT_TRUE(addGpsRecord(image, lang_));
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(table.at(1).name(), "GPS 2");
    EXPECT_EQ(table.at(1).timeZone(), 27U);
    EXPECT_EQ(table.at(1).targetId(), 2U);
    EXPECT_EQ(table.at(1).reportIntervalSeconds(), 30U);
    while (table.count() < 16) {
        ASSERT_TRUE(addGpsRecord(image, lang_));
    }
    EXPECT_EQ(table.at(15).name(), "GPS 16");
    // Copy kept so the refused seventeenth add can be shown to leave every byte as it was.
    const CodeplugImage full = image;
    EXPECT_FALSE(addGpsRecord(image, lang_));
    EXPECT_EQ(image, full);
}

TEST_F(GpsTest, RemoveShiftsLaterEntriesDown) {
    CodeplugImage image;
    const GpsTable table(image);
    table.setCount(3);
    for (std::size_t i = 0; i < 4; ++i) {
        // Each record gets its own byte value so moves can be seen: entry i is all 0x10+i.
        image.fill(0x5500 + 16 * i, 16, static_cast<std::uint8_t>(0x10 + i));
    }
    // Removing entry 1 moves entry 2 into its place and lowers the count from 3 to 2; entry 3,
    // outside the count, is not moved.
    ASSERT_TRUE(removeGpsRecord(image, 1));
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(bytesAt(image, 0x5500, 16), std::vector<std::uint8_t>(16, 0x10));
    EXPECT_EQ(bytesAt(image, 0x5510, 16), std::vector<std::uint8_t>(16, 0x12));
    EXPECT_EQ(bytesAt(image, 0x5530, 16), std::vector<std::uint8_t>(16, 0x13));  // beyond: kept

    EXPECT_FALSE(removeGpsRecord(image, 2));  // not below the count
    ASSERT_TRUE(removeGpsRecord(image, 1));
    const CodeplugImage last = image;
    // The count never drops below 1, so the one remaining entry cannot be removed.
    EXPECT_FALSE(removeGpsRecord(image, 0));  // the last entry stays
    EXPECT_EQ(image, last);
}

TEST_F(GpsTest, RevertChannelMustNameAnExistingDigitalChannel) {
    // The stored value is a channel number counting from one, and 0 is kept as is. 1 names channel
    // 0, which is digital and kept. 2 names the analog channel and 3 a channel beyond the count;
    // both are reset to 0, as are 1024 and 1025.
    const struct {
        unsigned stored, kept;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {1024, 0}, {1025, 0}};
    for (const auto& c : cases) {
        CodeplugImage image;
        image.setU16le(regions::kChannelCount, 2);
        image.setBits(regions::channelOffset(0) + 8, 6, 2, 1);  // digital
        image.setBits(regions::channelOffset(1) + 8, 6, 2, 0);  // analog
        image.setBits(regions::channelOffset(2) + 8, 6, 2, 1);  // digital, beyond the count
        const GpsRecord r = GpsTable(image).at(0);
        // 0x550a is byte 10 of entry 0, its revert channel field.
        image.setU16le(0x550a, static_cast<std::uint16_t>(c.stored));
        r.repairRevertChannel();
        EXPECT_EQ(r.revertChannel(), c.kept) << c.stored;
    }
}

TEST(NetworkSettingsFields, RadioAddressIsForcedIntoRangeAndSetsTheServer) {
    const struct {
        // A first octet below 192 is raised to 192, and one above 222 is lowered to 222. A last
        // octet of 255 becomes 253, and 0 becomes 1. In every case the server gets the radio
        // address plus one in the last octet.
        Ipv4 typed, radio, server;
    } cases[] = {
        {{10, 0, 0, 5}, {192, 0, 0, 5}, {192, 0, 0, 6}},
        {{192, 168, 1, 255}, {192, 168, 1, 253}, {192, 168, 1, 254}},
        {{223, 1, 2, 0}, {222, 1, 2, 1}, {222, 1, 2, 2}},
        {{200, 10, 20, 30}, {200, 10, 20, 30}, {200, 10, 20, 31}},
    };
    for (const auto& c : cases) {
        CodeplugImage image;
        const NetworkSettings n(image);
        n.setRadioIp(c.typed);
        EXPECT_EQ(n.radioIp(), c.radio);
        EXPECT_EQ(n.serverIp(), c.server);
        // The address is stored with its last octet first.
        EXPECT_EQ(bytesAt(image, 0x5430, 4), bytesOf({c.radio.d, c.radio.c, c.radio.b, c.radio.a}));
    }
}

TEST(NetworkSettingsFields, ForwardToPcUsesTwoBits) {
    CodeplugImage image = filledImage(0xff);
    const NetworkSettings n(image);
    // The flag is the two low bits of 0x543c, and the 0xff fill sets both.
    EXPECT_FALSE(n.forwardToPc());  // 3 shows off
    n.setForwardToPc(false);
    // Off writes 0 and on writes 2 into those bits, leaving the other six bits at 1.
    EXPECT_EQ(image.u8(0x543c), 0xfc);
    n.setForwardToPc(true);
    EXPECT_EQ(image.u8(0x543c), 0xfe);
    EXPECT_TRUE(n.forwardToPc());
}

TEST(NetworkSettingsFields, RrsRadioIdChangesOnlyItsThreeBytes) {
    // Typed IDs below 1 become 1 and those above 16776415 become 16776415, including values beyond
    // 32 bits.
    const struct {
        std::int64_t typed;
        std::uint32_t stored;
    } cases[] = {{0, 1},
                 {-5, 1},
                 {1, 1},
                 {16776415, 16776415},
                 {16776416, 16776415},
                 {0x7fffffffffLL, 16776415},
                 {123456, 123456}};
    for (const auto& c : cases) {
        CodeplugImage image = filledImage(0x44);
        const CodeplugImage before = image;
        NetworkSettings(image).setRrsRadioId(c.typed);
        EXPECT_EQ(image.u24le(0x5450), c.stored);
        // Only the three ID bytes may differ; 0x5453, the first port's low byte right after them,
        // keeps the fill.
        for (const std::size_t at : settings_test::changedOffsets(before, image)) {
            EXPECT_TRUE(at >= 0x5450 && at <= 0x5452) << std::hex << at;
        }
        EXPECT_EQ(image.u8(0x5453), 0x44);
    }
}

TEST(NetworkSettingsFields, PortsAndCompanions) {
    // defaultPort gives 3002 to 3008 for ports 0 to 6.
    const unsigned defaults[] = {3002, 3003, 3004, 3005, 3006, 3007, 3008};
    for (std::size_t i = 0; i < kNetworkPortCount; ++i) {
        CodeplugImage image;
        const NetworkSettings n(image);
        EXPECT_EQ(NetworkSettings::defaultPort(i), defaults[i]);
        // Each port slot is 3 bytes from 0x5453: two for the port, low byte first, then a
        // companion byte. A port below 1024 or above 65535 is stored as the slot's default.
        n.setPort(i, 80);
        EXPECT_EQ(image.u16le(0x5453 + 3 * i), defaults[i]);
        n.setPort(i, 1024);
        EXPECT_EQ(n.port(i), 1024U);
        n.setPort(i, 65535);
        EXPECT_EQ(n.port(i), 65535U);
        n.setPort(i, 65536);
        EXPECT_EQ(n.port(i), defaults[i]);
        n.setPortCompanion(i, 127);
        EXPECT_EQ(image.u8(0x5455 + 3 * i), 127);
        // Companions from 95 to 127 are stored; 94 or 128 is replaced by 95+i.
        n.setPortCompanion(i, 94);
        EXPECT_EQ(n.portCompanion(i), 95 + i);
        n.setPortCompanion(i, 128);
        EXPECT_EQ(n.portCompanion(i), 95 + i);
        EXPECT_EQ(n.port(i), defaults[i]);  // the companion byte is its own
    }
    CodeplugImage image;
    // There are seven ports, so index 7 throws.
    EXPECT_THROW(NetworkSettings(image).setPort(7, 3000), std::out_of_range);
}

TEST(NetworkSettingsFields, NumbersAndTimes) {
    using Get = unsigned (NetworkSettings::*)() const;
    using Set = void (NetworkSettings::*)(unsigned) const;
    using N = NetworkSettings;
    // Each row names a getter and setter through member pointers, the field's offset, whether it
    // spans two bytes, and the typed, stored and read-back values.
    const struct {
        const char* name;
        Get get;
        Set set;
        std::size_t offset;
        bool wide;
        unsigned input, stored, read;
    } cases[] = {
        {"network 1", &N::networkNumber, &N::setNetworkNumber, 0x5440, false, 1, 1, 1},
        {"network 126", &N::networkNumber, &N::setNetworkNumber, 0x5440, false, 126, 126, 126},
        {"network 0", &N::networkNumber, &N::setNetworkNumber, 0x5440, false, 0, 10, 10},
        {"network 127", &N::networkNumber, &N::setNetworkNumber, 0x5440, false, 127, 10, 10},
        {"check 10", &N::radioCheckIntervalSeconds, &N::setRadioCheckIntervalSeconds, 0x5468, true,
         10, 10, 10},
        {"check 600", &N::radioCheckIntervalSeconds, &N::setRadioCheckIntervalSeconds, 0x5468, true,
         600, 600, 600},
        {"check 9", &N::radioCheckIntervalSeconds, &N::setRadioCheckIntervalSeconds, 0x5468, true,
         9, 60, 60},
        {"check 601", &N::radioCheckIntervalSeconds, &N::setRadioCheckIntervalSeconds, 0x5468, true,
         601, 60, 60},
        {"delayed 10 s", &N::rrsDelayedRegistrationSeconds, &N::setRrsDelayedRegistrationSeconds,
         0x5480, false, 10, 2, 10},
        {"delayed 120 s", &N::rrsDelayedRegistrationSeconds, &N::setRrsDelayedRegistrationSeconds,
         0x5480, false, 120, 24, 120},
        {"delayed 5 s", &N::rrsDelayedRegistrationSeconds, &N::setRrsDelayedRegistrationSeconds,
         0x5480, false, 5, 6, 30},
        {"delayed 125 s", &N::rrsDelayedRegistrationSeconds, &N::setRrsDelayedRegistrationSeconds,
         0x5480, false, 125, 6, 30},
        {"count 7", &N::rrsRegistrationCount, &N::setRrsRegistrationCount, 0x5481, false, 7, 1, 5},
        {"count 500", &N::rrsRegistrationCount, &N::setRrsRegistrationCount, 0x5481, false, 500,
         100, 500},
        {"count 4", &N::rrsRegistrationCount, &N::setRrsRegistrationCount, 0x5481, false, 4, 12,
         60},
        {"count 505", &N::rrsRegistrationCount, &N::setRrsRegistrationCount, 0x5481, false, 505, 12,
         60},
        {"interval 10", &N::rrsRegistrationIntervalSeconds, &N::setRrsRegistrationIntervalSeconds,
         0x5482, false, 10, 1, 10},
        {"interval 300", &N::rrsRegistrationIntervalSeconds, &N::setRrsRegistrationIntervalSeconds,
         0x5482, false, 300, 30, 300},
        {"interval 9", &N::rrsRegistrationIntervalSeconds, &N::setRrsRegistrationIntervalSeconds,
         0x5482, false, 9, 3, 30},
        {"interval 310", &N::rrsRegistrationIntervalSeconds, &N::setRrsRegistrationIntervalSeconds,
         0x5482, false, 310, 3, 30},
    };
    // Rules shown by the rows: network number 1–126, else 10; check interval 10–600 s, else 60.
    // Delayed registration is 10–120 s in 5 s steps, else 6 (30 s). Count is 5–500 stored divided
    // by 5 (7 gives 1, read as 5), else 12 (60). Registration interval is 10–300 s in 10 s steps,
    // else 3 (30 s).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeplugImage image = filledImage(0x99);
        const CodeplugImage before = image;
        const N n(image);
        (n.*c.set)(c.input);
        EXPECT_EQ(c.wide ? image.u16le(c.offset) : image.u8(c.offset), c.stored);
        EXPECT_EQ((n.*c.get)(), c.read);
        // Each setter may touch only its own one or two bytes of the 0x99 fill.
        for (const std::size_t at : settings_test::changedOffsets(before, image)) {
            EXPECT_TRUE(at == c.offset || (c.wide && at == c.offset + 1)) << std::hex << at;
        }
    }
}

TEST(NetworkSettingsFields, RepairOnShow) {
    CodeplugImage image = filledImage(0x00);
    // Port 0 at 1023 is below the minimum; port 1 at 1024 is the smallest valid value.
    image.setU16le(0x5453, 1023);
    image.setU16le(0x5456, 1024);
    image.setU16le(0x5465, 80);  // custom message port
    image.setU8(0x5455, 3);      // companion shown as 95, not rewritten
    // On zeros, the network number, RRS ID, port 0, the port at 0x5465 (slot 6) and the check
    // interval are reset; port 1 and the companion keep their bytes.
    NetworkSettings(image).repair();
    EXPECT_EQ(image.u8(0x5440), 10);
    EXPECT_EQ(image.u24le(0x5450), 1U);
    EXPECT_EQ(image.u16le(0x5453), 3002);
    EXPECT_EQ(image.u16le(0x5456), 1024);
    EXPECT_EQ(image.u16le(0x5465), 3008);
    EXPECT_EQ(image.u16le(0x5468), 60);
    EXPECT_EQ(image.u8(0x5455), 3);

    // On 0xff, port 0 reads 65535, which is in range and stays.
    CodeplugImage ones = filledImage(0xff);
    NetworkSettings(ones).repair();
    EXPECT_EQ(ones.u8(0x5440), 10);
    EXPECT_EQ(ones.u24le(0x5450), 1U);
    EXPECT_EQ(ones.u16le(0x5453), 65535);
    EXPECT_EQ(ones.u16le(0x5468), 60);
}

TEST(NetworkSettingsFields, AddressFromRadioId) {
    CodeplugImage image;
    image.setU8(0x5440, 44);
    image.setU8(0x5434, 0x55);
    NetworkSettings(image).setRadioIpFromId(0x123456);
    // ID 0x123456 fills the three low octets, stored first, and the network number 44 becomes the
    // top octet; the byte at 0x5434 after the address is untouched.
    EXPECT_EQ(bytesAt(image, 0x5430, 5), bytesOf({0x56, 0x34, 0x12, 44, 0x55}));
}

class NetworkDefaults : public settings_test::SettingsTest {};

TEST_F(NetworkDefaults, WritesExactlyTheListedBytes) {
    std::vector<DefaultByte> expected;
    using settings_test::addBytes;
    addBytes(expected, 0x5430, {0x01, 0x0a, 0xa8, 0xc0, 0x02, 0x0a, 0xa8, 0xc0});
    addBytes(expected, 0x5438, {0x00, 0xff, 0xff, 0xff});
    expected.push_back({0x543c, 0x00, 0x03});
    addBytes(expected, 0x5440, {10});
    addBytes(expected, 0x5450, {0x01, 0x00, 0x00});
    // The seventh port is built as 5000 here, while defaultPort(6) gives 3008.
    const unsigned ports[] = {3002, 3003, 3004, 3005, 3006, 3007, 5000};
    for (std::size_t i = 0; i < 7; ++i) {
        // Companions start at 0x5f, that is 95, and rise by one per slot.
        addBytes(expected, 0x5453 + 3 * i,
                 {static_cast<int>(ports[i] & 0xff), static_cast<int>(ports[i] >> 8),
                  static_cast<int>(0x5f + i)});
    }
    addBytes(expected, 0x5468, {0x3c, 0x00});
    // Stored 6, 12 and 3 read as 30 s, 60 registrations and 30 s.
    addBytes(expected, 0x5480, {6, 0x0c, 3});
    for (const std::uint8_t fill : {0x00, 0xff}) {
        settings_test::expectDefaults(fill, expected, [&](CodeplugImage& image) {
            buildNetworkDefaults(image, codec::BandLimits{}, lang_);
        });
    }
    CodeplugImage image;
    buildNetworkDefaults(image, codec::BandLimits{}, lang_);
    const NetworkSettings n(image);
    EXPECT_EQ(n.radioIp(), (Ipv4{192, 168, 10, 1}));
    EXPECT_EQ(n.serverIp(), (Ipv4{192, 168, 10, 2}));
    EXPECT_EQ(n.subnetMask(), (Ipv4{255, 255, 255, 0}));
    EXPECT_EQ(n.rrsDelayedRegistrationSeconds(), 30U);
    EXPECT_EQ(n.rrsRegistrationCount(), 60U);
    EXPECT_EQ(n.rrsRegistrationIntervalSeconds(), 30U);
}

TEST_F(GpsTest, AnyImageContent) {
    for (int kind = 0; kind < 6; ++kind) {
        // Kinds 0 and 1 are uniform fills; kinds 2 to 5 are random images seeded 502 to 505.
        CodeplugImage image = kind == 0   ? filledImage(0x00)
                              : kind == 1 ? filledImage(0xff)
                                          : settings_test::randomImage(500 + kind);
        const GpsTable table(image);
        ASSERT_NO_THROW({
            for (std::size_t i = 0; i < GpsTable::capacity(); ++i) {
                // Every slot, not just those below the count, is repaired and read. Then the last
                // counted entry is renamed, index 1000 and entry 0 are removed, and one entry is
                // added, all on unknown content.
                table.at(i).repairRevertChannel();
                (void)table.at(i).name();
            }
            table.at(table.count() - 1).setName("", lang_);
            NetworkSettings(image).repair();
            (void)removeGpsRecord(image, 1000);
            (void)removeGpsRecord(image, 0);
            (void)addGpsRecord(image, lang_);
        });
        // Whatever the image held, the count ends between 1 and 16.
        EXPECT_GE(table.count(), 1U);
        EXPECT_LE(table.count(), 16U);
    }
}

}  // namespace
}  // namespace dmrcps
