#include "image/naming.h"

#include <gtest/gtest.h>

namespace dmrcps {
namespace {

TEST(DefaultNames, FirstNumberNoOtherEntryBears) {
    const struct {
        const char* base;
        NameForm form;
        std::size_t max;
        std::vector<std::string> taken;
        std::size_t field;
        const char* expected;
    } cases[] = {
        {"Zone", NameForm::Spaced, 250, {}, 16, "Zone 1"},
        {"Zone", NameForm::Spaced, 250, {"Zone 1", "Zone 3"}, 16, "Zone 2"},
        {"Scan", NameForm::Joined, 32, {"Scan1", "Scan2"}, 10, "Scan3"},
        {"CH", NameForm::SpacedBelow1000, 1024, {}, 11, "CH 1"},
        // Every number is taken: the last candidate formed.
        {"Key", NameForm::Spaced, 2, {"Key 1", "Key 2"}, 10, "Key 2"},
        // A base too long for the field: the candidate as the field holds it.
        {"Emergency", NameForm::Spaced, 8, {}, 10, "Emergency "},
        {"", NameForm::Spaced, 4, {" 1"}, 10, " 2"},
        // Language texts are UTF-8; names are stored in the radio's GB18030.
        {"\xE9\xA2\x91\xE9\x81\x93", NameForm::Spaced, 4, {}, 16, "\xC6\xB5\xB5\xC0 1"},
        // A cut never leaves half a double-byte character.
        {"\xE9\xA2\x91\xE9\x81\x93", NameForm::Spaced, 4, {}, 3, "\xC6\xB5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaultName(c.base, c.form, c.max, c.taken, c.field), c.expected) << c.base;
    }
}

TEST(DefaultNames, ChannelNamesLoseTheSpaceFromOneThousand) {
    std::vector<std::string> taken;
    for (int n = 1; n < 1000; ++n) {
        taken.push_back("CH " + std::to_string(n));
    }
    EXPECT_EQ(nameCandidate("CH", NameForm::SpacedBelow1000, 999), "CH 999");
    EXPECT_EQ(defaultName("CH", NameForm::SpacedBelow1000, 1024, taken, 11), "CH1000");
}

}  // namespace
}  // namespace dmrcps
