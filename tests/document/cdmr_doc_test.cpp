/*
 * Tests CDMRDoc and its file helpers: band limits read from the settings file's model sections or
 * from the image's band fields, the model change that writes those limits back into the image, and
 * reading and writing the data file. Saves are checked byte for byte, and the date is stamped into
 * the image only when the write succeeds. A failed load or save must leave the document's image
 * and path as they were. The file tests run in a fresh temporary folder with links, pipes, folders
 * and read-only folders in the target's place, and they check the error text built for each
 * failure.
 */
#include "document/cdmr_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "document/upkeep.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps {
namespace {

using namespace std::chrono;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Every new document and save in these tests uses this date; a save writes it as the text
// 2026-03-05 at 0x5010.
constexpr year_month_day kMarch5{year{2026}, month{3}, day{5}};

std::string imageBytes(const CodeplugImage& image) {
    // Copies the whole image into a string so it can be compared with readFile's result byte for
    // byte.
    const auto all = image.all();
    return std::string(reinterpret_cast<const char*>(all.data()), all.size());
}

// What opening a file makes of `image`.
CodeplugImage normalised(CodeplugImage image) {
    // Takes the image by value, so the caller keeps an unrepaired copy to compare against.
    normaliseTables(image);
    return image;
}

// An image with a recognisable pattern, so a short or shifted read shows.
CodeplugImage patterned() {
    CodeplugImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        // The byte changes at every position and the pattern shifts once per 256 bytes: byte 1 is
        // 7, and byte 256 is 1792 + 1 = 0x701, cut to 0x01 by the cast.
        image.setU8(i, static_cast<std::uint8_t>(i * 7 + (i >> 8)));
    }
    return image;
}

class SettingsFixture : public ::testing::Test {
protected:
    // Each test gets its own folder, so files from one test never reach another.
    TempDir dir;
    SettingsFile settings{dir / "setting.txt"};
    LangReader lang;  // closed: empty default-name texts

    // The fixture never writes the settings file on its own; each test writes its text here before
    // the document reads it.
    void writeSettings(std::string_view text) { writeFile(settings.path(), text); }
};

using BandLimitsFromSettings = SettingsFixture;

// value0 of each section gives the first model's band; changeModel(1, 1, …) then takes value1 from
// both sections.
TEST_F(BandLimitsFromSettings, ModelValuesGiveBothBands) {
    writeSettings(
        "[modelU]\nvalue0=0000004000000048\nvalue1=00000040000000520000000000000000\n"
        "[modelV]\nvalue0=00006013000040170000000000000000\nvalue1="
        "00004014000060140000000000000000\n");
    CDMRDoc doc;
    doc.newDocument(settings, lang, kMarch5);
    // Limits are in 10 Hz steps, so 40000000 is 400 MHz.
    EXPECT_EQ(doc.bandLimits(), (codec::BandLimits{40000000, 48000000, 13600000, 17400000}));
    doc.changeModel(1, 1, settings);
    EXPECT_EQ(doc.bandLimits(), (codec::BandLimits{40000000, 52000000, 14400000, 14600000}));
    EXPECT_EQ(doc.modelIndexU(), 1);
    EXPECT_EQ(doc.modelIndexV(), 1);
}

// A band without a usable value keeps its default: the U-only cases keep V at 136–174 MHz, and the
// V-only case keeps U at 400–520 MHz.
TEST_F(BandLimitsFromSettings, MissingOrMalformedValuesKeepTheBand) {
    const struct {
        const char* settings;
        codec::BandLimits expected;
    } cases[] = {
        {"", codec::BandLimits{}},
        {"[modelU]\nvalue0=00000043000000470000000000000000\n",
         {43000000, 47000000, 13600000, 17400000}},
        {"[MODELU]\nVALUE0=000000430000004700000000000000ff\n",
         {43000000, 47000000, 13600000, 17400000}},
        {"[modelU]\nvalue0=0000004300\n", codec::BandLimits{}},
        {"[modelU]\nvalue0=00000043zz000047\n", codec::BandLimits{}},
        {"[modelU]\nvalue0=FFFFFFFF00000047\n", codec::BandLimits{}},
        {"[modelV]\nvalue0=0050121500001417\n", {40000000, 52000000, 15125000, 17140000}},
    };
    // Section and key names match in any case, and digits past the two limits are not checked; a
    // value that is too short, holds a non-hex digit or has an all-F low limit changes nothing.
    for (const auto& c : cases) {
        writeSettings(c.settings);
        // A fresh document for each case, so no case inherits the limits of the one before.
        CDMRDoc doc;
        doc.newDocument(settings, lang, kMarch5);
        EXPECT_EQ(doc.bandLimits(), c.expected) << c.settings;
    }
}

TEST_F(BandLimitsFromSettings, ModelChangeRewritesTheSixBandFields) {
    // changeModel(2, 1, …) reads exactly these two keys, modelU value2 and modelV value1.
    writeSettings("[modelU]\nvalue2=0000004300000047\n[modelV]\nvalue1=0000401400006014\n");
    CDMRDoc doc;
    doc.newDocument(settings, lang, kMarch5);
    doc.changeModel(2, 1, settings);
    // The fields take the settings' hex digits as written: 0000401400006014 puts 00 00 40 14 at
    // 0x5024 and 00 00 60 14 at 0x5028, and the pair at 0x1080 and 0x1084 takes the V low and the
    // U high edge.
    const struct {
        std::size_t offset;
        std::uint8_t bytes[4];
    } fields[] = {
        {0x1080, {0x00, 0x00, 0x40, 0x14}}, {0x1084, {0x00, 0x00, 0x00, 0x47}},
        {0x5004, {0x00, 0x00, 0x00, 0x43}}, {0x5008, {0x00, 0x00, 0x00, 0x47}},
        {0x5024, {0x00, 0x00, 0x40, 0x14}}, {0x5028, {0x00, 0x00, 0x60, 0x14}},
    };
    for (const auto& f : fields) {
        const auto got = doc.image().bytes(f.offset, 4);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), f.bytes)) << std::hex << f.offset;
    }
    // bandLimitText(1) is U low, 2 is U high and 3 is V low, each with five decimals.
    EXPECT_EQ(doc.bandLimitText(1), "430.00000");
    EXPECT_EQ(doc.bandLimitText(2), "470.00000");
    EXPECT_EQ(doc.bandLimitText(3), "144.00000");
}

// Limits read from the image are cut to whole megahertz: 401.5 gives 40100000, 479.99 gives
// 47900000 and 136.0125 gives 13600000.
TEST(BandLimitsFromImage, WholeMegahertzOfTheBandFields) {
    CDMRDoc doc;
    auto& img = doc.image();
    codec::freqStoreText("401.5", img.bytes(regions::kBandULow, 4));
    codec::freqStoreText("479.99", img.bytes(regions::kBandUHigh, 4));
    codec::freqStoreText("136.0125", img.bytes(regions::kBandVLow, 4));
    img.fill(regions::kBandVHigh, 4, 0xff);  // erased: the limit stays
    doc.bandLimitsFromImage();
    EXPECT_EQ(doc.bandLimits(), (codec::BandLimits{40100000, 47900000, 13600000, 17400000}));
}

class DataFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DataFileTest, SaveStampsTheDateAndWritesExactlyTheImage) {
    CDMRDoc doc;
    doc.image() = patterned();
    const CodeplugImage before = doc.image();
    // save appends .data to a path that lacks it and records the full name as the document's path.
    ASSERT_TRUE(doc.save(dir / "backup", kMarch5));
    EXPECT_EQ(doc.path(), dir / "backup.data");

    const std::string file = readFile(dir / "backup.data");
    ASSERT_EQ(file.size(), kImageSize);
    // The 12-byte field at 0x5010 takes the date text plus zero padding; every other byte must
    // match the image as it was before the save.
    EXPECT_EQ(file.substr(0x5010, 12), std::string("2026-03-05\0\0", 12));
    const std::string old = imageBytes(before);
    for (std::size_t i = 0; i < kImageSize; ++i) {
        if (i < 0x5010 || i >= 0x501c) {
            ASSERT_EQ(file[i], old[i]) << "byte " << i;
        }
    }
    // The stamp is also kept in the document's image, so the open image and the file agree.
    EXPECT_EQ(imageBytes(doc.image()), file);
}

// Only a file name ending in lower-case .data is left alone: a folder named x.data or an
// upper-case extension does not count, and a bare .data name is kept.
TEST(DataExtension, AppendedUnlessThePathEndsInExactlyData) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"backup", "backup.data"},
        {"backup.data", "backup.data"},
        {"backup.DATA", "backup.DATA.data"},
        {"dir.data/x", "dir.data/x.data"},
        {".data", ".data"},
        {"a.dat", "a.dat.data"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withDataExtension(c.in).string(), c.out);
    }
}

TEST_F(DataFileTest, LoadReplacesTheImageAndNormalises) {
    CodeplugImage saved = patterned();
    // A band field is set so the test can check that the loaded limits come from the file's image.
    codec::freqStoreText("401.5", saved.bytes(regions::kBandULow, 4));
    ASSERT_TRUE(writeDataFile(dir / "in.data", saved));

    CDMRDoc doc;
    ASSERT_TRUE(doc.load(dir / "in.data"));
    // If normalising left the pattern unchanged, the next check could not tell a normalised load
    // from a raw one.
    EXPECT_NE(normalised(saved), saved) << "the pattern needs repairs";
    EXPECT_EQ(doc.image(), normalised(saved));
    // A successful load marks the image present and titles the document from its path.
    EXPECT_TRUE(doc.imagePresent());
    EXPECT_FALSE(doc.untitled());
    EXPECT_EQ(doc.path(), dir / "in.data");
    EXPECT_EQ(doc.bandLimits().uLow, 40100000);
}

TEST_F(DataFileTest, ALongerFileIsReadAsFarAsTheImageReaches) {
    const CodeplugImage saved = patterned();
    // Bytes past kImageSize are ignored; they do not make the load fail.
    writeFile(dir / "long.data", imageBytes(saved) + "trailing bytes");
    CDMRDoc doc;
    ASSERT_TRUE(doc.load(dir / "long.data"));
    EXPECT_EQ(doc.image(), normalised(saved));
}

TEST_F(DataFileTest, FailedLoadsLeaveTheDocumentAsItWas) {
    // A file one byte short already counts as too short, and an empty file does too.
    writeFile(dir / "short.data", std::string(kImageSize - 1, '\x11'));
    writeFile(dir / "empty.data", "");
    // A folder with a data file's name has to give ReadFailed, not NotFound.
    std::filesystem::create_directory(dir / "folder.data");
    ASSERT_EQ(mkfifo((dir / "pipe.data").c_str(), 0600), 0);  // would block a plain read
    const struct {
        const char* name;
        FileStatus status;
    } cases[] = {
        {"short.data", FileStatus::TooShort},   {"empty.data", FileStatus::TooShort},
        {"missing.data", FileStatus::NotFound}, {"folder.data", FileStatus::ReadFailed},
        {"pipe.data", FileStatus::ReadFailed},
    };
    for (const auto& c : cases) {
        CDMRDoc doc;
        // Each case starts with the pattern and a current path, so a failed load can be seen to
        // change neither.
        doc.image() = patterned();
        doc.setPath(dir / "current.data");
        const FileResult result = doc.load(dir / c.name);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(doc.image(), patterned()) << c.name;
        EXPECT_EQ(doc.path(), dir / "current.data");
        // imagePresent and untitled keep a new document's values, since nothing was loaded.
        EXPECT_FALSE(doc.imagePresent());
        EXPECT_TRUE(doc.untitled());
    }
}

TEST_F(DataFileTest, ErrorTextsNameTheFile) {
    writeFile(dir / "lang.lng",
              "[String]\nIDS_NO_FIND=Can not find the file\n"
              "IDS_ERR_FILE_SHORT=Not a complete data file:\nIDS_BYTES=bytes\n");
    LangReader lang;
    ASSERT_TRUE(lang.open(dir / "lang.lng"));
    CodeplugImage image;
    // The message is the language text, then the path in quotes, then the system's reason after a
    // colon.
    EXPECT_EQ(fileErrorText(readDataFile("/nonexistent/x.data", image), lang),
              "Can not find the file \"/nonexistent/x.data\": No such file or directory");
    writeFile(dir / "s.data", "abc");
    // A short file reports its size against the 245760 bytes a data file needs, followed by the
    // IDS_BYTES word.
    EXPECT_EQ(fileErrorText(readDataFile(dir / "s.data", image), lang),
              "Not a complete data file: \"" + (dir / "s.data").string() + "\": 3 / 245760 bytes");
}

// Without the texts (no data folder), a file error still says what failed
// and why, in English.
TEST_F(DataFileTest, ErrorTextsFallBackToEnglishWithTheSystemsReason) {
    // A LangReader that was never opened has no texts, so fileErrorText falls back to its own
    // English.
    LangReader none;
    CodeplugImage image;
    // A link to itself makes the open fail for a reason other than not-found, which gives the
    // generic read-failure text.
    std::filesystem::create_symlink("loop.data", dir / "loop.data");
    writeFile(dir / "s.data", "abc");
    const struct {
        std::filesystem::path path;
        std::string text;
    } cases[] = {
        {"/nonexistent/x.data",
         "Can not find the file \"/nonexistent/x.data\": No such file or directory"},
        {dir / "loop.data", "The file can not be read: \"" + (dir / "loop.data").string() +
                                "\": Too many levels of symbolic links"},
        {dir / "s.data", "The file is too short to be a data file: \"" + (dir / "s.data").string() +
                             "\": 3 / 245760 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileErrorText(readDataFile(c.path, image), none), c.text);
    }
}

// A save replaces a regular file, or creates one; what stands in the place
// and is something else (a pipe, a device) is refused and left alone.
TEST_F(DataFileTest, ASaveRefusesATargetThatIsNotARegularFile) {
    ASSERT_EQ(mkfifo((dir / "pipe.data").c_str(), 0600), 0);
    // A link to the pipe must be refused as well: the check looks at what the link names.
    std::filesystem::create_symlink("pipe.data", dir / "to-pipe.data");
    for (const char* name : {"pipe.data", "to-pipe.data"}) {
        const FileResult result = writeDataFile(dir / name, patterned());
        EXPECT_EQ(result.status, FileStatus::WriteFailed) << name;
        EXPECT_EQ(result.detail, "not a regular file") << name;
        // The pipe must still stand afterwards, not be replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.data")) << name;
    }
}

TEST_F(DataFileTest, SavingThroughADanglingLinkCreatesItsTarget) {
    std::filesystem::create_directory(dir / "real");
    // The link names a file that does not exist yet, inside a folder that does.
    std::filesystem::create_symlink("real/new.data", dir / "link.data");
    ASSERT_TRUE(writeDataFile(dir / "link.data", patterned()));
    // The save writes through the link; it does not replace the link with a file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.data"));
    CodeplugImage saved;
    ASSERT_TRUE(readDataFile(dir / "real" / "new.data", saved));
    EXPECT_EQ(saved, patterned());
}

// Saving into a folder where the file cannot be replaced fails, reports it,
// and leaves the old file and the document's image as they were. Root
// ignores permission bits, so as root the save runs in a child process that
// has given up root.
TEST_F(DataFileTest, AFailedSaveLeavesTheOldFileByteIdentical) {
    const auto folder = dir / "locked";
    std::filesystem::create_directory(folder);
    const CodeplugImage old = patterned();
    ASSERT_TRUE(writeDataFile(folder / "radio.data", old));
    const std::string oldBytes = readFile(folder / "radio.data");
    // dir gets 0755 so a process without root can still reach the folder, while 0555 takes write
    // permission off the folder itself.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));

    // Returns 0 only if the save failed with a reason and the fresh document's image stayed empty,
    // so no date was stamped into it; otherwise it returns 1.
    const auto attempt = [&]() -> int {
        CDMRDoc doc;
        const FileResult result = doc.save(folder / "radio.data", kMarch5);
        const bool imageKept = doc.image() == CodeplugImage{};
        return result.status == FileStatus::WriteFailed && !result.detail.empty() && imageKept ? 0
                                                                                               : 1;
    };
    int status = 0;
    if (geteuid() == 0) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is dropped before the user, because setgid is refused once the process is
            // no longer root; exit code 2 marks a failed drop, and _exit keeps the child out of
            // the parent's test teardown.
            _exit(setgid(65534) == 0 && setuid(65534) == 0 ? attempt() : 2);
        }
        int wstatus = 0;
        ASSERT_EQ(waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFEXITED(wstatus));
        status = WEXITSTATUS(wstatus);
    } else {
        status = attempt();
    }
    EXPECT_EQ(status, 0);
    // Checked in the parent, which can read the folder whether or not the save ran in a child.
    EXPECT_EQ(readFile(folder / "radio.data"), oldBytes);
    // Counting entries catches a temporary file left beside the target.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1U) << "a temporary file was left behind";
}

TEST_F(DataFileTest, SavingThroughALinkReplacesTheFileItPointsTo) {
    std::filesystem::create_directory(dir / "real");
    ASSERT_TRUE(writeDataFile(dir / "real" / "radio.data", CodeplugImage{}));
    std::filesystem::create_symlink("real/radio.data", dir / "link.data");
    CDMRDoc doc;
    doc.image() = patterned();
    ASSERT_TRUE(doc.save(dir / "link.data", kMarch5));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.data"));
    // The document keeps the link as its path, not the file the link resolves to.
    EXPECT_EQ(doc.path(), dir / "link.data");
    CodeplugImage saved;
    ASSERT_TRUE(readDataFile(dir / "real" / "radio.data", saved));
    // The target equals the document image, date stamp included.
    EXPECT_EQ(saved, doc.image());
}

TEST_F(DataFileTest, ASaveThatCannotRenameCleansUpAndKeepsTheTarget) {
    // A folder in the target's place: the temporary file is written but
    // cannot replace it.
    std::filesystem::create_directory(dir / "taken.data");
    CDMRDoc doc;
    doc.image() = patterned();
    const FileResult result = doc.save(dir / "taken.data", kMarch5);
    EXPECT_EQ(result.status, FileStatus::WriteFailed);
    EXPECT_EQ(doc.image(), patterned()) << "the date is stamped only into a saved image";
    // A failed save also leaves the document without a path.
    EXPECT_TRUE(doc.path().empty());
    std::size_t entries = 0;
    // Only taken.data may remain; the temporary file must be removed after the failed rename.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1U);
}

}  // namespace
}  // namespace dmrcps
