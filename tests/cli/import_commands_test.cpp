/*
 * Runs the CLI commands that import channels from a CSV file and contacts from a user-database
 * CSV, and checks their reports, the saved files and the refusals. Each test starts from a file
 * made by "new" in a temporary directory and writes the CSV by hand. It then calls cli and reads
 * the exit code and the captured text. Numbers in the reports count from one, while at() indexes
 * from zero.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "document/data_file.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using test::TempDir;

// Substring check used for the report lines, so the tests pin single phrases rather than the whole
// output.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ImportCommands, ChannelsImportReportsAndSavesOnlyOnSuccess) {
    TempDir dir;
    const std::string data = (dir / "radio.data").string();
    ASSERT_EQ(cli({"new", data}).code, 0);
    // Two rows: the first is a repeater with Duplex "-" and a 0.6 MHz offset, the second uses mode
    // AM, which the import turns down, so exactly one channel is taken.
    test::writeFile(dir / "ch.csv",
                    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                    "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n"
                    "0,Rpt,145.600000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5,,5W,\r\n"
                    "1,Air,124.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5,,,\r\n");
    const std::string out = (dir / "out.data").string();
    const Ran ran = cli({"channels", "import", data, (dir / "ch.csv").string(), "-o", out});
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_TRUE(contains(ran.out, "taken 1, skipped 1")) << ran.out;
    EXPECT_TRUE(contains(ran.out, "line 2: channel 2 Rpt")) << ran.out;
    EXPECT_TRUE(contains(ran.out, "skipped line 3: the radio has no such mode")) << ran.out;
    CodeplugImage result = load(out);
    // A new file already holds one channel, so the imported row is appended as the second and
    // reported as channel 2.
    EXPECT_EQ(ChannelTable(result).count(), 2u);
    // The minus duplex subtracts the offset: 145.600000 − 0.600000 gives the transmit frequency
    // 145.00000.
    EXPECT_EQ(ChannelTable(result).at(1).txFrequency(), "145.00000");
    CodeplugImage input = load(data);
    EXPECT_EQ(ChannelTable(input).count(), 1u);  // the input stays

    const Ran exported = cli({"channels", "export", out, (dir / "back.csv").string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_TRUE(contains(exported.out, "exported 2 analog channels")) << exported.out;
    // The export writes the channel's own number, 2, in the Location column, not the 0 the import
    // read.
    EXPECT_TRUE(contains(test::readFile(dir / "back.csv"), "2,Rpt,145.600000,-,0.600000,Tone"));

    // A refusal saves nothing and says why.
    const std::string never = (dir / "never.data").string();
    // Starting at channel 3 is refused because, with one existing channel, the next number is 2;
    // the error names that limit and no output file is created.
    const Ran beyond =
        cli({"channels", "import", data, (dir / "ch.csv").string(), "--from", "3", "-o", never});
    EXPECT_EQ(beyond.code, kExitFailure);
    EXPECT_TRUE(contains(beyond.err, "number after the last channel: 2")) << beyond.err;
    EXPECT_FALSE(std::filesystem::exists(never));
    // Without the CSV argument the parser fails, which gives a usage error rather than a failed
    // run.
    EXPECT_EQ(cli({"channels", "import", data}).code, kExitUsage);
}

TEST(ImportCommands, UserDatabaseImportFiltersAndNamesContacts) {
    TempDir dir;
    const std::string data = (dir / "radio.data").string();
    ASSERT_EQ(cli({"new", data}).code, 0);
    test::writeFile(dir / "users.csv",
                    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"
                    "2620001,DL1ABC,Hans,Muster,Berlin,,Germany,\n"
                    "3106001,W1AW,Hiram,Maxim,Newington,CT,United States,\n"
                    "2620002,DL2XYZ,Eva,Beispiel,Koeln,,Germany,\n"
                    "x,DL3BAD,,,,,Germany,\n");
    // The country filter is given in lower case yet matches "Germany", and the limit of 5 is above
    // the rows available, so it cuts nothing.
    const Ran ran = cli({"contacts", "import-db", data, (dir / "users.csv").string(), "--country",
                         "germany", "--name-form", "FIRST LAST", "--limit", "5"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    // Of the 4 data rows, the two valid German rows are taken, the "x" row is skipped because its
    // ID is not a number, and the one United States row does not match the filter.
    EXPECT_TRUE(contains(ran.out, "rows 4, taken 2, skipped 1, not matching 1")) << ran.out;
    EXPECT_TRUE(contains(ran.out, "line 2: contact 2 ID 2620001 Hans Muster")) << ran.out;
    EXPECT_TRUE(contains(ran.out, "skipped line 5: the radio ID is not a number")) << ran.out;
    CodeplugImage result = load(data);  // updated in place
    // Contact 2 in the report is index 1; index 2 holds the second taken row, named in FIRST LAST
    // order.
    EXPECT_EQ(ContactTable(result).at(2).name(), "Eva Beispiel");
    EXPECT_EQ(ContactTable(result).at(2).callType(), kCallTypePrivate);

    const Ran again = cli(
        {"contacts", "import-db", data, (dir / "users.csv").string(), "--ids", "2620001-2620002"});
    // After the first run took both IDs, a range naming exactly them ends in kExitFailure with
    // this message.
    EXPECT_EQ(again.code, kExitFailure);
    EXPECT_TRUE(contains(again.err, "No row of the file matches")) << again.err;
    // A range whose start is above its end is refused as a failed run, not as a usage error.
    EXPECT_EQ(
        cli({"contacts", "import-db", data, (dir / "users.csv").string(), "--ids", "9-1"}).code,
        kExitFailure);
    // An unknown name form is caught while parsing, giving the usage exit code.
    EXPECT_EQ(
        cli({"contacts", "import-db", data, (dir / "users.csv").string(), "--name-form", "NICK"})
            .code,
        kExitUsage);
}

}  // namespace
}  // namespace dmrcps::cli
