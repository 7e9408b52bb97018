/*
 * Verifies the address map of the codeplug image with three tests. The first spot-checks where
 * record i of each table starts. The second sweeps every record of every table to prove that no
 * two overlap and that none covers a page's block tag. The third checks that an index one past a
 * table's capacity throws. kTables ties each offset function to its record count and record size,
 * and the last two tests walk it, so a new table is covered only once it is listed there.
 */
#include "image/regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/codeplug_image.h"

namespace dmrcps {
namespace {

using namespace regions;

// One expected start address; table is only a label in failure messages.
struct OffsetCase {
    const char* table;
    std::size_t (*offset)(std::size_t);
    std::size_t index;
    std::size_t expected;
};

// Cases sit where a table moves from one area to another: channel 83 is at 0x3010 + 48 * 83 =
// 0x3fa0, and channel 84 starts again at 0xf000.
TEST(Regions, RecordOffsets) {
    const OffsetCase cases[] = {
        {"channel", channelOffset, 0, 0x3010},
        {"channel", channelOffset, 83, 0x3010 + 48 * 83},
        {"channel", channelOffset, 84, 0xf000},
        {"channel", channelOffset, 168, 0xf000 + 48 * 84},
        {"channel", channelOffset, 169, 0x10000},
        {"channel", channelOffset, 1023, 0x1a0c0},
        {"channel", channelOffset, 1024, 0x1bf9f},
        {"channel", channelOffset, 1025, 0x1bfcf},
        {"channel name", channelNameOffset, 0, 0x4000},
        {"channel name", channelNameOffset, 371, 0x4000 + 11 * 371},
        {"channel name", channelNameOffset, 372, 0x1c000},
        {"channel name", channelNameOffset, 744, 0x1d000},
        {"channel contact", channelContactOffset, 0, 0x1e000},
        {"channel contact", channelContactOffset, 1023, 0x1e7fe},
        {"channel contact", channelContactOffset, 1024, 0x1effa},
        {"channel contact", channelContactOffset, 1025, 0x1effc},
        {"one-touch", oneTouchOffset, 4, 0x5314},
        {"key contact slot", keyContactSlotOffset, 14, 0x1e81c},
        {"GPS", gpsOffset, 15, 0x55f0},
        {"zone", zoneOffset, 0, 0x6010},
        {"zone", zoneOffset, 13, 0x6010 + 274 * 13},
        {"zone", zoneOffset, 14, 0x2b000},
        {"zone", zoneOffset, 28, 0x2c000},
        {"zone", zoneOffset, 249, 0x3b000 + 274 * 11},
        {"contact", contactOffset, 0, 0x1f000},
        {"contact", contactOffset, 169, 0x1f000 + 24 * 169},
        {"contact", contactOffset, 170, 0x20000},
        {"contact", contactOffset, 799, 0x23000 + 24 * 119},
        {"RX group list", rxGroupOffset, 13, 0x8010 + 109 * 13},
        {"RX group list", rxGroupOffset, 14, 0xc000},
        {"RX group list", rxGroupOffset, 31, 0xc000 + 109 * 17},
        {"DMR emergency", dmrEmergencyOffset, 7, 0x8620 + 140},
        {"analog emergency", analogEmergencyOffset, 3, 0x8790},
        {"encryption key", encryptionKeyOffset, 15, 0x8800 + 23 * 15},
        {"2-tone system", twoToneSystemOffset, 14, 0x9010 + 65 * 14},
        {"2-tone list", twoToneListOffset, 31, 0x9400 + 40 * 31},
        {"quick text", quickTextOffset, 19, 0xa010 + 129 * 19},
        {"scan list", scanListOffset, 0, 0xb001},
        {"scan list", scanListOffset, 31, 0xb001 + 57 * 31},
        {"DTMF system", dtmfSystemOffset, 3, 0xe100},
        {"phone list", phoneListOffset, 73, 0xeff0 - 48},
        {"5-tone contact", fiveToneContactOffset, 91, 0x26010 + 44 * 91},
        {"5-tone contact", fiveToneContactOffset, 92, 0x27000},
        {"5-tone contact", fiveToneContactOffset, 199, 0x28000 + 44 * 15},
        {"5-tone status", fiveToneStatusOffset, 99, 0x29010 + 40 * 99},
        {"5-tone status", fiveToneStatusOffset, 100, 0x2a000},
        {"5-tone status", fiveToneStatusOffset, 199, 0x2a000 + 40 * 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.offset(c.index), c.expected) << c.table << " " << c.index;
    }
}

// A record spans the half-open range [offset(i), offset(i) + size), and records is how many
// indexes the sweep visits.
struct Table {
    const char* name;
    std::size_t (*offset)(std::size_t);
    std::size_t records;
    std::size_t size;
};

// Channel names are counted with kChannelCapacity, while channel records and channel contacts use
// kChannelRecords.
const Table kTables[] = {
    {"channel", channelOffset, kChannelRecords, kChannelSize},
    {"channel name", channelNameOffset, kChannelCapacity, kChannelNameSize},
    {"channel contact", channelContactOffset, kChannelRecords, 2},
    {"one-touch", oneTouchOffset, kOneTouchCount, kOneTouchSize},
    {"key contact slot", keyContactSlotOffset, kKeyContactSlots, 2},
    {"GPS", gpsOffset, kGpsCapacity, kGpsSize},
    {"zone", zoneOffset, kZoneCapacity, kZoneSize},
    {"contact", contactOffset, kContactCapacity, kContactSize},
    {"RX group list", rxGroupOffset, kRxGroupCapacity, kRxGroupSize},
    {"DMR emergency", dmrEmergencyOffset, kDmrEmergencyCapacity, kDmrEmergencySize},
    {"analog emergency", analogEmergencyOffset, kAnalogEmergencyCapacity, kAnalogEmergencySize},
    {"encryption key", encryptionKeyOffset, kEncryptionKeyCapacity, kEncryptionKeySize},
    {"2-tone system", twoToneSystemOffset, kTwoToneSystemCapacity, kTwoToneSystemSize},
    {"2-tone list", twoToneListOffset, kTwoToneListCapacity, kTwoToneListSize},
    {"quick text", quickTextOffset, kQuickTextCapacity, kQuickTextSize},
    {"scan list", scanListOffset, kScanListCapacity, kScanListSize},
    {"DTMF system", dtmfSystemOffset, kDtmfSystemCapacity, kDtmfSystemSize},
    {"phone list", phoneListOffset, kPhoneListCapacity, kPhoneListSize},
    {"5-tone contact", fiveToneContactOffset, kFiveToneContactCapacity, kFiveToneContactSize},
    {"5-tone status", fiveToneStatusOffset, kFiveToneStatusCapacity, kFiveToneStatusSize},
};

// The radio keeps a block tag in the last byte of every page from page 2
// on, page 36 excepted: no record may cover one, and no two records of any
// tables may share a byte.
TEST(Regions, RecordsNeitherOverlapNorCoverBlockTags) {
    // Half-open byte range of one record, with a label for messages.
    struct Span {
        std::size_t begin, end;
        std::string what;
    };
    std::vector<Span> spans;
    for (const auto& t : kTables) {
        for (std::size_t i = 0; i < t.records; ++i) {
            const std::size_t begin = t.offset(i);
            const std::size_t end = begin + t.size;
            // ASSERT ends the whole test on the first record past the image, because the page walk
            // below would then reach pages outside it.
            ASSERT_LE(end, kImageSize) << t.name << " " << i;
            // Visits each page from that of the first byte to that of the last byte (end - 1); a
            // 48-byte record starting at 2 * kPageSize - 8 visits pages 1 and 2.
            for (std::size_t page = begin / kPageSize; page <= (end - 1) / kPageSize; ++page) {
                const std::size_t tag = page * kPageSize + kPageSize - 1;
                // A record may freely use the last byte of pages 0, 1 and 36.
                const bool tagged = page >= 2 && page != 36;
                EXPECT_FALSE(tagged && begin <= tag && tag < end)
                    << t.name << " " << i << " covers the block tag of page " << page;
            }
            // Every record of every table goes into one list, so overlaps between different tables
            // are caught too.
            spans.push_back({begin, end, std::string(t.name) + " " + std::to_string(i)});
        }
    }
    // After sorting by start, any two overlapping spans imply an overlapping adjacent pair, so one
    // pass over neighbours finds every overlap.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        // An end equal to the next begin means the records touch but share no byte.
        EXPECT_LE(spans[i - 1].end, spans[i].begin)
            << spans[i - 1].what << " overlaps " << spans[i].what;
    }
}

TEST(Regions, IndexesBeyondATableAreRefused) {
    for (const auto& t : kTables) {
        // Index == records is the first index past each table, and every offset function must
        // throw out_of_range for it.
        EXPECT_THROW(t.offset(t.records), std::out_of_range) << t.name;
    }
}

}  // namespace
}  // namespace dmrcps
