/*
 * Converts between the radio's packed byte fields and the texts the editors show: BCD frequencies
 * and tones, fixed-width texts, DTMF and 5-tone strings, 24-bit ids, alignment values and hex
 * dumps. Every public function first checks the span with requireWidth, so a short span throws
 * before any byte is read or written. Decimal texts for frequencies, tones and alignment go
 * through movedPointValue, which yields a scaled integer that the store functions clamp and then
 * pack two digits a byte with toBcd.
 */
#include "image/codecs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace dmrcps::codec {
namespace {

template <typename Byte>
void requireWidth(std::span<Byte> bytes, std::size_t width, const char* what) {
    if (bytes.size() < width) {
        throw std::invalid_argument(std::string(what) + ": field of " +
                                    std::to_string(bytes.size()) + " bytes, need " +
                                    std::to_string(width));
    }
}

constexpr std::int64_t kMaxValue = std::numeric_limits<std::int32_t>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Meant for 0..99: 45 becomes 0x45; every caller reduces its value to two digits first.
std::uint8_t toBcd(unsigned v) {
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

// The radio's number texts are read by moving the decimal point `places` to
// the right (missing decimals count as zeros, extra ones are dropped) and
// taking the leading decimal digits. A text that does not start with a digit
// reads as 0; a value beyond the 32-bit range saturates instead of wrapping.
std::int32_t movedPointValue(std::string_view text, std::size_t places) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    std::int64_t value = 0;
    auto take = [&value](char c) {
        if (!isDigit(c)) {
            return false;
        }
        // Saturating at the int32 maximum keeps value * 10 from outgrowing int64 on long digit
        // runs.
        value = std::min(kMaxValue, value * 10 + (c - '0'));
        return true;
    };
    for (char c : whole) {
        // A non-digit in the whole part ends reading and skips the decimals, so "-5" reads 0 and
        // "14x.5" reads 14.
        if (!take(c)) {
            return static_cast<std::int32_t>(value);
        }
    }
    // With places 5, "145.5" reads 145, then 1455, then is padded with zeros to 14550000;
    // "145.123456" drops the sixth decimal.
    for (std::size_t i = 0; i < places; ++i) {
        if (!take(i < fraction.size() ? fraction[i] : '0')) {
            break;
        }
    }
    return static_cast<std::int32_t>(value);
}

// Length of the longest prefix of `text` that holds only whole characters of
// the radio's double-byte character set and is at most `limit` bytes long.
std::size_t wholeCharacterPrefix(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[end]);
        std::size_t width = 1;
        // Lead bytes 0x81..0xFE start a two-byte character, or a four-byte one when the next byte
        // is an ASCII digit. A character crossing `limit` or the text's end stops the scan: "ab"
        // plus two two-byte characters with limit 5 ends at 4.
        if (lead >= 0x81 && lead <= 0xFE) {
            const bool fourByte =
                end + 1 < text.size() && text[end + 1] >= '0' && text[end + 1] <= '9';
            width = fourByte ? 4 : 2;
        }
        if (end + width > limit || end + width > text.size()) {
            break;
        }
        end += width;
    }
    return end;
}

constexpr std::uint8_t kDtmfP = 16;  // highest symbol code, shown as "P"

// Codes 0..9 are digits, 10..15 the letters A..F, 16 is P; dtmfLoadText never passes a higher
// code.
char dtmfSymbolText(std::uint8_t code) {
    if (code < 10) {
        return static_cast<char>('0' + code);
    }
    if (code < 16) {
        return static_cast<char>('A' + code - 10);
    }
    return 'P';
}

// Lower-case letters and every character outside 0..9, A..F and P give -1.
int dtmfSymbolCode(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c == 'P') {
        return kDtmfP;
    }
    return -1;
}

// 5-tone symbols that stand for themselves in both the text and the field.
bool isPlainFivetone(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'G') || c == 'R';
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// f is in 10 Hz units: 43850000 prints "438.50000".
std::string freqToText(std::int32_t f) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%03d.%05d", f / 100000, f % 100000);
    return buf.data();
}

std::int32_t freqParse(std::string_view text) {
    return movedPointValue(text, 5);
}

void freqStore(std::int32_t f, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kFreqWidth, "freqStore");
    // Eight BCD digits is all the field holds; a value outside them would
    // otherwise spill sign or extra digits into the wrong nibbles.
    const auto v = static_cast<unsigned>(std::clamp<std::int32_t>(f, 0, 99999999));
    // Least significant pair first: 43850000 stores 00 00 85 43.
    bytes[0] = toBcd(v % 100);
    bytes[1] = toBcd(v / 100 % 100);
    bytes[2] = toBcd(v / 10000 % 100);
    bytes[3] = toBcd(v / 1000000 % 100);
}

void freqStoreText(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kFreqWidth, "freqStoreText");
    if (text.empty()) {
        // An empty text marks the field erased; freqLoadText reads it back as empty because 0xFF
        // exceeds 0x99.
        std::fill_n(bytes.begin(), kFreqWidth, std::uint8_t{0xFF});
        return;
    }
    freqStore(freqParse(text), bytes);
}

std::string freqLoadText(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, kFreqWidth, "freqLoadText");
    // A top byte above 0x99 cannot be BCD; this covers the erased 0xFF fill.
    if (bytes[3] > 0x99) {
        return {};
    }
    std::array<char, 32> buf{};
    // Byte 2's high nibble is the last whole-MHz digit and its low nibble the first decimal: 00 00
    // 85 43 prints "438.50000". %x drops byte 3's leading zero, and a top byte of 0 is left out,
    // leaving one digit before the point.
    const unsigned hi2 = bytes[2] >> 4;
    const unsigned lo2 = bytes[2] & 0x0F;
    if (bytes[3] == 0) {
        std::snprintf(buf.data(), buf.size(), "%x.%x%02x%02x", hi2, lo2, unsigned{bytes[1]},
                      unsigned{bytes[0]});
    } else {
        std::snprintf(buf.data(), buf.size(), "%x%x.%x%02x%02x", unsigned{bytes[3]}, hi2, lo2,
                      unsigned{bytes[1]}, unsigned{bytes[0]});
    }
    return buf.data();
}

FreqCheck freqCheck(std::string_view text, const BandLimits& limits) {
    if (text.empty()) {
        return FreqCheck::Valid;
    }
    const std::int32_t d = freqParse(text);
    // The gap is tested first: with the default limits "300" parses to 30000000, between vHigh
    // 17400000 and uLow 40000000, so BetweenBands. Empty text is Valid.
    if (limits.vHigh < d && d < limits.uLow) {
        return FreqCheck::BetweenBands;
    }
    if (d > limits.uHigh) {
        return FreqCheck::AboveU;
    }
    if (d < limits.vLow) {
        return FreqCheck::BelowV;
    }
    return FreqCheck::Valid;
}

int freqCompare(std::string_view a, std::string_view b) {
    // An empty side compares equal to anything.
    if (a.empty() || b.empty()) {
        return 0;
    }
    const std::int32_t fa = freqParse(a);
    const std::int32_t fb = freqParse(b);
    if (fb < fa) {
        return 1;
    }
    if (fa < fb) {
        return -1;
    }
    return 0;
}

std::string toneLoadText(std::span<const std::uint8_t> bytes, std::string_view noneText) {
    requireWidth(bytes, kToneWidth, "toneLoadText");
    const unsigned low = bytes[0];
    const unsigned high = bytes[1];
    // A high byte of 0xFF means no tone, whatever the low byte holds.
    if (high == 0xFF) {
        return std::string(noneText);
    }
    std::array<char, 32> buf{};
    // Below 0x80 both bytes are BCD tenths of a hertz: high 08, low 85 prints "88.5". 0x80..0xBF
    // is DCS with suffix N, 0xC0 and above with I; high 80, low 23 prints "D023N".
    if (high < 0x80) {
        std::snprintf(buf.data(), buf.size(), "%x%x.%x", high, low >> 4, low & 0x0F);
    } else {
        std::snprintf(buf.data(), buf.size(), high < 0xC0 ? "D%x%02xN" : "D%x%02xI", high & 0x0F,
                      low);
    }
    return buf.data();
}

void toneStoreText(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kToneWidth, "toneStoreText");
    auto store = [&bytes](unsigned high, unsigned low) {
        bytes[0] = static_cast<std::uint8_t>(low);
        bytes[1] = static_cast<std::uint8_t>(high);
    };
    if (text.empty()) {
        store(0xFF, 0xFF);
        return;
    }
    if (text[0] == 'D' || text[0] == 'd') {
        auto octal = [](char c) { return c >= '0' && c <= '7'; };
        // Anything short of a full "Dddd" + suffix falls back to the first code.
        if (text.size() == 5 && octal(text[1]) && octal(text[2]) && octal(text[3])) {
            // "D023I" stores high 0xC0 and low 0x23; the fallback 80 23 equals "D023N".
            const unsigned inverted = (text[4] == 'I' || text[4] == 'i') ? 0xC0 : 0x80;
            store(inverted | unsigned(text[1] - '0'),
                  (unsigned(text[2] - '0') << 4) | unsigned(text[3] - '0'));
        } else {
            store(0x80, 0x23);
        }
        return;
    }
    if (isDigit(text[0])) {
        // Tenths of a hertz, inside the range of the radio's tone decoder.
        const auto t = static_cast<unsigned>(std::clamp(movedPointValue(text, 1), 650, 2600));
        // "88.5" reads 885 tenths and stores high 0x08, low 0x85; values outside 65.0..260.0 are
        // clamped to those ends.
        store(toBcd(t / 100), toBcd(t % 100));
        return;
    }
    // Text starting with anything else is stored as no tone.
    store(0xFF, 0xFF);
}

std::string textLoad(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, 1, "textLoad");
    // A first byte of 0x00 or 0xFF means no text; otherwise the text ends at the first zero, or at
    // the span's end when every byte is used.
    if (bytes[0] == 0x00 || bytes[0] == 0xFF) {
        return {};
    }
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

void textStore(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, 1, "textStore");
    if (text.empty()) {
        // The radio treats a leading zero as "no text"; the rest stays as it was.
        bytes[0] = 0x00;
        return;
    }
    // Zeroing first leaves a terminator after a shorter text; a text filling every byte has none,
    // and textLoad then stops at the span's end.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::size_t length = wholeCharacterPrefix(text, bytes.size());
    std::copy_n(text.begin(), length, bytes.begin());
}

std::string dtmfLoadText(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, kDtmfWidth, "dtmfLoadText");
    std::string text;
    // Stops at the first byte above 16, such as the 0xFF fill after the last symbol; a full
    // 16-symbol field needs no terminator.
    for (std::size_t i = 0; i < kDtmfWidth && bytes[i] <= kDtmfP; ++i) {
        text += dtmfSymbolText(bytes[i]);
    }
    return text;
}

void dtmfStoreText(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kDtmfWidth, "dtmfStoreText");
    // The 0xFF fill ends the string, and the first unknown character ends it early: "12x4" stores
    // only "12".
    std::fill_n(bytes.begin(), kDtmfWidth, std::uint8_t{0xFF});
    for (std::size_t i = 0; i < kDtmfWidth && i < text.size(); ++i) {
        const int code = dtmfSymbolCode(text[i]);
        if (code < 0) {
            break;
        }
        bytes[i] = static_cast<std::uint8_t>(code);
    }
}

std::string fivetoneLoadText(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, 1, "fivetoneLoadText");
    if (bytes[0] == 0x00 || bytes[0] == 0xFF) {
        return {};
    }
    std::string text;
    // Bytes that are no symbol, the terminating zeros among them, add nothing to the text.
    for (std::uint8_t b : bytes) {
        const char c = static_cast<char>(b);
        if (isPlainFivetone(c)) {
            text += c;
        } else if (c >= 'H' && c <= 'O') {
            text += "(A";
            text += static_cast<char>('1' + (c - 'H'));
            text += ')';
        } else if (c >= 'X' && c <= 'Z') {
            text += "(S";
            text += static_cast<char>('1' + (c - 'X'));
            text += ')';
        }
    }
    return text;
}

bool fivetoneStoreText(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, 1, "fivetoneStoreText");
    std::string symbols;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (isPlainFivetone(c)) {
            symbols += c;
            ++i;
            continue;
        }
        // A group must be "(", a letter, one character, ")"; anything else, lower-case symbol
        // letters included, rejects the whole text before the field is touched.
        if (c != '(' || i + 3 >= text.size() || !isAsciiLetter(text[i + 1]) || text[i + 3] != ')') {
            return false;
        }
        const char kind = text[i + 1];
        const char digit = text[i + 2];
        if (kind == 'A') {
            if (digit < '1' || digit > '8') {
                return false;
            }
            symbols += static_cast<char>('H' + (digit - '1'));
        } else if (kind == 'S') {
            if (digit < '1' || digit > '3') {
                return false;
            }
            symbols += static_cast<char>('X' + (digit - '1'));
        }
        // Groups of other letters are not symbols of the radio: skipped.
        i += 4;
    }
    // The last byte stays zero: it ends the sequence in the radio.
    symbols.resize(std::min(symbols.size(), bytes.size() - 1));

    // A numbered group only makes sense after the one before it.
    auto has = [&symbols](char c) { return symbols.find(c) != std::string::npos; };
    // The check runs on the cut sequence and looks anywhere in it: "1(A2)" is rejected for lacking
    // 'H', while "(A2)(A1)" passes.
    for (char c : symbols) {
        const bool laterGroup = (c >= 'I' && c <= 'O') || c == 'Y' || c == 'Z';
        if (laterGroup && !has(static_cast<char>(c - 1))) {
            return false;
        }
    }
    // Only an accepted text gets here, so a rejection leaves the field unchanged.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    std::copy(symbols.begin(), symbols.end(), bytes.begin());
    return true;
}

std::uint32_t idLoad(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, kIdWidth, "idLoad");
    // Bytes 01 02 03 read as 0x030201.
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
           (std::uint32_t{bytes[2]} << 16);
}

void idStore(std::uint32_t id, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kIdWidth, "idStore");
    // Bits above 24 are dropped.
    bytes[0] = static_cast<std::uint8_t>(id & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((id >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>((id >> 16) & 0xFF);
}

std::string align2LoadText(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, kAlign2Width, "align2LoadText");
    if (bytes[3] > 0x99) {
        return {};
    }
    std::array<char, 16> buf{};
    const unsigned b1 = bytes[1];
    const unsigned b2 = bytes[2];
    const unsigned b3 = bytes[3];
    // Byte 0 and byte 3's high nibble are not shown: 00 40 23 01 prints "12.34".
    std::snprintf(buf.data(), buf.size(), "%x%x.%x%x", b3 & 0x0F, b2 >> 4, b2 & 0x0F, b1 >> 4);
    return buf.data();
}

void align2StoreText(std::string_view text, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kAlign2Width, "align2StoreText");
    if (text.empty()) {
        std::fill_n(bytes.begin(), kAlign2Width, std::uint8_t{0xFF});
        return;
    }
    // Hundredths, "%05d" as d1..d5: d5 sits alone in byte 1's high nibble.
    const auto v = static_cast<unsigned>(std::clamp(movedPointValue(text, 2), 1000, 9900));
    bytes[0] = 0;
    // "12.34" reads 1234 hundredths and stores 00 40 23 01, the layout align2LoadText reads;
    // values are clamped to 10.00..99.00.
    bytes[1] = static_cast<std::uint8_t>((v % 10) << 4);
    bytes[2] = toBcd(v / 10 % 100);
    bytes[3] = toBcd(v / 1000 % 100);
}

std::string align4LoadText(std::span<const std::uint8_t> bytes) {
    requireWidth(bytes, kAlign4Width, "align4LoadText");
    // Four BCD digits with byte 1 high: 34 12 gives 1234.
    const unsigned v = 1000u * (bytes[1] >> 4) + 100u * (bytes[1] & 0x0F) + 10u * (bytes[0] >> 4) +
                       (bytes[0] & 0x0Fu);
    std::string text = std::to_string(v);
    // Above 998 the point goes after three digits, otherwise after two: 1234 shows "123.4", 850
    // shows "85.0".
    const std::size_t point = v > 998 ? 3 : 2;
    text.insert(std::min(point, text.size()), 1, '.');
    return text;
}

void align4Store(unsigned value, std::span<std::uint8_t> bytes) {
    requireWidth(bytes, kAlign4Width, "align4Store");
    const unsigned v = std::min(value, 9999u);  // four BCD digits is all the field holds
    bytes[0] = toBcd(v % 100);
    bytes[1] = toBcd(v / 100);
}

std::string hexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view text) {
    // Odd length or any non-hex character yields nothing; empty text yields an empty vector.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t k = 0; k < text.size(); k += 2) {
        const int hi = hexDigitValue(text[k]);
        const int lo = hexDigitValue(text[k + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return bytes;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace dmrcps::codec
