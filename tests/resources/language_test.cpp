/*
 * Checks the helpers that read texts through a LangReader: langText, langItem and langResource
 * each look up a key and return a std::string that is empty whenever nothing is found. The fixture
 * writes one small language file and opens it before every test.
 */
#include "resources/language.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace dmrcps {
namespace {

using test::TempDir;
using test::writeFile;

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text section is written in lower case as "[string]" and its texts are still expected
        // to be found; "\\\\" in this literal puts two backslashes into the file.
        writeFile(dir_ / "lang.lng",
                  "[string]\n"
                  "IDS_PLAIN=Plain text\n"
                  "IDS_TWO_LINES=First\\nSecond\n"
                  "IDS_MANY=a\\tb\\nc\\td\\n\n"
                  "IDS_OTHER=keep \\x and \\\\ and end\\\n"
                  "IDS_UTF8=\xE5\xAD\x97\xE6\xAE\xB5\xE3\x80\x82\\n\xE6\x98\xAF\n"
                  "IDS_EMPTY=\n"
                  "[Resource]\n"
                  "100=About\n"
                  "1120=Version\n"
                  "[DCh_PowerLevel]\n"
                  "0=Low\n"
                  "1=High\n"
                  "[TREEMENU_ROOT]\n"
                  "0=Root\n");
        // An ASSERT in SetUp stops the test before its body, so no case runs against a reader that
        // failed to open.
        ASSERT_TRUE(reader_.open(dir_ / "lang.lng"));
    }

    TempDir dir_;
    LangReader reader_;
};

TEST_F(LanguageTest, TextsComeFromSectionStringWithEscapesTurnedIntoControls) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // Only \n and \t become control characters; \x, a doubled backslash and a backslash at the end
    // of a value pass through exactly as written.
    const std::vector<Case> cases = {
        {"IDS_PLAIN", "Plain text"},
        {"IDS_TWO_LINES", "First\nSecond"},
        {"IDS_MANY", "a\tb\nc\td\n"},
        {"IDS_OTHER", "keep \\x and \\\\ and end\\"},
        // UTF-8: an escape right after a multi-byte character still counts.
        {"IDS_UTF8", "\xE5\xAD\x97\xE6\xAE\xB5\xE3\x80\x82\n\xE6\x98\xAF"},
        {"IDS_EMPTY", ""},
        {"IDS_MISSING", ""},
        {"100", ""},  // resource keys live in their own section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(langText(reader_, c.key), c.expected) << c.key;
    }
}

TEST_F(LanguageTest, NumberedEntriesAndResources) {
    EXPECT_EQ(langItem(reader_, "DCh_PowerLevel", 0), "Low");
    EXPECT_EQ(langItem(reader_, "DCh_PowerLevel", 1), "High");
    EXPECT_EQ(langItem(reader_, "DCh_PowerLevel", 2), "");  // where an option list ends
    EXPECT_EQ(langItem(reader_, "TREEMENU_ROOT", 0), "Root");
    EXPECT_EQ(langItem(reader_, "Missing", 0), "");
    // Resource texts are looked up by number in [Resource]; 101 is not listed, so it reads as
    // empty.
    EXPECT_EQ(langResource(reader_, 100), "About");
    EXPECT_EQ(langResource(reader_, 1120), "Version");
    EXPECT_EQ(langResource(reader_, 101), "");
}

TEST_F(LanguageTest, AClosedReaderGivesEmptyTexts) {
    // After close every helper gives an empty text.
    reader_.close();
    EXPECT_EQ(langText(reader_, "IDS_PLAIN"), "");
    EXPECT_EQ(langItem(reader_, "DCh_PowerLevel", 0), "");
    EXPECT_EQ(langResource(reader_, 100), "");
}

}  // namespace
}  // namespace dmrcps
