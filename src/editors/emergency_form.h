#pragma once

#include <string>
#include <vector>

#include "editors/channel_editor_model.h"

// What the two emergency views share: the list of systems on the left, the
// fields of the selected one on the right.
namespace dmrcps {

// "first", "first + step", ... up to `last` as list entries (a stored value
// v shows entry (v - 1) where the range starts at 1).
inline std::vector<std::string> numberEntries(int first, int last, int step = 1) {
    std::vector<std::string> entries;
    for (int v = first; v <= last; v += step) {
        entries.push_back(std::to_string(v));
    }
    return entries;
}

// The entry of a stored value in a list that starts at value `first`; -1
// when the list has no such entry.
inline int entryOfValue(unsigned value, unsigned first, const std::vector<std::string>& entries) {
    return value >= first && value - first < entries.size() ? static_cast<int>(value - first) : -1;
}

// A name as the system list shows it: empty names get their number.
inline std::string listedName(const std::string& radioName, std::size_t number) {
    const std::string shown = displayName(radioName);
    return shown.empty() ? "#" + std::to_string(number) : shown;
}

}  // namespace dmrcps
