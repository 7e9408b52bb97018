// The shipped language files must offer the same texts: a key missing from
// one language shows up as an empty label in that language only.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace dmrcps {
namespace {

using Keys = std::set<std::pair<std::string, std::string>>;

// Every (section, key) of a language file, as the reader sees them: keys
// trimmed, compared as written. A key or section written twice lands in
// `twice`: the reader would only ever find the first.
Keys keysOf(const std::string& text, std::vector<std::string>* twice = nullptr) {
    Keys keys;
    std::set<std::string> sections;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            if (!sections.insert(section).second && twice != nullptr) {
                twice->push_back("[" + section + "]");
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, eq);
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        if (!keys.emplace(section, key).second && twice != nullptr) {
            twice->push_back("[" + section + "] " + key);
        }
    }
    return keys;
}

TEST(LanguageFiles, ChineseHasTheKeysOfEnglish) {
    const Keys en = keysOf(test::readFile(test::sourceDataDir() / "lang_en.lng"));
    const Keys cn = keysOf(test::readFile(test::sourceDataDir() / "lang_cn.lng"));
    ASSERT_FALSE(en.empty());
    for (const auto& [section, key] : en) {
        EXPECT_TRUE(cn.count({section, key})) << "lang_cn.lng lacks [" << section << "] " << key;
    }
    for (const auto& [section, key] : cn) {
        EXPECT_TRUE(en.count({section, key})) << "lang_en.lng lacks [" << section << "] " << key;
    }
}

TEST(LanguageFiles, EachSectionAndKeyIsWrittenOnce) {
    for (const char* name : {"lang_en.lng", "lang_cn.lng"}) {
        std::vector<std::string> twice;
        keysOf(test::readFile(test::sourceDataDir() / name), &twice);
        EXPECT_TRUE(twice.empty()) << name << " repeats " << twice.front();
    }
}

TEST(LanguageFiles, StringIsTheLastSection) {
    // New texts are added at the end of the files; they must land in [String].
    for (const char* name : {"lang_en.lng", "lang_cn.lng"}) {
        const std::string text = test::readFile(test::sourceDataDir() / name);
        const std::size_t string = text.find("\n[String]");
        ASSERT_NE(string, std::string::npos) << name;
        EXPECT_EQ(text.find("\n[", string + 1), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace dmrcps
