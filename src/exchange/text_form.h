#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"

// The codeplug as readable text (YAML): every declared table by field name,
// in the user's units and words, references by the name of the record they
// point at ("#N" when the name does not say which), and every byte no field
// shows kept as hexadecimal under "raw", so an image comes back from its text
// byte for byte.
namespace dmrcps {

inline constexpr int kTextFormSchema = 1;

// The text of `image`. Bytes are compared against `base` (the image an
// import starts from, a new document's unless the user names another): what
// the fields do not show and `base` does not already hold goes under "raw".
std::string exportText(const CodeplugImage& image, const CodeplugImage& base);

// Why a text was refused: the line (1-based, 0 when the document has none),
// where in the document ("channels[3].power") and what was expected.
struct TextError {
    int line = 0;
    std::string where;
    std::string message;

    std::string describe() const;
};

struct TextImport {
    std::optional<CodeplugImage> image;
    std::optional<TextError> error;
};

// Applies the text over `base`: each table listed replaces the base's
// records of that table (a record's fields left out keep the base's value),
// references resolve by name after every table is in, then the raw bytes go
// in. Nothing is normalised here; the caller runs the document's rules. The
// first fault refuses the whole text.
TextImport importText(std::string_view text, CodeplugImage base);

// One difference between two images, as a user reads it.
struct FieldDifference {
    std::string table;       // "channels"; empty for bytes no field shows
    std::size_t record = 0;  // 1-based entry number
    std::string recordName;  // its name in the second image (the first when gone)
    std::string field;       // "receive"; empty when the whole record came or went
    std::string before;
    std::string after;
    std::size_t offset = 0;  // where the first differing byte lies
    std::size_t length = 0;  // for raw bytes: how many

    // "channel 12 'Rpt Nord' receive 438.12500 → 438.15000"
    std::string describe() const;
};

// Every difference from `a` to `b`: each declared field that reads
// differently, each record taken into or out of use, and each run of bytes
// that differs where no reported field explains it.
std::vector<FieldDifference> compareImages(const CodeplugImage& a, const CodeplugImage& b);

// The texts this program writes are read by a small reader of their own
// shape, anything else by the general YAML reader. True when the small
// reader declines `text` or reads it as the general one does (lines
// included); for the tests and the fuzzer.
bool plainReaderAgrees(std::string_view text);

}  // namespace dmrcps
