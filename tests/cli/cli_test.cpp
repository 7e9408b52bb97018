/*
 * Drives the info, new and normalise commands through runCli and checks exit codes, standard
 * output, standard error and the files left behind. Input images are built with CDMRDoc and the
 * codec store functions, saved into a TempDir, and read back after the command runs. One test
 * instead copies the built executable and runs it through the shell, to see what it reads when no
 * data folder can be found.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "image/regions.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using test::TempDir;

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

// Unlike cli in cli_runner.h, adds no --data-dir. Each test passes one itself, or leaves it out,
// as the usage cases do.
CliResult runWith(std::vector<std::string> args) {
    args.insert(args.begin(), "dmrcps-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Counts newline characters, used to require that an error is exactly one line.
std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    // The source tree's data folder, passed as --data-dir.
    const std::string dataDir = test::sourceDataDir().string();
};

TEST_F(CliTest, InfoPrintsTheRadioFieldsAndCounts) {
    CDMRDoc doc;
    auto& img = doc.image();
    codec::textStore("KT-5906", img.bytes(regions::kModelCode, regions::kModelCodeSize));
    codec::textStore("12345678", img.bytes(regions::kSerialNumber, 16));
    codec::textStore("V1.00.00", img.bytes(regions::kFirmwareVersion, 16));
    codec::freqStore(13600000, img.bytes(regions::kRadioLowest, 4));
    codec::freqStore(52000000, img.bytes(regions::kRadioHighest, 4));
    // Frequencies are stored as whole numbers and printed divided by 100000 with five decimals, so
    // 40000000 shows as 400.00000.
    codec::freqStore(40000000, img.bytes(regions::kBandULow, 4));
    codec::freqStore(52000000, img.bytes(regions::kBandUHigh, 4));
    codec::freqStore(13600000, img.bytes(regions::kBandVLow, 4));
    // An all-0xff field is printed as "-", as the V band line expects.
    img.fill(regions::kBandVHigh, 4, 0xff);
    img.setU16le(regions::kChannelCount, 12);
    img.setU8(regions::kZoneCount, 0);  // repaired to 1 when read
    // The date given to save is what info prints as "last programmed".
    ASSERT_TRUE(doc.save(dir / "radio",
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}}));

    const auto r = runWith({"info", (dir / "radio.data").string(), "--data-dir", dataDir});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const char* expected[] = {
        "model code        KT-5906\n",
        "serial number     12345678\n",
        "firmware version  V1.00.00\n",
        "last programmed   2026-03-05\n",
        "lowest frequency  136.00000\n",
        "highest frequency 520.00000\n",
        "U band            400.00000 - 520.00000\n",
        "V band            136.00000 - -\n",
        "channels          12\n",
        "zones             1\n",
        "contacts          800\n",  // from the presence bitmap: all in use
        "scan lists        1\n",
        "5-tone statuses   1\n",
    };
    // Each line is searched anywhere in the output, so their order is not checked.
    for (const char* line : expected) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
    }
    EXPECT_TRUE(r.err.empty());
}

TEST_F(CliTest, InfoEscapesControlBytesOfTheFile) {
    CDMRDoc doc;
    // The serial holds ESC, BEL, CR and LF. info must print each as an uppercase \xNN escape, so
    // no raw control byte reaches the terminal.
    codec::textStore("\x1b]0;x\a\r\nfake", doc.image().bytes(regions::kSerialNumber, 16));
    ASSERT_TRUE(writeDataFile(dir / "evil.data", doc.image()));
    const auto r = runWith({"info", (dir / "evil.data").string(), "--data-dir", dataDir});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("serial number     \\x1B]0;x\\x07\\x0D\\x0Afake\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(CliTest, FailuresExitOneWithOneLine) {
    // A file of 1000 zero bytes. The error must contain 1000, the length that was written.
    test::writeFile(dir / "short.data", std::string(1000, '\0'));
    const struct {
        std::string file;
        const char* mentions;
    } cases[] = {
        {(dir / "short.data").string(), "1000 / 245760"},
        {(dir / "missing.data").string(), "missing.data"},
    };
    for (const auto& c : cases) {
        const auto r = runWith({"info", c.file, "--data-dir", dataDir});
        EXPECT_EQ(r.code, kExitFailure);
        EXPECT_EQ(lineCount(r.err), 1U) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // rfind from position 0 tests that the message starts with the program prefix.
        EXPECT_EQ(r.err.rfind("dmrcps-cli: ", 0), 0U) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// A copy of the program with no data folder anywhere: a file error still
// names its reason in English, and a language file in the working directory
// is not read.
TEST_F(CliTest, WithoutADataFolderErrorsAreEnglishAndNothingComesFromTheWorkingDirectory) {
    // The copied executable sits outside the build tree, so it finds no data folder next to
    // itself.
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::copy_file(DMRCPS_CLI_PATH, dir / "bin" / "dmrcps-cli");
    // A decoy language file in the working directory. Its text must not appear in the error.
    test::writeFile(dir / "lang_en.lng",
                    "[String]\nIDS_NO_FIND=TAKEN FROM THE WORKING DIRECTORY\n");
    // The shell enters the temp folder, removes DMRCPS_DATA, points HOME and XDG_CONFIG_HOME
    // inside it, and sends standard error to err.txt.
    const std::string command = "cd '" + dir.path().string() +
                                "' && env -u DMRCPS_DATA HOME=. XDG_CONFIG_HOME=./config "
                                "bin/dmrcps-cli info /nonexistent.data 2>err.txt";
    const int status = std::system(command.c_str());
    // The program must have exited normally and not by a signal, before its status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitFailure);
    // The message must be the built-in English text, followed by the system's text for a missing
    // file.
    EXPECT_EQ(
        test::readFile(dir / "err.txt"),
        "dmrcps-cli: Can not find the file \"/nonexistent.data\": No such file or directory\n");
}

TEST_F(CliTest, NewSavesTheDefaultImage) {
    // The command adds ".data" to the name it is given.
    const auto r = runWith({"new", (dir / "fresh").string(), "--data-dir", dataDir});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    CDMRDoc doc;
    ASSERT_TRUE(doc.load(dir / "fresh.data"));
    const auto& img = doc.image();
    EXPECT_EQ(img.u16le(regions::kChannelCount), 1);
    EXPECT_EQ(img.u16le(regions::kContactCount), 800);
    EXPECT_EQ(codec::textLoad(img.bytes(regions::kModelCode, 8)), "KT-5906");
    EXPECT_EQ(codec::textLoad(img.bytes(regions::channelNameOffset(0), 11)), "CH 1");
    EXPECT_EQ(codec::textLoad(img.bytes(regions::kSaveDate, 12)).size(), 10U);
    // U 400-480 MHz: the first U model of the shipped settings.
    EXPECT_EQ(codec::freqLoadText(img.bytes(regions::kBandUHigh, 4)), "480.00000");
}

// The zone names channel 900 while only 100 channels exist. normalise must write a repaired copy
// and leave the input file byte for byte.
TEST_F(CliTest, NormaliseRepairsAnImageAndKeepsTheInput) {
    CDMRDoc doc;
    auto& img = doc.image();
    img.setU16le(regions::kChannelCount, 100);
    img.setU8(regions::kZoneCount, 1);
    // Zone 0, list A: one member naming channel 900 of 100.
    const ZoneRecord zone = ZoneTable(img).at(0);
    zone.setMemberCount(ZoneList::A, 1);
    zone.setMember(ZoneList::A, 0, 900);
    ASSERT_TRUE(doc.save(dir / "in",
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                     std::chrono::day{2}}));
    const std::string before = test::readFile(dir / "in.data");

    const auto r = runWith(
        {"normalise", (dir / "in.data").string(), (dir / "out").string(), "--data-dir", dataDir});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(test::readFile(dir / "in.data"), before);
    CDMRDoc out;
    ASSERT_TRUE(out.load(dir / "out.data"));
    const ZoneRecord repaired = ZoneTable(out.image()).at(0);
    EXPECT_EQ(repaired.memberCount(ZoneList::A), 1U);
    EXPECT_EQ(repaired.member(ZoneList::A, 0), 1U) << "an emptied list holds channel 1";

    // A missing input must fail without creating the output file.
    const auto missing = runWith({"normalise", (dir / "none.data").string(),
                                  (dir / "out2").string(), "--data-dir", dataDir});
    EXPECT_EQ(missing.code, kExitFailure);
    EXPECT_FALSE(std::filesystem::exists(dir / "out2.data"));
}

TEST_F(CliTest, UsageErrorsExitTwo) {
    // No command, an unknown command, info without a file, an unknown option, and a data folder
    // that does not exist must each exit with kExitUsage.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nosuchcommand"},
        {"info"},
        {"info", "a.data", "--bogus"},
        {"info", "a.data", "--data-dir", (dir / "no-such-folder").string()},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(runWith(args).code, kExitUsage) << (args.empty() ? "" : args[0]);
    }
    // --help is not a usage error.
    EXPECT_EQ(runWith({"--help"}).code, kExitOk);
}

}  // namespace
}  // namespace dmrcps::cli
