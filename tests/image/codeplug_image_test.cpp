/*
 * Checks the fixed-size byte image the editor works on: it starts as zeros, stores multi-byte
 * values low byte first, changes bit fields without disturbing neighbouring bits, and throws on
 * any access reaching past its end.
 */
#include "image/codeplug_image.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dmrcps {
namespace {

TEST(CodeplugImage, StartsZeroFilledAtFullSize) {
    CodeplugImage img;
    ASSERT_EQ(img.all().size(), kImageSize);
    EXPECT_EQ(kImageSize, 245760U);
    for (auto b : img.all()) {
        ASSERT_EQ(b, 0);
    }
}

TEST(CodeplugImage, MultiByteValuesAreLittleEndian) {
    CodeplugImage img;
    img.setU16le(0x3000, 0x0402);
    EXPECT_EQ(img.u8(0x3000), 0x02);
    EXPECT_EQ(img.u8(0x3001), 0x04);
    img.setU24le(0x5030, 0x123456);
    EXPECT_EQ(img.u8(0x5030), 0x56);
    EXPECT_EQ(img.u8(0x5032), 0x12);
    EXPECT_EQ(img.u24le(0x5030), 0x123456U);
}

TEST(CodeplugImage, BitFieldsKeepTheOtherBits) {
    CodeplugImage img;
    img.setU8(0x10, 0b1010'0101);
    // A 3-bit field from bit 2: bits 2 to 4 of 1010'0101 hold 001 and become 110, giving
    // 1011'1001.
    img.setBits(0x10, 2, 3, 0b110);
    EXPECT_EQ(img.u8(0x10), 0b1011'1001);
    EXPECT_EQ(img.bits(0x10, 2, 3), 0b110U);
    img.setBit(0x10, 7, false);
    EXPECT_EQ(img.u8(0x10), 0b0011'1001);
    img.setBits(0x10, 0, 2, 0xff);  // only the field's width is written
    EXPECT_EQ(img.u8(0x10), 0b0011'1011);
}

TEST(CodeplugImage, RefusesAccessOutsideTheImage) {
    CodeplugImage img;
    EXPECT_NO_THROW(img.setU8(kImageSize - 1, 1));
    EXPECT_THROW(img.u8(kImageSize), std::out_of_range);
    EXPECT_THROW(img.u16le(kImageSize - 1), std::out_of_range);
    // Three bytes from kImageSize - 2 would need the byte at kImageSize itself, one past the end.
    EXPECT_THROW(img.setU24le(kImageSize - 2, 0), std::out_of_range);
    EXPECT_THROW(img.bytes(kImageSize - 4, 5), std::out_of_range);
    // SIZE_MAX plus 2 wraps to 1 in size_t arithmetic, and the bounds check must still throw.
    EXPECT_THROW(img.bytes(SIZE_MAX, 2), std::out_of_range);
    // Bits 6 to 8 do not fit in one byte, so this is a bad argument rather than a range error.
    EXPECT_THROW(img.bits(0, 6, 3), std::invalid_argument);
    EXPECT_EQ(img.bytes(kImageSize, 0).size(), 0U);
}

}  // namespace
}  // namespace dmrcps
