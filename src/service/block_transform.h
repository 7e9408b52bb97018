#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The block transform some firmware needs before it goes to the radio: every
// whole 16-byte block of a packet's data, on its own (no chaining), passes
// through inverse AES steps keyed by round keys 0, 1 and 5 of the AES-128
// key schedule of a 16-byte key. The key belongs to the radios, not to this
// program: it is read from configuration.
namespace dmrcps::service {

using TransformKey = std::array<std::uint8_t, 16>;
using RoundKey = std::array<std::uint8_t, 16>;

// The 11 round keys of the AES-128 key schedule.
std::array<RoundKey, 11> expandKey(const TransformKey& key);

// A key written as exactly 32 hexadecimal digits (either case; spaces and
// tabs around it are ignored); nothing otherwise.
std::optional<TransformKey> parseTransformKey(std::string_view text);

// The AES S-box and its inverse.
std::uint8_t sBox(std::uint8_t value);
std::uint8_t invSBox(std::uint8_t value);

class BlockTransform {
public:
    explicit BlockTransform(const TransformKey& key);

    // One 16-byte block, loaded into the state column by column:
    // AddRoundKey(5), InvSubBytes, InvShiftRows, AddRoundKey(1),
    // InvMixColumns, InvSubBytes, InvShiftRows, AddRoundKey(0).
    void transformBlock(std::span<std::uint8_t, 16> block) const;
    // Every whole 16-byte block of `data` in order; the bytes after the last
    // whole block stay as they are.
    void apply(std::span<std::uint8_t> data) const;

private:
    RoundKey k0_{};
    RoundKey k1_{};
    RoundKey k5_{};
};

}  // namespace dmrcps::service
