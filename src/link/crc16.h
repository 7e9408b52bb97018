#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dmrcps::link {

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit
// first, no final inversion. crc16Xmodem("123456789") is 0x31C3.
std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes);

// Sizes of the firmware upgrade packets: the body is the block number, its
// complement and the data; the two check bytes follow, high byte first.
inline constexpr std::size_t kUpgradeSmallData = 128;
inline constexpr std::size_t kUpgradeLargeData = 1024;

// One upgrade packet as it goes on the link: body then check bytes.
struct UpgradePacket {
    std::vector<std::uint8_t> body;  // block, 0xFF - block, data
    std::array<std::uint8_t, 2> check{};

    std::size_t dataSize() const { return body.size() - 2; }
};

// A packet of `dataSize` data bytes (128 or 1024): `data` (at most dataSize
// bytes; more are cut) followed by `fill` bytes, with the CRC of the data.
UpgradePacket buildUpgradePacket(std::uint8_t blockNumber, std::span<const std::uint8_t> data,
                                 std::size_t dataSize, std::uint8_t fill);

}  // namespace dmrcps::link
