/*
 * Converts typed UTF-8 names into what a fixed-size radio name field would hold. It also formats
 * list entries and captions with 1-based numbers, so no entry shows blank.
 */
#include "editors/named_entries.h"

#include <array>
#include <cstdint>

#include "editors/channel_editor_model.h"
#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps {
namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Pure ASCII is kept as typed, and other text goes through utf8ToRadio. The 64-byte scratch field
// caps fieldSize at 64. The store-then-load round trip returns exactly the bytes a field of that
// size keeps, which is what renameEntry compares against other names.
std::string storedName(std::string_view utf8, std::size_t fieldSize) {
    const std::string radio = isAscii(utf8) ? std::string(utf8) : utf8ToRadio(utf8);
    std::array<std::uint8_t, 64> field{};
    const std::span<std::uint8_t> bytes(field.data(), std::min(fieldSize, field.size()));
    codec::textStore(radio, bytes);
    return codec::textLoad(bytes);
}

std::string entryText(std::string_view radioName, std::size_t index) {
    std::string text = displayName(radioName);
    return text.empty() ? std::to_string(index + 1) : text;
}

// Unlike entryText, an empty name is not replaced here, so the caption reads like "3: ".
std::string entryCaption(std::string_view radioName, std::size_t index) {
    return std::to_string(index + 1) + ": " + displayName(radioName);
}

}  // namespace dmrcps
