/*
 * Checks the five-tone signalling tables of a codeplug image: record placement, count bytes that
 * are repaired when read, the limits each setter applies, tone-code text rules, default names,
 * adding and removing records, and the upkeep passes that repair fields and renumber references
 * after a deletion. Each table has a count byte and records at a fixed stride, and contacts and
 * status entries spread over several pages. In these tests, telegrams name encoder sequences, auto
 * acknowledges name telegrams, decode definitions name auto acknowledges, and several tables name
 * code systems, whose type 9 depends on there being two user systems. The last tests pin the bytes
 * of a new image and show that the upkeep leaves them unchanged.
 */
#include "codeplug/five_tone.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "codeplug/analog_test_support.h"
#include "codeplug/personalities.h"

namespace dmrcps {
namespace {

using test::Bytes;
using test::bytesAt;
using test::nameField;

// The strides follow from the offsets: 24 bytes for encoder sequences, 8 for telegrams, 64 for
// decode definitions, 4 for auto acknowledges and code systems, and 0x24 = 36 for the two user
// systems. Contacts hold 92 records on each of the pages at 0x26010 and 0x27000 and the last 16 at
// 0x28000, so record 199 is record 15 there. Status entries hold 100 per page, so record 199 is at
// 0x2a000 + 40 × 99.
TEST(FiveToneTables, RecordOffsets) {
    CodeplugImage img;
    const struct {
        std::function<std::size_t(std::size_t)> offset;
        std::size_t capacity;
        std::size_t first;
        std::size_t last;
    } cases[] = {
        {[&](std::size_t i) { return EncoderSequenceTable(img).at(i).offset(); }, 32, 0x25020,
         0x25020 + 24 * 31},
        {[&](std::size_t i) { return EncoderTelegramTable(img).at(i).offset(); }, 32, 0x25330,
         0x25330 + 8 * 31},
        {[&](std::size_t i) { return DecodeDefinitionTable(img).at(i).offset(); }, 16, 0x254a0,
         0x254a0 + 64 * 15},
        {[&](std::size_t i) { return AutoAcknowledgeTable(img).at(i).offset(); }, 16, 0x258a0,
         0x258a0 + 4 * 15},
        {[&](std::size_t i) { return CodeSystemTable(img).at(i).offset(); }, 8, 0x258e0,
         0x258e0 + 4 * 7},
        {[&](std::size_t i) { return UserSystemTable(img).at(i).offset(); }, 2, 0x25910, 0x25934},
        {[&](std::size_t i) { return FiveToneContactTable(img).at(i).offset(); }, 200, 0x26010,
         0x28000 + 44 * 15},
        {[&](std::size_t i) { return FiveToneStatusTable(img).at(i).offset(); }, 200, 0x29010,
         0x2a000 + 40 * 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.offset(0), c.first);
        EXPECT_EQ(c.offset(c.capacity - 1), c.last);
        // An index equal to the capacity throws instead of reading past the table.
        EXPECT_THROW(c.offset(c.capacity), std::out_of_range);
    }
    // The contact and status tables continue in later pages.
    EXPECT_EQ(FiveToneContactTable(img).at(92).offset(), 0x27000U);
    EXPECT_EQ(FiveToneStatusTable(img).at(100).offset(), 0x2a000U);
}

// Each count byte is tried with 0, the capacity, one above it and 255. 0 and anything above the
// capacity read as 1, the capacity reads as itself, and the repaired value is written back.
TEST(FiveToneTables, CountsAreRepairedAndWrittenBack) {
    const struct {
        std::size_t offset;
        std::size_t capacity;
        std::function<std::size_t(CodeplugImage&)> count;
    } cases[] = {
        {0x25001, 32, [](CodeplugImage& i) { return EncoderSequenceTable(i).count(); }},
        {0x25002, 32, [](CodeplugImage& i) { return EncoderTelegramTable(i).count(); }},
        {0x25003, 16, [](CodeplugImage& i) { return DecodeDefinitionTable(i).count(); }},
        {0x25004, 16, [](CodeplugImage& i) { return AutoAcknowledgeTable(i).count(); }},
        {0x25005, 8, [](CodeplugImage& i) { return CodeSystemTable(i).count(); }},
        {0x25006, 2, [](CodeplugImage& i) { return UserSystemTable(i).count(); }},
        {0x26000, 200, [](CodeplugImage& i) { return FiveToneContactTable(i).count(); }},
        {0x29000, 200, [](CodeplugImage& i) { return FiveToneStatusTable(i).count(); }},
    };
    for (const auto& c : cases) {
        for (const auto& [stored, expected] : {std::pair<std::size_t, std::size_t>{0, 1},
                                               {c.capacity, c.capacity},
                                               {c.capacity + 1, 1},
                                               {255, 1}}) {
            CodeplugImage img;
            img.setU8(c.offset, static_cast<std::uint8_t>(stored));
            EXPECT_EQ(c.count(img), expected) << std::hex << c.offset << " " << stored;
            EXPECT_EQ(img.u8(c.offset), expected);
        }
    }
}

// In these cases an out-of-range value is replaced rather than clamped. A pre time of 3 becomes
// 14, a first sequence of 0 or 33 becomes 1, a second sequence of 33 becomes 0, a hold time of 256
// becomes 10 and a tone duration of 1 becomes 7. Values inside the limits, such as 140, 32 and 2,
// are kept.
TEST(FiveToneRecords, SettersApplyTheirLimits) {
    CodeplugImage img;
    const auto seq = EncoderSequenceTable(img).at(0);
    const auto tel = EncoderTelegramTable(img).at(0);
    const auto dec = DecodeDefinitionTable(img).at(0);
    const auto ack = AutoAcknowledgeTable(img).at(0);
    const auto cs = CodeSystemTable(img).at(0);
    const auto us = UserSystemTable(img).at(0);
    const struct {
        std::function<void(unsigned)> set;
        std::size_t at;
        unsigned value;
        std::uint8_t stored;
    } cases[] = {
        {[&](unsigned v) { seq.setPreTime(v); }, 0x25022, 3, 14},
        {[&](unsigned v) { seq.setPreTime(v); }, 0x25022, 140, 140},
        {[&](unsigned v) { tel.setFirstSequence(v); }, 0x25330, 0, 1},
        {[&](unsigned v) { tel.setFirstSequence(v); }, 0x25330, 32, 32},
        {[&](unsigned v) { tel.setFirstSequence(v); }, 0x25330, 33, 1},
        {[&](unsigned v) { tel.setSecondSequence(v); }, 0x25331, 33, 0},
        {[&](unsigned v) { tel.setThirdSequence(v); }, 0x25332, 32, 32},
        {[&](unsigned v) { tel.setHoldTime(v); }, 0x25333, 256, 10},
        {[&](unsigned v) { dec.setDecodeType(v); }, 0x254a0, 7, 0},
        {[&](unsigned v) { dec.setDecodeType(v); }, 0x254a0, 6, 6},
        {[&](unsigned v) { dec.setAutoAcknowledge(v); }, 0x254a1, 17, 0},
        {[&](unsigned v) { dec.setCodeSystem(v); }, 0x254a3, 8, 0},
        {[&](unsigned v) { dec.setSequenceType(2, v); }, 0x254a0 + 44, 2, 0},
        {[&](unsigned v) { ack.setAcknowledgeTelegram(v); }, 0x258a0, 32, 0},
        {[&](unsigned v) { ack.setAcknowledgeTelegram(v); }, 0x258a0, 31, 31},
        {[&](unsigned v) { ack.setAcknowledgeDelay(v); }, 0x258a1, 300, 0},
        {[&](unsigned v) { cs.setType(v); }, 0x258e0, 10, 0},
        {[&](unsigned v) { cs.setType(v); }, 0x258e0, 9, 9},
        {[&](unsigned v) { cs.setRepeatTone(v); }, 0x258e1, 16, 14},
        {[&](unsigned v) { cs.setGroupTone(v); }, 0x258e2, 16, 10},
        {[&](unsigned v) { us.setToneDuration(v); }, 0x25910, 1, 7},
        {[&](unsigned v) { us.setToneDuration(v); }, 0x25910, 2, 2},
    };
    for (const auto& c : cases) {
        c.set(c.value);
        EXPECT_EQ(img.u8(c.at), c.stored) << std::hex << c.at << " " << std::dec << c.value;
    }
    us.setToneFrequency(15, 100);
    // Digit 15's frequency is the sixteenth little-endian word after the four leading bytes, at
    // 0x25910 + 4 + 15 × 2. 100 is raised to 310, and 4000 is lowered to 3000.
    EXPECT_EQ(img.u16le(0x25910 + 4 + 30), 310);
    us.setToneFrequency(0, 4000);
    EXPECT_EQ(us.toneFrequency(0), 3000U);

    // Bit fields keep the rest of their byte.
    img.setU8(0x25334, 0xf0);
    // Byte 4 of telegram 0 holds both fields. The results 0xfd = 0xf0 + 0x0d, and then 0xf8, show
    // both setters changing only the low four bits.
    tel.setAcknowledgeExpected(5);
    tel.setTelegramRepeat(true);
    EXPECT_EQ(img.u8(0x25334), 0xfd);
    tel.setAcknowledgeExpected(8);
    EXPECT_EQ(img.u8(0x25334), 0xf8);
}

// A rejected text returns false and keeps the stored code, and "(A2)" is accepted only after
// "(A1)". Encoder sequences keep 15 characters, decode sequences 16 and contact codes 8. An empty
// code falls back to "12345" for encoder sequences and contacts and to "123" for status entries.
TEST(FiveToneRecords, ToneCodeTexts) {
    CodeplugImage img;
    const auto seq = EncoderSequenceTable(img).at(0);
    ASSERT_TRUE(seq.setSequence("1(A1)2"));
    EXPECT_FALSE(seq.setSequence("1(A2)3"));  // (A2) without (A1)
    EXPECT_EQ(seq.sequence(), "1(A1)2");
    ASSERT_TRUE(seq.setSequence("12345678901234567890"));
    EXPECT_EQ(seq.sequence(), "123456789012345");
    ASSERT_TRUE(seq.setSequence(""));
    EXPECT_EQ(seq.sequence(), "12345");

    const auto dec = DecodeDefinitionTable(img).at(0);
    ASSERT_TRUE(dec.setSequence(1, "12345678901234567890"));
    EXPECT_EQ(dec.sequence(1), "1234567890123456");
    EXPECT_EQ(dec.sequenceDigitCount(1), 16U);

    const auto contact = FiveToneContactTable(img).at(150);
    ASSERT_TRUE(contact.setCode("123456789"));
    EXPECT_EQ(contact.code(), "12345678");
    ASSERT_TRUE(contact.setCode(""));
    // Contact 150 lies on the second page. Its code starts at byte 32, and the fallback is
    // zero-padded over nine bytes.
    EXPECT_EQ(bytesAt(img, contact.offset() + 32, 9), (Bytes{'1', '2', '3', '4', '5', 0, 0, 0, 0}));
    const auto status = FiveToneStatusTable(img).at(199);
    ASSERT_TRUE(status.setStatusCode(""));
    // Status 199 sits at 0x2a000 + 40 × 99 = 0x2af78, with its code at byte 32.
    EXPECT_EQ(bytesAt(img, 0x2af78 + 32, 4), (Bytes{'1', '2', '3', 0}));
    EXPECT_FALSE(status.setStatusCode("1?"));
    EXPECT_EQ(status.statusCode(), "123");
}

// A leading 0x00 or 0xff gives 0, a zero byte inside the field does not end the count, and at most
// the first 17 bytes are counted.
TEST(FiveToneRecords, DigitCount) {
    const struct {
        Bytes field;
        std::size_t digits;
    } cases[] = {
        {{0x00, '1', '2'}, 0},
        {{0xff, '1', '2'}, 0},
        {{'1', 'H', 'X', 'R', 'G', 0, '9'}, 6},  // symbols after a zero still count
        {{'1', 'P', 'W', 0x5b, 0x47}, 2},
        {Bytes(20, '5'), 17},  // only the first 17 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fiveToneDigitCount(c.field), c.digits);
    }
}

// Contact 2 lies 2 × 44 = 88 bytes after contact 0, and with three contacts in use the emptied
// name takes the lowest free "5TC n". Status entry 150 lies beyond the count of 1, yet it still
// gets a default name, "5TS 2", the lowest not held by record 0.
TEST(FiveToneNames, ContactsAndStatusEntriesInUse) {
    test::AnalogLang lang;
    CodeplugImage img;
    const FiveToneContactTable contacts(img);
    contacts.setCount(3);
    contacts.at(0).setName("5TC 1", lang.reader());
    contacts.at(1).setName("5TC 2", lang.reader());
    contacts.at(2).setName("", lang.reader());
    EXPECT_EQ(bytesAt(img, 0x26010 + 88, 32), nameField("5TC 3", 32));
    const FiveToneStatusTable statuses(img);
    statuses.setCount(1);
    statuses.at(0).setName("5TS 1", lang.reader());
    statuses.at(150).setName("", lang.reader());
    EXPECT_EQ(statuses.at(150).name(), "5TS 2");
}

// The references here are zero-based code system indexes in four referring tables, with record i
// of each at the first offset plus i times the stride. The run without a deletion shows that the
// setup otherwise comes through unchanged, so the renumbering alone accounts for the difference.
TEST(FiveToneNormalise, CodeSystemDeletionRenumbersEveryReference) {
    // Deleting code system 2 of 4: users of 2 fall back to 0, users of 3 use 2.
    const struct {
        std::size_t at;  // of the reference in record 0; record i at + stride i
        std::size_t stride;
    } referrers[] = {{0x25021, 24}, {0x25335, 8}, {0x254a3, 64}, {0x25a14, 16}};
    const std::uint8_t refs[] = {0, 1, 2, 3};
    for (const auto& deletion :
         {OptionalDeletion{Deletion{List::CodeSystems, 2}}, OptionalDeletion{std::nullopt}}) {
        CodeplugImage img;
        // Bytes 0x25000 to 0x25006, which include the six count bytes checked earlier, are set to
        // 4 so that four records of each counted table are in use.
        for (std::size_t c = 0x25000; c <= 0x25006; ++c) {
            img.setU8(c, 4);
        }
        // These key-up telegram and first-sequence bytes are set to 1 so that other upkeep rules
        // leave those records as they are, and only the code system references differ between the
        // two runs.
        img.setU8(0x25a12, 1);  // personalities' key-up telegrams valid
        img.setU8(0x25a22, 1);
        img.setU8(0x25a32, 1);
        img.setU8(0x25a42, 1);
        img.setU8(0x25338, 1);  // telegrams' first sequences valid
        img.setU8(0x25340, 1);
        img.setU8(0x25348, 1);
        img.setU8(0x25330, 1);
        for (const auto& r : referrers) {
            for (std::size_t i = 0; i < 4; ++i) {
                img.setU8(r.at + r.stride * i, refs[i]);
            }
        }
        normaliseFiveToneSignalling(img, deletion);
        const Bytes expected = deletion ? Bytes{0, 1, 0, 2} : Bytes{0, 1, 2, 3};
        for (const auto& r : referrers) {
            Bytes got;
            for (std::size_t i = 0; i < 4; ++i) {
                got.push_back(img.u8(r.at + r.stride * i));
            }
            EXPECT_EQ(got, expected) << std::hex << r.at;
        }
    }
}

// Deleting sequence index 2 removes number 3. A first sequence of 3 becomes 1; a second of 3
// becomes 0, which also clears the third; a third of 3 becomes 0. Numbers 4 and 5 move down to 3
// and 4.
TEST(FiveToneNormalise, EncoderSequenceDeletionRenumbersTelegrams) {
    // Telegrams as first, second, third sequence numbers.
    const struct {
        Bytes before;
        Bytes after;
    } cases[] = {
        {{3, 4, 5}, {1, 3, 4}},  // the first falls back to sequence 1
        {{4, 3, 5}, {3, 0, 0}},  // a cleared second takes the third with it
        {{2, 4, 3}, {2, 3, 0}},
        {{1, 2, 0}, {1, 2, 0}},
    };
    CodeplugImage img;
    EncoderTelegramTable(img).setCount(4);
    for (std::size_t i = 0; i < 4; ++i) {
        std::copy(cases[i].before.begin(), cases[i].before.end(),
                  img.bytes(0x25330 + 8 * i, 3).begin());
    }
    normaliseEncoderTelegrams(img, Deletion{List::EncoderSequences, 2});
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bytesAt(img, 0x25330 + 8 * i, 3), cases[i].after) << i;
    }
}

// A first sequence above 32 becomes 1 and a second above 32 becomes 0. A second of 0 clears the
// third, and a third above 32 becomes 0; 32 is the largest value kept. Record 1 lies beyond the
// fresh count of 1, so its copy of the same bytes is left alone.
TEST(FiveToneNormalise, TelegramConsistency) {
    const struct {
        Bytes before;
        Bytes after;
    } cases[] = {
        {{33, 2, 3}, {1, 2, 3}},  {{1, 40, 3}, {1, 0, 0}},      {{1, 0, 5}, {1, 0, 0}},
        {{1, 2, 200}, {1, 2, 0}}, {{32, 32, 32}, {32, 32, 32}},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        std::copy(c.before.begin(), c.before.end(), img.bytes(0x25330, 3).begin());
        std::copy(c.before.begin(), c.before.end(), img.bytes(0x25338, 3).begin());  // not in use
        normaliseEncoderTelegrams(img, std::nullopt);
        EXPECT_EQ(bytesAt(img, 0x25330, 3), c.after);
        EXPECT_EQ(bytesAt(img, 0x25338, 3), c.before);
    }
}

// The references are zero-based telegram indexes. Deleting index 2 clears the reference 2, moves 3
// and 5 down to 2 and 4, and clears 40, which is out of range.
TEST(FiveToneNormalise, TelegramDeletionRenumbersAutoAcknowledges) {
    CodeplugImage img;
    AutoAcknowledgeTable(img).setCount(5);
    const std::uint8_t refs[] = {0, 2, 3, 5, 40};
    for (std::size_t i = 0; i < 5; ++i) {
        img.setU8(0x258a0 + 4 * i, refs[i]);
    }
    normaliseAutoAcknowledges(img, Deletion{List::EncoderTelegrams, 2});
    const Bytes expected = {0, 0, 2, 4, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(img.u8(0x258a0 + 4 * i), expected[i]) << i;
    }
}

// The number at byte 1 is one-based. Later numbers drop by one (4 to 3, 16 to 15), and a reference
// to the removed entry becomes 0, except under decode type 4, which needs an entry and gets 1.
TEST(FiveToneNormalise, AutoAcknowledgeDeletionRenumbersDecodeDefinitions) {
    // Decode type and auto acknowledge number before and after deleting
    // auto acknowledge 2 (number 3).
    const struct {
        std::uint8_t type;
        std::uint8_t before;
        std::uint8_t after;
    } cases[] = {{0, 3, 0}, {4, 3, 1}, {0, 4, 3}, {0, 2, 2}, {4, 16, 15}};
    CodeplugImage img;
    DecodeDefinitionTable(img).setCount(5);
    for (std::size_t i = 0; i < 5; ++i) {
        img.setU8(0x254a0 + 64 * i, cases[i].type);
        img.setU8(0x254a1 + 64 * i, cases[i].before);
    }
    normaliseDecodeDefinitions(img, Deletion{List::AutoAcknowledges, 2});
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(img.u8(0x254a1 + 64 * i), cases[i].after) << i;
    }
}

// In these cases the group bits are cut to one per symbol of the code: "12" keeps 0x0003 of
// 0xffff, "1HX2" keeps 0x000f and an empty code keeps none. Once a sequence is off, it loses its
// group bits and every later sequence is turned off with its group bits cleared.
TEST(FiveToneNormalise, DecodeDefinitionRules) {
    // The record's first four bytes and, per sequence, type, the sequence
    // field's first bytes and the 16 group bits.
    struct Seq {
        std::uint8_t type;
        Bytes code;
        std::uint16_t groups;
    };
    const struct {
        Bytes head;
        std::array<Seq, 3> seqs;
        Bytes headAfter;
        std::array<std::uint8_t, 3> typesAfter;
        std::array<std::uint16_t, 3> groupsAfter;
    } cases[] = {
        // Type 7 becomes 0; auto acknowledge above 16 becomes 0.
        {{7, 20, 0xff, 9},
         {Seq{1, {'1', '2'}, 0xffff}, Seq{1, {'1'}, 0x0003}, Seq{1, {}, 0x0001}},
         {0, 0, 0xff, 0},
         {1, 1, 1},
         {0x0003, 0x0001, 0x0000}},
        // Type 4 needs an auto acknowledge; types above 1 lose their timers.
        {{4, 0, 0xff, 7},
         {Seq{0, {'1'}, 0x00ff}, Seq{1, {'1'}, 0x0001}, Seq{1, {'1'}, 0x0001}},
         {4, 1, 0xfc, 7},
         {0, 0, 0},
         {0, 0, 0}},
        // Types 5 and 6 never acknowledge; a sequence type above 1 is off.
        {{5, 9, 0x03, 0},
         {Seq{1, {'1', 'H', 'X', '2'}, 0xffff}, Seq{2, {'1'}, 0x0001}, Seq{1, {'1'}, 0x0001}},
         {5, 0, 0x00, 0},
         {1, 0, 0},
         {0x000f, 0, 0}},
        {{1, 3, 0x03, 0},
         {Seq{1, {'1'}, 0x0001}, Seq{1, {'1', '2'}, 0x0002}, Seq{0, {'1'}, 0x0001}},
         {1, 3, 0x03, 0},
         {1, 1, 0},
         {0x0001, 0x0002, 0}},
    };
    for (const auto& c : cases) {
        CodeplugImage img;
        // Decode types above 1 lose the timer bits of byte 2 (0xff becomes 0xfc under type 4, and
        // 0x03 becomes 0 under type 5), while type 1 keeps them.
        std::copy(c.head.begin(), c.head.end(), img.bytes(0x254a0, 4).begin());
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t o = 0x254a0 + 4 + 20 * k;
            img.setU8(o, c.seqs[k].type);
            std::copy(c.seqs[k].code.begin(), c.seqs[k].code.end(), img.bytes(o + 1, 17).begin());
            img.setU16le(o + 18, c.seqs[k].groups);
        }
        normaliseDecodeDefinitions(img, std::nullopt);
        EXPECT_EQ(bytesAt(img, 0x254a0, 4), c.headAfter);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t o = 0x254a0 + 4 + 20 * k;
            EXPECT_EQ(img.u8(o), c.typesAfter[k]) << k;
            EXPECT_EQ(img.u16le(o + 18), c.groupsAfter[k]) << k;
        }
    }
}

// Code system type 9 survives only when the user system count at 0x25006 is 2. Other out-of-range
// fields go to the setter defaults (type 12 to 0, repeat tone 16 to 14, group tone 200 to 10),
// while 8, 15, 15 are within limits and stay.
TEST(FiveToneNormalise, CodeSystemsAndTheUserSystemRule) {
    for (const std::uint8_t userSystems : {1, 2}) {
        CodeplugImage img;
        img.setU8(0x25006, userSystems);
        CodeSystemTable(img).setCount(3);
        const Bytes before[] = {{9, 3, 4}, {12, 16, 200}, {8, 15, 15}};
        for (std::size_t i = 0; i < 3; ++i) {
            std::copy(before[i].begin(), before[i].end(), img.bytes(0x258e0 + 4 * i, 3).begin());
        }
        normaliseFiveToneSignalling(img, std::nullopt);
        EXPECT_EQ(bytesAt(img, 0x258e0, 3),
                  (Bytes{static_cast<std::uint8_t>(userSystems == 2 ? 9 : 0), 3, 4}));
        EXPECT_EQ(bytesAt(img, 0x258e4, 3), (Bytes{0, 14, 10}));
        EXPECT_EQ(bytesAt(img, 0x258e8, 3), (Bytes{8, 15, 15}));
    }
}

// A duration of 1, or of 0, becomes 7. Frequencies are brought into the range 310 to 3000: 100
// becomes 0x0136 = 310, 3001 becomes 0x0bb8 = 3000, and 1234 = 0x04d2 stays. The second system at
// 0x25934 is repaired too, because the count is 2.
TEST(FiveToneNormalise, UserSystems) {
    CodeplugImage img;
    UserSystemTable(img).setCount(2);
    img.setU8(0x25910, 1);
    img.setU16le(0x25914, 100);
    img.setU16le(0x25916, 3001);
    img.setU16le(0x25918, 1234);
    normaliseUserSystems(img, std::nullopt);
    EXPECT_EQ(img.u8(0x25910), 7);
    EXPECT_EQ(bytesAt(img, 0x25914, 6), (Bytes{0x36, 0x01, 0xb8, 0x0b, 0xd2, 0x04}));
    EXPECT_EQ(img.u8(0x25934), 7);  // second system's duration 0
}

// Each reference set gives a duration and sixteen frequencies. Indexes 8, 19 and 25 give the
// fallback: duration 7 and 310 for every digit.
TEST(FiveToneRecords, ReferenceSets) {
    CodeplugImage img;
    const auto us = UserSystemTable(img).at(1);
    us.applyReferenceSet(3);
    EXPECT_EQ(us.toneDuration(), 4U);
    EXPECT_EQ(us.toneFrequency(7), 1610U);
    EXPECT_EQ(us.toneFrequency(0), 1981U);
    EXPECT_EQ(us.toneFrequency(15), 873U);
    us.applyReferenceSet(7);
    EXPECT_EQ(us.toneFrequency(14), 459U);
    for (const std::size_t empty : {std::size_t{8}, std::size_t{19}, std::size_t{25}}) {
        us.applyReferenceSet(empty);
        EXPECT_EQ(us.toneDuration(), 7U);
        for (std::size_t d = 0; d < 16; ++d) {
            EXPECT_EQ(us.toneFrequency(d), 310U);
        }
    }
}

// addUserSystem returns the new zero-based index, and with two systems the table is full. The new
// system gets duration 7 and a first frequency of 0x032f = 815.
TEST(FiveToneTables, AddAndRemove) {
    CodeplugImage img;
    // User systems: a second one, then back to one turns type 9 into 0.
    ASSERT_EQ(addUserSystem(img), 1U);
    EXPECT_EQ(addUserSystem(img), std::nullopt);
    EXPECT_EQ(bytesAt(img, 0x25934, 6), (Bytes{7, 0, 0, 0, 0x2f, 0x03}));
    CodeSystemTable(img).at(0).setType(9);
    normaliseCodeSystems(img, std::nullopt);
    EXPECT_EQ(CodeSystemTable(img).at(0).type(), 9U);
    ASSERT_TRUE(removeUserSystemRecord(img, 0));
    normaliseCodeSystems(img, Deletion{List::UserSystems, 0});
    EXPECT_EQ(CodeSystemTable(img).at(0).type(), 0U);

    // Each add fills the next record with its defaults: code system 1 at 0x258e4, encoder sequence
    // 1 at 0x25020 + 24, telegram 1 at 0x25330 + 8 and decode definition 1 at 0x254a0 + 64.
    ASSERT_EQ(addCodeSystem(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x258e4, 4), (Bytes{0, 14, 10, 0}));
    ASSERT_EQ(addEncoderSequence(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x25038, 10), (Bytes{0, 0, 14, 0, '1', '2', '3', '4', '5', 0}));
    ASSERT_EQ(addEncoderTelegram(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x25338, 6), (Bytes{1, 0, 0, 10, 0, 0}));
    ASSERT_EQ(addDecodeDefinition(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x254e0, 10), (Bytes{0, 0, 3, 0, 1, '1', '2', '3', '4', '5'}));
    // Byte 2 of auto acknowledge 1 (0x258a4 + 2) is set first. Adding keeps that byte while
    // clearing the record's first two bytes.
    img.setU8(0x258a6, 0x01);
    ASSERT_EQ(addAutoAcknowledge(img), 1U);
    EXPECT_EQ(bytesAt(img, 0x258a4, 3), (Bytes{0, 0, 1}));  // channel free as it was

    // Removing keeps the freed record's bytes and shifts the later ones.
    EncoderSequenceTable(img).setCount(3);
    // Record 2 is marked at 0x25020 + 48. After record 1 is removed, the mark appears at both
    // 0x25038 and 0x25050, and index 2 then lies beyond the new count of 2.
    img.setU8(0x25020 + 48, 0x77);
    ASSERT_TRUE(removeEncoderSequenceRecord(img, 1));
    EXPECT_EQ(EncoderSequenceTable(img).count(), 2U);
    EXPECT_EQ(img.u8(0x25038), 0x77);
    EXPECT_EQ(img.u8(0x25050), 0x77);
    EXPECT_FALSE(removeEncoderSequenceRecord(img, 2));

    // At the capacities 8, 16, 32 and 32 the adds return nullopt.
    CodeSystemTable(img).setCount(8);
    EXPECT_EQ(addCodeSystem(img), std::nullopt);
    DecodeDefinitionTable(img).setCount(16);
    EXPECT_EQ(addDecodeDefinition(img), std::nullopt);
    EncoderTelegramTable(img).setCount(32);
    EXPECT_EQ(addEncoderTelegram(img), std::nullopt);
    EncoderSequenceTable(img).setCount(32);
    EXPECT_EQ(addEncoderSequence(img), std::nullopt);
}

// Contact 92 is the first contact on the second page, at 0x27000. Removing contact 91, the last on
// the first page, moves contact 92 across the page boundary into slot 91.
TEST(FiveToneTables, ContactsRemoveAcrossPages) {
    test::AnalogLang lang;
    CodeplugImage img;
    FiveToneContactTable(img).setCount(93);
    const auto c92 = FiveToneContactTable(img).at(92);
    c92.setName("page two", lang.reader());
    ASSERT_TRUE(removeFiveToneContactRecord(img, 91));
    EXPECT_EQ(FiveToneContactTable(img).at(91).name(), "page two");
    EXPECT_EQ(FiveToneContactTable(img).count(), 92U);
    // The fresh status count repairs to 1, so the new status entry is index 1. Record 0 has no
    // name, so the new entry takes "5TS 1" and the code "123".
    ASSERT_EQ(addFiveToneStatus(img, lang.reader()), 1U);
    EXPECT_EQ(FiveToneStatusTable(img).at(1).name(), "5TS 1");
    EXPECT_EQ(FiveToneStatusTable(img).at(1).statusCode(), "123");
}

// A new image gets 1 in every count byte, and defaults are written to every record up to capacity,
// checked here at the first and last record of each table. Decode definitions get head bytes 0, 0,
// 3, 0 and three sequences of type 1, and both user systems get duration 7 and the same sixteen
// frequency words. The first contact and status entry are named "5TC 1" and "5TS 1", and the last
// ones (0x28000 + 44 × 15 and 0x2af78) "5TC 2" and "5TS 2".
TEST(FiveToneDefaults, NewImageBytes) {
    test::AnalogLang lang;
    CodeplugImage img;
    buildFiveToneDefaults(img, {}, lang.reader());
    const Bytes decodeEntry = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes decode = {0, 0, 3, 0};
    for (int k = 0; k < 3; ++k) {
        decode.insert(decode.end(), decodeEntry.begin(), decodeEntry.end());
    }
    const Bytes tones = {7,    0,    0,    0,    0x2f, 0x03, 0x72, 0x03, 0xba, 0x03, 0x08, 0x04,
                         0x5d, 0x04, 0xb9, 0x04, 0x1c, 0x05, 0x87, 0x05, 0xfb, 0x05, 0x79, 0x06,
                         0x8a, 0x07, 0xde, 0x08, 0x32, 0x08, 0x99, 0x09, 0x00, 0x07, 0xbe, 0x0a};
    const struct {
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {0x25000, {1, 1, 1, 1, 1, 1, 1, 0}},
        {0x25010, {0x19, 0x05, 0x01, 0x03, 0x00}},
        {0x25020, {0, 0, 0x0e, 0, '1', '2', '3', '4', '5', 0}},
        {0x25020 + 24 * 31, {0, 0, 0x0e, 0, '1', '2', '3', '4', '5', 0}},
        {0x25330, {1, 0, 0, 0x0a, 0, 0}},
        {0x25330 + 8 * 31, {1, 0, 0, 0x0a, 0, 0}},
        {0x25430, {0, 0, 0, 0, 1, 0, 0}},
        {0x2546f, {0, 0, 0, 0, 1, 0, 0}},
        {0x254a0, decode},
        {0x254a0 + 64 * 15, decode},
        {0x258a0, {0, 0, 0}},
        {0x258e0, {0, 0x0e, 0x0a, 0}},
        {0x258e0 + 4 * 7, {0, 0x0e, 0x0a, 0}},
        {0x25910, tones},
        {0x25934, tones},
        {0x25a10, {1, 0, 1, 0, 0}},
        {0x25a10 + 16 * 63, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x26000, {1}},
        {0x26010, nameField("5TC 1", 32)},
        {0x26010 + 32, {'1', '2', '3', '4', '5', 0, 0, 0, 0}},
        {0x28294, nameField("5TC 2", 32)},
        {0x28294 + 32, {'1', '2', '3', '4', '5', 0, 0, 0, 0}},
        {0x29000, {1}},
        {0x29010, nameField("5TS 1", 32)},
        {0x29010 + 32, {'1', '2', '3', 0}},
        {0x2af78, nameField("5TS 2", 32)},
        {0x2af78 + 32, {'1', '2', '3', 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesAt(img, c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
}

TEST(FiveToneDefaults, WritesOnlyItsRegionsAndIsAFixedPointOfTheUpkeep) {
    test::AnalogLang lang;
    CodeplugImage img;
    // Filling the whole image with 0x5a marks every byte the defaults leave alone. The listed
    // ranges are half-open, and changedOutside must report no changed byte outside them.
    img.fill(0, kImageSize, 0x5a);
    const CodeplugImage before = img;
    buildFiveToneDefaults(img, {}, lang.reader());
    EXPECT_EQ(test::changedOutside(before, img,
                                   {{0x25000, 0x25007},
                                    {0x25010, 0x25015},
                                    {0x25020, 0x25320},
                                    {0x25330, 0x25430},
                                    {0x25430, 0x25490},
                                    {0x254a0, 0x25900},
                                    {0x25910, 0x25958},
                                    {0x25a10, 0x25e10},
                                    {0x26000, 0x26001},
                                    {0x26010, 0x26010 + 44 * 92},
                                    {0x27000, 0x27000 + 44 * 92},
                                    {0x28000, 0x28000 + 44 * 16},
                                    {0x29000, 0x29001},
                                    {0x29010, 0x29010 + 40 * 100},
                                    {0x2a000, 0x2a000 + 40 * 100}}),
              std::vector<std::size_t>{});
    // Unused bytes of the records stay.
    EXPECT_EQ(bytesAt(img, 0x25020 + 20, 4), Bytes(4, 0x5a));
    EXPECT_EQ(bytesAt(img, 0x25330 + 6, 2), Bytes(2, 0x5a));
    EXPECT_EQ(bytesAt(img, 0x26010 + 41, 3), Bytes(3, 0x5a));
    EXPECT_EQ(bytesAt(img, 0x25a10 + 5, 9), Bytes(9, 0x5a));

    // A fresh image built with the defaults must pass through the five-tone, user-system and
    // selection-feature upkeep unchanged, so the defaults already meet every rule those passes
    // apply.
    CodeplugImage fresh;
    buildFiveToneDefaults(fresh, {}, lang.reader());
    const CodeplugImage built = fresh;
    normaliseFiveToneSignalling(fresh, std::nullopt);
    normaliseUserSystems(fresh, std::nullopt);
    normaliseSelectionFeatures(fresh);
    EXPECT_EQ(fresh, built);
}

}  // namespace
}  // namespace dmrcps
