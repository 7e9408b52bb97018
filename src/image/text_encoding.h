#pragma once

#include <string>
#include <string_view>

// Names in the image are bytes in the radio's character set (GB18030, which
// is ASCII-compatible); the user sees UTF-8. Bytes that do not convert are
// replaced rather than dropped, so a damaged name still shows its length.
namespace dmrcps {

std::string radioToUtf8(std::string_view radioText);
std::string utf8ToRadio(std::string_view utf8Text);

// A name from a file may hold control bytes (ESC, BEL, CR, LF). Printed to a
// terminal they would act (escape sequences, forged lines), so the cli writes
// them as "\xHH"; the screen shows the Unicode picture of each (U+2400..).
std::string escapeControls(std::string_view utf8Text);
std::string visibleControls(std::string_view utf8Text);

}  // namespace dmrcps
