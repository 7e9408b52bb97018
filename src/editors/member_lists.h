#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/named_entries.h"

// What the zone and scan list editors share: the two grids of one member
// list (the channels that can still be added and the members), the four
// buttons between them, and how channel names are shown.
namespace dmrcps {

class ChannelTable;

struct MemberGrids {
    // Channels that can still be added, in channel order: the shown names
    // and the channel indexes behind the rows.
    std::vector<std::string> available;
    std::vector<std::size_t> availableChannels;
    // The member rows as shown.
    std::vector<std::string> members;
    // Selected rows, -1 for none.
    int availableRow = -1;
    int memberRow = -1;
    // The buttons "->", "<-", "^" and "v".
    bool canAdd = false;
    bool canRemove = false;
    bool canUp = false;
    bool canDown = false;
};

// A row of a grid of `rows` rows, or -1 for none.
int validRow(int row, std::size_t rows);

// A selection kept within a grid whose rows changed: past the end it moves
// to the last row; -1 stays -1.
int clampRow(int row, std::size_t rows);

// A name from the image as a list shows it: UTF-8, or the entry's number
// when the name is empty (a list never shows a blank row).
std::string shownName(std::string_view radioText, std::size_t number);

// The shown names of the channels below the count.
std::vector<std::string> channelNames(const ChannelTable& channels);

// The shown name of channel `number` (1-based) from `names`, or the number
// itself when no such channel exists.
std::string channelName(const std::vector<std::string>& names, unsigned number);

// "%d: %s" above the member grids.
std::string numberedName(std::size_t number, std::string_view shown);

}  // namespace dmrcps
