/*
 * Tests the two-tone tables of the codeplug image: 15 system records of 65 bytes from 0x9010 and
 * 32 list records of 40 bytes from 0x9400, with their counts at 0x9000 and 0x9001. The record
 * classes are views over a CodeplugImage. Each test either writes through a record and checks the
 * raw bytes, or sets bytes and reads them back through a record. normaliseTwoTone is the upkeep
 * pass, and it is run with and without a Deletion to show how it repairs decode entries and
 * list-to-system references. The defaults tests pin the bytes of a new image and check that upkeep
 * leaves them unchanged.
 */
#include "codeplug/two_tone.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "codeplug/analog_test_support.h"

namespace dmrcps {
namespace {

using test::Bytes;
using test::bytesAt;
using test::nameField;

TEST(TwoToneTables, RecordOffsetsAndCounts) {
    CodeplugImage img;
    EXPECT_EQ(TwoToneSystemTable(img).at(0).offset(), 0x9010U);
    EXPECT_EQ(TwoToneSystemTable(img).at(14).offset(), 0x9010U + 65 * 14);
    EXPECT_EQ(TwoToneListTable(img).at(0).offset(), 0x9400U);
    EXPECT_EQ(TwoToneListTable(img).at(31).offset(), 0x9400U + 40 * 31);
    // at() checks against capacity, not the stored count: a zero image still allows at(14), and 15
    // and 32 are the first indices past each table.
    EXPECT_THROW(TwoToneSystemTable(img).at(15), std::out_of_range);
    EXPECT_THROW(TwoToneListTable(img).at(32), std::out_of_range);

    // A stored count of 0 or above capacity (15 systems, 32 list entries) reads as 1. count()
    // writes the repaired value back, which is why the raw byte is checked as well.
    const struct {
        std::size_t offset;
        std::uint8_t stored;
        std::size_t expected;
    } cases[] = {{0x9000, 0, 1}, {0x9000, 15, 15}, {0x9000, 16, 1},
                 {0x9001, 0, 1}, {0x9001, 32, 32}, {0x9001, 33, 1}};
    for (const auto& c : cases) {
        img.setU8(c.offset, c.stored);
        const std::size_t n =
            c.offset == 0x9000 ? TwoToneSystemTable(img).count() : TwoToneListTable(img).count();
        EXPECT_EQ(n, c.expected);
        EXPECT_EQ(img.u8(c.offset), c.expected);
    }
}

TEST(TwoToneSystemRecord, TimesAreTenthsOfASecondIn20msUnits) {
    using Set = void (TwoToneSystemRecord::*)(unsigned) const;
    using Get = unsigned (TwoToneSystemRecord::*)() const;
    // Each setter takes tenths of a second and stores 20 ms steps after clamping, so 40 tenths of
    // second tone become 200. Clamps traced here: pre-carrier tops out at 250 (5 s), first tone
    // floors at 25 (0.5 s) and interval tops out at 100 (2 s). The long tone counts from 5 s: 100
    // tenths store (100 - 50) x 5 = 250, and 20 tenths clamp to 0, which reads back as 50.
    const struct {
        Set set;
        Get get;
        std::size_t at;
        unsigned tenths;
        std::uint8_t stored;
        unsigned shown;
    } cases[] = {
        {&TwoToneSystemRecord::setLongToneDuration, &TwoToneSystemRecord::longToneDuration, 0x24,
         100, 250, 100},
        {&TwoToneSystemRecord::setLongToneDuration, &TwoToneSystemRecord::longToneDuration, 0x24,
         50, 0, 50},
        {&TwoToneSystemRecord::setLongToneDuration, &TwoToneSystemRecord::longToneDuration, 0x24,
         20, 0, 50},
        {&TwoToneSystemRecord::setPreCarrierTime, &TwoToneSystemRecord::preCarrierTime, 0x21, 60,
         250, 50},
        {&TwoToneSystemRecord::setFirstToneDuration, &TwoToneSystemRecord::firstToneDuration, 0x22,
         1, 25, 5},
        {&TwoToneSystemRecord::setSecondToneDuration, &TwoToneSystemRecord::secondToneDuration,
         0x23, 40, 200, 40},
        {&TwoToneSystemRecord::setIntervalTime, &TwoToneSystemRecord::intervalTime, 0x25, 30, 100,
         20},
        {&TwoToneSystemRecord::setPoliteWaitTime, &TwoToneSystemRecord::politeWaitTime, 0x25, 50,
         250, 50},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        // Record 1 sits at 0x9010 + 65 = 0x9051, hence the 0x9051 base in the byte check. A fresh
        // image for each case keeps one case's writes out of the next.
        const TwoToneSystemRecord r = TwoToneSystemTable(img).at(1);
        (r.*c.set)(c.tenths);
        EXPECT_EQ(img.u8(0x9051 + c.at), c.stored) << c.tenths;
        EXPECT_EQ((r.*c.get)(), c.shown) << c.tenths;
    }
    CodeplugImage img;
    // Reading rounds down: 7 steps are 140 ms over 5 s, shown as 51 tenths.
    img.setU8(0x9010 + 0x24, 7);
    EXPECT_EQ(TwoToneSystemTable(img).at(0).longToneDuration(), 51U);  // 5.1 s
}

TEST(TwoToneRecords, FrequenciesAreLimitedTenthsOfAHertz) {
    CodeplugImage img;
    const TwoToneListRecord e = TwoToneListTable(img).at(0);
    // Frequencies are little-endian tenths of a hertz: 5000 (500.0 Hz) is 0x1388, written as 0x88
    // 0x13 at list field 0x22.
    e.setFirstToneFrequency(5000);
    EXPECT_EQ(bytesAt(img, 0x9422, 2), (Bytes{0x88, 0x13}));
    // 100 is below the lower limit and reads back as 2885, which is 288.5 Hz.
    e.setSecondToneFrequency(100);
    EXPECT_EQ(e.secondToneFrequency(), 2885U);
    const TwoToneSystemRecord s = TwoToneSystemTable(img).at(0);
    // 40000 clamps to 31068. The system record has tone slots 0 to 3, so slot 4 throws.
    s.setToneFrequency(3, 40000);
    EXPECT_EQ(img.u16le(0x9010 + 0x2d), 31068);
    EXPECT_THROW(s.setToneFrequency(4, 5000), std::out_of_range);
}

TEST(TwoToneSystemRecord, DecodeFormatUsedByAnotherDecodeIsRefused) {
    CodeplugImage img;
    const TwoToneSystemRecord r = TwoToneSystemTable(img).at(0);
    ASSERT_TRUE(r.setDecodeFormat(3, 2));
    r.setDecodeCallType(1, 4);
    r.setDecodeReply(1, true);
    // Format 2 already belongs to decode 3, so the set is refused, and decode 1 ends with format,
    // call type and reply all zero.
    EXPECT_FALSE(r.setDecodeFormat(1, 2));
    EXPECT_EQ(r.decodeFormat(1), 0U);
    EXPECT_EQ(r.decodeCallType(1), 0U);
    EXPECT_FALSE(r.decodeReply(1));
    EXPECT_EQ(r.decodeFormat(3), 2U);
    // Its own format again is no conflict.
    EXPECT_TRUE(r.setDecodeFormat(3, 2));
}

TEST(TwoToneSystemRecord, FormatZeroClearsCallTypeAndReply) {
    CodeplugImage img;
    // Decode k's three bytes start at field 0x31 + 3k, so decode 1 covers 0x34 to 0x36.
    const TwoToneSystemRecord r = TwoToneSystemTable(img).at(0);
    img.setU8(0x9010 + 0x34, 5);     // decode 1 format
    img.setU8(0x9010 + 0x35, 3);     // call type
    img.setU8(0x9010 + 0x36, 0xf1);  // reply bit and other bits
    ASSERT_TRUE(r.setDecodeFormat(1, 0));
    // Only bit 0 of the third byte is the reply flag, so 0xf1 becomes 0xf0 and the upper bits
    // stay.
    EXPECT_EQ(bytesAt(img, 0x9010 + 0x34, 3), (Bytes{0, 0, 0xf0}));
}

// Decode entries as three bytes each: format, call type, reply byte.
struct EntryCase {
    std::array<Bytes, 4> entries;
    std::uint8_t idle;
    // Field 0x2f of the system. Only its bit 0 changes, as the enable of the whole system: 0x03
    // becomes 0x02 when no entry is left enabled.
    std::array<Bytes, 4> expected;
    std::uint8_t expectedIdle;
};

TEST(TwoToneNormalise, EntryRules) {
    const EntryCase cases[] = {
        // Zero first byte: zero second byte; zero second byte: enable cleared;
        // no enabled entry left: the system's enable cleared.
        {{Bytes{0, 5, 1}, Bytes{3, 0, 1}, Bytes{0, 0, 0xff}, Bytes{0, 0, 0}},
         0x03,
         {Bytes{0, 0, 0}, Bytes{3, 0, 0}, Bytes{0, 0, 0xfe}, Bytes{0, 0, 0}},
         0x02},
        // One enabled entry keeps the system's enable.
        {{Bytes{1, 3, 1}, Bytes{0, 0, 0}, Bytes{0, 0, 0}, Bytes{0, 0, 0}},
         0x01,
         {Bytes{1, 3, 1}, Bytes{0, 0, 0}, Bytes{0, 0, 0}, Bytes{0, 0, 0}},
         0x01},
        // An enabled entry later in the chain.
        {{Bytes{0, 2, 1}, Bytes{0, 0, 0}, Bytes{0, 0, 0}, Bytes{9, 1, 1}},
         0x01,
         {Bytes{0, 0, 0}, Bytes{0, 0, 0}, Bytes{0, 0, 0}, Bytes{9, 1, 1}},
         0x01},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        // A count of 2 puts system 1 in use and system 2 just past it. Both get the same bytes, so
        // the checks show that only records in use are normalised.
        TwoToneSystemTable(img).setCount(2);
        for (std::size_t sys : {std::size_t{1}, std::size_t{2}}) {  // 2 is beyond the count
            const std::size_t o = 0x9010 + 65 * sys;
            for (std::size_t k = 0; k < 4; ++k) {
                std::copy(c.entries[k].begin(), c.entries[k].end(),
                          img.bytes(o + 0x31 + 3 * k, 3).begin());
            }
            img.setU8(o + 0x2f, c.idle);
        }
        normaliseTwoTone(img, std::nullopt);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(bytesAt(img, 0x9051 + 0x31 + 3 * k, 3), c.expected[k]) << k;
            // System 2, past the count, keeps its input bytes unchanged.
            EXPECT_EQ(bytesAt(img, 0x9092 + 0x31 + 3 * k, 3), c.entries[k]) << k;
        }
        EXPECT_EQ(img.u8(0x9051 + 0x2f), c.expectedIdle);
        EXPECT_EQ(img.u8(0x9092 + 0x2f), c.idle);
    }
}

TEST(TwoToneNormalise, ListSystemReferencesUnderASystemDeletion) {
    // With a system Deletion, references to the deleted index become 0 and higher ones drop by
    // one. Without a deletion, or with a list Deletion, references stay as they are, even above
    // the stored system count.
    const struct {
        OptionalDeletion deletion;
        std::array<std::uint8_t, 6> expected;
    } cases[] = {
        // Entries of system 2 fall back to system 0, later systems move down.
        {Deletion{List::TwoToneSystems, 2}, {0, 1, 0, 2, 3, 7}},
        {Deletion{List::TwoToneSystems, 0}, {0, 0, 1, 2, 3, 7}},
        {std::nullopt, {0, 1, 2, 3, 4, 7}},
        {Deletion{List::TwoToneList, 2}, {0, 1, 2, 3, 4, 7}},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        // Entry 5 holds 7 and lies past the count of 5, so it is never remapped.
        TwoToneListTable(img).setCount(5);  // entry 5 is not in use
        const std::uint8_t refs[] = {0, 1, 2, 3, 4, 7};
        for (std::size_t i = 0; i < 6; ++i) {
            img.setU8(0x9400 + 40 * i + 0x21, refs[i]);
        }
        normaliseTwoTone(img, c.deletion);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(TwoToneListTable(img).at(i).twoToneSystem(), c.expected[i]) << i;
        }
    }
}

TEST(TwoToneNames, DefaultNamesComparedWithEntriesInUse) {
    test::AnalogLang lang;
    CodeplugImage img;
    const TwoToneSystemTable systems(img);
    systems.setCount(2);
    systems.at(0).setName("2TS 1", lang.reader());
    // An empty name takes the first default number not used by the records in use. "2TS 1" is
    // taken, so system 1 gets "2TS 2".
    systems.at(1).setName("", lang.reader());
    EXPECT_EQ(bytesAt(img, 0x9051, 32), nameField("2TS 2", 32));
    const TwoToneListTable list(img);
    list.setCount(3);
    list.at(0).setName("2TL 2", lang.reader());
    // Entry 0 holds "2TL 2", so "2TL 1" is the first free default name.
    list.at(2).setName("", lang.reader());
    EXPECT_EQ(list.at(2).name(), "2TL 1");
    // A name fills the whole 32-byte field.
    list.at(1).setName(std::string(40, 'x'), lang.reader());
    // A longer name is cut to the 32 bytes of the field.
    EXPECT_EQ(list.at(1).name(), std::string(32, 'x'));
}

TEST(TwoToneDefaults, NewImageBytes) {
    test::AnalogLang lang;
    CodeplugImage img;
    buildTwoToneDefaults(img, {}, lang.reader());
    // The first three bytes are 25, 50 and 150 steps of 20 ms (0.5 s, 1 s and 3 s). The four
    // decodes from 0x31 carry formats 1, 13, 14 and 9, each with call type 3 and no reply.
    const Bytes systemFields = {0x19, 0x32, 0x96, 0x00, 0x00, 0x00, 0x91, 0x0c, 0x41, 0x24,
                                0xca, 0x17, 0xd6, 0x4f, 0x00, 0x00, 0x01, 0x03, 0x00, 0x0d,
                                0x03, 0x00, 0x0e, 0x03, 0x00, 0x09, 0x03, 0x00, 0x00};
    // The two list tones are 0x1388 and 0x2710, which are 500.0 Hz and 1000.0 Hz.
    const Bytes listFields = {0x00, 0x00, 0x88, 0x13, 0x10, 0x27};
    // Both counts default to 1. Records past the count still get full contents, named with the
    // next default number and holding the same fields as record 0.
    const struct {
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {0x9000, {1, 1}},
        {0x9010, nameField("2TS 1", 32)},
        {0x9010 + 0x21, systemFields},
        {0x9051, nameField("2TS 2", 32)},
        {0x9010 + 65 * 14, nameField("2TS 2", 32)},
        {0x9010 + 65 * 14 + 0x21, systemFields},
        {0x9400, nameField("2TL 1", 32)},
        {0x9420, listFields},
        {0x9400 + 40 * 31, nameField("2TL 2", 32)},
        {0x9400 + 40 * 31 + 0x20, listFields},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesAt(img, c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
}

TEST(TwoToneDefaults, WritesOnlyItsRegionsAndIsAFixedPointOfTheUpkeep) {
    test::AnalogLang lang;
    CodeplugImage img;
    // A non-zero fill exposes writes of zero that an empty image would hide.
    img.fill(0, kImageSize, 0x5a);
    const CodeplugImage before = img;
    buildTwoToneDefaults(img, {}, lang.reader());
    // Any changed offset outside the two counts and the two tables is a stray write.
    EXPECT_EQ(test::changedOutside(
                  before, img,
                  {{0x9000, 0x9002}, {0x9010, 0x9010 + 65 * 15}, {0x9400, 0x9400 + 40 * 32}}),
              std::vector<std::size_t>{});
    // The polite-wait byte 0x26 and the byte after the decodes' flags stay.
    EXPECT_EQ(img.u8(0x9010 + 0x26), 0x5a);
    EXPECT_EQ(img.u8(0x9010 + 0x30), 0x5a);

    // Upkeep must change nothing on freshly built defaults; otherwise a new image would be altered
    // the first time normaliseTwoTone ran.
    CodeplugImage fresh;
    buildTwoToneDefaults(fresh, {}, lang.reader());
    const CodeplugImage built = fresh;
    normaliseTwoTone(fresh, std::nullopt);
    EXPECT_EQ(fresh, built);
}

TEST(TwoToneTables, AddingLeavesReferencesAndRemovingShifts) {
    test::AnalogLang lang;
    CodeplugImage img;
    buildTwoToneDefaults(img, {}, lang.reader());
    // A new list entry goes at the current count, which is index 1 after the defaults.
    ASSERT_EQ(addTwoToneListEntry(img, lang.reader()), 1U);
    TwoToneListTable(img).at(0).setTwoToneSystem(0);
    TwoToneListTable(img).at(1).setTwoToneSystem(1);
    ASSERT_EQ(addTwoToneSystem(img, lang.reader()), 1U);
    ASSERT_EQ(addTwoToneSystem(img, lang.reader()), 2U);
    // Without a Deletion, upkeep keeps entry 1's reference to the new system 1.
    normaliseTwoTone(img, std::nullopt);
    EXPECT_EQ(TwoToneListTable(img).at(1).twoToneSystem(), 1U);
    EXPECT_EQ(TwoToneSystemTable(img).at(2).name(), "2TS 3");

    // The removal shifts the system records. Passing the same Deletion to normaliseTwoTone remaps
    // references: entry 1 pointed at the removed system, so it falls back to 0.
    ASSERT_TRUE(removeTwoToneSystemRecord(img, 1));
    normaliseTwoTone(img, Deletion{List::TwoToneSystems, 1});
    EXPECT_EQ(TwoToneSystemTable(img).count(), 2U);
    EXPECT_EQ(TwoToneSystemTable(img).at(1).name(), "2TS 3");
    EXPECT_EQ(TwoToneListTable(img).at(1).twoToneSystem(), 0U);

    // At the capacity of 15, adding gives nullopt, and the only remaining list entry cannot be
    // removed.
    TwoToneSystemTable(img).setCount(15);
    EXPECT_EQ(addTwoToneSystem(img, lang.reader()), std::nullopt);
    TwoToneListTable(img).setCount(1);
    EXPECT_FALSE(removeTwoToneListRecord(img, 0));
}

}  // namespace
}  // namespace dmrcps
