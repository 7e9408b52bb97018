// Every text key the program looks up must be in the English language file,
// so no message, label or menu entry shows up empty.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

TEST(LanguageKeys, EveryKeyTheCodeLooksUpIsInTheEnglishFile) {
    LangReader reader;
    ASSERT_TRUE(reader.open(test::sourceDataDir() / "lang_en.lng"));
    char buffer[LangReader::kBufferSize];

    // Every key a source file names as a string literal. Keys made with a
    // number ("IDS_TIP_%d") are checked where they are built.
    const std::regex literal(R"re("((IDS|MENU|TREEMENU)_[A-Za-z0-9_]+)")re");
    std::set<std::string> missing;
    std::size_t seen = 0;
    const auto src = std::filesystem::path(DMRCPS_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") {
            continue;
        }
        const std::string text = test::readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string key = (*it)[1];
            ++seen;
            // A tree section is there when it lists keys.
            const bool found = key.rfind("TREEMENU_", 0) == 0
                                   ? reader.getString(key.c_str(), nullptr, buffer) > 0
                                   : reader.getString("String", key.c_str(), buffer) > 0;
            if (!found) {
                missing.insert(key + " (" + entry.path().filename().string() + ")");
            }
        }
    }
    EXPECT_GT(seen, 0U);
    for (const auto& m : missing) {
        ADD_FAILURE() << "lang_en.lng lacks " << m;
    }
}

}  // namespace
}  // namespace dmrcps
