#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/language.h"

namespace dmrcps {

// Upper bound of an open option list, so that a damaged language file
// cannot make a choice list grow without end.
inline constexpr int kOptionListLimit = 256;

// The entries of a language option list: keys "0", "1", ... of `section`.
// With `fixedCount` the list has exactly that many entries (a missing one is
// empty); otherwise it ends before the first missing or empty entry.
inline std::vector<std::string> optionList(LangReader& lang, std::string_view section,
                                           int fixedCount = 0) {
    std::vector<std::string> entries;
    const int limit = fixedCount > 0 ? fixedCount : kOptionListLimit;
    for (int i = 0; i < limit; ++i) {
        std::string text = langItem(lang, section, i);
        if (text.empty() && fixedCount <= 0) {
            break;
        }
        entries.push_back(std::move(text));
    }
    return entries;
}

// What a list shows for one entry of a table: its name or, when the name is
// empty or only spaces, a stand-in that still tells the entries apart and
// can be typed ahead: "<label> <number>", with " (<detail>)" when a detail
// is given (a contact's call ID, for example). `name` is UTF-8 as shown.
inline std::string entryText(std::string name, std::string_view label, std::size_t number,
                             std::string_view detail = {}) {
    if (name.find_first_not_of(' ') != std::string::npos) {
        return name;
    }
    std::string text(label);
    text += (text.empty() ? "" : " ") + std::to_string(number);
    if (!detail.empty()) {
        text += " (";
        text += detail;
        text += ')';
    }
    return text;
}

}  // namespace dmrcps
