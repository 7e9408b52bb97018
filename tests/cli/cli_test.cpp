#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "document/cdmr_doc.h"
#include "document/regions.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using test::TempDir;

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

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

std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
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
    codec::freqStore(40000000, img.bytes(regions::kBandULow, 4));
    codec::freqStore(52000000, img.bytes(regions::kBandUHigh, 4));
    codec::freqStore(13600000, img.bytes(regions::kBandVLow, 4));
    img.fill(regions::kBandVHigh, 4, 0xff);
    img.setU16le(regions::kChannelCount, 12);
    img.setU8(regions::kZoneCount, 0);  // repaired to 1 when read
    img.setU16le(regions::kContactCount, 801);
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
        "contacts          1\n",
    };
    for (const char* line : expected) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
    }
    EXPECT_TRUE(r.err.empty());
}

TEST_F(CliTest, FailuresExitOneWithOneLine) {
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
        EXPECT_EQ(r.err.rfind("dmrcps-cli: ", 0), 0U) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(CliTest, UsageErrorsExitTwo) {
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
    EXPECT_EQ(runWith({"--help"}).code, kExitOk);
}

}  // namespace
}  // namespace dmrcps::cli
