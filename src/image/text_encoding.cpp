#include "image/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace dmrcps {
namespace {

// One converter per direction and thread, opened at first use and kept:
// opening one reads the character set's tables, which costs far more than
// converting a name.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts; an invalid or incomplete sequence gives `replacement` and
    // conversion goes on one byte later.
    std::string convert(std::string_view in, std::string_view replacement) {
        std::string out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state
        char* src = const_cast<char*>(in.data());        // iconv's interface is not const-correct
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                out.append(replacement);
                ++src;
                --srcLeft;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Both character sets are ASCII below 0x80, so such text is the same bytes in
// either and needs no converter.

std::string radioToUtf8(std::string_view radioText) {
    if (isAscii(radioText)) {
        return std::string(radioText);
    }
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.valid() ? converter.convert(radioText, "\xEF\xBF\xBD")
                             : std::string(radioText);
}

std::string utf8ToRadio(std::string_view utf8Text) {
    if (isAscii(utf8Text)) {
        return std::string(utf8Text);
    }
    thread_local Converter converter("GB18030", "UTF-8");
    return converter.valid() ? converter.convert(utf8Text, "?") : std::string(utf8Text);
}

namespace {

bool isControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
}

}  // namespace

std::string escapeControls(std::string_view utf8Text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8Text.size());
    for (const char c : utf8Text) {
        if (isControl(c)) {
            const auto b = static_cast<unsigned char>(c);
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string visibleControls(std::string_view utf8Text) {
    std::string out;
    out.reserve(utf8Text.size());
    for (const char c : utf8Text) {
        if (isControl(c)) {
            // U+2400 + b, and U+2421 for DEL: three bytes E2 90 xx.
            const auto b = static_cast<unsigned char>(c);
            out += "\xE2\x90";
            out += static_cast<char>(0x80 + (b == 0x7f ? 0x21 : b));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace dmrcps
