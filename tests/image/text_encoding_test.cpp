#include "image/text_encoding.h"

#include <gtest/gtest.h>

namespace dmrcps {
namespace {

// Control bytes never reach a terminal or the screen as themselves; every
// other character, Chinese included, passes unchanged.
TEST(ControlCharacters, EscapedForTerminalsAndDrawnForTheScreen) {
    const struct {
        std::string in;
        std::string terminal;
        std::string screen;
    } cases[] = {
        {"CH 1", "CH 1", "CH 1"},
        {"\x1b[2J", "\\x1B[2J", "\xE2\x90\x9B[2J"},
        {"a\rb\nc\a", "a\\x0Db\\x0Ac\\x07",
         "a\xE2\x90\x8D"
         "b\xE2\x90\x8A"
         "c\xE2\x90\x87"},
        {"x\x7f", "x\\x7F", "x\xE2\x90\xA1"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeControls(c.in), c.terminal) << c.in;
        EXPECT_EQ(visibleControls(c.in), c.screen) << c.in;
    }
}

// Names convert both ways; what does not convert is replaced, and a cut-off
// sequence at the end of one name leaves nothing behind for the next.
TEST(RadioText, ConvertsBothWaysAndReplacesWhatDoesNotConvert) {
    const struct {
        std::string radio;
        std::string utf8;
    } same[] = {
        {"", ""},
        {"CH 1\x1b", "CH 1\x1b"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xD6\xD0\xCE\xC4 2", "\xE4\xB8\xAD\xE6\x96\x87 2"},
    };
    for (const auto& c : same) {
        EXPECT_EQ(radioToUtf8(c.radio), c.utf8) << c.radio;
        EXPECT_EQ(utf8ToRadio(c.utf8), c.radio) << c.radio;
    }
    EXPECT_EQ(radioToUtf8("A\xD6"), "A\xEF\xBF\xBD");
    EXPECT_EQ(radioToUtf8("\xD6\xD0"), "\xE4\xB8\xAD");
    EXPECT_EQ(utf8ToRadio("A\xE4\xB8"), "A??");
    EXPECT_EQ(utf8ToRadio("\xE4\xB8\xAD"), "\xD6\xD0");
}

}  // namespace
}  // namespace dmrcps
