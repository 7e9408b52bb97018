/*
 * Tests the text form of a codeplug image: export, import, the small reader against the general
 * one, and field-level comparison. The fixture builds its default image from a fixed date, so the
 * base is the same on every run. filled() writes seeded random values into declared fields and
 * random bytes elsewhere, then normalises the result as opening a file would. expectRoundTrip
 * exports against that base and imports back, demanding identical bytes and identical re-exported
 * text, so on valid images both directions must be exact inverses.
 */
#include "exchange/text_form.h"

#include <gtest/gtest.h>

#include <random>

#include "codeplug/channels.h"
#include "codeplug/field_tables.h"
#include "document/cdmr_doc.h"
#include "document/default_codeplug.h"
#include "image/regions.h"
#include "image/text_encoding.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps::test {
namespace {

// A fixed day keeps the default image, and so every export made against it, the same from run to
// run.
constexpr std::chrono::year_month_day kDay{std::chrono::year{2026}, std::chrono::month{1},
                                           std::chrono::day{1}};

class TextFormTest : public ::testing::Test {
protected:
    TextFormTest() {
        lang_.open(sourceDataDir() / "lang_en.lng");
        base_ = buildDefaultImage(limits_, lang_, kDay);
    }

    // The image as the application holds it after opening it.
    CodeplugImage normalised(const CodeplugImage& image) {
        CDMRDoc doc;
        doc.setContent({image, 0, 0, limits_});
        doc.normalise();
        return doc.image();
    }

    // Every declared record in use and every declared field given a value
    // from `seed`, then made valid as opening a file makes it.
    CodeplugImage filled(std::uint32_t seed, bool allRecords) {
        // Seeding from the argument makes each image reproducible, so a failing seed can be run
        // again.
        std::mt19937 random(seed);
        CodeplugImage image = base_;
        for (const TableFields* t : fieldTables()) {
            std::vector<std::size_t> used;
            // Random images keep their tables short, so two hundred of them
            // stay quick; the full image covers the long tables.
            const std::size_t n =
                allRecords
                    ? t->capacity
                    : 1 + random() % static_cast<unsigned>(std::min<std::size_t>(t->capacity, 8));
            // n is the full capacity for a full image, otherwise 1 to min(capacity, 8); records
            // 0..n-1 are then marked in use.
            for (std::size_t i = 0; i < n; ++i) {
                used.push_back(i);
            }
            t->setRecordsInUse(image, used);
            for (const std::size_t i : used) {
                for (const Field& f : t->fields) {
                    const std::size_t base = t->offset(i, f.part);
                    for (std::size_t e = 0; e < f.count; ++e) {
                        if (f.codec == FieldCodec::Text) {
                            // A text field gets the table's record word cut to half the field's
                            // size, then a space and a number 0..99.
                            setFieldText(image, base, f,
                                         std::string(t->recordWord).substr(0, f.size / 2) + " " +
                                             std::to_string(random() % 100),
                                         e);
                        } else if (f.codec == FieldCodec::Frequency) {
                            setFieldText(image, base, f, random() % 2 ? "438.12500" : "145.50000",
                                         e);
                        } else if (f.codec == FieldCodec::Tone) {
                            setFieldText(image, base, f, random() % 2 ? "88.5" : "D023N", e);
                        } else if (f.byteLength() <= 4 && f.codec != FieldCodec::Hex &&
                                   f.codec != FieldCodec::Digits) {
                            // A 32-bit field takes any value the generator gives.
                            const unsigned max = fieldMax(f);
                            // When max is 0xFFFFFFFF, max + 1 wraps to 0 and the modulo would
                            // divide by zero, so the raw 32-bit output is used; otherwise the
                            // value lies in 0..max. Hex, Digits and wider fields keep the base's
                            // bytes.
                            setFieldValue(image, base, f,
                                          max == 0xFFFFFFFFu ? random() : random() % (max + 1u), e);
                        }
                    }
                }
            }
        }
        // Some bytes no field covers (a count or bitmap of records in use
        // is no such byte).
        const auto isPresence = [](std::size_t at) {
            for (const TableFields* t : fieldTables()) {
                if (at >= t->presenceAt && at < t->presenceAt + t->presenceLength()) {
                    return true;
                }
            }
            return false;
        };
        // 64 random bytes are written, skipping presence counts and bitmaps, so the set of records
        // in use stays as set above.
        for (int k = 0; k < 64; ++k) {
            const std::size_t at = random() % kImageSize;
            if (!isPresence(at)) {
                image.setU8(at, static_cast<std::uint8_t>(random()));
            }
        }
        // Normalising last puts the random values into the form the application holds, which the
        // byte-for-byte round trip compares against.
        return normalised(image);
    }

    void expectRoundTrip(const CodeplugImage& image) {
        const std::string text = exportText(image, base_);
        // The small reader must read the exported text exactly as the general one does, or decline
        // it.
        EXPECT_TRUE(plainReaderAgrees(text));
        const TextImport back = importText(text, base_);
        ASSERT_FALSE(back.error) << back.error->describe();
        // On a mismatch, the first difference from compareImages is printed.
        EXPECT_TRUE(*back.image == image) << compareImages(image, *back.image).front().describe();
        // Re-exporting the imported image must give the same text, so the export is stable as
        // well.
        EXPECT_EQ(exportText(*back.image, base_), text);
    }

    codec::BandLimits limits_;
    LangReader lang_;
    CodeplugImage base_;
};

TEST_F(TextFormTest, DefaultAndFullImagesComeBackByteForByte) {
    expectRoundTrip(normalised(base_));
    expectRoundTrip(filled(1, true));
}

TEST_F(TextFormTest, RandomValidImagesComeBackByteForByte) {
    // Two hundred seeds, each with short tables; the loop stops at the first failure so one bad
    // seed does not flood the output.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        expectRoundTrip(filled(seed, false));
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(TextFormTest, FieldsReadInTheUsersWordsAndReferencesByName) {
    CodeplugImage image = normalised(base_);
    const ChannelRecord ch = ChannelTable(image).at(0);
    ch.setRxFrequency("438.12500");
    ch.setTxFrequency("430.52500");
    // Power level 2 must appear as the word high in the expected list below.
    ch.setPowerLevel(2);
    ch.setRxTone("D023N");
    const std::string text = exportText(image, base_);
    for (const char* expected : {"receive: 438.12500", "transmit: 430.52500", "power: high",
                                 "decode_tone: D023N", "schema: 1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST_F(TextFormTest, AnEditedValueWinsOverTheRawBytes) {
    CodeplugImage image = normalised(base_);
    std::string text = exportText(image, base_);
    const auto at = text.find("power: low");
    ASSERT_NE(at, std::string::npos);
    // Ten characters cover "power: low" exactly; middle must import as level 1.
    text.replace(at, 10, "power: middle");
    TextImport back = importText(text, base_);
    ASSERT_FALSE(back.error) << back.error->describe();
    EXPECT_EQ(ChannelTable(*back.image).at(0).powerLevel(), 1u);
}

TEST_F(TextFormTest, BadTextIsRefusedWithItsLine) {
    const struct {
        const char* name;
        std::string text;
        int line;
        std::string says;
    } cases[] = {
        {"unknown field", "schema: 1\nchannels:\n  - name: \"A\"\n    colour: red\n", 4,
         "unknown field 'colour'"},
        {"wrong type", "schema: 1\nchannels:\n  - receive: [1, 2]\n", 3, "expected a single value"},
        {"out of range", "schema: 1\nchannels:\n  - colour_code: 16\n", 3, "a number 0..15"},
        {"bad word", "schema: 1\nchannels:\n  - power: loud\n", 3, "one of low, middle, high"},
        {"dangling reference",
         "schema: 1\nchannels:\n  - name: \"A\"\n    rrs_revert_channel: Nowhere\n", 4,
         "no channel named 'Nowhere'"},
        {"broken document", "schema: 1\nchannels: [\n  {name: \"A\"\n", 4, ""},
        {"unknown table", "schema: 1\nwidgets: []\n", 2, "unknown table 'widgets'"},
        {"no schema", "channels: []\n", 1, "schema: 1"},
        {"too many", "schema: 1\nvfo: [{}, {}, {}]\n", 2, "at most 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextImport result = importText(c.text, base_);
        ASSERT_TRUE(result.error);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error->line, c.line) << result.error->describe();
        EXPECT_NE(result.error->describe().find(c.says), std::string::npos)
            << result.error->describe();
    }
}

TEST(TextFormReaders, TheSmallReaderReadsAsTheGeneralOneOrDeclines) {
    // Inputs cover escapes, comments, flow maps, mixed quoting in lists, CRLF and null values,
    // plus shapes the small reader may decline such as single quotes, trailing comments and an
    // unclosed bracket; agreeing means reading the same or declining.
    for (const char* text : {
             "schema: 1\nchannels:\n  - name: \"A \\\"b\\\" \\x01\"\n    receive: 438.125\n",
             "# a comment\nschema: 1\n\nvfo:\n  - {}\n  - {power: high, receive: \"\"}\n",
             "schema: 1\nzones:\n  - name: \"Z\"\n    channels_a: [\"A\", B, \"#3\"]\n",
             "schema: 1\nraw:\n  - {at: 0x02005, hex: a1b2}\nchannels: []\n",
             "schema: 1\r\nchannels:\r\n  - name: ~\r\n    power:\r\n",
             "schema: 1\nchannels:\n- name: x\n",           // a list at its key's indent
             "schema: 1\nchannels:\n  - name: 'single'\n",  // single quotes
             "schema: 1\nkey: value # comment\n",
             "schema: 1\nchannels:\n  - name: a: b\n",
             "schema: 1\n  indented: 2\n",
             "schema: 1\nchannels: [\n",
         }) {
        EXPECT_TRUE(plainReaderAgrees(text)) << escapeControls(text);
    }
}

TEST_F(TextFormTest, ComparisonNamesTheFieldAndTheRecord) {
    CodeplugImage a = normalised(filled(7, true));
    CodeplugImage b = a;
    const ChannelRecord ch = ChannelTable(b).at(11);
    ch.setRxFrequency("438.15000");
    // Flipping the low bit of one alignment byte adds a difference outside any table, reported by
    // its offset with an empty table name.
    b.setU8(regions::kAlignment + 5, static_cast<std::uint8_t>(a.u8(regions::kAlignment + 5) ^ 1));
    const auto diff = compareImages(a, b);
    ASSERT_EQ(diff.size(), 2u);
    const std::string name = ChannelTable(a).at(11).name();
    // Record index 11 is described as channel 12, with its name and its old and new receive
    // values.
    EXPECT_EQ(diff[0].describe(), "channel 12 '" + name + "' receive " +
                                      ChannelTable(a).at(11).rxFrequency() + " → 438.15000");
    EXPECT_EQ(diff[1].table, "");
    EXPECT_EQ(diff[1].offset, regions::kAlignment + 5);
    EXPECT_TRUE(compareImages(a, a).empty());
}

}  // namespace
}  // namespace dmrcps::test
