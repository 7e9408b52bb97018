// The key form with its one-touch tables, and the GPS systems.
#include <gtest/gtest.h>

#include "codeplug/accessories.h"
#include "codeplug/contacts.h"
#include "codeplug/keys.h"
#include "codeplug/quick_texts.h"
#include "editors/accessories_model.h"
#include "editors/key_model.h"
#include "settings_models_fixture.h"
#include "widgets/input_rules.h"

namespace dmrcps::test {
namespace {

class KeyModelTest : public SettingsModelsTest {
protected:
    // Calls the base SetUp first so the document exists before its contact table is written, then
    // makes contacts with call ids 1, 2 and 3 in slots 0 to 2.
    void SetUp() override {
        SettingsModelsTest::SetUp();
        // Contacts: 1 "Alpha" private, 2 "Bravo" group, 3 "Everyone" all-call.
        const ContactTable contacts(image());
        const struct {
            const char* name;
            std::uint8_t type;
        } made[] = {
            {"Alpha", kCallTypePrivate}, {"Bravo", kCallTypeGroup}, {"Everyone", kCallTypeAll}};
        for (std::size_t k = 0; k < 3; ++k) {
            contacts.setInUse(k, true);
            contacts.at(k).setName(made[k].name, lang_);
            contacts.at(k).setCallType(made[k].type);
            contacts.at(k).setCallId(static_cast<std::uint32_t>(k + 1));
        }
        // A new image counts every slot as in use: keep the three.
        for (std::size_t k = 3; k < ContactTable::capacity(); ++k) {
            contacts.setInUse(k, false);
        }
        // Runs after every in-use flag is set, so it sees the final three-slot state.
        recountContacts(image());
        const QuickTextTable texts(image());
        // Two quick texts, so message 2 is a valid choice in the one-touch tests below.
        texts.setCount(2);
    }

    // Builds a new table over the live image on each call, so it reads what the model wrote and
    // can write rows the model then loads.
    OneTouchRecord call(std::size_t r) { return OneTouchTable(image()).at(r); }
    // The position of a code in the key lists.
    static int positionOf(unsigned code) {
        const auto offered = offeredKeyFunctions();
        // A code missing from the offered list yields the list's size, one past the last entry.
        return static_cast<int>(std::find(offered.begin(), offered.end(), code) - offered.begin());
    }
};

TEST_F(KeyModelTest, CodesNotOfferedShowTheFirstEntryAndStayStored) {
    const SettingsForm form = KeyModel(doc_, lang_).load();
    // Load shows entry 0 for a stored code its list does not offer, and the stored byte still
    // reads 6 afterwards.
    EXPECT_EQ(form[1].value, 0);  // TK long press
    EXPECT_EQ(byte(0x5151), 6);
    EXPECT_EQ(form[8].value, 0);  // P1 short press
    EXPECT_EQ(byte(0x5159), 9);
    EXPECT_EQ(form[0].value, positionOf(5));
    EXPECT_EQ(form[0].options[static_cast<std::size_t>(positionOf(5))], "Monitor");
    EXPECT_EQ(form[kLongPressField].value, 20);
}

TEST_F(KeyModelTest, Sk3ShortPressSkipsTheDurationByte) {
    KeyModel model(doc_, lang_);
    setByte(0x0002, 0x1f);
    // Snapshot taken before the choice, to show that the choice writes only the byte after this
    // one.
    const std::uint8_t duration = byte(0x5156);
    EXPECT_FALSE(model.choose(6, positionOf(12)).refused);
    EXPECT_EQ(byte(0x5157), 12);
    EXPECT_EQ(byte(0x5156), duration);
}

TEST_F(KeyModelTest, MissingKeysAreLocked) {
    setByte(0x0002, 0x05);
    KeyModel model(doc_, lang_);
    const SettingsForm form = model.load();
    // Slots 4, 5 and 8 to 11 are disabled for the value written above.
    const bool expected[kKeySlotCount] = {true, true, true,  true,  false, false,
                                          true, true, false, false, false, false};
    for (std::size_t slot = 0; slot < kKeySlotCount; ++slot) {
        EXPECT_EQ(form[slot].enabled, expected[slot]) << slot;
    }
    // A choice on a locked slot is refused rather than written.
    EXPECT_TRUE(model.choose(4, 1).refused);
}

TEST_F(KeyModelTest, ModeChangeClearsTheRowAndTheSameModeKeepsIt) {
    KeyModel model(doc_, lang_);
    EXPECT_FALSE(model.chooseOneTouch(0, kCallModeColumn, 1).refused);
    OneTouchForm form = model.loadOneTouch();
    // Contacts in name order without the all-call contact.
    EXPECT_EQ(form.calls[0][kTargetColumn - 1].options,
              (std::vector<std::string>{"None", "Alpha", "Bravo"}));
    // Row cells are indexed by column minus one. Target entry 1 is Alpha, the first contact after
    // None.
    EXPECT_FALSE(model.chooseOneTouch(0, kTargetColumn, 1).refused);  // Alpha, private
    form = model.loadOneTouch();
    // For a private contact the list skips T2, so positions and stored types differ past entry 1:
    // entry 2 is T3 and stores 3.
    EXPECT_EQ(form.calls[0][kCallTypeColumn - 1].options,
              (std::vector<std::string>{"T0", "T1", "T3", "T4", "T5", "T6", "T7", "T8"}));
    EXPECT_FALSE(model.chooseOneTouch(0, kCallTypeColumn, 2).refused);  // T3
    EXPECT_FALSE(model.chooseOneTouch(0, kMessageColumn, 2).refused);
    EXPECT_EQ(call(0).callType(), 3u);
    EXPECT_EQ(call(0).message(), 2u);

    // Choosing the mode the row already has keeps its contact and message.
    EXPECT_FALSE(model.chooseOneTouch(0, kCallModeColumn, 1).refused);  // same mode
    EXPECT_EQ(call(0).contact(), 1u);
    EXPECT_EQ(call(0).message(), 2u);

    EXPECT_FALSE(model.chooseOneTouch(0, kCallTypeColumn, 1).refused);  // T1 clears the message
    EXPECT_EQ(call(0).callType(), 1u);
    EXPECT_EQ(call(0).message(), 0u);

    // A different mode resets the contact and call type to 0.
    EXPECT_FALSE(model.chooseOneTouch(0, kCallModeColumn, 2).refused);
    EXPECT_EQ(call(0).contact(), 0u);
    EXPECT_EQ(call(0).callType(), 0u);
}

TEST_F(KeyModelTest, GroupContactsOfferTheirOwnCallTypes) {
    KeyModel model(doc_, lang_);
    model.chooseOneTouch(1, kCallModeColumn, 1);
    model.chooseOneTouch(1, kTargetColumn, 2);  // Bravo, group
    const OneTouchForm form = model.loadOneTouch();
    EXPECT_EQ(form.calls[1][kCallTypeColumn - 1].options,
              (std::vector<std::string>{"T0", "T2", "T3"}));
    // Bravo offers only T0, T2 and T3, so entry 1 stores type 2.
    EXPECT_FALSE(model.chooseOneTouch(1, kCallTypeColumn, 1).refused);
    EXPECT_EQ(call(1).callType(), 2u);
    // Mode 0 offers nothing to choose but its mode.
    EXPECT_FALSE(form.calls[2][kTargetColumn - 1].editable);
    EXPECT_TRUE(model.chooseOneTouch(2, kTargetColumn, 0).refused);
}

TEST_F(KeyModelTest, DisplayClearsACallTypeTheContactDoesNotAllow) {
    // Writes row 3 directly, without the model, giving it a call type its group contact does not
    // allow.
    call(3).setCallMode(1);
    call(3).setContact(2);                        // Bravo, group
    // The address is 0x5300 + 5 * 3 + 2, which is 0x5311.
    image().bytes(0x5300 + 5 * 3 + 2, 1)[0] = 1;  // T1: private calls only
    // Loading alone, with no choice made, writes the disallowed type back to 0.
    KeyModel(doc_, lang_).loadOneTouch();
    EXPECT_EQ(call(3).callType(), 0u);
}

TEST_F(KeyModelTest, TableTwoHoldsContactsOnlyAndIsLockedWithoutTheFeature) {
    setByte(0x0001, static_cast<std::uint8_t>(byte(0x0001) | 0x08));
    KeyModel model(doc_, lang_);
    // Table two stores a bare contact number: slot 9 gets contact 2.
    EXPECT_FALSE(model.chooseOneTouch2(9, 2).refused);
    EXPECT_EQ(KeySettings(image()).oneTouch2Contact(9), 2u);
    EXPECT_TRUE(model.load()[kNumericInputField].visible);

    // Clearing the bit on the same model instance locks table two at the next load, so the model
    // reads the bit on each call.
    setByte(0x0001, static_cast<std::uint8_t>(byte(0x0001) & ~0x08));
    EXPECT_FALSE(model.loadOneTouch().contacts[0].editable);
    EXPECT_TRUE(model.chooseOneTouch2(0, 1).refused);
    EXPECT_FALSE(model.load()[kNumericInputField].visible);
}

// --- GPS systems -------------------------------------------------------------

TEST_F(SettingsModelsTest, DeletingAGpsSystemRenumbersTheChannels) {
    // The image starts with one GPS system, so two adds make three.
    makeChannels(3);
    AccessoriesModel model(doc_, lang_);
    EXPECT_FALSE(model.add().refused);
    EXPECT_FALSE(model.add().refused);
    EXPECT_EQ(model.entries(), (std::vector<std::string>{"1: GPS 1", "2: GPS 2", "3: GPS 3"}));
    const ChannelTable channels(image());
    channels.at(0).setGpsSystem(3);
    channels.at(1).setGpsSystem(2);
    model.select(1);
    // Removes GPS 2. A channel on it drops to 0, and one on GPS 3 moves down to 2. Later entries
    // keep their names but take new numbers.
    const ChangeResult r = model.removeSelected();
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(r.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(r.refreshes(ViewKind::Accessories));
    EXPECT_EQ(channels.at(0).gpsSystem(), 2u);
    EXPECT_EQ(channels.at(1).gpsSystem(), 0u);
    EXPECT_EQ(model.entries(), (std::vector<std::string>{"1: GPS 1", "2: GPS 3"}));
}

TEST_F(SettingsModelsTest, GpsListLimits) {
    AccessoriesModel model(doc_, lang_);
    EXPECT_TRUE(model.removeSelected().refused);  // the last one stays
    // Fifteen adds on top of the first make sixteen. Each add selects the new entry, so the last
    // one is index 15.
    for (int i = 1; i < 16; ++i) {
        ASSERT_FALSE(model.add().refused);
    }
    EXPECT_EQ(model.selected(), 15u);
    EXPECT_TRUE(model.add().refused);
    // An empty name is accepted and restores the default, GPS 4, taken from index 3's 1-based
    // position.
    EXPECT_FALSE(model.rename(3, "").refused);
    EXPECT_EQ(model.name(3), "GPS 4");
    EXPECT_EQ(model.rename(3, "ABCDEFGHIJ").messageKey, "IDS_TEXT_TOO_LONG");
    EXPECT_FALSE(model.rename(3, "Base").refused);
    model.select(3);
    EXPECT_EQ(model.caption(), "4: Base");
}

TEST_F(SettingsModelsTest, GpsFieldsOfTheSelectedEntry) {
    makeChannels(2);  // 1 digital, 2 analog
    AccessoriesModel model(doc_, lang_);
    // Revert channel 2 is the analog channel, which the options below do not offer.
    GpsTable(image()).at(0).setRevertChannel(2);
    SettingsForm form = model.load();
    EXPECT_EQ(form[id(GpsField::RevertChannel)].options,
              (std::vector<std::string>{"Selected", "1: C1"}));
    // Load shows Selected for it and also writes 0 back to the image.
    EXPECT_EQ(form[id(GpsField::RevertChannel)].value, 0);
    EXPECT_EQ(GpsTable(image()).at(0).revertChannel(), 0u);

    // 0 is accepted and shown as Off, and stepping down from 30 lands on 0.
    EXPECT_FALSE(model.enterNumber(id(GpsField::ReportInterval), 0).refused);
    const SettingState interval = model.load()[id(GpsField::ReportInterval)];
    EXPECT_EQ(spinText(interval.spin, interval.value), "Off");
    EXPECT_EQ(spinStep(interval.spin, "30", kSpinDown), 0);

    EXPECT_EQ(model.enterText(id(GpsField::TargetId), "16776416").messageKey, "IDS_ID_OutRange");
    EXPECT_FALSE(model.enterText(id(GpsField::TargetId), "99").refused);
    EXPECT_EQ(GpsTable(image()).at(0).targetId(), 99u);
    EXPECT_FALSE(model.choose(id(GpsField::TimeZone), 2).refused);
    EXPECT_EQ(GpsTable(image()).at(0).timeZone(), 2u);
}

}  // namespace
}  // namespace dmrcps::test
