#include "link/byte_queue.h"

#include <algorithm>

namespace dmrcps::link {

void ByteQueue::push(std::span<const std::uint8_t> bytes) {
    compact();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::size_t ByteQueue::take(std::span<std::uint8_t> out) {
    const std::size_t n = std::min(out.size(), size());
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(head_), n, out.begin());
    drop(n);
    return n;
}

void ByteQueue::drop(std::size_t n) {
    head_ += std::min(n, size());
    if (head_ == bytes_.size()) {
        clear();
    }
}

void ByteQueue::clear() {
    bytes_.clear();
    head_ = 0;
}

// Moves the live bytes to the front once the consumed part dominates, so the
// buffer does not grow without bound in a long session.
void ByteQueue::compact() {
    if (head_ > 0 && head_ >= bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace dmrcps::link
