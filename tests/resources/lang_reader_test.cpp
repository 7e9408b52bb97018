/*
 * Unit tests that fix LangReader's language file syntax and the results of getString, getValue,
 * getInt, open, close and swap. The fixture writes the given bytes to a file in a temporary folder
 * and opens the reader on it. It then fetches values through a kBufferSize buffer pre-filled with
 * 'x', so a value that is not zero-terminated at exactly the returned length fails the check.
 * Several tests depend on the order of their calls, because each lookup moves the reader's cursor
 * to the section it found.
 */
#include "resources/lang_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace dmrcps {
namespace {

using test::TempDir;
using test::writeFile;

// A reader over a file with the given bytes.
class LangReaderTest : public ::testing::Test {
protected:
    // Fails the test at once if the reader cannot open the file just written.
    void openWith(std::string_view content, const char* name = "test.lng") {
        writeFile(dir_ / name, content);
        ASSERT_TRUE(reader_.open(dir_ / name));
    }

    // Pre-filling with 'x' means the strlen check fails unless the reader writes a zero right at
    // the returned length.
    std::string get(const char* section, const char* key) {
        char buffer[LangReader::kBufferSize];
        std::memset(buffer, 'x', sizeof buffer);
        const int length = reader_.getString(section, key, buffer);
        EXPECT_GE(length, 0);
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
        return std::string(buffer, static_cast<std::size_t>(length));
    }

    TempDir dir_;
    LangReader reader_;
};

TEST_F(LangReaderTest, ValuesAreTrimmedAndLoseOnePairOfEnclosingQuotes) {
    openWith(
        "[String]\n"
        "PLAIN=Hello\n"
        "  SPACED \t=   padded value\t \n"
        "QUOTED = \"  inner spaces  \"\n"
        "ONEQUOTE=\"\n"
        "HALFQUOTE=\"abc\n"
        "TWOPAIRS=\"\"x\"\"\n"
        "EMPTYQUOTES=\"\"\n"
        "SINGLEQ='abc'\n"
        "EQUALS=a=b = c\n"
        "EMPTY=\n"
        "IDS_AB=long key\n"
        "IDS_A=short key\n"
        "DUP=first\n"
        "DUP=second\n"
        "no equals sign here\n"
        "LAST=no line end");
    struct Case {
        const char* key;
        const char* expected;
    };
    // Only the outer pair of quotes goes, so TWOPAIRS keeps its inner quotes. ONEQUOTE and
    // HALFQUOTE keep their quote because no matching pair encloses the value.
    const std::vector<Case> cases = {
        {"PLAIN", "Hello"},
        {"plain", "Hello"},  // keys fold case too
        {"SPACED", "padded value"},
        {"QUOTED", "  inner spaces  "},
        {"ONEQUOTE", "\""},
        {"HALFQUOTE", "\"abc"},
        {"TWOPAIRS", "\"x\""},
        {"EMPTYQUOTES", ""},
        {"SINGLEQ", "'abc'"},  // only double quotes are stripped
        {"EQUALS", "a=b = c"},
        {"EMPTY", ""},
        {"IDS_AB", "long key"},
        {"IDS_A", "short key"},  // not the longer key that starts the same
        {"IDS_ABC", ""},
        {"IDS_", ""},
        {"DUP", "first"},
        {"LAST", "no line end"},
        {"MISSING", ""},  // never the key itself
        {"no equals sign here", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get("String", c.key), c.expected) << c.key;
    }
}

// "#K" finds nothing, because "#K=hash" is a comment line and not a key named "#K".
TEST_F(LangReaderTest, CommentAndEmptyLinesAreSkipped) {
    openWith(
        "[S]\n"
        "#K=hash\n"
        ";K=semicolon\n"
        "\n"
        "\r\n"
        "K=real\n"
        "#OTHER=x\n");
    EXPECT_EQ(get("S", "K"), "real");
    EXPECT_EQ(get("S", "#K"), "");
    EXPECT_EQ(get("S", "OTHER"), "");
}

// C is not found in String, because that section ends at the "[Next]" line.
TEST_F(LangReaderTest, CrLfLinesLoseTheirCarriageReturn) {
    openWith("[String]\r\nA=one\r\nB = \"two\" \r\n[Next]\r\nC=three\r\n");
    EXPECT_EQ(get("String", "A"), "one");
    EXPECT_EQ(get("String", "B"), "two");
    EXPECT_EQ(get("Next", "C"), "three");
    EXPECT_EQ(get("String", "C"), "");
}

// 1500 and 1200 characters both come back as 999, the quotes being removed before the cut, and
// exactly 999 is returned whole.
TEST_F(LangReaderTest, ValuesAreCutTo999Characters) {
    const std::string longText(1500, 'v');
    const std::string exact(999, 'e');
    openWith("[S]\nLONG=" + longText + "\nQUOTED=\"" + std::string(1200, 'q') +
             "\"\nEXACT=" + exact + "\n");
    EXPECT_EQ(get("S", "LONG"), std::string(999, 'v'));
    EXPECT_EQ(get("S", "QUOTED"), std::string(999, 'q'));
    EXPECT_EQ(get("S", "EXACT"), exact);
}

// Nothing after the zero byte is seen. A's value stops at "12", and B and the whole [T] section
// are absent.
TEST_F(LangReaderTest, AZeroByteEndsTheContent) {
    using namespace std::string_literals;
    openWith("[S]\nA=12\0 34\nB=2\n[T]\nC=3\n"s);
    EXPECT_EQ(get("S", "A"), "12");
    EXPECT_EQ(get("S", "B"), "");
    EXPECT_EQ(get("T", "C"), "");
}

TEST_F(LangReaderTest, SectionHeadersMatchWithoutRegardToCase) {
    openWith("[string]\nK=lower\n[RESOURCE]\n100=upper\n");
    EXPECT_EQ(get("String", "K"), "lower");
    EXPECT_EQ(get("Resource", "100"), "upper");
}

// "[A]trailing text" still counts as the header of A, because only the ']' position is checked.
TEST_F(LangReaderTest, HeaderMustCloseRightAfterTheName) {
    openWith(
        "[Abc]\nK=abc\n"
        "[A ]\nK=spaced\n"
        "[A]trailing text\nK=a\n");
    EXPECT_EQ(get("A", "K"), "a");  // not [Abc], not [A ]
    EXPECT_EQ(get("Abc", "K"), "abc");
    EXPECT_EQ(get("A ", "K"), "spaced");  // nothing is trimmed inside the brackets
}

// A line holding only "[" ends section S even though it names no section. Keys belong to their own
// section only, so T has no A.
TEST_F(LangReaderTest, ASectionEndsAtTheNextLineStartingWithABracket) {
    openWith("[S]\nA=1\n[\nB=2\n[T]\nC=3\n");
    EXPECT_EQ(get("S", "A"), "1");
    EXPECT_EQ(get("S", "B"), "");
    EXPECT_EQ(get("S", "C"), "");
    EXPECT_EQ(get("T", "A"), "");
}

TEST_F(LangReaderTest, SearchStartsAtTheSectionFoundLast) {
    // Two sections of one name tell where a search started: from the start
    // of the file the first [A] is found, from [B] on the second one.
    openWith(
        "[A]\nK=first\n"
        "[B]\nK=b\n"
        "[A]\nK=second\n");
    EXPECT_EQ(get("A", "K"), "first");
    EXPECT_EQ(get("B", "K"), "b");
    EXPECT_EQ(get("A", "K"), "second");
    EXPECT_EQ(get("A", "K"), "second");  // the cursor is on the second [A] now
    EXPECT_EQ(get("B", "K"), "b");       // found by wrapping to the start
    // A failed search leaves the cursor where it was.
    EXPECT_EQ(get("Missing", "K"), "");
    // The cursor is still on the second [A] after the miss.
    EXPECT_EQ(get("A", "K"), "second");
}

// Each lookup for a section before the cursor is found on the wrap-round pass, after the search
// from the cursor to the end fails.
TEST_F(LangReaderTest, KeysInEarlierSectionsAreFoundByWrappingAround) {
    openWith("[One]\nK=1\n[Two]\nK=2\n[Three]\nK=3\n");
    EXPECT_EQ(get("Three", "K"), "3");
    EXPECT_EQ(get("One", "K"), "1");
    EXPECT_EQ(get("Two", "K"), "2");
    EXPECT_EQ(get("One", "K"), "1");
    EXPECT_EQ(get("Three", "K"), "3");
}

// Truncating the file to zero bytes must not change the answers, for the section near the start or
// the one after the long comment line.
TEST_F(LangReaderTest, AFileChangedOnDiskAfterOpenChangesNothing) {
    openWith("[S]\nK=value\n" + std::string(20000, '#') + "\n[T]\nL=last\n");
    // Cut short in place, as an editor that saves over the file does: the
    // reader goes on with what it read at open.
    std::filesystem::resize_file(dir_ / "test.lng", 0);
    EXPECT_EQ(get("T", "L"), "last");
    EXPECT_EQ(get("S", "K"), "value");
}

TEST_F(LangReaderTest, OnlyAsciiLettersFoldInNames) {
    // UTF-8 names: the bytes of "\xC3\xA9" (e-acute) and "\xC3\x89" (E-acute)
    // compare exactly, while an ASCII letter after a three-byte character
    // still folds.
    openWith(
        "[\xC3\xA9]\nK=small\n"
        "[\xC3\x89]\nK=capital\n"
        "[\xE4\xB8\xADx]\nK=mixed\n"
        "[S]\n\xE5\xAD\x97"
        "b=key small\n");
    EXPECT_EQ(get("\xC3\xA9", "K"), "small");
    EXPECT_EQ(get("\xC3\x89", "K"), "capital");
    EXPECT_EQ(get("\xE4\xB8\xADX", "K"), "mixed");
    // A change in one byte of the three-byte character means the header no longer matches.
    EXPECT_EQ(get("\xE4\xB8\xAEx", "K"), "");
    EXPECT_EQ(get("S",
                  "\xE5\xAD\x97"
                  "B"),
              "key small");
    EXPECT_EQ(get("S",
                  "\xE5\xAD\x98"
                  "b"),
              "");
}

// Values parse as C integer literals after trimming and quote stripping: a leading 0x means hex
// and a leading 0 means octal, so "010" is 8. Parsing stops at the first character that does not
// fit, and text that does not start with a number gives 0.
TEST_F(LangReaderTest, GetIntReadsCIntegerLiterals) {
    openWith(
        "[N]\n"
        "HEX=0x1F\n"
        "UPPERHEX=0X10\n"
        "OCT=010\n"
        "DEC=42\n"
        "NEG=-7\n"
        "SPACED=  12  \n"
        "QUOTED=\"0x20\"\n"
        "TRAILING=15 apples\n"
        "TEXT=abc\n"
        "EMPTY=\n"
        "LONGZEROS=" +
        std::string(63, '0') + "5\n" + "SHORTZEROS=" + std::string(62, '0') + "5\n");
    struct Case {
        const char* key;
        long expected;
    };
    // LONGZEROS holds 63 zeros and then a 5, and only the first 63 characters count, so just zeros
    // remain and the result is 0. SHORTZEROS is 62 zeros and a 5, 63 characters in all, and reads
    // as octal 5.
    const std::vector<Case> cases = {
        {"HEX", 31},       {"UPPERHEX", 16}, {"OCT", 8},       {"DEC", 42}, {"NEG", -7},
        {"SPACED", 12},    {"QUOTED", 32},   {"TRAILING", 15}, {"TEXT", 0}, {"EMPTY", 0},
        {"MISSING", 0},    {"LONGZEROS", 0},  // only the first 63 characters count
        {"SHORTZEROS", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader_.getInt("N", c.key), c.expected) << c.key;
    }
    // Bad or missing names and a closed reader all give 0, with no separate error value.
    EXPECT_EQ(reader_.getInt("Missing", "DEC"), 0);
    EXPECT_EQ(reader_.getInt("", "DEC"), 0);
    EXPECT_EQ(reader_.getInt("N", ""), 0);
    EXPECT_EQ(reader_.getInt(nullptr, "DEC"), 0);
    EXPECT_EQ(reader_.getInt("N", nullptr), 0);
    reader_.close();
    EXPECT_EQ(reader_.getInt("N", "DEC"), 0);
}

// Splits a zero-separated list; the list must end with an empty name.
std::vector<std::string> splitList(const char* buffer, int length) {
    std::vector<std::string> names;
    int at = 0;
    while (at < length) {
        const std::string name(buffer + at);
        names.push_back(name);
        at += static_cast<int>(name.size()) + 1;
    }
    // The names must use up exactly length bytes, and buffer[length] must be the zero that closes
    // the list.
    EXPECT_EQ(at, length);
    EXPECT_EQ(buffer[length], '\0');
    return names;
}

TEST_F(LangReaderTest, ListsSectionNamesInFileOrder) {
    openWith("; intro\n[String]\nK=v\n[Resource]\n[]\n[no close\n[DCh_Power]\n0=Low\n");
    char buffer[LangReader::kBufferSize];
    const int length = reader_.getString(nullptr, nullptr, buffer);
    // sizeof expected is 27: the three names with their zeros make 26, which is the returned
    // length, and the literal's own zero closes the list. "[]" and "[no close" are not listed.
    const char expected[] = "String\0Resource\0DCh_Power\0";  // plus the literal's own zero
    ASSERT_EQ(length, static_cast<int>(sizeof expected) - 1);
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
}

TEST_F(LangReaderTest, ListsTheKeysOfOneSection) {
    openWith("[A]\nX=1\n[S]\nK1=a\n;C=x\n\n  K2 \t= b\nnoequals\n=nokey\n[T]\nK3=c\n");
    char buffer[LangReader::kBufferSize];
    // Lower-case "s" selects [S]. The comment line, the blank line, "noequals" and "=nokey" give
    // no keys, and K2 loses its blanks.
    const int length = reader_.getString("s", nullptr, buffer);
    const char expected[] = "K1\0K2\0";
    ASSERT_EQ(length, static_cast<int>(sizeof expected) - 1);
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);

    std::memset(buffer, 'x', sizeof buffer);
    // A missing section yields 0 and an empty list, written as two zeros.
    EXPECT_EQ(reader_.getString("Missing", nullptr, buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
}

TEST_F(LangReaderTest, ListsStopBeforeExceeding1000Bytes) {
    // 111 names of 8 characters fill 999 bytes, the closing zero the 1000th.
    std::string content;
    std::string keys = "[Keys]\n";
    for (int i = 0; i < 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Sec%05d", i);
        content += std::string("[") + name + "]\n";
        keys += std::string(name) + "=v\n";
    }
    // A short name after the limit is not slipped in: the list is a prefix.
    content += "[X]\n";
    openWith(content + keys + "X=v\n");

    struct Guarded {
        char buffer[LangReader::kBufferSize];
        char guard[16];
    } g{};
    // Filling with 0x7F lets the guard bytes reveal any write past the buffer.
    std::memset(&g, 0x7F, sizeof g);
    for (const char* section : {static_cast<const char*>(nullptr), "Keys"}) {
        const int length = reader_.getString(section, nullptr, g.buffer);
        // Each 8-character name takes 9 bytes with its zero, so 111 names take 999 bytes. A 112th
        // would need 1008 bytes, and the short X, coming after it in the file, is not listed
        // either.
        ASSERT_EQ(length, 999);
        const std::vector<std::string> names = splitList(g.buffer, length);
        ASSERT_EQ(names.size(), 111U);
        EXPECT_EQ(names.front(), "Sec00000");
        EXPECT_EQ(names.back(), "Sec00110");
        for (char c : g.guard) {
            ASSERT_EQ(c, 0x7F);
        }
    }
}

TEST_F(LangReaderTest, ReturnCodes) {
    char buffer[LangReader::kBufferSize];
    // Closed.
    buffer[0] = 'x';
    EXPECT_EQ(reader_.getString("S", "K", buffer), LangReader::kNotOpen);
    EXPECT_EQ(buffer[0], '\0');
    // A null buffer on a closed reader reports kNotOpen, but on an open reader kBadArgument, so
    // the open state is checked before the arguments.
    EXPECT_EQ(reader_.getString("S", "K", nullptr), LangReader::kNotOpen);
    EXPECT_EQ(reader_.getString(nullptr, nullptr, buffer), LangReader::kNotOpen);
    EXPECT_EQ(reader_.getValue("S", "K", buffer), LangReader::kNotOpen);

    openWith("[S]\nK=v\n");
    struct Case {
        const char* section;
        const char* key;
        char* buffer;
        int expected;
    };
    // A found value returns its length, 1 for "v", and a missing key returns 0.
    const std::vector<Case> cases = {
        {"S", "K", nullptr, LangReader::kBadArgument},
        {"", "K", buffer, LangReader::kBadArgument},
        {"S", "", buffer, LangReader::kBadArgument},
        {"", nullptr, buffer, LangReader::kBadArgument},
        {"S", "K", buffer, 1},
        {"S", "Nope", buffer, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader_.getString(c.section, c.key, c.buffer), c.expected)
            << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
    }
    EXPECT_EQ(reader_.getValue("", "K", buffer), LangReader::kBadArgument);
    EXPECT_EQ(reader_.getValue("S", "", buffer), LangReader::kBadArgument);
    EXPECT_EQ(reader_.getValue("S", "K", nullptr), LangReader::kBadArgument);
    // Names given as views need no terminator.
    EXPECT_EQ(reader_.getValue(std::string_view("SX", 1), std::string_view("KX", 1), buffer), 1);
    EXPECT_STREQ(buffer, "v");
}

TEST_F(LangReaderTest, OpenReplacesTheFileAndFailureLeavesTheReaderClosed) {
    openWith("[S]\nK=one\n[T]\nK=t\n", "one.lng");
    EXPECT_EQ(get("T", "K"), "t");
    // Opening two.lng drops one.lng entirely, so T is no longer found.
    openWith("[S]\nK=two\n", "two.lng");
    EXPECT_EQ(get("S", "K"), "two");
    EXPECT_EQ(get("T", "K"), "");

    // A failed open leaves the reader closed and does not keep the file it had before.
    EXPECT_FALSE(reader_.open(dir_ / "missing.lng"));
    EXPECT_FALSE(reader_.isOpen());
    char buffer[LangReader::kBufferSize];
    EXPECT_EQ(reader_.getString("S", "K", buffer), LangReader::kNotOpen);

    EXPECT_FALSE(reader_.open(dir_.path()));  // a folder is no language file
    EXPECT_FALSE(reader_.isOpen());

    reader_.close();
    reader_.close();  // closing a closed reader does nothing
    EXPECT_FALSE(reader_.isOpen());
}

TEST_F(LangReaderTest, AnEmptyFileOpensWithNothingInIt) {
    // An empty file opens, lists no sections with length 0 and gives empty values.
    openWith("");
    EXPECT_TRUE(reader_.isOpen());
    EXPECT_EQ(get("S", "K"), "");
    char buffer[LangReader::kBufferSize];
    EXPECT_EQ(reader_.getString(nullptr, nullptr, buffer), 0);
    EXPECT_EQ(reader_.getInt("S", "K"), 0);
}

TEST_F(LangReaderTest, SwapExchangesTheOpenFiles) {
    openWith("[S]\nK=mine\n", "mine.lng");
    writeFile(dir_ / "other.lng", "[S]\nK=other\n");
    LangReader other;
    ASSERT_TRUE(other.open(dir_ / "other.lng"));
    // After the swap, each reader answers from the file the other had opened; "mine" returns its
    // length of 4.
    reader_.swap(other);
    EXPECT_EQ(get("S", "K"), "other");
    char buffer[LangReader::kBufferSize];
    EXPECT_EQ(other.getString("S", "K", buffer), 4);
    EXPECT_STREQ(buffer, "mine");
}

}  // namespace
}  // namespace dmrcps
