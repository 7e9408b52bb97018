#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "image/codeplug_image.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps::test {

// A language file with the default-name texts of the analog tables.
class AnalogLang {
public:
    AnalogLang() {
        writeFile(dir_ / "lang.lng",
                  "[String]\n"
                  "IDS_PHONE_SYSTEM=Sys\n"
                  "IDS_PHONE_LIST=Phone\n"
                  "IDS_2TSYSTEM=2TS\n"
                  "IDS_2TLIST=2TL\n"
                  "IDS_5TCONTACT=5TC\n"
                  "IDS_5TSTATUS=5TS\n");
        reader_.open(dir_ / "lang.lng");
    }
    LangReader& reader() { return reader_; }

private:
    TempDir dir_;
    LangReader reader_;
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesAt(const CodeplugImage& image, std::size_t offset, std::size_t n) {
    const auto b = image.bytes(offset, n);
    return {b.begin(), b.end()};
}

// A name field of `size` bytes holding `text`, zero-padded.
inline Bytes nameField(std::string_view text, std::size_t size) {
    Bytes b(size, 0);
    std::copy(text.begin(), text.end(), b.begin());
    return b;
}

// Every image offset in none of `ranges` ([first, end) pairs) holds the same
// byte in both images.
inline std::vector<std::size_t> changedOutside(
    const CodeplugImage& before, const CodeplugImage& after,
    const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    std::vector<std::size_t> changed;
    const auto a = before.all();
    const auto b = after.all();
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool inside = false;
        for (const auto& [first, end] : ranges) {
            inside = inside || (i >= first && i < end);
        }
        if (!inside && a[i] != b[i]) {
            changed.push_back(i);
        }
    }
    return changed;
}

}  // namespace dmrcps::test
