/*
 * Checks a write by reading the radio back and comparing it with the image that was sent.
 * writtenBlocks picks the blocks a write actually sent. differingRanges compares those blocks byte
 * by byte and returns ascending ranges, and blocksOf maps ranges back to block numbers.
 * verifyWritten runs a read transfer, counts each written block the read-back lacked as wholly
 * different, and merges everything into one ordered, joined list of ranges.
 */
#include "link/verify.h"

#include <algorithm>

#include "link/sector_map.h"

namespace dmrcps::link {

namespace {

// Blocks are one sector long, so block 3 starts at 3 * kSectorSize.
std::size_t blockStart(int block) {
    return static_cast<std::size_t>(block) * kSectorSize;
}

// Appends [offset, offset + length), joining it to the last range when they
// touch.
void addRange(std::vector<ByteRange>& ranges, std::size_t offset, std::size_t length) {
    // Ranges must be appended in ascending order. Only an exact touch joins: {0,4} then {4,2}
    // gives {0,6}, while {0,4} then {5,1} stays two ranges.
    if (!ranges.empty() && ranges.back().offset + ranges.back().length == offset) {
        ranges.back().length += length;
    } else {
        ranges.push_back({offset, length});
    }
}

}  // namespace

std::vector<int> writtenBlocks(const TransferOptions& options, std::span<const int> skipped) {
    std::vector<int> blocks;
    for (int b : transferBlocks()) {
        // The alignment block counts only when the options include it; every other block from
        // transferBlocks is sent unless `skipped` lists it.
        const bool sent = b != kAlignmentBlock || options.includeAlignment;
        if (sent && std::find(skipped.begin(), skipped.end(), b) == skipped.end()) {
            blocks.push_back(b);
        }
    }
    return blocks;
}

std::vector<ByteRange> differingRanges(const CodeplugImage& expected, const CodeplugImage& actual,
                                       std::span<const int> blocks) {
    // Sorting and dropping duplicates makes each block compared once and keeps the byte ranges
    // ascending, which addRange's joining needs.
    std::vector<int> sorted(blocks.begin(), blocks.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<ByteRange> ranges;
    for (int b : sorted) {
        const auto want = expected.bytes(blockStart(b), kSectorSize);
        const auto got = actual.bytes(blockStart(b), kSectorSize);
        // Each differing byte enters as a one-byte range, so a run of differing bytes becomes one
        // range, even across the boundary of two adjacent blocks.
        for (std::size_t o = 0; o < kSectorSize; ++o) {
            if (want[o] != got[o]) {
                addRange(ranges, blockStart(b) + o, 1);
            }
        }
    }
    return ranges;
}

std::vector<int> blocksOf(std::span<const ByteRange> ranges) {
    std::vector<int> blocks;
    for (const ByteRange& r : ranges) {
        if (r.length == 0) {
            continue;
        }
        // An offset of kSectorSize - 1 with length 2 touches blocks 0 and 1. Deduplication keeps
        // only blocks above the last one kept, so this relies on ascending ranges.
        const int first = static_cast<int>(r.offset / kSectorSize);
        const int last = static_cast<int>((r.offset + r.length - 1) / kSectorSize);
        for (int b = first; b <= last; ++b) {
            if (blocks.empty() || blocks.back() < b) {
                blocks.push_back(b);
            }
        }
    }
    return blocks;
}

VerifyResult verifyWritten(Transport& transport, const CodeplugImage& written,
                           std::span<const int> blocks, TransferBlock& block) {
    VerifyResult result;
    CodeplugImage readBack;
    // Reads into a fresh image. When the read-back does not end in the read-done status, the
    // result carries that status with no missing blocks or differences.
    result.status = runTransfer(transport, readBack, block, {Direction::Read, false});
    if (!result.completed()) {
        return result;
    }
    // A block the radio did not return differs as a whole.
    const std::vector<int> lacking = block.skippedBlockList();
    std::vector<int> present;
    for (int b : blocks) {
        const bool missing = std::find(lacking.begin(), lacking.end(), b) != lacking.end();
        (missing ? result.missingBlocks : present).push_back(b);
    }
    std::sort(result.missingBlocks.begin(), result.missingBlocks.end());
    std::vector<ByteRange> ranges = differingRanges(written, readBack, present);
    for (int b : result.missingBlocks) {
        ranges.push_back({blockStart(b), kSectorSize});
    }
    // Whole-block ranges for missing blocks were appended after the byte ranges, so everything is
    // re-sorted by offset before addRange joins touching neighbours.
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange& x, const ByteRange& y) { return x.offset < y.offset; });
    for (const ByteRange& r : ranges) {
        addRange(result.differences, r.offset, r.length);
    }
    return result;
}

}  // namespace dmrcps::link
