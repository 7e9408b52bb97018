/*
 * Tests for the application's start-up settings: choosing a language from the locale, finding the
 * data folder, listing embedded voice, font and picture files, and AppSettings::load with its
 * defaults, size limits, language switching and saving. Before each test, AppSettingsTest builds a
 * program folder whose Data folder holds a settings file and two language files, plus a separate
 * config folder. ReadOnlyDataTest makes the data folder read-only and runs its checks in a child
 * without root rights, so writes there really fail. Those checks expect the settings to move into
 * the config folder.
 */
#include "resources/app_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "resources/language.h"
#include "test_support.h"
#include "unprivileged.h"

namespace dmrcps {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // Keeps the old value only if the variable was set, so the destructor can tell "unset" from
    // "empty". A null value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // name_ is only a pointer, so the name passed in has to outlive the object. The tests pass
    // string literals.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Not copyable, so each scope restores the variable exactly once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty decides. Only zh_CN, with
// any encoding suffix, gives lang_cn. Example: LC_ALL "" and LC_MESSAGES "de_DE" mean de_DE
// decides, which gives lang_en even though LANG is zh_CN.
TEST(DefaultLanguageName, FollowsTheFirstLocaleVariableThatIsSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "zh_CN.UTF-8", "lang_cn"},
        {nullptr, nullptr, "zh_CN", "lang_cn"},
        {nullptr, "zh_CN.GB18030", "en_US.UTF-8", "lang_cn"},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "lang_en"},
        {"", "", "zh_CN.UTF-8", "lang_cn"},  // empty counts as not set
        {"", "de_DE", "zh_CN.UTF-8", "lang_en"},
        {nullptr, nullptr, "zh_TW.UTF-8", "lang_en"},
        {nullptr, nullptr, "C", "lang_en"},
        {nullptr, nullptr, nullptr, "lang_en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultLanguageName(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// Order: an explicit path, then the environment value if non-empty, then a Data folder beside the
// program, then share/dmrcps/Data under the program folder's parent. If none applies the result is
// an empty path. The explicit and environment paths are returned without being checked on disk.
TEST(FindDataDir, TakesTheFirstPlaceThatApplies) {
    TempDir dir;
    const fs::path program = dir / "prefix" / "bin";
    fs::create_directories(program);
    const std::optional<fs::path> none;

    EXPECT_EQ(findDataDir(fs::path("/given"), "/env", program), "/given");
    EXPECT_EQ(findDataDir(none, "/env", program), "/env");
    // Neither candidate folder exists yet.
    EXPECT_EQ(findDataDir(none, nullptr, program), fs::path());

    const fs::path shared = dir / "prefix" / "share" / "dmrcps" / "Data";
    fs::create_directories(shared);
    EXPECT_EQ(findDataDir(none, "", program), shared);  // an empty variable is not set

    fs::create_directories(program / "Data");
    // Both candidates exist now, and the one beside the program wins.
    EXPECT_EQ(findDataDir(none, nullptr, program), program / "Data");
}

// Only .enc files in Voice count. Of 20, the first 16 in directory order are kept, not sorted,
// each titled by its stem. Fonts match .hzk in either case, and directories are skipped even when
// they carry the extension. A missing folder gives an empty list.
TEST(FindEmbeddedFiles, KeepsAtMost16FilesOfEachKind) {
    TempDir dir;
    fs::create_directories(dir / "Voice");
    fs::create_directories(dir / "Hzk");
    for (int i = 0; i < 20; ++i) {
        writeFile(dir / "Voice" / ("voice" + std::to_string(i) + ".enc"), "v");
    }
    writeFile(dir / "Voice" / "readme.txt", "not a voice");
    writeFile(dir / "Hzk" / "font16.hzk", "f");
    writeFile(dir / "Hzk" / "FONT24.HZK", "f");
    fs::create_directory(dir / "Hzk" / "folder.hzk");

    const EmbeddedLists lists = findEmbeddedFiles(dir.path());
    ASSERT_EQ(lists.voice.size(), kEmbeddedListLimit);
    // The first 16 in the order the directory gives them.
    std::vector<fs::path> order;
    for (const auto& entry : fs::directory_iterator(dir / "Voice")) {
        if (entry.path().extension() == ".enc") {
            order.push_back(entry.path());
        }
    }
    for (std::size_t i = 0; i < lists.voice.size(); ++i) {
        EXPECT_EQ(lists.voice[i].path, order[i]);
        EXPECT_EQ(lists.voice[i].title, order[i].stem().string());
    }

    std::set<std::string> fonts;
    for (const EmbeddedFile& f : lists.fonts) {
        fonts.insert(f.title);
    }
    EXPECT_EQ(fonts, (std::set<std::string>{"font16", "FONT24"}));
    EXPECT_TRUE(lists.pictures.empty());  // no PoweronPicture folder
}

// Empty language and BinFile values, so the tests can check that a save rewrites just that line
// and leaves the rest as is.
constexpr char kSettings[] =
    "[setup]\n"
    "language=\n"
    "BinFile=\n"
    "RadioType=DMR\n"
    "\n"
    "[DMR]\n"
    "title=DMR Programming Software\n"
    "version=2.01.03\n";

// A program folder with Data/ holding the settings and two language files.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data_);
        writeFile(data_ / "setting.txt", kSettings);
        writeFile(data_ / "lang_en.lng", "[String]\nIDS_HELLO=Hello\n[Resource]\n100=About\n");
        writeFile(data_ / "lang_cn.lng", "[String]\nIDS_HELLO=\xC4\xE3\xBA\xC3\n");
        fs::create_directories(config_);
    }

    // error defaults to null, which shows that load works without error text.
    std::optional<AppSettings> load(std::string* error = nullptr) {
        return AppSettings::load({program_, data_, config_}, error);
    }

    TempDir dir_;
    // These members are declared after dir_ and are therefore built from it, because members are
    // initialised in declaration order.
    fs::path program_ = dir_ / "program";
    fs::path data_ = program_ / "Data";
    fs::path config_ = dir_ / "config";
};

// A missing settings file is the case here in which load returns nothing.
TEST_F(AppSettingsTest, AMissingSettingsFileIsReported) {
    fs::remove(data_ / "setting.txt");
    std::string error;
    EXPECT_FALSE(load(&error).has_value());
    EXPECT_EQ(error, "Can not find the file setting!");
    EXPECT_FALSE(load().has_value());  // no error text wanted
}

// Every start-up value comes from the file. The language path is Data/<name>.lng.
TEST_F(AppSettingsTest, ReadsTheStartUpValues) {
    writeFile(data_ / "setting.txt",
              "[setup]\nlanguage=lang_en\nBinFile=/srv/radios\nRadioType=DMR\n[DMR]\n"
              "title=Radio CPS\nversion=3.00.01\n");
    std::string error;
    auto app = load(&error);
    ASSERT_TRUE(app.has_value()) << error;
    EXPECT_EQ(app->dataDir(), data_);
    EXPECT_EQ(app->settings().path(), data_ / "setting.txt");
    EXPECT_EQ(app->languageName(), "lang_en");
    EXPECT_EQ(app->languagePath(), data_ / "lang_en.lng");
    EXPECT_EQ(langText(app->lang(), "IDS_HELLO"), "Hello");
    EXPECT_EQ(langResource(app->lang(), 100), "About");
    EXPECT_EQ(app->lastDataDir(), "/srv/radios");
    EXPECT_EQ(app->radioType(), "DMR");
    EXPECT_EQ(app->title(), "Radio CPS");
    EXPECT_EQ(app->version(), "3.00.01");
}

TEST_F(AppSettingsTest, AnEmptyLanguageFollowsTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* hello;
    };
    const std::vector<Case> cases = {
        {"zh_CN.UTF-8", "lang_cn", "\xC4\xE3\xBA\xC3"},
        {"en_GB.UTF-8", "lang_en", "Hello"},
        {"fr_FR.UTF-8", "lang_en", "Hello"},
    };
    for (const Case& c : cases) {
        // Set only for this iteration, and restored when the iteration ends.
        ScopedEnv all("LC_ALL", c.locale);
        auto app = load();
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->languageName(), c.language) << c.locale;
        EXPECT_EQ(langText(app->lang(), "IDS_HELLO"), c.hello) << c.locale;
    }
}

// A missing language file still loads: the name is kept and every lookup returns "".
TEST_F(AppSettingsTest, AMissingLanguageFileGivesEmptyTexts) {
    writeFile(data_ / "setting.txt", "[setup]\nlanguage=lang_xx\n");
    auto app = load();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->languageName(), "lang_xx");
    EXPECT_EQ(langText(app->lang(), "IDS_HELLO"), "");
}

// Huge (sparse) files are refused by their size, at once, and said; a
// missing language file is no error and says nothing.
TEST_F(AppSettingsTest, OversizedFilesAreRefusedAndSaid) {
    EXPECT_TRUE(load()->warnings().empty());
    // resize_file grows the file without writing data, so the 1 GiB file costs neither time nor
    // disk. The size alone gets it refused against the 4 MiB limit.
    fs::resize_file(data_ / "lang_en.lng", std::uintmax_t{1} << 30);
    auto app = load();
    ASSERT_TRUE(app.has_value());
    EXPECT_FALSE(app->lang().isOpen());
    ASSERT_EQ(app->warnings().size(), 1U);
    EXPECT_EQ(app->warnings()[0], "The language file \"" + (data_ / "lang_en.lng").string() +
                                      "\" is not used: larger than 4 MiB.");

    fs::resize_file(data_ / "setting.txt", std::uintmax_t{1} << 30);
    app = load();
    ASSERT_TRUE(app.has_value());
    ASSERT_EQ(app->warnings().size(), 2U);
    EXPECT_NE(app->warnings()[1].find("is not read: larger than 4 MiB."), std::string::npos);
    // The oversized settings file is not read, so the title falls back to its default.
    EXPECT_EQ(app->title(), "DMR") << "the oversized settings file is not read";

    writeFile(data_ / "setting.txt", "[setup]\nlanguage=lang_xx\n");
    // A missing language file adds no warning.
    EXPECT_TRUE(load()->warnings().empty());
}

// RadioType names the section that holds title and version. If that section is missing, the
// defaults "DMR" and "1.00.00" are used, not the [DMR] section. Only a missing or empty RadioType
// means DMR, whose section is then read.
TEST_F(AppSettingsTest, RadioTypeNamesTheSectionOfTitleAndVersion) {
    struct Case {
        const char* name;
        const char* settings;
        const char* radioType;
        const char* title;
        const char* version;
    };
    const std::vector<Case> cases = {
        {"type with title", "[setup]\nRadioType=XYZ\n[XYZ]\ntitle=XYZ Radio\nversion=9.9\n", "XYZ",
         "XYZ Radio", "9.9"},
        {"type without title", "[setup]\nRadioType=XYZ\n[DMR]\ntitle=Other\n", "XYZ", "DMR",
         "1.00.00"},
        {"no type", "[setup]\nlanguage=lang_en\n[DMR]\ntitle=From DMR\n", "DMR", "From DMR",
         "1.00.00"},
        {"empty type", "[setup]\nRadioType=\n", "DMR", "DMR", "1.00.00"},
    };
    for (const Case& c : cases) {
        writeFile(data_ / "setting.txt", c.settings);
        auto app = load();
        ASSERT_TRUE(app.has_value()) << c.name;
        EXPECT_EQ(app->radioType(), c.radioType) << c.name;
        EXPECT_EQ(app->title(), c.title) << c.name;
        EXPECT_EQ(app->version(), c.version) << c.name;
    }
}

TEST_F(AppSettingsTest, AnEmptyBinFileMeansBinBesideTheProgram) {
    auto app = load();
    ASSERT_TRUE(app.has_value());
    // kSettings leaves BinFile empty.
    EXPECT_EQ(app->lastDataDir(), program_ / "Bin");
}

// A .txt file in PoweronPicture is listed as a picture. Without a Hzk folder the font list is
// empty.
TEST_F(AppSettingsTest, FillsTheEmbeddedLists) {
    fs::create_directories(data_ / "Voice");
    fs::create_directories(data_ / "PoweronPicture");
    writeFile(data_ / "Voice" / "hello.enc", "v");
    writeFile(data_ / "PoweronPicture" / "logo.txt", "p");
    auto app = load();
    ASSERT_TRUE(app.has_value());
    ASSERT_EQ(app->embedded().voice.size(), 1U);
    EXPECT_EQ(app->embedded().voice[0].title, "hello");
    EXPECT_EQ(app->embedded().voice[0].path, data_ / "Voice" / "hello.enc");
    ASSERT_EQ(app->embedded().pictures.size(), 1U);
    EXPECT_EQ(app->embedded().pictures[0].title, "logo");
    EXPECT_TRUE(app->embedded().fonts.empty());
}

// Only regular .lng files count. They are named without the extension and sorted.
TEST_F(AppSettingsTest, ListsTheLanguageFilesSorted) {
    writeFile(data_ / "lang_de.lng", "");
    writeFile(data_ / "notes.txt", "");
    fs::create_directory(data_ / "folder.lng");
    auto app = load();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->availableLanguages(),
              (std::vector<std::string>{"lang_cn", "lang_de", "lang_en"}));
}

TEST_F(AppSettingsTest, SwitchingLanguageStoresTheChoice) {
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    auto app = load();
    ASSERT_TRUE(app.has_value());
    // A reference taken before the switch must show the new texts, so switchLanguage reloads this
    // same reader object.
    LangReader& reader = app->lang();  // views hold on to the reader
    ASSERT_EQ(langText(reader, "IDS_HELLO"), "Hello");

    ASSERT_TRUE(app->switchLanguage("lang_cn"));
    EXPECT_EQ(app->languageName(), "lang_cn");
    EXPECT_EQ(langText(reader, "IDS_HELLO"), "\xC4\xE3\xBA\xC3");
    std::string expected = kSettings;
    // Only the language line changes; the rest of the file is kept byte for byte.
    expected.replace(expected.find("language="), 9, "language=lang_cn");
    EXPECT_EQ(readFile(data_ / "setting.txt"), expected);

    // A language that cannot be opened changes nothing.
    EXPECT_FALSE(app->switchLanguage("lang_xx"));
    // A name with a path in it is refused even though the file it points to exists.
    EXPECT_FALSE(app->switchLanguage("../Data/lang_en"));
    EXPECT_EQ(app->languageName(), "lang_cn");
    EXPECT_EQ(langText(reader, "IDS_HELLO"), "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(readFile(data_ / "setting.txt"), expected);

    // The next start opens the stored language.
    auto again = load();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->languageName(), "lang_cn");
}

// saveOnExit writes BinFile and closes the language reader.
TEST_F(AppSettingsTest, SaveOnExitWritesTheLastDataFolder) {
    auto app = load();
    ASSERT_TRUE(app.has_value());
    app->setLastDataDir("/home/user/radios");
    app->saveOnExit();
    EXPECT_FALSE(app->lang().isOpen());
    std::string expected = kSettings;
    expected.replace(expected.find("BinFile="), 8, "BinFile=/home/user/radios");
    EXPECT_EQ(readFile(data_ / "setting.txt"), expected);
    auto again = load();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->lastDataDir(), "/home/user/radios");
}

TEST_F(AppSettingsTest, AWritableDataFolderKeepsItsOwnSettings) {
    // A writable data folder keeps its own file, and no copy is made under config. For a folder
    // that does not exist the result is an empty path.
    EXPECT_EQ(writableSettingsPath(data_, config_), data_ / "setting.txt");
    EXPECT_FALSE(fs::exists(config_ / "dmrcps"));
    EXPECT_EQ(writableSettingsPath(dir_ / "nowhere", config_), fs::path());
}

// Everything the unprivileged child needs to see is opened to all users; the
// data folder itself is made read-only.
class ReadOnlyDataTest : public AppSettingsTest {
protected:
    void SetUp() override {
        AppSettingsTest::SetUp();
        // The temp tree is opened to everyone so that the child without root rights can reach it.
        // Files become readable by all before the data folder is made read-only.
        for (const fs::path& p : {dir_.path(), program_, config_}) {
            fs::permissions(p, fs::perms::all);
        }
        for (const auto& entry : fs::directory_iterator(data_)) {
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
        }
        test::makeReadOnly(data_);
    }

    // The check runs in a child without root rights and returns 0 on success. Any other number
    // names the failed step. kCannotDropRoot means the child could not be run, and the test is
    // skipped.
    void expectChildPasses(const std::function<int()>& check) {
        const int result = test::runUnprivileged(check);
        if (result == test::kCannotDropRoot) {
            GTEST_SKIP() << "cannot run a check without root rights";
        }
        EXPECT_EQ(result, 0);
    }
};

// With the data folder read-only, writableSettingsPath copies setting.txt to config/dmrcps and
// returns the copy. load reads the copy and switchLanguage writes to it. lastDataDir does not
// point at program/Bin, and the shipped file stays unchanged.
TEST_F(ReadOnlyDataTest, SettingsMoveToTheUserConfigFolder) {
    const fs::path copy = config_ / "dmrcps" / "setting.txt";
    expectChildPasses([&] {
        if (writableSettingsPath(data_, config_) != copy) {
            return 1;
        }
        if (readFile(copy) != kSettings) {
            return 2;
        }
        // Start-up uses the copy, and the language choice is written there.
        auto app = AppSettings::load({program_, data_, config_}, nullptr);
        if (!app || app->settings().path() != copy) {
            return 3;
        }
        if (!app->switchLanguage("lang_cn")) {
            return 4;
        }
        if (SettingsFile(copy).get("setup", "language") != "lang_cn") {
            return 5;
        }
        // An installed program's folder is not the user's place for data files.
        if (app->lastDataDir() == program_ / "Bin") {
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(readFile(data_ / "setting.txt"), kSettings);
}

// A copy that already exists in the config folder is kept as it is, not replaced by the shipped
// file.
TEST_F(ReadOnlyDataTest, AnExistingUserCopyIsKept) {
    const fs::path copy = config_ / "dmrcps" / "setting.txt";
    fs::create_directories(copy.parent_path());
    fs::permissions(copy.parent_path(), fs::perms::all);
    writeFile(copy, "[setup]\nlanguage=lang_cn\n");
    fs::permissions(copy, fs::perms::all);
    expectChildPasses([&] {
        if (writableSettingsPath(data_, config_) != copy) {
            return 1;
        }
        return readFile(copy) == "[setup]\nlanguage=lang_cn\n" ? 0 : 2;
    });
}

// The config path is a regular file, so no copy can be made. The shipped path is returned, and
// load reads its title from there.
TEST_F(ReadOnlyDataTest, WithoutAPlaceForACopyTheShippedFileIsRead) {
    writeFile(dir_ / "plainfile", "x");
    fs::permissions(dir_ / "plainfile", fs::perms::all);
    expectChildPasses([&] {
        // The configuration folder is a regular file: no copy can be made.
        if (writableSettingsPath(data_, dir_ / "plainfile") != data_ / "setting.txt") {
            return 1;
        }
        auto app = AppSettings::load({program_, data_, dir_ / "plainfile"}, nullptr);
        if (!app || app->title() != "DMR Programming Software") {
            return 2;
        }
        return 0;
    });
}

}  // namespace
}  // namespace dmrcps
