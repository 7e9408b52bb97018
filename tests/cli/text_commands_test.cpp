/*
 * Exercises the text form of a data file: export to YAML, import back, diff between any pair of
 * text and data files, and the refusal of bad text. Each test works in its own temporary directory
 * through the cli runner.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

class TextCommandsTest : public ::testing::Test {
protected:
    static Ran run(std::vector<std::string> args) { return cli(std::move(args)); }
    std::string path(const char* name) { return (dir / name).string(); }

    test::TempDir dir;
};

TEST_F(TextCommandsTest, ExportImportAndDiff) {
    ASSERT_EQ(run({"new", path("a.data")}).code, kExitOk);
    ASSERT_EQ(run({"export", path("a.data"), path("a.yaml")}).code, kExitOk);
    const Ran back = run({"import", path("a.yaml"), path("b.data")});
    ASSERT_EQ(back.code, kExitOk) << back.err;

    std::string text = test::readFile(dir / "a.yaml");
    const auto at = text.find("power: low");
    ASSERT_NE(at, std::string::npos);
    // The 10 characters "power: low" of the first match become "power: high", so c.yaml differs
    // from the data in that one channel field.
    text.replace(at, 10, "power: high");
    test::writeFile(dir / "c.yaml", text);

    const Ran same = run({"diff", path("a.yaml"), path("b.data")});
    EXPECT_EQ(same.code, kExitOk) << same.out << same.err;
    // Equal content prints nothing and exits ok, even when a text file is compared with a data
    // file.
    EXPECT_EQ(same.out, "");
    const Ran differs = run({"diff", path("b.data"), path("c.yaml")});
    EXPECT_EQ(differs.code, kExitFailure);
    EXPECT_NE(differs.out.find("channel 1 'CH 1' power low → high"), std::string::npos)
        << differs.out;

    // The path "-" sends the export to standard output, byte for byte the same as the file.
    const Ran printed = run({"export", path("a.data"), "-"});
    EXPECT_EQ(printed.out, test::readFile(dir / "a.yaml"));
}

TEST_F(TextCommandsTest, ARefusedTextNamesItsLineAndWritesNothing) {
    test::writeFile(dir / "bad.yaml", "schema: 1\nchannels:\n  - power: loud\n");
    const Ran r = run({"import", path("bad.yaml"), path("out.data")});
    EXPECT_EQ(r.code, kExitFailure);
    // The message counts list entries from one, and the output file is not created.
    EXPECT_NE(r.err.find("line 3: channels[1].power: expected one of low, middle, high"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.data"));
}

}  // namespace
}  // namespace dmrcps::cli
