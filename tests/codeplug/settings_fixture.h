#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <set>
#include <vector>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "resources/lang_reader.h"
#include "test_support.h"

// Shared pieces of the radio settings tests: a tiny language file, images
// filled with one byte or random bytes, and byte comparisons.
namespace dmrcps::settings_test {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(dir_ / "lang.lng", "[String]\nIDS_GPS=GPS\nIDS_NONE=None\n");
        ASSERT_TRUE(lang_.open(dir_ / "lang.lng"));
    }

    test::TempDir dir_;
    LangReader lang_;
};

inline CodeplugImage filledImage(std::uint8_t value) {
    CodeplugImage image;
    image.fill(0, kImageSize, value);
    return image;
}

inline CodeplugImage randomImage(unsigned seed) {
    CodeplugImage image;
    std::mt19937 rng(seed);
    for (auto& b : image.all()) {
        b = static_cast<std::uint8_t>(rng());
    }
    return image;
}

// Offsets where two images differ.
inline std::set<std::size_t> changedOffsets(const CodeplugImage& a, const CodeplugImage& b) {
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        if (a.all()[i] != b.all()[i]) {
            out.insert(i);
        }
    }
    return out;
}

inline std::vector<std::uint8_t> bytesAt(const CodeplugImage& image, std::size_t offset,
                                         std::size_t length) {
    const auto span = image.bytes(offset, length);
    return {span.begin(), span.end()};
}

inline std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (const int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// A byte the defaults write, and the bits of it they decide (0xff: all).
struct DefaultByte {
    std::size_t offset;
    std::uint8_t value;
    std::uint8_t mask = 0xff;
};

// Checks that `build` writes exactly `expected` into an image filled with
// `fill`: the decided bits have their values, the other bits of those bytes
// keep the fill, and no other byte changes.
template <typename Build>
void expectDefaults(std::uint8_t fill, const std::vector<DefaultByte>& expected, Build build) {
    CodeplugImage image = filledImage(fill);
    const CodeplugImage before = image;
    build(image);
    std::set<std::size_t> allowed;
    for (const auto& e : expected) {
        allowed.insert(e.offset);
        const std::uint8_t want = static_cast<std::uint8_t>((e.value & e.mask) | (fill & ~e.mask));
        EXPECT_EQ(image.u8(e.offset), want)
            << std::hex << "offset 0x" << e.offset << " fill 0x" << unsigned{fill};
    }
    for (const std::size_t offset : changedOffsets(before, image)) {
        EXPECT_TRUE(allowed.count(offset) > 0)
            << std::hex << "unexpected write at 0x" << offset << " fill 0x" << unsigned{fill};
    }
}

inline void addBytes(std::vector<DefaultByte>& out, std::size_t offset,
                     std::initializer_list<int> values) {
    for (const int v : values) {
        out.push_back({offset++, static_cast<std::uint8_t>(v)});
    }
}

inline constexpr std::chrono::year_month_day kCreated{std::chrono::year{2026},
                                                      std::chrono::month{3}, std::chrono::day{5}};

}  // namespace dmrcps::settings_test
