/*
 * Computes CRC-16/XMODEM bit by bit and wraps data into upgrade packets whose check bytes are that
 * CRC of the padded data.
 */
#include "link/crc16.h"

#include <algorithm>

namespace dmrcps::link {

std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes) {
        // Each byte enters the register's high half; the eight shifts then feed its bits out, most
        // significant first.
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

UpgradePacket buildUpgradePacket(std::uint8_t blockNumber, std::span<const std::uint8_t> data,
                                 std::size_t dataSize, std::uint8_t fill) {
    UpgradePacket packet;
    // Filling the whole body first pads short data; block 1 gets complement 0xFE.
    packet.body.assign(dataSize + 2, fill);
    packet.body[0] = blockNumber;
    packet.body[1] = static_cast<std::uint8_t>(0xFF - blockNumber);
    const std::size_t n = std::min(data.size(), dataSize);
    std::copy_n(data.begin(), n, packet.body.begin() + 2);
    // The CRC covers only the padded data, not the block number and its complement.
    const std::uint16_t crc = crc16Xmodem(std::span<const std::uint8_t>(packet.body).subspan(2));
    packet.check = {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc & 0xFF)};
    return packet;
}

}  // namespace dmrcps::link
