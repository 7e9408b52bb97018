/*
 * Checks the DTMF system and phone list tables against raw image bytes: where their records lie,
 * how each one-byte count is repaired, how durations, buttons, digit strings and names are packed,
 * and what the defaults, add and remove write. Systems are 4 records of 80 bytes from 0xe010 with
 * their count at 0xe000; phone entries are 74 records of 48 bytes from 0xe210 with their count at
 * 0xe200. Each test builds its own image, and the naming and add tests rely on the count to decide
 * which records are in use.
 */
#include "codeplug/dtmf.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "codeplug/analog_test_support.h"

namespace dmrcps {
namespace {

using test::Bytes;
using test::bytesAt;
using test::nameField;

// Builds the expected 16-byte digit field: the given digit values followed by 0xFF padding.
Bytes dtmfField(Bytes digits) {
    digits.resize(16, 0xFF);
    return digits;
}

TEST(DtmfTables, RecordOffsetsAndCapacity) {
    CodeplugImage img;
    const DtmfSystemTable systems(img);
    const PhoneListTable phones(img);
    EXPECT_EQ(systems.capacity(), 4U);
    EXPECT_EQ(phones.capacity(), 74U);
    const struct {
        std::size_t actual;
        std::size_t expected;
    } cases[] = {
        {systems.at(0).offset(), 0xe010},
        {systems.at(3).offset(), 0xe100},
        {phones.at(0).offset(), 0xe210},
        {phones.at(1).offset(), 0xe240},
        // The last record of the page ends right before the block tag area.
        {phones.at(73).offset(), 0xefc0},
    };
    // Strides are 80 for systems (0xe010 + 3*80 = 0xe100) and 48 for phones (0xe210 + 73*48 =
    // 0xefc0), so the last phone record ends at 0xeff0.
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_THROW(systems.at(4), std::out_of_range);
    EXPECT_THROW(phones.at(74), std::out_of_range);
}

TEST(DtmfTables, CountIsRepairedAndWrittenBack) {
    const struct {
        std::size_t offset;
        std::uint8_t stored;
        std::size_t expected;
    } cases[] = {
        {0xe000, 0, 1},   {0xe000, 1, 1}, {0xe000, 4, 4},   {0xe000, 5, 1},
        {0xe000, 255, 1}, {0xe200, 0, 1}, {0xe200, 74, 74}, {0xe200, 75, 1},
    };
    // A stored count of 0 or above the capacity (4 systems, 74 phones) reads as 1, and reading
    // writes the repaired value back into the same byte.
    for (const auto& c : cases) {
        CodeplugImage img;
        img.setU8(c.offset, c.stored);
        const std::size_t n =
            c.offset == 0xe000 ? DtmfSystemTable(img).count() : PhoneListTable(img).count();
        EXPECT_EQ(n, c.expected) << std::hex << c.offset << " " << int{c.stored};
        EXPECT_EQ(img.u8(c.offset), c.expected);
    }
    CodeplugImage img;
    // setCount rejects those same out-of-range values with an exception instead of clamping them.
    EXPECT_THROW(DtmfSystemTable(img).setCount(5), std::out_of_range);
    EXPECT_THROW(PhoneListTable(img).setCount(0), std::out_of_range);
}

TEST(DtmfSystemRecord, DurationsAreLimitedAndStoredInTheirUnits) {
    using Set = void (DtmfSystemRecord::*)(unsigned) const;
    using Get = unsigned (DtmfSystemRecord::*)() const;
    // Values are stored as steps above a floor: digit, interval and pause use 20 ms steps from 20,
    // so 3010 clamps to 3000 and stores (3000-20)/20 = 149; pretime uses 20 ms steps from 0 up to
    // 5000 (250); hold time uses 20 ms steps from 100, so 5000 stores 245 and 20 rises to 100;
    // live dial uses 25 ms steps from 25, so 2600 clamps to 2500 and stores 99.
    const struct {
        Set set;
        Get get;
        std::size_t at;
        unsigned ms;
        std::uint8_t stored;
        unsigned shown;
    } cases[] = {
        {&DtmfSystemRecord::setDigitDuration, &DtmfSystemRecord::digitDuration, 0x11, 3010, 149,
         3000},
        {&DtmfSystemRecord::setDigitDuration, &DtmfSystemRecord::digitDuration, 0x11, 20, 0, 20},
        {&DtmfSystemRecord::setDigitDuration, &DtmfSystemRecord::digitDuration, 0x11, 0, 0, 20},
        {&DtmfSystemRecord::setDigitIntervalDuration, &DtmfSystemRecord::digitIntervalDuration,
         0x12, 100, 4, 100},
        {&DtmfSystemRecord::setPauseDigitDuration, &DtmfSystemRecord::pauseDigitDuration, 0x13,
         3000, 149, 3000},
        {&DtmfSystemRecord::setPretime, &DtmfSystemRecord::pretime, 0x14, 0, 0, 0},
        {&DtmfSystemRecord::setPretime, &DtmfSystemRecord::pretime, 0x14, 9000, 250, 5000},
        {&DtmfSystemRecord::setHoldTime, &DtmfSystemRecord::holdTime, 0x15, 100, 0, 100},
        {&DtmfSystemRecord::setHoldTime, &DtmfSystemRecord::holdTime, 0x15, 5000, 245, 5000},
        {&DtmfSystemRecord::setHoldTime, &DtmfSystemRecord::holdTime, 0x15, 20, 0, 100},
        {&DtmfSystemRecord::setLiveDialDigitDuration, &DtmfSystemRecord::liveDialDigitDuration,
         0x16, 25, 0, 25},
        {&DtmfSystemRecord::setLiveDialDigitDuration, &DtmfSystemRecord::liveDialDigitDuration,
         0x16, 2600, 99, 2500},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        const DtmfSystemRecord r = DtmfSystemTable(img).at(2);
        (r.*c.set)(c.ms);
        // Record 2 starts at 0xe010 + 160, and each duration is one byte at offsets 0x11 to 0x16.
        EXPECT_EQ(img.u8(0xe010 + 160 + c.at), c.stored) << c.ms;
        EXPECT_EQ((r.*c.get)(), c.shown) << c.ms;
    }
}

TEST(DtmfSystemRecord, ButtonsShareOneByte) {
    CodeplugImage img;
    const DtmfSystemRecord r = DtmfSystemTable(img).at(0);
    r.setDeaccessCodeButton(DtmfButton::P1);
    r.setAccessCodeButton(DtmfButton::P2);
    // The access button takes the low nibble and the deaccess button the high one: P2 as 2 and P1
    // as 1 give 0x12.
    EXPECT_EQ(img.u8(0xe010 + 0x1a), 0x12);
    EXPECT_EQ(r.accessCodeButton(), DtmfButton::P2);
    EXPECT_EQ(r.deaccessCodeButton(), DtmfButton::P1);
    // The out-of-range value 7 stores 0 in the low nibble and leaves the deaccess half as it was.
    r.setAccessCodeButton(static_cast<DtmfButton>(7));
    EXPECT_EQ(img.u8(0xe010 + 0x1a), 0x10);
}

TEST(DtmfSystemRecord, CodesAreDtmfDigitStrings) {
    CodeplugImage img;
    const DtmfSystemRecord r = DtmfSystemTable(img).at(1);
    // Digits store as their values and P as 16; the rest of the 16-byte field at 0x1b of record 1
    // (0xe060) is 0xFF.
    r.setAccessCode("12P3");
    EXPECT_EQ(bytesAt(img, 0xe060 + 0x1b, 16), dtmfField({1, 2, 16, 3}));
    r.setDeaccessCode("ABCDEF0123456789FF");  // 18 symbols: only 16 fit
    EXPECT_EQ(r.deaccessCode(), "ABCDEF0123456789");
    EXPECT_EQ(img.u8(0xe060 + 0x3b), 0);  // the byte after the field stays
    // A leading 0xFF ends the string, so overwriting the first digit empties the access code.
    img.setU8(0xe060 + 0x1b, 0xFF);
    EXPECT_EQ(r.accessCode(), "");
}

TEST(DtmfSystemRecord, DefaultNameIsTheFirstFreeAmongSystemsInUse) {
    test::AnalogLang lang;
    CodeplugImage img;
    const DtmfSystemTable t(img);
    // With the count at 3, only records 0 to 2 are in use and only their names decide the default
    // number.
    t.setCount(3);
    t.at(0).setName("Sys 1", lang.reader());
    t.at(1).setName("Sys 3", lang.reader());
    t.at(3).setName("Sys 2", lang.reader());  // beyond the count: not compared
    t.at(2).setName("", lang.reader());
    EXPECT_EQ(t.at(2).name(), "Sys 2");
    // An entry's own name does not block it.
    t.at(0).setName("", lang.reader());
    EXPECT_EQ(t.at(0).name(), "Sys 1");
    // The default name is written into record 2's 16-byte name field at 0xe0b0, not just produced
    // when reading.
    EXPECT_EQ(bytesAt(img, 0xe0b0, 16), nameField("Sys 2", 16));
}

TEST(PhoneListRecord, NameAndNumber) {
    test::AnalogLang lang;
    CodeplugImage img;
    const PhoneListTable t(img);
    t.setCount(2);
    t.at(0).setName("Phone 1", lang.reader());
    t.at(1).setName("", lang.reader());
    EXPECT_EQ(t.at(1).name(), "Phone 2");
    // The number field is 16 digits at offset 0x11; of "0612*9" only 0612 is kept, nothing from
    // the star onward.
    t.at(1).setNumber("0612*9");
    EXPECT_EQ(bytesAt(img, 0xe240 + 0x11, 16), dtmfField({0, 6, 1, 2}));
    EXPECT_EQ(t.at(1).number(), "0612");
}

TEST(DtmfDefaults, NewImageBytes) {
    test::AnalogLang lang;
    CodeplugImage img;
    buildDtmfDefaults(img, {}, lang.reader());
    const struct {
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {0xe000, {1}},
        {0xe010, nameField("Sys 1", 16)},
        {0xe010 + 0x10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0xe010 + 0x1b, dtmfField({7, 3, 9, 1})},
        {0xe010 + 0x2b, dtmfField({5, 6, 2, 9})},
        // Named while the count is 1: every later system is the second.
        {0xe060, nameField("Sys 2", 16)},
        {0xe100, nameField("Sys 2", 16)},
        {0xe100 + 0x1b, dtmfField({7, 3, 9, 1})},
        {0xe100 + 0x2b, dtmfField({5, 6, 2, 9})},
        {0xe200, {1}},
        {0xe210, nameField("Phone 1", 16)},
        {0xe210 + 0x11, dtmfField({1, 2, 3, 4})},
        {0xe240, nameField("Phone 2", 16)},
        {0xefc0, nameField("Phone 2", 16)},
        {0xefc0 + 0x11, dtmfField({1, 2, 3, 4})},
    };
    // The first system gets 11 zero bytes from offset 0x10 and digit codes 7391 and 5629; Phone 1
    // gets number 1234, and the later phone entries checked are named Phone 2 with the same
    // number.
    for (const auto& c : cases) {
        EXPECT_EQ(bytesAt(img, c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
}

TEST(DtmfDefaults, WritesOnlyTheFieldsOfItsRecords) {
    test::AnalogLang lang;
    CodeplugImage img;
    // A 0x5a background makes every byte the defaults change stand out against the copy taken
    // before.
    img.fill(0, kImageSize, 0x5a);
    const CodeplugImage before = img;
    buildDtmfDefaults(img, {}, lang.reader());
    // Allowed ranges, end exclusive: each count byte, then per system the name, the durations at
    // 0x11 to 0x16 and the buttons and both codes from 0x1a, and per phone entry the name and
    // number.
    std::vector<std::pair<std::size_t, std::size_t>> written = {{0xe000, 0xe001}, {0xe200, 0xe201}};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t r = 0xe010 + 80 * i;
        written.insert(written.end(), {{r, r + 0x10}, {r + 0x11, r + 0x17}, {r + 0x1a, r + 0x3b}});
    }
    for (std::size_t i = 0; i < 74; ++i) {
        const std::size_t r = 0xe210 + 48 * i;
        written.insert(written.end(), {{r, r + 0x10}, {r + 0x11, r + 0x21}});
    }
    // changedOutside lists offsets that differ from the copy outside these ranges, so an empty
    // list means nothing else was touched.
    EXPECT_EQ(test::changedOutside(before, img, written), std::vector<std::size_t>{});
}

TEST(DtmfSystemTable, AddAndRemove) {
    test::AnalogLang lang;
    CodeplugImage img;
    buildDtmfDefaults(img, {}, lang.reader());
    const DtmfSystemTable t(img);
    // Each add returns the index of the new system, 1 to 3 after the single default one.
    for (std::size_t expected = 1; expected < 4; ++expected) {
        EXPECT_EQ(addDtmfSystem(img, lang.reader()), expected);
    }
    EXPECT_EQ(addDtmfSystem(img, lang.reader()), std::nullopt);  // no fifth system
    EXPECT_EQ(t.count(), 4U);
    EXPECT_EQ(t.at(3).name(), "Sys 4");

    t.at(2).setAccessCode("33");
    t.at(3).setAccessCode("44");
    // Unlike contacts, removal shifts later systems down: old record 2 with code 33 becomes record
    // 1.
    ASSERT_TRUE(removeDtmfSystemRecord(img, 1));
    EXPECT_EQ(t.count(), 3U);
    EXPECT_EQ(t.at(1).name(), "Sys 3");
    EXPECT_EQ(t.at(1).accessCode(), "33");
    EXPECT_EQ(t.at(2).accessCode(), "44");
    EXPECT_FALSE(removeDtmfSystemRecord(img, 3));  // not in use
    ASSERT_TRUE(removeDtmfSystemRecord(img, 2));
    ASSERT_TRUE(removeDtmfSystemRecord(img, 0));
    EXPECT_FALSE(removeDtmfSystemRecord(img, 0));  // the last one stays
    EXPECT_EQ(t.count(), 1U);
    // Only the former Sys 3 remains after removing indices 2 and 0.
    EXPECT_EQ(t.at(0).name(), "Sys 3");
}

TEST(PhoneListTable, AddStopsAtThePageCapacity) {
    test::AnalogLang lang;
    CodeplugImage img;
    img.setU8(0xeff0, 0xa5);  // beyond the last record
    PhoneListTable(img).setCount(73);
    // With 73 entries the add fills index 73, the last one the page holds, and gives it the
    // default number 1234.
    EXPECT_EQ(addPhoneListEntry(img, lang.reader()), 73U);
    EXPECT_EQ(PhoneListTable(img).at(73).number(), "1234");
    EXPECT_EQ(addPhoneListEntry(img, lang.reader()), std::nullopt);
    EXPECT_EQ(PhoneListTable(img).count(), 74U);
    // The byte at 0xeff0 just past record 73 stays unchanged by the adds.
    EXPECT_EQ(img.u8(0xeff0), 0xa5);
    EXPECT_TRUE(removePhoneListRecord(img, 0));
    EXPECT_EQ(PhoneListTable(img).count(), 73U);
}

}  // namespace
}  // namespace dmrcps
