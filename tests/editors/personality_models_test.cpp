/*
 * Checks the personality and signalling configuration models against the image. Tests drive a
 * model's choose, add, select and checkDecoder calls, or the upkeep's deleteEntry, then read
 * PersonalityTable records or raw bytes back. Deleting a five-tone telegram or code system must
 * renumber the personalities that name it and report the personality view. Decoder selections are
 * bit masks, and load trims them to definitions that exist and share one code system.
 */
#include "editors/personality_models.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "analog_models_fixture.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "document/upkeep.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using test::AnalogModelsTest;

// Index of a field's entry in the form's choices.
std::size_t at(PersonalityField f) {
    return static_cast<std::size_t>(f);
}

class PersonalityModelTest : public AnalogModelsTest {
protected:
    // `n` encoder telegrams, decode definitions and code systems in use.
    void makeFiveTone(std::size_t n) {
        // Starts at 1 because the new document already holds one of each, so n-1 adds make n. An
        // ASSERT failing here returns from this helper only, and the test carries on.
        for (std::size_t i = 1; i < n; ++i) {
            ASSERT_TRUE(addEncoderTelegram(image()));
            ASSERT_TRUE(addDecodeDefinition(image()));
            ASSERT_TRUE(addCodeSystem(image()));
        }
    }
};

TEST_F(PersonalityModelTest, DeletingATelegramRenumbersTheKeyUpTelegrams) {
    makeFiveTone(6);
    PersonalityModel model(doc_, lang_);
    ASSERT_FALSE(model.add().refused);
    ASSERT_FALSE(model.add().refused);
    // The key-up list has no None entry, so entry k is telegram k+1. The de-key list starts with
    // None, so entry k is telegram k. Both fields therefore get the same telegram.
    const std::vector<int> keyUp{3, 5, 2};
    for (std::size_t i = 0; i < keyUp.size(); ++i) {
        model.select(i);
        ASSERT_FALSE(model.choose(PersonalityField::KeyUpTelegram, keyUp[i] - 1).refused);
        ASSERT_FALSE(model.choose(PersonalityField::DeKeyTelegram, keyUp[i]).refused);
    }
    // Deletes index 2, which is telegram 3. Key-up 3 falls to 1 and de-key 3 to 0 (None). Telegram
    // 5 moves to 4, and 2, below the gap, stays.
    const std::vector<ViewKind> changed =
        deleteEntry(image(), DeletableList::EncoderTelegrams, 2, doc_.bandLimits(), lang_);
    ASSERT_NE(std::find(changed.begin(), changed.end(), ViewKind::Personality), changed.end());
    std::vector<unsigned> keyUpAfter;
    std::vector<unsigned> deKeyAfter;
    for (std::size_t i = 0; i < 3; ++i) {
        keyUpAfter.push_back(PersonalityTable(image()).at(i).pttKeyUpEncodeTelegram());
        deKeyAfter.push_back(PersonalityTable(image()).at(i).pttDeKeyEncodeTelegram());
    }
    EXPECT_EQ(keyUpAfter, (std::vector<unsigned>{1, 4, 2}));
    EXPECT_EQ(deKeyAfter, (std::vector<unsigned>{0, 4, 2}));
    model.select(1);
    // Stored telegram 4 shows at key-up entry 3.
    EXPECT_EQ(model.load().choices[at(PersonalityField::KeyUpTelegram)].entry, 3);
}

TEST_F(PersonalityModelTest, DeletingACodeSystemRenumbersThePersonalities) {
    makeFiveTone(4);
    PersonalityModel model(doc_, lang_);
    ASSERT_FALSE(model.add().refused);
    ASSERT_FALSE(model.choose(PersonalityField::CodeSystem, 3).refused);
    model.select(0);
    ASSERT_FALSE(model.choose(PersonalityField::CodeSystem, 1).refused);
    // Deletes index 1. The personality that chose entry 1 ends at 0, and the one that chose entry
    // 3 ends at 2.
    const std::vector<ViewKind> changed =
        deleteEntry(image(), DeletableList::CodeSystems, 1, doc_.bandLimits(), lang_);
    ASSERT_NE(std::find(changed.begin(), changed.end(), ViewKind::Personality), changed.end());
    EXPECT_EQ(PersonalityTable(image()).at(0).codeSystem(), 0U);
    EXPECT_EQ(PersonalityTable(image()).at(1).codeSystem(), 2U);
}

TEST_F(PersonalityModelTest, DecodeDefinitionsShareOneCodeSystem) {
    makeFiveTone(4);
    DecodeDefinitionTable decodes(image());
    decodes.at(0).setCodeSystem(0);
    decodes.at(1).setCodeSystem(1);
    decodes.at(2).setCodeSystem(0);
    const PersonalityRecord r = PersonalityTable(image()).at(0);
    // Bits 0 and 1 name definitions on different code systems.
    r.setDecoderDefinitions(0b11);  // as a file might hold it
    PersonalityModel model(doc_, lang_);
    PersonalityForm form = model.load();
    // Load keeps bit 0, drops bit 1 and writes 0b1 back to the record.
    EXPECT_TRUE(form.decoders[0]);
    EXPECT_FALSE(form.decoders[1]);
    EXPECT_EQ(r.decoderDefinitions(), 0b1);

    // Definition 1 is on system 1, so adding it would mix systems; it is refused and nothing is
    // written.
    const ChangeResult mixed = model.checkDecoder(1, true);
    EXPECT_TRUE(mixed.refused);
    EXPECT_EQ(mixed.messageKey, "IDS_DECODE_CODE_SYSTEM");
    EXPECT_EQ(r.decoderDefinitions(), 0b1);
    // Definition 2 shares system 0, so it is added, giving 0b101.
    ASSERT_FALSE(model.checkDecoder(2, true).refused);
    EXPECT_EQ(r.decoderDefinitions(), 0b101);
    ASSERT_FALSE(model.checkDecoder(0, false).refused);
    EXPECT_EQ(r.decoderDefinitions(), 0b100);
}

TEST_F(PersonalityModelTest, OnlyExistingDecodeDefinitionsCanBeSelected) {
    makeFiveTone(4);
    const PersonalityRecord r = PersonalityTable(image()).at(0);
    r.setDecoderDefinitions(0xFFF0);
    PersonalityModel model(doc_, lang_);
    const PersonalityForm form = model.load();
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Only four definitions exist: only their checkboxes are enabled, and load clears the
        // stray bits 4 to 15.
        EXPECT_EQ(form.decoderEnabled[i], i < 4);
        EXPECT_FALSE(form.decoders[i]);
    }
    EXPECT_EQ(r.decoderDefinitions(), 0);
    EXPECT_TRUE(model.checkDecoder(4, true).refused);
    EXPECT_EQ(r.decoderDefinitions(), 0);
}

TEST_F(PersonalityModelTest, ListsAndLimits) {
    PersonalityModel model(doc_, lang_);
    PersonalityForm form = model.load();
    EXPECT_EQ(form.names, (std::vector<std::string>{"Personality 1"}));
    EXPECT_EQ(form.caption, "1: Personality 1");
    EXPECT_EQ(form.choices[at(PersonalityField::KeyUpTelegram)].entries.size(), 32U);
    EXPECT_EQ(form.choices[at(PersonalityField::KeyUpTelegram)].entries[0], "Telegram 1");
    EXPECT_EQ(form.choices[at(PersonalityField::DeKeyTelegram)].entries.size(), 33U);
    EXPECT_EQ(form.choices[at(PersonalityField::DeKeyTelegram)].entries[0], "None");
    EXPECT_EQ(form.choices[at(PersonalityField::CodeSystem)].entries[7], "Code System 8");
    // Entry 3 is past the key-up mode list and is refused, as is de-key entry 33, one past 0 to
    // 32.
    EXPECT_EQ(form.choices[at(PersonalityField::KeyUpMode)].entry, 1);
    EXPECT_TRUE(model.choose(PersonalityField::KeyUpMode, 3).refused);
    EXPECT_TRUE(model.choose(PersonalityField::DeKeyTelegram, 33).refused);
    EXPECT_FALSE(form.canDelete);
    EXPECT_TRUE(model.removeSelected().refused);

    // Set directly to 63 so that one add reaches 64. The new personality is index 63, and adding
    // is then refused.
    PersonalityTable(image()).setCount(63);
    const ChangeResult added = model.add();
    ASSERT_FALSE(added.refused);
    EXPECT_TRUE(added.refreshes(ViewKind::ChannelEdit));
    form = model.load();
    EXPECT_EQ(form.selected, 63U);
    EXPECT_FALSE(form.canAdd);
    EXPECT_TRUE(model.add().refused);

    model.select(10);
    const ChangeResult removed = model.removeSelected();
    ASSERT_FALSE(removed.refused);
    EXPECT_TRUE(removed.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(model.load().names.size(), 63U);
}

TEST_F(AnalogModelsTest, SignallingConfigurationStoresPositions) {
    SignallingConfigurationModel model(doc_, lang_);
    const std::size_t base = regions::kSignallingConfiguration;
    struct Case {
        SignallingField field;
        int entry;
        std::size_t byte;
        std::uint8_t stored;
    };
    // Sequence timeout, acknowledge duration and telegram repeat store the entry plus one (0 to 1,
    // 254 to 255, 4 to 5). Carrier detect wait and the keyboard data type store the entry itself.
    const std::vector<Case> cases = {
        {SignallingField::SequenceTimeout, 0, 0, 1},
        {SignallingField::SequenceTimeout, 254, 0, 255},
        {SignallingField::AcknowledgeDuration, 4, 1, 5},
        {SignallingField::TelegramRepeat, 0, 2, 1},
        {SignallingField::CarrierDetectWait, 0, 3, 0},
        {SignallingField::CarrierDetectWait, 255, 3, 255},
        {SignallingField::KeyboardInputDataType, 1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_FALSE(model.choose(c.field, c.entry).refused);
        // Checks the byte at its offset from the region base, then that load shows the same entry
        // back.
        EXPECT_EQ(image().u8(base + c.byte), c.stored);
        EXPECT_EQ(model.load().choices[static_cast<std::size_t>(c.field)].entry, c.entry);
    }
    const SignallingForm form = model.load();
    // Choice 0's texts run from 20 to 5100.
    EXPECT_EQ(form.choices[0].entries.front(), "20");
    EXPECT_EQ(form.choices[0].entries.back(), "5100");
    // 256 entries, matching a byte's 0 to 255.
    EXPECT_EQ(form.choices[3].entries.size(), 256U);
    EXPECT_TRUE(model.choose(SignallingField::KeyboardInputDataType, 2).refused);
    // Entry 255 is refused, one past the 254 accepted above.
    EXPECT_TRUE(model.choose(SignallingField::SequenceTimeout, 255).refused);
}

}  // namespace
}  // namespace dmrcps
