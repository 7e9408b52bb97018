#include "image/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace dmrcps {
namespace {

// Converts with iconv; an invalid or incomplete sequence gives `replacement`
// and conversion goes on one byte later.
std::string convert(std::string_view in, const char* to, const char* from,
                    std::string_view replacement) {
    // Both character sets are ASCII where ASCII is: most names need no
    // converter at all.
    if (std::all_of(in.begin(), in.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(in);
    }
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(in);
    }
    char* src = const_cast<char*>(in.data());  // iconv's interface is not const-correct
    std::size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.append(replacement);
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string radioToUtf8(std::string_view radioText) {
    return convert(radioText, "UTF-8", "GB18030", "\xEF\xBF\xBD");
}

std::string utf8ToRadio(std::string_view utf8Text) {
    return convert(utf8Text, "GB18030", "UTF-8", "?");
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
