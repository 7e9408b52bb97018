/*
 * Maps transfer blocks to one-byte sector tags and back, and lists the blocks that have a tag. It
 * also turns a byte address range into sector numbers and keeps a table in which a tag belongs
 * only to the first sector that entered it.
 */
#include "link/sector_map.h"

#include <algorithm>

namespace dmrcps::link {

// Blocks 2..14 come from the table and later ranges from offsets: block 15 gives 23, 28 gives 37,
// 37 gives 63 and 43 gives 70. Block 36 and anything outside 2..59 have no tag.
std::optional<std::uint8_t> blockTag(int block) {
    static constexpr std::array<std::uint8_t, 13> kFirstTags{2, 22, 36, 4,  69, 11, 17,
                                                             1, 10, 19, 18, 3,  6};
    if (block >= 2 && block <= 14) {
        return kFirstTags[static_cast<std::size_t>(block - 2)];
    }
    if (block >= 15 && block <= 27) {
        return static_cast<std::uint8_t>(block + 8);
    }
    if (block >= 28 && block <= 35) {
        return static_cast<std::uint8_t>(block + 9);
    }
    if (block == 37) {
        return 63;
    }
    if (block >= 38 && block <= 42) {
        return static_cast<std::uint8_t>(block + 26);
    }
    if (block >= 43 && block <= 59) {
        return static_cast<std::uint8_t>(block + 27);
    }
    return std::nullopt;
}

// This is a linear scan over transferBlocks, so the lowest block carrying the tag wins.
std::optional<int> blockForTag(std::uint8_t tag) {
    for (int block : transferBlocks()) {
        if (blockTag(block) == tag) {
            return block;
        }
    }
    return std::nullopt;
}

const std::vector<int>& transferBlocks() {
    // The list is built once, on the first call.
    static const std::vector<int> blocks = [] {
        std::vector<int> list;
        for (int b = kFirstBlock; b <= kLastBlock; ++b) {
            if (blockTag(b)) {
                list.push_back(b);
            }
        }
        return list;
    }();
    return blocks;
}

std::optional<SectorRange> sectorRange(std::uint32_t start, std::uint32_t end) {
    // Address bits 12..23 give the sector: start 0x5000 and end 0x7FFF give 5..7. An end before
    // the start makes last equal to first, and an end past kLastSector is cut to it.
    SectorRange range{(start >> 12) & 0xFFF, (end >> 12) & 0xFFF};
    if (range.first > kLastSector) {
        return std::nullopt;
    }
    range.last = std::clamp(range.last, range.first, kLastSector);
    return range;
}

// Only sectors below `sector` are checked, so a tag entered in an earlier sector is stored here as
// 0.
void SectorTable::enter(unsigned sector, std::uint8_t tag) {
    // Sector 0 is never used, so its tag hides no later sector's.
    for (unsigned k = std::max(range_.first, 1u); k < sector; ++k) {
        if (tags_.at(k) == tag) {
            tag = 0;
            break;
        }
    }
    tags_.at(sector) = tag;
}

// The search starts at sector 1 or the range's first sector, whichever is higher, and returns the
// lowest sector holding the tag.
std::optional<unsigned> SectorTable::find(std::uint8_t tag) const {
    for (unsigned s = std::max(range_.first, 1u); s <= range_.last; ++s) {
        if (tags_.at(s) == tag) {
            return s;
        }
    }
    return std::nullopt;
}

}  // namespace dmrcps::link
