// The texts the service tools take from files and the command line: the
// power-on picture text, the firmware transform key and the clock time.
#include <cstdint>
#include <string_view>

#include "service/block_transform.h"
#include "service/clock.h"
#include "service/embedded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto picture = service::parsePictureText(text);
    if (!picture.tooLarge && picture.bytes.size() > 65536) {
        __builtin_trap();  // a picture never outgrows its buffer
    }
    service::parseTransformKey(text);
    service::parseClockTime(text);
    return 0;
}
