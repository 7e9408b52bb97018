/*
 * Tests the quick text table: up to 20 records of 129 bytes from 0xa010, each a length byte and a
 * 128-byte text field, with the count at 0xa000. Reading repairs the count and clamps the length.
 * setText writes the length and text and clears the rest of the field, and an empty text takes the
 * first unused 'Message N' name. Add and remove keep the in-use records packed from index 0. Each
 * test runs on the image_ and lang_ of the shared digital-lists fixture.
 */
#include "codeplug/quick_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using QuickTextsTest = test::DigitalListsTest;

// Writes a length byte and raw characters with no clamping or clearing, so tests can create stored
// states the setters never produce.
void storeRaw(CodeplugImage& image, std::size_t i, std::uint8_t length, std::string_view text) {
    const std::size_t at = regions::quickTextOffset(i);
    image.setU8(at, length);
    for (std::size_t b = 0; b < text.size(); ++b) {
        image.setU8(at + 1 + b, static_cast<std::uint8_t>(text[b]));
    }
}

TEST_F(QuickTextsTest, RecordsFollowEachOther) {
    EXPECT_EQ(QuickTextTable(image_).at(0).offset(), 0xa010U);
    // (0xa9a3 - 0xa010) / 19 = 129, one length byte plus the 128-byte text.
    EXPECT_EQ(QuickTextTable(image_).at(19).offset(), 0xa9a3U);
}

TEST_F(QuickTextsTest, TextReadsUpToItsLengthWhichIsClampedTo128) {
    const struct {
        std::uint8_t length;
        std::string stored;
        std::string shown;
    } cases[] = {
        {3, "Hello", "Hel"},
        {5, "Hello", "Hello"},
        {0, "Hello", ""},
        {9, std::string("Hi\0there", 8), "Hi"},
        {200, std::string(128, 'a'), std::string(128, 'a')},
        {129, std::string(128, 'b'), std::string(128, 'b')},
        {5, "\xffHello", ""},
    };
    const QuickTextRecord text = QuickTextTable(image_).at(4);
    for (const auto& c : cases) {
        // Clearing all 129 bytes before each case keeps a longer earlier text from showing
        // through.
        image_.fill(text.offset(), 129, 0);
        storeRaw(image_, 4, c.length, c.stored);
        EXPECT_EQ(text.text(), c.shown) << int(c.length);
        EXPECT_LE(text.length(), 128U);
    }
    // length() clamps as well: a stored 255 reads as 128.
    image_.setU8(text.offset(), 255);
    EXPECT_EQ(text.length(), 128U);
}

TEST_F(QuickTextsTest, SetTextStoresLengthAndClearsTheField) {
    const QuickTextTable table(image_);
    table.setCount(3);
    const QuickTextRecord text = table.at(1);
    const std::string full(128, 'x');
    // A 128-character text fills the field to its last byte at offset + 128, with the length 0x80
    // and no room for a terminator.
    text.setText(full, lang_);
    EXPECT_EQ(image_.u8(text.offset()), 0x80);
    EXPECT_EQ(image_.u8(text.offset() + 128), 'x');  // no terminator
    EXPECT_EQ(text.text(), full);

    text.setText(std::string(140, 'y'), lang_);  // cut to the field
    EXPECT_EQ(image_.u8(text.offset()), 0x80);
    EXPECT_EQ(text.text(), std::string(128, 'y'));

    // Record 2 gets its own text first, so the checks below show that rewriting record 1 with a
    // shorter text zeroes only record 1's field.
    table.at(2).setText("other", lang_);
    text.setText("Hi", lang_);
    EXPECT_EQ(image_.u8(text.offset()), 2);
    EXPECT_EQ(image_.u8(text.offset() + 3), 0);  // the old text is gone
    EXPECT_EQ(image_.u8(text.offset() + 128), 0);
    EXPECT_EQ(table.at(2).text(), "other");
    EXPECT_EQ(image_.u8(table.at(2).offset()), 5);
}

// Counts outside 1 to 20 read as 1, and the repair is written back. setCount clamps instead,
// storing 25 as 20 and 0 as 1.
TEST_F(QuickTextsTest, CountIsRepairedWhenRead) {
    const struct {
        std::uint8_t stored;
        std::size_t read;
    } cases[] = {{0, 1}, {1, 1}, {20, 20}, {21, 1}, {255, 1}, {7, 7}};
    for (const auto& c : cases) {
        image_.setU8(0xa000, c.stored);
        EXPECT_EQ(QuickTextTable(image_).count(), c.read) << int(c.stored);
        EXPECT_EQ(image_.u8(0xa000), c.read) << int(c.stored);
    }
    QuickTextTable(image_).setCount(25);
    EXPECT_EQ(image_.u8(0xa000), 20);
    QuickTextTable(image_).setCount(0);
    EXPECT_EQ(image_.u8(0xa000), 1);
}

// Names of records beyond the count are ignored, so 'Message 2' is free although record 5 holds
// it. Its stored length is 9, one for each character.
TEST_F(QuickTextsTest, EmptyTextBecomesFirstFreeDefaultBelowTheCount) {
    const QuickTextTable table(image_);
    table.setCount(3);
    table.at(0).setText("Message 1", lang_);
    table.at(1).setText("Message 3", lang_);
    table.at(5).setText("Message 2", lang_);  // beyond the count
    table.at(2).setText("", lang_);
    EXPECT_EQ(table.at(2).text(), "Message 2");
    EXPECT_EQ(image_.u8(table.at(2).offset()), 9);
    // A typed text may repeat another.
    table.at(2).setText("Message 1", lang_);
    EXPECT_EQ(table.at(2).text(), "Message 1");
}

TEST_F(QuickTextsTest, NewImageHasOneDefaultText) {
    image_.setU8(0xa000, 9);
    // The stored count 9 is reset to 1, and record 0 gets the first default text.
    buildQuickTextDefaults(image_, {}, lang_);
    EXPECT_EQ(image_.u8(0xa000), 1);
    EXPECT_EQ(image_.u8(0xa010), 9);
    EXPECT_EQ(QuickTextTable(image_).at(0).text(), "Message 1");
}

// Each add returns the new index and gives the record the next default name. Remove shifts later
// records down, and it refuses an index at or beyond the count and the last remaining record.
TEST_F(QuickTextsTest, AddAndRemoveKeepTheTextsContiguous) {
    buildQuickTextDefaults(image_, {}, lang_);
    EXPECT_EQ(addQuickTextRecord(image_, lang_), 1U);
    EXPECT_EQ(addQuickTextRecord(image_, lang_), 2U);
    const QuickTextTable table(image_);
    EXPECT_EQ(table.count(), 3U);
    EXPECT_EQ(table.at(2).text(), "Message 3");

    ASSERT_TRUE(removeQuickTextRecord(image_, 0));
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(table.at(0).text(), "Message 2");
    EXPECT_EQ(table.at(1).text(), "Message 3");
    EXPECT_FALSE(removeQuickTextRecord(image_, 2));
    ASSERT_TRUE(removeQuickTextRecord(image_, 1));
    EXPECT_FALSE(removeQuickTextRecord(image_, 0));  // one text stays
    EXPECT_EQ(table.at(0).text(), "Message 2");

    // With all 20 records in use, add reports nullopt.
    table.setCount(20);
    EXPECT_EQ(addQuickTextRecord(image_, lang_), std::nullopt);
}

}  // namespace
}  // namespace dmrcps
