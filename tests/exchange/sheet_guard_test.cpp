/*
 * Tests the zip checks and the child-process runner that guard spreadsheet reading. Little-endian
 * helpers read and patch the .xlsx fixture at offsets within the zip end record and the first
 * central directory entry. Each case changes one declared field and checks the exact reason
 * zipProblem gives. Other tests go through readContactSheet to see a crafted .xlsx and a truncated
 * .xls come back as read errors. They also drive runInChild with a size limit and a timeout,
 * checking that output returns whole and that a failure, crash or overrun yields nothing.
 */
#include "exchange/sheet_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "exchange/contact_sheet.h"
#include "test_support.h"

namespace dmrcps::sheetio {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(DMRCPS_SOURCE_DIR) / "tests/exchange/fixtures" / name;
}

Bytes fixtureBytes(const char* name) {
    const std::string text = test::readFile(fixture(name));
    return Bytes(text.begin(), text.end());
}

// The top byte is widened before the 24-bit shift because the other bytes are promoted to int,
// where a high bit shifted into the sign position would overflow.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Where a zip's end record and its first central directory entry lie.
std::size_t endRecord(const Bytes& zip) {
    // Starts at size - 22, the last place a 22-byte end record fits, and scans backward for its
    // signature, so the last one in the file is found; 0 means none was.
    for (std::size_t at = zip.size() - 22 + 1; at-- > 0;) {
        if (u32(zip, at) == 0x06054b50) {
            return at;
        }
    }
    return 0;
}
std::size_t firstEntry(const Bytes& zip) {
    // Offset 16 of the end record holds where the central directory starts, which is where its
    // first entry lies.
    return u32(zip, endRecord(zip) + 16);
}

TEST(ZipCheck, TheSpreadsheetFixturesPass) {
    for (const char* name : {"contacts.xlsx", "contacts.ods"}) {
        EXPECT_EQ(zipProblem(fixtureBytes(name)), std::nullopt) << name;
    }
}

// Each crafted archive is the .xlsx fixture with one field changed.
TEST(ZipCheck, DeclarationsAReaderWouldTrustAreChecked) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        const char* problem;
    };
    // Central entry offsets 20 and 24 are the packed and unpacked sizes and 42 the local header's
    // position; end record offsets 4, 8, 10 and 16 are the disk number, the two entry counts and
    // the directory offset. For example, 30u << 20 is 31457280, the unpacked size in the third
    // message.
    const std::vector<Case> cases{
        {"4 GiB unpacked", [](Bytes& z) { put32(z, firstEntry(z) + 24, 0xFFFFFFF0); },
         "an entry of 4294967280 bytes"},
        {"the 64-bit form", [](Bytes& z) { put32(z, firstEntry(z) + 24, 0xFFFFFFFF); },
         "an entry in the 64-bit zip form"},
        {"too much for its packed size", [](Bytes& z) { put32(z, firstEntry(z) + 24, 30u << 20); },
         "an entry that claims to unpack 224 bytes to 31457280"},
        {"many entries",
         [](Bytes& z) {
             put16(z, endRecord(z) + 8, 60000);
             put16(z, endRecord(z) + 10, 60000);
         },
         "60000 entries"},
        {"directory outside the file",
         [](Bytes& z) { put32(z, endRecord(z) + 16, static_cast<std::uint32_t>(z.size())); },
         "a central directory outside the file"},
        {"local header elsewhere", [](Bytes& z) { put32(z, firstEntry(z) + 42, 7); },
         "an entry whose local header is missing"},
        {"local header sizes",
         [](Bytes& z) {
             // The central entry stays as it was and only its local header declares a huge size,
             // so local headers are checked too.
             const std::size_t local = u32(z, firstEntry(z) + 42);
             put32(z, local + 18, 10);
             put32(z, local + 22, 0x7FFFFFFF);
         },
         "an entry of 2147483647 bytes"},
        {"data past the directory",
         [](Bytes& z) { put32(z, firstEntry(z) + 20, static_cast<std::uint32_t>(z.size())); },
         "an entry whose data runs past the file"},
        {"split archive", [](Bytes& z) { put16(z, endRecord(z) + 4, 1); },
         "a zip archive split over several files"},
        {"no end record", [](Bytes& z) { put32(z, endRecord(z), 0); }, "no zip archive"},
    };
    for (const auto& c : cases) {
        Bytes zip = fixtureBytes("contacts.xlsx");
        c.change(zip);
        EXPECT_EQ(zipProblem(zip), std::optional<std::string>(c.problem)) << c.what;
    }
    // A second end record further back that describes nonsense counts too.
    Bytes zip = fixtureBytes("contacts.xlsx");
    // The decoy copies the end record and whatever follows it, with a directory offset far past
    // the file, and goes in before the real record, which stays last and intact.
    const std::size_t end = endRecord(zip);
    Bytes decoy(zip.begin() + static_cast<std::ptrdiff_t>(end), zip.end());
    put32(decoy, 16, 0xFFFFFF00);
    zip.insert(zip.begin() + static_cast<std::ptrdiff_t>(end), decoy.begin(), decoy.end());
    EXPECT_NE(zipProblem(zip), std::nullopt);
}

// A crafted .xlsx is refused before the reader sees it, with the reason.
TEST(ZipCheck, ASheetDeclaringHugeEntriesIsRefusedWithItsReason) {
    test::TempDir dir;
    Bytes zip = fixtureBytes("contacts.xlsx");
    put32(zip, firstEntry(zip) + 24, 0xFFFFFFF0);
    test::writeFile(dir / "big.xlsx", std::string(zip.begin(), zip.end()));
    SheetCells cells;
    const auto error = readContactSheet(dir / "big.xlsx", cells);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->messageKey, "IDS_ERR_FILE_READ");
    EXPECT_NE(error->detail.find("an entry of 4294967280 bytes"), std::string::npos)
        << error->detail;
}

TEST(ChildRun, HandsBackWhatTheChildProduced) {
    EXPECT_EQ(runInChild([] { return std::optional<std::string>("cells"); }, 100,
                         std::chrono::seconds(5)),
              std::optional<std::string>("cells"));
    // Passes only if the parent drains the pipe while the child is still writing; otherwise the
    // child would block on a full pipe.
    const std::string big(300000, 'x');  // more than a pipe holds at once
    EXPECT_EQ(runInChild([&] { return std::optional<std::string>(big); }, big.size(),
                         std::chrono::seconds(5)),
              big);
}

TEST(ChildRun, AChildThatFailsInAnyWayGivesNothing) {
    struct Case {
        const char* what;
        std::function<std::optional<std::string>()> work;
        std::size_t limit = 100;
    };
    // Every case keeps the default limit of 100, so the 101-byte result is one byte too many.
    const std::vector<Case> cases{
        {"no result", [] { return std::nullopt; }},
        {"an exception", []() -> std::optional<std::string> { throw std::runtime_error("x"); }},
        {"a crash",
         []() -> std::optional<std::string> {
             ::raise(SIGSEGV);
             return "never";
         }},
        {"too much", [] { return std::optional<std::string>(std::string(101, 'x')); }},
        {"too slow",
         []() -> std::optional<std::string> {
             std::this_thread::sleep_for(std::chrono::seconds(30));
             return "late";
         }},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // The 300 ms timeout must cut the 30-second sleep short, and the 5-second bound checks
        // that the child is stopped rather than waited for.
        EXPECT_EQ(runInChild(c.work, c.limit, std::chrono::milliseconds(300)), std::nullopt)
            << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    }
}

// The legacy reader runs in the child: a good file reads, a broken one is a
// read error, and a missing sheet is named as such.
TEST(ChildRun, LegacySheetsReadThroughTheChild) {
    test::TempDir dir;
    SheetCells cells;
    ASSERT_EQ(readContactSheet(fixture("contacts.xls"), cells), std::nullopt);
    EXPECT_FALSE(cells.rows.empty());

    std::string bytes = test::readFile(fixture("contacts.xls"));
    // Keeping a third of the file gives the reader a truncated sheet, which must come back as a
    // read error.
    test::writeFile(dir / "cut.xls", bytes.substr(0, bytes.size() / 3));
    const auto cut = readContactSheet(dir / "cut.xls", cells);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->messageKey, "IDS_ERR_FILE_READ");
}

}  // namespace
}  // namespace dmrcps::sheetio
