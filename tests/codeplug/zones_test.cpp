/*
 * Tests zone records, each holding a name and two member lists, A and B, of up to 64 channel
 * numbers. ZonesTest writes and reads member lists directly in the image, so tests can set up raw
 * bytes that ZoneRecord's clamping setters would not produce. The tests cover record placement,
 * count repair, default names, adding and removing zones, and normaliseZones. normaliseZones is
 * the upkeep pass that drops or renumbers members when channels are deleted or exceed the channel
 * count.
 */
#include "codeplug/zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_lists_fixture.h"
#include "codeplug/channels.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using Members = std::vector<unsigned>;

class ZonesTest : public ChannelListsTest {
protected:
    // Writes the raw count byte and 16-bit members: list A's count at 16 with members from 17, and
    // list B's count at 145 with members from 146, each list having 64 two-byte slots. Nothing is
    // clamped, so out-of-range counts and members reach the image as given.
    void setMembers(const ZoneRecord& zone, ZoneList list, const Members& members) {
        image_.setU8(zone.offset() + (list == ZoneList::A ? 16 : 145),
                     static_cast<std::uint8_t>(members.size()));
        for (std::size_t i = 0; i < members.size(); ++i) {
            image_.setU16le(zone.offset() + (list == ZoneList::A ? 17 : 146) + 2 * i,
                            static_cast<std::uint16_t>(members[i]));
        }
    }
    // Reads as many members as the stored count says, capped at 64 so that a raw count above
    // capacity cannot make member() throw.
    Members members(const ZoneRecord& zone, ZoneList list) {
        Members out;
        const unsigned n = zone.memberCount(list);
        for (std::size_t i = 0; i < n && i < ZoneRecord::kMemberCapacity; ++i) {
            out.push_back(zone.member(list, i));
        }
        return out;
    }
};

TEST_F(ZonesTest, RecordOffsetsAndLayout) {
    struct Case {
        std::size_t index;
        std::size_t offset;
    };
    // The first 14 zones follow 0x6010 at 274 bytes each. From zone 14 on, zones sit 14 to a 4 KiB
    // page starting at 0x2b000. For zone 249, 249 - 14 = 16 x 14 + 11, giving 0x2b000 + 16 x
    // 0x1000 + 11 x 274 = 0x3bbc6.
    for (const Case c : {Case{0, 0x6010}, Case{13, 0x6dfa}, Case{14, 0x2b000}, Case{28, 0x2c000},
                         Case{249, 0x3bbc6}}) {
        EXPECT_EQ(ZoneRecord(image_, c.index).offset(), c.offset) << c.index;
    }
    const ZoneRecord zone(image_, 14);
    zone.setName("Home", lang_);
    zone.setMemberCount(ZoneList::A, 64);
    zone.setMember(ZoneList::A, 0, 0x0102);
    zone.setMember(ZoneList::A, 63, 0x0304);
    // Member setters ignore the count: member 63 of list B is written while the count is 2.
    zone.setMemberCount(ZoneList::B, 2);
    zone.setMember(ZoneList::B, 0, 0x0005);
    zone.setMember(ZoneList::B, 63, 0x0006);
    EXPECT_EQ(bytesAt(0x2b000, 5), (std::vector<std::uint8_t>{'H', 'o', 'm', 'e', 0}));
    EXPECT_EQ(image_.u8(0x2b000 + 16), 64);
    EXPECT_EQ(image_.u16le(0x2b000 + 17), 0x0102);
    // Slot 63 is 126 bytes after slot 0.
    EXPECT_EQ(image_.u16le(0x2b000 + 17 + 126), 0x0304);
    EXPECT_EQ(image_.u8(0x2b000 + 145), 2);
    EXPECT_EQ(image_.u16le(0x2b000 + 146), 5);
    EXPECT_EQ(image_.u16le(0x2b000 + 272), 6);
    EXPECT_THROW(zone.member(ZoneList::A, 64), std::out_of_range);
}

TEST_F(ZonesTest, CountsAreRepairedAndSettersClamp) {
    struct Case {
        std::uint8_t stored;
        std::size_t read;
    };
    // A zone count of 0 or above 250 reads as 1 and is written back.
    for (const Case c : {Case{0, 1}, Case{251, 1}, Case{255, 1}, Case{250, 250}, Case{7, 7}}) {
        image_.setU8(regions::kZoneCount, c.stored);
        EXPECT_EQ(ZoneTable(image_).count(), c.read) << int{c.stored};
        EXPECT_EQ(image_.u8(regions::kZoneCount), c.read) << int{c.stored};
    }
    const ZoneRecord zone(image_, 3);
    struct Clamp {
        long in;
        unsigned count;
        unsigned member;
    };
    // Counts outside 1 to 64 and members outside 1 to 1024 are stored as 1. Members are channel
    // numbers, so 65 is a valid member while a count of 65 is not.
    for (const Clamp c : {Clamp{-1, 1, 1}, Clamp{0, 1, 1}, Clamp{1, 1, 1}, Clamp{64, 64, 64},
                          Clamp{65, 1, 65}, Clamp{1024, 1, 1024}, Clamp{1025, 1, 1}}) {
        zone.setMemberCount(ZoneList::B, c.in);
        zone.setMember(ZoneList::B, 5, c.in);
        EXPECT_EQ(zone.memberCount(ZoneList::B), c.count) << c.in;
        EXPECT_EQ(zone.member(ZoneList::B, 5), c.member) << c.in;
    }
    // Writing 65 directly skips the setter's clamp. memberCountRepaired reports 1 and writes it
    // back.
    image_.setU8(zone.offset() + 16, 65);
    EXPECT_EQ(zone.memberCountRepaired(ZoneList::A), 1U);
    EXPECT_EQ(image_.u8(zone.offset() + 16), 1);
}

TEST_F(ZonesTest, DefaultNameTakesTheFirstFreeNumberAmongZonesInUse) {
    const ZoneTable table(image_);
    table.setCount(3);
    table.at(0).setName("Zone 1", lang_);
    table.at(1).setName("Zone 3", lang_);
    // Zone 3 lies past the count of 3, so its "Zone 2" does not block that name.
    table.at(3).setName("Zone 2", lang_);  // beyond the count
    table.at(2).setName("", lang_);
    EXPECT_EQ(table.at(2).name(), "Zone 2");
    // The second argument is the index left out of the check. "Zone 3" belongs to zone 1, so it
    // counts as taken when asked for zone 0 but not for zone 1 itself.
    EXPECT_TRUE(table.nameTaken("Zone 3", 0));
    EXPECT_FALSE(table.nameTaken("Zone 3", 1));
}

TEST_F(ZonesTest, NewImageHasOneZoneHoldingChannelOneInBothLists) {
    buildZoneDefaults(image_, codec::BandLimits{}, lang_);
    EXPECT_EQ(image_.u8(regions::kZoneCount), 1);
    std::vector<std::uint8_t> expected(regions::kZoneSize, 0);
    const std::string name = "Zone 1";
    std::copy(name.begin(), name.end(), expected.begin());
    // Both lists hold one member, channel 1, written as a count of 1 followed by 0x0001
    // little-endian.
    expected[16] = 1;
    expected[17] = 1;
    expected[145] = 1;
    expected[146] = 1;
    EXPECT_EQ(bytesAt(0x6010, regions::kZoneSize), expected);
    // Nothing else of the zone pages is written.
    for (std::size_t i = 1; i < regions::kZoneCapacity; ++i) {
        const auto rec = bytesAt(regions::zoneOffset(i), regions::kZoneSize);
        ASSERT_EQ(rec, std::vector<std::uint8_t>(regions::kZoneSize, 0)) << i;
    }
}

TEST_F(ZonesTest, AddAndRemoveZones) {
    buildZoneDefaults(image_, codec::BandLimits{}, lang_);
    // New zones are appended at the count and hold channel 1 in list B.
    ASSERT_EQ(appendZone(image_, lang_), std::optional<std::size_t>(1));
    ASSERT_EQ(appendZone(image_, lang_), std::optional<std::size_t>(2));
    const ZoneTable table(image_);
    EXPECT_EQ(table.at(1).name(), "Zone 2");
    EXPECT_EQ(members(table.at(2), ZoneList::B), (Members{1}));
    setMembers(table.at(2), ZoneList::A, {4, 5});

    // Deleting zone 1 of 3 moves zones 2 and 3 down; the third slot keeps the old zone 3.
    ASSERT_TRUE(removeZoneRecord(image_, 0));
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(table.at(0).name(), "Zone 2");
    EXPECT_EQ(table.at(1).name(), "Zone 3");
    EXPECT_EQ(members(table.at(1), ZoneList::A), (Members{4, 5}));
    EXPECT_EQ(table.at(2).name(), "Zone 3");

    // Removal fails for an index at or past the count, and when only one zone is left.
    EXPECT_FALSE(removeZoneRecord(image_, 2));
    ASSERT_TRUE(removeZoneRecord(image_, 1));
    EXPECT_FALSE(removeZoneRecord(image_, 0));
    EXPECT_EQ(table.count(), 1U);

    // At the capacity of 250, appending gives nullopt.
    table.setCount(250);
    EXPECT_EQ(appendZone(image_, lang_), std::nullopt);
}

TEST_F(ZonesTest, UpkeepOfMemberLists) {
    struct Case {
        const char* name;
        std::size_t channelCount;  // after the deletion, if any
        std::uint8_t storedCount;  // 0: the members' size
        Members before;
        OptionalDeletion deletion;
        Members after;
    };
    // Members are 1-based channel numbers and the Deletion index is 0-based, so Deletion{Channels,
    // 4} removes channel 5. With a deletion, values outside 1 to 1024 first count as 1, members
    // above the count before the deletion go, the deleted channel goes, and higher members drop by
    // one. Without a deletion, members above the channel count go. A list left empty holds channel
    // 1.
    const Case cases[] = {
        {"deleting channel 5 of 10 removes 5 and renumbers 6..10",
         9,
         0,
         {5, 6, 7, 8, 9, 10},
         Deletion{List::Channels, 4},
         {5, 6, 7, 8, 9}},
        {"members below the deleted channel stay",
         9,
         0,
         {1, 4, 5, 2, 10},
         Deletion{List::Channels, 4},
         {1, 4, 2, 9}},
        {"deleting channel 3 from 2, 3, 5", 9, 0, {2, 3, 5}, Deletion{List::Channels, 2}, {2, 4}},
        {"deleting the only member leaves channel 1", 9, 0, {3}, Deletion{List::Channels, 2}, {1}},
        {"during a deletion 0 and values above 1024 count as 1",
         9,
         0,
         {0, 2000, 4},
         Deletion{List::Channels, 1},
         {1, 1, 3}},
        {"during a deletion members beyond the old count go",
         9,
         0,
         {11, 10, 3},
         Deletion{List::Channels, 0},
         {9, 2}},
        {"member 900 with 100 channels is removed", 100, 0, {1, 900, 50}, std::nullopt, {1, 50}},
        {"a list losing all members holds channel 1", 100, 0, {900, 101}, std::nullopt, {1}},
        {"member 12 with 10 channels is removed", 10, 0, {12, 10}, std::nullopt, {10}},
        {"a member count of 0 is taken as 1", 10, 0xff, {4, 5}, std::nullopt, {4}},
        {"a member count above 64 is taken as 1", 10, 65, {7, 5}, std::nullopt, {7}},
        {"deleting another list changes nothing",
         10,
         0,
         {3, 10},
         Deletion{List::ScanLists, 0},
         {3, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
            CodeplugImage image;
            // Every case starts from a fresh image with the given channel count and two zones, and
            // runs once for list A and once for list B.
            ChannelTable(image).setCount(c.channelCount);
            ZoneTable(image).setCount(2);
            image_ = image;
            const ZoneRecord zone(image_, 1);
            setMembers(zone, list, c.before);
            // A storedCount of 0xff writes a raw count of 0. Any other non-zero value is written
            // as given, replacing the count that setMembers wrote.
            if (c.storedCount != 0) {
                image_.setU8(zone.offset() + (list == ZoneList::A ? 16 : 145),
                             c.storedCount == 0xff ? 0 : c.storedCount);
            }
            normaliseZones(image_, c.deletion);
            EXPECT_EQ(members(zone, list), c.after);
        }
    }
}

TEST_F(ZonesTest, UpkeepRepairsCountsAndLeavesZonesBeyondTheCount) {
    ChannelTable(image_).setCount(10);
    // The zone count of 0 is repaired to 1, so zone 1 is out of use, and its member 900 survives
    // even though only 10 channels exist.
    image_.setU8(regions::kZoneCount, 0);
    const ZoneRecord beyond(image_, 1);
    setMembers(beyond, ZoneList::A, {900});
    normaliseZones(image_, std::nullopt);
    EXPECT_EQ(image_.u8(regions::kZoneCount), 1);
    EXPECT_EQ(members(beyond, ZoneList::A), (Members{900}));
    // Zone 0's stored member counts of 0 are taken as 1.
    EXPECT_EQ(ZoneRecord(image_, 0).memberCount(ZoneList::A), 1U);
    EXPECT_EQ(ZoneRecord(image_, 0).memberCount(ZoneList::B), 1U);
}

}  // namespace
}  // namespace dmrcps::test
