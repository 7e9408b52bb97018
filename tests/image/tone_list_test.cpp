/*
 * Checks the tone list offered to editors. It tests the list's length and the positions of sample
 * entries, the order and form of the CTCSS and DCS tables it is built from, and that each entry
 * survives being stored into and loaded back from the two-byte tone field.
 */
#include "image/tone_list.h"

#include "image/codecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace dmrcps {
namespace {

TEST(ToneList, EntriesInTheirPlaces) {
    const auto list = toneList("None");
    ASSERT_EQ(list.size(), 259U);
    struct Case {
        std::size_t index;
        const char* text;
    };
    const Case cases[] = {
        {0, "None"},   {1, "67.0"},    {13, "100.0"},  {50, "254.1"},  {51, "D023N"},
        {52, "D025N"}, {154, "D754N"}, {155, "D023I"}, {258, "D754I"}, {115, "D411N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list[c.index], c.text) << c.index;
    }
    // A set as large as the list proves no entry appears twice.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
}

TEST(ToneList, TablesAreAscendingAndWellFormed) {
    ASSERT_EQ(ctcssTones().size(), 50U);
    ASSERT_EQ(dcsCodes().size(), 104U);
    for (std::size_t i = 1; i < ctcssTones().size(); ++i) {
        EXPECT_LT(std::stod(std::string(ctcssTones()[i - 1])),
                  std::stod(std::string(ctcssTones()[i])));
    }
    for (std::size_t i = 0; i < dcsCodes().size(); ++i) {
        const auto code = dcsCodes()[i];
        ASSERT_EQ(code.size(), 3U);
        // Each DCS code is exactly three octal digits, and string comparison orders them.
        EXPECT_EQ(code.find_first_not_of("01234567"), std::string_view::npos) << code;
        if (i > 0) {
            EXPECT_LT(dcsCodes()[i - 1], code);
        }
    }
}

// Every entry an editor offers must survive the trip through the tone field.
TEST(ToneList, EveryEntryRoundTripsThroughTheToneCode) {
    const auto list = toneList("None");
    std::set<std::uint16_t> codes;
    for (const auto& entry : list) {
        // Prefilled with 0xAA so that a byte the store failed to write would show as a wrong load
        // or a clashing code.
        std::uint8_t field[2] = {0xAA, 0xAA};
        codec::toneStoreText(entry, field);
        EXPECT_EQ(codec::toneLoadText(field, "None"), entry);
        // The field is read as a little-endian 16-bit code so the set can test that codes are
        // distinct.
        codes.insert(static_cast<std::uint16_t>(field[0] | (field[1] << 8)));
    }
    EXPECT_EQ(codes.size(), list.size());  // distinct entries give distinct codes
}

}  // namespace
}  // namespace dmrcps
