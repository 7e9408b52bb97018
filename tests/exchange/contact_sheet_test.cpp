/*
 * Tests contact import and export through spreadsheet files. contactSheet renders the image's
 * contacts as SheetCells, with a header block and one row per contact slot from row 6.
 * exportContacts writes those cells in the format chosen by the extension, and readContactSheet
 * reads them back. importContacts and importContactSheet rebuild the contact table from the rows:
 * bad rows are skipped with their row number and a reason key, and channel, key and RX group
 * references are moved to the new contact numbers or cleared.
 */
#include "exchange/contact_sheet.h"

#include <gtest/gtest.h>

#include "codeplug/channels.h"
#include "codeplug/keys.h"
#include "codeplug/rx_groups.h"
#include "editors/contact_models_fixture.h"
#include "exchange/sheet_io.h"

namespace dmrcps::test {
namespace {

// 组呼, 个呼, 全呼 and a Chinese name of 20 characters.
const std::string kGroupCn = "\xe7\xbb\x84\xe5\x91\xbc";
const std::string kPrivateCn = "\xe4\xb8\xaa\xe5\x91\xbc";
const std::string kAllCn = "\xe5\x85\xa8\xe5\x91\xbc";

// Returns s repeated n times, or an empty string when n is 0 or less.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

class ContactSheetTest : public ContactModelsTest {
protected:
    // A sheet with the header of the fixture language and the given rows
    // from row 6: (name, type text, id text).
    SheetCells sheet(std::initializer_list<std::array<std::string, 3>> rows) {
        // Taking the header from contactSheet keeps it in step with the fixture language's texts.
        SheetCells cells = contactSheet(image(), lang_, "2026-03-05 10:00:00");
        // Drops every exported contact row, keeping only the five header rows, so the given rows
        // are the only ones that follow.
        cells.rows.resize(5);
        std::size_t row = 6;
        for (const auto& r : rows) {
            // The No. column counts from 1 at row 6.
            cells.set(row, 1, std::to_string(row - 5));
            cells.set(row, 2, r[0]);
            cells.set(row, 3, r[1]);
            cells.set(row, 4, r[2]);
            ++row;
        }
        return cells;
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Walks every slot up to capacity and lists in-use names in slot order, so gaps between
        // slots do not show.
        for (std::size_t k = 0; k < contacts().capacity(); ++k) {
            if (contacts().isInUse(k)) {
                out.push_back(contacts().at(k).name());
            }
        }
        return out;
    }
};

TEST_F(ContactSheetTest, FileFormatsGoByTheExtensionInAnyCase) {
    EXPECT_EQ(sheetFormatOf("a.xlsx"), SheetFormat::Xlsx);
    EXPECT_EQ(sheetFormatOf("A.XLSX"), SheetFormat::Xlsx);
    EXPECT_EQ(sheetFormatOf("a.Xls"), SheetFormat::Xls);
    EXPECT_EQ(sheetFormatOf("a.ODS"), SheetFormat::Ods);
    EXPECT_EQ(sheetFormatOf("a.Csv"), SheetFormat::Csv);
    // Only the last extension counts, and a bare "xlsx" with no dot is unknown.
    EXPECT_EQ(sheetFormatOf("a.xlsx.txt"), SheetFormat::Unknown);
    EXPECT_EQ(sheetFormatOf("xlsx"), SheetFormat::Unknown);
}

TEST_F(ContactSheetTest, FreeSlotsLeaveEmptyRowsAndImportCloseUp) {
    for (const char* name : {"list.xlsx", "list.CSV"}) {
        SCOPED_TRACE(name);
        // The contact goes into slot 0 and Sixth into slot 5; recountContacts then updates the
        // stored count to match.
        makeContacts({{"First", kCallTypeGroup, 1}});
        placeContact(5, {"Sixth", kCallTypePrivate, 600});
        recountContacts(image());
        const auto path = dir_ / name;
        // Success is signalled by the absence of an error, hence ASSERT_FALSE.
        ASSERT_FALSE(exportContacts(image(), lang_, path, "2026-03-05 10:00:00"));

        // Read back through the reader of the format, not the writer.
        SheetCells cells;
        ASSERT_FALSE(readContactSheet(path, cells));
        EXPECT_EQ(cells.at(1, 3), "Contact");
        EXPECT_EQ(cells.at(3, 1), "Created");
        EXPECT_EQ(cells.at(3, 2), "2026-03-05 10:00:00");
        EXPECT_EQ(cells.at(5, 4), "Call ID");
        EXPECT_EQ(cells.at(6, 1), "1");
        EXPECT_EQ(cells.at(6, 2), "First");
        EXPECT_EQ(cells.at(6, 3), "Group Call");
        // Slots 1 to 4 are free and come out as empty rows 7 to 10, so a contact's row is its slot
        // plus 6.
        for (std::size_t row = 7; row <= 10; ++row) {
            for (std::size_t c = 1; c <= 4; ++c) {
                EXPECT_EQ(cells.at(row, c), "") << row << "," << c;
            }
        }
        EXPECT_EQ(cells.at(11, 1), "6");
        EXPECT_EQ(cells.at(11, 2), "Sixth");
        EXPECT_EQ(cells.at(11, 3), "Private Call");
        EXPECT_EQ(cells.at(11, 4), "600");

        // The image gets a different contact first, to show the import replaces the table rather
        // than merging into it.
        makeContacts({{"Other", kCallTypeGroup, 9}});
        const ContactImport result = importContacts(image(), lang_, path);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.taken, 2u);
        EXPECT_TRUE(result.skipped.empty());
        // Sixth, from row 11, lands in slot 1: the import packs contacts into consecutive slots.
        EXPECT_EQ(names(), (std::vector<std::string>{"First", "Sixth"}));
        EXPECT_EQ(contacts().at(1).callId(), 600u);
        EXPECT_EQ(contacts().at(1).callType(), kCallTypePrivate);
        EXPECT_EQ(contacts().count(), 2u);
    }
}

TEST_F(ContactSheetTest, RowRules) {
    const SheetCells cells = sheet({
        {"ABCDEFGHIJKLMNOPQRST", "Group Call", "1"},  // 6: name cut to 16
        {repeat("\xe4\xb8\xad", 20), kGroupCn, "2"},  // 7: cut, never mid-character
        {"Bad group", "Group Call", "16777215"},      // 8: skipped
        {"Everyone", "All Call", "16777215"},         // 9
        {"Everyone 2", kAllCn, "16777215"},           // 10: second all call
        {"P1", "Private Call", "100"},                // 11
        {"P2", kPrivateCn, "100"},                    // 12: same private ID
        {"G100", "Group Call", "100"},                // 13: a group may share it
        {"", "Group Call", "5"},                      // 14: no name
        {"T", "Group call", "6"},                     // 15: unknown type text
        {"Big", "Group Call", "16776416"},            // 16
        {"All5", "All Call", "5"},                    // 17
        {"Zero", "Private Call", "0"},                // 18
        {"Text", "Private Call", "12a"},              // 19
    });
    const ContactImport result = importContactSheet(image(), lang_, cells);
    ASSERT_FALSE(result.error);
    // Taken are rows 6, 7, 9, 11 and 13; each skipped row keeps its sheet row number.
    EXPECT_EQ(result.taken, 5u);
    const std::vector<std::pair<std::size_t, std::string>> expected{
        {8, "IDS_IMPORT_BAD_ID"},   {10, "IDS_IMPORT_DUPLICATE"}, {12, "IDS_IMPORT_DUPLICATE"},
        {14, "IDS_IMPORT_NO_NAME"}, {15, "IDS_IMPORT_BAD_TYPE"},  {16, "IDS_IMPORT_BAD_ID"},
        {17, "IDS_IMPORT_BAD_ID"},  {18, "IDS_IMPORT_BAD_ID"},    {19, "IDS_IMPORT_BAD_ID"},
    };
    ASSERT_EQ(result.skipped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.skipped[i].row, expected[i].first);
        EXPECT_EQ(result.skipped[i].reasonKey, expected[i].second);
    }
    // Twenty ASCII letters are cut to the 16 the name field holds.
    EXPECT_EQ(contacts().at(0).name(), "ABCDEFGHIJKLMNOP");
    // Sixteen characters read, eight fit the 16-byte field.
    EXPECT_EQ(contacts().at(1).name(), std::string(repeat("\xd6\xd0", 8)));
    EXPECT_EQ(contacts().at(1).callType(), kCallTypeGroup);
    EXPECT_EQ(contacts().at(2).callId(), kAllCallId);
    EXPECT_EQ(contacts().at(2).callType(), kCallTypeAll);
    EXPECT_EQ(contacts().at(3).name(), "P1");
    EXPECT_EQ(contacts().at(4).name(), "G100");
    EXPECT_EQ(contacts().count(), 5u);
    // Rows 6, 7 and 13 are group calls; only one All Call is kept.
    EXPECT_EQ(contacts().groupCount(), 3u);
    EXPECT_EQ(contacts().allCallCount(), 1u);
}

TEST_F(ContactSheetTest, AtMost800AreTaken) {
    SheetCells cells = sheet({});
    for (std::size_t i = 0; i < 801; ++i) {
        // 801 rows from row 6 put the last at row 806.
        cells.set(6 + i, 2, "C" + std::to_string(i));
        cells.set(6 + i, 3, "Private Call");
        cells.set(6 + i, 4, std::to_string(i + 1));
    }
    const ContactImport result = importContactSheet(image(), lang_, cells);
    EXPECT_EQ(result.taken, 800u);
    ASSERT_EQ(result.skipped.size(), 1u);
    // The 801st row is reported as skipped because the table is full; it does not fail the import.
    EXPECT_EQ(result.skipped[0].row, 806u);
    EXPECT_EQ(result.skipped[0].reasonKey, "IDS_IMPORT_FULL");
    EXPECT_EQ(contacts().count(), 800u);
}

TEST_F(ContactSheetTest, RefusedFilesChangeNothing) {
    makeContacts({{"Keep", kCallTypeGroup, 3}});
    const CodeplugImage before = image();
    writeFile(dir_ / "notes.txt", "x");
    writeFile(dir_ / "broken.xlsx", "not a zip");
    // The header row uses Type and ID rather than the expected titles, so the file is not accepted
    // as a contact sheet.
    writeFile(dir_ / "other.csv", "a,b,c,d\n\n\n\nNo.,Name,Type,ID\n1,X,Group Call,5\n");
    // The header is right but its one data row is blank, so the import is refused as empty.
    writeFile(dir_ / "empty.csv", ",,,\n,,,\n,,,\n,,,\nNo.,Name,Call Type,Call ID\n1,,,\n");
    const std::pair<const char*, const char*> cases[] = {
        {"missing.xlsx", "IDS_ERR_FILE_READ"}, {"notes.txt", "IDS_FileNameError"},
        {"broken.xlsx", "IDS_ERR_FILE_READ"},  {"other.csv", "IDS_INVALIDFILE"},
        {"empty.csv", "IDS_IMPORT_EMPTY"},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        const ContactImport result = importContacts(image(), lang_, dir_ / name);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->messageKey, key);
        // Each refusal leaves the image byte for byte as it was.
        EXPECT_EQ(image(), before);
    }
    // xls files are read but not written, so exporting to .xls is refused by name.
    EXPECT_EQ(exportContacts(image(), lang_, dir_ / "out.xls", "")->messageKey,
              "IDS_FileNameError");
    // A folder that does not exist makes the write fail.
    EXPECT_EQ(exportContacts(image(), lang_, dir_ / "no" / "out.xlsx", "")->messageKey,
              "IDS_ERR_FILE_WRITE");
}

TEST_F(ContactSheetTest, CsvTextIsReadWhateverItsEncoding) {
    // The type text 组呼 and the name 中 in GB18030, as a Chinese system's
    // spreadsheet application saves a .csv file.
    writeFile(dir_ / "gbk.csv",
              ",,,\n,,,\n,,,\n,,,\nNo.,Name,Call Type,Call ID\n1,\xd6\xd0,\xd7\xe9\xba\xf4,42\n");
    const ContactImport result = importContacts(image(), lang_, dir_ / "gbk.csv");
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.taken, 1u);
    // The name is stored as its two GB18030 bytes, in the radio's encoding.
    EXPECT_EQ(contacts().at(0).name(), "\xd6\xd0");
    EXPECT_EQ(contacts().at(0).callType(), kCallTypeGroup);
    // UTF-16 with its byte order mark: "A" and 中.
    const std::string utf16(
        "\xff\xfe"
        "A\0"
        "\x2d\x4e",
        6);
    // A UTF-16 little-endian file with its byte order mark is converted to UTF-8.
    EXPECT_EQ(sheetio::csvTextToUtf8(utf16), "A\xe4\xb8\xad");
}

TEST_F(ContactSheetTest, ReferencesFollowTheImportedContacts) {
    makeContacts({{"Old A", kCallTypeGroup, 10},
                  {"Old B", kCallTypePrivate, 20},
                  {"Old C", kCallTypeGroup, 30}});
    ChannelTable channels(image());
    channels.setCount(3);
    // Channel and key references are 1-based contact numbers.
    channels.at(0).setContact(1);  // group 10
    channels.at(1).setContact(2);  // private 20
    channels.at(2).setContact(3);  // group 30, not in the file
    const OneTouchRecord key = OneTouchTable(image()).at(0);
    key.setCallMode(static_cast<unsigned>(CallMode::Contact));
    key.setContact(2);
    // Contact 3 (group 30) is also referenced by the table-2 one-touch key.
    KeySettings(image()).setOneTouch2Contact(0, 3);
    const RxGroupRecord list = RxGroupTable(image()).at(0);
    // RX group members hold call IDs rather than contact numbers.
    list.setMember(0, 30);
    list.setMember(1, 10);
    list.setMember(2, 0);

    const ContactImport result = importContactSheet(image(), lang_,
                                                    sheet({{"New B", "Private Call", "20"},
                                                           {"New X", "Group Call", "99"},
                                                           {"New A", "Group Call", "10"}}));
    ASSERT_FALSE(result.error);
    // Old A, group 10, is now contact 3 (New A), so channel 0 moves from 1 to 3; the match goes by
    // call ID, since every name changed.
    EXPECT_EQ(channels.at(0).contact(), 3u);
    // Old B, private 20, is now contact 1.
    EXPECT_EQ(channels.at(1).contact(), 1u);
    // Group 30 is not in the file, so the reference to it is cleared to 0.
    EXPECT_EQ(channels.at(2).contact(), 0u);
    EXPECT_EQ(key.contact(), 1u);
    EXPECT_EQ(KeySettings(image()).oneTouch2Contact(0), 0u);
    // Member 30 goes and 10 stays, leaving one member.
    EXPECT_EQ(list.memberCount(), 1u);
    EXPECT_EQ(list.member(0), 10u);
    // Channels 0 and 1 and the key moved; channel 2, the table-2 key and
    // the RX group member 30 were cleared.
    EXPECT_EQ(result.repointed, 3u);
    EXPECT_EQ(result.cleared, 3u);
}

struct FixtureCase {
    const char* file;
};

// Runs the same import check over each fixture file listed below.
class SpreadsheetFixtures : public ContactSheetTest,
                            public ::testing::WithParamInterface<FixtureCase> {};

// Files saved by a spreadsheet application: the exported layout with a
// Chinese call type text, a Chinese name and the ID as a number cell.
TEST_P(SpreadsheetFixtures, ImportAsExported) {
    // DMRCPS_SOURCE_DIR points the test at the fixture files in the source tree, not the build
    // folder.
    const auto path =
        std::filesystem::path(DMRCPS_SOURCE_DIR) / "tests/exchange/fixtures" / GetParam().file;
    const ContactImport result = importContacts(image(), lang_, path);
    ASSERT_FALSE(result.error) << result.error->messageKey << " " << result.error->detail;
    EXPECT_EQ(result.taken, 3u);
    ASSERT_EQ(result.skipped.size(), 1u);
    // Row 10 of each file holds an ID that is refused, so three of its four rows are taken.
    EXPECT_EQ(result.skipped[0].row, 10u);
    EXPECT_EQ(result.skipped[0].reasonKey, "IDS_IMPORT_BAD_ID");
    EXPECT_EQ(contacts().at(0).name(), "Dispatch");
    EXPECT_EQ(contacts().at(0).callType(), kCallTypeGroup);
    EXPECT_EQ(contacts().at(0).callId(), 9u);
    // 调度中心 in the radio's character set.
    EXPECT_EQ(contacts().at(1).name(), "\xb5\xf7\xb6\xc8\xd6\xd0\xd0\xc4");
    EXPECT_EQ(contacts().at(1).callType(), kCallTypePrivate);
    EXPECT_EQ(contacts().at(1).callId(), 1234567u);
    EXPECT_EQ(contacts().at(2).callType(), kCallTypeAll);
}

INSTANTIATE_TEST_SUITE_P(Files, SpreadsheetFixtures,
                         ::testing::Values(FixtureCase{"contacts.xlsx"},
                                           FixtureCase{"contacts.ods"},
                                           FixtureCase{"contacts.xls"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Each test is named after its file's extension (xlsx, ods, xls),
                             // which keeps the names distinct.
                             return name.substr(name.find('.') + 1);
                         });

}  // namespace
}  // namespace dmrcps::test
