/*
 * Implements the key-dependent 16-byte block transform from GF(2^8) arithmetic upward: xtime and
 * gmul build the S-box pair once, expandKey derives the AES-128 round keys, and BlockTransform
 * keeps only round keys 0, 1 and 5. Each block runs through those keys in a fixed inverse-round
 * order. apply cuts the data into independent whole blocks, so no block's output depends on
 * another block. parseTransformKey turns configuration text into the key the constructor needs.
 */
#include "service/block_transform.h"

#include <algorithm>

#include "image/codecs.h"

namespace dmrcps::service {

namespace {

// Multiplies by x modulo the AES polynomial: a shift left, reduced by 0x1B when the top bit falls
// out, e.g. 0x80 becomes 0x1B.
std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication: for each set bit of b, the matching power-of-x multiple of a is
// XORed in, e.g. gmul(a, 3) is a ^ xtime(a).
std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) {
            product ^= a;
        }
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

struct Boxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// The S-box from its definition: the multiplicative inverse in GF(2^8)
// followed by the affine map.
Boxes makeBoxes() {
    // Finds each inverse by trying every y, which is slow but runs once through boxes(); 0 has no
    // inverse and keeps inv 0, so its entry is just the affine constant. Filling inverse as
    // forward's mirror relies on the map being a bijection.
    Boxes boxes;
    for (int x = 0; x < 256; ++x) {
        std::uint8_t inv = 0;
        for (int y = 1; y < 256 && x != 0; ++y) {
            if (gmul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                inv = static_cast<std::uint8_t>(y);
                break;
            }
        }
        std::uint8_t s = inv;
        for (int shift = 1; shift <= 4; ++shift) {
            s ^= static_cast<std::uint8_t>((inv << shift) | (inv >> (8 - shift)));
        }
        s ^= 0x63;
        boxes.forward[static_cast<std::size_t>(x)] = s;
        boxes.inverse[s] = static_cast<std::uint8_t>(x);
    }
    return boxes;
}

// Built on first use and shared by sBox, invSBox and every transform afterwards.
const Boxes& boxes() {
    static const Boxes instance = makeBoxes();
    return instance;
}

using State = std::span<std::uint8_t, 16>;

void addRoundKey(State s, const RoundKey& key) {
    for (std::size_t i = 0; i < 16; ++i) {
        s[i] ^= key[i];
    }
}

void invSubBytes(State s) {
    for (auto& b : s) {
        b = invSBox(b);
    }
}

// Byte r + 4c is row r of column c; row r moves r columns to the right.
void invShiftRows(State s) {
    std::array<std::uint8_t, 16> t{};
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            // For example, row 1's byte in column 3 moves to column 0, undoing the left rotation
            // of the forward step.
            t[r + 4 * ((c + r) % 4)] = s[r + 4 * c];
        }
    }
    std::copy(t.begin(), t.end(), s.begin());
}

void invMixColumns(State s) {
    for (std::size_t c = 0; c < 4; ++c) {
        const std::uint8_t a0 = s[4 * c];
        const std::uint8_t a1 = s[4 * c + 1];
        const std::uint8_t a2 = s[4 * c + 2];
        const std::uint8_t a3 = s[4 * c + 3];
        // Multiplies each column by the inverse MixColumns matrix (14, 11, 13, 9 rotating along
        // the rows).
        s[4 * c] = gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9);
        s[4 * c + 1] = gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13);
        s[4 * c + 2] = gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11);
        s[4 * c + 3] = gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14);
    }
}

}  // namespace

std::uint8_t sBox(std::uint8_t value) {
    return boxes().forward[value];
}

std::uint8_t invSBox(std::uint8_t value) {
    return boxes().inverse[value];
}

std::array<RoundKey, 11> expandKey(const TransformKey& key) {
    std::array<std::uint8_t, 176> w{};
    std::copy(key.begin(), key.end(), w.begin());
    std::uint8_t rcon = 1;
    // The first 16 bytes are the key itself; each later 4-byte word is the word 16 bytes back XOR
    // its predecessor, which at the start of every 16-byte key is first rotated, substituted and
    // given rcon. rcon runs 1, 2, 4 ... 0x80, 0x1B, 0x36 through xtime.
    for (std::size_t i = 16; i < w.size(); i += 4) {
        std::array<std::uint8_t, 4> t{w[i - 4], w[i - 3], w[i - 2], w[i - 1]};
        if (i % 16 == 0) {
            t = {static_cast<std::uint8_t>(sBox(t[1]) ^ rcon), sBox(t[2]), sBox(t[3]), sBox(t[0])};
            rcon = xtime(rcon);
        }
        for (std::size_t j = 0; j < 4; ++j) {
            w[i + j] = static_cast<std::uint8_t>(w[i + j - 16] ^ t[j]);
        }
    }
    std::array<RoundKey, 11> keys{};
    for (std::size_t r = 0; r < keys.size(); ++r) {
        std::copy_n(w.begin() + static_cast<std::ptrdiff_t>(16 * r), 16, keys[r].begin());
    }
    return keys;
}

std::optional<TransformKey> parseTransformKey(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // Only outer spaces and tabs are trimmed: a key written with spaces between digit pairs is
    // longer than 32 characters and is refused.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() != 32) {
        return std::nullopt;
    }
    TransformKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int hi = codec::hexDigitValue(text[2 * i]);
        const int lo = codec::hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        key[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return key;
}

BlockTransform::BlockTransform(const TransformKey& key) {
    const auto keys = expandKey(key);
    k0_ = keys[0];
    k1_ = keys[1];
    k5_ = keys[5];
}

void BlockTransform::transformBlock(std::span<std::uint8_t, 16> block) const {
    addRoundKey(block, k5_);
    invSubBytes(block);
    invShiftRows(block);
    addRoundKey(block, k1_);
    invMixColumns(block);
    invSubBytes(block);
    invShiftRows(block);
    addRoundKey(block, k0_);
}

void BlockTransform::apply(std::span<std::uint8_t> data) const {
    // A 40-byte span transforms the blocks at 0 and 16; the last 8 bytes are left as they are.
    for (std::size_t at = 0; at + 16 <= data.size(); at += 16) {
        transformBlock(data.subspan(at).first<16>());
    }
}

}  // namespace dmrcps::service
