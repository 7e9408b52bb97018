/*
 * Checks the block transform in four ways. Key expansion is compared with the standard's worked
 * round keys, the S-box with its inverse over every byte, and key parsing is held to exactly 32
 * hex digits. transformBlock must be undone exactly by forward round steps written out separately
 * below. The last test shows that apply works on each 16-byte block on its own, with no chaining,
 * and leaves a short tail unchanged.
 */
#include "service/block_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace dmrcps::service {
namespace {

TransformKey fipsKey() {
    // Dereferences without a check because the literal is a valid 32-digit key; hexKey below is
    // the checked form.
    return *parseTransformKey("2b7e151628aed2a6abf7158809cf4f3c");
}

RoundKey hexKey(const char* hex) {
    const auto parsed = parseTransformKey(hex);
    EXPECT_TRUE(parsed.has_value()) << hex;
    // On a bad string the EXPECT above already fails the test; the zeroed RoundKey only lets the
    // comparison run on.
    return parsed.value_or(RoundKey{});
}

TEST(BlockTransformKey, ExpandsLikeTheStandardsExample) {
    // Round keys are indexed 0 to 10, and index 0 equals the cipher key itself, as the first
    // expectation checks.
    const auto keys = expandKey(fipsKey());
    EXPECT_EQ(keys[0], hexKey("2b7e151628aed2a6abf7158809cf4f3c"));
    EXPECT_EQ(keys[1], hexKey("a0fafe1788542cb123a339392a6c7605"));
    EXPECT_EQ(keys[5], hexKey("d4d1c6f87c839d87caf2b8bc11f915bc"));
    EXPECT_EQ(keys[10], hexKey("d014f9a8c9ee2589e13f0cc8b6630ca6"));
}

TEST(BlockTransformKey, SBoxValues) {
    EXPECT_EQ(sBox(0x00), 0x63);
    EXPECT_EQ(sBox(0x53), 0xED);
    EXPECT_EQ(sBox(0xFF), 0x16);
    // Round-trips all 256 byte values, so invSBox is checked as the full inverse and not only at
    // the three points above.
    for (int v = 0; v < 256; ++v) {
        ASSERT_EQ(invSBox(sBox(static_cast<std::uint8_t>(v))), v);
    }
}

TEST(BlockTransformKey, ParsesOnlyThirtyTwoHexDigits) {
    // Surrounding whitespace is tolerated and hex is case-insensitive; 31 digits, 33 digits, a
    // non-hex digit and empty text are all refused.
    EXPECT_TRUE(parseTransformKey(" 2B7E151628AED2A6ABF7158809CF4F3C\t"));
    EXPECT_FALSE(parseTransformKey("2b7e151628aed2a6abf7158809cf4f3"));
    EXPECT_FALSE(parseTransformKey("2b7e151628aed2a6abf7158809cf4f3c0"));
    EXPECT_FALSE(parseTransformKey("2b7e151628aed2a6abf7158809cf4f3g"));
    EXPECT_FALSE(parseTransformKey(""));
}

// The forward steps, written out here independently, undo the transform:
// AddRoundKey(0), ShiftRows, SubBytes, MixColumns, AddRoundKey(1), ShiftRows,
// SubBytes, AddRoundKey(5).
std::uint8_t xtime(std::uint8_t a) {
    // Multiplies by 2 in GF(2^8): shift left and, if the top bit was set, reduce by 0x1B. Example:
    // 0x80 gives 0x100 ^ 0x1B, truncated to 0x1B.
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

void addKey(std::array<std::uint8_t, 16>& s, const RoundKey& k) {
    for (std::size_t i = 0; i < 16; ++i) {
        s[i] ^= k[i];
    }
}
void shiftRows(std::array<std::uint8_t, 16>& s) {
    const auto t = s;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            // The state is column-major (index r + 4*c), so row r rotates left by r columns. t
            // keeps the old state because s is overwritten in place. Example: row 1, column 0
            // takes the byte from column 1.
            s[r + 4 * c] = t[r + 4 * ((c + r) % 4)];
        }
    }
}
void subBytes(std::array<std::uint8_t, 16>& s) {
    for (auto& b : s) {
        b = sBox(b);
    }
}
void mixColumns(std::array<std::uint8_t, 16>& s) {
    for (std::size_t c = 0; c < 4; ++c) {
        std::uint8_t* a = &s[4 * c];
        const std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        // Multiplies each column by the circulant 2,3,1,1, where xtime(x) ^ x is 3*x; the four old
        // bytes are copied first so later rows still use unmodified inputs.
        a[0] = static_cast<std::uint8_t>(xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3);
        a[1] = static_cast<std::uint8_t>(a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3);
        a[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3));
        a[3] = static_cast<std::uint8_t>((xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3));
    }
}

TEST(BlockTransform, AWorkedBlockIsUndoneByTheForwardSteps) {
    const BlockTransform transform(fipsKey());
    const auto keys = expandKey(fipsKey());
    std::array<std::uint8_t, 16> plain{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Byte i is 0x11*i, so the block runs 00 11 22 ... FF with no repeated byte.
        plain[i] = static_cast<std::uint8_t>(0x11 * i);
    }
    auto block = plain;
    transform.transformBlock(block);
    // Guards against transformBlock doing nothing, which would also let the final comparison pass.
    EXPECT_NE(block, plain);
    addKey(block, keys[0]);
    shiftRows(block);
    subBytes(block);
    mixColumns(block);
    addKey(block, keys[1]);
    shiftRows(block);
    subBytes(block);
    addKey(block, keys[5]);
    EXPECT_EQ(block, plain);
}

TEST(BlockTransform, WholeBlocksOnlyAndNoChaining) {
    const BlockTransform transform(fipsKey());
    // 37 bytes is two whole blocks plus a 5-byte tail, which apply must leave exactly as it was.
    std::vector<std::uint8_t> data(37);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i % 16);  // blocks 1 and 2 equal
    }
    const auto original = data;
    transform.apply(data);
    // Two equal input blocks give equal output blocks only when nothing chains one block into the
    // next.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 16, data.begin() + 16));
    EXPECT_NE(std::vector<std::uint8_t>(data.begin(), data.begin() + 16),
              std::vector<std::uint8_t>(original.begin(), original.begin() + 16));
    EXPECT_TRUE(std::equal(data.begin() + 32, data.end(), original.begin() + 32));
}

}  // namespace
}  // namespace dmrcps::service
