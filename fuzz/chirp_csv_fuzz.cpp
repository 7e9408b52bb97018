// Any text as a channel CSV file, imported into the default image, appended
// and replacing from channel 1, then exported again.
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include "document/cdmr_doc.h"
#include "exchange/chirp_csv.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The reader is opened once, on the first call, and reused by every run. The result of open is
// ignored, so runs go ahead either way.
LangReader& english() {
    static LangReader lang;
    static const bool opened = lang.open(DMRCPS_SOURCE_DIR "/Data/lang_en.lng");
    (void)opened;
    return lang;
}

CDMRDoc& defaultDoc() {
    // The document is built and normalised only once. Each run imports into a copy of its image,
    // so nothing one input changes reaches the next input.
    static CDMRDoc doc = [] {
        CDMRDoc d;
        d.newDocument(SettingsFile(std::filesystem::path()), english(),
                      std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                  std::chrono::day{1}});
        d.normalise();
        return d;
    }();
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CDMRDoc& doc = defaultDoc();
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}}) {
        // Each pass takes a new copy, so the import starting at 1 does not see what the import
        // starting at 0 added.
        CodeplugImage image = doc.image();
        std::istringstream in(text);
        importChirpChannels(image, doc.bandLimits(), english(), in, {.from = from});
        std::ostringstream out;
        // The exported text is thrown away. Only the fact that reading and writing finish matters
        // here.
        writeChirpChannels(image, out);
    }
    return 0;
}
