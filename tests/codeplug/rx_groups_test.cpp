/*
 * Tests the receive group lists: 32 records of 109 bytes, lists 0 to 13 from 0x8010 and lists 14
 * to 31 from 0xc000, with a 32-bit little-endian in-use bitmap at 0x8000. Each list holds up to 32
 * members as 24-bit IDs from record offset 12, ending at the first zero. The count is the run of
 * set bitmap bits from bit 0, and add and remove work on that run. normaliseRxGroups drops member
 * IDs that no in-use group contact carries. Tests share the image_ and lang_ of the digital-lists
 * fixture.
 */
#include "codeplug/rx_groups.h"

#include <gtest/gtest.h>

#include <vector>

#include "codeplug/contacts.h"
#include "digital_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using RxGroupsTest = test::DigitalListsTest;

// Reads every slot, including those after a zero end marker, so tests can see bytes that the
// member count hides.
std::vector<std::uint32_t> members(const RxGroupRecord& list) {
    std::vector<std::uint32_t> out;
    for (std::size_t c = 0; c < kRxGroupMemberCapacity; ++c) {
        out.push_back(list.member(c));
    }
    return out;
}

// Pads with zeros to the full capacity, so a short expected list compares equal to members().
std::vector<std::uint32_t> padded(std::vector<std::uint32_t> v) {
    v.resize(kRxGroupMemberCapacity, 0);
    return v;
}

// Writes only the given slots; later slots keep what they held.
void setMembers(const RxGroupRecord& list, const std::vector<std::uint32_t>& ids) {
    for (std::size_t c = 0; c < ids.size(); ++c) {
        list.setMember(c, ids[c]);
    }
}

// Writes the bitmap least significant byte first, so bit i marks list i.
void setBitmap(CodeplugImage& image, std::uint32_t bits) {
    for (std::size_t b = 0; b < 4; ++b) {
        image.setU8(0x8000 + b, static_cast<std::uint8_t>(bits >> (8 * b)));
    }
}

// Both regions use a 109-byte stride: 0x8010 + 13 * 109 = 0x8599 and 0xc000 + 17 * 109 = 0xc73d.
// The name starts at byte 1, and member 31 lies at 12 + 3 * 31 = 105.
TEST_F(RxGroupsTest, ListsLieInTwoRegions) {
    const struct {
        std::size_t list;
        std::size_t offset;
    } cases[] = {{0, 0x8010}, {13, 0x8599}, {14, 0xc000}, {31, 0xc73d}};
    for (const auto& c : cases) {
        EXPECT_EQ(RxGroupTable(image_).at(c.list).offset(), c.offset) << c.list;
    }
    const RxGroupRecord list = RxGroupTable(image_).at(14);
    list.setName("Dispatch", lang_);
    list.setMember(31, 0x0a0b0c);
    EXPECT_EQ(image_.u8(0xc001), 'D');
    EXPECT_EQ(image_.u24le(0xc000 + 12 + 93), 0x0a0b0cU);
    EXPECT_THROW(list.member(32), std::out_of_range);
}

TEST_F(RxGroupsTest, CountIsTheRunOfListsInUseFromListZero) {
    const struct {
        std::uint8_t bytes[4];
        std::size_t count;
    } cases[] = {
        {{0x07, 0, 0, 0}, 3},    {{0x0b, 0, 0, 0}, 2},           {{0x00, 0xff, 0, 0}, 0},
        {{0xff, 0x01, 0, 0}, 9}, {{0xff, 0xff, 0xff, 0xff}, 32},
    };
    for (const auto& c : cases) {
        for (std::size_t b = 0; b < 4; ++b) {
            image_.setU8(0x8000 + b, c.bytes[b]);
        }
        EXPECT_EQ(RxGroupTable(image_).count(), c.count) << int(c.bytes[0]);
    }
    EXPECT_TRUE(isRxGroupInUse(image_, 31));
    // Index 32 is past the bitmap and reads as not in use.
    EXPECT_FALSE(isRxGroupInUse(image_, 32));
}

TEST_F(RxGroupsTest, NewImageHasListZeroInUseAndAllNumbered) {
    // Filling both regions with 0xaa shows that every list is rewritten. Byte 0 holds the list
    // index and byte 108 the index plus one.
    image_.fill(0x8000, 0x5ed, 0xaa);
    image_.fill(0xc000, 18 * 109, 0xaa);
    buildRxGroupDefaults(image_, {}, lang_);
    EXPECT_EQ(image_.u8(0x8000), 0x01);
    EXPECT_EQ(image_.u8(0x8001), 0x00);
    EXPECT_EQ(image_.u8(0x8002), 0x00);
    EXPECT_EQ(image_.u8(0x8003), 0x00);
    EXPECT_EQ(image_.u8(0x8004), 0x00);
    const RxGroupTable table(image_);
    for (std::size_t i = 0; i < 32; ++i) {
        const RxGroupRecord list = table.at(i);
        EXPECT_EQ(image_.u8(list.offset()), i) << i;
        EXPECT_EQ(image_.u8(list.offset() + 108), i + 1) << i;
        // List 0 is the only one in use when the others are named.
        EXPECT_EQ(list.name(), i == 0 ? "RxGroup 1" : "RxGroup 2") << i;
        EXPECT_EQ(members(list), padded({})) << i;
        EXPECT_EQ(list.memberCount(), 0U);
    }
}

// A zero ID ends the list, so the 7 after it is not counted. With all 32 slots filled, the count
// is the capacity.
TEST_F(RxGroupsTest, MemberCountEndsAtFirstZeroEntry) {
    const RxGroupRecord list = RxGroupTable(image_).at(2);
    setMembers(list, {5, 6, 0, 7});
    EXPECT_EQ(list.memberCount(), 2U);
    std::vector<std::uint32_t> full(32);
    for (std::size_t c = 0; c < 32; ++c) {
        full[c] = 100 + static_cast<std::uint32_t>(c);
    }
    setMembers(list, full);
    EXPECT_EQ(list.memberCount(), 32U);  // no end marker
}

// removeMember shifts only the members before the first zero and zeroes the last of them, so the
// 99 after the end marker stays put. An index at or beyond the member count changes nothing.
TEST_F(RxGroupsTest, RemovingAMemberShiftsAndZeroesTheFreedLastOne) {
    const RxGroupRecord list = RxGroupTable(image_).at(0);
    setMembers(list, {1, 2, 3, 4, 0, 99});
    list.removeMember(1);
    EXPECT_EQ(members(list), padded({1, 3, 4, 0, 0, 99}));
    list.removeMember(3);  // beyond the members: nothing
    EXPECT_EQ(members(list), padded({1, 3, 4, 0, 0, 99}));

    std::vector<std::uint32_t> full(32);
    for (std::size_t c = 0; c < 32; ++c) {
        full[c] = 100 + static_cast<std::uint32_t>(c);
    }
    setMembers(list, full);
    // With no end marker the shift runs to slot 31, which becomes 0.
    list.removeMember(0);
    EXPECT_EQ(list.member(0), 101U);
    EXPECT_EQ(list.member(30), 131U);
    EXPECT_EQ(list.member(31), 0U);
}

TEST_F(RxGroupsTest, UpkeepKeepsOnlyIdsOfGroupContactsInUse) {
    // The bitmap fill puts every contact slot in use, then each case sets its own flag, call ID
    // and call type.
    image_.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0xff);
    const ContactTable contacts(image_);
    const struct {
        std::size_t slot;
        std::uint32_t id;
        std::uint8_t type;
        bool inUse;
    } cs[] = {
        {0, 100, kCallTypePrivate, true},                                // private only: 100 goes
        {1, 200, kCallTypeGroup, true},                                  // stays
        {2, 300, kCallTypeGroup, false},                                 // free slot: 300 goes
        {3, 400, kCallTypeGroup, true},                                  // stays
        {4, 400, kCallTypePrivate, true}, {5, 500, kCallTypeAll, true},  // all call: 500 goes
    };
    for (const auto& c : cs) {
        contacts.setInUse(c.slot, c.inUse);
        contacts.at(c.slot).setCallId(c.id);
        contacts.at(c.slot).setCallType(c.type);
    }
    // Bitmap 0b1011 puts lists 0, 1 and 3 in use. The upkeep keeps an ID only if some in-use group
    // contact carries it, and the survivors keep their order, so list 1's {400, 100, 100, 200}
    // becomes {400, 200}.
    setBitmap(image_, 0b1011);
    const RxGroupTable table(image_);
    setMembers(table.at(0), {100, 200, 300, 400, 500});
    setMembers(table.at(1), {400, 100, 100, 200});
    setMembers(table.at(2), {100, 200});  // not in use: untouched
    setMembers(table.at(3), {300});
    normaliseRxGroups(image_, std::nullopt);
    EXPECT_EQ(members(table.at(0)), padded({200, 400}));
    EXPECT_EQ(members(table.at(1)), padded({400, 200}));
    EXPECT_EQ(members(table.at(2)), padded({100, 200}));
    EXPECT_EQ(members(table.at(3)), padded({}));

    // Deleting the group contact with ID 200 removes 200 everywhere, unless
    // another group contact carries it.
    contacts.setInUse(6, true);
    contacts.at(6).setCallId(400);
    contacts.at(6).setCallType(kCallTypeGroup);
    // Contact 6 gives 400 a group contact that survives both removals, so 400 stays while 200
    // goes.
    ASSERT_TRUE(removeContactRecord(image_, 1));
    ASSERT_TRUE(removeContactRecord(image_, 3));
    normaliseRxGroups(image_, Deletion{List::Contacts, 3});
    EXPECT_EQ(members(table.at(0)), padded({400}));
    EXPECT_EQ(members(table.at(1)), padded({400}));
}

TEST_F(RxGroupsTest, DefaultNameSkipsNamesOfListsInUse) {
    // Only lists in use reserve a name. List 5 is outside bitmap 0b0111, so 'RxGroup 2' is free
    // for list 2.
    setBitmap(image_, 0b0111);
    const RxGroupTable table(image_);
    table.at(0).setName("RxGroup 1", lang_);
    table.at(1).setName("RxGroup 3", lang_);
    table.at(5).setName("RxGroup 2", lang_);  // not in use
    table.at(2).setName("", lang_);
    EXPECT_EQ(table.at(2).name(), "RxGroup 2");
}

TEST_F(RxGroupsTest, AddAppendsANamedEmptyList) {
    setBitmap(image_, 0b0011);
    const RxGroupTable table(image_);
    table.at(0).setName("RxGroup 1", lang_);
    table.at(1).setName("RxGroup 2", lang_);
    setMembers(table.at(2), {7, 8});
    // The new list goes at the current count, index 2. It gets the next default name, and its old
    // members {7, 8} are cleared. With all 32 bits set, nothing is added.
    EXPECT_EQ(addRxGroupRecord(image_, lang_), 2U);
    EXPECT_EQ(table.count(), 3U);
    EXPECT_EQ(table.at(2).name(), "RxGroup 3");
    EXPECT_EQ(table.at(2).memberCount(), 0U);

    setBitmap(image_, 0xffffffff);
    EXPECT_EQ(addRxGroupRecord(image_, lang_), std::nullopt);
}

// Removing list 12 of 16 copies each later list down one record, including list 14 from 0xc000
// into list 13 at the end of the first region. The freed list 15 leaves the bitmap and is reset to
// an empty list carrying the first free default name.
TEST_F(RxGroupsTest, RemoveShiftsLaterListsAcrossRegionsAndFreesTheLast) {
    setBitmap(image_, 0xffff);  // 16 lists, crossing from list 13 to 14
    const RxGroupTable table(image_);
    for (std::size_t i = 0; i < 16; ++i) {
        table.at(i).setName("L" + std::to_string(i), lang_);
        setMembers(table.at(i), {static_cast<std::uint32_t>(1000 + i), 5});
    }
    ASSERT_TRUE(removeRxGroupRecord(image_, 12, lang_));
    EXPECT_EQ(table.count(), 15U);
    EXPECT_EQ(table.at(11).name(), "L11");
    EXPECT_EQ(table.at(12).name(), "L13");
    EXPECT_EQ(table.at(13).name(), "L14");
    EXPECT_EQ(table.at(13).member(0), 1014U);
    EXPECT_EQ(table.at(14).name(), "L15");
    EXPECT_FALSE(table.isInUse(15));
    EXPECT_EQ(table.at(15).name(), "RxGroup 1");
    EXPECT_EQ(table.at(15).memberCount(), 0U);

    setBitmap(image_, 0b1);
    // Removal fails for the only list and for an index beyond the count. Removing the last list
    // only clears its bitmap bit, and list 0 is left as it was.
    EXPECT_FALSE(removeRxGroupRecord(image_, 0, lang_));
    setBitmap(image_, 0b11);
    EXPECT_FALSE(removeRxGroupRecord(image_, 2, lang_));
    EXPECT_TRUE(removeRxGroupRecord(image_, 1, lang_));  // the last: only freed
    EXPECT_EQ(table.count(), 1U);
    EXPECT_EQ(table.at(0).name(), "L0");
}

}  // namespace
}  // namespace dmrcps
