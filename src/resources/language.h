#pragma once

#include <string>
#include <string_view>

#include "resources/lang_reader.h"

namespace dmrcps {

// The three lookup forms every user-visible text goes through. A missing
// file, section or key gives the empty text.

// Section "String"; the two-character sequences backslash-n and backslash-t
// become a line break and a tab.
std::string langText(LangReader& reader, std::string_view key);
// Entry "index" of a named section, as option lists and tree nodes use it.
std::string langItem(LangReader& reader, std::string_view section, int index);
// Section "Resource", key the decimal identifier of a dialog or control.
std::string langResource(LangReader& reader, int id);

}  // namespace dmrcps
