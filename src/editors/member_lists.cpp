/*
 * Row-index helpers and channel-name formatting for the member grids. Rows are checked or clamped
 * against a grid's size, and channel names from the image become the strings the grids show. When
 * a name is empty, or a number has no channel, the 1-based number is shown instead.
 */
#include "editors/member_lists.h"

#include <algorithm>
#include <vector>

#include "codeplug/channels.h"
#include "editors/channel_editor_model.h"

namespace dmrcps {
int validRow(int row, std::size_t rows) {
    return row >= 0 && static_cast<std::size_t>(row) < rows ? row : -1;
}

// Example: with 3 rows, row 5 becomes 2 and row 1 stays 1; with 0 rows, any row becomes -1.
int clampRow(int row, std::size_t rows) {
    if (row < 0 || rows == 0) {
        return -1;
    }
    return std::min(row, static_cast<int>(rows) - 1);
}

std::string shownName(std::string_view radioText, std::size_t number) {
    return radioText.empty() ? std::to_string(number) : displayName(radioText);
}

std::vector<std::string> channelNames(const ChannelTable& channels) {
    const std::size_t count = channels.count();
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(shownName(channels.at(i).name(), i + 1));
    }
    return names;
}

std::string channelName(const std::vector<std::string>& names, unsigned number) {
    // Numbers are 1-based, so 0, or anything past names.size(), falls back to the number's own
    // text.
    return number >= 1 && number <= names.size() ? names[number - 1] : std::to_string(number);
}

std::string numberedName(std::size_t number, std::string_view shown) {
    return std::to_string(number) + ": " + std::string(shown);
}

}  // namespace dmrcps
