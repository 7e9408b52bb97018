/*
 * Tests the byte codecs that turn editor text into fixed-width codeplug fields and back:
 * frequencies and alignment values as packed BCD, tones, fixed-length text, DTMF, 5-tone groups
 * and three-byte ids. Most cases store into a buffer prefilled with a marker byte, so any byte the
 * codec leaves alone shows up, then load the field back to check the shown text. A shared table of
 * store and load calls closes the file. It checks that each call throws std::invalid_argument on a
 * span shorter than its width without touching the buffer, and that no call writes outside the
 * span it is given.
 */
#include "image/codecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace dmrcps::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes filled(std::size_t n, std::uint8_t value) {
    return Bytes(n, value);
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- Frequencies -----------------------------------------------------------

TEST(FreqCodec, ParseMovesThePointFiveDecimals) {
    struct Case {
        const char* text;
        std::int32_t want;
    };
    // The value is the text with the point moved five places: 438.5 gives 43850000. Decimals past
    // five are dropped, not rounded, and values too large for int32 clamp to its maximum. Where
    // reading stops early, the digits read so far come back unscaled: "43a.5" gives 43.
    const Case cases[] = {
        {"438.5", 43850000},
        {"438", 43800000},
        {"438.123456", 43812345},
        {"438.1234567", 43812345},
        {"136.0125", 13601250},
        {"136.00000", 13600000},
        {".5", 50000},
        {"", 0},
        {"abc", 0},
        {"43a.5", 43},     // reading stops at the first non-digit
        {"438.5x", 4385},  // ... also among the decimals
        {"1.2.3", 12},     // the second point ends the number
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(freqParse(c.text), c.want) << c.text;
    }
}

TEST(FreqCodec, ToTextUsesThreeAndFiveDigits) {
    // Three integer digits, zero-padded, and five decimals: 5125000 gives "051.25000".
    EXPECT_EQ(freqToText(43850000), "438.50000");
    EXPECT_EQ(freqToText(13601250), "136.01250");
    EXPECT_EQ(freqToText(5125000), "051.25000");
}

TEST(FreqCodec, StoreTextWritesBcdAndLoadShowsIt) {
    struct Case {
        const char* text;
        Bytes stored;
        const char* shown;
    };
    // The eight digits are packed as BCD with the least significant byte first, so 43850000 is
    // stored as 00 00 85 43. Empty text writes FF to all four bytes and loads back as empty.
    const Case cases[] = {
        {"438.5", {0x00, 0x00, 0x85, 0x43}, "438.50000"},
        {"136", {0x00, 0x00, 0x60, 0x13}, "136.00000"},
        {"438.1234567", {0x45, 0x23, 0x81, 0x43}, "438.12345"},
        {"51.25", {0x00, 0x50, 0x12, 0x05}, "51.25000"},  // high byte printed without padding
        {"5.125", {0x00, 0x25, 0x51, 0x00}, "5.12500"},   // zero high byte: one digit
        {"abc", {0x00, 0x00, 0x00, 0x00}, "0.00000"},
        {"", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
    };
    for (const auto& c : cases) {
        // The 0xAA prefill shows that every byte of the field is rewritten.
        Bytes field = filled(kFreqWidth, 0xAA);
        freqStoreText(c.text, field);
        EXPECT_EQ(field, c.stored) << c.text;
        EXPECT_EQ(freqLoadText(field), c.shown) << c.text;
    }
}

TEST(FreqCodec, LoadPrintsRawNibblesAndEmptiesErasedFields) {
    struct Case {
        Bytes stored;
        const char* shown;
    };
    const Case cases[] = {
        {{0x0F, 0xAB, 0xCD, 0x12}, "12c.dab0f"},  // not BCD: shown as hex, unvalidated
        {{0x00, 0x00, 0x00, 0x99}, "990.00000"},
        {{0x00, 0x00, 0x00, 0x9A}, ""},
        {{0x00, 0x00, 0x00, 0xFF}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(freqLoadText(c.stored), c.shown);
    }
}

TEST(FreqCodec, StoreClampsToEightDigits) {
    struct Case {
        std::int32_t f;
        Bytes stored;
    };
    // Negative values store as zero, and values above eight digits store as all nines.
    const Case cases[] = {
        {13600000, {0x00, 0x00, 0x60, 0x13}},
        {99999999, {0x99, 0x99, 0x99, 0x99}},
        {123456789, {0x99, 0x99, 0x99, 0x99}},
        {-5, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes field(kFreqWidth);
        freqStore(c.f, field);
        EXPECT_EQ(field, c.stored) << c.f;
    }
}

TEST(FreqCodec, CheckAgainstBothBands) {
    // Limits use freqParse's units: 40000000 is 400.00000. Both edges of each band count as valid
    // (174.00000, 400.00000), one step past an edge does not (174.00001), and empty text is valid.
    const BandLimits limits{40000000, 52000000, 13600000, 17400000};
    struct Case {
        const char* text;
        FreqCheck want;
    };
    const Case cases[] = {
        {"200.00000", FreqCheck::BetweenBands}, {"174.00001", FreqCheck::BetweenBands},
        {"399.99999", FreqCheck::BetweenBands}, {"521.00000", FreqCheck::AboveU},
        {"135.99999", FreqCheck::BelowV},       {"174.00000", FreqCheck::Valid},
        {"400.00000", FreqCheck::Valid},        {"136.00000", FreqCheck::Valid},
        {"520.00000", FreqCheck::Valid},        {"", FreqCheck::Valid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(freqCheck(c.text, limits), c.want) << c.text;
    }
}

TEST(FreqCodec, CompareByValueAndIgnoresEmptyTexts) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    // If either text is empty, the pair compares as equal, whatever the other text holds.
    const Case cases[] = {
        {"438.5", "438.50000", 0},
        {"439", "438.99999", 1},
        {"145", "430", -1},
        {"", "430", 0},
        {"430", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(freqCompare(c.a, c.b), c.want) << c.a << " vs " << c.b;
    }
}

// --- Tones -------------------------------------------------------------------

TEST(ToneCodec, StoreTextThenLoad) {
    struct Case {
        const char* text;
        std::uint8_t high;
        std::uint8_t low;
        const char* shown;
    };
    const Case cases[] = {
        {"67", 0x06, 0x70, "67.0"},
        {"67.0", 0x06, 0x70, "67.0"},
        {"254.1", 0x25, 0x41, "254.1"},
        {"100.05", 0x10, 0x00, "100.0"},  // tenths only
        {"300.0", 0x26, 0x00, "260.0"},   // clamped high
        {"50", 0x06, 0x50, "65.0"},       // clamped low
        {"D023", 0x80, 0x23, "D023N"},    // four characters: the first code
        {"D754N", 0x87, 0x54, "D754N"},
        {"D754i", 0xC7, 0x54, "D754I"},
        {"d754I", 0xC7, 0x54, "D754I"},
        {"D0234", 0x80, 0x23, "D023N"},  // any other suffix is normal
        {"D758N", 0x80, 0x23, "D023N"},  // not octal
        {"D7540", 0x87, 0x54, "D754N"},
        {"X12", 0xFF, 0xFF, "None"},
        {"None", 0xFF, 0xFF, "None"},
        {"", 0xFF, 0xFF, "None"},
    };
    for (const auto& c : cases) {
        Bytes field = {0xAA, 0xAA};
        toneStoreText(c.text, field);
        EXPECT_EQ(field[1], c.high) << c.text;
        EXPECT_EQ(field[0], c.low) << c.text;
        // The second argument is the text shown for an FF high byte.
        EXPECT_EQ(toneLoadText(field, "None"), c.shown) << c.text;
    }
}

TEST(ToneCodec, LoadByHighByteRange) {
    struct Case {
        Bytes stored;  // low, high
        const char* shown;
    };
    const Case cases[] = {
        {{0x70, 0x06}, "67.0"},  {{0x00, 0xFF}, "-"},     {{0x23, 0x80}, "D023N"},
        {{0x54, 0xC7}, "D754I"}, {{0x54, 0xBF}, "Df54N"}, {{0x12, 0x7F}, "7f1.2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toneLoadText(c.stored, "-"), c.shown);
    }
}

// --- Fixed text ------------------------------------------------------------

TEST(TextCodec, StoreCutsOnWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        Bytes before;
        Bytes after;
    };
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    // Text fills the field and is zero-padded. A text that reaches the width gets no terminator,
    // and empty text writes only a zero first byte.
    const Case cases[] = {
        {"full field", sixteen, filled(16, 0xFF), Bytes(sixteen.begin(), sixteen.end())},
        {"zero fills", "AB", filled(6, 0xFF), {'A', 'B', 0, 0, 0, 0}},
        {"cut at n", "ABCDEFGH", filled(4, 0xFF), {'A', 'B', 'C', 'D'}},
        {"empty keeps rest", "", {'N', 'a', 'm', 'e', 0xFF}, {0, 'a', 'm', 'e', 0xFF}},
        // Two double-byte characters after "A": the second would be split.
        {"2-byte cut", "A\xC4\xE3\xBA\xC3", filled(4, 0xFF), {'A', 0xC4, 0xE3, 0}},
        {"2-byte fits", "A\xC4\xE3\xBA\xC3", filled(5, 0xFF), {'A', 0xC4, 0xE3, 0xBA, 0xC3}},
        // A lead byte followed by a digit starts a four-byte character.
        {"4-byte cut", "AB\x81\x30\x81\x30", filled(5, 0xFF), {'A', 'B', 0, 0, 0}},
        {"4-byte fits", "AB\x81\x30\x81\x30", filled(6, 0xFF), {'A', 'B', 0x81, 0x30, 0x81, 0x30}},
        {"partial at end", "AB\xC4", filled(4, 0xFF), {'A', 'B', 0, 0}},
    };
    // Bytes at or above 0x80 start a two-byte character, or a four-byte one when a digit follows.
    // A character that would not fit is dropped and zeros fill the rest, as they do for a lone
    // lead byte at the end.
    for (const auto& c : cases) {
        Bytes field = c.before;
        textStore(c.text, field);
        EXPECT_EQ(field, c.after) << c.name;
    }
}

TEST(TextCodec, LoadEndsAtZeroAndTreatsErasedAsEmpty) {
    struct Case {
        Bytes stored;
        std::string shown;
    };
    // Loading stops at the first zero. FF counts as erased only in the first byte, and later FF
    // bytes are kept in the text.
    const Case cases[] = {
        {{'A', 'B', 0, 'C'}, "AB"},
        {{'A', 'B', 'C', 'D'}, "ABCD"},  // a full field has no terminator
        {{0, 'B', 'C', 'D'}, ""},
        {{0xFF, 'B', 'C', 'D'}, ""},
        {{0xC4, 0xE3, 0xFF, 0}, "\xC4\xE3\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textLoad(c.stored), c.shown);
    }
}

// --- DTMF ------------------------------------------------------------------

TEST(DtmfCodec, StoreStopsAtFirstOtherCharacter) {
    struct Case {
        const char* text;
        Bytes head;  // the rest of the 16 bytes is FF
    };
    // Symbols 0-9, A-F and P are stored as 0 to 16. Storing stops at the first other character,
    // and the rest is padded with FF. The 17-symbol case loses its P to the 16-byte width.
    const Case cases[] = {
        {"12*3", {1, 2}},
        {"", {}},
        {"9AFP", {9, 10, 15, 16}},
        {"a1", {}},  // lower case is not a DTMF symbol
        {"0123456789ABCDEFP", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        Bytes field(kDtmfWidth, 0xAA);
        dtmfStoreText(c.text, field);
        Bytes want = c.head;
        want.resize(kDtmfWidth, 0xFF);
        EXPECT_EQ(field, want) << c.text;
    }
}

TEST(DtmfCodec, LoadStopsAtFirstByteAboveSixteen) {
    struct Case {
        Bytes head;  // padded with FF to 16 bytes
        const char* shown;
    };
    // Values 0 to 16 show as symbols, and the first byte above 16 ends the text, which includes
    // the FF padding.
    const Case cases[] = {
        {{1, 2}, "12"},
        {{16, 1, 15}, "P1F"},
        {{17, 1, 2}, ""},
        {{3, 17, 4}, "3"},
        {{}, ""},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}, "0123456789ABCDEP"},
    };
    for (const auto& c : cases) {
        Bytes field = c.head;
        field.resize(kDtmfWidth, 0xFF);
        EXPECT_EQ(dtmfLoadText(field), c.shown);
    }
}

// --- 5-tone ------------------------------------------------------------------

TEST(FivetoneCodec, StoreGroupsLimitsAndRejections) {
    struct Case {
        const char* text;
        std::size_t n;
        bool ok;
        Bytes head;  // when ok: the leading bytes, the rest zero
    };
    // Any bad character or group makes the store return false and leaves the field untouched. A
    // group n above 1 needs group n-1 of the same letter somewhere within the stored part, and
    // only A1 to A8 and S1 to S3 exist. Output is cut at the field width, but the whole text is
    // still checked.
    const Case cases[] = {
        {"1(A1)(A2)3", 9, true, {0x31, 0x48, 0x49, 0x33}},
        {"1(A1)(A2)3", 4, true, {0x31, 0x48, 0x49}},
        {"", 4, true, {}},
        {"0123456789ABCDEFGR", 19, true,
         Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G',
               'R'}},
        {"(A8)", 9, false, {}},  // (A7) missing
        {"(S1)(S2)(S3)", 9, true, {'X', 'Y', 'Z'}},
        {"(A2)(A1)", 9, true, {'I', 'H'}},  // the predecessor may come later
        {"1(B2)2", 9, true, {'1', '2'}},    // other letters' groups are skipped
        {"1(A2)3", 9, false, {}},
        {"(S1)(S3)", 9, false, {}},
        {"(S2)", 9, false, {}},
        {"(A9)", 9, false, {}},
        {"(S4)", 9, false, {}},
        {"(A1", 9, false, {}},
        {"(A1]", 9, false, {}},
        {"(12)", 9, false, {}},
        {"12*", 9, false, {}},
        {"12a", 9, false, {}},
        {"1234(x", 4, false, {}},     // rejected even beyond the limit
        {"1(A2)(A1)", 3, false, {}},  // (A1) falls beyond the limit
    };
    for (const auto& c : cases) {
        Bytes field(c.n, 0xAA);
        EXPECT_EQ(fivetoneStoreText(c.text, field), c.ok) << c.text;
        // On failure the 0xAA prefill must survive. On success the bytes after the written ones
        // are zero.
        Bytes want = c.ok ? c.head : Bytes(c.n, 0xAA);
        want.resize(c.n, 0);
        EXPECT_EQ(field, want) << c.text << " in " << c.n;
    }
}

TEST(FivetoneCodec, LoadShowsGroupsAndSkipsOtherBytes) {
    struct Case {
        Bytes stored;
        const char* shown;
    };
    // A zero or FF first byte gives empty text. Later bytes that are not symbols, zero included,
    // are skipped.
    const Case cases[] = {
        {{0x31, 0x48, 0x49, 0x33, 0, 0, 0, 0, 0}, "1(A1)(A2)3"},
        {{'O', 'X', 'Y', 'Z', 'R'}, "(A8)(S1)(S2)(S3)R"},
        {{'1', 0, 'z', 'Z'}, "1(S3)"},
        {{0, '1', '2'}, ""},
        {{0xFF, '1', '2'}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fivetoneLoadText(c.stored), c.shown);
    }
}

// --- Identifiers and alignment values -----------------------------------------

TEST(IdCodec, ThreeBytesLittleEndian) {
    struct Case {
        std::uint32_t id;
        Bytes stored;
        std::uint32_t loaded;
    };
    // Bits above the low 24 are dropped on store.
    const Case cases[] = {
        {0x123456, {0x56, 0x34, 0x12}, 0x123456},
        {16777215, {0xFF, 0xFF, 0xFF}, 16777215},
        {0x01ABCDEF, {0xEF, 0xCD, 0xAB}, 0xABCDEF},  // masked to 24 bits
    };
    for (const auto& c : cases) {
        Bytes field(kIdWidth);
        idStore(c.id, field);
        EXPECT_EQ(field, c.stored);
        EXPECT_EQ(idLoad(field), c.loaded);
    }
}

TEST(AlignCodec, TwoDecimalsClampAndShow) {
    struct Case {
        const char* text;
        Bytes stored;
        const char* shown;
    };
    // The value is laid out like a frequency, with five implied decimals: 12.34 is stored as BCD
    // 01234000, low byte first. Only two decimals are kept, values clamp to 10.00 through 99.00,
    // and empty text writes FF.
    const Case cases[] = {
        {"20", {0x00, 0x00, 0x00, 0x02}, "20.00"},
        {"12.34", {0x00, 0x40, 0x23, 0x01}, "12.34"},
        {"12.345", {0x00, 0x40, 0x23, 0x01}, "12.34"},
        {"5", {0x00, 0x00, 0x00, 0x01}, "10.00"},    // clamped to 10.00
        {"150", {0x00, 0x00, 0x90, 0x09}, "99.00"},  // clamped to 99.00
        {"", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
    };
    for (const auto& c : cases) {
        Bytes field(kAlign2Width, 0xAA);
        align2StoreText(c.text, field);
        EXPECT_EQ(field, c.stored) << c.text;
        EXPECT_EQ(align2LoadText(field), c.shown) << c.text;
    }
}

TEST(AlignCodec, FourDigitsBcd) {
    struct Case {
        unsigned value;
        Bytes stored;
        const char* shown;
    };
    // Four BCD digits in two bytes, low byte first, with one implied decimal: 4700 gives 47 00,
    // shown as "470.0". Values above 9999 clamp to 9999.
    const Case cases[] = {
        {4000, {0x00, 0x40}, "400.0"}, {4700, {0x00, 0x47}, "470.0"},
        {1360, {0x60, 0x13}, "136.0"}, {500, {0x00, 0x05}, "50.0"},
        {9999, {0x99, 0x99}, "999.9"}, {12345, {0x99, 0x99}, "999.9"},  // clamped
    };
    for (const auto& c : cases) {
        Bytes field(kAlign4Width, 0xAA);
        align4Store(c.value, field);
        EXPECT_EQ(field, c.stored) << c.value;
        EXPECT_EQ(align4LoadText(field), c.shown) << c.value;
    }
    // Nibbles are read without validation.
    EXPECT_EQ(align4LoadText(Bytes{0xFF, 0xFF}), "166.65");
}

// --- Field bounds ------------------------------------------------------------

struct BoundsCase {
    const char* name;
    // The span size the call needs. It is 1 for the text and 5-tone codecs, which take whatever
    // span they get.
    std::size_t width;
    std::function<void(std::span<std::uint8_t>)> run;
};

const std::vector<BoundsCase>& boundsCases() {
    // A function-local static shared by both tests. Each lambda makes a single call whose input
    // fills the whole field.
    static const std::vector<BoundsCase> cases = {
        {"freqStore", kFreqWidth, [](auto b) { freqStore(43850000, b); }},
        {"freqStoreText", kFreqWidth, [](auto b) { freqStoreText("438.5", b); }},
        {"freqStoreText empty", kFreqWidth, [](auto b) { freqStoreText("", b); }},
        {"freqLoadText", kFreqWidth, [](auto b) { (void)freqLoadText(b); }},
        {"toneStoreText", kToneWidth, [](auto b) { toneStoreText("D754I", b); }},
        {"toneLoadText", kToneWidth, [](auto b) { (void)toneLoadText(b, "None"); }},
        {"textStore", 1, [](auto b) { textStore("ABC", b); }},
        {"textStore empty", 1, [](auto b) { textStore("", b); }},
        {"textLoad", 1, [](auto b) { (void)textLoad(b); }},
        {"dtmfStoreText", kDtmfWidth, [](auto b) { dtmfStoreText("123", b); }},
        {"dtmfLoadText", kDtmfWidth, [](auto b) { (void)dtmfLoadText(b); }},
        {"fivetoneStoreText", 1, [](auto b) { (void)fivetoneStoreText("12", b); }},
        {"fivetoneLoadText", 1, [](auto b) { (void)fivetoneLoadText(b); }},
        {"idStore", kIdWidth, [](auto b) { idStore(0xFFFFFFFF, b); }},
        {"idLoad", kIdWidth, [](auto b) { (void)idLoad(b); }},
        {"align2StoreText", kAlign2Width, [](auto b) { align2StoreText("20", b); }},
        {"align2StoreText empty", kAlign2Width, [](auto b) { align2StoreText("", b); }},
        {"align2LoadText", kAlign2Width, [](auto b) { (void)align2LoadText(b); }},
        {"align4Store", kAlign4Width, [](auto b) { align4Store(4000, b); }},
        {"align4LoadText", kAlign4Width, [](auto b) { (void)align4LoadText(b); }},
    };
    return cases;
}

TEST(CodecBounds, ShortFieldThrows) {
    for (const auto& c : boundsCases()) {
        // One byte longer than the width, so the shortened span lies inside a buffer that can be
        // compared afterwards. For the width-1 entries the span is empty.
        Bytes buffer(c.width + 1, 0x11);
        const Bytes before = buffer;
        EXPECT_THROW(c.run(std::span(buffer).first(c.width - 1)), std::invalid_argument) << c.name;
        EXPECT_EQ(buffer, before) << c.name;
    }
}

TEST(CodecBounds, TouchesOnlyItsField) {
    // The field sits between guard bytes; a longer span for a fixed-width
    // codec is used only as far as the width reaches.
    for (const auto& c : boundsCases()) {
        // Layout: one guard byte, the field filled with 0x31, then two guard bytes.
        Bytes buffer = concat(concat({0xEE}, Bytes(c.width, 0x31)), {0xEE, 0xEE});
        c.run(std::span(buffer).subspan(1, c.width));
        EXPECT_EQ(buffer.front(), 0xEE) << c.name;
        // Index width + 1 is the first guard byte after the field.
        EXPECT_EQ(buffer[c.width + 1], 0xEE) << c.name;
        EXPECT_EQ(buffer.back(), 0xEE) << c.name;
    }
    for (const auto& c : boundsCases()) {
        if (c.width == 1) {
            continue;  // variable-width codecs use the whole span
        }
        // The span passed is one byte longer than the width, and a fixed-width codec must still
        // stop at its width.
        Bytes buffer = concat(Bytes(c.width, 0x31), {0xEE});
        c.run(buffer);
        EXPECT_EQ(buffer.back(), 0xEE) << c.name;
    }
}

}  // namespace
}  // namespace dmrcps::codec
