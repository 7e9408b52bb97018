/*
 * Checks the DMR and analog emergency-system tables of a codeplug image: where records sit, how
 * the DMR count byte is repaired, the bytes written for a new image, default names, alarm ID
 * entry, and the upkeep that keeps each DMR system's revert channel on an eligible channel and
 * renumbers channel references after a deletion. The fixture inherited from ChannelListsTest
 * supplies image_, lang_ and bytesAt, and the two helpers below build the contact and channel
 * state each revert-channel case needs. Tests write into image_ directly; those that run several
 * cases reset it to a fresh CodeplugImage first, because the upkeep changes the very bytes they
 * check.
 */
#include "codeplug/emergency_systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_lists_fixture.h"
#include "codeplug/channels.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Numbers = std::vector<unsigned>;

class EmergencySystemsTest : public ChannelListsTest {
protected:
    // Byte 22 of a contact slot holds its call type, where these tests use 4 for a group call and
    // 3 for a private call. Slots are zero-based, so contact number n lives in slot n − 1 (contact
    // 800 in slot 799).
    void setCallType(std::size_t slot, std::uint8_t type) {
        image_.setU8(regions::contactOffset(slot) + 22, type);
    }
    // A digital, transmitting channel with the given contact number.
    void setChannel(std::size_t index, unsigned contact, bool rxOnly = false,
                    unsigned type = kChannelDigital) {
        // The record is const, yet its setters write into image_, so the channel changes take
        // effect without storing anything back.
        const ChannelRecord ch(image_, index);
        ch.setContact(contact);
        ch.setChannelType(type);
        ch.setRxOnly(rxOnly);
    }
};

// Record 7 lies 0x8c = 140 = 7 × 20 bytes after record 0, so DMR records are 20 bytes apart.
// Analog record 3 lies 0x90 = 144 = 3 × 48 bytes on, so analog records are 48 bytes apart.
TEST_F(EmergencySystemsTest, RecordOffsets) {
    EXPECT_EQ(DmrEmergencyRecord(image_, 0).offset(), 0x8620U);
    EXPECT_EQ(DmrEmergencyRecord(image_, 7).offset(), 0x86acU);
    EXPECT_EQ(AnalogEmergencyRecord(image_, 0).offset(), 0x8700U);
    EXPECT_EQ(AnalogEmergencyRecord(image_, 3).offset(), 0x8790U);
}

TEST_F(EmergencySystemsTest, DmrCountIsRepaired) {
    struct Case {
        std::uint8_t stored;
        std::size_t read;
    };
    // A stored 0, or anything above 8, reads as 1, while 1 to 8 read as stored. The second check
    // shows that count() also writes the repaired value back to 0x86f0.
    for (const Case c : {Case{0, 1}, Case{9, 1}, Case{8, 8}, Case{3, 3}}) {
        image_.setU8(0x86f0, c.stored);
        EXPECT_EQ(DmrEmergencyTable(image_).count(), c.read);
        EXPECT_EQ(image_.u8(0x86f0), c.read);
    }
}

// The count is set to 1, yet all eight slots get the same ten field bytes. Slot 0 is named "Emg 1"
// and every other slot "Emg 2".
TEST_F(EmergencySystemsTest, NewImageDmrSystems) {
    buildDmrEmergencyDefaults(image_, codec::BandLimits{}, lang_);
    EXPECT_EQ(image_.u8(0x86f0), 1);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Bytes 0 to 9 hold the zero-padded name and bytes 10 to 19 the fixed fields.
        Bytes expected(20, 0);
        const std::string name = i == 0 ? "Emg 1" : "Emg 2";
        std::copy(name.begin(), name.end(), expected.begin());
        const Bytes fields{0x00, 0x01, 0x00, 0x00, 0x0f, 0x05, 0x01, 0x00, 0x01, 0x01};
        std::copy(fields.begin(), fields.end(), expected.begin() + 10);
        EXPECT_EQ(bytesAt(regions::dmrEmergencyOffset(i), 20), expected);
    }
}

TEST_F(EmergencySystemsTest, NewImageAnalogSystems) {
    // The 0xee fill makes untouched bytes visible: in the expected run below, record bytes 27 and
    // 35 still read 0xee.
    image_.fill(0x8700, 4 * 48, 0xee);
    buildAnalogEmergencyDefaults(image_, codec::BandLimits{}, lang_);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const AnalogEmergencyRecord sys(image_, i);
        EXPECT_EQ(sys.name(lang_), "Emergency " + std::to_string(i + 1));
        EXPECT_EQ(bytesAt(sys.offset() + 16, 20),
                  (Bytes{0x00, 0,    0,    0,    0x01, 0x00, 0x0f, 0x05, 0,    0,
                         0,    0xee, 0x0a, 0x01, 0xef, 0x00, 0x01, 0x01, 0x01, 0xee}));
        // "0001" matches bytes 20 and 21 of the record, 0x01 then 0x00, read low byte first.
        EXPECT_EQ(sys.emergencyAlarmId(), "0001");
        EXPECT_TRUE(sys.autoEmergencyCall());
        EXPECT_FALSE(sys.localAlarm());
        EXPECT_FALSE(sys.backgroundTone());
    }
}

// With the count at 3, the emptied name of record 2 gets the lowest "Emg n" not used by records 0
// to 2. "Emg 1" and "Emg 2" are taken, and the "Emg 3" at record 3 is ignored because that record
// lies beyond the count, so record 2 becomes "Emg 3".
TEST_F(EmergencySystemsTest, DmrDefaultNamesComparedBelowTheCount) {
    const DmrEmergencyTable table(image_);
    table.setCount(3);
    table.at(0).setName("Emg 2", lang_);
    table.at(1).setName("Emg 1", lang_);
    table.at(3).setName("Emg 3", lang_);  // beyond the count
    table.at(2).setName("", lang_);
    EXPECT_EQ(table.at(2).name(), "Emg 3");
    EXPECT_TRUE(table.nameTaken("Emg 1", 0));
}

// The 17 bytes of 0xff cover the name and byte 16. Reading the name replaces the unset name with
// "Emergency " plus the index + 1 (2 + 1 = 3), writes it back zero-terminated and clears byte 16.
TEST_F(EmergencySystemsTest, AnalogNameReadingFillsEmptyNamesAndTerminates) {
    const AnalogEmergencyRecord sys(image_, 2);
    image_.fill(sys.offset(), 17, 0xff);
    EXPECT_EQ(sys.name(lang_), "Emergency 3");
    EXPECT_EQ(bytesAt(sys.offset(), 12),
              (Bytes{'E', 'm', 'e', 'r', 'g', 'e', 'n', 'c', 'y', ' ', '3', 0}));
    EXPECT_EQ(image_.u8(sys.offset() + 16), 0);

    sys.setName("Fire", lang_);
    // Byte 16 is cleared again on the next read, not only when a default name is written.
    image_.setU8(sys.offset() + 16, 0x55);
    EXPECT_EQ(sys.name(lang_), "Fire");
    EXPECT_EQ(image_.u8(sys.offset() + 16), 0);

    // No comparison with the others: the number is the record's own.
    AnalogEmergencyRecord(image_, 0).setName("Emergency 3", lang_);
    // Record 0 already holds "Emergency 3", yet record 2 gets that name again, because the analog
    // default is numbered by the record's own index.
    sys.setName("", lang_);
    EXPECT_EQ(sys.name(lang_), "Emergency 3");
}

// Text is taken as up to four hex digits in either case and shown in upper case. The value is
// stored low byte first at bytes 20 and 21. Empty text and 0 become 0001, and values above 0xDEEE
// ("F000", "DEEF") become DEEE. Text with a non-hex digit, or with more than four digits, returns
// false and leaves the stored ID as it was.
TEST_F(EmergencySystemsTest, AlarmIdEntry) {
    const AnalogEmergencyRecord sys(image_, 1);
    struct Case {
        const char* text;
        bool ok;
        const char* id;
        Bytes stored;  // bytes 20 and 21
    };
    // A known starting ID, so the first case's result does not depend on the fixture's bytes.
    sys.setEmergencyAlarmId("0001");
    for (const Case& c :
         {Case{"1", true, "0001", {0x01, 0x00}}, Case{"F000", true, "DEEE", {0xee, 0xde}},
          Case{"", true, "0001", {0x01, 0x00}}, Case{"0000", true, "0001", {0x01, 0x00}},
          Case{"ab", true, "00AB", {0xab, 0x00}}, Case{"DEEF", true, "DEEE", {0xee, 0xde}},
          Case{"12C4", true, "12C4", {0xc4, 0x12}}, Case{"12G4", false, "12C4", {0xc4, 0x12}},
          Case{"12345", false, "12C4", {0xc4, 0x12}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sys.setEmergencyAlarmId(c.text), c.ok);
        EXPECT_EQ(sys.emergencyAlarmId(), c.id);
        EXPECT_EQ(bytesAt(sys.offset() + 20, 2), c.stored);
    }
}

// Results are one-based channel numbers among the eight channels in use. Channel 1 (contact 1) and
// channel 6 (contact 800) are eligible in both calls. Channel 4, analog but with a group contact,
// is listed only when the second argument is left false. Private, receive-only, contactless and
// out-of-range contacts are left out, and so is channel 9, which lies beyond the count. The analog
// list drops only channel 3, the receive-only one, and keeps digital channels too.
TEST_F(EmergencySystemsTest, EligibleRevertChannels) {
    ChannelTable(image_).setCount(8);
    setCallType(0, 4);                        // group call
    setCallType(1, 3);                        // private call
    setCallType(799, 4);                      // group call in the last slot
    setChannel(0, 1);                         // eligible
    setChannel(1, 2);                         // private contact
    setChannel(2, 1, true);                   // receive only
    setChannel(3, 1, false, kChannelAnalog);  // analog but with a group contact
    setChannel(4, 0);                         // no contact
    setChannel(5, 800);                       // eligible
    setChannel(6, 801);                       // beyond the contact table
    setCallType(2, 4);                        // a group call left in a freed slot
    // Setting bit 2 of the contact bitmap makes slot 2 count as freed, so channel 8's contact 3 is
    // not eligible despite its group call type.
    image_.setBit(regions::kContactBitmap, 2, true);
    setChannel(7, 3);
    setChannel(8, 1);  // beyond the count
    EXPECT_EQ(eligibleDmrRevertChannels(image_), (Numbers{1, 4, 6}));
    EXPECT_EQ(eligibleDmrRevertChannels(image_, true), (Numbers{1, 6}));
    EXPECT_EQ(analogRevertChannels(image_), (Numbers{1, 2, 4, 5, 6, 7, 8}));
}

// Eligibility is judged on the channels as written below, of which channels 1, 3 and 4 qualify. A
// deletion renumbers the stored value before that check. So after deleting index 0, revert 3
// becomes 2, which is not eligible and is cleared. After deleting index 1 (channel 2), revert 2 is
// cleared and revert 5 becomes 4 and stays.
TEST_F(EmergencySystemsTest, RevertChannelUpkeep) {
    struct Case {
        const char* name;
        unsigned revert;
        OptionalDeletion deletion;
        unsigned after;
    };
    // Channels 1, 3 and 4 are eligible (after any deletion).
    const Case cases[] = {
        {"an eligible channel stays", 3, std::nullopt, 3},
        {"the selected channel stays", 0, std::nullopt, 0},
        {"a channel that is not eligible is cleared", 2, std::nullopt, 0},
        {"a channel beyond the count is cleared", 7, std::nullopt, 0},
        {"the deleted channel is cleared", 2, Deletion{List::Channels, 1}, 0},
        {"a later channel moves down", 5, Deletion{List::Channels, 1}, 4},
        {"a later channel that lands on a non-eligible one is cleared", 3,
         Deletion{List::Channels, 0}, 0},
        {"another list's deletion changes nothing", 4, Deletion{List::ScanLists, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh image, because the upkeep writes the cleared or moved
        // values into it.
        image_ = CodeplugImage();
        ChannelTable(image_).setCount(5);
        setCallType(0, 4);
        setChannel(0, 1);
        setChannel(1, 0);
        setChannel(2, 1);
        setChannel(3, 1);
        setChannel(4, 0);
        // All eight records get the value although the DMR count is only 1. The check below covers
        // all eight, so the upkeep treats every slot, not just those in use.
        for (std::size_t i = 0; i < 8; ++i) {
            DmrEmergencyRecord(image_, i).setRevertChannel(c.revert);
        }
        normaliseDmrEmergency(image_, c.deletion);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(DmrEmergencyRecord(image_, i).revertChannel(), c.after) << i;
        }
    }
}

// Both channels are receive only, so nothing is eligible and the values in records 0 and 7 are
// both cleared.
TEST_F(EmergencySystemsTest, WithoutEligibleChannelsEveryRevertChannelIsCleared) {
    ChannelTable(image_).setCount(2);
    setCallType(0, 4);
    setChannel(0, 1, true);
    setChannel(1, 1, true);
    DmrEmergencyRecord(image_, 0).setRevertChannel(1);
    DmrEmergencyRecord(image_, 7).setRevertChannel(2);
    normaliseDmrEmergency(image_, std::nullopt);
    EXPECT_EQ(DmrEmergencyRecord(image_, 0).revertChannel(), 0U);
    EXPECT_EQ(DmrEmergencyRecord(image_, 7).revertChannel(), 0U);
}

TEST_F(EmergencySystemsTest, ChannelBecomingReceiveOnlyDropsOutOfTheRevertChannels) {
    ChannelTable(image_).setCount(2);
    setCallType(0, 4);
    setChannel(0, 1);
    setChannel(1, 1);
    DmrEmergencyRecord(image_, 0).setRevertChannel(2);
    normaliseDmrEmergency(image_, std::nullopt);
    EXPECT_EQ(DmrEmergencyRecord(image_, 0).revertChannel(), 2U);
    // Eligibility is worked out afresh on each upkeep call: the value that stayed above is cleared
    // once channel 2 becomes receive only.
    ChannelRecord(image_, 1).setRxOnly(true);
    normaliseDmrEmergency(image_, std::nullopt);
    EXPECT_EQ(DmrEmergencyRecord(image_, 0).revertChannel(), 0U);
}

// Only alarm type 3 together with alarm mode 3 turns the automatic call on. The fresh image leaves
// it off in the other two cases.
TEST_F(EmergencySystemsTest, AlarmTypeAndModeThreeForceTheAutomaticCall) {
    struct Case {
        unsigned type;
        unsigned mode;
        bool forced;
    };
    for (const Case c : {Case{3, 3, true}, Case{3, 2, false}, Case{2, 3, false}}) {
        image_ = CodeplugImage();
        const DmrEmergencyRecord sys(image_, 5);
        sys.setAlarmType(c.type);
        sys.setAlarmMode(c.mode);
        // The upper four bits of byte 17 are set beforehand, so the last check can show that the
        // upkeep keeps them.
        image_.setU8(sys.offset() + 17, 0xf0);
        normaliseDmrEmergency(image_, std::nullopt);
        EXPECT_EQ(sys.autoEmergencyCall(), c.forced) << c.type << c.mode;
        EXPECT_EQ(image_.u8(sys.offset() + 17) & 0xf0, 0xf0);
    }
}

// Channels refer to emergency systems by one-based number, with 0 for none. After record 1 (number
// 2) is removed, channel 0's reference 3 drops to 2 and channel 1's reference to the removed
// system becomes 0. Later records move down one slot with all their fields, and the count falls
// from 3 to 2.
TEST_F(EmergencySystemsTest, DeletingASystemMovesTheLaterOnesAndRenumbersChannels) {
    buildDmrEmergencyDefaults(image_, codec::BandLimits{}, lang_);
    // The defaults set the count to 1, so each append returns the next zero-based index.
    ASSERT_EQ(appendDmrEmergency(image_, lang_), std::optional<std::size_t>(1));
    ASSERT_EQ(appendDmrEmergency(image_, lang_), std::optional<std::size_t>(2));
    const DmrEmergencyTable table(image_);
    table.at(1).setName("Second", lang_);
    table.at(2).setName("Third", lang_);
    table.at(2).setPoliteTransmissions(9);
    ChannelTable(image_).setCount(2);
    ChannelRecord(image_, 0).setEmergencySystem(3);
    ChannelRecord(image_, 1).setEmergencySystem(2);

    ASSERT_TRUE(removeDmrEmergencyRecord(image_, 1));
    normaliseChannels(image_, Deletion{List::DmrEmergency, 1});
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(table.at(1).name(), "Third");
    EXPECT_EQ(table.at(1).politeTransmissions(), 9U);
    EXPECT_EQ(table.at(2).name(), "Third");  // the old last slot keeps its bytes
    EXPECT_EQ(ChannelRecord(image_, 0).emergencySystem(), 2U);
    EXPECT_EQ(ChannelRecord(image_, 1).emergencySystem(), 0U);

    // Index 2 now lies beyond the count of 2, so removal fails. With the count at 1 the only
    // record cannot be removed, and at 8 the table is full, so append returns nullopt.
    EXPECT_FALSE(removeDmrEmergencyRecord(image_, 2));
    table.setCount(1);
    EXPECT_FALSE(removeDmrEmergencyRecord(image_, 0));
    table.setCount(8);
    EXPECT_EQ(appendDmrEmergency(image_, lang_), std::nullopt);
}

}  // namespace
}  // namespace dmrcps::test
