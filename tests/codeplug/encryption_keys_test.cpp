/*
 * Checks the encryption key table: record and field placement, how many keys are in use, key digit
 * packing, default names, new-image bytes, and adding and removing keys. Records are 23 bytes
 * apart from 0x8800 (record 15 at 0x8800 + 15 × 23 = 0x8959). Each record holds the key ID at byte
 * 0, the name from byte 1, the type at byte 11 and eight key bytes from byte 12. The keys in use
 * are the run from record 0 up to the first record whose ID is 0; adding, removing and default
 * naming all work within that run.
 */
#include "codeplug/encryption_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "digital_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using EncryptionKeysTest = test::DigitalListsTest;

// Writes only byte 0 of each record, its key ID, and leaves names and keys alone.
void setKeyIds(CodeplugImage& image, const std::vector<std::uint8_t>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        image.setU8(regions::encryptionKeyOffset(i), ids[i]);
    }
}

// Type 2 gives a key length of 14 and type 1 a length of 8. A type of 0 reads back as 1 and a type
// of 9 as 2, so stored types stay within 1 to 2.
TEST_F(EncryptionKeysTest, RecordsAndFieldsLieWhereTheRadioReadsThem) {
    const EncryptionKeyRecord key = EncryptionKeyTable(image_).at(15);
    EXPECT_EQ(key.offset(), 0x8959U);
    key.setKeyId(200);
    key.setName("Secret", lang_);
    key.setKeyType(2);
    EXPECT_EQ(image_.u8(0x8959), 200);
    EXPECT_EQ(image_.u8(0x895a), 'S');
    EXPECT_EQ(image_.u8(0x8964), 2);
    EXPECT_EQ(key.keyLength(), 14U);
    key.setKeyType(1);
    EXPECT_EQ(key.keyLength(), 8U);
    key.setKeyType(0);
    EXPECT_EQ(key.keyType(), 1);
    key.setKeyType(9);
    EXPECT_EQ(key.keyType(), 2);
}

// Record 0 is in use whatever its ID. From record 1 on, the first zero ID ends the run, so IDs 0,
// 3, 4, 0, 9 give 3 and the 9 in record 4 is not counted.
TEST_F(EncryptionKeysTest, KeysInUseRunFromRecordZeroToTheFirstFreeOne) {
    const struct {
        std::vector<std::uint8_t> ids;
        std::size_t count;
    } cases[] = {
        {{0}, 1},              // record 0 counts even when free
        {{1, 0, 5, 6, 7}, 1},  // record 1 free ends the run
        {{0, 3, 4, 0, 9}, 3},
        {std::vector<std::uint8_t>(16, 9), 16},  // at most 16
    };
    for (const auto& c : cases) {
        // Clears all 16 records, so IDs from the previous case cannot extend the run.
        image_.fill(0x8800, 16 * 23, 0);
        setKeyIds(image_, c.ids);
        EXPECT_EQ(EncryptionKeyTable(image_).count(), c.count);
        EXPECT_EQ(encryptionKeyCount(image_), c.count);
        EXPECT_TRUE(EncryptionKeyTable(image_).isInUse(c.count - 1));
        EXPECT_FALSE(EncryptionKeyTable(image_).isInUse(c.count));
    }
}

// Text is read as hex digits, two per byte with the first digit in the high nibble, and the eight
// bytes are padded with 0xf. Reading stops at the first non-hex character ("12G4" keeps 12) and
// after 16 digits, and lower case is shown in upper case. Record 1 starts at 0x8817 = 0x8800 + 23,
// so its key is at 0x8817 + 12.
TEST_F(EncryptionKeysTest, KeyDigitsArePackedHighNibbleFirstAndPaddedWithF) {
    const struct {
        const char* text;
        std::vector<std::uint8_t> bytes;
        const char* shown;
    } cases[] = {
        {"12AB", {0x12, 0xab, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "12ABFFFFFFFFFFFF"},
        {"4817305926", {0x48, 0x17, 0x30, 0x59, 0x26, 0xff, 0xff, 0xff}, "4817305926FFFFFF"},
        {"abc", {0xab, 0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "ABCFFFFFFFFFFFFF"},
        {"12G4", {0x12, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "12FFFFFFFFFFFFFF"},
        {"0123456789ABCDEF01",
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef},
         "0123456789ABCDEF"},
        {"", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "FFFFFFFFFFFFFFFF"},
    };
    const EncryptionKeyRecord key = EncryptionKeyTable(image_).at(1);
    for (const auto& c : cases) {
        // Zeroing the field first shows that setKey writes every padding nibble rather than
        // keeping old bytes.
        image_.fill(0x8817 + 12, 8, 0x00);
        key.setKey(c.text);
        const auto field = image_.bytes(0x8817 + 12, 8);
        EXPECT_EQ(std::vector<std::uint8_t>(field.begin(), field.end()), c.bytes) << c.text;
        EXPECT_EQ(key.key(), c.shown) << c.text;
    }
    EXPECT_EQ(image_.u8(0x8817 + 20), 0);  // the bytes after the key stay
}

// An emptied name gets the lowest "Key n" not held by another key in use. Records 0 to 2 are in
// use with "Key 1" and "Key 3", and record 3's "Key 2" does not count, so record 2 becomes "Key
// 2".
TEST_F(EncryptionKeysTest, DefaultNameNumbersUpToTheKeysInUse) {
    setKeyIds(image_, {1, 2, 3});
    const EncryptionKeyTable table(image_);
    table.at(0).setName("Key 1", lang_);
    table.at(1).setName("Key 3", lang_);
    table.at(3).setName("Key 2", lang_);  // not in use
    table.at(2).setName("", lang_);
    EXPECT_EQ(table.at(2).name(), "Key 2");

    // With two keys in use named Key 1 and Key 2, renaming key 1 to empty
    // gives it Key 2 back: it is not compared with itself.
    setKeyIds(image_, {1, 2, 0});
    table.at(1).setName("Key 2", lang_);
    table.at(1).setName("", lang_);
    EXPECT_EQ(table.at(1).name(), "Key 2");
}

// Record 0 gets ID 1, the name "Key 1" zero-padded over ten bytes, type 1, and the digits
// 4817305926 padded with 0xf. The trailing zeros reach into record 1, whose ID of 0 leaves the
// count at 1.
TEST_F(EncryptionKeysTest, NewImageHasKeyOne) {
    buildEncryptionKeyDefaults(image_, {}, lang_);
    const std::vector<std::uint8_t> expected = {0x01, 'K',  'e',  'y',  ' ',  '1',  0,    0,
                                                0,    0,    0,    0x01, 0x48, 0x17, 0x30, 0x59,
                                                0x26, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00};
    const auto bytes = image_.bytes(0x8800, expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(EncryptionKeyTable(image_).count(), 1U);
}

TEST_F(EncryptionKeysTest, AddTakesTheNextRecordAndLowestFreeId) {
    buildEncryptionKeyDefaults(image_, {}, lang_);
    // With record 1 given ID 2, two keys are in use, so the new key goes to record 2 and takes ID
    // 3, the lowest not held. It is named "Key 2" because the defaults named only record 0.
    image_.setU8(0x8817, 2);  // key 1 has ID 2
    const auto i = addEncryptionKeyRecord(image_, lang_);
    ASSERT_EQ(i, 2U);
    const EncryptionKeyRecord key = EncryptionKeyTable(image_).at(2);
    EXPECT_EQ(key.keyId(), 3);  // 1 and 2 are taken
    EXPECT_EQ(key.keyType(), 1);
    EXPECT_EQ(key.key(), "4817305926FFFFFF");
    EXPECT_EQ(key.name(), "Key 2");  // key 1 has no name

    // Every record has a non-zero ID, so all 16 are in use and nothing can be added.
    setKeyIds(image_, std::vector<std::uint8_t>(16, 7));
    EXPECT_EQ(addEncryptionKeyRecord(image_, lang_), std::nullopt);
}

// IDs 10 to 12 put three keys in use. Removing record 1 moves record 2's ID and name down and sets
// the old last record's ID to 0, which ends the run there.
TEST_F(EncryptionKeysTest, RemoveMovesLaterKeysDownAndFreesTheLast) {
    const EncryptionKeyTable table(image_);
    for (std::uint8_t i = 0; i < 3; ++i) {
        table.at(i).setKeyId(static_cast<std::uint8_t>(10 + i));
        table.at(i).setName("K" + std::to_string(i), lang_);
    }
    ASSERT_TRUE(removeEncryptionKeyRecord(image_, 1));
    EXPECT_EQ(table.count(), 2U);
    EXPECT_EQ(table.at(1).keyId(), 12);
    EXPECT_EQ(table.at(1).name(), "K2");
    EXPECT_EQ(table.at(2).keyId(), 0);

    ASSERT_TRUE(removeEncryptionKeyRecord(image_, 1));  // the last: only its ID goes
    EXPECT_EQ(table.count(), 1U);
    EXPECT_EQ(table.at(1).name(), "K2");
    // The last key in use cannot be removed, and index 16 lies beyond the 16 records.
    EXPECT_FALSE(removeEncryptionKeyRecord(image_, 0));  // one key stays
    EXPECT_FALSE(removeEncryptionKeyRecord(image_, 16));
}

}  // namespace
}  // namespace dmrcps
