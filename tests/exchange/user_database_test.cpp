/*
 * Tests that read a CSV user database into the contacts of a codeplug image. Each test feeds text,
 * or a file, through importUserDatabase or importUserDatabaseFile with a UserFilter. It then
 * checks what the UserImport result reports: rows taken, unmatched, over the limit or skipped with
 * their line and reason, or a refusal. It also checks what landed in the contact table. Tests that
 * import more than once copy the image first and put it back, so every import starts from the same
 * free slots.
 */
#include "exchange/user_database.h"

#include <gtest/gtest.h>

#include <sstream>

#include "editors/contact_models_fixture.h"

namespace dmrcps::test {
namespace {

const std::string kHeader = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n";
// Five rows in all. The last one quotes fields that hold commas and writes its country in lower
// case, so the country filter must ignore case and the CSV reader must keep "Karl, Jr" whole.
const std::string kRows =
    "3106001,W1AW,Hiram,Maxim,Newington,Connecticut,United States,\n"
    "2620001,DL1ABC,Hans,Muster,Berlin,,Germany,\n"
    "2620002,DL2XYZ,Eva,Beispiel,Koeln,,Germany,\n"
    "2341001,G4ABC,John,Smith,London,,United Kingdom,\n"
    "2620003,DO1AA,\"Karl, Jr\",Test,,,germany,\"remark, quoted\"\n";

class UserDatabaseTest : public ContactModelsTest {
protected:
    // An empty filter takes every row, as the "none" case below shows.
    UserImport import(const std::string& text, const UserFilter& filter = {}) {
        std::istringstream in(text);
        return importUserDatabase(image(), lang_, in, filter);
    }

    // Keeps the order of result.taken, which follows the file's row order in every case below.
    std::vector<std::string> takenNames(const UserImport& result) {
        std::vector<std::string> names;
        for (const ImportedContact& c : result.taken) {
            names.push_back(c.name);
        }
        return names;
    }
};

TEST_F(UserDatabaseTest, FiltersSelectTheRows) {
    using Names = std::vector<std::string>;
    // Builds each filter in place so that the table of cases can stay const; ASSERT_TRUE inside
    // the edit lambda works because that lambda returns void.
    const auto filter = [](auto edit) {
        UserFilter f;
        edit(f);
        return f;
    };
    // In every case, taken plus unmatched adds up to the five rows (for example 3 + 2 for
    // Germany). A filter rejects a row only when it fails one of the filters given.
    const struct {
        const char* what;
        UserFilter filter;
        Names names;
        std::size_t unmatched;
    } cases[] = {
        {"none",
         {},
         {"W1AW Hiram", "DL1ABC Hans", "DL2XYZ Eva", "G4ABC John", "DO1AA Karl, Jr"},
         0},
        {"country in any case",
         filter([](UserFilter& f) { f.countries = {"GERMANY"}; }),
         {"DL1ABC Hans", "DL2XYZ Eva", "DO1AA Karl, Jr"},
         2},
        {"two countries",
         filter([](UserFilter& f) { f.countries = splitList("United Kingdom, United States"); }),
         {"W1AW Hiram", "G4ABC John"},
         3},
        {"callsign prefix",
         filter([](UserFilter& f) { f.prefixes = {"dl"}; }),
         {"DL1ABC Hans", "DL2XYZ Eva"},
         3},
        {"ID range",
         filter([](UserFilter& f) { ASSERT_TRUE(addIdFilters("2620002-2620003", f)); }),
         {"DL2XYZ Eva", "DO1AA Karl, Jr"},
         3},
        {"ID prefix or range",
         filter([](UserFilter& f) { ASSERT_TRUE(addIdFilters("310, 2341001-2341001", f)); }),
         {"W1AW Hiram", "G4ABC John"},
         3},
        {"country and prefix",
         filter([](UserFilter& f) {
             f.countries = {"Germany"};
             f.prefixes = {"DO"};
         }),
         {"DO1AA Karl, Jr"},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The image is put back after each case, so earlier imports never fill slots or claim IDs
        // that a later case needs.
        const CodeplugImage before = image();
        const UserImport result = import(kHeader + kRows, c.filter);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(takenNames(result), c.names);
        EXPECT_EQ(result.unmatched, c.unmatched);
        // rows counts every data row read, whatever the filter took.
        EXPECT_EQ(result.rows, 5u);
        image() = before;
    }
}

TEST_F(UserDatabaseTest, TakenRowsBecomePrivateContactsInFreeSlots) {
    UserFilter filter;
    // With a limit of 2, the first two matching rows are taken and the other 3 of the 5 are
    // counted in overLimit.
    filter.limit = 2;
    const UserImport result = import(kHeader + kRows, filter);
    ASSERT_EQ(result.taken.size(), 2u);
    EXPECT_EQ(result.overLimit, 3u);
    // A new image marks every slot in use but only slot 0 holds a contact.
    EXPECT_EQ(result.taken[0].slot, 1u);
    EXPECT_EQ(result.taken[0].line, 2u);
    // The second taken row, DL1ABC, goes to the next free slot, 2.
    const ContactRecord c = contacts().at(2);
    EXPECT_TRUE(contacts().isInUse(2));
    EXPECT_EQ(c.name(), "DL1ABC Hans");
    EXPECT_EQ(c.callType(), kCallTypePrivate);
    EXPECT_EQ(c.callId(), 2620001u);
}

TEST_F(UserDatabaseTest, TheLimitDefaultsToTheFreeSlots) {
    // Two contacts already in use leave 798 free slots, so the table holds 800 in all.
    makeContacts({{"G", kCallTypeGroup, 1}, {"A", kCallTypePrivate, 5}});
    EXPECT_EQ(freeContactSlots(image()).size(), 798u);
    std::string text = kHeader;
    // Makes 900 rows with distinct IDs 1000 to 1899 and names K0 to K899, more than the free
    // slots.
    for (int i = 0; i < 900; ++i) {
        text += std::to_string(1000 + i) + ",K" + std::to_string(i) + ",,,,,,\n";
    }
    const UserImport result = import(text);
    EXPECT_EQ(result.taken.size(), 798u);
    // 900 rows minus 798 free slots leaves 102 over the limit.
    EXPECT_EQ(result.overLimit, 102u);
    EXPECT_EQ(contacts().count(), 800u);
    // With every slot now full, the same import is refused as a whole instead of taking nothing.
    const UserImport full = import(text);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(full.error->messageKey, "IDS_USERDB_NO_ROOM");
}

TEST_F(UserDatabaseTest, NamesAreFormedAsChosenAndCutToTheField) {
    const struct {
        ContactNameForm form;
        const char* name;
    } cases[] = {
        {ContactNameForm::Callsign, "W1AW"},
        {ContactNameForm::CallsignFirst, "W1AW Hiram"},
        {ContactNameForm::FirstLast, "Hiram Maxim"},
        {ContactNameForm::CallsignFirstLast, "W1AW Hiram Maxim"},
    };
    for (const auto& c : cases) {
        // The spaces around " Hiram " are trimmed. Each form's text also reads back to the same
        // form.
        EXPECT_EQ(formContactName(c.form, "W1AW", " Hiram ", "Maxim"), c.name);
        EXPECT_EQ(nameFormOf(nameFormText(c.form)), c.form);
    }
    // The name is cut to 16 characters: "DL1ABC Hans-Joac" drops the rest of the first name and
    // all of the last name.
    EXPECT_EQ(
        formContactName(ContactNameForm::CallsignFirstLast, "DL1ABC", "Hans-Joachim", "Mustermann"),
        "DL1ABC Hans-Joac");
    // An empty first name leaves no trailing space.
    EXPECT_EQ(formContactName(ContactNameForm::CallsignFirst, "DL1ABC", "", ""), "DL1ABC");
    // Reading a form's text ignores case.
    EXPECT_EQ(nameFormOf("callsign first"), ContactNameForm::CallsignFirst);
    // Words in an unknown order give no form.
    EXPECT_FALSE(nameFormOf("FIRST CALLSIGN"));
    UserFilter filter;
    std::string bad;
    // A reversed range fails the whole list, and bad receives the item that failed.
    EXPECT_FALSE(addIdFilters("262, 5-3", filter, &bad));
    EXPECT_EQ(bad, "5-3");
    EXPECT_FALSE(addIdFilters("DL", filter, &bad));
}

TEST_F(UserDatabaseTest, DuplicatesAndBadRowsAreSkippedWithTheirLines) {
    // The private contact with ID 2620001 makes that row "present". The contact named "G4ABC John"
    // blocks that name. The group with ID 2620002 blocks nothing.
    makeContacts({{"G", kCallTypeGroup, 2620002},
                  {"Old", kCallTypePrivate, 2620001},
                  {"G4ABC John", kCallTypePrivate, 1}});
    const std::string text = kHeader + kRows +
                             "3106001,W1AW,Again,,,,,\n"  // line 7: repeated in the file
                             "abc,N0ID,,,,,,\n"           // line 8
                             "99999999,BIG,,,,,,\n"       // line 9
                             "123,,,,,,,\n"               // line 10: no name
                             "124,\"open,,,,,,\n";        // line 11: malformed
    const UserImport result = import(text);
    ASSERT_FALSE(result.error);
    // A group contact with the same ID does not stand in the way.
    EXPECT_EQ(takenNames(result),
              (std::vector<std::string>{"W1AW Hiram", "DL2XYZ Eva", "DO1AA Karl, Jr"}));
    const std::vector<std::pair<std::size_t, std::string>> expected{
        {3, "IDS_USERDB_PRESENT"}, {5, "IDS_USERDB_NAME_TAKEN"}, {7, "IDS_USERDB_REPEATED"},
        {8, "IDS_USERDB_BAD_ID"},  {9, "IDS_USERDB_BAD_ID"},     {10, "IDS_USERDB_NO_NAME"},
        {11, "IDS_CSV_MALFORMED"}};
    ASSERT_EQ(result.skipped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.skipped[i].line, expected[i].first);
        EXPECT_EQ(result.skipped[i].reasonKey, expected[i].second);
    }
}

TEST_F(UserDatabaseTest, FilesWithByteOrderMarkOrCrlfRead) {
    // Columns in another order, the country last.
    const std::string text =
        "CALLSIGN,FIRST_NAME,RADIO_ID,LAST_NAME,CITY,STATE,REMARKS,COUNTRY\n"
        "DL1ABC,Hans,2620001,Muster,Berlin,,,Germany\n";
    std::string crlf = text;
    // Puts a carriage return before each newline. The search resumes at at + 2 because the newline
    // has moved one place right of the inserted '\r'.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
        crlf.insert(at, "\r");
    }
    UserFilter filter;
    filter.countries = {"Germany"};
    // One file has CRLF line ends, the other a byte-order mark before the header; both must read
    // the same row.
    for (const std::string& file : {crlf, "\xef\xbb\xbf" + text}) {
        const CodeplugImage before = image();
        writeFile(dir_ / "users.csv", file);
        const UserImport result =
            importUserDatabaseFile(image(), lang_, dir_ / "users.csv", filter);
        ASSERT_FALSE(result.error);
        ASSERT_EQ(result.taken.size(), 1u);
        EXPECT_EQ(result.taken[0].id, 2620001u);
        image() = before;
    }
}

TEST_F(UserDatabaseTest, RefusalsLeaveTheImageAsItWas) {
    const CodeplugImage before = image();
    UserFilter nowhere;
    nowhere.countries = {"Atlantis"};
    // A header without the database's columns, and empty input, are "not a database". A correct
    // header with no rows is "empty".
    const std::pair<std::string, const char*> cases[] = {
        {"ID,NAME\n1,X\n", "IDS_USERDB_NOT_DB"},
        {"", "IDS_USERDB_NOT_DB"},
        {kHeader, "IDS_USERDB_EMPTY"},
    };
    for (const auto& [text, key] : cases) {
        const UserImport result = import(text);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->messageKey, key);
    }
    // A filter that matches no row is refused as empty too.
    EXPECT_EQ(import(kHeader + kRows, nowhere).error->messageKey, "IDS_USERDB_EMPTY");
    EXPECT_EQ(importUserDatabaseFile(image(), lang_, dir_ / "none.csv", {}).error->messageKey,
              "IDS_ERR_FILE_READ");
    // None of the refusals above changed the image.
    EXPECT_TRUE(image() == before);
}

}  // namespace
}  // namespace dmrcps::test
