/*
 * Reads and writes declared fields of records in the image, as numbers or in their text form, and
 * tells which records of a table are in use. A text value is tried on a Scratch copy of the
 * field's bytes. setFieldText stores into the copy and writes it back only when store gives no
 * reason. fieldText accepts a shown text only when storing it again reproduces every bit the field
 * owns. Bytes are located at the element base from elementBase plus the field's `at`, and every
 * access goes through the image's bounds checks.
 */
#include "image/fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps {

namespace {

// Where element `element` of a repeated field starts, as a record base.
std::size_t elementBase(std::size_t base, const Field& f, std::size_t element) {
    // The check comes before the stride is applied, so an element past `count` throws instead of
    // reading a neighbouring record; a field with count 1 takes only element 0.
    if (element >= f.count) {
        throw std::out_of_range("field element out of range");
    }
    return base + element * f.stride;
}

// These codecs take their length from `size` instead of deriving it from `width`; byteLength and
// byteMask both branch on this.
bool isByteCodec(FieldCodec c) {
    return c == FieldCodec::Frequency || c == FieldCodec::Tone || c == FieldCodec::Text ||
           c == FieldCodec::Digits || c == FieldCodec::Hex;
}

// A field's bytes copied out, so a value can be tried without touching the
// image.
struct Scratch {
    // 1024 bytes bound any field's length; copyOut refuses a longer field with invalid_argument.
    std::array<std::uint8_t, 1024> bytes{};
    std::size_t length = 0;

    std::span<std::uint8_t> span() { return {bytes.data(), length}; }
    std::span<const std::uint8_t> span() const { return {bytes.data(), length}; }
};

Scratch copyOut(const CodeplugImage& image, std::size_t base, const Field& f) {
    Scratch s;
    s.length = f.byteLength();
    if (s.length > s.bytes.size()) {
        throw std::invalid_argument("field too long");
    }
    // `base` must already be an element base; the field's `at` is added here.
    const auto src = image.bytes(base + f.at, s.length);
    std::copy(src.begin(), src.end(), s.bytes.begin());
    return s;
}

unsigned valueOf(std::span<const std::uint8_t> b, const Field& f) {
    // Split: the high `width - 8` bits sit in the top of byte 0. For width 12, bytes A5 3C give
    // (0xA5 >> 4) << 8 | 0x3C = 0xA3C.
    if (f.splitHighFirst) {
        const unsigned highBits = f.width - 8u;
        return ((unsigned{b[0]} >> (8 - highBits)) << 8) | b[1];
    }
    // Narrow: for width 3 at shift 2, byte 0x5C gives (0x5C >> 2) & 7 = 7.
    if (f.width <= 8) {
        return (unsigned{b[0]} >> f.shift) & ((1u << f.width) - 1u);
    }
    unsigned v = 0;
    // Wide: width / 8 bytes, least significant first, are read from the top byte down; bytes 01 02
    // 03 of a 24-bit field give 0x030201.
    for (std::size_t i = f.width / 8; i-- > 0;) {
        v = (v << 8) | b[i];
    }
    return v;
}

void storeValue(std::span<std::uint8_t> b, const Field& f, unsigned v) {
    if (f.splitHighFirst) {
        const unsigned highBits = f.width - 8u;
        // `keep` masks the low 8 - highBits bits of byte 0, which the field does not own. For
        // width 12 it is 0x0F, and value 0xA3C writes 0xA0 into the top nibble.
        const unsigned keep = (1u << (8 - highBits)) - 1u;
        b[0] = static_cast<std::uint8_t>((b[0] & keep) | (((v >> 8) << (8 - highBits)) & ~keep));
        b[1] = static_cast<std::uint8_t>(v & 0xFF);
        return;
    }
    if (f.width <= 8) {
        const unsigned mask = ((1u << f.width) - 1u) << f.shift;
        // Only the masked bits change, and value bits above `width` are dropped. store checks
        // fieldMax before calling this; setFieldValue passes `v` unchecked.
        b[0] = static_cast<std::uint8_t>((b[0] & ~mask) | ((v << f.shift) & mask));
        return;
    }
    // Little-endian; any bits of `v` beyond width / 8 bytes are dropped.
    for (std::size_t i = 0; i < f.width / 8u; ++i) {
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::optional<unsigned> parseUnsigned(std::string_view text) {
    unsigned v = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be decimal digits. Empty text, a sign, a trailing character or a value
    // past unsigned range all give nothing.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return v;
}

// "438.125" to 10 Hz units; at most five decimals.
std::optional<std::int32_t> parseMegahertz(std::string_view text) {
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // Without a dot, the whole text is the whole part. The fraction must be digits only, so
    // "438.1x" fails. "438." passes as 438.0, and ".5" fails on its empty whole part.
    const auto w = parseUnsigned(whole);
    if (!w || *w > 999 || fraction.size() > 5 || (!fraction.empty() && !parseUnsigned(fraction))) {
        return std::nullopt;
    }
    // Each fraction digit adds its place value: "438.125" gives 438 * 100000 + 1 * 10000 + 2 *
    // 1000 + 5 * 100 = 43812500. The largest value, 999.99999, still fits int32.
    std::int32_t v = static_cast<std::int32_t>(*w) * 100000;
    std::int32_t scale = 10000;
    for (const char c : fraction) {
        v += (c - '0') * scale;
        scale /= 10;
    }
    return v;
}

bool validTone(std::string_view t) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    if (!t.empty() && (t[0] == 'D' || t[0] == 'd')) {
        return t.size() == 5 && octal(t[1]) && octal(t[2]) && octal(t[3]) &&
               (t[4] == 'N' || t[4] == 'I' || t[4] == 'n' || t[4] == 'i');
    }
    const auto dot = t.find('.');
    const auto whole = parseUnsigned(t.substr(0, dot));
    if (!whole) {
        return false;
    }
    // CTCSS in tenths, with at most one decimal: "88.5" gives 885. The range 650..2600 is
    // 65.0..260.0, so "88.55" and "300" fail.
    unsigned tenths = *whole * 10;
    if (dot != std::string_view::npos) {
        const auto frac = t.substr(dot + 1);
        if (frac.size() != 1 || !parseUnsigned(frac)) {
            return false;
        }
        tenths += static_cast<unsigned>(frac[0] - '0');
    }
    return tenths >= 650 && tenths <= 2600;
}

std::string joinWords(std::span<const std::string_view> words) {
    std::string out;
    for (const auto w : words) {
        if (!out.empty()) {
            out += ", ";
        }
        out += w;
    }
    return out;
}

std::optional<std::string> textOf(std::span<const std::uint8_t> b, const Field& f) {
    // Decodes the bytes without checking that the text stores back, which fieldText does. It gives
    // nothing only for a codec value outside the enum.
    switch (f.codec) {
        case FieldCodec::Number:
        case FieldCodec::Reference:
            return std::to_string(valueOf(b, f));
        case FieldCodec::Flag:
            return valueOf(b, f) != 0 ? "true" : "false";
        case FieldCodec::Choice: {
            const unsigned v = valueOf(b, f);
            // An index past `words` shows as its number, and store takes that number back as long
            // as it fits fieldMax.
            return v < f.words.size() ? std::string(f.words[v]) : std::to_string(v);
        }
        case FieldCodec::Frequency:
            return codec::freqLoadText(b);
        case FieldCodec::Tone:
            // store takes "none" back as the unset tone.
            return codec::toneLoadText(b, "none");
        case FieldCodec::Text:
            return radioToUtf8(codec::textLoad(b));
        case FieldCodec::Digits:
            return codec::dtmfLoadText(b);
        case FieldCodec::Hex:
            return codec::hexText(b);
    }
    return std::nullopt;
}

// Stores `text` into the scratch bytes; the reason when it is no value.
std::optional<std::string> store(Scratch& s, const Field& f, std::string_view text) {
    // Works on the scratch only and may leave it partly written when it returns a reason, so
    // callers then discard the scratch. For bit fields, bits outside the field's mask stay as
    // copied out.
    const auto b = s.span();
    switch (f.codec) {
        case FieldCodec::Number:
        case FieldCodec::Reference: {
            const auto v = parseUnsigned(text);
            // The number must be within fieldMax: for a 4-bit field "15" passes and "16" fails.
            if (!v || *v > fieldMax(f)) {
                return fieldExpectation(f);
            }
            storeValue(b, f, *v);
            return std::nullopt;
        }
        case FieldCodec::Flag:
            // Only the exact lower-case words are accepted; "1" or "True" fail.
            if (text != "true" && text != "false") {
                return fieldExpectation(f);
            }
            storeValue(b, f, text == "true" ? 1 : 0);
            return std::nullopt;
        case FieldCodec::Choice: {
            // A word gives its index. Otherwise a plain number is taken, bounded by the field's
            // width, not by the count of words.
            const auto word = std::find(f.words.begin(), f.words.end(), text);
            std::optional<unsigned> v;
            if (word != f.words.end()) {
                v = static_cast<unsigned>(word - f.words.begin());
            } else {
                v = parseUnsigned(text);
            }
            if (!v || *v > fieldMax(f)) {
                return fieldExpectation(f);
            }
            storeValue(b, f, *v);
            return std::nullopt;
        }
        case FieldCodec::Frequency: {
            // Empty text erases the frequency through the codec's own text form.
            if (text.empty()) {
                codec::freqStoreText("", b);
                return std::nullopt;
            }
            const auto v = parseMegahertz(text);
            if (!v) {
                return fieldExpectation(f);
            }
            codec::freqStore(*v, b);
            return std::nullopt;
        }
        case FieldCodec::Tone:
            // Both "none" and empty text store the unset tone.
            if (text == "none" || text.empty()) {
                codec::toneStoreText("", b);
                return std::nullopt;
            }
            if (!validTone(text)) {
                return fieldExpectation(f);
            }
            codec::toneStoreText(text, b);
            return std::nullopt;
        case FieldCodec::Text: {
            // Round trip: the text is stored, read back and compared, so any text that does not
            // read back the same is refused.
            codec::textStore(utf8ToRadio(text), b);
            if (radioToUtf8(codec::textLoad(b)) != text) {
                return fieldExpectation(f);
            }
            return std::nullopt;
        }
        case FieldCodec::Digits: {
            // The same round trip as for text, applied to DTMF digits.
            codec::dtmfStoreText(text, b);
            if (codec::dtmfLoadText(b) != text) {
                return fieldExpectation(f);
            }
            return std::nullopt;
        }
        case FieldCodec::Hex: {
            const auto bytes = codec::hexBytes(text);
            // The hex text must give exactly `size` bytes; shorter or longer input is refused.
            if (!bytes || bytes->size() != b.size()) {
                return fieldExpectation(f);
            }
            std::copy(bytes->begin(), bytes->end(), b.begin());
            return std::nullopt;
        }
    }
    // Reached only for a codec outside the enum.
    return fieldExpectation(f);
}

}  // namespace

std::size_t Field::byteLength() const {
    // Byte codecs take `size`; the others take width / 8 rounded up, or 1 for a narrow field. A
    // split width-12 field takes 2 bytes, a 24-bit Number 3.
    if (isByteCodec(codec)) {
        return size;
    }
    return width <= 8 && !splitHighFirst ? 1 : width / 8u + (width % 8 != 0 ? 1 : 0);
}

std::uint8_t Field::byteMask(std::size_t i) const {
    // Byte codecs and wide unsplit fields own whole bytes.
    if (isByteCodec(codec) || (width >= 8 && !splitHighFirst)) {
        return 0xFF;
    }
    if (splitHighFirst) {
        const unsigned highBits = width - 8u;
        // Split: byte 0 owns its top width - 8 bits, 0xF0 for width 12, and byte 1 owns all of its
        // bits.
        return i == 0 ? static_cast<std::uint8_t>(0xFF << (8 - highBits) & 0xFF) : 0xFF;
    }
    // Narrow: width 3 at shift 2 owns 0x1C.
    return static_cast<std::uint8_t>(((1u << width) - 1u) << shift);
}

std::uint8_t fieldOwns(std::span<const std::uint8_t> bytes, const Field& f, std::size_t i) {
    if (f.codec == FieldCodec::Text) {
        // A text owns its bytes up to its terminator; what lies after it is
        // no part of the value.
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        // The terminator itself is owned. With no zero byte, `end` is the span's end and every
        // byte counts.
        return i <= static_cast<std::size_t>(end - bytes.begin()) ? 0xFF : 0x00;
    }
    return f.byteMask(i);
}

unsigned fieldMax(const Field& f) {
    // Width 32 or more would shift by the full width of unsigned, which is undefined, so it
    // answers all ones.
    if (f.width >= 32) {
        return 0xFFFFFFFFu;
    }
    return (1u << f.width) - 1u;
}

unsigned fieldValue(const CodeplugImage& image, std::size_t base, const Field& f,
                    std::size_t element) {
    // Reads straight from the image's bounds-checked span, without a scratch; an element past
    // `count` or bytes past the image throw.
    return valueOf(image.bytes(elementBase(base, f, element) + f.at, f.byteLength()), f);
}

void setFieldValue(CodeplugImage& image, std::size_t base, const Field& f, unsigned v,
                   std::size_t element) {
    // Writes `v` with no fieldMax check; excess bits drop, as in storeValue.
    storeValue(image.bytes(elementBase(base, f, element) + f.at, f.byteLength()), f, v);
}

std::optional<std::string> fieldText(const CodeplugImage& image, std::size_t base, const Field& f,
                                     std::size_t element) {
    const Scratch original = copyOut(image, elementBase(base, f, element), f);
    auto shown = textOf(original.span(), f);
    if (!shown) {
        return std::nullopt;
    }
    // Only a text that gives the field's bits back is its value; otherwise
    // the caller keeps the bytes raw.
    Scratch again = original;
    // A Number or Flag always gives its bits back. A text whose bytes before the terminator do not
    // survive conversion to UTF-8 and back fails here or in the comparison, and shows as nothing.
    if (store(again, f, *shown)) {
        return std::nullopt;
    }
    // Only owned bits are compared, with a text's terminator found in the original bytes, so bits
    // of neighbouring fields in a shared byte never count.
    for (std::size_t i = 0; i < original.length; ++i) {
        const std::uint8_t mask = fieldOwns(original.span(), f, i);
        if ((original.bytes[i] & mask) != (again.bytes[i] & mask)) {
            return std::nullopt;
        }
    }
    return shown;
}

std::optional<std::string> setFieldText(CodeplugImage& image, std::size_t base, const Field& f,
                                        std::string_view text, std::size_t element) {
    // `base` becomes the element base once, for both the copy and the write-back.
    base = elementBase(base, f, element);
    Scratch s = copyOut(image, base, f);
    // A reason is returned before the image is touched, so the image stays unchanged.
    if (auto reason = store(s, f, text)) {
        return reason;
    }
    const auto dst = image.bytes(base + f.at, s.length);
    // The whole scratch is copied back. Its unowned bits are the image's own, so neighbouring
    // fields in shared bytes keep their values.
    std::copy_n(s.bytes.begin(), s.length, dst.begin());
    return std::nullopt;
}

std::string fieldExpectation(const Field& f) {
    switch (f.codec) {
        case FieldCodec::Number:
        case FieldCodec::Reference:
            return "a number 0.." + std::to_string(fieldMax(f));
        case FieldCodec::Flag:
            return "true or false";
        // Lists the words and also the numeric range, since store accepts either.
        case FieldCodec::Choice:
            return "one of " + joinWords(f.words) + " (or a number 0.." +
                   std::to_string(fieldMax(f)) + ")";
        case FieldCodec::Frequency:
            return "a frequency in MHz with at most five decimals, or \"\"";
        case FieldCodec::Tone:
            return "none, a CTCSS tone 65.0..260.0 or a DCS code like D023N";
        case FieldCodec::Text:
            return "a text of at most " + std::to_string(f.size) +
                   " bytes in the radio's character set";
        case FieldCodec::Digits:
            return "at most " + std::to_string(f.size) + " DTMF digits (0-9, A-D, *, #)";
        case FieldCodec::Hex:
            return std::to_string(2 * f.size) + " hexadecimal digits";
    }
    // Empty for a codec outside the enum.
    return {};
}

// --- Tables ---

std::vector<std::size_t> TableFields::recordsInUse(const CodeplugImage& image) const {
    std::vector<std::size_t> out;
    // Indices come out ascending for every presence kind.
    switch (presence) {
        case Presence::Single:
            out.push_back(0);
            break;
        case Presence::Fixed:
            for (std::size_t i = 0; i < capacity; ++i) {
                out.push_back(i);
            }
            break;
        case Presence::Counted8:
        case Presence::Counted16: {
            std::size_t n =
                presence == Presence::Counted8 ? image.u8(presenceAt) : image.u16le(presenceAt);
            // A count of 0 or past capacity reads as one record; unlike repairCountU8, nothing is
            // written back.
            if (n == 0 || n > capacity) {
                n = 1;
            }
            for (std::size_t i = 0; i < n; ++i) {
                out.push_back(i);
            }
            break;
        }
        case Presence::BitmapClear:
        case Presence::BitmapSet:
            for (std::size_t i = 0; i < capacity; ++i) {
                // Record k's bit is bit k % 8 of byte presenceAt + k / 8, so record 10 is bit 2 of
                // the second byte.
                const bool set = image.bit(presenceAt + i / 8, static_cast<unsigned>(i % 8));
                if (set == (presence == Presence::BitmapSet)) {
                    out.push_back(i);
                }
            }
            break;
        case Presence::FlagByte:
            for (std::size_t i = 0; i < capacity; ++i) {
                // Only the value 1 marks use; any other first byte means unused.
                if (image.u8(offset(i, kMainPart)) == 1) {
                    out.push_back(i);
                }
            }
            break;
        case Presence::LeadingRun:
            out.push_back(0);
            // Record 0 always counts. The run stops at capacity or at the first record from 1 on
            // whose first byte is 0.
            for (std::size_t i = 1; i < capacity && image.u8(offset(i, kMainPart)) != 0; ++i) {
                out.push_back(i);
            }
            break;
    }
    return out;
}

void TableFields::setRecordsInUse(CodeplugImage& image,
                                  std::span<const std::size_t> records) const {
    switch (presence) {
        case Presence::Single:
        case Presence::Fixed:
            break;
        case Presence::Counted8:
            // For counted kinds only the size of `records` is written, cast to 8 or 16 bits; which
            // indices it holds does not matter.
            image.setU8(presenceAt, static_cast<std::uint8_t>(records.size()));
            break;
        case Presence::Counted16:
            image.setU16le(presenceAt, static_cast<std::uint16_t>(records.size()));
            break;
        case Presence::BitmapClear:
        case Presence::BitmapSet:
            // Every bit up to capacity is rewritten, so records missing from `records` are taken
            // out of use; each lookup is a linear search.
            for (std::size_t i = 0; i < capacity; ++i) {
                const bool used = std::find(records.begin(), records.end(), i) != records.end();
                image.setBit(presenceAt + i / 8, static_cast<unsigned>(i % 8),
                             used == (presence == Presence::BitmapSet));
            }
            break;
        case Presence::FlagByte:
            for (std::size_t i = 0; i < capacity; ++i) {
                const bool used = std::find(records.begin(), records.end(), i) != records.end();
                // Overwrites the first byte of every record in the table.
                image.setU8(offset(i, kMainPart), used ? 1 : 0);
            }
            break;
        case Presence::LeadingRun:
            // Record 0 is left alone, as recordsInUse always counts it. An unused record gets
            // first byte 0; a used one keeps any nonzero first byte, and only 0 is raised to 1.
            // Only a leading run reads back: for {0, 2}, record 1 gets 0 and recordsInUse stops
            // there.
            for (std::size_t i = 1; i < capacity; ++i) {
                const bool used = std::find(records.begin(), records.end(), i) != records.end();
                const std::size_t first = offset(i, kMainPart);
                if (!used) {
                    image.setU8(first, 0);
                } else if (image.u8(first) == 0) {
                    image.setU8(first, 1);
                }
            }
            break;
    }
}

std::size_t TableFields::presenceLength() const {
    switch (presence) {
        case Presence::Counted8:
            return 1;
        case Presence::Counted16:
            return 2;
        case Presence::BitmapClear:
        case Presence::BitmapSet:
            // Bitmap bytes round up: capacity 250 needs 32.
            return (capacity + 7) / 8;
        default:
            // FlagByte and LeadingRun keep their marks inside the records, so they occupy no bytes
            // here.
            return 0;
    }
}

std::string TableFields::recordName(const CodeplugImage& image, std::size_t index) const {
    if (!nameField) {
        return {};
    }
    const Field& f = fields[*nameField];
    // Reads `size` bytes at the name field's part and `at`; repeated elements and the field's
    // codec are not consulted.
    return radioToUtf8(codec::textLoad(image.bytes(offset(index, f.part) + f.at, f.size)));
}

const Field* TableFields::field(std::string_view fieldName) const {
    // Returns the first field with that name, or nullptr when none has it.
    for (const Field& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace dmrcps
