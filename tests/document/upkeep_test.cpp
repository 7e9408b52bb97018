/*
 * Tests the document upkeep on a default image. Normalising a fresh image changes nothing.
 * Deleting a channel or a contact renumbers or clears every record that names it, and a refused
 * deletion leaves the image untouched. No image content, however malformed, may make normalisation
 * or deletion throw. The fixture opens a small language file with the default-name texts so
 * generated names can be checked, and it rebuilds the image for each test.
 */
#include "document/upkeep.h"

#include <gtest/gtest.h>

#include <random>

#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/keys.h"
#include "codeplug/rx_groups.h"
#include "codeplug/zones.h"
#include "document/default_codeplug.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

using namespace std::chrono;

class Upkeep : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(dir / "lang.lng",
                        "[String]\nIDS_DCH_ALIAS=CH\nIDS_Zone=Zone\nIDS_DMRCONTACT=Contact\n");
        ASSERT_TRUE(lang.open(dir / "lang.lng"));
        // The image is built only after the language file is open, because the default names come
        // from its texts.
        image = buildDefaultImage(limits, lang, year_month_day{year{2026}, month{3}, day{5}});
    }

    // Reads a text field of the given size at offset, decoded with the same codec the tables use.
    std::string name(std::size_t offset, std::size_t size) const {
        return codec::textLoad(image.bytes(offset, size));
    }

    test::TempDir dir;
    LangReader lang;
    // These default-constructed limits go both to the image builder and to every deletion.
    codec::BandLimits limits;
    CodeplugImage image;
};

TEST_F(Upkeep, ANewImageIsAlreadyConsistent) {
    EXPECT_EQ(name(regions::channelNameOffset(0), 11), "CH 1");
    EXPECT_EQ(name(regions::channelNameOffset(1), 11), "CH 2");
    EXPECT_EQ(name(regions::channelNameOffset(1023), 11), "CH 2");
    EXPECT_EQ(name(regions::zoneOffset(0), 16), "Zone 1");
    EXPECT_EQ(image.u16le(regions::kContactCount), 800);
    EXPECT_EQ(name(regions::contactOffset(0) + 2, 16), "Contact 1");

    // Normalising a copy must leave it byte-identical: a new image needs no repair.
    CodeplugImage repaired = image;
    normaliseTables(repaired);
    EXPECT_EQ(repaired, image);
}

TEST_F(Upkeep, DeletingAChannelRenumbersItsDependants) {
    ChannelTable channels(image);
    // Together with the default channel this makes ten channels.
    for (std::size_t i = 1; i < 10; ++i) {
        appendChannel(image, limits, lang);
    }
    ASSERT_EQ(channels.count(), 10U);
    const ZoneRecord zone = ZoneTable(image).at(0);
    zone.setMemberCount(ZoneList::A, 10);
    // Zone 0's list A names channels 1 to 10 by number, not by index.
    for (unsigned m = 1; m <= 10; ++m) {
        zone.setMember(ZoneList::A, m - 1, m);
    }

    // Revert channels name channels by number too: channel 2 reverts to
    // channel 7 and to the deleted channel 5, an analog emergency system and
    // a GPS entry to channel 5 and 9.
    channels.at(1).setRrsRevertChannel(7);
    channels.at(1).setGpsRevertChannel(5);
    channels.at(8).setGpsRevertChannel(9);  // its own number: the channel in use
    const AnalogEmergencyTable analog(image);
    analog.at(0).setRevertChannel(5);
    analog.at(1).setRevertChannel(9);
    const GpsTable gps(image);
    gps.at(0).setRevertChannel(5);
    addGpsRecord(image, lang);
    gps.at(1).setRevertChannel(9);

    // Index 4 is channel 5; the result lists the views to refresh, in this order.
    const auto changed = deleteEntry(image, DeletableList::Channels, 4, limits, lang);
    EXPECT_EQ(changed,
              (std::vector<ViewKind>{ViewKind::ChannelList, ViewKind::Zone, ViewKind::DmrEmergency,
                                     ViewKind::Scan, ViewKind::ChannelEdit, ViewKind::Emergency,
                                     ViewKind::Accessories}));
    EXPECT_EQ(channels.count(), 9U);
    // The deleted member goes, and the members after it drop by one, so list A reads 1 to 9.
    ASSERT_EQ(zone.memberCount(ZoneList::A), 9U);
    const unsigned expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(zone.member(ZoneList::A, i), expected[i]) << i;
    }
    // A reference above channel 5 drops by one, so 7 becomes 6. A reference to channel 5 itself
    // falls back: to 0 on a channel and in the GPS table, but to channel 1 in the analog emergency
    // table.
    EXPECT_EQ(channels.at(1).rrsRevertChannel(), 6U);
    EXPECT_EQ(channels.at(1).gpsRevertChannel(), 0U);
    EXPECT_EQ(channels.at(7).gpsRevertChannel(), 8U);  // still its own number
    EXPECT_EQ(analog.at(0).revertChannel(), 1U);       // the first channel offered
    EXPECT_EQ(analog.at(1).revertChannel(), 8U);
    EXPECT_EQ(gps.at(0).revertChannel(), 0U);  // the channel in use
    EXPECT_EQ(gps.at(1).revertChannel(), 8U);
}

TEST_F(Upkeep, DeletingAContactClearsEveryReferenceToItsSlot) {
    // Contacts 0..4 in use; slot 3 is a group call that a channel, an RX
    // group list and a one-touch key name.
    const ContactTable contacts(image);
    // Marking slots 5 onward unused leaves only contacts 0 to 4 in use; recountContacts then
    // brings the stored count into line.
    for (std::size_t k = 5; k < regions::kContactCapacity; ++k) {
        contacts.setInUse(k, false);
    }
    contacts.at(3).setCallType(4);
    contacts.at(3).setCallId(100);
    recountContacts(image);
    // Channel contacts and one-touch keys name a slot by index + 1, so 4 is slot 3; the RX group
    // list holds the call ID, 100.
    ChannelTable(image).at(0).setContact(4);
    RxGroupTable(image).at(0).setMember(0, 100);
    KeySettings(image).setOneTouch2Contact(0, 4);
    // Normalising runs first, so the assertion shows the group member survives it and only the
    // deletion clears it.
    normaliseTables(image);
    ASSERT_EQ(RxGroupTable(image).at(0).member(0), 100U);

    deleteEntry(image, DeletableList::Contacts, 3, limits, lang);
    EXPECT_FALSE(isContactInUse(image, 3));
    EXPECT_EQ(ChannelTable(image).at(0).contact(), 0U);
    EXPECT_EQ(RxGroupTable(image).at(0).member(0), 0U);
    EXPECT_EQ(KeySettings(image).oneTouch2Contact(0), 0U);
}

TEST_F(Upkeep, ARefusedDeletionChangesNothing) {
    const CodeplugImage before = image;
    // Deleting zone 0 and channel index 5 are both refused here, so neither returns a view.
    EXPECT_TRUE(deleteEntry(image, DeletableList::Zones, 0, limits, lang).empty());
    EXPECT_TRUE(deleteEntry(image, DeletableList::Channels, 5, limits, lang).empty());
    EXPECT_EQ(image, before);
}

// Whatever a file holds, the upkeep stays inside the image and each deletion
// either happens or is refused.
TEST_F(Upkeep, AnyImageSurvivesNormalisationAndDeletions) {
    // A fixed seed keeps the random image the same on every run.
    std::mt19937 random(20261212);
    std::vector<CodeplugImage> inputs(3);
    // The three inputs are all zero, all 0xff and random bytes.
    inputs[1].fill(0, kImageSize, 0xff);
    for (auto& b : inputs[2].all()) {
        b = static_cast<std::uint8_t>(random());
    }
    for (const auto& input : inputs) {
        CodeplugImage img = input;
        ASSERT_NO_THROW(normaliseTables(img));
        // Each list up to FiveToneStatus, each time on a copy, so every deletion starts from the
        // same normalised image.
        for (int list = 0; list <= static_cast<int>(DeletableList::FiveToneStatus); ++list) {
            // The indexes cover the first entries, 1023 as the last channel slot, and 5000, far
            // past any table.
            for (const std::size_t k : {0UL, 1UL, 7UL, 1023UL, 5000UL}) {
                CodeplugImage copy = img;
                ASSERT_NO_THROW(
                    deleteEntry(copy, static_cast<DeletableList>(list), k, limits, lang))
                    << list << " " << k;
            }
        }
    }
}

}  // namespace
}  // namespace dmrcps
