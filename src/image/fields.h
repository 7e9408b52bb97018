#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"
#include "image/references.h"

// Field declarations: where each field of a record lies and how its value
// reads, written once as data in the table's own file. The record accessors
// read and write through them, and the text form, its import and the field
// comparison walk them, so a field's place is stated in one spot only.
namespace dmrcps {

// How a field's bytes hold its value.
enum class FieldCodec : std::uint8_t {
    Number,     // unsigned: `width` bits from bit `shift` of byte `at`, or
                // `width` / 8 bytes least significant first (width 16, 24, 32)
    Flag,       // one bit
    Choice,     // a Number shown by `words` (a number when out of them)
    Reference,  // a Number naming an entry of `target`: stored = index + bias
    Frequency,  // 4 bytes of packed BCD, MHz; erased = FF FF FF FF
    Tone,       // 2-byte CTCSS/DCS code
    Text,       // `size` bytes in the radio's character set
    Digits,     // DTMF digits, one symbol a byte, `size` bytes
    Hex,        // `size` bytes shown as hexadecimal
};

// Which part of a record a field lies in, for tables whose records are
// spread over several regions (a channel's name and contact lie apart from
// its 48-byte record). Each table declares where its parts lie.
inline constexpr std::uint8_t kMainPart = 0;

struct Field {
    std::string_view name;
    std::uint16_t at = 0;
    std::uint8_t shift = 0;
    std::uint8_t width = 8;
    std::uint16_t size = 0;
    FieldCodec codec = FieldCodec::Number;
    std::span<const std::string_view> words{};
    std::optional<List> target{};
    std::uint8_t bias = 0;
    std::uint8_t part = kMainPart;
    // A Number split over two bytes: the high `width - 8` bits in the top of
    // byte `at`, the low 8 bits in byte `at + 1`.
    bool splitHighFirst = false;
    // An array of `count` equal elements, element e lying `stride` bytes
    // after element e - 1 (a zone's member channels, a system's tones).
    std::uint16_t count = 1;
    std::uint16_t stride = 0;

    // The bytes one element touches (relative to the element's start).
    std::size_t byteLength() const;
    // The bits of byte `i` of those bytes that the field owns.
    std::uint8_t byteMask(std::size_t i) const;
};

// Constructors that read as a layout table.
constexpr Field number(std::string_view name, std::uint16_t at, std::uint8_t shift,
                       std::uint8_t width) {
    return Field{name, at, shift, width};
}
constexpr Field byteField(std::string_view name, std::uint16_t at) {
    return Field{name, at, 0, 8};
}
constexpr Field wordField(std::string_view name, std::uint16_t at) {
    return Field{name, at, 0, 16};
}
constexpr Field flag(std::string_view name, std::uint16_t at, std::uint8_t bit) {
    return Field{name, at, bit, 1, 0, FieldCodec::Flag};
}
constexpr Field choice(std::string_view name, std::uint16_t at, std::uint8_t shift,
                       std::uint8_t width, std::span<const std::string_view> words) {
    return Field{name, at, shift, width, 0, FieldCodec::Choice, words};
}
constexpr Field reference(std::string_view name, std::uint16_t at, std::uint8_t shift,
                          std::uint8_t width, List target, std::uint8_t bias = 1) {
    return Field{name, at, shift, width, 0, FieldCodec::Reference, {}, target, bias};
}
constexpr Field frequency(std::string_view name, std::uint16_t at) {
    return Field{name, at, 0, 32, 4, FieldCodec::Frequency};
}
constexpr Field tone(std::string_view name, std::uint16_t at) {
    return Field{name, at, 0, 16, 2, FieldCodec::Tone};
}
constexpr Field text(std::string_view name, std::uint16_t at, std::uint16_t size) {
    return Field{name, at, 0, 8, size, FieldCodec::Text};
}
constexpr Field digits(std::string_view name, std::uint16_t at, std::uint16_t size) {
    return Field{name, at, 0, 8, size, FieldCodec::Digits};
}
constexpr Field hexBytes(std::string_view name, std::uint16_t at, std::uint16_t size) {
    return Field{name, at, 0, 8, size, FieldCodec::Hex};
}
constexpr Field inPart(Field f, std::uint8_t part) {
    f.part = part;
    return f;
}
constexpr Field repeated(Field f, std::uint16_t count, std::uint16_t stride) {
    f.count = count;
    f.stride = stride;
    return f;
}

// The numeric value of a Number, Flag, Choice or Reference field of the
// record whose part starts at `base`; `element` picks one element of a
// repeated field (0..count - 1). The same holds for the functions below.
unsigned fieldValue(const CodeplugImage& image, std::size_t base, const Field& f,
                    std::size_t element = 0);
void setFieldValue(CodeplugImage& image, std::size_t base, const Field& f, unsigned v,
                   std::size_t element = 0);
// The bits of byte `i` of the field's bytes `bytes` (one element's) that its
// value decides: byteMask(i), except that a text decides only the bytes up
// to and with its terminator.
std::uint8_t fieldOwns(std::span<const std::uint8_t> bytes, const Field& f, std::size_t i);
// The largest value the field's bits hold.
unsigned fieldMax(const Field& f);

// The field as the text form writes it: numbers in decimal, a flag as
// "true"/"false", a choice as its word, a frequency in MHz ("" when erased),
// a tone as "88.5"/"D023N"/"none", text in UTF-8, bytes in hexadecimal.
// References are shown by the caller, who knows the lists; here they read as
// their stored number. Nothing when the bytes show as a text the import
// would refuse (a frequency with a non-decimal digit); the caller then keeps
// the bytes raw, as it does with any bits a shown value does not give back.
std::optional<std::string> fieldText(const CodeplugImage& image, std::size_t base, const Field& f,
                                     std::size_t element = 0);

// Writes a value given as the text form writes it. Returns the reason when
// the text is no value of the field ("a frequency in MHz", "0..15", one of
// the words), and then the image is unchanged.
std::optional<std::string> setFieldText(CodeplugImage& image, std::size_t base, const Field& f,
                                        std::string_view text, std::size_t element = 0);

// What the field expects, for messages: "a number 0..15", "true or false",
// "one of low, middle, high", ...
std::string fieldExpectation(const Field& f);

// How a table's records are taken into use.
enum class Presence : std::uint8_t {
    Single,       // one record, always there
    Fixed,        // every record is always there
    Counted8,     // records 0..n-1, n a byte at `presenceAt` (0 or too many read as 1)
    Counted16,    // the same with a 16-bit count
    BitmapClear,  // record k is in use when bit k of the bitmap is 0
    BitmapSet,    // record k is in use when bit k of the bitmap is 1
    FlagByte,     // record k is in use when its first byte is 1
    LeadingRun,   // record 0, then records 1.. up to the first whose first
                  // byte is 0; a record taken out of use gets first byte 0
};

// A table as the text form and the comparison see it.
struct TableFields {
    std::string_view name;        // key in the text form: "channels"
    std::string_view recordWord;  // in messages: "channel"
    std::optional<List> list{};   // the list other tables' references name
    std::size_t capacity = 1;
    // Where part `part` of record `index` starts.
    std::size_t (*offset)(std::size_t index, std::uint8_t part) = nullptr;
    std::span<const Field> fields{};
    // The field that names a record (references use it), if any.
    std::optional<std::size_t> nameField{};
    Presence presence = Presence::Single;
    std::size_t presenceAt = 0;
    // The bytes of each part of a record; every field lies within them.
    std::array<std::size_t, 3> partSizes{};

    // The records in use, in order.
    std::vector<std::size_t> recordsInUse(const CodeplugImage& image) const;
    // Takes exactly `records` into use (for a counted table, the first n).
    void setRecordsInUse(CodeplugImage& image, std::span<const std::size_t> records) const;
    // Bytes the presence itself occupies (the count or the bitmap).
    std::size_t presenceLength() const;
    // The name of record `index` in UTF-8, empty when the table has no name
    // field.
    std::string recordName(const CodeplugImage& image, std::size_t index) const;
    const Field* field(std::string_view fieldName) const;
};

}  // namespace dmrcps
