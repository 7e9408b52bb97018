// A settings file of any content: the values start-up reads, and a write of
// one value, which must keep every other line of the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "resources/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    static const std::string path = "/tmp/dmrcps-settings-fuzz-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SettingsFile settings{std::filesystem::path(path)};
    settings.get("setup", "language");
    settings.get("modelU", "value0", {}, 33);
    settings.get("DMR", "title", "DMR");
    if (settings.set("setup", "language", "lang_cn") &&
        settings.get("setup", "language") != "lang_cn") {
        __builtin_trap();  // a value written is the value read back
    }
    return 0;
}
