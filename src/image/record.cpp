/*
 * Helpers for counted tables: they shift records down over a deleted one and read a stored record
 * count, repaired to 1 when it is 0 or above capacity.
 */
#include "image/record.h"

#include <algorithm>

namespace dmrcps {

void moveRecordsDown(CodeplugImage& image, RecordOffset offset, std::size_t size, std::size_t first,
                     std::size_t count) {
    // Ascending copies read each source before it is overwritten: first 2, count 5 copies 3 to 2
    // and 4 to 3. With first at or past count - 1, nothing moves.
    for (std::size_t i = first; i + 1 < count; ++i) {
        const auto from = image.bytes(offset(i + 1), size);
        std::copy(from.begin(), from.end(), image.bytes(offset(i), size).begin());
    }
}

unsigned repairCountU8(CodeplugImage& image, std::size_t offset, unsigned capacity) {
    const unsigned n = image.u8(offset);
    if (n == 0 || n > capacity) {
        // The repaired count is written back, so the image agrees with the returned value.
        image.setU8(offset, 1);
        return 1;
    }
    return n;
}

unsigned repairCountU16(CodeplugImage& image, std::size_t offset, unsigned capacity) {
    const unsigned n = image.u16le(offset);
    if (n == 0 || n > capacity) {
        image.setU16le(offset, 1);
        return 1;
    }
    return n;
}

}  // namespace dmrcps
