/*
 * Tests frame-model helpers that need no window: choosing the next language file, cutting tooltips
 * by character, deciding whether a channel index can be selected, the save step, the recent-file
 * list and the file dialog's start folder. Each test builds its inputs directly, as a temporary
 * language file, a bare CodeplugImage or a CDMRDoc, and compares against a table of fixed cases.
 */
#include "hub/frame_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/cdmr_doc.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

TEST(NextLanguage, TakesTheFollowingFileAndWrapsToTheFirst) {
    struct Case {
        std::vector<std::string> languages;
        std::string current;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"a", "b"}, "a", "b"},
        {{"a", "b"}, "b", "a"},                       // the last one wraps
        {{"a", "b", "c"}, "B", "c"},                  // names compare without case
        {{"lang_cn", "lang_en"}, "gone", "lang_cn"},  // unknown: the first
        {{"only"}, "only", "only"},
        {{}, "a", ""},
    };
    for (const Case& c : cases) {
        // Streaming c.current names the failing case in the test output.
        EXPECT_EQ(nextLanguage(c.languages, c.current), c.expected) << c.current;
    }
}

TEST(ToolTip, IsCutToNineteenCharacters) {
    test::TempDir dir;
    test::writeFile(dir / "t.lng",
                    "[String]\n"
                    "IDS_TIP_57601=Open an existing data file now\n"  // 30 characters
                    "IDS_TIP_57603=Save\n"
                    // 20 two-byte characters: the cut keeps 19 whole ones.
                    "IDS_TIP_32771=\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                    "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                    "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n");
    // The tooltip for command id N is read from the IDS_TIP_N key in the [String] section.
    LangReader lang;
    ASSERT_TRUE(lang.open(dir / "t.lng"));
    // The 30-character text is cut to its first 19 characters.
    EXPECT_EQ(toolTipText(lang, 57601), "Open an existing da");
    EXPECT_EQ(toolTipText(lang, 57603), "Save");
    const std::string cut = toolTipText(lang, 32771);
    // 19 kept two-byte characters make 38 bytes, so the cut counts characters, not bytes.
    EXPECT_EQ(cut.size(), 38U);
    // An id with no key gives an empty string.
    EXPECT_EQ(toolTipText(lang, 32772), "");
}

TEST(FirstCharacters, NeverSplitsACharacter) {
    EXPECT_EQ(firstCharacters("abc", 2), "ab");
    EXPECT_EQ(firstCharacters("abc", 5), "abc");
    // One character of a three-byte sequence keeps all three of its bytes.
    EXPECT_EQ(firstCharacters("\xe4\xb8\xad\xe6\x96\x87x", 1), "\xe4\xb8\xad");
    EXPECT_EQ(firstCharacters("\xe4\xb8\xad\xe6\x96\x87x", 2), "\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(firstCharacters("", 3), "");
}

TEST(ChannelSelection, AcceptsChannelsInUseAndTheVfos) {
    struct Case {
        std::uint16_t count;
        int index;
        bool expected;
    };
    const std::vector<Case> cases =
        {
            {10, 0, true},      {10, 9, true},    {10, 10, false},
            {10, -1, false},    {10, 1024, true}, {10, 1025, true},
            {10, 1026, false},  {0, 0, true},     {0, 1, false},  // a count of 0 reads as 1
            {1025, 0, true},    {1025, 1, false},                 // so does one above 1024
            {1024, 1023, true},
        };
    for (const Case& c : cases) {
        // A fresh image for each case, so only the count field differs between cases.
        CodeplugImage image;
        // With a count of 10, indices 1024 and 1025 still pass while 1026 fails; a count of 0 or
        // one above 1024 behaves as 1.
        image.setU16le(regions::kChannelCount, c.count);
        EXPECT_EQ(channelSelectable(image, c.index), c.expected)
            << "count " << c.count << " index " << c.index;
    }
}

TEST(SaveStep, AsksForANameUnlessTheDocumentHasItsFile) {
    CDMRDoc doc;
    // ConfirmOverwrite appears only when the document is not untitled and has a path. Lacking
    // either one asks for a path.
    EXPECT_EQ(saveStep(doc), SaveStep::AskForPath);  // untitled at start
    doc.setUntitled(false);
    EXPECT_EQ(saveStep(doc), SaveStep::AskForPath);  // no path either
    doc.setPath("/tmp/x.data");
    EXPECT_EQ(saveStep(doc), SaveStep::ConfirmOverwrite);
    doc.setUntitled(true);  // read from the radio
    EXPECT_EQ(saveStep(doc), SaveStep::AskForPath);
}

TEST(RecentFiles, KeepsFourMostRecentFirstWithoutDuplicates) {
    std::vector<std::string> list;
    for (const char* f : {"a", "b", "c", "d", "e"}) {
        // Each use moves the file to the front, and the list keeps at most four, so "a" drops out
        // after "e".
        list = recentFilesAfterUse(list, f);
    }
    EXPECT_EQ(list, (std::vector<std::string>{"e", "d", "c", "b"}));
    list = recentFilesAfterUse(list, "c");
    EXPECT_EQ(list, (std::vector<std::string>{"c", "e", "d", "b"}));
    list = recentFilesWithout(list, "e");
    EXPECT_EQ(list, (std::vector<std::string>{"c", "d", "b"}));
    // Removing a name that is not in the list returns the list unchanged.
    EXPECT_EQ(recentFilesWithout(list, "zz"), list);
}

TEST(FileDialogFolder, StartsOnlyInOrdinaryFoldersThatExist) {
    test::TempDir dir;
    const std::filesystem::path fallback = "/fallback";
    std::filesystem::create_directory(dir.path() / "sub");
    // A link into /proc must also give the fallback, so the path as spelled does not decide the
    // case alone.
    std::filesystem::create_directory_symlink("/proc", dir.path() / "proc-link");
    test::writeFile(dir.path() / "file", "x");
    struct Case {
        std::filesystem::path remembered;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases = {
        {dir.path() / "sub", dir.path() / "sub"},
        {dir.path(), dir.path()},
        {"/proc", fallback},  // a failed Save As to /proc/test must not lead here
        {"/proc/self", fallback},
        {"/sys/kernel", fallback},
        {"/dev", fallback},
        {dir.path() / "proc-link", fallback},
        {dir.path() / "missing", fallback},
        {dir.path() / "file", fallback},
        {{}, fallback},
    };
    for (const Case& c : cases) {
        // Existing ordinary directories are kept. /proc, /sys, /dev and paths under them, missing
        // paths, plain files and an empty path all give the fallback.
        EXPECT_EQ(fileDialogFolder(c.remembered, fallback), c.expected) << c.remembered;
    }
}

}  // namespace
}  // namespace dmrcps
