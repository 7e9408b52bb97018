/*
 * Tests the CSV record reader and writer, and the text-file writer used for CSV exports. readAll
 * feeds a string through csv::RecordReader and captures, after each next() call, the fields
 * together with the reader's line() and malformed() state. Each test can then check where a record
 * began and whether it was flagged. The last tests check quoting on output, that splitRecord
 * parses record's output back to the same fields, and how writeTextFile treats a fifo versus a
 * regular file.
 */
#include "exchange/csv_reader.h"
#include "exchange/sheet_io.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace dmrcps::test {
namespace {

using Fields = std::vector<std::string>;

struct Read {
    std::size_t line;
    bool malformed;
    Fields fields;
};

// line() and malformed() are read right after next() returns true, so they describe the record
// just read; the reused fields vector is copied into each entry.
std::vector<Read> readAll(const std::string& text) {
    std::istringstream in(text);
    csv::RecordReader reader(in);
    std::vector<Read> out;
    Fields fields;
    while (reader.next(fields)) {
        out.push_back({reader.line(), reader.malformed(), fields});
    }
    return out;
}

TEST(CsvReaderTest, ReadsQuotedFieldsOverLineEndsWithTheirStartingLine) {
    const auto records = readAll("a,\"b,c\",\"say \"\"hi\"\"\"\n\"two\nlines\",x\nlast,\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (Fields{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[1].fields, (Fields{"two\nlines", "x"}));
    EXPECT_EQ(records[2].line, 4u);
    // The trailing comma gives a final empty field rather than being dropped.
    EXPECT_EQ(records[2].fields, (Fields{"last", ""}));
}

TEST(CsvReaderTest, ByteOrderMarkAndCrlfAreDropped) {
    const auto records = readAll("\xef\xbb\xbfName,Id\r\n\"x\r\ny\",1\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (Fields{"Name", "Id"}));
    EXPECT_EQ(records[1].fields, (Fields{"x\ny", "1"}));
}

TEST(CsvReaderTest, MalformedRecordsAreMarkedAndReadingGoesOn) {
    // Records 2 and 3 are malformed in two ways, a quote inside an unquoted field and text after a
    // closing quote; the last record opens a quote that the input never closes.
    const auto records = readAll("ok,1\nbad\"quote,2\n\"closed\"trail,3\nfine,4\n\"open,5\n");
    ASSERT_EQ(records.size(), 5u);
    EXPECT_FALSE(records[0].malformed);
    EXPECT_TRUE(records[1].malformed);
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_TRUE(records[2].malformed);
    EXPECT_EQ(records[3].fields, (Fields{"fine", "4"}));
    EXPECT_TRUE(records[4].malformed);
    EXPECT_EQ(records[4].line, 5u);
}

TEST(CsvReaderTest, AnUnclosedQuoteTakesNoMoreThanTheRecordLimit) {
    std::string text = "\"never closed\n";
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i) {
        text += line + "\n";
    }
    text += "after,1\n";
    const auto records = readAll(text);
    // Only a lower bound is checked, because how many records the leftover lines make depends on
    // kMaxRecordBytes; what matters is that the record after them still reads.
    ASSERT_GE(records.size(), 2u);
    EXPECT_TRUE(records.front().malformed);
    EXPECT_EQ(records.back().fields, (Fields{"after", "1"}));
}

TEST(CsvReaderTest, AnOverlongLineIsOneMalformedRecord) {
    const auto records = readAll(std::string(csv::kMaxRecordBytes + 10, 'x') + "\nafter,1");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].malformed);
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[1].fields, (Fields{"after", "1"}));
}

TEST(CsvReaderTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // Only fields holding a comma or a quote are wrapped, an inner quote is doubled, and an empty
    // field stays bare.
    EXPECT_EQ(csv::record({"a", "b,c", "d\"e", ""}), "a,\"b,c\",\"d\"\"e\",");
    Fields back;
    ASSERT_TRUE(csv::splitRecord(csv::record({"a", "b,c", "d\"e", ""}), back));
    EXPECT_EQ(back, (Fields{"a", "b,c", "d\"e", ""}));
}

}  // namespace
}  // namespace dmrcps::test

namespace dmrcps::test {
namespace {

// A text file (a CSV export) is written as a data file is: a special file
// in its place is refused and left alone, a regular one replaced whole.
TEST(TextFileWrite, ARegularFileIsReplacedAndASpecialOneRefused) {
    TempDir dir;
    const auto fifo = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // As the two expectations show, the result is true when the fifo is refused and false when the
    // regular file is written; the fifo is still a fifo afterwards.
    EXPECT_TRUE(sheetio::writeTextFile(fifo, "a,b\n"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    const auto file = dir / "out.csv";
    // The old content is longer than the new, so a leftover tail would show if the file were
    // overwritten in place instead of replaced whole.
    writeFile(file, "old content that is longer\n");
    EXPECT_FALSE(sheetio::writeTextFile(file, "a,b\n"));
    EXPECT_EQ(readFile(file), "a,b\n");
}

}  // namespace
}  // namespace dmrcps::test
