// A language file of any content: opened as the program opens it, then the
// lookups every window makes (texts, control texts, option lists, the listing
// of sections and keys), none of which may read outside the file.
#include <cstdint>

#include "fuzz_support.h"
#include "resources/lang_reader.h"
#include "resources/language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    static fuzz::MemoryFile file;
    LangReader lang;
    if (!lang.open(file.hold(data, size))) {
        return 0;
    }
    char buffer[LangReader::kBufferSize];
    langText(lang, "IDS_ERROR");
    langText(lang, "TREEMENU_ROOT");
    langResource(lang, 1500);
    langItem(lang, "DCh_PowerLevel", 1);
    langItem(lang, "TREEMENU_SUB9", 10);
    lang.getString(nullptr, nullptr, buffer);   // every section
    lang.getString("String", nullptr, buffer);  // every key of one
    lang.getInt("Resource", "100");
    lang.getValue("", "", buffer);
    return 0;
}
