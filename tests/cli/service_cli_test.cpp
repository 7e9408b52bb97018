/*
 * Drives the service commands over the simulated link and checks exit codes and messages: firmware
 * upgrade, clock, embedded and alignment data, and test items. runInProcess builds a CLI::App
 * holding only these commands and parses the arguments as the program would. It then runs the
 * queued actions on a CliRun whose output streams are captured. ServiceCliTest supplies a
 * temporary directory and writes fake firmware files with their model settings.
 */
#include "cli/service_commands.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

// Exit code and the text captured from the two output streams of one run.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// The service commands in process, parsed as the program parses them.
Result runInProcess(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run(out, err);
    run.dataDir = test::sourceDataDir();
    CLI::App app{"service commands", "dmrcps-cli"};
    // Exactly one subcommand must be named, so an argument list without one is a parse error.
    app.require_subcommand(1);
    addServiceCommands(app, run);
    // CLI11 expects the program name as argv[0]; argv holds pointers into args, which outlives the
    // parse.
    args.insert(args.begin(), "dmrcps-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // Parse errors become kExitUsage with CLI11's message as the error text, and no action
        // runs.
        return {kExitUsage, out.str(), e.what()};
    }
    // Parsing only records the chosen command; the work happens here, and its outcome is left in
    // run.exitCode.
    run.runActions();
    return {run.exitCode, out.str(), err.str()};
}

class ServiceCliTest : public ::testing::Test {
protected:
    test::TempDir dir;

    // Writes size bytes of 'x' as the firmware. Beside it goes a settings file whose name is the
    // firmware path with "ini" appended directly (small.bin gives small.binini), naming the model
    // under [BINSETTING].
    std::string firmware(const std::string& name, std::size_t size, const std::string& model) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        std::ofstream(path.string() + "ini") << "[BINSETTING]\nIDS_MODELTYPE=" << model << "\n";
        return path.string();
    }
};

TEST_F(ServiceCliTest, UpgradeRefusesSmallFilesAndMissingKeysAndSendsTheRest) {
    // A file of exactly 65536 bytes is refused and the message names that size, while the
    // 70000-byte files below pass the size check.
    Result r = runInProcess({"upgrade", firmware("small.bin", 65536, "DM-SIM"), "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("65536"), std::string::npos) << r.err;

    // The DM-SIMV1 model fails with a message about a TransformKey; model XY-9 fails with one
    // naming the model.
    r = runInProcess({"upgrade", firmware("v1.bin", 70000, "DM-SIMV1"), "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("TransformKey"), std::string::npos) << r.err;

    r = runInProcess({"upgrade", firmware("other.bin", 70000, "XY-9"), "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("model"), std::string::npos) << r.err;

    r = runInProcess({"upgrade", firmware("good.bin", 70000, "DM-SIM"), "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // Only the successful send prints, and the line names the file and its size.
    EXPECT_EQ(r.out, "sent good.bin (70000 bytes) to the radio\n");
}

TEST_F(ServiceCliTest, ClockTakesOnlyARealTime) {
    // February 30 is not a real date and fails as a run, not as a parse error; February 28 is
    // accepted.
    EXPECT_EQ(runInProcess({"clock", "--time", "2026-02-30 10:00:00", "--link", "sim"}).code,
              kExitFailure);
    const Result r = runInProcess({"clock", "--time", "2026-02-28 10:00:00", "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(ServiceCliTest, EmbeddedAndAlignmentReadIntoAFileAndWriteFromIt) {
    const std::string file = (dir / "radio.data").string();
    Result r = runInProcess({"embedded", "read", file, "--link", "sim"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // 0x3c000 bytes is 245760.
    EXPECT_EQ(std::filesystem::file_size(file), 0x3c000u);
    r = runInProcess({"embedded", "write", file, "--parts", "first,last", "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // An empty parts list and an unknown part name both fail, while "first,last" is accepted.
    r = runInProcess({"embedded", "write", file, "--parts", "", "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    r = runInProcess({"embedded", "write", file, "--parts", "middle", "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    // One value followed by 70000 more gives 70001 comma-separated bytes, above the 65536 that the
    // message names.
    std::string big = "0x00,\n";
    for (int i = 0; i < 70000; ++i) {
        big += "0x11,";
    }
    std::ofstream(dir / "big.txt") << big;
    r = runInProcess(
        {"embedded", "write", file, "--picture", (dir / "big.txt").string(), "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("65536"), std::string::npos) << r.err;

    // The alignment commands read into and write from the same file the embedded read produced.
    r = runInProcess({"alignment", "read", file, "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    r = runInProcess({"alignment", "write", file, "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(ServiceCliTest, TestItemFortyTwoCanOnlyBeRead) {
    EXPECT_EQ(runInProcess({"test-item", "get", "42", "--link", "sim"}).code, kExitOk);
    const Result r = runInProcess({"test-item", "set", "42", "1", "--link", "sim"});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("only be read"), std::string::npos) << r.err;
    // A value of 256 for item 2 is refused.
    EXPECT_EQ(runInProcess({"test-item", "set", "2", "256", "--link", "sim"}).code, kExitFailure);
    // The missing value and missing --link still parse, so the failure comes from the action, not
    // from the parser.
    EXPECT_EQ(runInProcess({"test-item", "set", "2"}).code, kExitFailure);
}

}  // namespace
}  // namespace dmrcps::cli
