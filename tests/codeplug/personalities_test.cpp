/*
 * Checks the personality table and the five-tone settings beside it in a CodeplugImage: up to 64
 * sixteen-byte personality records from 0x25a10 with a count byte at 0x25000, the address and
 * status selection-feature blocks, the signalling configuration at 0x25010 and the new-image
 * defaults. Setters and readers are expected to bring bad values into range.
 * normalisePersonalities repairs the records in use after an edit or a list deletion, renumbering
 * telegram and code-system references and trimming each record's decode-definition mask. Every
 * test builds its own image, so no state passes between tests.
 */
#include "codeplug/personalities.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "codeplug/analog_test_support.h"
#include "codeplug/five_tone.h"

namespace dmrcps {
namespace {

using test::Bytes;
using test::bytesAt;

TEST(Personalities, RecordOffsetsAndCount) {
    CodeplugImage img;
    const PersonalityTable t(img);
    // Record i lies at 0x25a10 + 16 * i, so index 63 is the last and 64 throws.
    EXPECT_EQ(t.at(0).offset(), 0x25a10U);
    EXPECT_EQ(t.at(63).offset(), 0x25a10U + 16 * 63);
    EXPECT_THROW(t.at(64), std::out_of_range);
    // Reading the count repairs a stored value outside 1 to 64 to 1 and writes the repair back, as
    // 0 and 65 show.
    for (const auto& [stored, expected] : {std::pair<int, std::size_t>{0, 1}, {64, 64}, {65, 1}}) {
        img.setU8(0x25000, static_cast<std::uint8_t>(stored));
        EXPECT_EQ(t.count(), expected);
        EXPECT_EQ(img.u8(0x25000), expected);
    }
}

// Each case calls a setter on record 1 (at 0x25a20) through a member pointer and reads back the
// byte at the given offset. An out-of-range value is stored as that field's fallback, not clipped
// to the nearest limit: key-up telegram 33 becomes 1 and de-key telegram 33 becomes 0.
TEST(Personalities, SettersApplyTheirLimits) {
    CodeplugImage img;
    const PersonalityRecord r = PersonalityTable(img).at(1);
    const struct {
        void (PersonalityRecord::*set)(unsigned) const;
        std::size_t at;
        unsigned value;
        std::uint8_t stored;
    } cases[] = {
        {&PersonalityRecord::setPttKeyUpMode, 0, 3, 1},
        {&PersonalityRecord::setPttKeyUpMode, 0, 2, 2},
        {&PersonalityRecord::setPttKeyUpEncodeType, 1, 2, 0},
        {&PersonalityRecord::setPttKeyUpEncodeTelegram, 2, 0, 1},
        {&PersonalityRecord::setPttKeyUpEncodeTelegram, 2, 33, 1},
        {&PersonalityRecord::setPttKeyUpEncodeTelegram, 2, 32, 32},
        {&PersonalityRecord::setPttDeKeyEncodeTelegram, 3, 33, 0},
        {&PersonalityRecord::setPttDeKeyEncodeTelegram, 3, 32, 32},
        {&PersonalityRecord::setCodeSystem, 4, 8, 0},
        {&PersonalityRecord::setCodeSystem, 4, 7, 7},
    };
    for (const auto& c : cases) {
        (r.*c.set)(c.value);
        EXPECT_EQ(img.u8(0x25a20 + c.at), c.stored) << c.at << " " << c.value;
    }
    // Decoder definitions are bits of a little-endian word at record offset 14. Index 9 is bit 1
    // of byte 15 (0x02) and index 2 is bit 2 of byte 14 (0x04).
    r.setDecoderDefinition(9, true);
    r.setDecoderDefinition(2, true);
    EXPECT_EQ(bytesAt(img, 0x25a20 + 14, 2), (Bytes{0x04, 0x02}));
    EXPECT_TRUE(r.decoderDefinition(9));
    EXPECT_THROW(r.setDecoderDefinition(16, true), std::out_of_range);
}

// A personality's five leading bytes before and after the upkeep.
struct HeadCase {
    // The list deletion to follow, or none, so that only the field limits apply.
    OptionalDeletion deletion;
    Bytes before;
    Bytes after;
};

TEST(Personalities, UpkeepOfReferencesAndFields) {
    // A telegram reference to the deleted one falls back (key-up to 1, de-key to 0), later ones
    // drop by one, and earlier ones stay. Deleting code system 1 sends 1 to 0 and 3 to 2.
    const HeadCase cases[] = {
        // Deleting telegram 3 (index 2): key-up 3 becomes 1, 5 becomes 4.
        {Deletion{List::EncoderTelegrams, 2}, {0, 1, 3, 3, 0}, {0, 1, 1, 0, 0}},
        {Deletion{List::EncoderTelegrams, 2}, {2, 0, 5, 5, 0}, {2, 0, 4, 4, 0}},
        {Deletion{List::EncoderTelegrams, 2}, {1, 0, 2, 2, 0}, {1, 0, 2, 2, 0}},
        {Deletion{List::CodeSystems, 1}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 0}},
        {Deletion{List::CodeSystems, 1}, {1, 0, 1, 0, 3}, {1, 0, 1, 0, 2}},
        // Without a deletion only the limits apply.
        {std::nullopt, {3, 2, 0, 33, 8}, {1, 0, 1, 0, 0}},
        {std::nullopt, {1, 0, 40, 32, 7}, {1, 0, 1, 32, 7}},
        {std::nullopt, {2, 1, 32, 0, 5}, {2, 1, 32, 0, 5}},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        // With the count at 2, record 1 at 0x25a20 is in use and record 2 at 0x25a30 is not. Both
        // get the same bytes, so the second check shows that records beyond the count are left as
        // they were.
        PersonalityTable(img).setCount(2);
        std::copy(c.before.begin(), c.before.end(), img.bytes(0x25a20, 5).begin());
        std::copy(c.before.begin(), c.before.end(), img.bytes(0x25a30, 5).begin());  // not in use
        normalisePersonalities(img, c.deletion);
        EXPECT_EQ(bytesAt(img, 0x25a20, 5), c.after);
        EXPECT_EQ(bytesAt(img, 0x25a30, 5), c.before);
    }
}

// The decode count is at 0x25003, and decode definition i keeps its code system at 0x254a0 + 64 *
// i + 3. The mask of personality 0 at 0x25a1e loses its bits at or beyond the count, and the bits
// whose definition has a different code system from the lowest selected one. In the third case
// 0x000e selects definitions 2 to 4 and definition 2 has system 1, so definition 3 (system 0) is
// dropped, leaving 0x000a.
TEST(Personalities, DecodeDefinitionsExistAndShareTheFirstOnesCodeSystem) {
    const struct {
        std::uint8_t decodeCount;
        Bytes codeSystems;  // of decode definitions 1, 2, ...
        std::uint16_t before;
        std::uint16_t after;
    } cases[] = {
        // Four definitions: the bits of definitions 5 to 16 go.
        {4, {0, 0, 0, 0}, 0xffff, 0x000f},
        // Definitions 1 and 2 with code systems 0 and 1: only 1 stays.
        {2, {0, 1}, 0x0003, 0x0001},
        // The first selected one sets the code system.
        {4, {0, 1, 0, 1}, 0x000e, 0x000a},
        {4, {3, 1, 3, 3}, 0x000f, 0x000d},
        {16, Bytes(16, 2), 0xffff, 0xffff},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        img.setU8(0x25003, c.decodeCount);
        for (std::size_t i = 0; i < c.codeSystems.size(); ++i) {
            img.setU8(0x254a0 + 64 * i + 3, c.codeSystems[i]);
        }
        img.setU8(0x25a12, 1);
        img.setU16le(0x25a1e, c.before);
        normalisePersonalities(img, std::nullopt);
        EXPECT_EQ(img.u16le(0x25a1e), c.after) << std::hex << c.before;
    }
}

// The mask bits are not shifted to follow the removal of definition 2. 0x000d becomes 0x0005: bit
// 2 stays where it was and bit 3 is dropped.
TEST(Personalities, DecodeDefinitionDeletionKeepsTheBitsInPlace) {
    CodeplugImage img;
    img.setU8(0x25003, 4);
    img.setU8(0x25a12, 1);
    img.setU16le(0x25a1e, 0x000d);  // definitions 1, 3 and 4
    ASSERT_TRUE(removeDecodeDefinitionRecord(img, 1));
    normaliseFiveToneSignalling(img, Deletion{List::DecodeDefinitions, 1});
    EXPECT_EQ(img.u16le(0x25a1e), 0x0005);  // only the one beyond the count goes
}

TEST(Personalities, AddAndRemove) {
    CodeplugImage img;
    // Filling with 0xee shows which bytes a new record writes: the first five, and the decode mask
    // at 14 and 15. Bytes 5 to 13 keep the old contents. A fresh image's count reads as 1, so the
    // first add returns index 1.
    img.fill(0x25a10, 16 * 64, 0xee);
    ASSERT_EQ(addPersonality(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x25a20, 16),
              (Bytes{1, 0, 1, 0, 0, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0, 0}));
    PersonalityTable(img).setCount(64);
    EXPECT_EQ(addPersonality(img), std::nullopt);
    // Removing record 0 moves the later records down. The 1 that addPersonality wrote at record 1
    // now starts record 0, where 0xee was.
    ASSERT_TRUE(removePersonalityRecord(img, 0));
    EXPECT_EQ(PersonalityTable(img).count(), 63U);
    EXPECT_EQ(img.u8(0x25a10), 1);
}

// The address block starts at 0x25430 and the status fields sit between 0x25471 and 0x2548f. Each
// range has an enable byte followed by minimum and maximum digit strings with a terminator. An
// address maximum holds eight digits and a status maximum three, so '123456789' and '9999' are
// cut.
TEST(SelectionFeatures, Layout) {
    CodeplugImage img;
    const SelectionFeatures address = SelectionFeatures::address(img);
    const SelectionFeatures status = SelectionFeatures::status(img);
    address.setKeypadSelection(true);
    address.setGeneralLockoutDigitEnable(true);
    address.setRangeEnable(2, true);
    ASSERT_TRUE(address.setRangeMinimum(2, "12"));
    ASSERT_TRUE(address.setRangeMaximum(2, "123456789"));
    EXPECT_EQ(img.u8(0x25430), 0x03);
    EXPECT_EQ(img.u8(0x2545c), 0x01);
    EXPECT_EQ(bytesAt(img, 0x2545d, 3), (Bytes{'1', '2', 0}));
    EXPECT_EQ(bytesAt(img, 0x25466, 9), (Bytes{'1', '2', '3', '4', '5', '6', '7', '8', 0}));
    status.setPositionLockoutDigitEnable(true);
    status.setPositionLockoutDigitPosition(3);
    status.setGroupLockoutPositions(0xff);
    status.setRangeEnable(2, true);
    ASSERT_TRUE(status.setRangeMaximum(2, "9999"));
    // Byte 0x25474 holds the group lockout positions, and 0xff comes back as 7.
    EXPECT_EQ(bytesAt(img, 0x25471, 4), (Bytes{0x01, 0x00, 0x03, 0x07}));
    EXPECT_EQ(img.u8(0x25487), 0x01);
    EXPECT_EQ(bytesAt(img, 0x2548c, 4), (Bytes{'9', '9', '9', 0}));
    EXPECT_EQ(img.u8(0x25490), 0x00);  // the decode definitions start here
    // Out-of-range settings fall back rather than clip: status position 4 reads as 1, address
    // position 8 is kept, and general lockout digit 10 becomes 0.
    status.setPositionLockoutDigitPosition(4);
    EXPECT_EQ(status.positionLockoutDigitPosition(), 1U);
    address.setPositionLockoutDigitPosition(8);
    EXPECT_EQ(address.positionLockoutDigitPosition(), 8U);
    address.setGeneralLockoutDigit(10);
    EXPECT_EQ(address.generalLockoutDigit(), 0U);
}

// normaliseSelectionFeatures never changes a minimum. It raises a maximum below the minimum to the
// minimum, comparing them as numbers, so '999' and '1199' both become '1200'. It empties the
// maximum when the minimum is empty, and it fills an empty maximum from the minimum.
TEST(SelectionFeatures, NormaliseRepairsPositionsDigitsAndRanges) {
    const struct {
        std::string min;
        std::string max;
        std::string maxAfter;
    } ranges[] = {{"1200", "999", "1200"},
                  {"1200", "1199", "1200"},
                  {"1200", "1300", "1300"},
                  {"", "5", ""},
                  {"77", "", "77"}};
    CodeplugImage img;
    const SelectionFeatures address = SelectionFeatures::address(img);
    // These four bytes get out-of-range values so that the final checks show the repair: positions
    // 0 and 4 become 1, and digits 12 and 200 become 0.
    img.setU8(0x25434, 0);    // position
    img.setU8(0x25431, 12);   // general lockout digit
    img.setU8(0x25473, 4);    // status position
    img.setU8(0x25472, 200);  // status position lockout digit
    for (const auto& r : ranges) {
        address.setRangeMinimum(1, r.min);
        address.setRangeMaximum(1, r.max);
        normaliseSelectionFeatures(img);
        EXPECT_EQ(address.rangeMaximum(1), r.maxAfter) << r.min << " " << r.max;
        EXPECT_EQ(address.rangeMinimum(1), r.min);
    }
    EXPECT_EQ(bytesAt(img, 0x25431, 4), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(bytesAt(img, 0x25472, 2), (Bytes{0, 1}));
}

// Each value is brought into its field's range before storing. 0 becomes 1 for the first two
// fields and 300 becomes 255 for the repeat count, while 0 and 2 are kept for the last two.
TEST(SignallingConfiguration, StoresItsListPositions) {
    CodeplugImage img;
    const SignallingConfiguration config(img);
    config.setSequenceTimeoutTime(0);
    config.setAcknowledgeExpectedDuration(0);
    config.setTelegramRepeatTimes(300);
    config.setCarrierDetectWaitTime(0);
    config.setKeyboardInputDataType(2);
    EXPECT_EQ(bytesAt(img, 0x25010, 5), (Bytes{1, 1, 255, 0, 2}));
}

TEST(PersonalityDefaults, NewImageBytes) {
    CodeplugImage img;
    // Filling with 0x5a shows both which bytes buildPersonalityDefaults writes and which bits it
    // leaves: 0x58 is 0x5a with bit 1 cleared.
    img.fill(0x25000, 0x1000, 0x5a);
    buildPersonalityDefaults(img);
    EXPECT_EQ(img.u8(0x25000), 1);
    EXPECT_EQ(bytesAt(img, 0x25010, 5), (Bytes{0x19, 0x05, 0x01, 0x03, 0x00}));
    // Enable bits clear (other bits of their bytes kept), digits 0,
    // positions 1, ranges empty.
    EXPECT_EQ(bytesAt(img, 0x25430, 16),
              (Bytes{0x58, 0, 0x5a, 0, 1, 0, 0x5a, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The status block is checked from 0x2546f, with its lockout digit 0 at 0x25472 and its
    // position 1 at 0x25473.
    EXPECT_EQ(bytesAt(img, 0x2546f, 12), (Bytes{0x58, 0, 0x5a, 0, 1, 0x58, 0x5a, 0, 0, 0, 0, 0}));
    // All 64 records get the same head and an empty decode mask, not only the one the count puts
    // in use.
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(bytesAt(img, 0x25a10 + 16 * i, 5), (Bytes{1, 0, 1, 0, 0}));
        EXPECT_EQ(img.u16le(0x25a10 + 16 * i + 14), 0);
    }
}

}  // namespace
}  // namespace dmrcps
