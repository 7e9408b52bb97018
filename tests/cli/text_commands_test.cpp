#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

class TextCommandsTest : public ::testing::Test {
protected:
    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"dmrcps-cli", "--data-dir", test::sourceDataDir().string()});
        std::vector<const char*> argv;
        for (const auto& a : args) {
            argv.push_back(a.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        const int code = runCli(static_cast<int>(argv.size()), argv.data(), out, err);
        return {code, out.str(), err.str()};
    }
    std::string path(const char* name) { return (dir / name).string(); }

    test::TempDir dir;
};

TEST_F(TextCommandsTest, ExportImportAndDiff) {
    ASSERT_EQ(run({"new", path("a.data")}).code, kExitOk);
    ASSERT_EQ(run({"export", path("a.data"), path("a.yaml")}).code, kExitOk);
    const CliResult back = run({"import", path("a.yaml"), path("b.data")});
    ASSERT_EQ(back.code, kExitOk) << back.err;

    std::string text = test::readFile(dir / "a.yaml");
    const auto at = text.find("power: low");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "power: high");
    test::writeFile(dir / "c.yaml", text);

    const CliResult same = run({"diff", path("a.yaml"), path("b.data")});
    EXPECT_EQ(same.code, kExitOk) << same.out << same.err;
    EXPECT_EQ(same.out, "");
    const CliResult differs = run({"diff", path("b.data"), path("c.yaml")});
    EXPECT_EQ(differs.code, kExitFailure);
    EXPECT_NE(differs.out.find("channel 1 'CH 1' power low → high"), std::string::npos)
        << differs.out;

    const CliResult printed = run({"export", path("a.data"), "-"});
    EXPECT_EQ(printed.out, test::readFile(dir / "a.yaml"));
}

TEST_F(TextCommandsTest, ARefusedTextNamesItsLineAndWritesNothing) {
    test::writeFile(dir / "bad.yaml", "schema: 1\nchannels:\n  - power: loud\n");
    const CliResult r = run({"import", path("bad.yaml"), path("out.data")});
    EXPECT_EQ(r.code, kExitFailure);
    EXPECT_NE(r.err.find("line 3: channels[1].power: expected one of low, middle, high"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.data"));
}

}  // namespace
}  // namespace dmrcps::cli
