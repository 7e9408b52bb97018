/*
 * Drives the 5-tone editor models against one document that SetUp builds from a small language
 * file, checking both what each model reports and what lands in the image tables. The tests go
 * through add, select, removeSelected, choose, enterText, check and checkBit. They read results
 * back through load, through the model's list accessors, or by opening the image tables directly.
 * Several models can share one document, so a deletion made through one model is checked in the
 * tables that other models edit. A ChangeResult marks a refusal with refused and messageKey, names
 * the other views to redraw in refresh, and a FormChange adds noticeKey when a value was adjusted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "document/cdmr_doc.h"
#include "editors/five_tone_list_model.h"
#include "editors/five_tone_models.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {
namespace {

using K = ViewKind;

// Gives each test a fresh document and language reader, so tables start at their initial single
// entry. The labels the models show are taken from the strings written here.
class FiveToneModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The labels seen later come from these entries: IDS_5T_CODE_SYSTEM gives "Code System 1",
        // IDS_5ToneCodeSystem gives "CS 1", IDS_5T_ENCODER_SEQUENCES gives "Seq 1", and IDS_Close
        // gives "Off". The code-system type section lists ten entries, 0 to 9, so the user-defined
        // type (9) can be offered.
        writeFile(dir_ / "t.lng",
                  "[5TSignalingType]\n0=Plain\n1=Pre-tone\n"
                  "[5TAcknowledgeExpected]\n0=None\n1=Ack\n"
                  "[5TDecodeType]\n0=Individual\n1=Group\n2=Alert\n3=Status\n4=Acked\n5=Stun\n"
                  "6=Revive\n"
                  "[5TSequenceType]\n0=Off\n1=On\n"
                  "[5T5ToneCodeSystemType]\n0=T0\n1=T1\n2=T2\n3=T3\n4=T4\n5=T5\n6=T6\n7=T7\n"
                  "8=T8\n9=User\n"
                  "[5TStandard]\n0=S0\n1=S1\n2=S2\n3=S3\n4=S4\n5=S5\n6=S6\n7=S7\n"
                  "[5T_ContactList_List]\n0=No.\n1=Name\n2=Code\n"
                  "[String]\n"
                  "IDS_NONE=None\n"
                  "IDS_Close=Off\n"
                  "IDS_5ToneCodeSystem=CS\n"
                  "IDS_5T_ENCODER_SEQUENCES=Seq\n"
                  "IDS_5T_ENCODER_TELEGRAMS=Tel\n"
                  "IDS_5T_AUTO_ACKNOWLEDGE=Ack\n"
                  "IDS_5T_CODE_SYSTEM=Code System\n"
                  "IDS_5TCONTACT=5TC\n"
                  "IDS_5TSTATUS=5TS\n");
        // An ASSERT inside SetUp ends the test here, before any document is built, if the language
        // file cannot be read.
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        // This fixture writes no setting.txt. The fixed date makes the new document the same on
        // every run.
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        // Every model below starts from the normalised document.
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }

    // Builds any model type on the fixture's shared document and language reader.
    template <class Model>
    std::unique_ptr<Model> make() {
        return std::make_unique<Model>(doc_, lang_);
    }

    // Adds entries through the model until the table holds n.
    static void grow(FormEditorModel& m, std::size_t n) {
        // A model keeps counting its entries through entryNames, so the loop stops exactly at n.
        while (m.entryNames().size() < n) {
            // If an add is refused, ASSERT_FALSE returns from grow alone. The loop ends instead of
            // spinning, and the calling test records the failure and continues.
            ASSERT_FALSE(m.add().refused);
        }
    }

    // Members are destroyed in reverse order, so doc_ and lang_ go before the temporary directory
    // they read from.
    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

// Looks up a field by id in a loaded form. It throws with the id instead of dereferencing null, so
// an unknown id fails the test with a readable message.
const FormField& fieldOf(const FormState& form, int id) {
    const FormField* f = form.find(id);
    if (f == nullptr) {
        throw std::runtime_error("no field " + std::to_string(id));
    }
    return *f;
}

// ---------------------------------------------------------------------------
// Lists, capacities and refresh lists

struct TableCase {
    const char* name;
    // A factory rather than a model, so each case builds its model on the current fixture
    // document.
    std::function<std::unique_ptr<FormEditorModel>(CDMRDoc&, LangReader&)> make;
    // The entry count at which canAdd turns false and add is refused.
    std::size_t capacity;
    std::vector<ViewKind> told;  // windows told after an addition
};

// Runs the same life cycle over six tables: a single entry that cannot be deleted, a first add,
// growth to capacity, and deletion of the last entry.
TEST_F(FiveToneModelsTest, AddStopsAtTheCapacityAndDeleteKeepsOneEntry) {
    // All cases share one document, so tables grown by earlier cases keep their entries while
    // later cases run.
    const std::vector<TableCase> cases = {
        {"sequences",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<EncoderSequenceModel>(d, l); },
         32,
         {K::FiveToneEncoderTelegrams}},
        {"telegrams",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<EncoderTelegramModel>(d, l); },
         32,
         {K::FiveToneAutoAcknowledge, K::Personality, K::Key}},
        {"decode definitions",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<DecodeDefinitionModel>(d, l); },
         16,
         {K::Personality}},
        {"auto acknowledges",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<AutoAcknowledgeModel>(d, l); },
         16,
         {K::FiveToneDecodeDefinition}},
        {"code systems",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<CodeSystemModel>(d, l); },
         8,
         {K::FiveToneEncoderSequences, K::FiveToneEncoderTelegrams, K::FiveToneDecodeDefinition,
          K::Personality}},
        {"user systems",
         [](CDMRDoc& d, LangReader& l) { return std::make_unique<UserSystemModel>(d, l); },
         2,
         {K::FiveToneCodeSystem}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = c.make(doc_, lang_);
        // A table at its single starting entry refuses deletion.
        EXPECT_FALSE(m->canDelete());
        EXPECT_TRUE(m->removeSelected().refused);
        const ChangeResult added = m->add();
        ASSERT_FALSE(added.refused);
        EXPECT_EQ(added.refresh, c.told);
        // The added entry is selected. It sits at index 1 after the starting entry.
        EXPECT_EQ(m->selected(), 1U);
        grow(*m, c.capacity);
        EXPECT_FALSE(m->canAdd());
        EXPECT_TRUE(m->add().refused);
        EXPECT_EQ(m->entryNames().size(), c.capacity);
        // Deleting the last entry selects the new last one.
        m->select(c.capacity - 1);
        // Worked example for a capacity of 32: index 31 is selected and deleted, leaving 31
        // entries whose last index is 30, which is capacity − 2.
        const ChangeResult removed = m->removeSelected();
        ASSERT_FALSE(removed.refused);
        // A deletion names the views that depend on this table, but never the model's own view.
        EXPECT_FALSE(removed.refreshes(m->kind()));
        for (const ViewKind k : c.told) {
            EXPECT_TRUE(removed.refreshes(k));
        }
        EXPECT_EQ(m->selected(), c.capacity - 2);
    }
}

TEST_F(FiveToneModelsTest, EntriesAreNamedWithTheirNumber) {
    CodeSystemModel m(doc_, lang_);
    m.add();
    // Names count from 1. After one add there are two entries, and the new one is selected.
    EXPECT_EQ(m.entryNames(), (std::vector<std::string>{"Code System 1", "Code System 2"}));
    // The form's first section is titled after the selected entry, which the add left on entry 2.
    EXPECT_EQ(m.load().sections[0].title, "Code System 2");
}

// ---------------------------------------------------------------------------
// Deletions renumber the tables that refer to the deleted entry

TEST_F(FiveToneModelsTest, DeletingCodeSystemTwoOfFourRenumbersEveryReference) {
    // Code-system references are indices from 0. With four systems and index 1 deleted, 0 stays 0,
    // the deleted 1 falls back to 0, 2 becomes 1 and 3 becomes 2. The sequences, telegram, decode
    // definition and personality checked below follow that rule.
    CodeSystemModel codeSystems(doc_, lang_);
    grow(codeSystems, 4);
    EncoderSequenceModel sequences(doc_, lang_);
    grow(sequences, 3);
    const EncoderSequenceTable seq(image());
    seq.at(0).setCodeSystem(0);
    seq.at(1).setCodeSystem(1);
    seq.at(2).setCodeSystem(2);
    EncoderTelegramTable(image()).at(0).setCodeSystem(3);
    DecodeDefinitionTable(image()).at(0).setCodeSystem(2);
    PersonalityTable(image()).at(0).setCodeSystem(2);

    codeSystems.select(1);
    const ChangeResult result = codeSystems.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_EQ(seq.at(0).codeSystem(), 0U);
    EXPECT_EQ(seq.at(1).codeSystem(), 0U);
    EXPECT_EQ(seq.at(2).codeSystem(), 1U);
    EXPECT_EQ(EncoderTelegramTable(image()).at(0).codeSystem(), 2U);
    EXPECT_EQ(DecodeDefinitionTable(image()).at(0).codeSystem(), 1U);
    EXPECT_EQ(PersonalityTable(image()).at(0).codeSystem(), 1U);
    for (const ViewKind k : {K::Personality, K::FiveToneEncoderSequences,
                             K::FiveToneEncoderTelegrams, K::FiveToneDecodeDefinition}) {
        EXPECT_TRUE(result.refreshes(k)) << static_cast<int>(k);
    }
    // Selection stays at index 1, which now holds the former third system.
    EXPECT_EQ(codeSystems.selected(), 1U);
    EXPECT_EQ(codeSystems.entryNames().size(), 3U);
}

TEST_F(FiveToneModelsTest, DeletingTelegramThreeRenumbersPersonalitiesAndAcknowledges) {
    EncoderTelegramModel telegrams(doc_, lang_);
    grow(telegrams, 5);
    // Adds a second personality so that at(1) exists.
    ASSERT_TRUE(addPersonality(image()));
    const PersonalityTable personalities(image());
    // Telegram references count from 1, and 0 means none. Deleting index 2 removes telegram 3.
    personalities.at(0).setPttKeyUpEncodeTelegram(3);
    personalities.at(1).setPttKeyUpEncodeTelegram(5);
    personalities.at(1).setPttDeKeyEncodeTelegram(3);
    AutoAcknowledgeTable(image()).at(0).setAcknowledgeTelegram(4);

    telegrams.select(2);
    const ChangeResult result = telegrams.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(K::Personality));
    EXPECT_TRUE(result.refreshes(K::FiveToneAutoAcknowledge));
    EXPECT_EQ(personalities.at(0).pttKeyUpEncodeTelegram(), 1U);
    EXPECT_EQ(personalities.at(1).pttKeyUpEncodeTelegram(), 4U);
    EXPECT_EQ(personalities.at(1).pttDeKeyEncodeTelegram(), 0U);
    // Acknowledge telegram 4 shifts down to 3.
    EXPECT_EQ(AutoAcknowledgeTable(image()).at(0).acknowledgeTelegram(), 3U);
}

TEST_F(FiveToneModelsTest, DeletingSequenceThreeResetsAndRenumbersTelegrams) {
    EncoderSequenceModel sequences(doc_, lang_);
    grow(sequences, 5);
    EncoderTelegramModel telegrams(doc_, lang_);
    grow(telegrams, 2);
    const EncoderTelegramTable tel(image());
    // Sequence references also count from 1. Deleting index 2 removes sequence 3.
    tel.at(0).setFirstSequence(3);
    tel.at(0).setSecondSequence(4);
    tel.at(0).setThirdSequence(5);
    tel.at(1).setFirstSequence(5);
    tel.at(1).setSecondSequence(3);
    tel.at(1).setThirdSequence(2);

    sequences.select(2);
    const ChangeResult result = sequences.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(K::FiveToneEncoderTelegrams));
    // In these expectations, a first sequence naming the deleted entry falls back to 1, and the
    // later references 4 and 5 shift to 3 and 4.
    EXPECT_EQ(tel.at(0).firstSequence(), 1U);
    EXPECT_EQ(tel.at(0).secondSequence(), 3U);
    EXPECT_EQ(tel.at(0).thirdSequence(), 4U);
    EXPECT_EQ(tel.at(1).firstSequence(), 4U);
    // The second went, so the third goes too.
    EXPECT_EQ(tel.at(1).secondSequence(), 0U);
    EXPECT_EQ(tel.at(1).thirdSequence(), 0U);
}

// The table starts with one user system. That gives nine type options, the user-defined type 9 is
// refused, and the add below brings the count to two.
TEST_F(FiveToneModelsTest, TheUserDefinedTypeNeedsTwoUserSystems) {
    CodeSystemModel codeSystems(doc_, lang_);
    using C = CodeSystemModel;
    EXPECT_EQ(fieldOf(codeSystems.load(), C::kType).options.size(), 9U);
    EXPECT_TRUE(codeSystems.choose(C::kType, 9).refused);

    UserSystemModel users(doc_, lang_);
    // Adding a user system redraws only the code-system view, which now offers a tenth type.
    EXPECT_EQ(users.add().refresh, std::vector<ViewKind>{K::FiveToneCodeSystem});
    EXPECT_EQ(fieldOf(codeSystems.load(), C::kType).options.size(), 10U);
    ASSERT_FALSE(codeSystems.choose(C::kType, 9).refused);
    EXPECT_EQ(CodeSystemTable(image()).at(0).type(), 9U);

    // Deleting down to one user system moves a code system of type 9 back to type 0.
    const ChangeResult removed = users.removeSelected();
    EXPECT_TRUE(removed.refreshes(K::FiveToneCodeSystem));
    EXPECT_EQ(CodeSystemTable(image()).at(0).type(), 0U);
}

// ---------------------------------------------------------------------------
// Fields

TEST_F(FiveToneModelsTest, SequenceTextsAreCheckedCutAndDefaulted) {
    // The cases share one sequence entry and run in order. A refused text leaves the last accepted
    // text stored, and an empty text restores the default "12345".
    EncoderSequenceModel m(doc_, lang_);
    using M = EncoderSequenceModel;

    struct Case {
        const char* typed;
        bool refused;
        const char* stored;
        const char* notice;
    };
    // Columns: text typed, whether it is refused, text then loaded, and notice key. A 20-digit
    // text is cut to its first 15 characters and reports IDS_VALUE_ADJUSTED.
    const Case cases[] = {
        {"1(A1)(A2)3", false, "1(A1)(A2)3", ""},
        // (A2) needs (A1) before it.
        {"1(A2)3", true, "1(A1)(A2)3", ""},
        {"1)2", true, "1(A1)(A2)3", ""},
        {"12345678901234567890", false, "123456789012345", "IDS_VALUE_ADJUSTED"},
        {"", false, "12345", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const FormChange change = m.enterText(M::kSequence, c.typed);
        EXPECT_EQ(change.result.refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(change.result.messageKey, "IDS_5T_CODE_INVALID");
        }
        EXPECT_EQ(change.noticeKey, c.notice);
        EXPECT_EQ(fieldOf(m.load(), M::kSequence).text, c.stored);
    }
}

TEST_F(FiveToneModelsTest, TimeListsStoreTheirUnits) {
    EncoderSequenceModel seq(doc_, lang_);
    using S = EncoderSequenceModel;
    // The shown option labels and the stored values are not the same: entry 0 shows "140", and
    // choosing entry 6 writes 20 to the table.
    const FormState form = seq.load();
    EXPECT_EQ(fieldOf(form, S::kPreTime).options.front(), "140");
    EXPECT_EQ(fieldOf(form, S::kPreTime).entry, 0);
    EXPECT_EQ(fieldOf(form, S::kExtendedFirstTone).options.front(), "Off");
    ASSERT_FALSE(seq.choose(S::kPreTime, 6).refused);
    EXPECT_EQ(EncoderSequenceTable(image()).at(0).preTime(), 20U);
    // With one code system the list holds only "CS 1", so index 1 is out of range and refused.
    EXPECT_EQ(fieldOf(seq.load(), S::kCodeSystem).options, std::vector<std::string>{"CS 1"});
    EXPECT_TRUE(seq.choose(S::kCodeSystem, 1).refused);

    AutoAcknowledgeModel ack(doc_, lang_);
    using A = AutoAcknowledgeModel;
    // The delay labels match index × 20 at both points checked: index 1 shows "20" and index 255
    // shows "5100". Choosing 255 stores 255.
    EXPECT_EQ(fieldOf(ack.load(), A::kDelay).options[1], "20");
    ASSERT_FALSE(ack.choose(A::kDelay, 255).refused);
    EXPECT_EQ(AutoAcknowledgeTable(image()).at(0).acknowledgeDelay(), 255U);
    EXPECT_EQ(fieldOf(ack.load(), A::kDelay).options.back(), "5100");
}

// Two sequences are added first so the telegram lists have entries to choose from.
TEST_F(FiveToneModelsTest, TheThirdSequenceFollowsTheSecond) {
    EncoderSequenceModel sequences(doc_, lang_);
    grow(sequences, 2);
    EncoderTelegramModel m(doc_, lang_);
    using T = EncoderTelegramModel;
    // While the second sequence is none, the third is disabled and choosing it is refused.
    EXPECT_FALSE(fieldOf(m.load(), T::kThirdSequence).enabled);
    EXPECT_TRUE(m.choose(T::kThirdSequence, 1).refused);
    // Setting a second sequence unlocks the third.
    ASSERT_FALSE(m.choose(T::kSecondSequence, 2).refused);
    ASSERT_FALSE(m.choose(T::kThirdSequence, 1).refused);
    EXPECT_EQ(EncoderTelegramTable(image()).at(0).thirdSequence(), 1U);
    // Back to none: the third is cleared before the telegram is shown again.
    ASSERT_FALSE(m.choose(T::kSecondSequence, 0).refused);
    const FormState form = m.load();
    EXPECT_EQ(fieldOf(form, T::kThirdSequence).entry, 0);
    EXPECT_EQ(EncoderTelegramTable(image()).at(0).thirdSequence(), 0U);
    // The first-sequence list has no none entry: it holds exactly the two sequence names.
    EXPECT_EQ(fieldOf(form, T::kFirstSequence).options,
              (std::vector<std::string>{"Seq 1", "Seq 2"}));
}

TEST_F(FiveToneModelsTest, DecodeSequencesAreChainedAndGroupsFollowTheDigits) {
    DecodeDefinitionModel m(doc_, lang_);
    using D = DecodeDefinitionModel;
    // sequenceField turns a per-sequence field kind and a sequence index into a field id.
    const int type1 = D::sequenceField(D::kSequenceType, 0);
    const int type2 = D::sequenceField(D::kSequenceType, 1);
    const int seq1 = D::sequenceField(D::kSequence, 0);
    const int groups1 = D::sequenceField(D::kGroupPositions, 0);
    // Type 1 turns sequence 1 on. Its three-digit text then enables three group bits (0b111).
    ASSERT_FALSE(m.choose(type1, 1).refused);
    ASSERT_FALSE(m.enterText(seq1, "123").result.refused);
    FormState form = m.load();
    EXPECT_EQ(fieldOf(form, groups1).enabledBits, 0b111);
    // Bit 3 lies past the third digit and is refused. Bit 2 is accepted and stored as 0b100.
    EXPECT_TRUE(m.checkBit(groups1, 3, true).refused);
    ASSERT_FALSE(m.checkBit(groups1, 2, true).refused);
    EXPECT_EQ(DecodeDefinitionTable(image()).at(0).groupPositions(0), 0b100);

    // A shorter sequence drops the group positions beyond its digits.
    ASSERT_FALSE(m.enterText(seq1, "12").result.refused);
    // Cutting the text to two digits clears bit 2, and with it every group position that was set.
    EXPECT_EQ(fieldOf(m.load(), groups1).bits, 0);

    // Sequence 1 off: sequence 2 goes off with it and cannot be turned on.
    DecodeDefinitionTable(image()).at(0).setSequenceType(1, 1);
    ASSERT_FALSE(m.choose(type1, 0).refused);
    form = m.load();
    // Sequence 2 is reset to off and locked, sequence 1's text is disabled, and its group bits are
    // all disabled.
    EXPECT_EQ(fieldOf(form, type2).entry, 0);
    EXPECT_FALSE(fieldOf(form, type2).enabled);
    EXPECT_FALSE(fieldOf(form, seq1).enabled);
    EXPECT_EQ(fieldOf(form, groups1).enabledBits, 0);
    EXPECT_TRUE(m.choose(type2, 1).refused);
    EXPECT_EQ(DecodeDefinitionTable(image()).at(0).sequenceType(1), 0U);
}

// In the SetUp labels, decode type 4 is "Acked" and type 5 is "Stun".
TEST_F(FiveToneModelsTest, DecodeTypesRuleTheAcknowledgeAndTheTimers) {
    DecodeDefinitionModel m(doc_, lang_);
    using D = DecodeDefinitionModel;
    // Type 4 forces acknowledge entry 1, then clears and disables the auto-reset timer.
    ASSERT_FALSE(m.choose(D::kDecodeType, 4).refused);
    FormState form = m.load();
    EXPECT_EQ(fieldOf(form, D::kAutoAcknowledge).entry, 1);
    EXPECT_FALSE(fieldOf(form, D::kAutoResetTimer).enabled);
    EXPECT_FALSE(fieldOf(form, D::kAutoResetTimer).checked);
    // For this type, choosing no acknowledge is refused with IDS_5T_ACK_NEEDED.
    const ChangeResult none = m.choose(D::kAutoAcknowledge, 0);
    EXPECT_TRUE(none.refused);
    EXPECT_EQ(none.messageKey, "IDS_5T_ACK_NEEDED");

    // Type 5 sets the acknowledge to none and locks it.
    ASSERT_FALSE(m.choose(D::kDecodeType, 5).refused);
    form = m.load();
    EXPECT_EQ(fieldOf(form, D::kAutoAcknowledge).entry, 0);
    EXPECT_FALSE(fieldOf(form, D::kAutoAcknowledge).enabled);

    ASSERT_FALSE(m.choose(D::kDecodeType, 0).refused);
    // The auto-reset timer touches no other view, while a code-system choice asks the personality
    // view to redraw.
    EXPECT_TRUE(m.check(D::kAutoResetTimer, true).refresh.empty());
    EXPECT_EQ(m.choose(D::kCodeSystem, 0).refresh, std::vector<ViewKind>{K::Personality});
}

TEST_F(FiveToneModelsTest, UserSystemsCopyReferenceSetsAndLimitFrequencies) {
    UserSystemModel m(doc_, lang_);
    using U = UserSystemModel;
    // Choosing reference system 3 copies its tone set into user system 0. Afterwards the reference
    // list shows no selection (entry −1).
    ASSERT_FALSE(m.choose(U::kReferenceSystem, 3).refused);
    const UserSystemRecord r = UserSystemTable(image()).at(0);
    EXPECT_EQ(r.toneFrequency(7), 1610U);
    EXPECT_EQ(r.toneDuration(), 4U);
    FormState form = m.load();
    EXPECT_EQ(fieldOf(form, U::kToneDuration).entry, 2);  // 40 ms
    EXPECT_EQ(fieldOf(form, U::kReferenceSystem).entry, -1);

    struct Case {
        const char* typed;
        bool refused;
        unsigned stored;
        const char* notice;
    };
    // Typed frequencies are clamped to 310–3000 with a notice: 5000 is stored as 3000 and 100 as
    // 310. The cases run in order, so the refused "12a" leaves the 310 from the case before it.
    const Case cases[] = {
        {"1500", false, 1500, ""},
        {"5000", false, 3000, "IDS_VALUE_ADJUSTED"},
        {"100", false, 310, "IDS_VALUE_ADJUSTED"},
        {"12a", true, 310, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // kFrequency + n addresses tone n, here tone 15.
        const FormChange change = m.enterText(U::kFrequency + 15, c.typed);
        EXPECT_EQ(change.result.refused, c.refused);
        EXPECT_EQ(change.noticeKey, c.notice);
        EXPECT_EQ(r.toneFrequency(15), c.stored);
    }
}

TEST_F(FiveToneModelsTest, MulticallFieldsFollowTheirEnableChain) {
    MulticallModel m(doc_, lang_);
    using M = MulticallModel;
    // This model edits a single record, so it has no entry list.
    EXPECT_FALSE(m.hasList());
    FormState form = m.load();
    EXPECT_FALSE(fieldOf(form, M::kGeneralLockoutEnable).enabled);
    // Range enable is refused while keypad selection is unchecked.
    EXPECT_TRUE(m.check(M::kRangeEnable, true).refused);
    EXPECT_EQ(fieldOf(form, M::kStatusBlock + M::kPositionLockoutPosition).options.size(), 3U);
    EXPECT_EQ(fieldOf(form, M::kGroupLockoutPositions).bitCount, 8);

    // Checking keypad selection alone still leaves the range minimum disabled until range enable
    // is checked.
    ASSERT_FALSE(m.check(M::kKeypadSelection, true).refused);
    EXPECT_FALSE(fieldOf(m.load(), M::kRangeMinimum).enabled);
    ASSERT_FALSE(m.check(M::kRangeEnable, true).refused);
    ASSERT_FALSE(m.enterText(M::kRangeMinimum, "1200").result.refused);
    // A maximum below the minimum becomes the minimum, and the user is told.
    const FormChange low = m.enterText(M::kRangeMaximum, "999");
    EXPECT_FALSE(low.result.refused);
    EXPECT_EQ(low.noticeKey, "IDS_VALUE_ADJUSTED");
    EXPECT_EQ(SelectionFeatures::address(image()).rangeMaximum(0), "1200");
    // A non-digit character refuses the text and keeps the stored maximum.
    EXPECT_EQ(m.enterText(M::kRangeMaximum, "12A").result.messageKey, "IDS_5T_CODE_INVALID");
    ASSERT_FALSE(m.enterText(M::kRangeMaximum, "1500").result.refused);
    EXPECT_EQ(fieldOf(m.load(), M::kRangeMaximum).text, "1500");

    // The status block is its own.
    EXPECT_FALSE(fieldOf(m.load(), M::kStatusBlock + M::kRangeEnable).enabled);
    // Status-block ids are the address-block ids offset by kStatusBlock. Checking keypad selection
    // in the address block left the status block's range enable disabled.
    ASSERT_FALSE(m.check(M::kStatusBlock + M::kKeypadSelection, true).refused);
    ASSERT_FALSE(m.checkBit(M::kStatusBlock + M::kGroupLockoutPositions, 2, true).refused);
    // Only bit 2 is set among the low three bits: the mask 7 gives 4.
    EXPECT_EQ(SelectionFeatures::status(image()).groupLockoutPositions() & 7U, 4U);
    // The status block refuses bit 3, while the address-block group field reports 8 bits.
    EXPECT_TRUE(m.checkBit(M::kStatusBlock + M::kGroupLockoutPositions, 3, true).refused);
}

// ---------------------------------------------------------------------------
// 5-tone contact and status lists

TEST_F(FiveToneModelsTest, ContactListEditsNamesAndCodesInPlace) {
    using G = FiveToneCodeListModel;
    // The same list model serves contacts and status, chosen by the List value. Each list starts
    // with one row.
    G contacts(doc_, lang_, G::List::Contacts);
    ASSERT_EQ(contacts.rowCount(), 1);
    EXPECT_EQ(contacts.columnTitles(), (std::vector<std::string>{"No.", "Name", "Code"}));
    ASSERT_FALSE(contacts.add().refused);
    EXPECT_EQ(contacts.selectedRow(), 1);
    EXPECT_EQ(contacts.cellText(1, G::kName), "5TC 2");
    EXPECT_EQ(contacts.cellText(1, G::kCode), "12345");

    // The number column cannot be edited.
    EXPECT_TRUE(contacts.setCellText(1, G::kNumber, "7").result.refused);
    EXPECT_EQ(contacts.setCellText(1, G::kCode, "1(A2)").result.messageKey, "IDS_5T_CODE_INVALID");
    EXPECT_EQ(contacts.cellText(1, G::kCode), "12345");
    EXPECT_EQ(contacts.setCellText(1, G::kCode, "123456789").noticeKey, "IDS_VALUE_ADJUSTED");
    EXPECT_EQ(contacts.cellText(1, G::kCode), "12345678");
    ASSERT_FALSE(contacts.setCellText(0, G::kName, "Base").result.refused);
    // An empty name is not refused. A default name is stored in its place.
    ASSERT_FALSE(contacts.setCellText(1, G::kName, "").result.refused);
    EXPECT_EQ(contacts.cellText(1, G::kName), "5TC 1");

    // Deleting the selected row 1 leaves row 0 as the only row, and that row cannot be deleted.
    ASSERT_FALSE(contacts.removeSelected().refused);
    EXPECT_EQ(contacts.rowCount(), 1);
    EXPECT_FALSE(contacts.canDelete());
    EXPECT_EQ(contacts.cellText(0, G::kName), "Base");

    G status(doc_, lang_, G::List::Status);
    EXPECT_EQ(status.kind(), K::FiveToneStatusList);
    // An empty status code is accepted and replaced by the default "123".
    EXPECT_EQ(status.setCellText(0, G::kCode, "").result.refused, false);
    EXPECT_EQ(status.cellText(0, G::kCode), "123");
    // Status codes keep three digits, so "4567" is cut to "456".
    EXPECT_EQ(status.setCellText(0, G::kCode, "4567").noticeKey, "IDS_VALUE_ADJUSTED");
    EXPECT_EQ(status.cellText(0, G::kCode), "456");
}

}  // namespace
}  // namespace dmrcps::test
