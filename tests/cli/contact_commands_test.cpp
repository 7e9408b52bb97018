/*
 * Runs contacts import and export through cli against a data file made by new, then loads the
 * result to check counts and names. With -o an import writes to another file and leaves the input;
 * without -o it changes the input in place. Refused files must exit 1 and leave the data file byte
 * for byte.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using test::TempDir;

// Loads the file and returns how many contacts its ContactTable holds.
unsigned contactCount(const std::filesystem::path& path) {
    CodeplugImage image = load(path);
    return ContactTable(image).count();
}

TEST(ContactCommands, ImportElsewhereOrInPlaceAndExport) {
    TempDir dir;
    const std::string data = (dir / "radio.data").string();
    ASSERT_EQ(cli({"new", data}).code, 0);
    test::writeFile(dir / "list.csv",
                    ",,Contact,\n,,,\nCreated,2026-03-05 10:00:00,,\n,,,\n"
                    "No.,Name,Call Type,Call ID\n"
                    "1,Base,Group Call,1\n2,Ops,Group Call,77\n3,Bad,Group Call,16777215\n");

    const Ran other = cli({"contacts", "import", data, (dir / "list.csv").string(), "-o",
                           (dir / "out.data").string(), "--verbose"});
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_NE(other.out.find("taken 2, skipped 1"), std::string::npos) << other.out;
    EXPECT_NE(other.out.find("row 8: the call ID does not fit the call type"), std::string::npos)
        << other.out;
    CodeplugImage result = load(dir / "out.data");
    EXPECT_EQ(ContactTable(result).count(), 2u);
    EXPECT_EQ(ContactTable(result).at(1).name(), "Ops");
    // A new data file holds 800 contacts, and the import that used -o left it so.
    EXPECT_EQ(contactCount(data), 800u);  // the input stays

    const Ran inPlace = cli({"contacts", "import", data, (dir / "list.csv").string()});
    ASSERT_EQ(inPlace.code, 0) << inPlace.err;
    // Without --verbose, no per-row reasons are printed.
    EXPECT_EQ(inPlace.out.find("row 8"), std::string::npos);
    EXPECT_EQ(contactCount(data), 2u);

    // The uppercase .XLSX extension is accepted. Re-importing that file into out.data takes both
    // contacts back.
    const Ran exported = cli({"contacts", "export", data, (dir / "back.XLSX").string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(exported.out.find("exported 2 contacts"), std::string::npos) << exported.out;
    const Ran again =
        cli({"contacts", "import", (dir / "out.data").string(), (dir / "back.XLSX").string()});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_NE(again.out.find("taken 2, skipped 0"), std::string::npos) << again.out;
}

TEST(ContactCommands, RefusedFilesLeaveTheDataFile) {
    TempDir dir;
    const std::string data = (dir / "radio.data").string();
    ASSERT_EQ(cli({"new", data}).code, 0);
    const std::string before = test::readFile(data);
    test::writeFile(dir / "wrong.csv", "a,b\n");
    // A file that does not exist, a CSV with the wrong columns, and an unknown extension are each
    // refused.
    for (const char* name : {"missing.xlsx", "wrong.csv", "list.txt"}) {
        SCOPED_TRACE(name);
        const Ran ran = cli({"contacts", "import", data, (dir / name).string()});
        EXPECT_EQ(ran.code, 1);
        EXPECT_NE(ran.err.find("dmrcps-cli: "), std::string::npos);
        EXPECT_EQ(test::readFile(data), before);
    }
    // Exporting to .xls fails with 1, and contacts with no subcommand is a usage error (2).
    EXPECT_EQ(cli({"contacts", "export", data, (dir / "list.xls").string()}).code, 1);
    EXPECT_EQ(cli({"contacts"}).code, 2);
}

}  // namespace
}  // namespace dmrcps::cli
