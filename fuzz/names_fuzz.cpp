// A name field of a data file on its way to the screen and the terminal:
// the fixed text field, the radio's character set, and the escaping of
// control bytes. Nothing the cli prints may hold a control byte.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "image/codecs.h"
#include "image/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    // A name field as the image holds it: a fixed width, zero-filled.
    std::array<std::uint8_t, 16> bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const std::string field = codec::textLoad(bytes);
    const std::string utf8 = radioToUtf8(field);
    const std::string printed = escapeControls(utf8);
    if (std::any_of(printed.begin(), printed.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7f;
        })) {
        __builtin_trap();
    }
    visibleControls(utf8);
    utf8ToRadio(utf8);
    return 0;
}
