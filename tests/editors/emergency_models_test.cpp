/*
 * Tests the DMR and analog emergency models: which fields are enabled for each alarm type, mode
 * and ID type, which channels are offered as revert channels, how choices and typed text map to
 * stored bytes, and how systems are named, added and deleted. Both models read and write the image
 * through DmrEmergencyTable and AnalogEmergencyTable views. load() itself writes corrections back,
 * such as resetting a revert channel that is no longer offered, so the tests read records again
 * after each load.
 */
#include <gtest/gtest.h>

#include "codeplug/emergency_systems.h"
#include "editors/analog_emergency_model.h"
#include "editors/dmr_emergency_model.h"
#include "image/regions.h"
#include "list_editors_fixture.h"

namespace dmrcps::test {
namespace {

using D = DmrEmergencyField;
using A = AnalogEmergencyField;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

class EmergencyModelsTest : public ListEditorsTest {
protected:
    // N1 digital group, N2 analog group, N3 digital private, N4 digital
    // group RX only, N5 digital group.
    void makeRevertCandidates() {
        // Of these five channels, the DMR revert list offers only N1 and N5: N2 is analog, N3 is
        // private and N4 is RX only.
        makeContacts();
        makeChannels(5);
        setChannel(0, kChannelDigital, 1);
        setChannel(1, kChannelAnalog, 1);
        setChannel(2, kChannelDigital, 2);
        setChannel(3, kChannelDigital, 1, true);
        setChannel(4, kChannelDigital, 1);
    }
    // Each call builds a new view on the current image, so a read made after a model's load sees
    // what that load wrote.
    DmrEmergencyRecord dmr(std::size_t i) { return DmrEmergencyTable(image()).at(i); }
    AnalogEmergencyRecord analog(std::size_t i) { return AnalogEmergencyTable(image()).at(i); }
};

// The options list is "Selected" followed by the eligible channels, and the stored value is the
// 1-based channel number, so option 2 is N5 and stores 5. Option 3 is past the list. Alarm type 2
// is set first because types 0 and 1 disable the revert field.
TEST_F(EmergencyModelsTest, DmrRevertChannelsAreDigitalGroupChannelsThatTransmit) {
    makeRevertCandidates();
    DmrEmergencyModel model(doc_, lang_);
    dmr(0).setAlarmType(2);
    DmrEmergencyForm form = model.load();
    EXPECT_EQ(form[D::RevertChannel].options, (Names{"Selected", "N1", "N5"}));
    EXPECT_EQ(form[D::RevertChannel].selected, 0);
    EXPECT_FALSE(model.choose(D::RevertChannel, 2).refused);
    EXPECT_EQ(dmr(0).revertChannel(), 5U);
    EXPECT_EQ(model.load()[D::RevertChannel].selected, 2);
    EXPECT_TRUE(model.choose(D::RevertChannel, 3).refused);
    // An analog channel is no revert channel of a DMR alarm: shown, it falls
    // back to the selected channel.
    dmr(0).setRevertChannel(2);
    // With analog N2 stored as the revert channel, loading selects option 0 and writes 0 back.
    form = model.load();
    EXPECT_EQ(form[D::RevertChannel].selected, 0);
    EXPECT_EQ(dmr(0).revertChannel(), 0U);
}

// The stored revert 1 first loads as option 1 (N1). Once N1 is RX only, the next load resets it to
// 0.
TEST_F(EmergencyModelsTest, DmrRevertChannelThatBecomesRxOnlyFallsBack) {
    makeRevertCandidates();
    dmr(0).setRevertChannel(1);
    DmrEmergencyModel model(doc_, lang_);
    EXPECT_EQ(model.load()[D::RevertChannel].selected, 1);
    channel(0).setRxOnly(true);
    const DmrEmergencyForm form = model.load();
    EXPECT_EQ(form[D::RevertChannel].options, (Names{"Selected", "N5"}));
    EXPECT_EQ(form[D::RevertChannel].selected, 0);
    EXPECT_EQ(dmr(0).revertChannel(), 0U);
}

// All eight records point at N5. With N1 and N5 RX only, a single load clears the revert channel
// of all eight, not only the selected record.
TEST_F(EmergencyModelsTest, DmrWithoutEligibleChannelsEveryRevertIsCleared) {
    makeRevertCandidates();
    DmrEmergencyTable(image()).setCount(8);
    for (std::size_t i = 0; i < 8; ++i) {
        dmr(i).setRevertChannel(5);
    }
    channel(0).setRxOnly(true);
    channel(4).setRxOnly(true);
    channel(1).setRxOnly(true);  // the analog group channel would still count
    const DmrEmergencyForm form = DmrEmergencyModel(doc_, lang_).load();
    EXPECT_EQ(form[D::RevertChannel].options, (Names{"Selected"}));
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(dmr(i).revertChannel(), 0U) << i;
    }
}

// Each row sets type, mode, auto call and call count on record 0, then reads six groups from one
// load; fields joined with && must all be enabled. Types 0 and 1 disable every group, type 5
// leaves only revert and impolite/polite, mode 3 disables impolite/polite, one call disables
// receive, and auto call off disables the call fields.
TEST_F(EmergencyModelsTest, DmrFieldEnabling) {
    struct Case {
        unsigned type, mode;
        bool autoCall;
        unsigned calls;
        // mode, revert, impolite/polite, auto call, call count/hot mic, receive
        bool enabled[6];
    };
    const Case cases[] = {
        {0, 2, true, 2, {false, false, false, false, false, false}},
        {1, 2, true, 2, {false, false, false, false, false, false}},
        {2, 1, true, 2, {true, true, true, false, false, false}},
        {2, 2, true, 2, {true, true, true, true, true, true}},
        {2, 2, true, 1, {true, true, true, true, true, false}},
        {2, 2, false, 2, {true, true, true, true, false, false}},
        {2, 3, true, 2, {true, true, false, true, true, true}},
        {3, 3, false, 2, {true, true, false, false, true, true}},  // call forced on
        {4, 3, true, 2, {true, true, false, true, true, true}},
        {5, 2, true, 2, {false, true, true, false, false, false}},
    };
    DmrEmergencyModel model(doc_, lang_);
    for (const Case& c : cases) {
        const DmrEmergencyRecord sys = dmr(0);
        sys.setAlarmType(c.type);
        sys.setAlarmMode(c.mode);
        sys.setAutoEmergencyCall(c.autoCall);
        sys.setEmergencyCallCount(c.calls);
        const DmrEmergencyForm f = model.load();
        const bool got[6] = {
            f[D::AlarmMode].enabled,
            f[D::RevertChannel].enabled,
            f[D::ImpoliteTransmissions].enabled && f[D::PoliteTransmissions].enabled,
            f[D::AutoEmergencyCall].enabled,
            f[D::EmergencyCallCount].enabled && f[D::HotMicDuration].enabled,
            f[D::ReceiveDuration].enabled};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(got[i], c.enabled[i]) << c.type << "/" << c.mode << " field " << i;
        }
        EXPECT_TRUE(f[D::AlarmType].enabled);
    }
}

TEST_F(EmergencyModelsTest, DmrSilentCallOnlyForcesTheCall) {
    DmrEmergencyModel model(doc_, lang_);
    // Type 3 starts with auto call off. Choosing mode entry 2 stores mode 3 and forces auto call
    // on, and unchecking it is then refused because the control is disabled.
    ASSERT_FALSE(model.choose(D::AlarmType, 3).refused);
    ASSERT_FALSE(dmr(0).autoEmergencyCall());
    ASSERT_FALSE(model.choose(D::AlarmMode, 2).refused);  // mode 3
    EXPECT_EQ(dmr(0).alarmMode(), 3U);
    EXPECT_TRUE(dmr(0).autoEmergencyCall());
    const DmrEmergencyForm form = model.load();
    EXPECT_EQ(form[D::AutoEmergencyCall].selected, 1);
    EXPECT_FALSE(form[D::AutoEmergencyCall].enabled);
    EXPECT_TRUE(model.check(D::AutoEmergencyCall, false).refused);
    EXPECT_TRUE(dmr(0).autoEmergencyCall());
    // Disabled controls refuse; stored values are list entry + 1.
    EXPECT_TRUE(model.choose(D::ImpoliteTransmissions, 0).refused);
    // After switching to entry 1 (mode 2), the impolite choice that was just refused is accepted
    // and stores 1.
    ASSERT_FALSE(model.choose(D::AlarmMode, 1).refused);
    EXPECT_FALSE(model.choose(D::ImpoliteTransmissions, 0).refused);
    EXPECT_EQ(dmr(0).impoliteTransmissions(), 1U);
    // Entry 11 stores 12.
    EXPECT_FALSE(model.choose(D::HotMicDuration, 11).refused);
    EXPECT_EQ(dmr(0).hotMicDuration(), 12U);
    EXPECT_EQ(model.load()[D::HotMicDuration].options.back(), "120");
}

TEST_F(EmergencyModelsTest, DmrAddRenameAndCaption) {
    DmrEmergencyModel model(doc_, lang_);
    // Starting from one system, each add selects the new last row, up to eight rows.
    for (int n = 2; n <= 8; ++n) {
        ASSERT_TRUE(model.canAdd());
        EXPECT_TRUE(model.add().refreshes(ViewKind::ChannelEdit));
        EXPECT_EQ(model.selected(), n - 1);
    }
    EXPECT_FALSE(model.canAdd());
    EXPECT_TRUE(model.add().refused);
    DmrEmergencyForm form = model.load();
    EXPECT_EQ(form.names.size(), 8U);
    EXPECT_EQ(form.caption, "8: Alarm 8");
    // Checks the default bytes of the new eighth record, from byte 10 of its record.
    EXPECT_EQ(bytesAt(regions::dmrEmergencyOffset(7) + 10, 10),
              (Bytes{0, 1, 0, 0, 15, 5, 1, 0, 1, 1}));
    model.rename(2, "Fire");
    // An empty name reads back as "Alarm" plus the 1-based position, and the rename asks the
    // channel editor to refresh.
    EXPECT_TRUE(model.rename(0, "").refreshes(ViewKind::ChannelEdit));
    form = model.load();
    EXPECT_EQ(form.names[2], "Fire");
    EXPECT_EQ(form.names[0], "Alarm 1");
    EXPECT_EQ(form.caption, "1: Alarm 1");
    model.rename(2, "");
    EXPECT_EQ(model.load().names[2], "Alarm 3");
    // Index 8 is past the last of the eight systems.
    EXPECT_TRUE(model.rename(8, "x").refused);
}

// Deleting system 2 sets channels that used it to 0 and moves channels that used 3 to 2, giving
// {0, 1, 0, 2}. The DMR emergency view itself is not listed for refresh, and the selection stays
// at index 1, which is now "Third".
TEST_F(EmergencyModelsTest, DmrDeletingTwoOfThreeRenumbersTheChannels) {
    makeChannels(4);
    DmrEmergencyModel model(doc_, lang_);
    model.add();
    model.add();
    model.rename(2, "Third");
    for (std::size_t i = 0; i < 4; ++i) {
        setChannel(i, kChannelDigital, 0);
        channel(i).setEmergencySystem(static_cast<unsigned>(i));  // none, 1, 2, 3
    }
    ASSERT_TRUE(model.selectRow(1));
    const ChangeResult result = model.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(result.refreshes(ViewKind::DmrEmergency));
    const DmrEmergencyForm form = model.load();
    EXPECT_EQ(form.names, (Names{"Alarm 1", "Third"}));
    EXPECT_EQ(form.selected, 1);
    const std::vector<unsigned> expected{0, 1, 0, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(channel(i).emergencySystem(), expected[i]) << i;
    }
    // This leaves a single system, which cannot be deleted.
    model.removeSelected();
    EXPECT_FALSE(model.canDelete());
    EXPECT_TRUE(model.removeSelected().refused);
}

// Type 2 with ID type 1 enables the ID field. Hex text is stored low byte first, so "1234" gives
// 0x34, 0x12. Values outside 1..0xDEEE are clamped and return the IDS_ALARMID_RANGE notice: "F000"
// stores 0xDEEE and "0000" stores 1.
TEST_F(EmergencyModelsTest, AnalogAlarmIdEntry) {
    AnalogEmergencyModel model(doc_, lang_);
    analog(0).setAlarmType(2);
    analog(0).setAlarmIdType(1);
    struct Case {
        const char* typed;
        Bytes stored;  // bytes 20, 21
        bool notice;
    };
    const Case cases[] = {
        {"1", {0x01, 0x00}, false},   {"ab", {0xab, 0x00}, false},   {"F000", {0xee, 0xde}, true},
        {"0000", {0x01, 0x00}, true}, {"DEEE", {0xee, 0xde}, false}, {"1234", {0x34, 0x12}, false},
    };
    for (const Case& c : cases) {
        const ChangeResult result = model.enterText(A::EmergencyAlarmId, c.typed);
        EXPECT_FALSE(result.refused) << c.typed;
        EXPECT_EQ(result.messageKey, c.notice ? "IDS_ALARMID_RANGE" : "") << c.typed;
        EXPECT_EQ(bytesAt(analog(0).offset() + 20, 2), c.stored) << c.typed;
    }
    // Empty text, five digits and non-hex text are refused, and the last stored ID, 1234, is kept.
    for (const char* typed : {"", "12345", "12G"}) {
        EXPECT_TRUE(model.enterText(A::EmergencyAlarmId, typed).refused) << typed;
        EXPECT_EQ(analog(0).emergencyAlarmId(), "1234");
    }
    EXPECT_EQ(model.load()[A::EmergencyAlarmId].text, "1234");
    // Without an ID type the field is disabled.
    analog(0).setAlarmIdType(0);
    EXPECT_TRUE(model.enterText(A::EmergencyAlarmId, "1").refused);
}

TEST_F(EmergencyModelsTest, AnalogFieldEnabling) {
    struct Case {
        unsigned type, idType, mode;
        // id type/mode/revert, system/id, impolite/polite, local alarm,
        // duration/count, auto call, squelch/calls/hot mic/receive, tone
        bool enabled[8];
    };
    // Across the rows, type 1 disables everything, and the local alarm is on only for type 2
    // without an ID type. An ID type switches from the duration/count pair to the system/ID pair.
    // Mode 0 disables the squelch and call group, and the background tone is on only for type 2,
    // ID type 0, mode 1.
    const Case cases[] = {
        {1, 1, 1, {false, false, false, false, false, false, false, false}},
        {2, 0, 0, {true, false, false, true, true, false, false, false}},
        {3, 0, 0, {true, false, false, false, true, false, false, false}},
        {2, 0, 1, {true, false, false, true, true, false, true, true}},
        {2, 1, 0, {true, true, true, false, false, false, false, false}},
        {2, 1, 1, {true, true, true, false, false, true, true, false}},
        {3, 1, 2, {true, true, false, false, false, true, true, false}},
    };
    AnalogEmergencyModel model(doc_, lang_);
    for (const Case& c : cases) {
        const AnalogEmergencyRecord sys = analog(0);
        sys.setAlarmType(c.type);
        sys.setAlarmIdType(c.idType);
        sys.setAlarmMode(c.mode);
        const AnalogEmergencyForm f = model.load();
        const bool got[8] = {
            f[A::AlarmIdType].enabled && f[A::AlarmMode].enabled && f[A::RevertChannel].enabled,
            f[A::SignallingSystem].enabled && f[A::EmergencyAlarmId].enabled,
            f[A::ImpoliteTransmissions].enabled && f[A::PoliteTransmissions].enabled,
            f[A::LocalAlarm].enabled,
            f[A::AlarmDuration].enabled && f[A::AlarmCount].enabled,
            f[A::AutoEmergencyCall].enabled,
            f[A::AlarmSquelchMode].enabled && f[A::EmergencyCallCount].enabled &&
                f[A::HotMicDuration].enabled && f[A::ReceiveDuration].enabled,
            f[A::BackgroundTone].enabled};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(got[i], c.enabled[i])
                << c.type << "/" << c.idType << "/" << c.mode << " field " << i;
        }
    }
}

TEST_F(EmergencyModelsTest, AnalogListsAndRevertChannels) {
    makeRevertCandidates();
    AnalogEmergencyModel model(doc_, lang_);
    // N4 is RX only and is not offered. Load resets the stored value to 1, the first option N1,
    // because the analog list has no "Selected" entry. This list also offers the analog and
    // private channels.
    analog(1).setRevertChannel(4);  // RX only: not offered
    ASSERT_TRUE(model.selectRow(1));
    AnalogEmergencyForm f = model.load();
    EXPECT_EQ(f[A::RevertChannel].options, (Names{"N1", "N2", "N3", "N5"}));
    EXPECT_EQ(f[A::RevertChannel].selected, 0);
    EXPECT_EQ(analog(1).revertChannel(), 1U);
    EXPECT_EQ(f[A::SignallingSystem].options,
              (Names{"System 1", "System 2", "System 3", "System 4"}));
    // The last entries read "Infinite", and entry 14 stores 15.
    EXPECT_EQ(f[A::PoliteTransmissions].options.size(), 15U);
    EXPECT_EQ(f[A::PoliteTransmissions].options.back(), "Infinite");
    EXPECT_EQ(f[A::AlarmCount].options.size(), 255U);
    EXPECT_EQ(f[A::AlarmCount].options.back(), "Infinite");
    EXPECT_EQ(f[A::AlarmDuration].options.back(), "255");
    EXPECT_EQ(f.caption, "2: Emergency 2");

    analog(1).setAlarmType(2);
    analog(1).setAlarmIdType(1);
    EXPECT_FALSE(model.choose(A::PoliteTransmissions, 14).refused);
    EXPECT_EQ(analog(1).politeTransmissions(), 15U);
    EXPECT_FALSE(model.choose(A::RevertChannel, 3).refused);
    EXPECT_EQ(analog(1).revertChannel(), 5U);
    // Entry 4 is past the list. In every case of the enabling table, the local alarm is disabled
    // once an ID type is set.
    EXPECT_TRUE(model.choose(A::RevertChannel, 4).refused);
    EXPECT_TRUE(model.choose(A::LocalAlarm, 0).refused);

    // With every channel RX only the list holds "None" alone.
    for (std::size_t i = 0; i < 5; ++i) {
        channel(i).setRxOnly(true);
    }
    f = model.load();
    // The stored revert channel is reset to 0 along with the list.
    EXPECT_EQ(f[A::RevertChannel].options, (Names{"None"}));
    EXPECT_EQ(analog(1).revertChannel(), 0U);
}

// System names use the language's IDS_QDC1200SYSTEM text followed by the 1-based number, so a
// second language file changes them.
TEST_F(EmergencyModelsTest, AnalogSignallingSystemsInTheLanguageOfTheScreen) {
    writeFile(dir_ / "cn.lng", "[String]\nIDS_QDC1200SYSTEM=\xE4\xBF\xA1\xE4\xBB\xA4\n");
    LangReader chinese;
    ASSERT_TRUE(chinese.open(dir_ / "cn.lng"));
    const AnalogEmergencyForm form = AnalogEmergencyModel(doc_, chinese).load();
    EXPECT_EQ(form[A::SignallingSystem].options.front(), "\xE4\xBF\xA1\xE4\xBB\xA4 1");
    EXPECT_EQ(form[A::SignallingSystem].options.back(), "\xE4\xBF\xA1\xE4\xBB\xA4 4");
}

TEST_F(EmergencyModelsTest, AnalogNames) {
    AnalogEmergencyModel model(doc_, lang_);
    // Renaming asks the channel editor to refresh. An empty name reads back as "Emergency" plus
    // the 1-based position.
    EXPECT_TRUE(model.rename(2, "Evacuate").refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(model.load().names[2], "Evacuate");
    model.rename(2, "");
    EXPECT_EQ(model.load().names[2], "Emergency 3");
    // An empty stored name reads as the default one, and is stored so.
    image().setU8(analog(3).offset(), 0xff);
    EXPECT_EQ(model.load().names[3], "Emergency 4");
    EXPECT_EQ(image().u8(analog(3).offset()), 'E');
    // Index 4 is past the last record, so renaming it and selecting it both fail.
    EXPECT_TRUE(model.rename(4, "x").refused);
    EXPECT_FALSE(model.selectRow(4));
}

}  // namespace
}  // namespace dmrcps::test
