// A full-size image through everything that repairs or edits it: the input is
// a list of patches over the default image (offset, length, bytes), so every
// run starts from a whole, plausible codeplug and the fuzzer spends its
// mutations where they matter. One byte picks what runs: a deletion from a
// list, one window's normalisation, or (for the value 0 alone, since it is by
// far the slowest) the data file reader with the whole-image normalisation.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>

#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "fuzz_support.h"
#include "image/regions.h"
#include "image/view_kind.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

const CodeplugImage& defaultImage() {
    static const CodeplugImage image = [] {
        CDMRDoc doc;
        LangReader lang;  // closed: default names without texts
        doc.newDocument(SettingsFile(std::filesystem::path()), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        return doc.image();
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto mode = in.ConsumeIntegral<std::uint8_t>();
    static CodeplugImage image;
    image = defaultImage();
    while (in.remaining_bytes() > 0) {
        const auto offset = in.ConsumeIntegralInRange<std::size_t>(0, kImageSize - 1);
        const auto length = in.ConsumeIntegralInRange<std::size_t>(1, 64);
        for (std::size_t i = 0; i < length && offset + i < kImageSize; ++i) {
            image.setU8(offset + i, in.ConsumeIntegral<std::uint8_t>());
        }
    }

    static LangReader lang;  // closed: empty texts
    if (mode == 0) {
        // As a file is opened: read, band limits, every table repaired.
        static fuzz::MemoryFile file;
        const auto bytes = image.all();
        CDMRDoc opened;
        opened.load(file.hold(bytes.data(), bytes.size()));
    } else if (mode % 2 == 1) {
        normaliseKind(image, static_cast<ViewKind>((mode / 2) % kViewKindCount), {});
    } else {
        const auto list = static_cast<DeletableList>(
            (mode / 2) % (static_cast<int>(DeletableList::FiveToneStatus) + 1));
        deleteEntry(image, list, mode % 4 == 0 ? 0 : mode / 16, codec::BandLimits{}, lang);
    }
    return 0;
}
