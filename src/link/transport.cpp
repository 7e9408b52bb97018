/*
 * Builds exact-length reads and the purge of stale input on top of the single read() each
 * transport supplies. readExact calls read() again and again until the buffer is full, the link is
 * exhausted or time runs out.
 */
#include "link/transport.h"

#include <algorithm>

#include <array>

namespace dmrcps::link {

std::size_t Transport::readExact(std::span<std::uint8_t> buffer, Millis limit) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t got = 0;
    while (got < buffer.size()) {
        got += read(buffer.subspan(got), readWait_);
        if (got >= buffer.size() || exhausted()) {
            break;
        }
        // The limit is tested only after a read returns, so a call can last up to limit plus one
        // readWait().
        if (std::chrono::steady_clock::now() - start >= limit) {
            break;
        }
    }
    return got;
}

std::size_t Transport::readExact(std::span<std::uint8_t> buffer, Millis limit,
                                 const std::function<bool()>& stop) {
    if (!stop) {
        return readExact(buffer, limit);
    }
    // As long as the plain form may wait: a silent link for readWait(), a
    // reply that has started until `limit`.
    const auto start = std::chrono::steady_clock::now();
    const Millis longest = std::max(limit, readWait_);
    std::size_t got = 0;
    while (got < buffer.size() && !stop()) {
        got += read(buffer.subspan(got), std::min(kStopSlice, readWait_));
        if (got >= buffer.size() || exhausted()) {
            break;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        // With no byte yet, the wait runs to the longer of limit and readWait(). Example: limit
        // 500 ms and readWait 2000 ms allow 2000 ms of silence, but only 500 ms once a byte has
        // come.
        if (waited >= (got > 0 ? limit : longest)) {
            break;
        }
    }
    return got;
}

void Transport::purge() {
    std::array<std::uint8_t, kPurgeChunk> scratch{};
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kPurgeBudget) {
        if (read(scratch, purgeReadWait()) == 0) {
            break;
        }
    }
}

}  // namespace dmrcps::link
