// The --link text of both programs and of the stored connection setting.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    dmrcps::link::parseLink(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
