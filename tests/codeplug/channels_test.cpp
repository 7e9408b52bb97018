/*
 * Checks the channel record layer against a zeroed image: where each channel's 48-byte record,
 * 11-byte name and 2-byte contact entry sit, how the stored count is repaired, how each bit field
 * packs into its byte, and how revert channels and times are clamped. It also covers how
 * frequencies and tones convert to and from text, how default names are chosen, and how channels
 * are built, appended, reset and removed. The last tests feed setups and deletions to
 * normaliseChannels and check what it leaves, including that channels beyond the count stay
 * untouched.
 */
#include "codeplug/channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "channel_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ChannelsTest : public ChannelListsTest {
protected:
    // `n` channels, each named Ni (i from 1), with distinct contact entries.
    void makeChannels(std::size_t n) {
        // Sets the count before naming, so the name rules see all n channels; contact 100 + i and
        // colour code i % 16 give each record values that can still be traced after records move.
        const ChannelTable table(image_);
        table.setCount(n);
        for (std::size_t i = 0; i < n; ++i) {
            const ChannelRecord ch = table.at(i);
            ch.setName("N" + std::to_string(i + 1), lang_);
            ch.setContact(static_cast<unsigned>(100 + i));
            ch.setColourCode(static_cast<unsigned>(i % 16));
        }
    }
};

// Cases sit on both sides of each block edge: records 0-83 from 0x3010, 84-168 from 0xf000, with
// 169 at 0x10000; names in 11-byte slots from 0x4000 up to 371, from 0x1c000 for 372-743 and from
// 0x1d000 from 744; contact entries at 0x1e000 + 2 * index below 1024, e.g. 372 at 0x1e2e8.
// Indices 1024 and 1025 have no name field and their entries at 0x1effa and 0x1effc.
TEST_F(ChannelsTest, RecordNameAndContactEntryOffsets) {
    struct Case {
        std::size_t index;
        std::size_t record;
        std::size_t name;  // 0: no name
        std::size_t contact;
    };
    const Case cases[] = {
        {0, 0x3010, 0x4000, 0x1e000},
        {83, 0x3010 + 48 * 83, 0x4000 + 11 * 83, 0x1e0a6},
        {84, 0xf000, 0x4000 + 11 * 84, 0x1e0a8},
        {168, 0xffc0, 0x4000 + 11 * 168, 0x1e150},
        {169, 0x10000, 0x4000 + 11 * 169, 0x1e152},
        {371, 0xf000 + 0x3000 + 48 * 32, 0x4ff1, 0x1e2e6},
        {372, 0xf000 + 0x3000 + 48 * 33, 0x1c000, 0x1e2e8},
        {744, 0x16000 + 48 * 65, 0x1d000, 0x1e5d0},
        {1023, 0x1a0c0, 0x1d000 + 11 * 279, 0x1e7fe},
        {1024, 0x1bf9f, 0, 0x1effa},
        {1025, 0x1bfcf, 0, 0x1effc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ChannelRecord ch(image_, c.index);
        EXPECT_EQ(ch.offset(), c.record);
        // The colour code lands in byte 14 of the record, so this confirms the record offset
        // through a setter and not through offset() alone.
        ch.setColourCode(9);
        EXPECT_EQ(image_.u8(c.record + 14), 9);
        // Contact 0x2a5 is stored as bytes 0x20 0xa5: bits 8-11 in the high nibble of the first
        // byte, bits 0-7 in the second, and the low nibble holding the channel type copy, here 0.
        ch.setContact(0x2a5);
        EXPECT_EQ(bytesAt(c.contact, 2), (Bytes{0x20, 0xa5}));
        if (c.name != 0) {
            ch.setName("ABC", lang_);
            EXPECT_EQ(bytesAt(c.name, 4), (Bytes{'A', 'B', 'C', 0}));
        }
    }
}

// Setting a name on VFO A writes nothing readable, and the name slot of channel 1023 stays zero.
TEST_F(ChannelsTest, VfoRecordsHaveNoName) {
    const ChannelTable table(image_);
    table.vfoA().setName("X", lang_);
    EXPECT_EQ(table.vfoA().name(), "");
    EXPECT_EQ(table.vfoB().name(), "");
    EXPECT_EQ(image_.u8(regions::channelNameOffset(1023)), 0);
}

TEST_F(ChannelsTest, CountIsRepairedAndWrittenBack) {
    struct Case {
        std::uint16_t stored;
        std::size_t read;
    };
    // Stored 0 and values above 1024 read as 1, values 1 to 1024 read unchanged, and each read
    // writes the repaired value back; setCount applies the same rule, so 0 and 2000 both store 1.
    for (const Case c :
         {Case{0, 1}, Case{1025, 1}, Case{0xffff, 1}, Case{1, 1}, Case{1024, 1024}, Case{77, 77}}) {
        image_.setU16le(regions::kChannelCount, c.stored);
        EXPECT_EQ(ChannelTable(image_).count(), c.read) << c.stored;
        EXPECT_EQ(image_.u16le(regions::kChannelCount), c.read) << c.stored;
    }
    ChannelTable(image_).setCount(0);
    EXPECT_EQ(image_.u16le(regions::kChannelCount), 1);
    ChannelTable(image_).setCount(2000);
    EXPECT_EQ(image_.u16le(regions::kChannelCount), 1);
}

// Every bit field writes only its own bits and reads back what it wrote.
TEST_F(ChannelsTest, BitFieldsKeepTheOtherBits) {
    using Set = std::function<void(const ChannelRecord&, unsigned)>;
    using Get = std::function<unsigned(const ChannelRecord&)>;
    struct Field {
        const char* name;
        std::size_t byte;
        unsigned shift;
        unsigned width;
        Set set;
        Get get;
    };
// Builds a Field from the getter name, its setter, byte offset, bit shift and width; the getter
// lambda casts whatever type the getter returns to unsigned.
#define FIELD(NAME, SETTER, BYTE, SHIFT, WIDTH)                                                    \
    Field {                                                                                        \
#NAME, BYTE, SHIFT, WIDTH,                                                                 \
            [](const ChannelRecord& c,                                                             \
               unsigned v) { c.SETTER(v); }, [](const ChannelRecord&                               \
                                                    c) { return static_cast<unsigned>(c.NAME()); } \
    }
    const Field fields[] = {
        FIELD(rxOnly, setRxOnly, 8, 5, 1),
        FIELD(squelchLevel, setSquelchLevel, 8, 4, 1),
        FIELD(loneWorker, setLoneWorker, 8, 3, 1),
        FIELD(powerLevel, setPowerLevel, 8, 1, 2),
        FIELD(bandwidth, setBandwidth, 8, 0, 1),
        FIELD(autoStartScan, setAutoStartScan, 9, 7, 1),
        FIELD(scanList, setScanList, 9, 0, 6),
        FIELD(autoDetectTxMode, setAutoDetectTxMode, 10, 6, 2),
        FIELD(digitalTxAdmit, setDigitalTxAdmit, 10, 3, 3),
        FIELD(analogTxAdmit, setAnalogTxAdmit, 10, 0, 3),
        FIELD(emergencyAlarmIndication, setEmergencyAlarmIndication, 11, 7, 1),
        FIELD(emergencyAlarmAck, setEmergencyAlarmAck, 11, 6, 1),
        FIELD(emergencyCallIndication, setEmergencyCallIndication, 11, 5, 1),
        FIELD(emergencySystem, setEmergencySystem, 11, 0, 5),
        FIELD(autoDetectResetTime, setAutoDetectResetTime, 12, 0, 4),
        FIELD(privateCallConfirmed, setPrivateCallConfirmed, 13, 5, 1),
        FIELD(shortDataSignificanceBit, setShortDataSignificanceBit, 13, 4, 1),
        FIELD(accessPolicy, setAccessPolicy, 13, 1, 2),
        FIELD(talkAroundDualCapacity, setTalkAroundDualCapacity, 14, 5, 1),
        FIELD(timeSlot, setTimeSlot, 14, 4, 1),
        FIELD(colourCode, setColourCode, 14, 0, 4),
        FIELD(encryptionOn, setEncryptionOn, 15, 7, 1),
        FIELD(encryptionKey, setEncryptionKey, 15, 0, 6),
        FIELD(gpsSystem, setGpsSystem, 16, 0, 8),
        FIELD(rxGroupList, setRxGroupList, 17, 0, 6),
        FIELD(personality, setPersonality, 18, 0, 8),
        FIELD(preEmphasis, setPreEmphasis, 23, 7, 1),
        FIELD(deEmphasis, setDeEmphasis, 23, 6, 1),
        FIELD(scrambler, setScrambler, 23, 5, 1),
        FIELD(vox, setVox, 23, 4, 1),
        FIELD(dtmfSystem, setDtmfSystem, 23, 0, 4),
        FIELD(pttIdDisplay, setPttIdDisplay, 24, 7, 1),
        FIELD(rxSquelchMode, setRxSquelchMode, 24, 4, 3),
        FIELD(monitorSquelchMode, setMonitorSquelchMode, 24, 1, 3),
        FIELD(channelChangeSquelchMode, setChannelChangeSquelchMode, 24, 0, 1),
        FIELD(rxSignallingSystem, setRxSignallingSystem, 25, 4, 4),
        FIELD(txSignallingSystem, setTxSignallingSystem, 25, 0, 4),
        FIELD(talkAroundStatus, setTalkAroundStatus, 26, 5, 2),
        FIELD(talkAround, setTalkAround, 26, 4, 1),
        FIELD(signallingType, setSignallingType, 26, 0, 3),
        FIELD(frequencyStep, setFrequencyStep, 34, 4, 4),
        FIELD(autoResetMode, setAutoResetMode, 34, 0, 3),
    };
#undef FIELD
    const ChannelRecord ch(image_, 200);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // For powerLevel (shift 1, width 2) the mask is 0x06 and the value 2; on a 0xff background
        // the expected byte is 0xf9 | 0x04 = 0xfd, on 0x00 it is 0x04.
        const unsigned mask = ((1U << f.width) - 1) << f.shift;
        // A value with a zero bit inside the field shows up a setter that fills the whole field;
        // single-bit fields can only use 1.
        const unsigned value = f.width == 1 ? 1 : (1U << f.width) - 2;  // not all ones
        // The zero background catches stray bits being set, the 0xff background catches stray bits
        // being cleared.
        for (const std::uint8_t background : {std::uint8_t{0x00}, std::uint8_t{0xff}}) {
            image_.fill(ch.offset(), regions::kChannelSize, background);
            f.set(ch, value);
            EXPECT_EQ(image_.u8(ch.offset() + f.byte), (background & ~mask) | (value << f.shift));
            EXPECT_EQ(f.get(ch), value);
            for (std::size_t b = 0; b < regions::kChannelSize; ++b) {
                if (b != f.byte) {
                    ASSERT_EQ(image_.u8(ch.offset() + b), background) << "byte " << b;
                }
            }
        }
    }
}

TEST_F(ChannelsTest, RevertChannelsAndTimesAreClamped) {
    const ChannelRecord ch(image_, 3);
    struct Case {
        long in;
        unsigned revert;
        unsigned time;
    };
    // Revert channels keep 0 to 1024 and store 0 for anything else; the two times keep 1 to 255
    // and store 10 for anything else, including 0 and 256.
    for (const Case c : {Case{-1, 0, 10}, Case{0, 0, 10}, Case{1, 1, 1}, Case{255, 255, 255},
                         Case{256, 256, 10}, Case{1024, 1024, 10}, Case{1025, 0, 10}}) {
        SCOPED_TRACE(c.in);
        ch.setRrsRevertChannel(c.in);
        ch.setGpsRevertChannel(c.in);
        EXPECT_EQ(image_.u16le(ch.offset() + 27), c.revert);
        EXPECT_EQ(image_.u16le(ch.offset() + 29), c.revert);
        ch.setAutoResetTime(c.in);
        ch.setCallAnswerTime(c.in);
        EXPECT_EQ(image_.u8(ch.offset() + 32), c.time);
        EXPECT_EQ(image_.u8(ch.offset() + 33), c.time);
    }
    // A stored time of 0 reads as 10, and the read writes 10 back.
    image_.setU8(ch.offset() + 32, 0);
    image_.setU8(ch.offset() + 33, 0);
    EXPECT_EQ(ch.autoResetTime(), 10U);
    EXPECT_EQ(ch.callAnswerTime(), 10U);
    EXPECT_EQ(image_.u8(ch.offset() + 32), 10);
    EXPECT_EQ(image_.u8(ch.offset() + 33), 10);
}

TEST_F(ChannelsTest, ChannelTypeIsCopiedIntoTheContactEntry) {
    const ChannelRecord ch(image_, 5);
    ch.setContact(0x123);
    // kChannelDigital sets byte 8 to 0x40 and copies 1 into the low nibble of the contact entry's
    // first byte, 0x10 | 1 = 0x11, while contact() still returns 0x123.
    ch.setChannelType(kChannelDigital);
    EXPECT_EQ(image_.u8(ch.offset() + 8), 0x40);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(5), 2), (Bytes{0x11, 0x23}));
    EXPECT_EQ(ch.contact(), 0x123U);
    ch.setChannelType(2);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(5), 2), (Bytes{0x12, 0x23}));
    // Choosing a contact writes the whole entry.
    ch.setContact(0);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(5), 2), (Bytes{0x00, 0x00}));
    // Contact 800 is 0x320: high nibble 3, then 0x20, with the type nibble 0 because setContact
    // rewrote the whole entry.
    ch.setContact(800);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(5), 2), (Bytes{0x30, 0x20}));
    EXPECT_EQ(ch.contact(), 800U);
}

TEST_F(ChannelsTest, FrequenciesAndTones) {
    const ChannelRecord ch(image_, 0);
    ch.setRxFrequency("438.5");
    // Frequencies are eight BCD digits in 10 Hz units, least significant byte first: 438.5 MHz is
    // 43850000, stored 00 00 85 43, and reads back with five decimals.
    EXPECT_EQ(bytesAt(ch.offset(), 4), (Bytes{0x00, 0x00, 0x85, 0x43}));
    EXPECT_EQ(ch.rxFrequency(), "438.50000");
    ch.setTxFrequency("");
    EXPECT_EQ(bytesAt(ch.offset() + 4, 4), (Bytes{0xff, 0xff, 0xff, 0xff}));
    ch.setRxTone("67");
    // Tone 67 is stored as BCD 0670 low byte first and reads back with one decimal.
    EXPECT_EQ(bytesAt(ch.offset() + 19, 2), (Bytes{0x70, 0x06}));
    EXPECT_EQ(ch.rxTone(), "67.0");
    EXPECT_TRUE(ch.hasRxTone());
    ch.setTxTone("D754i");
    // A digital code's trailing letter comes back in upper case.
    EXPECT_EQ(ch.txTone(), "D754I");
    ch.setRxTone("");
    EXPECT_FALSE(ch.hasRxTone());
    // Without a receive tone the getter returns the text it is given.
    EXPECT_EQ(ch.rxTone("None"), "None");
}

TEST_F(ChannelsTest, DefaultNamesComparedWithChannelsBelowTheCount) {
    const ChannelTable table(image_);
    // Channels 0-2 hold CH 1, CH 2 and CH 4, and channel 4 holds CH 3 but lies beyond the count of
    // 4, so an empty name on channel 3 gets CH 3, the lowest number not used below the count.
    table.setCount(4);
    table.at(0).setName("CH 1", lang_);
    table.at(1).setName("CH 2", lang_);
    table.at(2).setName("CH 4", lang_);
    table.at(4).setName("CH 3", lang_);  // beyond the count: not compared
    table.at(3).setName("", lang_);
    EXPECT_EQ(table.at(3).name(), "CH 3");
    // A channel's own name does not block it.
    table.at(1).setName("", lang_);
    // Ignoring its own CH 2, channel 1 sees CH 1 and CH 3 taken, so it gets CH 2 again.
    EXPECT_EQ(table.at(1).name(), "CH 2");
    // Names longer than the field are cut to 11 bytes.
    table.at(2).setName("ABCDEFGHIJKLMN", lang_);
    EXPECT_EQ(table.at(2).name(), "ABCDEFGHIJK");
    // nameTaken skips the index it is given: channel 3 holds CH 3, so the text counts as taken for
    // index 0 but not for index 3.
    EXPECT_TRUE(table.nameTaken("CH 3", 0));
    EXPECT_FALSE(table.nameTaken("CH 3", 3));
}

TEST_F(ChannelsTest, TheThousandthDefaultNameHasNoSpace) {
    const ChannelTable table(image_);
    table.setCount(1000);
    for (std::size_t i = 0; i < 999; ++i) {
        table.at(i).setName("CH " + std::to_string(i + 1), lang_);
    }
    table.at(999).setName("", lang_);
    // With CH 1 to CH 999 taken, the next default name drops the space and becomes CH1000.
    EXPECT_EQ(table.at(999).name(), "CH1000");
    EXPECT_EQ(bytesAt(regions::channelNameOffset(999), 7),
              (Bytes{'C', 'H', '1', '0', '0', '0', 0}));
}

TEST_F(ChannelsTest, NewImageChannelsFollowTheDefaultChannel) {
    // Band limits are in 10 Hz units: U 430-470 MHz and V 136-174 MHz.
    const codec::BandLimits bands{43000000, 47000000, 13600000, 17400000};
    buildChannelDefaults(image_, bands, lang_);
    EXPECT_EQ(image_.u16le(regions::kChannelCount), 1);

    // plain is the default record the other slots get: no frequencies or tones (0xff), the listed
    // fields set, everything else zero.
    Bytes plain(48, 0);
    std::fill_n(plain.begin(), 8, 0xff);
    plain[8] = 0x01;                           // bandwidth
    plain[18] = 1;                             // personality
    std::fill_n(plain.begin() + 19, 4, 0xff);  // no tones
    plain[26] = 0x40;                          // talk-around status 2
    plain[32] = 10;                            // auto reset time
    plain[33] = 10;                            // call answer time
    plain[34] = 0x51;                          // frequency step 5, auto reset mode 1
    Bytes uLow = plain;
    const Bytes u430{0x00, 0x00, 0x00, 0x43};
    std::copy(u430.begin(), u430.end(), uLow.begin());
    std::copy(u430.begin(), u430.end(), uLow.begin() + 4);
    Bytes vLow = plain;
    const Bytes v136{0x00, 0x00, 0x60, 0x13};
    std::copy(v136.begin(), v136.end(), vLow.begin());
    std::copy(v136.begin(), v136.end(), vLow.begin() + 4);

    for (std::size_t i = 0; i < regions::kChannelRecords; ++i) {
        SCOPED_TRACE(i);
        // Channel 0 and VFO A start at the U band's low edge, 430 MHz as 00 00 00 43, and VFO B at
        // the V band's low edge, 136 MHz as 00 00 60 13.
        const Bytes& expected = i == 0 || i == kVfoA ? uLow : i == kVfoB ? vLow : plain;
        ASSERT_EQ(bytesAt(regions::channelOffset(i), 48), expected);
        ASSERT_EQ(bytesAt(regions::channelContactOffset(i), 2), (Bytes{0, 0}));
        if (i < 1024) {
            // The count is 1 while the names are made: only channel 0 is compared.
            ASSERT_EQ(ChannelRecord(image_, i).name(), i == 0 ? "CH 1" : "CH 2");
        }
    }
}

TEST_F(ChannelsTest, ResetKeepsTheVfoBContactEntryButClearsItsTypeCopy) {
    image_.setU8(regions::channelContactOffset(kVfoB), 0x31);
    image_.setU8(regions::channelContactOffset(kVfoB) + 1, 0x05);
    image_.setU8(regions::channelContactOffset(kVfoA), 0x31);
    // Resetting VFO B keeps its contact number but clears the type nibble, so 0x31 becomes 0x30;
    // VFO A's entry is cleared whole.
    resetChannel(image_, kVfoB, codec::BandLimits{}, lang_);
    resetChannel(image_, kVfoA, codec::BandLimits{}, lang_);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(kVfoB), 2), (Bytes{0x30, 0x05}));
    EXPECT_EQ(bytesAt(regions::channelContactOffset(kVfoA), 2), (Bytes{0x00, 0x00}));
}

TEST_F(ChannelsTest, AppendAddsAChannelAtULow) {
    const codec::BandLimits bands;
    buildChannelDefaults(image_, bands, lang_);
    // With default limits the U band starts at 400 MHz, so the new channel takes 400 MHz for both
    // frequencies and the next free default name.
    const auto added = appendChannel(image_, bands, lang_);
    ASSERT_EQ(added, std::optional<std::size_t>(1));
    EXPECT_EQ(ChannelTable(image_).count(), 2U);
    EXPECT_EQ(ChannelRecord(image_, 1).rxFrequency(), "400.00000");
    EXPECT_EQ(ChannelRecord(image_, 1).txFrequency(), "400.00000");
    EXPECT_EQ(ChannelRecord(image_, 1).name(), "CH 2");
    ChannelTable(image_).setCount(1024);
    // At 1024 channels the table is full: append returns nullopt and the count stays.
    EXPECT_EQ(appendChannel(image_, bands, lang_), std::nullopt);
    EXPECT_EQ(ChannelTable(image_).count(), 1024U);
}

TEST_F(ChannelsTest, RemoveMovesLaterChannelsDownAndResetsTheFreedSlot) {
    makeChannels(10);
    // Removing index 4 of 10 shifts records 5-9 down one slot together with their names and
    // contact entries, which live in other regions; the freed slot 9 becomes a default channel.
    ASSERT_TRUE(removeChannelRecord(image_, 4, codec::BandLimits{}, lang_));
    const ChannelTable table(image_);
    EXPECT_EQ(table.count(), 9U);
    const char* names[] = {"N1", "N2", "N3", "N4", "N6", "N7", "N8", "N9", "N10"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(table.at(i).name(), names[i]);
        const std::size_t was = i < 4 ? i : i + 1;
        EXPECT_EQ(table.at(i).contact(), 100 + was);
        EXPECT_EQ(table.at(i).colourCode(), was % 16);
    }
    // Index 9 is the default channel with a default name.
    EXPECT_EQ(table.at(9).rxFrequency(), "");
    EXPECT_EQ(table.at(9).contact(), 0U);
    EXPECT_EQ(table.at(9).colourCode(), 0U);
    EXPECT_EQ(table.at(9).personality(), 1U);
    // Slot 9 is beyond the new count of 9 and channels 0-8 hold N names, so the default name CH 1
    // is free.
    EXPECT_EQ(table.at(9).name(), "CH 1");
}

TEST_F(ChannelsTest, RemoveTheLastOrTheOnlyChannel) {
    makeChannels(10);
    ASSERT_TRUE(removeChannelRecord(image_, 9, codec::BandLimits{}, lang_));
    EXPECT_EQ(ChannelTable(image_).count(), 9U);
    EXPECT_EQ(ChannelRecord(image_, 8).name(), "N9");
    EXPECT_EQ(ChannelRecord(image_, 9).contact(), 0U);
    // Index 9 now equals the count, so nothing is removed.
    EXPECT_FALSE(removeChannelRecord(image_, 9, codec::BandLimits{}, lang_));  // not below count

    ChannelTable(image_).setCount(1);
    const CodeplugImage before = image_;
    // The only channel cannot be removed: the call fails and the image stays byte-for-byte the
    // same.
    EXPECT_FALSE(removeChannelRecord(image_, 0, codec::BandLimits{}, lang_));
    EXPECT_EQ(image_, before);
}

TEST_F(ChannelsTest, FrequenciesOutsideTheBandsTakeTheNearestEdge) {
    const codec::BandLimits bands;  // U 400-520, V 136-174
    struct Case {
        const char* in;
        const char* out;
    };
    // Out-of-band values move to the nearest edge of either band: 300 MHz is 100 from 400 but 126
    // from 174, so it becomes 400.00000; band edges and in-band values stay, and an empty text
    // stays empty.
    for (const Case c : {Case{"300.00000", "400.00000"}, Case{"600.00000", "520.00000"},
                         Case{"100.00000", "136.00000"}, Case{"438.50000", "438.50000"},
                         Case{"174.00000", "174.00000"}, Case{"", ""}}) {
        EXPECT_EQ(fitFrequencyToBands(c.in, bands), c.out) << c.in;
    }
    EXPECT_EQ(bandReplacementText(codec::FreqCheck::Valid, bands), "");
}

// One channel rule per case: the channel's setup, the deletion, and what
// the rules leave.
TEST_F(ChannelsTest, ChannelRules) {
    using Setup = std::function<void(const ChannelRecord&)>;
    using Check = std::function<void(const ChannelRecord&)>;
    struct Case {
        const char* name;
        Setup setup;
        OptionalDeletion deletion;
        Check check;
    };
    // Deletion indices are zero-based while the stored numbers are one-based: deleting index 1
    // removes number 2, higher numbers move down one and the deleted number becomes 0, except that
    // contacts are not renumbered and a deleted personality becomes 1.
    const Case cases[] = {
        {"talk around with equal frequencies is cleared",
         [](auto& c) {
             c.setRxFrequency("438.50000");
             c.setTxFrequency("438.50000");
             c.setTalkAround(true);
         },
         std::nullopt, [](auto& c) { EXPECT_FALSE(c.talkAround()); }},
        {"talk around with an empty transmit frequency is cleared",
         [](auto& c) {
             c.setRxFrequency("438.50000");
             c.setTxFrequency("");
             c.setTalkAround(true);
         },
         std::nullopt, [](auto& c) { EXPECT_FALSE(c.talkAround()); }},
        {"talk around with different frequencies stays",
         [](auto& c) {
             c.setRxFrequency("438.50000");
             c.setTxFrequency("431.00000");
             c.setTalkAround(true);
         },
         std::nullopt, [](auto& c) { EXPECT_TRUE(c.talkAround()); }},
        {"talk around of a receive-only channel is cleared",
         [](auto& c) {
             c.setRxFrequency("438.50000");
             c.setTxFrequency("431.00000");
             c.setTalkAround(true);
             c.setRxOnly(true);
         },
         std::nullopt, [](auto& c) { EXPECT_FALSE(c.talkAround()); }},
        {"scan list above 32 is cleared", [](auto& c) { c.setScanList(33); }, std::nullopt,
         [](auto& c) { EXPECT_EQ(c.scanList(), 0U); }},
        {"scan list 32 stays", [](auto& c) { c.setScanList(32); }, std::nullopt,
         [](auto& c) { EXPECT_EQ(c.scanList(), 32U); }},
        {"scan list above a deleted list moves down", [](auto& c) { c.setScanList(3); },
         Deletion{List::ScanLists, 1}, [](auto& c) { EXPECT_EQ(c.scanList(), 2U); }},
        {"scan list of the deleted list is cleared", [](auto& c) { c.setScanList(3); },
         Deletion{List::ScanLists, 2}, [](auto& c) { EXPECT_EQ(c.scanList(), 0U); }},
        {"scan list 3 stays when a channel is deleted", [](auto& c) { c.setScanList(3); },
         Deletion{List::Channels, 1}, [](auto& c) { EXPECT_EQ(c.scanList(), 3U); }},
        {"RX group list follows its deletion", [](auto& c) { c.setRxGroupList(5); },
         Deletion{List::RxGroups, 0}, [](auto& c) { EXPECT_EQ(c.rxGroupList(), 4U); }},
        {"alarm acknowledge without indication is cleared",
         [](auto& c) { c.setEmergencyAlarmAck(true); }, std::nullopt,
         [](auto& c) { EXPECT_FALSE(c.emergencyAlarmAck()); }},
        {"alarm acknowledge of a receive-only channel is cleared",
         [](auto& c) {
             c.setEmergencyAlarmIndication(true);
             c.setEmergencyAlarmAck(true);
             c.setRxOnly(true);
         },
         std::nullopt, [](auto& c) { EXPECT_FALSE(c.emergencyAlarmAck()); }},
        {"alarm acknowledge with indication stays",
         [](auto& c) {
             c.setEmergencyAlarmIndication(true);
             c.setEmergencyAlarmAck(true);
         },
         std::nullopt, [](auto& c) { EXPECT_TRUE(c.emergencyAlarmAck()); }},
        {"the deleted contact's entry is cleared",
         [](auto& c) {
             c.setContact(5);
             // The type is set after the contact so the entry carries the type nibble too; the
             // rule still clears the entry of contact 5, the one at deleted index 4.
             c.setChannelType(kChannelDigital);
         },
         Deletion{List::Contacts, 4}, [](auto& c) { EXPECT_EQ(c.contact(), 0U); }},
        {"other contacts are not renumbered", [](auto& c) { c.setContact(6); },
         Deletion{List::Contacts, 4}, [](auto& c) { EXPECT_EQ(c.contact(), 6U); }},
        {"emergency system follows its deletion", [](auto& c) { c.setEmergencySystem(3); },
         Deletion{List::DmrEmergency, 1}, [](auto& c) { EXPECT_EQ(c.emergencySystem(), 2U); }},
        {"encryption key of the deleted key is cleared", [](auto& c) { c.setEncryptionKey(2); },
         Deletion{List::EncryptionKeys, 1}, [](auto& c) { EXPECT_EQ(c.encryptionKey(), 0U); }},
        {"GPS system follows its deletion", [](auto& c) { c.setGpsSystem(9); },
         Deletion{List::Gps, 3}, [](auto& c) { EXPECT_EQ(c.gpsSystem(), 8U); }},
        {"no signalling clears both systems",
         [](auto& c) {
             c.setRxSignallingSystem(4);
             c.setTxSignallingSystem(5);
         },
         std::nullopt,
         [](auto& c) {
             EXPECT_EQ(c.rxSignallingSystem(), 0U);
             EXPECT_EQ(c.txSignallingSystem(), 0U);
         }},
        {"2-tone receive system follows its deletion, transmit stays",
         [](auto& c) {
             c.setSignallingType(kSignallingTwoTone);
             c.setRxSignallingSystem(4);
             c.setTxSignallingSystem(5);
         },
         Deletion{List::TwoToneSystems, 0},
         [](auto& c) {
             EXPECT_EQ(c.rxSignallingSystem(), 3U);
             EXPECT_EQ(c.txSignallingSystem(), 5U);
         }},
        {"personality systems are left to the personality rules",
         [](auto& c) {
             c.setSignallingType(kSignallingPersonality);
             c.setRxSignallingSystem(4);
         },
         Deletion{List::TwoToneSystems, 0}, [](auto& c) { EXPECT_EQ(c.rxSignallingSystem(), 4U); }},
        {"squelch mode 2 without signalling becomes 0",
         [](auto& c) {
             c.setRxToneCode(0x0670);
             c.setRxSquelchMode(2);
         },
         std::nullopt, [](auto& c) { EXPECT_EQ(c.rxSquelchMode(), 0U); }},
        {"squelch mode 2 with a personality stays",
         [](auto& c) {
             c.setRxToneCode(0x0670);
             c.setSignallingType(kSignallingPersonality);
             c.setRxSquelchMode(2);
         },
         std::nullopt, [](auto& c) { EXPECT_EQ(c.rxSquelchMode(), 2U); }},
        {"squelch mode 1 without a receive tone becomes 0, monitor too",
         [](auto& c) {
             c.setRxToneCode(0xffff);
             c.setRxSquelchMode(1);
             c.setMonitorSquelchMode(1);
         },
         std::nullopt,
         [](auto& c) {
             EXPECT_EQ(c.rxSquelchMode(), 0U);
             EXPECT_EQ(c.monitorSquelchMode(), 0U);
         }},
        {"squelch mode 2 with a 2-tone system and no tone stays, monitor goes",
         [](auto& c) {
             c.setRxToneCode(0xffff);
             c.setSignallingType(kSignallingTwoTone);
             c.setRxSignallingSystem(1);
             c.setRxSquelchMode(2);
             c.setMonitorSquelchMode(1);
         },
         std::nullopt,
         [](auto& c) {
             EXPECT_EQ(c.rxSquelchMode(), 2U);
             EXPECT_EQ(c.monitorSquelchMode(), 0U);
         }},
        {"squelch modes with a receive tone stay",
         [](auto& c) {
             c.setRxToneCode(0x0670);
             c.setRxSquelchMode(1);
             c.setMonitorSquelchMode(1);
         },
         std::nullopt,
         [](auto& c) {
             EXPECT_EQ(c.rxSquelchMode(), 1U);
             EXPECT_EQ(c.monitorSquelchMode(), 1U);
         }},
        {"the deleted personality becomes personality 1", [](auto& c) { c.setPersonality(3); },
         Deletion{List::Personalities, 2}, [](auto& c) { EXPECT_EQ(c.personality(), 1U); }},
        {"later personalities move down", [](auto& c) { c.setPersonality(4); },
         Deletion{List::Personalities, 2}, [](auto& c) { EXPECT_EQ(c.personality(), 3U); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh image with a count of 3, so channel 1 lies inside the count and
        // the rules apply to it.
        CodeplugImage image;
        ChannelTable(image).setCount(3);
        const ChannelRecord ch(image, 1);
        // Squelch rules about a missing tone fire only in cases that replace this with 0xffff, the
        // no-tone code.
        ch.setRxToneCode(0x0670);  // a tone unless the case says otherwise
        c.setup(ch);
        normaliseChannels(image, c.deletion);
        c.check(ch);
    }
}

TEST_F(ChannelsTest, RulesLeaveChannelsBeyondTheCountAlone) {
    // Channel 2 lies at the count and VFO A is not a numbered channel; both hold values the rules
    // change inside the count, yet the image must stay unchanged.
    ChannelTable(image_).setCount(2);
    const ChannelRecord beyond(image_, 2);
    beyond.setScanList(40);
    beyond.setTalkAround(true);
    beyond.setPersonality(3);
    const ChannelRecord vfo(image_, kVfoA);
    vfo.setScanList(40);
    const CodeplugImage before = image_;
    normaliseChannels(image_, Deletion{List::Personalities, 1});
    EXPECT_EQ(image_, before);
}

// The talk-around rule compares the stored frequencies as their texts
// compare, whatever the bytes: decimal digits, hexadecimal nibbles, erased.
TEST_F(ChannelsTest, TalkAroundRuleComparesFrequenciesAsTheirTextsDo) {
    std::vector<std::array<std::uint8_t, 4>> fields{
        {0x00, 0x50, 0x38, 0x43}, {0x25, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x35, 0x00},
        {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x9A}, {0x0A, 0x50, 0x38, 0x43},
        {0x00, 0x5F, 0x38, 0x43}, {0x00, 0x00, 0x00, 0x00}, {0x99, 0x99, 0x99, 0x99},
    };
    // A linear congruential generator with a fixed seed gives the same 60 fields on every run.
    std::uint32_t seed = 12345;
    for (int n = 0; n < 60; ++n) {
        std::array<std::uint8_t, 4> f{};
        for (auto& b : f) {
            seed = seed * 1103515245U + 12345U;
            // Mostly decimal digits, now and then a nibble above 9.
            const unsigned v = (seed >> 16) % 130;
            // v below 100 becomes its two BCD digits, e.g. 47 gives 0x47; 100 to 129 become 226 to
            // 255, bytes 0xe2 to 0xff with a high nibble above 9.
            b = static_cast<std::uint8_t>(v < 100 ? (v / 10) << 4 | v % 10 : v + 126);
        }
        fields.push_back(f);
    }
    fields.push_back(fields.back());  // one equal pair of random digits
    ChannelTable(image_).setCount(1);
    const ChannelRecord ch(image_, 0);
    const std::size_t at = regions::channelOffset(0);
    for (const auto& rx : fields) {
        for (const auto& tx : fields) {
            // Raw bytes go straight into the record, bypassing setRxFrequency, so undecodable and
            // erased values reach the rule.
            std::copy(rx.begin(), rx.end(), image_.bytes(at, 4).begin());
            std::copy(tx.begin(), tx.end(), image_.bytes(at + 4, 4).begin());
            // Receive-only is cleared and talk-around set again for each pair, since the previous
            // pass may have cleared talk-around and receive-only alone would clear it.
            ch.setRxOnly(false);
            ch.setTalkAround(true);
            normaliseChannels(image_, std::nullopt);
            const std::string rxText = ch.rxFrequency();
            const std::string txText = ch.txFrequency();
            // Talk-around must survive exactly when the two frequency texts compare unequal under
            // codec::freqCompare.
            EXPECT_EQ(ch.talkAround(), codec::freqCompare(rxText, txText) != 0)
                << rxText << " / " << txText;
        }
    }
}

}  // namespace
}  // namespace dmrcps::test
