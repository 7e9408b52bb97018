/*
 * Tests the scan lists: 32 records of 57 bytes from 0xb001 with a count byte at 0xb000, plus scan
 * settings at 0x5700 and a scan-back status byte at 0xbf00. A record holds a name, packed mode and
 * time bytes, designated and priority channel numbers, a 16-bit member-type mask and up to 16
 * two-byte entries from offset 24. Entry 0 is the selected-channel row. normaliseScanLists keeps
 * the entries, types and channel references of the lists in use valid against the channel count,
 * and renumbers them after a channel deletion.
 */
#include "codeplug/scan_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_lists_fixture.h"
#include "codeplug/channels.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using Entries = std::vector<unsigned>;
using Bytes = std::vector<std::uint8_t>;

// Adds entry helpers to the channel-lists fixture; both go through the record's own accessors.
class ScanListsTest : public ChannelListsTest {
protected:
    // Sets the entry count before writing the entries, so the list ends up with exactly the given
    // entries.
    void setEntries(const ScanListRecord& list, const Entries& entries) {
        list.setEntryCount(static_cast<unsigned>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            list.setEntry(i, entries[i]);
        }
    }
    // Stops at kEntryCapacity as well as at the count, because entry(16) throws and a stored count
    // can exceed 16.
    static Entries entries(const ScanListRecord& list) {
        Entries out;
        for (std::size_t i = 0; i < list.entryCount() && i < ScanListRecord::kEntryCapacity; ++i) {
            out.push_back(list.entry(i));
        }
        return out;
    }
};

TEST_F(ScanListsTest, RecordOffsetsAndLayout) {
    // Record i starts at 0xb001 + 57 * i, so list 1 is at 0xb03a.
    EXPECT_EQ(ScanListRecord(image_, 0).offset(), 0xb001U);
    EXPECT_EQ(ScanListRecord(image_, 31).offset(), 0xb6e8U);
    const ScanListRecord list(image_, 1);
    const std::size_t at = 0xb001 + 57;
    list.setEntryCount(3);
    list.setCtcssScanMode(2);
    list.setScanTxMode(kScanTxDesignated);
    list.setDwellTime(6);
    list.setPriority1Mode(kPriorityMember);
    list.setPriority2Mode(kPrioritySelected);
    list.setDesignatedTxChannel(0x0203);
    list.setPriorityChannel1(0x0304);
    list.setPriorityChannel2(7);
    list.setPriorityRevertTime(63);
    list.setTalkback(false);
    list.setHiddenFlag(true);
    list.setMemberType(0, true);
    list.setMemberType(9, true);
    list.setEntry(0, 1);
    list.setEntry(15, 0x0405);
    // Bytes 11 to 24 of record 1: entry count 3, mode byte 0x22, dwell 6, mode byte 0x12, the
    // three channel words little-endian, then 0xfd, then mask 0x0201 and entry 0. 0xfd is revert
    // time 63 shifted up two bits, with bit 0 from the hidden flag and talkback's bit 1 clear.
    EXPECT_EQ(bytesAt(at + 11, 14),
              (Bytes{3, 0x22, 6, 0x12, 0x03, 0x02, 0x04, 0x03, 7, 0, 0xfd, 0x01, 0x02, 1}));
    // Entry 15 lies at 24 + 2 * 15 = 54.
    EXPECT_EQ(image_.u16le(at + 54), 0x0405);
    EXPECT_EQ(list.memberTypeMask(), 0x0201);
    EXPECT_TRUE(list.memberType(9));
    EXPECT_FALSE(list.memberType(8));
    EXPECT_THROW(list.entry(16), std::out_of_range);
}

TEST_F(ScanListsTest, PriorityChannelsAreClamped) {
    const ScanListRecord list(image_, 0);
    struct Case {
        long in;
        unsigned stored;
    };
    // Values below 0 or above 1024 are stored as 0. The reader applies the same limit, so a raw
    // 1025 reads as 0.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1024, 1024}, Case{1025, 0}}) {
        list.setPriorityChannel1(c.in);
        list.setPriorityChannel2(c.in);
        EXPECT_EQ(image_.u16le(list.offset() + 17), c.stored) << c.in;
        EXPECT_EQ(image_.u16le(list.offset() + 19), c.stored) << c.in;
    }
    image_.setU16le(list.offset() + 17, 1025);
    EXPECT_EQ(list.priorityChannel1(), 0U);
}

TEST_F(ScanListsTest, CountIsRepaired) {
    struct Case {
        std::uint8_t stored;
        std::size_t read;
    };
    // Counts outside 1 to 32 read as 1, and the repair is written back.
    for (const Case c : {Case{0, 1}, Case{33, 1}, Case{32, 32}, Case{5, 5}}) {
        image_.setU8(regions::kScanListCount, c.stored);
        EXPECT_EQ(ScanListTable(image_).count(), c.read);
        EXPECT_EQ(image_.u8(regions::kScanListCount), c.read);
    }
}

TEST_F(ScanListsTest, DefaultNamesHaveNoSpace) {
    const ScanListTable table(image_);
    table.setCount(3);
    table.at(0).setName("Scan1", lang_);
    table.at(1).setName("Scan2", lang_);
    // Default names are 'ScanN' with no space. Record 0's own old name 'Scan1' does not stop it
    // from getting 'Scan1' again.
    table.at(2).setName("", lang_);
    EXPECT_EQ(table.at(2).name(), "Scan3");
    table.at(0).setName("", lang_);
    EXPECT_EQ(table.at(0).name(), "Scan1");
}

TEST_F(ScanListsTest, NewImageScanSettingsAndLists) {
    image_.setU8(0x5700, 0xff);
    buildScanSettingsDefaults(image_, codec::BandLimits{}, lang_);
    EXPECT_EQ(bytesAt(0x5700, 8), (Bytes{0xfc, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(image_.u8(0xbf00), 0xa5);
    // A stored 0xa5 reads as scan-back status 0.
    EXPECT_EQ(ScanListTable(image_).scanBackStatus(), 0U);

    buildScanListDefaults(image_, codec::BandLimits{}, lang_);
    EXPECT_EQ(image_.u8(0xb000), 1);
    for (std::size_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        Bytes expected(57, 0);
        const std::string name = i == 0 ? "Scan1" : "Scan2";
        std::copy(name.begin(), name.end(), expected.begin());
        // Each of the 32 records gets the same bytes: entry count 1, mode byte 0x03, dwell 6,
        // designated transmit channel 1, and entry 0 naming channel 1. Byte 0x15 is 0x0a, which is
        // revert time 2 shifted up two bits with talkback's bit 1 set. List 0 is named 'Scan1' and
        // the rest 'Scan2'.
        expected[0x0b] = 1;
        expected[0x0c] = 0x03;
        expected[0x0d] = 6;
        expected[0x0f] = 1;
        expected[0x15] = 0x0a;
        expected[0x18] = 1;
        EXPECT_EQ(bytesAt(regions::scanListOffset(i), 57), expected);
    }
    const ScanListRecord list(image_, 0);
    EXPECT_EQ(list.priorityRevertTime(), 2U);
    EXPECT_TRUE(list.talkback());
    EXPECT_EQ(list.ctcssScanMode(), 3U);
}

TEST_F(ScanListsTest, ScanBackStatus) {
    const ScanListTable table(image_);
    // Status 1 is stored as 0x01 and status 0 as 0xa5. A byte such as 0x33 also reads as 1.
    table.setScanBackStatus(1);
    EXPECT_EQ(image_.u8(0xbf00), 0x01);
    image_.setU8(0xbf00, 0x33);
    EXPECT_EQ(table.scanBackStatus(), 1U);
    table.setScanBackStatus(0);
    EXPECT_EQ(image_.u8(0xbf00), 0xa5);
}

TEST_F(ScanListsTest, AddAndRemoveLists) {
    buildScanListDefaults(image_, codec::BandLimits{}, lang_);
    const ScanListTable table(image_);
    ASSERT_EQ(appendScanList(image_, lang_), std::optional<std::size_t>(1));
    ASSERT_EQ(appendScanList(image_, lang_), std::optional<std::size_t>(2));
    EXPECT_EQ(table.at(1).name(), "Scan2");
    EXPECT_EQ(table.at(2).name(), "Scan3");
    setEntries(table.at(2), {1, 7});
    const Bytes before0 = bytesAt(regions::scanListOffset(0), 57);

    // Removing list 1 shifts list 2 down and lowers the count to 2, without touching list 0, while
    // the old last record keeps its bytes. Removal fails beyond the count and for the only list,
    // and append fails at 32 lists.
    ASSERT_TRUE(removeScanListRecord(image_, 1));
    EXPECT_EQ(image_.u8(0xb000), 2);
    EXPECT_EQ(bytesAt(regions::scanListOffset(0), 57), before0);
    EXPECT_EQ(table.at(1).name(), "Scan3");
    EXPECT_EQ(entries(table.at(1)), (Entries{1, 7}));
    EXPECT_EQ(table.at(2).name(), "Scan3");  // the old last slot keeps its bytes

    EXPECT_FALSE(removeScanListRecord(image_, 2));
    table.setCount(1);
    EXPECT_FALSE(removeScanListRecord(image_, 0));
    table.setCount(32);
    EXPECT_EQ(appendScanList(image_, lang_), std::nullopt);
}

TEST_F(ScanListsTest, UpkeepOfEntries) {
    struct Case {
        const char* name;
        std::size_t channelCount;  // after the deletion, if any
        unsigned storedCount;      // 0: the entries' size
        Entries before;
        OptionalDeletion deletion;
        Entries after;
    };
    // Entries are 1-based channel numbers, and channelCount is the count after the deletion. With
    // a deletion, the entry naming the deleted channel goes, later numbers drop by one, and
    // entries above the old count go. Without one, entries above the count go and entry 0 falls
    // back to 1. The remaining entries keep their order and close up.
    const Case cases[] = {
        {"deleting channel 5 of 10 removes member 5",
         9,
         0,
         {1, 5, 7, 10},
         Deletion{List::Channels, 4},
         {1, 6, 9}},
        {"deleting channel 4 from 1, 3, 4, 6",
         9,
         0,
         {1, 3, 4, 6},
         Deletion{List::Channels, 3},
         {1, 3, 5}},
        {"during a deletion entries beyond the old count go",
         9,
         0,
         {1, 11, 10},
         Deletion{List::Channels, 0},
         {1, 9}},
        // Entry 0 is the "selected channel" row: it is never removed, so no
        // member slides into its place.
        {"deleting channel 1 keeps entry 0 and every other member",
         4,
         0,
         {1, 3, 5},
         Deletion{List::Channels, 0},
         {1, 2, 4}},
        {"entries above the count go", 5, 0, {1, 3, 9, 4, 6}, std::nullopt, {1, 3, 4}},
        {"entry 0 above the count names channel 1", 5, 0, {9, 2}, std::nullopt, {1, 2}},
        {"an entry count above 16 is taken as 1", 5, 17, {3, 4}, std::nullopt, {3}},
        {"another list's deletion changes nothing",
         9,
         0,
         {1, 5},
         Deletion{List::ScanLists, 0},
         {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh image, since image_ is shared across the loop.
        image_ = CodeplugImage();
        ChannelTable(image_).setCount(c.channelCount);
        // A scan-list count of 2 puts list 1 in use.
        ScanListTable(image_).setCount(2);
        const ScanListRecord list(image_, 1);
        setEntries(list, c.before);
        // The count 17 is written after the entries, so only two entries exist but the count
        // exceeds the 16-entry capacity.
        if (c.storedCount != 0) {
            list.setEntryCount(c.storedCount);
        }
        normaliseScanLists(image_, c.deletion);
        EXPECT_EQ(entries(list), c.after);
    }
}

// A count of 0 is raised to 1, which restores the entry 0 already stored instead of writing a
// fallback.
TEST_F(ScanListsTest, AListWithoutEntriesGetsEntryZeroBack) {
    ChannelTable(image_).setCount(5);
    const ScanListRecord list(image_, 0);
    setEntries(list, {2});
    list.setEntryCount(0);
    normaliseScanLists(image_, std::nullopt);
    EXPECT_EQ(entries(list), (Entries{2}));
}

// Type bits move with their entries. In {1, 9, 3, 4} with mask 0b0110, channel 9 is over the count
// of 5. Entry 1 takes old entry 2's set bit and entry 2 takes old entry 3's clear bit, giving
// 0b010.
TEST_F(ScanListsTest, RemovedEntriesTakeTheirTypeBitsAlong) {
    ChannelTable(image_).setCount(5);
    const ScanListRecord list(image_, 0);
    setEntries(list, {1, 9, 3, 4});
    list.setMemberTypeMask(0b0110);
    normaliseScanLists(image_, std::nullopt);
    EXPECT_EQ(entries(list), (Entries{1, 3, 4}));
    EXPECT_EQ(list.memberTypeMask() & 0b0111, 0b0010);
}

TEST_F(ScanListsTest, RenumberedEntriesTakeTheTypeOfTheChannelTheyNowName) {
    // ChannelRecord takes 0-based indices, so indices 4 and 5 are channels 5 and 6. After the
    // deletion, entries 6 and 7 become 5 and 6, and each renumbered entry's type bit is set from
    // the channel it now names, replacing the old bits of 0b101 in positions 1 and 2.
    ChannelTable(image_).setCount(9);  // channel 4 (index 3) already removed
    ChannelRecord(image_, 4).setChannelType(kChannelDigital);
    ChannelRecord(image_, 5).setChannelType(kChannelAnalog);
    const ScanListRecord list(image_, 0);
    setEntries(list, {1, 6, 7});
    list.setMemberTypeMask(0b101);
    normaliseScanLists(image_, Deletion{List::Channels, 3});
    EXPECT_EQ(entries(list), (Entries{1, 5, 6}));
    EXPECT_TRUE(list.memberType(0));   // not renumbered: kept
    EXPECT_TRUE(list.memberType(1));   // channel 5 is digital
    EXPECT_FALSE(list.memberType(2));  // channel 6 is analog
}

TEST_F(ScanListsTest, DesignatedTransmitChannelFollowsAChannelDeletion) {
    struct Case {
        unsigned mode;
        unsigned designated;
        OptionalDeletion deletion;
        unsigned modeAfter;
        unsigned designatedAfter;
    };
    const Deletion channel5{List::Channels, 4};
    // With mode 2, a designated channel equal to the deleted one resets the mode to 0 and the
    // channel to 1, and a later one drops by one. With mode 0, channel 7 is not renumbered.
    for (const Case c :
         {Case{2, 5, channel5, 0, 1}, Case{2, 7, channel5, 2, 6}, Case{1, 4, channel5, 1, 4},
          Case{0, 7, channel5, 0, 7}, Case{2, 7, std::nullopt, 2, 7}}) {
        image_ = CodeplugImage();
        ChannelTable(image_).setCount(9);
        const ScanListRecord list(image_, 0);
        setEntries(list, {1});
        list.setScanTxMode(c.mode);
        list.setDesignatedTxChannel(c.designated);
        normaliseScanLists(image_, c.deletion);
        EXPECT_EQ(list.scanTxMode(), c.modeAfter) << c.mode << " " << c.designated;
        EXPECT_EQ(list.designatedTxChannel(), c.designatedAfter) << c.mode << " " << c.designated;
    }
}

TEST_F(ScanListsTest, PriorityChannelRules) {
    struct Priority {
        unsigned mode1;
        unsigned channel1;
        unsigned mode2;
        unsigned channel2;
    };
    struct Case {
        const char* name;
        Entries entries;
        Priority before;
        OptionalDeletion deletion;
        Priority after;
    };
    const Deletion channel4{List::Channels, 3};
    const Deletion channel5{List::Channels, 4};
    // Priority channels are checked against the entries after renumbering. One on the deleted
    // channel loses its mode but keeps its number. A missing priority channel 1 clears both modes,
    // while a missing channel 2 clears only its own. A number above 1024 becomes 0 with its mode
    // kept.
    const Case cases[] = {
        {"priority channel 6 becomes 5 when channel 4 goes",
         {1, 3, 4, 6},
         {2, 6, 0, 0},
         channel4,
         {2, 5, 0, 0}},
        {"priority channel 1 on the deleted channel loses its mode",
         {1, 3, 5},
         {2, 5, 1, 0},
         channel5,
         {0, 5, 1, 0}},
        {"priority channel 2 on the deleted channel loses its mode",
         {1, 3, 5},
         {1, 0, 2, 5},
         channel5,
         {1, 0, 0, 5}},
        {"priority channel 1 not among the entries clears both modes",
         {1, 3},
         {2, 4, 2, 3},
         std::nullopt,
         {0, 4, 0, 3}},
        {"priority channel 2 not among the entries clears its mode",
         {1, 3},
         {2, 3, 2, 4},
         std::nullopt,
         {2, 3, 0, 4}},
        {"a priority channel may name entry 0", {4, 2}, {2, 4, 0, 0}, std::nullopt, {2, 4, 0, 0}},
        {"priority channels above 1024 become 0",
         {1},
         {1, 2000, 1, 1025},
         std::nullopt,
         {1, 0, 1, 0}},
        {"a priority channel on an entry 0 beyond the count loses its mode",
         {9, 3},
         {2, 9, 2, 3},
         std::nullopt,
         {0, 9, 0, 3}},
    };
    // In the last case, entry 0 of 9 is above the count of 8 and falls back to 1. Priority channel
    // 9 is then no entry, so both modes clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image_ = CodeplugImage();
        // Deletion cases have 9 channels left after the deletion; the others have 8.
        ChannelTable(image_).setCount(c.deletion ? 9 : 8);
        const ScanListRecord list(image_, 0);
        setEntries(list, c.entries);
        list.setPriority1Mode(c.before.mode1);
        list.setPriority2Mode(c.before.mode2);
        // The channel words are written raw at offsets 17 and 19, so values above 1024 reach
        // normaliseScanLists without the setter's clamp.
        image_.setU16le(list.offset() + 17, static_cast<std::uint16_t>(c.before.channel1));
        image_.setU16le(list.offset() + 19, static_cast<std::uint16_t>(c.before.channel2));
        normaliseScanLists(image_, c.deletion);
        const Priority after{list.priority1Mode(), image_.u16le(list.offset() + 17),
                             list.priority2Mode(), image_.u16le(list.offset() + 19)};
        EXPECT_EQ(after.mode1, c.after.mode1);
        EXPECT_EQ(after.channel1, c.after.channel1);
        EXPECT_EQ(after.mode2, c.after.mode2);
        EXPECT_EQ(after.channel2, c.after.channel2);
    }
}

// Only lists below the scan-list count are repaired, so list 1's entry 9, above the channel count
// of 3, survives.
TEST_F(ScanListsTest, UpkeepLeavesListsBeyondTheCount) {
    ChannelTable(image_).setCount(3);
    ScanListTable(image_).setCount(1);
    const ScanListRecord beyond(image_, 1);
    setEntries(beyond, {1, 9});
    normaliseScanLists(image_, std::nullopt);
    EXPECT_EQ(entries(beyond), (Entries{1, 9}));
}

}  // namespace
}  // namespace dmrcps::test
