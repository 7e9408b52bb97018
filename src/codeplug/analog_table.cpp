/*
 * Implements the one-byte entry count shared by the analog signalling tables, the range checks on
 * counts and record indices, and the shift of 0-based references after a deletion.
 */
#include "codeplug/analog_table.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "image/record.h"

namespace dmrcps {

std::size_t CountedTable::count() const {
    return repairCountU8(*image_, countOffset_, static_cast<unsigned>(capacity_));
}

void CountedTable::setCount(std::size_t n) const {
    if (n == 0 || n > capacity_) {
        throw std::out_of_range("count " + std::to_string(n) + " outside 1.." +
                                std::to_string(capacity_));
    }
    image_->setU8(countOffset_, static_cast<std::uint8_t>(n));
}

void CountedTable::checkIndex(std::size_t i) const {
    if (i >= capacity_) {
        throw std::out_of_range("record " + std::to_string(i) + " beyond the table");
    }
}

std::uint32_t adjustIndexReference(std::uint32_t r, List list, const OptionalDeletion& deletion) {
    const auto k = deletedIndex(deletion, list);
    if (!k || r < *k) {
        return r;
    }
    // With entry 3 deleted, r = 3 becomes 0, r = 5 becomes 4 and r = 2 stays; a deletion in
    // another list leaves r unchanged.
    return r == *k ? 0 : r - 1;
}

}  // namespace dmrcps
