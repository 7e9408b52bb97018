/*
 * Resolves the three text lookups of language.h through LangReader::getValue, copying each value
 * into a kBufferSize stack buffer and returning it as a string; numeric keys are written in
 * decimal, so index 7 looks up key "7".
 */
#include "resources/language.h"

#include <cstdio>

namespace dmrcps {
namespace {

std::string lookup(LangReader& reader, std::string_view section, std::string_view key) {
    char buffer[LangReader::kBufferSize];
    const int length = reader.getValue(section, key, buffer);
    // Negative codes from a closed reader or an empty name, and 0 for a missing key, all give the
    // empty text.
    if (length <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string decimal(int value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    return std::string(digits, static_cast<std::size_t>(length));
}

}  // namespace

std::string langText(LangReader& reader, std::string_view key) {
    const std::string raw = lookup(reader, "String", key);
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The files are UTF-8: no byte of a multi-byte character is a
        // backslash, so an escape may follow any character.
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == 't')) {
            text += raw[i + 1] == 'n' ? '\n' : '\t';
            // Skips the escape letter; a backslash before any other character is kept as it is.
            ++i;
            continue;
        }
        text += raw[i];
    }
    return text;
}

std::string langItem(LangReader& reader, std::string_view section, int index) {
    return lookup(reader, section, decimal(index));
}

std::string langResource(LangReader& reader, int id) {
    return lookup(reader, "Resource", decimal(id));
}

}  // namespace dmrcps
