#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The value encodings that the records of the image share. Every function is
// pure: it reads or writes only the bytes it is given. A span shorter than the
// encoding's width throws std::invalid_argument.
namespace dmrcps::codec {

// The document's two bands, in units of 10 Hz (40000000 is 400.00000 MHz).
struct BandLimits {
    std::int32_t uLow = 40000000;
    std::int32_t uHigh = 52000000;
    std::int32_t vLow = 13600000;
    std::int32_t vHigh = 17400000;

    friend bool operator==(const BandLimits&, const BandLimits&) = default;
};

// Results of freqCheck.
enum class FreqCheck { Valid = 0, BetweenBands = 1, AboveU = 2, BelowV = 3 };

inline constexpr std::size_t kFreqWidth = 4;
inline constexpr std::size_t kToneWidth = 2;
inline constexpr std::size_t kDtmfWidth = 16;
inline constexpr std::size_t kIdWidth = 3;
inline constexpr std::size_t kAlign2Width = 4;
inline constexpr std::size_t kAlign4Width = 2;

// Frequencies: 4 bytes of packed BCD, least significant byte first.
std::string freqToText(std::int32_t f);         // "%03d.%05d"
std::int32_t freqParse(std::string_view text);  // MHz text to 10 Hz units
void freqStore(std::int32_t f, std::span<std::uint8_t> bytes);
void freqStoreText(std::string_view text, std::span<std::uint8_t> bytes);  // "" stores FF FF FF FF
std::string freqLoadText(std::span<const std::uint8_t> bytes);             // "" when erased
FreqCheck freqCheck(std::string_view text, const BandLimits& limits);
int freqCompare(std::string_view a, std::string_view b);  // 1 when b < a, -1 when a < b, else 0

// CTCSS/DCS tone code: byte 0 low, byte 1 high. `noneText` is what a code
// without a tone shows (the language's "IDS_NONE").
std::string toneLoadText(std::span<const std::uint8_t> bytes, std::string_view noneText);
void toneStoreText(std::string_view text, std::span<std::uint8_t> bytes);

// Fixed text of bytes.size() bytes in the radio's character set. A cut never
// splits a double-byte character.
std::string textLoad(std::span<const std::uint8_t> bytes);
void textStore(std::string_view text, std::span<std::uint8_t> bytes);

// DTMF digit string, 16 bytes, one symbol a byte.
std::string dtmfLoadText(std::span<const std::uint8_t> bytes);
void dtmfStoreText(std::string_view text, std::span<std::uint8_t> bytes);

// 5-tone digit string of bytes.size() bytes. Store returns false and leaves
// the field as it was when the text is rejected.
std::string fivetoneLoadText(std::span<const std::uint8_t> bytes);
bool fivetoneStoreText(std::string_view text, std::span<std::uint8_t> bytes);

// 24-bit identifiers, least significant byte first.
std::uint32_t idLoad(std::span<const std::uint8_t> bytes);
void idStore(std::uint32_t id, std::span<std::uint8_t> bytes);

// The value of a hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

// Bytes as lower-case hexadecimal, two digits a byte, and back: nothing when
// the text is not pairs of hexadecimal digits.
std::string hexText(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view text);

// Alignment values: two decimals in 4 bytes, and four BCD digits in 2 bytes.
std::string align2LoadText(std::span<const std::uint8_t> bytes);
void align2StoreText(std::string_view text, std::span<std::uint8_t> bytes);
std::string align4LoadText(std::span<const std::uint8_t> bytes);
void align4Store(unsigned value, std::span<std::uint8_t> bytes);  // 0..9999

}  // namespace dmrcps::codec
