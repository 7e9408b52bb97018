#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/regions.h"
#include "resources/lang_reader.h"

// Quick texts: up to 20 prepared messages of at most 128 bytes, each a length
// byte followed by the zero-padded text. One-touch keys refer to a quick text
// by its 1-based number.
namespace dmrcps {

inline constexpr std::size_t kQuickTextMaxLength = 128;

// The quick text record's fields: the length byte and the text. Texts may
// repeat, so a quick text has no name and is referred to by its number.
namespace quick_text_fields {
inline constexpr Field kLength = byteField("length", 0);
inline constexpr Field kText = text("text", 1, kQuickTextMaxLength);
}  // namespace quick_text_fields

const TableFields& quickTextTableFields();

class QuickTextRecord : public RecordView {
public:
    QuickTextRecord(CodeplugImage& image, std::size_t i);

    std::size_t index() const { return index_; }

    // The stored length, a value above 128 read as 128.
    std::size_t length() const;
    void setLength(std::size_t n) const;  // clamped to 128

    // The first length() bytes of the text field, up to a zero byte; empty
    // when the field starts with 0x00 or 0xFF.
    std::string text() const;
    // Clears the field and stores up to 128 bytes of the text (never half a
    // double-byte character) with their length. An empty text becomes the
    // first "Message n" that no other quick text below the count equals; a
    // typed text may equal another.
    void setText(std::string_view text, LangReader& lang) const;

private:
    std::size_t index_;
};

class QuickTextTable {
public:
    explicit QuickTextTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kQuickTextCapacity; }

    // The stored count; 0 or above 20 is rewritten as 1.
    std::size_t count() const;
    void setCount(std::size_t n) const;  // clamped to 1..20

    QuickTextRecord at(std::size_t i) const { return QuickTextRecord(*image_, i); }

private:
    CodeplugImage* image_;
};

// Appends a quick text with a default text. Nothing when 20 are in use.
// Returns the new text's index.
std::optional<std::size_t> addQuickTextRecord(CodeplugImage& image, LangReader& lang);

// Removes quick text s: the later texts move down one record and the count
// goes down by one. Nothing (false) with a single text or s beyond the count.
// The caller then runs the key upkeep with Deletion{List::QuickTexts, s}.
bool removeQuickTextRecord(CodeplugImage& image, std::size_t s);

// The quick texts of a new image: count 1, text 0 a default text.
void buildQuickTextDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                            LangReader& lang);

}  // namespace dmrcps
