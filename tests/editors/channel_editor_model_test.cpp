/*
 * Tests ChannelEditorModel, the model behind the channel form. Typed text, chosen entries and
 * checks go through enterText, choose and check. Each returns a ChangeResult that says whether the
 * entry was refused and which views need refreshing. load builds the form's fields with their
 * text, selection, options, enabled and visible state, and it also corrects stored values that the
 * form's lists do not offer. So many tests write a channel directly through a ChannelRecord, which
 * edits the same image as the model, and then call load.
 */
#include "editors/channel_editor_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "channel_models_fixture.h"
#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/two_tone.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using F = ChannelField;
using Bytes = std::vector<std::uint8_t>;

class ChannelEditorModelTest : public ChannelModelsTest {
protected:
    // The model is returned after setIndex; a failed setIndex counts as a test failure but does
    // not stop the test.
    ChannelEditorModel editorOn(std::size_t index) {
        ChannelEditorModel model(doc_, lang_);
        EXPECT_TRUE(model.setIndex(index));
        return model;
    }
};

TEST_F(ChannelEditorModelTest, FrequenciesOutsideTheBandsTakeTheBandEdge) {
    // Bands V 136-174 MHz and U 400-520 MHz.
    struct Case {
        std::size_t index;
        F field;
        const char* typed;
        const char* stored;
    };
    // Out-of-band entries take a band edge: 300 gives U low, 600 U high and 100 V low. An emptied
    // field gives U low, except on VFO B, which gives V low.
    const Case cases[] = {
        {0, F::RxFrequency, "300.00000", "400.00000"},  // between the bands: U low
        {0, F::RxFrequency, "600.00000", "520.00000"},  // above U high
        {0, F::TxFrequency, "100.00000", "136.00000"},  // below V low
        {0, F::TxFrequency, "438.50000", "438.50000"}, {0, F::RxFrequency, "150.125", "150.12500"},
        {0, F::RxFrequency, "", "400.00000"},      // emptied: U low
        {kVfoA, F::RxFrequency, "", "400.00000"},  // VFO A too
        {kVfoB, F::RxFrequency, "", "136.00000"},  // VFO B: V low
    };
    makeChannels(2);
    for (const Case& c : cases) {
        ChannelEditorModel model = editorOn(c.index);
        const ChangeResult result = model.enterText(c.field, c.typed);
        EXPECT_FALSE(result.refused) << c.typed;
        // Every accepted frequency refreshes the channel list.
        EXPECT_TRUE(result.refreshes(ViewKind::ChannelList));
        const ChannelRecord ch = channel(c.index);
        const std::string stored = c.field == F::RxFrequency ? ch.rxFrequency() : ch.txFrequency();
        EXPECT_EQ(stored, c.stored) << c.index << " " << c.typed;
        // load shows the stored text, padded to five decimals, as 150.125 becoming 150.12500
        // shows.
        EXPECT_EQ(model.load()[c.field].text, c.stored);
    }
}

TEST_F(ChannelEditorModelTest, VfoTransmitFrequencyFollowsTheReceiveFrequency) {
    ChannelEditorModel model = editorOn(kVfoA);
    channel(kVfoA).setTxFrequency("450.00000");
    channel(kVfoA).setScanList(1);
    // On a VFO, the receive frequency also becomes the transmit frequency, and the scan list is
    // cleared.
    ASSERT_FALSE(model.enterText(F::RxFrequency, "433.25000").refused);
    const ChannelForm form = model.load();
    EXPECT_EQ(channel(kVfoA).txFrequency(), "433.25000");
    EXPECT_EQ(channel(kVfoA).scanList(), 0U);
    EXPECT_FALSE(form[F::TxFrequency].enabled);
    EXPECT_FALSE(form[F::ScanList].enabled);
    EXPECT_FALSE(form[F::Name].enabled);
    EXPECT_EQ(form[F::Name].text, "");
    EXPECT_TRUE(form[F::FrequencyStep].enabled);
    // The disabled transmit field takes no entry.
    EXPECT_TRUE(model.enterText(F::TxFrequency, "440.00000").refused);
    EXPECT_EQ(channel(kVfoA).txFrequency(), "433.25000");
}

TEST_F(ChannelEditorModelTest, DecodeToneSetsBothTonesOnlyWhenNoneIsSet) {
    struct Case {
        const char* rxBefore;  // "" = none
        const char* txBefore;
        F field;
        const char* typed;
        const char* rxAfter;
        const char* txAfter;
    };
    // A decode tone typed while neither tone is set fills both; if either is set, only the decode
    // tone changes. An encode tone never fills the decode tone, and the none text clears only the
    // tone it is typed into.
    const Case cases[] = {
        {"", "", F::DecodeTone, "67.0", "67.0", "67.0"},
        {"", "", F::DecodeTone, "D023N", "D023N", "D023N"},
        {"", "88.5", F::DecodeTone, "67.0", "67.0", "88.5"},
        {"100.0", "", F::DecodeTone, "67.0", "67.0", "None"},
        {"", "", F::EncodeTone, "D754I", "None", "D754I"},
        {"67.0", "67.0", F::DecodeTone, "None", "None", "67.0"},  // the none text clears
    };
    for (const Case& c : cases) {
        const ChannelRecord ch = channel(0);
        ch.setRxTone(c.rxBefore);
        ch.setTxTone(c.txBefore);
        ChannelEditorModel model = editorOn(0);
        EXPECT_FALSE(model.enterText(c.field, c.typed).refused);
        // rxTone and txTone take the text to show when there is no tone.
        EXPECT_EQ(ch.rxTone("None"), c.rxAfter) << c.typed;
        EXPECT_EQ(ch.txTone("None"), c.txAfter) << c.typed;
        const ChannelForm form = model.load();
        EXPECT_EQ(form[F::DecodeTone].text, c.rxAfter);
        EXPECT_EQ(form[F::EncodeTone].text, c.txAfter);
    }
}

TEST_F(ChannelEditorModelTest, DigitalClearsTheBandwidthAndDisablesTheAnalogFields) {
    const ChannelRecord ch = channel(0);
    ch.setBandwidth(1);
    ch.setRxTone("67.0");
    ch.setTxTone("67.0");
    ChannelEditorModel model = editorOn(0);
    // Entry 1 of the channel type is digital; choosing it refreshes the DMR emergency and
    // accessory views.
    const ChangeResult result = model.choose(F::ChannelType, 1);
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::DmrEmergency));
    EXPECT_TRUE(result.refreshes(ViewKind::Accessories));
    const ChannelForm form = model.load();
    EXPECT_EQ(ch.bandwidth(), 0U);
    EXPECT_EQ(form[F::Bandwidth].selected, 0);
    // The channel contact entry carries a copy of the type.
    EXPECT_EQ(image().u8(regions::channelContactOffset(0)) & 0x03, 1);
    // The tones stay stored; their fields are disabled.
    EXPECT_EQ(ch.rxTone(), "67.0");
    EXPECT_EQ(ch.txTone(), "67.0");
    EXPECT_EQ(form[F::DecodeTone].text, "67.0");
    for (F f : {F::DecodeTone, F::EncodeTone, F::Bandwidth, F::SquelchLevel, F::PttIdDisplay,
                F::AnalogTxAdmit}) {
        EXPECT_FALSE(form[f].enabled) << static_cast<int>(f);
    }
    for (F f : {F::ColourCode, F::TimeSlot, F::RxGroupList, F::Contact, F::DigitalTxAdmit,
                F::EncryptionOn, F::PrivateCallConfirmed}) {
        EXPECT_TRUE(form[f].enabled) << static_cast<int>(f);
    }
    // A disabled field takes no change.
    EXPECT_TRUE(model.choose(F::Bandwidth, 1).refused);
    EXPECT_EQ(ch.bandwidth(), 0U);
}

TEST_F(ChannelEditorModelTest, ListsShowAStandInForEntriesWithoutAName) {
    const ContactTable contacts(image());
    // A name erased by another program (the editors would give it a default).
    image().fill(regions::contactOffset(4) + 2, kContactNameSize, 0);
    contacts.at(4).setCallId(1234);
    contacts.rebuildOrderTables();
    channel(0).setChannelType(kChannelDigital);
    const ChannelForm form = editorOn(0).load();
    // No option in the contact, scan, RX group or emergency lists may be blank; an unnamed contact
    // is shown by number and call ID, as Contact 5 (ID 1234) for slot 4.
    for (const F f : {F::Contact, F::ScanList, F::RxGroupList, F::EmergencySystem}) {
        for (const std::string& entry : form[f].options) {
            EXPECT_NE(entry.find_first_not_of(' '), std::string::npos)
                << "an empty entry in list " << static_cast<int>(f);
        }
    }
    const auto& options = form[F::Contact].options;
    EXPECT_NE(std::find(options.begin(), options.end(), "Contact 5 (ID 1234)"), options.end());
}

TEST_F(ChannelEditorModelTest, TransmitContactWritesTheContactTableEntry) {
    // Slot 299 (slot number 300 = 0x12c) under a name of its own.
    const ContactTable contacts(image());
    contacts.at(299).setName("Target", lang_);
    contacts.rebuildOrderTables();
    const ChannelRecord ch = channel(0);
    ch.setChannelType(kChannelDigital);
    ChannelEditorModel model = editorOn(0);
    const ChannelForm form = model.load();
    const auto& options = form[F::Contact].options;
    const auto target = std::find(options.begin(), options.end(), "Target");
    ASSERT_NE(target, options.end());
    // Option 0 is None, so the contact at option i is not slot i.
    EXPECT_EQ(options.size(), std::size_t{801});  // None and the 800 contacts in use
    const ChangeResult chosen =
        model.choose(F::Contact, static_cast<int>(target - options.begin()));
    EXPECT_TRUE(chosen.refreshes(ViewKind::DmrEmergency));
    // Choosing the named contact writes 0x10 0x2C into the channel's contact entry; choosing None
    // writes zeros.
    EXPECT_EQ(bytesAt(regions::channelContactOffset(0), 2), (Bytes{0x10, 0x2C}));
    EXPECT_EQ(model.load()[F::Contact].selected, target - options.begin());

    model.choose(F::Contact, 0);
    EXPECT_EQ(bytesAt(regions::channelContactOffset(0), 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(model.load()[F::Contact].selected, 0);
}

TEST_F(ChannelEditorModelTest, AnRxOnlyChannelLosesItsTransmitDependents) {
    makeChannels(3);
    const ChannelRecord ch = channel(1);
    ch.setTxFrequency("439.00000");
    ch.setTalkAround(true);
    ch.setEmergencyAlarmIndication(true);
    ch.setEmergencyAlarmAck(true);
    ch.setGpsRevertChannel(2);  // itself
    ch.setRrsRevertChannel(3);  // another channel
    ChannelEditorModel model = editorOn(1);
    ChannelForm form = model.load();
    ASSERT_TRUE(ch.talkAround());
    ASSERT_EQ(ch.gpsRevertChannel(), 2U);
    ASSERT_EQ(ch.rrsRevertChannel(), 3U);
    EXPECT_TRUE(form[F::TalkAround].enabled);
    EXPECT_TRUE(form[F::EmergencyAlarmAck].enabled);

    // Checking RX only clears talkaround, the alarm acknowledgement and both revert channels, even
    // one naming the channel itself, but keeps the alarm indication.
    const ChangeResult result = model.check(F::RxOnly, true);
    EXPECT_TRUE(result.refreshes(ViewKind::DmrEmergency));
    form = model.load();
    EXPECT_FALSE(ch.talkAround());
    EXPECT_FALSE(ch.emergencyAlarmAck());
    EXPECT_EQ(ch.gpsRevertChannel(), 0U);
    EXPECT_EQ(ch.rrsRevertChannel(), 0U);
    EXPECT_TRUE(ch.emergencyAlarmIndication());
    for (F f :
         {F::TxFrequency, F::PowerLevel, F::TalkAround, F::EmergencyAlarmAck, F::AnalogTxAdmit}) {
        EXPECT_FALSE(form[f].enabled) << static_cast<int>(f);
    }
}

TEST_F(ChannelEditorModelTest, RevertChannelsMustNameAChannelThatTransmits) {
    makeChannels(4);
    channel(2).setRxOnly(true);
    struct Case {
        unsigned stored;
        unsigned kept;
    };
    // A revert channel survives load only if it is 0, the channel itself, or a transmitting
    // channel within the count; anything else becomes 0.
    const Case cases[] = {
        {0, 0},    {1, 1},  // the channel itself
        {2, 2},             // another channel
        {3, 0},             // an RX-only channel
        {5, 0},             // beyond the count
        {1025, 0},          // beyond any channel
    };
    for (const Case& c : cases) {
        const ChannelRecord ch = channel(0);
        ch.setGpsRevertChannel(c.stored);
        ch.setRrsRevertChannel(c.stored);
        if (c.stored > 1024) {  // the setter refuses it; the image may still hold it
            // Offsets 27 and 29 of the record hold the two revert numbers as 16-bit little-endian
            // values.
            image().setU16le(ch.offset() + 27, static_cast<std::uint16_t>(c.stored));
            image().setU16le(ch.offset() + 29, static_cast<std::uint16_t>(c.stored));
        }
        // Only load is called, because load is what corrects the stored numbers.
        editorOn(0).load();
        EXPECT_EQ(ch.gpsRevertChannel(), c.kept) << c.stored;
        EXPECT_EQ(ch.rrsRevertChannel(), c.kept) << c.stored;
    }
}

TEST_F(ChannelEditorModelTest, LoadingCorrectsWhatTheListsDoNotOffer) {
    const ChannelRecord ch = channel(0);
    ASSERT_EQ(encryptionKeyCount(image()), 1U);
    ASSERT_EQ(TwoToneSystemTable(image()).count(), 1U);

    ch.setEncryptionKey(2);              // only key 1 is in use
    ch.setTalkAroundDualCapacity(true);  // analog: not allowed
    ch.setSignallingType(kSignallingTwoTone);
    ch.setRxSignallingSystem(1);
    ch.setTxSignallingSystem(3);  // above the 2-tone system count
    ch.setRxSquelchMode(3);       // needs a receive tone as well
    ch.setMonitorSquelchMode(1);  // needs a receive tone
    ch.setTalkAroundStatus(1);    // any non-zero value is the second entry
    ChannelEditorModel model = editorOn(0);
    // One load corrects each value: the key goes to 0, dual capacity goes off, the transmit system
    // goes to 0 while receive system 1 stays, and both squelch modes go to 0.
    ChannelForm form = model.load();
    EXPECT_EQ(ch.encryptionKey(), 0U);
    EXPECT_FALSE(ch.talkAroundDualCapacity());
    EXPECT_EQ(ch.rxSignallingSystem(), 1U);
    EXPECT_EQ(ch.txSignallingSystem(), 0U);
    EXPECT_EQ(ch.rxSquelchMode(), 0U);
    EXPECT_EQ(ch.monitorSquelchMode(), 0U);
    // Stored status 1 shows as entry 1, even though the form itself writes 2 for that entry.
    EXPECT_EQ(form[F::TalkAroundStatus].selected, 1);

    // With a receive tone and a signalling system, squelch mode 4 is offered.
    ch.setRxTone("67.0");
    ch.setRxSquelchMode(4);
    ch.setMonitorSquelchMode(1);
    model.load();
    EXPECT_EQ(ch.rxSquelchMode(), 4U);
    EXPECT_EQ(ch.monitorSquelchMode(), 1U);

    // Digital with equal frequencies keeps the dual capacity.
    ch.setChannelType(kChannelDigital);
    ch.setTalkAroundDualCapacity(true);
    form = model.load();
    EXPECT_TRUE(ch.talkAroundDualCapacity());
    EXPECT_TRUE(form[F::TalkAroundDualCapacity].enabled);
}

TEST_F(ChannelEditorModelTest, TalkAroundStatusStoresZeroOrTwo) {
    ChannelEditorModel model = editorOn(0);
    ASSERT_FALSE(model.choose(F::TalkAroundStatus, 0).refused);
    EXPECT_EQ(channel(0).talkAroundStatus(), 0U);
    // Entry 1 stores 2, not 1; entry 0 stores 0.
    ASSERT_FALSE(model.choose(F::TalkAroundStatus, 1).refused);
    EXPECT_EQ(channel(0).talkAroundStatus(), 2U);
    EXPECT_EQ(model.load()[F::TalkAroundStatus].selected, 1);
}

TEST_F(ChannelEditorModelTest, RenamingRefusesADuplicateAndNamesEmptyOnesByDefault) {
    makeChannels(3);
    channel(0).setName("CH 1", lang_);
    channel(1).setName("CH 2", lang_);
    ChannelEditorModel model = editorOn(2);

    // The channels are named N1 to N3, so after the refusal channel 2 still reads N3.
    const ChangeResult duplicate = model.enterText(F::Name, "CH 1");
    EXPECT_TRUE(duplicate.refused);
    EXPECT_EQ(duplicate.messageKey, "IDS_NAME_EXIST");
    EXPECT_TRUE(duplicate.refresh.empty());
    EXPECT_EQ(channel(2).name(), "N3");

    // An emptied name becomes the default text plus the channel number, CH 3, and refreshes every
    // view that lists channels, but not the editor itself.
    const ChangeResult emptied = model.enterText(F::Name, "");
    EXPECT_FALSE(emptied.refused);
    EXPECT_EQ(channel(2).name(), "CH 3");
    for (ViewKind kind : {ViewKind::ChannelList, ViewKind::Zone, ViewKind::Scan,
                          ViewKind::DmrEmergency, ViewKind::Accessories}) {
        EXPECT_TRUE(emptied.refreshes(kind)) << static_cast<int>(kind);
    }
    EXPECT_FALSE(emptied.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(model.load()[F::Name].text, "CH 3");

    // Its own name again is no duplicate; a name cut by the 11-byte field
    // is compared as stored.
    EXPECT_FALSE(model.enterText(F::Name, "CH 3").refused);
    channel(0).setName("ABCDEFGHIJK", lang_);
    // ABCDEFGHIJKL is cut to ABCDEFGHIJK when stored, which channel 0 already holds, so it is
    // refused.
    EXPECT_TRUE(model.enterText(F::Name, "ABCDEFGHIJKL").refused);
}

TEST_F(ChannelEditorModelTest, TheSelectorListsTheChannelsAndTheVfos) {
    makeChannels(3);
    ChannelEditorModel model = editorOn(kVfoA);
    ChannelForm form = model.load();
    // Channels are listed by number and name, followed by the two VFOs, so with three channels VFO
    // A is entry 3.
    EXPECT_EQ(form[F::Selector].options,
              (std::vector<std::string>{"1: N1", "2: N2", "3: N3", "VFO A", "VFO B"}));
    EXPECT_EQ(form[F::Selector].selected, 3);
    EXPECT_FALSE(model.choose(F::Selector, 4).refused);
    EXPECT_EQ(model.index(), kVfoB);
    EXPECT_EQ(model.load()[F::Selector].selected, 4);
    EXPECT_FALSE(model.choose(F::Selector, 1).refused);
    EXPECT_EQ(model.index(), 1U);
    // Entry 5 lies past VFO B.
    EXPECT_TRUE(model.choose(F::Selector, 5).refused);
    EXPECT_FALSE(model.setIndex(3));  // not below the count
    EXPECT_EQ(model.index(), 1U);

    // A channel removed under the editor turns it to the last channel.
    ASSERT_TRUE(model.setIndex(2));
    // The count drops to 2 while the model shows index 2; load moves the model to index 1, the
    // last channel.
    channels().setCount(2);
    EXPECT_EQ(model.load().index, 1U);
}

TEST_F(ChannelEditorModelTest, FeatureFlagsShowTheDtmfAndGpsSystems) {
    struct Case {
        std::uint8_t flags10a0;
        std::uint8_t flags10a3;
        bool dtmf;
        bool gps;
    };
    // Bit 0x04 of the first capability byte shows the DTMF system, and bit 0x02 of the byte three
    // further on shows the GPS system; the other bits, all set in the last case, show neither.
    const Case cases[] = {
        {0x00, 0x00, false, false},
        {0x04, 0x00, true, false},
        {0x00, 0x02, false, true},
        {0xFB, 0xFD, false, false},  // every other bit
    };
    for (const Case& c : cases) {
        image().setU8(regions::kTreeCapabilityBits, c.flags10a0);
        image().setU8(regions::kTreeCapabilityBits + 3, c.flags10a3);
        const ChannelForm form = editorOn(0).load();
        EXPECT_EQ(form[F::DtmfSystem].visible, c.dtmf) << int(c.flags10a0);
        EXPECT_EQ(form[F::GpsSystem].visible, c.gps) << int(c.flags10a3);
    }
}

TEST_F(ChannelEditorModelTest, EnablingFollowsTheScanListEncryptionAndAlarm) {
    const ChannelRecord ch = channel(0);
    ChannelEditorModel model = editorOn(0);
    // A new channel has no scan list, encryption or alarm, and equal receive and transmit
    // frequencies.
    ChannelForm form = model.load();
    EXPECT_FALSE(form[F::AutoStartScan].enabled);
    EXPECT_FALSE(form[F::EncryptionKey].enabled);
    EXPECT_FALSE(form[F::EmergencyAlarmAck].enabled);
    EXPECT_FALSE(form[F::TalkAround].enabled);  // equal frequencies

    ASSERT_FALSE(model.choose(F::ScanList, 1).refused);
    ASSERT_FALSE(model.check(F::EmergencyAlarmIndication, true).refused);
    ASSERT_FALSE(model.choose(F::ChannelType, 1).refused);
    ASSERT_FALSE(model.check(F::EncryptionOn, true).refused);
    // A transmit frequency that differs from receive enables talkaround and disables dual
    // capacity.
    ASSERT_FALSE(model.enterText(F::TxFrequency, "410.00000").refused);
    form = model.load();
    EXPECT_TRUE(form[F::AutoStartScan].enabled);
    EXPECT_TRUE(form[F::EncryptionKey].enabled);
    EXPECT_TRUE(form[F::EmergencyAlarmAck].enabled);
    EXPECT_TRUE(form[F::TalkAround].enabled);
    EXPECT_FALSE(form[F::TalkAroundDualCapacity].enabled);  // frequencies differ
    EXPECT_EQ(ch.scanList(), 1U);
    EXPECT_TRUE(ch.encryptionOn());
    // An entry the list does not offer is refused.
    EXPECT_TRUE(model.choose(F::ScanList, 2).refused);
    // Colour codes run from 0 to 15.
    EXPECT_TRUE(model.choose(F::ColourCode, 16).refused);
    EXPECT_FALSE(model.choose(F::ColourCode, 15).refused);
    EXPECT_EQ(ch.colourCode(), 15U);
}

TEST_F(ChannelEditorModelTest, FieldKindsMatchTheControls) {
    EXPECT_EQ(channelFieldKind(F::Name), FieldKind::Text);
    EXPECT_EQ(channelFieldKind(F::TxFrequency), FieldKind::Frequency);
    EXPECT_EQ(channelFieldKind(F::EncodeTone), FieldKind::Tone);
    EXPECT_EQ(channelFieldKind(F::Vox), FieldKind::Check);
    EXPECT_EQ(channelFieldKind(F::Contact), FieldKind::Choice);
    // A check is no choice, and the other way round.
    ChannelEditorModel model = editorOn(0);
    // Each change call accepts only fields of its own kind; a call of the wrong kind is refused.
    EXPECT_TRUE(model.choose(F::Vox, 1).refused);
    EXPECT_TRUE(model.check(F::PowerLevel, true).refused);
    EXPECT_TRUE(model.enterText(F::PowerLevel, "1").refused);
}

}  // namespace
}  // namespace dmrcps::test
