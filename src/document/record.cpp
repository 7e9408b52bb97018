/*
 * Checks table counts stored in the image and writes 1 over any count of zero or above the
 * capacity.
 */
#include "document/record.h"

namespace dmrcps {

unsigned repairCountU8(CodeplugImage& image, std::size_t offset, unsigned capacity) {
    const unsigned n = image.u8(offset);
    // Capacity 16 turns a stored 0 or 17 into 1; 5 is returned as read.
    if (n == 0 || n > capacity) {
        image.setU8(offset, 1);
        return 1;
    }
    return n;
}

unsigned repairCountU16(CodeplugImage& image, std::size_t offset, unsigned capacity) {
    const unsigned n = image.u16le(offset);
    if (n == 0 || n > capacity) {
        // The same rule for a little-endian two-byte count.
        image.setU16le(offset, 1);
        return 1;
    }
    return n;
}

}  // namespace dmrcps
