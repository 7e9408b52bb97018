#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dmrcps {

// The whole programmable content of a radio: 60 pages of 4 KB.
inline constexpr std::size_t kImageSize = 0x3c000;
inline constexpr std::size_t kPageSize = 0x1000;
inline constexpr std::size_t kPageCount = kImageSize / kPageSize;

// The image bytes with bounds-checked access. Every access outside the image
// throws std::out_of_range; no caller does pointer arithmetic on the bytes.
class CodeplugImage {
public:
    CodeplugImage();

    std::uint8_t u8(std::size_t offset) const {
        check(offset, 1);
        return bytes_[offset];
    }
    void setU8(std::size_t offset, std::uint8_t value) {
        check(offset, 1);
        bytes_[offset] = value;
    }
    std::uint16_t u16le(std::size_t offset) const;
    void setU16le(std::size_t offset, std::uint16_t value);
    std::uint32_t u24le(std::size_t offset) const;
    void setU24le(std::size_t offset, std::uint32_t value);

    // Bit fields: `width` bits starting at bit `shift` of one byte; writing
    // keeps the other bits of the byte.
    bool bit(std::size_t offset, unsigned bit) const;
    void setBit(std::size_t offset, unsigned bit, bool on);
    unsigned bits(std::size_t offset, unsigned shift, unsigned width) const;
    void setBits(std::size_t offset, unsigned shift, unsigned width, unsigned value);

    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t length) const {
        check(offset, length);
        return std::span<const std::uint8_t>(bytes_).subspan(offset, length);
    }
    std::span<std::uint8_t> bytes(std::size_t offset, std::size_t length) {
        check(offset, length);
        return std::span<std::uint8_t>(bytes_).subspan(offset, length);
    }
    void fill(std::size_t offset, std::size_t length, std::uint8_t value);

    std::span<const std::uint8_t> all() const { return bytes_; }
    std::span<std::uint8_t> all() { return bytes_; }

    friend bool operator==(const CodeplugImage&, const CodeplugImage&) = default;

private:
    // Inline, as every access passes here; the throw is out of line.
    void check(std::size_t offset, std::size_t length) const {
        if (offset > kImageSize || length > kImageSize - offset) {
            outOfRange(offset, length);
        }
    }
    [[noreturn]] static void outOfRange(std::size_t offset, std::size_t length);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace dmrcps
