/*
 * Checks SettingsFile, which reads and writes a file of sections holding key=value lines. get
 * matches sections and keys without regard to case, strips matching quotes, falls back to a
 * default and cuts the value to a given size. set changes only the line it concerns, or adds a key
 * or section, keeping spelling, spacing, line endings, file mode and links, and leaves nothing
 * else in the folder. Writes that would add lines or break a section or key name are refused, and
 * the file stays as it was.
 */
#include "resources/settings_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "unprivileged.h"

namespace dmrcps {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The sample covers spaces around '=', an empty value, values in double, single and unmatched
// quotes, and a 40-character value for the size checks.
constexpr char kSample[] =
    "; settings of the program\n"
    "[Setup]\n"
    "Language = lang_cn\n"
    "BinFile=\n"
    "Quoted = \" spaced \"\n"
    "Single='single'\n"
    "Mixed=\"abc'\n"
    "Long=0123456789012345678901234567890123456789\n"
    "\n"
    "[DMR]\n"
    "title=My Radio\n";

TEST(SettingsFile, GetFindsSectionsAndKeysWithoutRegardToCase) {
    TempDir dir;
    writeFile(dir / "setting.txt", kSample);
    const SettingsFile file(dir / "setting.txt");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"setup", "language", "", "lang_cn"},
        {"SETUP", "LANGUAGE", "", "lang_cn"},
        {"Setup", "BinFile", "default", "default"},  // empty value
        {"Setup", "Missing", "default", "default"},
        {"Nope", "Language", "default", "default"},
        {"Setup", "Quoted", "", " spaced "},
        {"Setup", "Single", "", "single"},
        {"Setup", "Mixed", "", "\"abc'"},  // quotes must match to be removed
        {"dmr", "TITLE", "DMR", "My Radio"},
        {"DMR", "Language", "x", "x"},  // keys belong to their section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
    }
}

TEST(SettingsFile, AMissingFileGivesTheDefault) {
    TempDir dir;
    // The file is never created, so exists is false and get gives the default, which is itself an
    // empty string when none is passed.
    const SettingsFile file(dir / "none.txt");
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.get("setup", "RadioType", "DMR"), "DMR");
    EXPECT_EQ(file.get("setup", "RadioType"), "");
}

TEST(SettingsFile, ValuesAreCutToTheBufferSize) {
    TempDir dir;
    writeFile(dir / "setting.txt", kSample);
    const SettingsFile file(dir / "setting.txt");
    // The size counts a terminating character: 30 leaves 29 of the 40 characters, 41 leaves all
    // 40, and 4 cuts the default "abcdef" to "abc"; sizes 1 and 0 leave nothing.
    EXPECT_EQ(file.get("Setup", "Long", "", 30), "01234567890123456789012345678");
    EXPECT_EQ(file.get("Setup", "Long", "", 41), "0123456789012345678901234567890123456789");
    EXPECT_EQ(file.get("Setup", "Missing", "abcdef", 4), "abc");
    EXPECT_EQ(file.get("Setup", "Language", "", 1), "");
    EXPECT_EQ(file.get("Setup", "Language", "", 0), "");
}

// One write case: the text before set (empty means no file is written), the section, key and value
// to set, and the exact text expected afterwards.
struct WriteCase {
    const char* name;
    std::string before;  // empty: no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(SettingsFile, WritesChangeOnlyTheirOwnLine) {
    // A key found without regard to case keeps its own spelling and the spaces around '='; a new
    // key goes right after the last entry of its section, before the blank lines and comments that
    // lead to the next section; added lines take the file's line ending, LF or CRLF; a new section
    // is set off by one blank line; and a value with outer spaces or quotes is wrapped in double
    // quotes so reading gives it back unchanged.
    const std::vector<WriteCase> cases = {
        {"replace keeps the key's spelling and spacing",
         "; top\n[Setup]\nLanguage = lang_cn\n\n; note\n[DMR]\ntitle=x\n", "setup", "LANGUAGE",
         "lang_en", "; top\n[Setup]\nLanguage = lang_en\n\n; note\n[DMR]\ntitle=x\n"},
        {"replace an empty value", "[setup]\nBinFile=\nRadioType=DMR\n", "setup", "BinFile",
         "/home/u/data", "[setup]\nBinFile=/home/u/data\nRadioType=DMR\n"},
        {"only the first of two equal keys", "[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        {"new key after the section's last entry",
         "[setup]\nlanguage=x\n; comment\nBinFile=y\n\n; about DMR\n[DMR]\ntitle=t\n", "setup",
         "RadioType", "XYZ",
         "[setup]\nlanguage=x\n; comment\nBinFile=y\nRadioType=XYZ\n\n; about DMR\n[DMR]\n"
         "title=t\n"},
        {"new key in a section without entries", "[a]\n\n[b]\nk=v\n", "a", "n", "1",
         "[a]\nn=1\n\n[b]\nk=v\n"},
        {"new key after an unterminated last line", "[s]\nk=v", "s", "n", "1", "[s]\nk=v\nn=1\n"},
        {"CRLF kept", "[setup]\r\nlanguage=x\r\n\r\n[DMR]\r\ntitle=t\r\n", "setup", "BinFile", "/d",
         "[setup]\r\nlanguage=x\r\nBinFile=/d\r\n\r\n[DMR]\r\ntitle=t\r\n"},
        {"CRLF replace", "[setup]\r\nlanguage=x\r\n", "setup", "language", "lang_en",
         "[setup]\r\nlanguage=lang_en\r\n"},
        {"new section at the end", "[setup]\nlanguage=x\n", "DMR", "title", "T",
         "[setup]\nlanguage=x\n\n[DMR]\ntitle=T\n"},
        {"new section after an unterminated line", "[setup]\r\nlanguage=x", "DMR", "title", "T",
         "[setup]\r\nlanguage=x\r\n\r\n[DMR]\r\ntitle=T\r\n"},
        {"new section after a blank line", "[a]\nk=v\n\n", "b", "k", "v", "[a]\nk=v\n\n[b]\nk=v\n"},
        {"new file", "", "setup", "language", "lang_en", "[setup]\nlanguage=lang_en\n"},
        {"a value that reading would trim is quoted", "[s]\nk=v\n", "s", "k", " padded ",
         "[s]\nk=\" padded \"\n"},
        {"a value in quotes keeps them", "[s]\nk=v\n", "s", "k", "'q'", "[s]\nk=\"'q'\"\n"},
        {"an empty value", "[s]\nk=v\n", "s", "k", "", "[s]\nk=\n"},
    };
    for (const WriteCase& c : cases) {
        // Each case gets its own folder, so the folder-contents check below sees only that case's
        // file.
        TempDir dir;
        const fs::path path = dir / "setting.txt";
        if (!c.before.empty()) {
            writeFile(path, c.before);
        }
        SettingsFile file(path);
        ASSERT_TRUE(file.set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(readFile(path), c.after) << c.name;
        // An empty value reads back like a missing one, so that case expects the default
        // "<missing>" instead.
        EXPECT_EQ(file.get(c.section, c.key, "<missing>"), *c.value ? c.value : "<missing>")
            << c.name;
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << c.name;
    }
}

TEST(SettingsFile, RefusesWritesThatWouldChangeTheFileStructure) {
    TempDir dir;
    const fs::path path = dir / "setting.txt";
    writeFile(path, kSample);
    SettingsFile file(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Refused: a line break in a value or section name, '=' in a key, an empty section or key, ']'
    // in a section, and a key starting with '[', ';' or a space.
    const std::vector<Case> cases = {
        {"setup", "language", "a\nb=c"},
        {"setup", "language", "a\rb"},
        {"setup", "a=b", "v"},
        {"setup", "", "v"},
        {"", "k", "v"},
        {"se]tup", "k", "v"},
        {"setup", "[k", "v"},
        {"setup", ";k", "v"},
        {"setup", " k", "v"},
        {"a\nb", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(file.set(c.section, c.key, c.value)) << c.section << "/" << c.key;
    }
    // All refused writes hit the same file, which must still hold every byte of the sample.
    EXPECT_EQ(readFile(path), kSample);
}

TEST(SettingsFile, WritingKeepsTheFileMode) {
    TempDir dir;
    const fs::path path = dir / "setting.txt";
    writeFile(path, kSample);
    // An uncommon mode, owner read-write plus group read, so the check after the write can tell it
    // was kept.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SettingsFile file(path);
    ASSERT_TRUE(file.set("Setup", "Language", "lang_en"));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SettingsFile, WritingThroughALinkKeepsTheLink) {
    TempDir dir;
    writeFile(dir / "real.txt", "[s]\nk=1\n");
    fs::create_symlink(dir / "real.txt", dir / "setting.txt");
    SettingsFile file(dir / "setting.txt");
    ASSERT_TRUE(file.set("s", "k", "2"));
    // The link stays a link, and the new text lands in the file it points to.
    EXPECT_TRUE(fs::is_symlink(dir / "setting.txt"));
    EXPECT_EQ(readFile(dir / "real.txt"), "[s]\nk=2\n");
}

TEST(SettingsFile, AFailedWriteReturnsFalseAndLeavesTheFile) {
    TempDir dir;
    // The child may run as "nobody", so the temp folder is opened to every user and the file made
    // readable by others; only the inner folder is read-only.
    test::openToAll(dir.path());
    const fs::path folder = dir / "readonly";
    fs::create_directory(folder);
    const fs::path path = folder / "setting.txt";
    writeFile(path, kSample);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    test::makeReadOnly(folder);

    // The child returns 1 if reading fails, 2 if the write succeeds, and 0 when reading works and
    // the write is refused.
    const int result = test::runUnprivileged([&] {
        SettingsFile file(path);
        if (file.get("setup", "language") != "lang_cn") {
            return 1;  // reading still works
        }
        return file.set("setup", "language", "lang_en") ? 2 : 0;
    });
    // kCannotDropRoot means root rights could not be given up, and root could write into the
    // read-only folder anyway.
    if (result == test::kCannotDropRoot) {
        GTEST_SKIP() << "cannot run a check without root rights";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(path), kSample);
    // The refused write leaves neither a changed file nor any extra file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(SettingsFile, WritingWhereNoFileCanBeFails) {
    TempDir dir;
    writeFile(dir / "plain", "not a folder");
    // A regular file where the folder should be, and a folder where the file should be.
    for (const fs::path& path : {dir / "plain" / "setting.txt", dir.path()}) {
        SettingsFile file(path);
        // set must return false both times, and the regular file standing in for a folder must
        // keep its text.
        EXPECT_FALSE(file.set("setup", "language", "x")) << path;
    }
    EXPECT_EQ(readFile(dir / "plain"), "not a folder");
}

}  // namespace
}  // namespace dmrcps
