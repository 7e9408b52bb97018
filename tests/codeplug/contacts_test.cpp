/*
 * Checks the contact table rules against raw bytes of a codeplug image: where each of the 800
 * records and its name, call ID and call type fields lie, how the in-use bitmap yields the stored
 * count, and how a recount rebuilds the by-name and by-ID order tables. Tests free every slot with
 * useOnly, then fill only the chosen ones, so each case starts from a known set of contacts. rows
 * reads an order table back as slot numbers for comparison. Adding, removing and default naming
 * are checked for the slot, ID and name they pick and for what they leave unchanged.
 */
#include "codeplug/contacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using ContactsTest = test::DigitalListsTest;

// Frees every slot, then takes the given ones into use with a name, ID and
// call type.
struct Contact {
    std::size_t slot;
    std::string name;
    std::uint32_t id;
    std::uint8_t type;
};

void useOnly(CodeplugImage& image, LangReader& lang, const std::vector<Contact>& contacts) {
    // Setting every bitmap byte to 0xff frees all slots, since a cleared bit marks a slot in use;
    // the record bytes themselves keep whatever they held.
    image.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0xff);
    const ContactTable table(image);
    for (const auto& c : contacts) {
        table.setInUse(c.slot, true);
        table.at(c.slot).setName(c.name, lang);
        table.at(c.slot).setCallId(c.id);
        table.at(c.slot).setCallType(c.type);
    }
}

// Reads the first n rows of one order table as slot numbers, with 9999 where slotOfRow finds no
// slot, so an empty row shows up in the compared vector.
std::vector<std::size_t> rows(const ContactTable& table, ContactOrder order, std::size_t n) {
    std::vector<std::size_t> slots;
    for (std::size_t r = 0; r < n; ++r) {
        const auto s = table.slotOfRow(order, r);
        slots.push_back(s ? *s : 9999);
    }
    return slots;
}

// Records are 24 bytes and 170 fit in each 0x1000 page: slot 169 is at 0x1f000 + 169*24 = 0x1ffd8,
// slot 170 starts the next page at 0x20000, and slot 799 is page 4, record 119, so 0x1f000 +
// 4*0x1000 + 119*24 = 0x23b28.
TEST_F(ContactsTest, SlotsLieInPagesOf170Records) {
    const struct {
        std::size_t slot;
        std::size_t offset;
    } cases[] = {{0, 0x1f000}, {169, 0x1ffd8}, {170, 0x20000}, {799, 0x23b28}};
    for (const auto& c : cases) {
        EXPECT_EQ(ContactTable(image_).at(c.slot).offset(), c.offset) << c.slot;
    }
}

TEST_F(ContactsTest, FieldsSitAtTheirRecordOffsets) {
    // Slot 170 is the first record of the second page, so the fields read below sit at 0x20000
    // plus 2 for the name, 0x13 for the three-byte little-endian call ID and 0x16 for the call
    // type.
    const ContactRecord c = ContactTable(image_).at(170);
    c.setName("Alice", lang_);
    c.setCallId(0x123456);
    c.setCallType(kCallTypePrivate);
    EXPECT_EQ(image_.u8(0x20002), 'A');
    EXPECT_EQ(image_.u24le(0x20013), 0x123456U);
    EXPECT_EQ(image_.u8(0x20016), 3);
    EXPECT_EQ(c.name(), "Alice");
    c.setCallId(0x01ABCDEF);  // only 24 bits are stored
    EXPECT_EQ(c.callId(), 0xABCDEFU);
    // The bytes on either side of the ID and type fields stay 0, so writing 0x01ABCDEF drops its
    // top byte instead of spilling into a neighbour.
    EXPECT_EQ(image_.u8(0x20012), 0);
    EXPECT_EQ(image_.u8(0x20017), 0);
}

TEST_F(ContactsTest, NewImageHas800ContactsAndGroupContactOne) {
    image_.fill(regions::kContactIndexA, 1600, 0xaa);  // whatever was there is replaced
    // After the build every slot is in use, and contact 0 is a group contact (type 4) with ID 1.
    buildContactDefaults(image_, {}, lang_);
    const ContactTable table(image_);
    EXPECT_EQ(table.count(), 800U);
    // The count is kept as a little-endian word at 0x7000 as well as reported by count().
    EXPECT_EQ(image_.u16le(0x7000), 800);
    EXPECT_EQ(table.at(0).name(), "Contact 1");
    EXPECT_EQ(image_.u24le(0x1f013), 1U);
    EXPECT_EQ(image_.u8(0x1f016), 4);
    EXPECT_EQ(image_.u16le(0x7002), 1);
    EXPECT_EQ(image_.u8(0x7004), 0);
    // Empty names sort before "Contact 1" and ID 0 before ID 1, so contact 0
    // comes last in both tables; the others keep slot order.
    for (const std::size_t table0 : {0x7100U, 0x7740U}) {
        // Row 0 holds 2, slot 1 plus one with type 0; row 798 holds 800 for slot 799; row 799
        // holds 0x4001, slot 0 with group type 4 in the top four bits.
        EXPECT_EQ(image_.u16le(table0), 2) << std::hex << table0;
        EXPECT_EQ(image_.u16le(table0 + 2 * 798), 800) << std::hex << table0;
        EXPECT_EQ(image_.u8(table0 + 2 * 799), 0x01) << std::hex << table0;
        EXPECT_EQ(image_.u8(table0 + 2 * 799 + 1), 0x40) << std::hex << table0;
    }
}

TEST_F(ContactsTest, CountComesFromTheBitmap) {
    const struct {
        std::vector<std::size_t> used;
        unsigned count;
    } cases[] = {{{}, 1}, {{5}, 1}, {{0, 7, 8, 799}, 4}, {{1, 2, 3, 400, 798}, 5}};
    for (const auto& c : cases) {
        // Each case starts from an all-free bitmap and a junk stored count, so the result must
        // come from the bitmap and count() must write it back.
        image_.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0xff);
        image_.setU16le(0x7000, 0x1234);
        for (const auto k : c.used) {
            ContactTable(image_).setInUse(k, true);
        }
        // An empty bitmap still reports 1, the lowest count the table gives; otherwise the count
        // equals the number of cleared bits.
        EXPECT_EQ(ContactTable(image_).count(), c.count);
        EXPECT_EQ(image_.u16le(0x7000), c.count);
    }
    // bit = 0 means in use, least significant bit first
    image_.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0xff);
    // 0xfd clears only bit 1 of the byte at 0x7011, which covers slots 8 to 15, so slot 9 is in
    // use and slot 8 is not.
    image_.setU8(0x7011, 0xfd);
    EXPECT_TRUE(isContactInUse(image_, 9));
    EXPECT_FALSE(isContactInUse(image_, 8));
    // Slot 800 is past the table: the in-use check answers false and the call type reads 0 rather
    // than failing.
    EXPECT_FALSE(isContactInUse(image_, 800));
    EXPECT_EQ(contactCallType(image_, 800), 0);
}

TEST_F(ContactsTest, RecountAndOrderTablesFollowChanges) {
    useOnly(image_, lang_,
            {{3, "Bob", 50, kCallTypeGroup},
             {0, "Zed", 7, kCallTypePrivate},
             {5, "Bob", 2, kCallTypeGroup},
             {9, "All", kAllCallId, kCallTypeAll},
             {700, "alice", 50, kCallTypePrivate}});
    // The first order table is spoiled with 0xff beforehand, so the rows checked below have to be
    // rebuilt by recountContacts.
    image_.fill(regions::kContactIndexA, 1600, 0xff);
    recountContacts(image_);
    const ContactTable table(image_);
    EXPECT_EQ(image_.u16le(0x7000), 5);
    // Slots 3 and 5 are the group contacts and slot 9 is the only all-call contact.
    EXPECT_EQ(table.groupCount(), 2U);
    EXPECT_EQ(table.allCallCount(), 1U);
    // Byte order ("Z" < "a"); equal names keep slot order.
    EXPECT_EQ(rows(table, ContactOrder::ByName, 5), (std::vector<std::size_t>{9, 3, 5, 0, 700}));
    // ID order ignores the call type; equal IDs keep slot order.
    EXPECT_EQ(rows(table, ContactOrder::ById, 5), (std::vector<std::size_t>{5, 0, 3, 700, 9}));
    // entry = slot + 1 in bits 0..11, call type in bits 12..15
    EXPECT_EQ(image_.u16le(0x7100), 0x500a);
    // Row 0 by name is slot 9 with all-call type 5: 0x5000 | 10 = 0x500a; row 3 by ID is slot 700
    // as private type 3: 0x3000 | 701 = 0x32bd.
    EXPECT_EQ(image_.u16le(0x7740 + 2 * 3), 0x32bd);
    // Rows past the five contacts in use are zeroed, which slotOfRow reads as no slot.
    for (std::size_t r = 5; r < 800; ++r) {
        ASSERT_EQ(image_.u16le(0x7100 + 2 * r), 0) << r;
        ASSERT_EQ(image_.u16le(0x7740 + 2 * r), 0) << r;
    }

    // A rename and a type change show after the next recount.
    table.at(700).setName("Aaron", lang_);
    table.at(9).setCallType(kCallTypeGroup);
    recountContacts(image_);
    // "Aaron" now sorts ahead of "All", and slot 9 turning into a group raises the group count to
    // 3 and drops the all-call count to 0.
    EXPECT_EQ(rows(table, ContactOrder::ByName, 5), (std::vector<std::size_t>{700, 9, 3, 5, 0}));
    EXPECT_EQ(table.groupCount(), 3U);
    EXPECT_EQ(table.allCallCount(), 0U);
}

TEST_F(ContactsTest, OrderEntryBeyond800IsClearedWhenRead) {
    image_.setU16le(0x7100, 0x4321);  // slot number 0x321 = 801
    image_.setU16le(0x7102, 0x4320);  // 800: slot 799
    image_.setU16le(0x7744, 0x0000);
    const ContactTable table(image_);
    // Reading the entry for 801 gives no slot and also clears it to 0 in the image, while the
    // entry 800 in the next row still maps to slot 799.
    EXPECT_EQ(table.slotOfRow(ContactOrder::ByName, 0), std::nullopt);
    EXPECT_EQ(image_.u16le(0x7100), 0);
    EXPECT_EQ(table.slotOfRow(ContactOrder::ByName, 1), 799U);
    // A zero entry and row 800, one past the last row, both give no slot.
    EXPECT_EQ(table.slotOfRow(ContactOrder::ById, 2), std::nullopt);
    EXPECT_EQ(table.slotOfRow(ContactOrder::ById, 800), std::nullopt);
}

TEST_F(ContactsTest, DefaultNameTakesFirstNumberFreeAmongContactsInUse) {
    useOnly(image_, lang_,
            {{0, "Contact 1", 1, kCallTypeGroup},
             {1, "Contact 3", 2, kCallTypeGroup},
             {2, "x", 3, kCallTypeGroup}});
    // A free slot's name does not count.
    ContactTable(image_).at(50).setName("Contact 2", lang_);
    ContactTable(image_).at(2).setName("", lang_);
    // Slot 0 holds "Contact 1" and slot 1 "Contact 3", so the lowest unused number is 2 even
    // though free slot 50 carries that name.
    EXPECT_EQ(ContactTable(image_).at(2).name(), "Contact 2");
    // The contact's own name does not count either.
    ContactTable(image_).at(0).setName("", lang_);
    EXPECT_EQ(ContactTable(image_).at(0).name(), "Contact 1");
}

TEST_F(ContactsTest, AddTakesFirstFreeSlotAndLowestFreeGroupId) {
    useOnly(image_, lang_,
            {{0, "a", 1, kCallTypeGroup},
             {1, "b", 2, kCallTypeGroup},
             {2, "c", 3, kCallTypePrivate},
             {4, "d", 4, kCallTypeGroup}});
    // Slot 3 is the first free one; group IDs 1, 2 and 4 are taken while 3 belongs only to a
    // private contact, so the new group contact gets ID 3.
    const auto k = addContactRecord(image_, lang_);
    ASSERT_EQ(k, 3U);
    const ContactTable table(image_);
    EXPECT_TRUE(table.isInUse(3));
    EXPECT_EQ(table.at(3).callId(), 3U);
    EXPECT_EQ(table.at(3).callType(), kCallTypeGroup);
    EXPECT_EQ(table.at(3).name(), "Contact 1");
    EXPECT_EQ(image_.u16le(0x7000), 5);
    EXPECT_EQ(table.groupCount(), 4U);
    // "Contact 1" sorts before the lowercase names a to d, so the new contact leads the by-name
    // table.
    EXPECT_EQ(table.slotOfRow(ContactOrder::ByName, 0), 3U);

    // All slots used: nothing happens.
    image_.fill(regions::kContactBitmap, regions::kContactBitmapSize, 0x00);
    // A copy of the whole image lets the test show that a failed add writes nothing at all.
    const CodeplugImage before = image_;
    EXPECT_EQ(addContactRecord(image_, lang_), std::nullopt);
    EXPECT_EQ(image_, before);
}

TEST_F(ContactsTest, LowestFreeCallIdLooksOnlyAtOtherContactsOfTheType) {
    useOnly(image_, lang_,
            {{0, "a", 1, kCallTypePrivate},
             {1, "b", 2, kCallTypePrivate},
             {2, "c", 1, kCallTypeGroup}});
    const ContactTable table(image_);
    // Private IDs 1 and 2 are taken, so 3 is lowest; with 1 as second argument slot 1's own ID 2
    // is not counted, so 2 is free; the group contact with ID 1 makes 2 the lowest free group ID.
    EXPECT_EQ(table.lowestFreeCallId(kCallTypePrivate), 3U);
    EXPECT_EQ(table.lowestFreeCallId(kCallTypePrivate, 1), 2U);
    EXPECT_EQ(table.lowestFreeCallId(kCallTypeGroup), 2U);
}

TEST_F(ContactsTest, RemoveFreesTheSlotKeepsItsBytesAndRecounts) {
    useOnly(image_, lang_,
            {{0, "a", 10, kCallTypeGroup},
             {1, "b", 20, kCallTypeGroup},
             {2, "c", 30, kCallTypePrivate}});
    recountContacts(image_);
    // Snapshot of slot 1's 24 record bytes, compared after removal to show they stay as they were.
    const auto recordBefore =
        std::vector<std::uint8_t>(image_.bytes(regions::contactOffset(1), 24).begin(),
                                  image_.bytes(regions::contactOffset(1), 24).end());
    ASSERT_TRUE(removeContactRecord(image_, 1));
    const ContactTable table(image_);
    EXPECT_FALSE(table.isInUse(1));
    EXPECT_TRUE(table.isInUse(2));  // nothing is renumbered
    EXPECT_EQ(table.at(2).name(), "c");
    const auto recordAfter = image_.bytes(regions::contactOffset(1), 24);
    EXPECT_TRUE(std::equal(recordAfter.begin(), recordAfter.end(), recordBefore.begin()));
    // The count drops from 3 to 2 and only slot 0 remains a group contact; the by-name table
    // closes up, leaving its third row empty.
    EXPECT_EQ(image_.u16le(0x7000), 2);
    EXPECT_EQ(table.groupCount(), 1U);
    EXPECT_EQ(rows(table, ContactOrder::ByName, 3), (std::vector<std::size_t>{0, 2, 9999}));

    EXPECT_FALSE(removeContactRecord(image_, 1));    // already free
    EXPECT_FALSE(removeContactRecord(image_, 800));  // no such slot
    ASSERT_TRUE(removeContactRecord(image_, 0));
    // Slot 2 is now the only contact in use, and removal refuses to leave the table empty.
    EXPECT_FALSE(removeContactRecord(image_, 2));  // the last contact stays
    EXPECT_TRUE(table.isInUse(2));
}

}  // namespace
}  // namespace dmrcps
