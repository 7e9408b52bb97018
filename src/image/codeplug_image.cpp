/*
 * Keeps the radio image as a fixed-size byte vector and reads and writes little-endian integers
 * and bit fields in it. The 16- and 24-bit accessors pass offset and width to check before
 * touching bytes_, while the bit accessors go through u8 and setU8 and reject any field that
 * leaves its byte. outOfRange throws std::out_of_range naming the offset and length of a failed
 * access.
 */
#include "image/codeplug_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dmrcps {

// A new image is kImageSize zero bytes.
CodeplugImage::CodeplugImage() : bytes_(kImageSize, 0) {}

void CodeplugImage::outOfRange(std::size_t offset, std::size_t length) {
    throw std::out_of_range("image access at " + std::to_string(offset) + " length " +
                            std::to_string(length));
}

std::uint16_t CodeplugImage::u16le(std::size_t offset) const {
    check(offset, 2);
    // Low byte first: bytes 34 12 read as 0x1234.
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

void CodeplugImage::setU16le(std::size_t offset, std::uint16_t value) {
    check(offset, 2);
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t CodeplugImage::u24le(std::size_t offset) const {
    check(offset, 3);
    return static_cast<std::uint32_t>(bytes_[offset]) |
           (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16);
}

void CodeplugImage::setU24le(std::size_t offset, std::uint32_t value) {
    check(offset, 3);
    bytes_[offset] = static_cast<std::uint8_t>(value);
    // Value bits above 24 are dropped.
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    bytes_[offset + 2] = static_cast<std::uint8_t>(value >> 16);
}

bool CodeplugImage::bit(std::size_t offset, unsigned bit) const {
    return bits(offset, bit, 1) != 0;
}

void CodeplugImage::setBit(std::size_t offset, unsigned bit, bool on) {
    setBits(offset, bit, 1, on ? 1U : 0U);
}

unsigned CodeplugImage::bits(std::size_t offset, unsigned shift, unsigned width) const {
    // Width 0 or shift + width beyond 8 throws before the byte is read; bits 2..4 are shift 2,
    // width 3.
    if (width == 0 || shift + width > 8) {
        throw std::invalid_argument("bit field outside its byte");
    }
    const unsigned mask = (1U << width) - 1U;
    return (u8(offset) >> shift) & mask;
}

void CodeplugImage::setBits(std::size_t offset, unsigned shift, unsigned width, unsigned value) {
    if (width == 0 || shift + width > 8) {
        throw std::invalid_argument("bit field outside its byte");
    }
    const unsigned mask = ((1U << width) - 1U) << shift;
    const unsigned old = u8(offset);
    // Only the masked bits change and value bits beyond width are cut: shift 2, width 3, value 5
    // on 0xFF gives (0xFF & ~0x1C) | 0x14 = 0xF7.
    setU8(offset, static_cast<std::uint8_t>((old & ~mask) | ((value << shift) & mask)));
}

void CodeplugImage::fill(std::size_t offset, std::size_t length, std::uint8_t value) {
    auto span = bytes(offset, length);
    std::fill(span.begin(), span.end(), value);
}

}  // namespace dmrcps
