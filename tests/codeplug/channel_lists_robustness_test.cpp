// The channel, zone, scan list and emergency rules over images of any
// content: every stored count and number is clamped before it is used, so
// nothing throws (the image throws on any access outside itself), the page
// tags stay untouched and what the rules leave is consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "channel_lists_fixture.h"
#include "codeplug/channels.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/scan_lists.h"
#include "codeplug/zones.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

// Selects the image content each test starts from: Zero keeps the fixture's zeroed image, Ones
// fills it with 0xff, and each Random value seeds its own generator, so the three random images
// differ but repeat from run to run.
enum class Content { Random1, Random2, Random3, Zero, Ones };

// Runs the four normalisation passes over one image with the same optional deletion, in the order
// channels, zones, DMR emergency systems, scan lists; the tests check only the combined result.
void normaliseMine(CodeplugImage& image, const OptionalDeletion& deletion) {
    normaliseChannels(image, deletion);
    normaliseZones(image, deletion);
    normaliseDmrEmergency(image, deletion);
    normaliseScanLists(image, deletion);
}

// Collects the last byte of each page from page 2 up to kPageCount - 1, except page 36; for page 2
// that is the byte at 3 * kPageSize - 1. Comparing the vectors before and after a call shows
// whether any of these bytes was written.
std::vector<std::uint8_t> pageTags(const CodeplugImage& image) {
    std::vector<std::uint8_t> tags;
    for (std::size_t page = 2; page < kPageCount; ++page) {
        if (page != 36) {
            tags.push_back(image.u8(page * kPageSize + kPageSize - 1));
        }
    }
    return tags;
}

class ChannelListsRobustness : public test::ChannelListsTest,
                               public ::testing::WithParamInterface<Content> {
protected:
    void SetUp() override {
        test::ChannelListsTest::SetUp();
        switch (GetParam()) {
            case Content::Zero:
                break;
            case Content::Ones:
                image_.fill(0, kImageSize, 0xff);
                break;
            default: {
                // The enumerator value plus 101 seeds the generator, giving each Random content a
                // fixed, distinct seed.
                std::mt19937 rng(static_cast<unsigned>(GetParam()) + 101);
                for (auto& b : image_.all()) {
                    b = static_cast<std::uint8_t>(rng());
                }
                // Random counts are mostly out of range (and so taken as 1);
                // give some tables plausible counts so the rules see many
                // records, and some channels group contacts to revert to.
                image_.setU16le(regions::kChannelCount, 700);
                image_.setU8(regions::kZoneCount, 200);
                image_.setU8(regions::kScanListCount, 30);
                // Covers contact records 0, 3, 6 up to 798, which is 267 records.
                for (std::size_t k = 0; k < 800; k += 3) {
                    image_.setU8(regions::contactOffset(k) + 22, 4);
                }
            }
        }
    }

    // What the rules promise after a run over the whole image.
    void expectConsistent() {
        // The channel count must come back within 1 to 1024; the zone, scan list and revert checks
        // below bound channel numbers by it.
        const std::size_t channels = ChannelTable(image_).count();
        ASSERT_GE(channels, 1U);
        ASSERT_LE(channels, 1024U);
        for (std::size_t i = 0; i < channels; ++i) {
            const ChannelRecord ch(image_, i);
            ASSERT_LE(ch.scanList(), 32U) << i;
            // Each record below the count must keep the pairwise rules: no talk-around on a
            // receive-only channel, no alarm acknowledge unless indication is on and the channel
            // can transmit, no signalling systems without a signalling type, no monitor squelch
            // mode without a receive tone.
            ASSERT_FALSE(ch.rxOnly() && ch.talkAround()) << i;
            ASSERT_FALSE(ch.emergencyAlarmAck() && (ch.rxOnly() || !ch.emergencyAlarmIndication()))
                << i;
            if (ch.signallingType() == kSignallingNone) {
                ASSERT_EQ(ch.rxSignallingSystem() + ch.txSignallingSystem(), 0U) << i;
            }
            if (!ch.hasRxTone()) {
                ASSERT_EQ(ch.monitorSquelchMode(), 0U) << i;
            }
        }

        const ZoneTable zones(image_);
        const std::size_t zoneCount = zones.count();
        ASSERT_GE(zoneCount, 1U);
        ASSERT_LE(zoneCount, 250U);
        // Both member lists of every zone hold 1 to 64 entries, none numbered above the channel
        // count.
        for (std::size_t z = 0; z < zoneCount; ++z) {
            for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
                const ZoneRecord zone = zones.at(z);
                const unsigned n = zone.memberCount(list);
                ASSERT_GE(n, 1U);
                ASSERT_LE(n, 64U);
                for (std::size_t m = 0; m < n; ++m) {
                    ASSERT_LE(zone.member(list, m), channels) << z << " " << m;
                }
            }
        }

        const ScanListTable scans(image_);
        const std::size_t scanCount = scans.count();
        ASSERT_GE(scanCount, 1U);
        ASSERT_LE(scanCount, 32U);
        for (std::size_t s = 0; s < scanCount; ++s) {
            const ScanListRecord list = scans.at(s);
            const unsigned n = list.entryCount();
            ASSERT_LE(n, 16U);
            for (std::size_t e = 0; e < n; ++e) {
                ASSERT_LE(list.entry(e), channels);
            }
            // The two little-endian words at bytes 17 and 19 of each scan list record are bounded
            // by 1024 as well.
            ASSERT_LE(image_.u16le(list.offset() + 17), 1024U);
            ASSERT_LE(image_.u16le(list.offset() + 19), 1024U);
        }

        const auto eligible = eligibleDmrRevertChannels(image_);
        const std::size_t dmrCount = DmrEmergencyTable(image_).count();
        ASSERT_GE(dmrCount, 1U);
        ASSERT_LE(dmrCount, 8U);
        // All eight DMR emergency records are checked, not only those below the count: each revert
        // channel must be 0 or one that eligibleDmrRevertChannels reports.
        for (std::size_t i = 0; i < 8; ++i) {
            const unsigned r = DmrEmergencyRecord(image_, i).revertChannel();
            ASSERT_TRUE(r == 0 || std::find(eligible.begin(), eligible.end(), r) != eligible.end())
                << i << " " << r;
        }
    }
};

TEST_P(ChannelListsRobustness, LoadingNormalisationIsSafeConsistentAndStable) {
    const auto tags = pageTags(image_);
    ASSERT_NO_THROW(normaliseMine(image_, std::nullopt));
    EXPECT_EQ(pageTags(image_), tags);
    expectConsistent();
    // A second pass over the normalised image must leave it byte-for-byte equal, so one run of the
    // rules is enough.
    const CodeplugImage once = image_;
    normaliseMine(image_, std::nullopt);
    EXPECT_EQ(image_, once) << "a second run changed the image";
}

TEST_P(ChannelListsRobustness, DeletionsAreSafe) {
    // The deletions cover the first, a middle and the last channel, an index far past any table,
    // and one index in each of the other lists.
    const Deletion deletions[] = {
        {List::Channels, 0},     {List::Channels, 350},     {List::Channels, 1023},
        {List::Channels, 5000},  {List::ScanLists, 3},      {List::Contacts, 799},
        {List::DmrEmergency, 0}, {List::Personalities, 5},  {List::TwoToneSystems, 14},
        {List::RxGroups, 31},    {List::EncryptionKeys, 0}, {List::Gps, 15},
    };
    const CodeplugImage original = image_;
    const auto tags = pageTags(image_);
    for (const Deletion& d : deletions) {
        // The trace number is the list's enumerator value times 10000 plus the index.
        SCOPED_TRACE(static_cast<int>(d.list) * 10000 + static_cast<int>(d.index));
        // Each deletion starts again from the untouched image, so no result depends on an earlier
        // deletion.
        image_ = original;
        // Only a channel deletion removes a record first; for the other lists only the rules run,
        // as if that list had lost the entry.
        if (d.list == List::Channels) {
            ASSERT_NO_THROW(removeChannelRecord(image_, d.index, codec::BandLimits{}, lang_));
        }
        ASSERT_NO_THROW(normaliseMine(image_, d));
        EXPECT_EQ(pageTags(image_), tags);
        expectConsistent();
    }
}

// Calls the editing helpers at the table edges, such as channel 1023, zone 249, scan list 31, DMR
// emergency record 7 and a VFO, on arbitrary content; none may throw or touch the page tags.
TEST_P(ChannelListsRobustness, EditingHelpersAreSafe) {
    const auto tags = pageTags(image_);
    ASSERT_NO_THROW({
        ChannelRecord(image_, 0).setName("", lang_);
        ChannelRecord(image_, 1023).setName("", lang_);
        ChannelRecord(image_, kVfoB).autoResetTime();
        appendChannel(image_, codec::BandLimits{}, lang_);
        ZoneRecord(image_, 249).setName("", lang_);
        removeZoneRecord(image_, 0);
        appendZone(image_, lang_);
        ScanListRecord(image_, 31).setName("", lang_);
        removeScanListRecord(image_, 0);
        appendScanList(image_, lang_);
        DmrEmergencyRecord(image_, 7).setName("", lang_);
        removeDmrEmergencyRecord(image_, 0);
        appendDmrEmergency(image_, lang_);
        for (std::size_t i = 0; i < 4; ++i) {
            AnalogEmergencyRecord(image_, i).name(lang_);
            AnalogEmergencyRecord(image_, i).emergencyAlarmId();
        }
        analogRevertChannels(image_);
        eligibleDmrRevertChannels(image_, true);
    });
    EXPECT_EQ(pageTags(image_), tags);
}

INSTANTIATE_TEST_SUITE_P(Contents, ChannelListsRobustness,
                         ::testing::Values(Content::Random1, Content::Random2, Content::Random3,
                                           Content::Zero, Content::Ones));

}  // namespace
}  // namespace dmrcps
