/*
 * Runs structural checks over every table description returned by fieldTables(), each as its own
 * parameterised test named after the table. The checks are that names are unique snake case, that
 * every field element fits inside its part without sharing a bit, that reference fields name a
 * list with a table, and that every field of a built default image survives a round trip through
 * its text form. Separate tests then check that single-record tables never claim the same bit of
 * the image, that encryption keys' records in use form a leading run, and how a repeated field's
 * elements are placed.
 */
#include "codeplug/field_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "codeplug/encryption_keys.h"
#include "document/default_codeplug.h"
#include "image/fields.h"
#include "resources/lang_reader.h"

namespace dmrcps {
namespace {

// Accepts only non-empty names made of lower-case ASCII letters, digits and single underscores
// that neither start nor end with an underscore nor start with a digit. For example, "tx_power_2"
// passes, while "_a", "a__b" and "2a" fail.
bool isSnakeCase(std::string_view name) {
    if (name.empty() || name.front() == '_' || name.back() == '_' ||
        name.find("__") != std::string_view::npos || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// The bytes element `e` of `f` starts at, relative to its part.
std::size_t elementAt(const Field& f, std::size_t e) {
    // For example, a field at byte 4 with stride 6 has element 2 at 4 + 2 × 6 = 16.
    return f.at + e * f.stride;
}

class FieldTables : public ::testing::TestWithParam<const TableFields*> {
protected:
    // Built once, on first use, and shared by every parameter, with fixed arguments so each run
    // sees the same image.
    static const CodeplugImage& defaultImage() {
        static const CodeplugImage image = [] {
            LangReader lang;
            using namespace std::chrono;
            return buildDefaultImage(codec::BandLimits{40000000, 48000000, 13600000, 17400000},
                                     lang, year_month_day{year{2026}, month{3}, day{5}});
        }();
        return image;
    }
};

TEST_P(FieldTables, NamesAreUniqueAndSnakeCase) {
    const TableFields& t = *GetParam();
    EXPECT_TRUE(isSnakeCase(t.name)) << t.name;
    std::set<std::string_view> seen;
    for (const Field& f : t.fields) {
        EXPECT_TRUE(isSnakeCase(f.name)) << t.name << "." << f.name;
        EXPECT_TRUE(seen.insert(f.name).second) << t.name << "." << f.name << " twice";
    }
    // The optional name field must index into the table's fields and use the Text codec.
    if (t.nameField) {
        ASSERT_LT(*t.nameField, t.fields.size());
        EXPECT_EQ(t.fields[*t.nameField].codec, FieldCodec::Text) << t.name;
    }
}

TEST_P(FieldTables, FieldsLieWithinTheirPartAndNeverShareABit) {
    const TableFields& t = *GetParam();
    // One byte for each byte of each part, recording which bits some field has claimed so far. A
    // later field whose mask meets a set bit is reported as an overlap.
    std::vector<std::vector<std::uint8_t>> owned(t.partSizes.size());
    for (std::size_t p = 0; p < t.partSizes.size(); ++p) {
        owned[p].assign(t.partSizes[p], 0);
    }
    for (const Field& f : t.fields) {
        ASSERT_LT(f.part, t.partSizes.size()) << t.name << "." << f.name;
        auto& bits = owned[f.part];
        ASSERT_GE(f.count, 1) << t.name << "." << f.name;
        // A repeated field's stride must be at least its byte length, so its own elements cannot
        // overlap.
        EXPECT_TRUE(f.count == 1 || f.stride >= f.byteLength()) << t.name << "." << f.name;
        for (std::size_t e = 0; e < f.count; ++e) {
            ASSERT_LE(elementAt(f, e) + f.byteLength(), bits.size())
                << t.name << "." << f.name << " element " << e << " lies outside its part";
            for (std::size_t i = 0; i < f.byteLength(); ++i) {
                std::uint8_t& b = bits[elementAt(f, e) + i];
                EXPECT_EQ(b & f.byteMask(i), 0)
                    << t.name << "." << f.name << " overlaps another field at byte "
                    << elementAt(f, e) + i;
                b |= f.byteMask(i);
            }
        }
    }
}

TEST_P(FieldTables, ReferencesNameATable) {
    const TableFields& t = *GetParam();
    for (const Field& f : t.fields) {
        // A target must be present exactly when the codec is Reference, and tableOfList must find
        // a table for it.
        EXPECT_EQ(f.codec == FieldCodec::Reference, f.target.has_value())
            << t.name << "." << f.name;
        if (f.target) {
            EXPECT_NE(tableOfList(*f.target), nullptr) << t.name << "." << f.name;
        }
    }
}

TEST_P(FieldTables, EveryFieldOfTheDefaultImageReadsBackToTheSameBytes) {
    const TableFields& t = *GetParam();
    const CodeplugImage& original = defaultImage();
    const auto records = t.recordsInUse(original);
    // Every table must have a record in use in the default image, or the round trip below would
    // check nothing for it.
    ASSERT_FALSE(records.empty()) << t.name;
    for (const std::size_t r : records) {
        for (const Field& f : t.fields) {
            for (std::size_t e = 0; e < f.count; ++e) {
                const std::size_t base = t.offset(r, f.part);
                const auto shown = fieldText(original, base, f, e);
                ASSERT_TRUE(shown) << t.name << "[" << r << "]." << f.name << " element " << e;
                // The field's bits cleared first, so the text alone must
                // give them back.
                CodeplugImage copy = original;
                const std::size_t at = base + elementAt(f, e);
                // Only bits inside byteMask are cleared, so neighbouring fields that share these
                // bytes keep their values. The comparison therefore also catches a setter that
                // disturbs them.
                for (std::size_t i = 0; i < f.byteLength(); ++i) {
                    copy.setU8(at + i, static_cast<std::uint8_t>(copy.u8(at + i) & ~f.byteMask(i)));
                }
                // nullopt from setFieldText means the text was accepted.
                EXPECT_EQ(setFieldText(copy, base, f, *shown, e), std::nullopt)
                    << t.name << "[" << r << "]." << f.name << " = " << *shown;
                const auto want = original.bytes(at, f.byteLength());
                const auto got = copy.bytes(at, f.byteLength());
                EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()))
                    << t.name << "[" << r << "]." << f.name << " element " << e << " = " << *shown;
            }
        }
    }
}

// The name lambda makes each instance's name its table name, and the snake case required by the
// first test gives valid parameter names.
INSTANTIATE_TEST_SUITE_P(AllTables, FieldTables,
                         ::testing::ValuesIn(fieldTables().begin(), fieldTables().end()),
                         [](const auto& info) { return std::string(info.param->name); });

// Several single-record tables share the general settings page; no two of
// them may claim one bit.
TEST(FieldTablesTogether, SingleTablesNeverShareABit) {
    // Keyed by absolute image offset. Each entry keeps the bits claimed so far and the last table
    // that claimed any, for the failure message. Only record 0 is looked at, because these tables
    // have a single record.
    std::map<std::size_t, std::pair<std::uint8_t, std::string_view>> owner;
    for (const TableFields* t : fieldTables()) {
        if (t->presence != Presence::Single) {
            continue;
        }
        for (const Field& f : t->fields) {
            for (std::size_t e = 0; e < f.count; ++e) {
                for (std::size_t i = 0; i < f.byteLength(); ++i) {
                    const std::size_t at = t->offset(0, f.part) + elementAt(f, e) + i;
                    auto& [mask, table] = owner[at];
                    EXPECT_EQ(mask & f.byteMask(i), 0)
                        << t->name << "." << f.name << " shares byte " << at << " with " << table;
                    mask = static_cast<std::uint8_t>(mask | f.byteMask(i));
                    table = t->name;
                }
            }
        }
    }
}

// Encryption keys are in use from record 0 up to the first free one.
TEST(FieldTablesTogether, LeadingRunEndsAtTheFirstFreeRecord) {
    const TableFields& keys = encryptionKeyTableFields();
    CodeplugImage image;
    // Reads byte 0 of record i in the main part, where each key keeps its ID.
    const auto keyId = [&](std::size_t i) { return image.u8(keys.offset(i, kMainPart)); };
    image.setU8(keys.offset(0, kMainPart), 0);
    image.setU8(keys.offset(1, kMainPart), 5);
    image.setU8(keys.offset(3, kMainPart), 7);
    // Record 0 counts although its ID is 0, and record 2's zero ends the run, so record 3's ID 7
    // is ignored.
    EXPECT_EQ(keys.recordsInUse(image), (std::vector<std::size_t>{0, 1}));

    const std::vector<std::size_t> three{0, 1, 2};
    // Asking for records 0 to 2 keeps record 1's ID, gives free record 2 an ID and frees record 3.
    // Asking for record 0 alone then frees record 1 too.
    keys.setRecordsInUse(image, three);
    EXPECT_EQ(keys.recordsInUse(image), three);
    EXPECT_EQ(keyId(1), 5);  // an ID in use stays
    EXPECT_EQ(keyId(2), 1);  // a free record taken into use gets one
    EXPECT_EQ(keyId(3), 0);  // records after the run are freed

    const std::vector<std::size_t> one{0};
    keys.setRecordsInUse(image, one);
    EXPECT_EQ(keys.recordsInUse(image), one);
    EXPECT_EQ(keyId(1), 0);
}

TEST(RepeatedField, ElementsLieAStrideApart) {
    CodeplugImage image;
    // A 16-bit word at byte 4, repeated three times six bytes apart. Element e sits at 4 + 6e from
    // the base, so element 2 of base 10 is at 10 + 4 + 12.
    constexpr Field members = repeated(wordField("members", 4), 3, 6);
    setFieldValue(image, 10, members, 0x1234, 2);
    EXPECT_EQ(image.u16le(10 + 4 + 12), 0x1234);
    EXPECT_EQ(fieldValue(image, 10, members, 2), 0x1234u);
    EXPECT_EQ(fieldValue(image, 10, members, 1), 0u);
    EXPECT_EQ(setFieldText(image, 10, members, "7", 1), std::nullopt);
    EXPECT_EQ(image.u16le(10 + 4 + 6), 7);
    EXPECT_EQ(fieldText(image, 10, members, 1), "7");
    // Index 3 equals the count of 3 and throws out_of_range.
    EXPECT_THROW(fieldValue(image, 10, members, 3), std::out_of_range);
}

}  // namespace
}  // namespace dmrcps
