/*
 * Tests fleet read and fleet write against three simulated radios served over TCP by ServedRadio.
 * runCommand builds a CLI::App holding the link and fleet commands on one CliRun, parses, and only
 * then runs the queued actions; a parse error comes back as kExitUsage with its text. Write tests
 * store a source image, a radio list in CSV and a log path. They then compare each radio's held
 * image with the source after applying that radio's ID and alias.
 */
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <sstream>

#include "cli/commands.h"
#include "cli/fleet_commands.h"
#include "cli/link_commands.h"
#include "codeplug/general_settings.h"
#include "document/data_file.h"
#include "exchange/sheet_io.h"
#include "link/fleet.h"
#include "link/served_radio.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using link::kAlignmentBlock;
using link::kSectorSize;
using link::test::ServedRadio;
using link::test::setSerial;
using link::test::taggedPattern;

// The save-date field, which a write stamps with the current date, so expectProgrammed skips these
// bytes.
constexpr std::size_t kDateField = 0x5010;
constexpr std::size_t kDateSize = 12;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// The commands in process, parsed as the program parses them.
Result runCommand(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run(out, err);
    run.dataDir = test::sourceDataDir();
    // Exactly one subcommand is required, as in the program.
    CLI::App app{"fleet commands", "dmrcps-cli"};
    app.require_subcommand(1);
    addLinkCommands(app, run);
    addFleetCommands(app, run);
    args.insert(args.begin(), "dmrcps-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    try {
        // Parse errors are caught here and never reach CLI11's exit handling, so the test process
        // keeps running.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        return {kExitUsage, out.str(), e.what()};
    }
    // Actions run only after parsing succeeds. The exit code they set is read back from run.
    run.runActions();
    return {run.exitCode, out.str(), err.str()};
}

Result runFleet(std::vector<std::string> args) {
    args.insert(args.begin(), "fleet");
    return runCommand(args);
}

class FleetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = taggedPattern(11);
        ASSERT_TRUE(writeDataFile(dir / "fleet.data", file));
    }
    // Three radios over TCP; `faulty` (from 0) drops the link half-way.
    void serve(std::optional<std::size_t> faulty = std::nullopt) {
        for (std::size_t i = 0; i < 3; ++i) {
            const link::Fault fault =
                faulty == i ? link::Fault{1800, link::FaultMode::Disconnect} : link::Fault{};
            radios.push_back(std::make_unique<ServedRadio>(taggedPattern(30 + i), fault));
            setSerial(radios.back()->radio, "SER" + std::to_string(i + 1));
            links += (i ? "," : "") + radios.back()->link();
        }
    }
    void writeList(const std::string& text) { test::writeFile(dir / "fleet.csv", text); }
    // Adds a --log into the temp folder unless the caller gives its own.
    Result write(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"write", (dir / "fleet.data").string(), "--radios",
                                      (dir / "fleet.csv").string()};
        if (std::find(extra.begin(), extra.end(), "--log") == extra.end()) {
            extra.insert(extra.end(), {"--log", (dir / "log.csv").string()});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return runFleet(args);
    }
    // readCsv must return false here. The rows include a header row, so three radios give four
    // rows.
    std::vector<std::vector<std::string>> log() {
        SheetCells cells;
        EXPECT_FALSE(sheetio::readCsv(dir / "log.csv", cells));
        return cells.rows;
    }
    // The radio holds the file with its own ID, IP address and alias; the
    // save date is today's.
    void expectProgrammed(std::size_t i, std::uint32_t id, std::optional<std::string> alias) {
        CodeplugImage want = file;
        ASSERT_TRUE(link::applyRadioIdentity(want, id, alias));
        const CodeplugImage held = radios[i]->radio.toImage();
        EXPECT_EQ(GeneralSettings(want).radioId(), id);
        // Only transfer blocks are compared, and the alignment block is skipped. The first
        // differing byte stops the check and names the radio and offset.
        for (int b : link::transferBlocks()) {
            if (b == kAlignmentBlock) {
                continue;
            }
            for (std::size_t o = 0; o < kSectorSize; ++o) {
                const std::size_t at = static_cast<std::size_t>(b) * kSectorSize + o;
                if (at < kDateField || at >= kDateField + kDateSize) {
                    ASSERT_EQ(held.u8(at), want.u8(at)) << "radio " << i << " offset " << at;
                }
            }
        }
    }

    test::TempDir dir;
    CodeplugImage file;
    std::vector<std::unique_ptr<ServedRadio>> radios;
    std::string links;
};

// Rows pick radios by link number (3, 1) or by serial (SER2), and an empty alias means none. Log
// rows follow the list order, and their first column is left out of the comparison.
TEST_F(FleetCliTest, WritesEveryRadioWithItsOwnIdAndLogsIt) {
    serve();
    writeList("radio,id,alias\n3,2003,Gamma\n1,2001,\nSER2,2002,乙\n");
    const Result r = write({"--links", links, "--verify"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    expectProgrammed(2, 2003, "Gamma");
    expectProgrammed(0, 2001, std::nullopt);
    expectProgrammed(1, 2002, "乙");
    const auto rows = log();
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::vector<std::string>> want{
        {radios[2]->link(), "SER3", "2003", "ok", "written and verified"},
        {radios[0]->link(), "SER1", "2001", "ok", "written and verified"},
        {radios[1]->link(), "SER2", "2002", "ok", "written and verified"}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(std::vector<std::string>(rows[i + 1].begin() + 1, rows[i + 1].end()), want[i]);
    }
    // One line per radio on stdout.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_NE(r.out.find(radios[2]->link() + " ID 2003: ok (serial SER3)"), std::string::npos)
        << r.out;
}

// Radio 1 drops its link mid-write, and row 4 names a fourth link that does not exist. Both fail,
// but radios 0 and 2 are still programmed, and the command exits with failure.
TEST_F(FleetCliTest, ARadioThatFailsDoesNotStopTheOthers) {
    serve(1);
    writeList("1,11\n2,12\n3,13\n4,14\n");
    const Result r = write({"--links", links});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("2 of 4 radios failed"), std::string::npos) << r.err;
    expectProgrammed(0, 11, std::nullopt);
    expectProgrammed(2, 13, std::nullopt);
    const auto rows = log();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][4], "ok");
    EXPECT_EQ(rows[2][4], "failed");
    EXPECT_NE(rows[2][5].find("Writing to the radio failed."), std::string::npos) << rows[2][5];
    EXPECT_EQ(rows[3][4], "ok");
    // When no link matches, column 1 holds the entry as it was written in the list.
    EXPECT_EQ(rows[4][1], "4");
    EXPECT_EQ(rows[4][4], "failed");
    EXPECT_EQ(rows[4][5], "there is no link 4 (3 links given) and no radio has serial number 4");
}

TEST_F(FleetCliTest, AFaultyListWritesNothing) {
    serve();
    struct Case {
        std::string list;
        std::vector<std::string> extra;
        std::string message;
    };
    // In order, the cases are: a repeated ID, an ID that is not a number, link 1 and serial SER1
    // resolving to the same radio, a malformed TCP link, and a log in a folder that does not
    // exist.
    const std::vector<Case> cases{
        {"1,5\n2,5\n", {"--links", links}, "row 2: radio ID 5 is already given in row 1"},
        {"1,5\n2,x7\n", {"--links", links}, "row 2: \"x7\" is not a radio ID"},
        {"1,5\nSER1,6\n", {"--links", links}, "rows 1 and 2 both name the radio at"},
        {"1,5\n", {"--links", "tcp:nowhere"}, "--links: expected HOST:PORT"},
        {"1,5\n", {"--links", links, "--log", (dir / "none" / "log.csv").string()}, "log.csv"},
    };
    for (const Case& c : cases) {
        writeList(c.list);
        const Result r = write(c.extra);
        EXPECT_EQ(r.code, kExitFailure) << c.list;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Only the last case reached the radios (its log could not be written).
    EXPECT_TRUE(radios[1]->radio.writtenAddresses().empty());
    EXPECT_TRUE(radios[2]->radio.writtenAddresses().empty());
}

// --all together with --link is a parse-time usage error. A malformed usb link only fails when the
// command runs, with kExitFailure.
TEST_F(FleetCliTest, ALinkNamesAPlaceOnUsbAndListingAllTakesNoLink) {
    // Parsing only: without radios on USB nothing beyond it can be run here.
    EXPECT_EQ(runCommand({"detect", "--all", "--link", "sim"}).code, kExitUsage);
    const Result r = runCommand({"detect", "--link", "usb:3"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("expected usb:BUS-PORT"), std::string::npos) << r.err;
    writeList("1,5\n");
    const Result bad = write({"--links", "usb:1-2,usb:x"});
    EXPECT_EQ(bad.code, kExitFailure);
    EXPECT_NE(bad.err.find("--links: expected usb:BUS-PORT"), std::string::npos) << bad.err;
}

// Each radio is read into out/SER<n>.data. Sector 20 of each file must equal that radio's own
// pattern, and the log holds a header plus three rows.
TEST_F(FleetCliTest, ReadsEveryRadioIntoAFileNamedBySerial) {
    serve();
    const Result r = runFleet(
        {"read", (dir / "out").string(), "--links", links, "--log", (dir / "log.csv").string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    for (std::size_t i = 0; i < 3; ++i) {
        CodeplugImage read;
        const auto path = dir / "out" / ("SER" + std::to_string(i + 1) + ".data");
        ASSERT_TRUE(readDataFile(path, read)) << path;
        const CodeplugImage want = taggedPattern(30 + static_cast<unsigned>(i));
        const std::size_t at = 20 * kSectorSize;
        EXPECT_TRUE(std::equal(want.bytes(at, kSectorSize).begin(),
                               want.bytes(at, kSectorSize).end(),
                               read.bytes(at, kSectorSize).begin()));
    }
    EXPECT_EQ(log().size(), 4u);
}

}  // namespace
}  // namespace dmrcps::cli
