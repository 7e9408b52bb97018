// A contact spreadsheet of any content, read and imported into the default
// image as the contact view and the cli do, as .csv, .xlsx, .ods or .xls (the
// first byte picks which). The legacy .xls reader runs in a child process:
// what happens inside it is not seen here, only that a broken file ends as a
// read error.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/cdmr_doc.h"
#include "exchange/contact_sheet.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The shipped English texts: the import checks the sheet's column titles.
LangReader& english() {
    static LangReader lang;
    static const bool opened = lang.open(DMRCPS_SOURCE_DIR "/Data/lang_en.lng");
    (void)opened;
    return lang;
}

const CodeplugImage& defaultImage() {
    static const CodeplugImage image = [] {
        CDMRDoc doc;
        doc.newDocument(SettingsFile(std::filesystem::path()), english(),
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        return doc.image();
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr std::array<const char*, 4> kExtensions{".csv", ".xlsx", ".ods", ".xls"};
    static const std::string stem = "/tmp/dmrcps-sheet-fuzz-" + std::to_string(::getpid());
    const std::string path = stem + kExtensions[data[0] % kExtensions.size()];
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    SheetCells cells;
    if (!readContactSheet(path, cells)) {
        static CodeplugImage image;
        image = defaultImage();
        importContactSheet(image, english(), cells);
    }
    std::remove(path.c_str());
    return 0;
}
