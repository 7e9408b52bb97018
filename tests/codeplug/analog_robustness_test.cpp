// The upkeep runs over whatever a file or a radio delivers: any content of
// the image must be handled without an exception and without touching bytes
// outside the analog tables.
#include <gtest/gtest.h>

#include <random>

#include "codeplug/analog_test_support.h"
#include "codeplug/dtmf.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "codeplug/two_tone.h"

namespace dmrcps {
namespace {

// One image content to test against: a uniform byte or a seeded random pattern.
struct Fill {
    const char* name;
    int seed;  // -1: all bytes `value`
    std::uint8_t value;
};

CodeplugImage filled(const Fill& f) {
    CodeplugImage img;
    if (f.seed < 0) {
        img.fill(0, kImageSize, f.value);
        return img;
    }
    // A fixed seed keeps each random image the same on every run, so failures repeat; each byte
    // takes the low 8 bits of one generator draw.
    std::mt19937 rng(static_cast<unsigned>(f.seed));
    for (auto& b : img.all()) {
        b = static_cast<std::uint8_t>(rng());
    }
    return img;
}

// Two uniform fills and three random ones; each test loops over all five.
const Fill kFills[] = {
    {"zero", -1, 0x00}, {"ones", -1, 0xff}, {"random1", 1, 0}, {"random2", 2, 0}, {"random3", 3, 0},
};

// The regions of the analog tables: the 2-tone page part and the 5-tone page.
const std::vector<std::pair<std::size_t, std::size_t>> kAnalogRegions = {{0x9000, 0x9400 + 40 * 32},
                                                                         {0x25000, 0x26000}};

// Returns no deletion, plus deletions at index 0, at the last index and at 100000 for each of the
// 11 lists: 1 + 11×3 = 34 cases.
std::vector<OptionalDeletion> deletions() {
    std::vector<OptionalDeletion> out = {std::nullopt};
    for (List list :
         {List::TwoToneSystems, List::TwoToneList, List::Personalities, List::EncoderSequences,
          List::EncoderTelegrams, List::DecodeDefinitions, List::AutoAcknowledges,
          List::CodeSystems, List::UserSystems, List::DtmfSystems, List::Channels}) {
        for (std::size_t k : {std::size_t{0}, listCapacity(list) - 1, std::size_t{100000}}) {
            out.push_back(Deletion{list, k});
        }
    }
    return out;
}

// For each fill and each deletion, the upkeep functions run without throwing, change no byte
// outside the two analog regions, and leave the three counts at or below their limits.
TEST(AnalogNormalise, AnyImageStaysInsideTheAnalogTables) {
    for (const Fill& f : kFills) {
        for (const OptionalDeletion& d : deletions()) {
            CodeplugImage img = filled(f);
            const CodeplugImage before = img;
            EXPECT_NO_THROW({
                normaliseTwoTone(img, d);
                normaliseFiveToneSignalling(img, d);
                normaliseUserSystems(img, d);
                normaliseSelectionFeatures(img);
            }) << f.name;
            // The first region starts at 0x9000 and the end given is 0x9400 + 40×32 = 0x9900; the
            // second runs from 0x25000 to 0x26000.
            EXPECT_EQ(test::changedOutside(before, img, kAnalogRegions), std::vector<std::size_t>{})
                << f.name;
            // Counts are repaired into their ranges.
            EXPECT_LE(TwoToneSystemTable(img).count(), 15U);
            EXPECT_LE(PersonalityTable(img).count(), 64U);
            EXPECT_LE(CodeSystemTable(img).count(), 8U);
        }
    }
}

// A second pass without a deletion changes nothing, so a repaired image is stable.
TEST(AnalogNormalise, UpkeepIsIdempotentWithoutDeletion) {
    for (const Fill& f : kFills) {
        CodeplugImage img = filled(f);
        normaliseTwoTone(img, std::nullopt);
        normaliseFiveToneSignalling(img, std::nullopt);
        const CodeplugImage once = img;
        normaliseTwoTone(img, std::nullopt);
        normaliseFiveToneSignalling(img, std::nullopt);
        EXPECT_EQ(img, once) << f.name;
    }
}

TEST(AnalogNormalise, ResultsSatisfyTheRules) {
    for (const Fill& f : kFills) {
        CodeplugImage img = filled(f);
        normaliseTwoTone(img, std::nullopt);
        normaliseFiveToneSignalling(img, std::nullopt);
        const TwoToneSystemTable systems(img);
        for (std::size_t i = 0; i < systems.count(); ++i) {
            const auto r = systems.at(i);
            bool anyReply = false;
            for (std::size_t k = 0; k < 4; ++k) {
                // For each of the four decode slots, a call type needs a format and a reply needs
                // a call type. The idle reply needs at least one slot that replies.
                EXPECT_TRUE(r.decodeFormat(k) != 0 || r.decodeCallType(k) == 0);
                EXPECT_TRUE(r.decodeCallType(k) != 0 || !r.decodeReply(k));
                anyReply = anyReply || r.decodeReply(k);
            }
            EXPECT_TRUE(anyReply || !r.idleReply());
        }
        const PersonalityTable personalities(img);
        const std::size_t decodes = DecodeDefinitionTable(img).count();
        for (std::size_t i = 0; i < personalities.count(); ++i) {
            const auto p = personalities.at(i);
            EXPECT_GE(p.pttKeyUpEncodeTelegram(), 1U);
            EXPECT_LE(p.pttKeyUpEncodeTelegram(), 32U);
            EXPECT_LE(p.codeSystem(), 7U);
            // The decoder-definition mask may have bits only below the definition count: with 3
            // definitions, only bits 0 to 2 may be set.
            EXPECT_EQ(p.decoderDefinitions() >> decodes, 0);
        }
        const EncoderTelegramTable telegrams(img);
        for (std::size_t i = 0; i < telegrams.count(); ++i) {
            const auto t = telegrams.at(i);
            EXPECT_LE(t.firstSequence(), 32U);
            EXPECT_LE(t.secondSequence(), 32U);
            // A third sequence is allowed only when a second one is set.
            EXPECT_TRUE(t.secondSequence() != 0 || t.thirdSequence() == 0);
        }
        const CodeSystemTable codeSystems(img);
        for (std::size_t i = 0; i < codeSystems.count(); ++i) {
            EXPECT_LE(codeSystems.at(i).type(), 9U);
            EXPECT_LE(codeSystems.at(i).repeatTone(), 15U);
        }
    }
}

// Reads, renames, removals and adds on the tables must not throw on arbitrary content. Indexes 0,
// 1 and 250 are removed from every table, whatever its count.
TEST(AnalogTables, ViewsNamesAndRemovalOnAnyImage) {
    test::AnalogLang lang;
    for (const Fill& f : kFills) {
        CodeplugImage img = filled(f);
        EXPECT_NO_THROW({
            for (std::size_t i = 0; i < DtmfSystemTable(img).count(); ++i) {
                const auto r = DtmfSystemTable(img).at(i);
                (void)r.accessCode();
                (void)r.holdTime();
                r.setName("", lang.reader());
            }
            for (std::size_t i = 0; i < PhoneListTable(img).count(); ++i) {
                (void)PhoneListTable(img).at(i).number();
            }
            PhoneListTable(img).at(73).setName("", lang.reader());
            TwoToneListTable(img).at(31).setName("", lang.reader());
            FiveToneContactTable(img).at(199).setName("", lang.reader());
            FiveToneStatusTable(img).at(199).setName("", lang.reader());
            for (std::size_t i = 0; i < DecodeDefinitionTable(img).count(); ++i) {
                for (std::size_t k = 0; k < 3; ++k) {
                    (void)DecodeDefinitionTable(img).at(i).sequence(k);
                }
            }
            (void)SelectionFeatures::address(img).rangeMaximum(2);
            for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{250}}) {
                removeDtmfSystemRecord(img, k);
                removePhoneListRecord(img, k);
                removeTwoToneSystemRecord(img, k);
                removeTwoToneListRecord(img, k);
                removeEncoderSequenceRecord(img, k);
                removeEncoderTelegramRecord(img, k);
                removeDecodeDefinitionRecord(img, k);
                removeAutoAcknowledgeRecord(img, k);
                removeCodeSystemRecord(img, k);
                removeUserSystemRecord(img, k);
                removeFiveToneContactRecord(img, k);
                removeFiveToneStatusRecord(img, k);
                removePersonalityRecord(img, k);
            }
            addDtmfSystem(img, lang.reader());
            addPhoneListEntry(img, lang.reader());
            addTwoToneSystem(img, lang.reader());
            addFiveToneContact(img, lang.reader());
            addPersonality(img);
        }) << f.name;
    }
}

}  // namespace
}  // namespace dmrcps
