// The codeplug as text: the small reader of the program's own texts reads
// whatever it takes as the general YAML reader does; any text the import
// takes must export again to a text that gives the same image back; and
// nothing may crash either reader.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "document/default_codeplug.h"
#include "exchange/text_form.h"
#include "resources/lang_reader.h"

namespace {

const dmrcps::CodeplugImage& base() {
    static const dmrcps::CodeplugImage kBase = [] {
        dmrcps::LangReader lang;
        lang.open(std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data" / "lang_en.lng");
        return dmrcps::buildDefaultImage(
            {}, lang,
            std::chrono::year_month_day{std::chrono::year{2000}, std::chrono::month{1},
                                        std::chrono::day{1}});
    }();
    return kBase;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!plainReaderAgrees(text)) {
        __builtin_trap();
    }
    const TextImport first = importText(text, base());
    if (!first.image) {
        return 0;
    }
    const TextImport again = importText(exportText(*first.image, base()), base());
    if (!again.image || !(*again.image == *first.image)) {
        __builtin_trap();
    }
    return 0;
}
