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

std::string storedName(std::string_view utf8, std::size_t fieldSize) {
    const std::string radio = isAscii(utf8) ? std::string(utf8) : utf8ToRadio(utf8);
    std::vector<std::uint8_t> field(fieldSize);
    codec::textStore(radio, field);
    return codec::textLoad(field);
}

std::string entryText(std::string_view radioName, std::size_t index) {
    std::string text = displayName(radioName);
    return text.empty() ? std::to_string(index + 1) : text;
}

std::string entryCaption(std::string_view radioName, std::size_t index) {
    return std::to_string(index + 1) + ": " + displayName(radioName);
}

}  // namespace dmrcps
