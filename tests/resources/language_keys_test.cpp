// Every text key the program looks up must be in the English language file,
// so no message, label or menu entry shows up empty.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

// Every string literal of the form "IDS_...", "MENU_..." or "TREEMENU_..."
// made of letters, digits and underscores.
std::vector<std::string> quotedKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (std::size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1)) {
        std::size_t end = q + 1;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            ++end;
        }
        if (end >= text.size() || text[end] != '"') {
            continue;
        }
        const std::string word = text.substr(q + 1, end - q - 1);
        for (const char* prefix : {"IDS_", "MENU_", "TREEMENU_"}) {
            if (word.rfind(prefix, 0) == 0 && word.size() > std::strlen(prefix)) {
                keys.push_back(word);
            }
        }
        q = end;
    }
    return keys;
}

TEST(LanguageKeys, EveryKeyTheCodeLooksUpIsInTheEnglishFile) {
    LangReader reader;
    ASSERT_TRUE(reader.open(test::sourceDataDir() / "lang_en.lng"));
    char buffer[LangReader::kBufferSize];

    // Every key a source file names as a string literal. Keys made with a
    // number ("IDS_TIP_%d") are checked where they are built.
    std::set<std::string> missing;
    std::size_t seen = 0;
    const auto src = std::filesystem::path(DMRCPS_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") {
            continue;
        }
        const std::string text = test::readFile(entry.path());
        for (const std::string& key : quotedKeys(text)) {
            // The firmware's companion file names its model under a key of
            // the same form; it is not looked up in the language file.
            if (key == "IDS_MODELTYPE") {
                continue;
            }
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
