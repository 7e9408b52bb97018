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

}  // namespace
}  // namespace dmrcps
