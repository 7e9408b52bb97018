/*
 * Tests the key assignments and one-touch call settings held in a codeplug image. These cover the
 * twelve key slots around the long-press duration byte, the five-byte one-touch records with their
 * separate two-byte contact slots, and a second one-touch contact table. They also cover
 * normaliseKeys, which brings the records back in line after a list entry is deleted. Each test
 * wraps a CodeplugImage in a KeySettings, OneTouchTable or OneTouchRecord view and checks both the
 * raw bytes at fixed offsets and the view's getters. The views are const yet their setters change
 * the image they wrap, so a view made before a write still reads the new value.
 */
#include "codeplug/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "codeplug/settings_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using settings_test::DefaultByte;
using settings_test::filledImage;

// Key slots are consecutive bytes from 0x5150 except that 0x5156 is skipped, so slots 0 to 5 end
// at 0x5155 and slot 6 starts at 0x5157; the last slot is 0x515c.
TEST(KeySlots, OffsetsSkipTheLongPressDuration) {
    const std::size_t expected[kKeySlotCount] = {0x5150, 0x5151, 0x5152, 0x5153, 0x5154, 0x5155,
                                                 0x5157, 0x5158, 0x5159, 0x515a, 0x515b, 0x515c};
    for (std::size_t k = 0; k < kKeySlotCount; ++k) {
        EXPECT_EQ(keySlotOffset(k), expected[k]) << k;
    }
    // An index equal to kKeySlotCount is one past the end and must throw rather than return an
    // offset.
    EXPECT_THROW(keySlotOffset(kKeySlotCount), std::out_of_range);
}

// 0x5156 is seeded with 4 so the test can show that writing slot 6 lands on 0x5157 and leaves the
// long-press duration byte untouched.
TEST(KeySlots, SettingSk3ShortWritesItsOwnByte) {
    CodeplugImage image = filledImage(0x00);
    image.setU8(0x5156, 4);
    const KeySettings keys(image);
    keys.setKeyFunction(6, 23);
    EXPECT_EQ(image.u8(0x5157), 23);
    EXPECT_EQ(image.u8(0x5156), 4);
    EXPECT_EQ(keys.keyFunction(6), 23U);
}

// Codes below 42 are stored as given, and any code from 42 up, including 1000, which does not fit
// a byte, is stored as 0. The 0x11 fill makes a skipped write visible.
TEST(KeySlots, CodesOf42AndAboveAreStoredAsZero) {
    const struct {
        unsigned code, stored;
    } cases[] = {{0, 0}, {41, 41}, {42, 0}, {255, 0}, {1000, 0}};
    for (const auto& c : cases) {
        CodeplugImage image = filledImage(0x11);
        KeySettings(image).setKeyFunction(0, c.code);
        EXPECT_EQ(image.u8(0x5150), c.stored) << c.code;
    }
}

// For every code below kKeyFunctionCount, a code is not offered exactly when it is in the never
// list; the offered list has 30 codes, is sorted, and 42 is not offered.
TEST(KeySlots, OfferedCodes) {
    const auto offered = offeredKeyFunctions();
    EXPECT_EQ(offered.size(), 30U);
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
    const unsigned never[] = {1, 2, 3, 4, 6, 9, 18, 24, 25, 33, 34, 39};
    for (unsigned code = 0; code < kKeyFunctionCount; ++code) {
        const bool isNever = std::find(std::begin(never), std::end(never), code) != std::end(never);
        EXPECT_EQ(isNever, !isKeyFunctionOffered(code)) << code;
    }
    EXPECT_FALSE(isKeyFunctionOffered(42));
}

// With 0x05 in flag byte 0x0002, slots 0 to 3 and 6 to 7 report as existing and the others do not.
// hasOneTouchTable2 reads byte 0x0001 live: it is false on the zero image and true once 0x08 is
// written, with no new view needed.
TEST(KeySlots, FeatureFlagsTellWhichKeysExist) {
    CodeplugImage image;
    image.setU8(0x0002, 0x05);  // SK1 and SK3
    const KeySettings keys(image);
    const bool expected[] = {true, true, true,  true,  false, false,
                             true, true, false, false, false, false};
    for (std::size_t k = 0; k < kKeySlotCount; ++k) {
        EXPECT_EQ(keys.keyExists(k), expected[k]) << k;
    }
    EXPECT_FALSE(keys.hasOneTouchTable2());
    image.setU8(0x0001, 0x08);
    EXPECT_TRUE(keys.hasOneTouchTable2());
}

// The duration is stored in half-second units clamped to 1..10 and read back times five. For
// example, 27 tenths stores 5 and reads 25, 0 stores 1 and reads 5, and 60 stores 10 and reads 50.
// The 0xff fill shows that the key bytes on either side, 0x5155 and 0x5157, are not disturbed.
TEST(KeySettingsFields, LongPressDurationAndNumericInput) {
    const struct {
        unsigned tenths, stored, read;
    } cases[] = {{20, 4, 20}, {5, 1, 5}, {0, 1, 5}, {50, 10, 50}, {60, 10, 50}, {27, 5, 25}};
    for (const auto& c : cases) {
        CodeplugImage image = filledImage(0xff);
        const KeySettings keys(image);
        keys.setLongPressDurationTenths(c.tenths);
        EXPECT_EQ(image.u8(0x5156), c.stored) << c.tenths;
        EXPECT_EQ(keys.longPressDurationTenths(), c.read);
        EXPECT_EQ(image.u8(0x5155), 0xff);
        EXPECT_EQ(image.u8(0x5157), 0xff);
    }
    CodeplugImage image;
    KeySettings(image).setDefaultNumericInput(2);
    EXPECT_EQ(image.u8(0x5149), 2);
}

// Record r starts at 0x5300 + 5r, with target, call type and message in its bytes 1 to 3, while
// its contact is a little-endian word at 0x1e800 + 2r. The second table's contacts start at
// 0x1e80a, straight after those words.
TEST(OneTouch, RecordAndContactSlotOffsets) {
    for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
        CodeplugImage image;
        const OneTouchRecord record = OneTouchTable(image).at(r);
        EXPECT_EQ(record.offset(), 0x5300 + 5 * r);
        record.setContact(700 + static_cast<unsigned>(r));
        EXPECT_EQ(image.u16le(0x1e800 + 2 * r), 700 + r);
        EXPECT_EQ(record.contact(), 700 + r);
        record.setTargetIndex(9);
        record.setCallType(3);
        record.setMessage(4);
        EXPECT_EQ(image.u8(0x5301 + 5 * r), 9);
        EXPECT_EQ(image.u8(0x5302 + 5 * r), 3);
        EXPECT_EQ(image.u8(0x5303 + 5 * r), 4);
    }
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        CodeplugImage image;
        KeySettings(image).setOneTouch2Contact(i, 300);
        EXPECT_EQ(image.u16le(0x1e80a + 2 * i), 300);
    }
    CodeplugImage image;
    EXPECT_THROW(KeySettings(image).setOneTouch2Contact(kOneTouch2Count, 1), std::out_of_range);
}

// Out-of-range values are zeroed, not clamped: contact 801 or 65535 becomes 0 while 800 stays, and
// message 21 or 255 becomes 0 while 20 stays. The second table's contacts follow the same contact
// rule.
TEST(OneTouch, ContactAndMessageClamps) {
    const struct {
        unsigned contact, storedContact, message, storedMessage;
    } cases[] = {{0, 0, 0, 0}, {800, 800, 20, 20}, {801, 0, 21, 0}, {65535, 0, 255, 0}};
    for (const auto& c : cases) {
        CodeplugImage image = filledImage(0x33);
        const OneTouchRecord record = OneTouchTable(image).at(2);
        record.setContact(c.contact);
        record.setMessage(c.message);
        EXPECT_EQ(record.contact(), c.storedContact);
        EXPECT_EQ(record.message(), c.storedMessage);
        KeySettings(image).setOneTouch2Contact(0, c.contact);
        EXPECT_EQ(KeySettings(image).oneTouch2Contact(0), c.storedContact);
    }
}

// Holds one record's fields in the order of its bytes, followed by the contact from its separate
// slot.
struct Row {
    unsigned mode, target, type, message, contact;
};

// Reads the row back through the record's getters, so comparisons check what the view reports and
// not just the raw bytes.
Row readRow(const OneTouchRecord& r) {
    return {r.callMode(), r.targetIndex(), r.callType(), r.message(), r.contact()};
}

// Writes the raw bytes directly and skips the setters. This lets a test set up rows that the
// setters would clear or zero, such as a mode change, a call type other than 3 with a message, or
// an out-of-range contact.
void writeRow(CodeplugImage& image, std::size_t r, const Row& row) {
    image.setU8(0x5300 + 5 * r, static_cast<std::uint8_t>(row.mode));
    image.setU8(0x5301 + 5 * r, static_cast<std::uint8_t>(row.target));
    image.setU8(0x5302 + 5 * r, static_cast<std::uint8_t>(row.type));
    image.setU8(0x5303 + 5 * r, static_cast<std::uint8_t>(row.message));
    image.setU16le(0x1e800 + 2 * r, static_cast<std::uint16_t>(row.contact));
}

// Lets EXPECT_EQ compare whole rows; together with the printer below, failures show every field.
bool operator==(const Row& a, const Row& b) {
    return a.mode == b.mode && a.target == b.target && a.type == b.type && a.message == b.message &&
           a.contact == b.contact;
}

std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{mode " << r.mode << ", target " << r.target << ", type " << r.type << ", msg "
              << r.message << ", contact " << r.contact << "}";
}

// A change of mode clears target, type, message and contact, while setting the same mode 1 or 2
// again keeps them. Setting mode 0 clears them even when the mode was already 0.
TEST(OneTouch, ChangingTheModeClearsTheRow) {
    const struct {
        unsigned from, to;
        bool cleared;
    } cases[] = {{1, 2, true}, {1, 1, false}, {2, 2, false},
                 {2, 0, true}, {0, 0, true},  {3, 1, true}};
    for (const auto& c : cases) {
        CodeplugImage image;
        writeRow(image, 1, {c.from, 4, 3, 2, 17});
        const OneTouchRecord record = OneTouchTable(image).at(1);
        record.setCallMode(c.to);
        const Row want = c.cleared ? Row{c.to, 0, 0, 0, 0} : Row{c.to, 4, 3, 2, 17};
        EXPECT_EQ(readRow(record), want) << c.from << " -> " << c.to;
    }
}

// Any type from 0 to 8 is stored, but the message survives only for type 3 (5 stays, otherwise 0).
// clearTarget zeroes target, type, message and contact while keeping mode 1.
TEST(OneTouch, OnlyCallType3KeepsTheMessage) {
    for (unsigned type = 0; type <= 8; ++type) {
        CodeplugImage image;
        writeRow(image, 0, {1, 0, 0, 5, 1});
        const OneTouchRecord record = OneTouchTable(image).at(0);
        record.setCallType(type);
        EXPECT_EQ(record.callType(), type);
        EXPECT_EQ(record.message(), type == 3 ? 5U : 0U) << type;
    }
    CodeplugImage image;
    writeRow(image, 0, {1, 4, 3, 5, 9});
    OneTouchTable(image).at(0).clearTarget();
    EXPECT_EQ(readRow(OneTouchTable(image).at(0)), (Row{1, 0, 0, 0, 0}));
}

// Writes only the call-type byte, at offset 22 of the contact record in the given slot. Rows refer
// to contacts by number, and slot n is contact n + 1.
void makeContact(CodeplugImage& image, std::size_t slot, std::uint8_t callType) {
    image.setU8(regions::contactOffset(slot) + 22, callType);
}

// Only mode 1 rows are adjusted. An out-of-range contact is zeroed before the type is judged, so
// contact 900 with type 3 ends as contact 0 and type 0. With no contact the type becomes 0. A
// private contact keeps types 1 and 8 but not 2, and a group contact keeps 2 and 3 but not 1 or 4.
TEST(OneTouch, CallTypeMadeConsistentWithTheContact) {
    const struct {
        unsigned mode, contact, type, want, wantContact;
    } cases[] = {
        {1, 0, 3, 0, 0},    // no contact: 0
        {1, 1, 2, 0, 1},    // private contact: 2 not allowed
        {1, 1, 1, 1, 1},    // private contact: 1 allowed
        {1, 1, 8, 8, 1},    // private contact: 8 allowed
        {1, 2, 1, 0, 2},    // group contact: 1 not allowed
        {1, 2, 2, 2, 2},    // group contact: 2 allowed
        {1, 2, 3, 3, 2},    // group contact: 3 allowed
        {1, 2, 4, 0, 2},    // group contact: above 3 not allowed
        {1, 900, 3, 0, 0},  // contact above 800 goes first
        {2, 0, 3, 3, 0},    // other modes untouched
    };
    for (const auto& c : cases) {
        CodeplugImage image;
        makeContact(image, 0, 3);  // contact 1: private
        makeContact(image, 1, 4);  // contact 2: group
        writeRow(image, 0, {c.mode, 0, c.type, 0, c.contact});
        const OneTouchRecord record = OneTouchTable(image).at(0);
        record.makeCallTypeConsistent();
        EXPECT_EQ(record.callType(), c.want) << c.contact << "/" << c.type;
        EXPECT_EQ(record.contact(), c.wantContact);
    }
}

// Gives access to the fixture's lang_ and the default-checking helpers.
class KeyDefaults : public settings_test::SettingsTest {};

// Defaults zero the 25 record bytes from 0x5300 and the 30 contact-slot bytes from 0x1e800, which
// cover both tables. Running from both a 0x00 and a 0xff fill shows that these bytes are written
// rather than left over from the fill.
TEST_F(KeyDefaults, BothOneTouchTablesAreEmpty) {
    std::vector<DefaultByte> expected;
    for (std::size_t i = 0; i < 25; ++i) {
        expected.push_back({0x5300 + i, 0});
    }
    for (std::size_t i = 0; i < 30; ++i) {
        expected.push_back({0x1e800 + i, 0});
    }
    for (const std::uint8_t fill : {0x00, 0xff}) {
        settings_test::expectDefaults(fill, expected, [&](CodeplugImage& image) {
            buildKeyDefaults(image, codec::BandLimits{}, lang_);
        });
    }
}

// Key upkeep: rows before, the deletion, rows after.
struct UpkeepCase {
    const char* name;
    // std::nullopt stands for no deletion, in which case only the contact checks apply.
    OptionalDeletion deletion;
    std::vector<Row> before;
    std::vector<Row> after;
};

// Each deletion renumbers only the field it governs. Two-tone entry 2 clears mode 2 targets of 2
// and turns 3 into 2. Telegram 0 clears mode 3 target 1 and turns 5 into 4. Quick text index 1
// clears message 2 and turns 3 into 2 and 20 into 19. A deleted contact slot 4 clears contact 5 in
// nonzero-mode rows without renumbering. Rows in other modes keep their values, and in the
// telegram case the mode 1 row with contact 900 is also left alone.
TEST(KeyUpkeep, FollowsTheDeletion) {
    const UpkeepCase cases[] = {
        {"2-tone entry 2 deleted",
         Deletion{List::TwoToneList, 2},
         {{2, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {2, 3, 0, 0, 0}, {3, 3, 0, 0, 0}, {0, 3, 0, 0, 0}},
         {{2, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, 2, 0, 0, 0}, {3, 3, 0, 0, 0}, {0, 3, 0, 0, 0}}},
        {"telegram 0 deleted",
         Deletion{List::EncoderTelegrams, 0},
         {{3, 0, 0, 0, 0}, {3, 5, 0, 0, 0}, {2, 5, 0, 0, 0}, {1, 5, 0, 0, 900}, {3, 1, 0, 0, 0}},
         {{3, 0, 0, 0, 0}, {3, 4, 0, 0, 0}, {2, 5, 0, 0, 0}, {1, 5, 0, 0, 900}, {3, 0, 0, 0, 0}}},
        {"quick text 2 (index 1) deleted",
         Deletion{List::QuickTexts, 1},
         {{1, 0, 3, 1, 5}, {1, 0, 3, 2, 5}, {1, 0, 3, 3, 5}, {1, 0, 3, 20, 5}, {0, 0, 3, 3, 5}},
         {{1, 0, 3, 1, 5}, {1, 0, 3, 0, 5}, {1, 0, 3, 2, 5}, {1, 0, 3, 19, 5}, {0, 0, 3, 3, 5}}},
        {"contact slot 4 deleted: cleared, nothing renumbered",
         Deletion{List::Contacts, 4},
         {{1, 0, 3, 2, 5}, {1, 0, 3, 2, 6}, {1, 0, 3, 2, 4}, {2, 1, 0, 0, 5}, {0, 0, 0, 0, 5}},
         {{1, 0, 3, 2, 0}, {1, 0, 3, 2, 6}, {1, 0, 3, 2, 4}, {2, 1, 0, 0, 0}, {0, 0, 0, 0, 5}}},
        {"no deletion: invalid and all-call contacts go",
         std::nullopt,
         {{1, 0, 3, 2, 801}, {1, 0, 3, 2, 8}, {1, 0, 3, 2, 7}, {1, 0, 3, 2, 0}, {0, 0, 0, 0, 900}},
         {{1, 0, 3, 2, 0}, {1, 0, 3, 2, 0}, {1, 0, 3, 2, 7}, {1, 0, 3, 2, 0}, {0, 0, 0, 0, 900}}},
        {"scan list deleted: only the contact rules run",
         Deletion{List::ScanLists, 0},
         {{1, 4, 3, 2, 8}, {2, 4, 0, 1, 6}, {3, 4, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
         {{1, 4, 3, 2, 0}, {2, 4, 0, 1, 6}, {3, 4, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeplugImage image;
        // Call-type byte 5 makes contact 8 the all-call contact, which the no-deletion and
        // scan-list cases then clear from mode 1 rows. Slot 6, with byte 4, gives contact 7, which
        // stays.
        makeContact(image, 7, 5);  // contact 8 is the all-call contact
        makeContact(image, 6, 4);
        for (std::size_t r = 0; r < c.before.size(); ++r) {
            writeRow(image, r, c.before[r]);
        }
        normaliseKeys(image, c.deletion);
        for (std::size_t r = 0; r < c.after.size(); ++r) {
            EXPECT_EQ(readRow(OneTouchTable(image).at(r)), c.after[r]) << "row " << r;
        }
    }
}

// In the second table the deleted contact 5 and the invalid 801 and 0xffff become 0. Unlike the
// one-touch rows, the all-call contact 8 is kept here, as is the in-range 800.
TEST(KeyUpkeep, TableTwoLosesTheDeletedAndInvalidContactsOnly) {
    CodeplugImage image;
    makeContact(image, 7, 5);
    const unsigned before[kOneTouch2Count] = {0, 5, 6, 4, 801, 0xffff, 8, 800, 1, 5};
    const KeySettings keys(image);
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        image.setU16le(0x1e80a + 2 * i, static_cast<std::uint16_t>(before[i]));
    }
    normaliseKeys(image, Deletion{List::Contacts, 4});
    const unsigned after[kOneTouch2Count] = {0, 0, 6, 4, 0, 0, 8, 800, 1, 0};
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        EXPECT_EQ(keys.oneTouch2Contact(i), after[i]) << i;
    }
}

// The rows are made consistent: modes r % 4, type 3, message 4, and contacts 10 to 14 pointing at
// group slots 9 to 13, with second-table contacts from 100 to 109. Neither no deletion nor a
// channel deletion then changes any byte.
TEST(KeyUpkeep, WithoutChangesNothingMoves) {
    CodeplugImage image = settings_test::randomImage(99);
    for (std::size_t r = 0; r < 5; ++r) {
        writeRow(image, r, {static_cast<unsigned>(r % 4), 3, 3, 4, 10 + static_cast<unsigned>(r)});
        makeContact(image, 9 + r, 4);
    }
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        image.setU16le(0x1e80a + 2 * i, static_cast<std::uint16_t>(100 + i));
    }
    const CodeplugImage before = image;
    normaliseKeys(image, std::nullopt);
    normaliseKeys(image, Deletion{List::Channels, 3});
    EXPECT_EQ(image, before);
}

// Eight image kinds (all zero, all 0xff and six random seeds) are paired with deletions that
// include out-of-range indices such as contact 100000 and telegram 1000. None of these may throw.
TEST(KeyUpkeep, AnyImageContent) {
    const OptionalDeletion deletions[] = {
        std::nullopt,
        Deletion{List::Contacts, 0},
        Deletion{List::Contacts, 799},
        Deletion{List::Contacts, 100000},
        Deletion{List::QuickTexts, 0},
        Deletion{List::QuickTexts, 19},
        Deletion{List::TwoToneList, 0},
        Deletion{List::TwoToneList, 31},
        Deletion{List::EncoderTelegrams, 5},
        Deletion{List::EncoderTelegrams, 1000},
    };
    for (int kind = 0; kind < 8; ++kind) {
        for (const auto& deletion : deletions) {
            CodeplugImage image = kind == 0   ? filledImage(0x00)
                                  : kind == 1 ? filledImage(0xff)
                                              : settings_test::randomImage(1000 + kind);
            const CodeplugImage before = image;
            ASSERT_NO_THROW(normaliseKeys(image, deletion));
            // Only the one-touch records and the contact slots may change.
            for (const std::size_t at : settings_test::changedOffsets(before, image)) {
                // These ranges are the 25 record bytes and the 30 contact-slot bytes of both
                // tables.
                const bool oneTouch = at >= 0x5300 && at < 0x5319;
                const bool slots = at >= 0x1e800 && at < 0x1e81e;
                EXPECT_TRUE(oneTouch || slots) << std::hex << at;
            }
            // After a two-tone or telegram deletion the contact rules do not run, as the telegram
            // case above shows, so the contact bound is checked only for the other deletions.
            const bool targetDeletion = deletion && (deletion->list == List::TwoToneList ||
                                                     deletion->list == List::EncoderTelegrams);
            const KeySettings keys(image);
            for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
                EXPECT_LE(keys.oneTouch2Contact(i), 800U);
            }
            for (std::size_t r = 0; r < OneTouchTable::capacity() && !targetDeletion; ++r) {
                const OneTouchRecord record = OneTouchTable(image).at(r);
                if (record.callMode() != 0) {
                    EXPECT_LE(record.contact(), 800U);
                }
            }
            // Whatever normaliseKeys leaves, running makeCallTypeConsistent on every record must
            // still not throw.
            ASSERT_NO_THROW({
                for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
                    OneTouchTable(image).at(r).makeCallTypeConsistent();
                }
            });
        }
    }
}

}  // namespace
}  // namespace dmrcps
