#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "image/codeplug_image.h"
#include "link/transfer.h"
#include "link/transport.h"

namespace dmrcps::link {

// A run of image bytes: [offset, offset + length).
struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;

    bool operator==(const ByteRange&) const = default;
};

// The blocks a write with `options` sends, less those it had to leave out
// (`skipped`, as TransferBlock::skippedBlockList tells them).
std::vector<int> writtenBlocks(const TransferOptions& options, std::span<const int> skipped = {});

// Where `actual` differs from `expected` within the blocks: each run of
// differing bytes as one range, in ascending order.
std::vector<ByteRange> differingRanges(const CodeplugImage& expected, const CodeplugImage& actual,
                                       std::span<const int> blocks);

// The blocks the ranges touch, each once, ascending.
std::vector<int> blocksOf(std::span<const ByteRange> ranges);

// What reading a write back found.
struct VerifyResult {
    int status = status::kIdle;  // the read-back's final status
    // Written blocks the radio no longer holds at all (each is also one
    // whole-block range among the differences).
    std::vector<int> missingBlocks;
    std::vector<ByteRange> differences;

    // The read-back ended and found every written byte in place.
    bool completed() const { return status == status::kReadDone; }
    bool matches() const { return completed() && differences.empty(); }
};

// Reads the radio back over `transport` on the calling thread (reporting
// through `block`: progress, a password demand, a cancel) and compares the
// `blocks` with `written`, the image as the write sent it (the write job's
// image: its tag bytes are those the radio was given). A block the radio
// does not return counts as differing in full. When the read-back fails,
// `status` says why and no difference is claimed.
VerifyResult verifyWritten(Transport& transport, const CodeplugImage& written,
                           std::span<const int> blocks, TransferBlock& block);

}  // namespace dmrcps::link
