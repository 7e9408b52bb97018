/*
 * Checks that import results become preview text for the user. fillArguments fills numbered
 * placeholders, and the channel and contact preview builders turn taken and skipped records into
 * rows, a summary and a line counting the rows not listed. Every text comes from the language
 * strings written in SetUp.
 */
#include "editors/import_preview.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace dmrcps::test {
namespace {

class ImportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "t.lng",
                  "[String]\n"
                  "IDS_PREVIEW_SUMMARY=Taken: %1. Skipped: %2.\n"
                  "IDS_PREVIEW_TAKEN=taken\n"
                  "IDS_PREVIEW_SKIPPED=skipped: %1\n"
                  "IDS_PREVIEW_MORE=%1 more\n"
                  "IDS_CHIRP_MODE=no such mode\n"
                  "IDS_CHIRP_NAME_CUT=cut to\n"
                  "IDS_CHIRP_EMPTY=Nothing to take.\n"
                  "IDS_USERDB_SUMMARY=%1 rows, %2 taken, %3 skipped, %4 not matching, %5 over\n");
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
    }
    TempDir dir_;
    LangReader lang_;
};

TEST_F(ImportPreviewTest, ArgumentsFillTheirPlaces) {
    // Placeholders count from 1. A % with no digit after it stays as typed.
    EXPECT_EQ(fillArguments("%2 of %1, 100%", {"a", "b"}), "b of a, 100%");
    // A placeholder with no matching argument is left in the text.
    EXPECT_EQ(fillArguments("%3 stays", {"a"}), "%3 stays");
}

TEST_F(ImportPreviewTest, ChannelRowsShowWhatWasTakenAndWhy) {
    ChannelImport result;
    // The entry column shows the record's second number plus one (4 gives "5"). Each note appends
    // its text with the value in brackets.
    result.taken.push_back({2, 4, "Long name", {{2, "IDS_CHIRP_NAME_CUT", "Long name"}}});
    result.skipped.push_back({3, "IDS_CHIRP_MODE", "AM"});
    // The summary uses skippedCount rather than the number of listed records. The more line
    // reports 5 − 1 = 4 skipped rows that are not listed.
    result.skippedCount = 5;
    const ImportPreview preview = channelImportPreview(result, lang_);
    EXPECT_TRUE(preview.canImport);
    EXPECT_EQ(preview.summary, "Taken: 1. Skipped: 5.");
    ASSERT_EQ(preview.rows.size(), 2u);
    EXPECT_EQ(preview.rows[0].line, "2");
    EXPECT_EQ(preview.rows[0].entry, "5: Long name");
    EXPECT_EQ(preview.rows[0].result, "taken; cut to (Long name)");
    EXPECT_FALSE(preview.rows[0].skipped);
    EXPECT_EQ(preview.rows[1].entry, "");
    EXPECT_EQ(preview.rows[1].result, "skipped: no such mode (AM)");
    EXPECT_TRUE(preview.rows[1].skipped);
    EXPECT_EQ(preview.more, "4 more");

    ChannelImport refused;
    // When the import carries an error, the summary is the error's text, there are no rows, and
    // import is not offered.
    refused.error = SheetError{"IDS_CHIRP_EMPTY", {}};
    const ImportPreview none = channelImportPreview(refused, lang_);
    EXPECT_FALSE(none.canImport);
    EXPECT_EQ(none.summary, "Nothing to take.");
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(ImportPreviewTest, ContactRowsNameTheId) {
    UserImport result;
    result.rows = 10;
    result.unmatched = 7;
    result.overLimit = 2;
    result.taken.push_back({4, 1, 2620001, "DL1ABC Hans"});
    const ImportPreview preview = contactImportPreview(result, lang_);
    // The five placeholders take the row count, the taken count, the skipped count, the
    // non-matching count and the over-limit count in that order.
    EXPECT_EQ(preview.summary, "10 rows, 1 taken, 0 skipped, 7 not matching, 2 over");
    ASSERT_EQ(preview.rows.size(), 1u);
    // A taken contact shows its name followed by its ID in brackets. With nothing left unlisted,
    // the more line is empty.
    EXPECT_EQ(preview.rows[0].entry, "DL1ABC Hans (ID 2620001)");
    EXPECT_TRUE(preview.more.empty());
}

}  // namespace
}  // namespace dmrcps::test
