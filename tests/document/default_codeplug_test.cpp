/*
 * Checks buildDefaultImage against fixed bytes: the radio information block with its texts and
 * feature flags, the alignment page, and how the U band's middle frequency is worked out. Each
 * case compares a run of bytes at an offset with a freshly built image. The image is built with U
 * 400–520 and V 136–174 MHz and a fixed date, and the language reader is never opened.
 */
#include "document/default_codeplug.h"

#include <gtest/gtest.h>

#include <vector>

#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

using namespace std::chrono;

// Copies n bytes out of the image so gtest can print both sides of a mismatch.
std::vector<std::uint8_t> at(const CodeplugImage& image, std::size_t offset, std::size_t n) {
    const auto b = image.bytes(offset, n);
    return {b.begin(), b.end()};
}

using Bytes = std::vector<std::uint8_t>;

class DefaultCodeplug : public ::testing::Test {
protected:
    test::TempDir dir;
    LangReader lang;
    // Tests may change these limits before calling build.
    codec::BandLimits limits{40000000, 52000000, 13600000, 17400000};

    CodeplugImage build() {
        return buildDefaultImage(limits, lang, year_month_day{year{2026}, month{3}, day{5}});
    }
};

TEST_F(DefaultCodeplug, RadioInformationAndFeatureFlags) {
    const CodeplugImage img = build();
    const struct {
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {0x0000, {0x00, 0xff, 0xff, 0x00}},
        {0x0020, {0xff, 0xff, 0xff, 0xff, 0x00}},
        {0x1010, {'K', 'T', '-', '5', '9', '0', '6', 0}},
        {0x1050, {'1', '2', '3', '4', '5', '6', '7', '8', 0}},
        {0x1060, {'V', '1', '.', '0', '0', '.', '0', '0', 0}},
        {0x1070, {'A', 'B', 'C', 0}},
        {0x1080, {0x00, 0x00, 0x60, 0x13}},
        {0x1084, {0x00, 0x00, 0x00, 0x52}},
        {0x1090, {0x0f, 0x07, 0x07, 0x07}},
        {0x10a0, {0x07, 0x07, 0x07, 0x07}},
        {0x10b0, {0xa5, 0x00, 0x00, 0xa3}},
        {0x10d0, {0xa5, 0xa7}},
        {0x10e0, {'0', '0', '0', '1', '-', '0', '1', '-', '0', '0', '0', '1', 0}},
    };
    for (const auto& c : cases) {
        // Offsets are printed in hex with any failure.
        EXPECT_EQ(at(img, c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
}

// 0x2034 holds the U band's middle, as the next test reads it back; with these limits that is (400
// + 520) / 2 = 460 MHz, and the V middle is (136 + 174) / 2 = 155 MHz.
TEST_F(DefaultCodeplug, AlignmentPage) {
    const CodeplugImage img = build();
    const struct {
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {0x2000, {0x00, 0x40, 0x00, 0x47}},
        {0x2004, {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04}},
        {0x200c, {0x0f, 0x0f, 0x80, 0x00}},
        {0x2015, {0x00, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x00}},
        {0x2024, {0x00, 0x01, 0x00, 0x00, 0x02}},
        {0x2029, {0x00, 0x7f, 0x7f, 0x7f, 0x00}},
        {0x2030, {0x00, 0x00, 0x00, 0x40}},
        {0x2034, {0x00, 0x00, 0x00, 0x46}},
        {0x2038, {0x00, 0x00, 0x00, 0x52}},
        {0x204e, {0x03}},
        {0x20c0, {0x00, 0x00, 0x60, 0x13}},
        {0x20c4, {0x00, 0x00, 0x50, 0x15}},
        {0x20c8, {0x00, 0x00, 0x40, 0x17}},
        {0x20cc, {0x60, 0x13, 0x40, 0x17}},
        {0x2200, {0x7f, 0x7f, 0x7f, 0x0f, 0x0f, 0x08}},
        {0x2208, {0x00, 0x00, 0x50, 0x15}},
        {0x2210, {0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x00}},
        {0x2284, {0x00, 0x7f, 0x7f, 0x00}},
        {0x22a0, {0x7f, 0x7f, 0x7f, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at(img, c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
}

TEST_F(DefaultCodeplug, BandMiddleTruncates) {
    limits.uHigh = 47001250;  // 400.00000 to 470.01250 MHz
    const CodeplugImage img = build();
    // The middle is (40000000 + 47001250) / 2 = 43500625, read back from 0x2034 as text with five
    // decimals.
    EXPECT_EQ(codec::freqLoadText(img.bytes(0x2034, 4)), "435.00625");
}

}  // namespace
}  // namespace dmrcps
