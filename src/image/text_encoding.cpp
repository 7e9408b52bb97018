#include "image/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace dmrcps {
namespace {

// Converts with iconv; an invalid or incomplete sequence gives `replacement`
// and conversion goes on one byte later.
std::string convert(std::string_view in, const char* to, const char* from,
                    std::string_view replacement) {
    std::string out;
    if (in.empty()) {
        return out;
    }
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

}  // namespace dmrcps
