#pragma once

#include <string>
#include <string_view>

// Names in the image are bytes in the radio's character set (GB18030, which
// is ASCII-compatible); the user sees UTF-8. Bytes that do not convert are
// replaced rather than dropped, so a damaged name still shows its length.
namespace dmrcps {

std::string radioToUtf8(std::string_view radioText);
std::string utf8ToRadio(std::string_view utf8Text);

}  // namespace dmrcps
