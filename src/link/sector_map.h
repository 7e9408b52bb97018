#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How the image's 4 KB blocks find their sectors in the radio. The radio
// keeps its programmable data in 4 KB sectors in no fixed order; the last byte
// of each sector is a tag naming the image block it holds. The same tag
// sits in the last byte of the block in the image.
namespace dmrcps::link {

inline constexpr std::size_t kSectorSize = 0x1000;
inline constexpr std::uint32_t kTagOffset = 0xFFF;  // within a block or sector
inline constexpr unsigned kLastSector = 255;        // the sector table's reach
inline constexpr int kFirstBlock = 2;
inline constexpr int kLastBlock = 59;
inline constexpr int kAlignmentBlock = 2;  // alignment data, sent only on request
inline constexpr int kUntransferredBlock = 36;

// The fixed tag of an image block; nothing for blocks that are not moved as
// blocks (0, 1, 36 and anything outside 0..59).
std::optional<std::uint8_t> blockTag(int block);
// The block that carries `tag`, or nothing.
std::optional<int> blockForTag(std::uint8_t tag);
// Blocks 2 to 59 except 36, in ascending order (57 blocks).
const std::vector<int>& transferBlocks();

// The sector range F..L of the programmable memory area reported by the
// radio as byte addresses: bits 12..23 of each address; L is raised to F
// when below it and limited to sector 255. Nothing when F itself lies beyond
// sector 255: such a radio has no sector the table can reach.
struct SectorRange {
    unsigned first = 0;
    unsigned last = 0;
};
std::optional<SectorRange> sectorRange(std::uint32_t start, std::uint32_t end);

// The tags read from the sectors F..L. A tag met again in a higher sector is
// entered as 0: the lowest sector holding a tag wins, and the higher one
// counts as free. Tag 0 marks a free sector; 0xFF (erased) is neither a
// block nor free.
//
// Sector 0 is never used for a block: it is neither found nor offered as
// free, so a transfer cannot overwrite what the radio keeps there.
class SectorTable {
public:
    explicit SectorTable(SectorRange range) : range_(range) {}

    SectorRange range() const { return range_; }
    // Enters the tag read from sector j (F <= j <= L).
    void enter(unsigned sector, std::uint8_t tag);
    // Sets the entry for sector j, as when a free sector is given a tag.
    void assign(unsigned sector, std::uint8_t tag) { tags_.at(sector) = tag; }
    std::uint8_t at(unsigned sector) const { return tags_.at(sector); }

    // The lowest sector in F..L holding `tag`.
    std::optional<unsigned> find(std::uint8_t tag) const;
    // The lowest free sector in F..L.
    std::optional<unsigned> findFree() const { return find(0); }

private:
    SectorRange range_;
    std::array<std::uint8_t, kLastSector + 1> tags_{};
};

}  // namespace dmrcps::link
