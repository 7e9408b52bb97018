#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dmrcps::link {

// A first-in first-out queue of bytes: what a transport has received but
// not yet delivered (a USB transfer may bring more than the caller asked
// for), or what the virtual radio has received but not yet parsed.
class ByteQueue {
public:
    void push(std::span<const std::uint8_t> bytes);
    // Moves up to out.size() bytes to `out`; returns how many.
    std::size_t take(std::span<std::uint8_t> out);
    // Drops the first n bytes (all when n exceeds the size).
    void drop(std::size_t n);
    void clear();

    std::size_t size() const { return bytes_.size() - head_; }
    bool empty() const { return size() == 0; }
    // The waiting bytes, oldest first; valid until the next change.
    std::span<const std::uint8_t> view() const {
        return std::span<const std::uint8_t>(bytes_).subspan(head_);
    }

private:
    void compact();

    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;
};

}  // namespace dmrcps::link
