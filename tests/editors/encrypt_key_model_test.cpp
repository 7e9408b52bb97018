/*
 * Tests EncryptKeyModel, which shows encryption key records as rows of ID, name, type and key and
 * edits them in the image at regions::encryptionKeyOffset. The row count follows the records from
 * record 0 up to the first one whose key ID is 0. The tests build keys with addEncryptionKeyRecord
 * and compare the 23 bytes that keyRecord reads before and after each edit. Key text is masked
 * until setKeysShown(true). Adding or deleting a key asks the channel editor to refresh, and
 * deletion renumbers the channels' key references.
 */
#include "editors/encrypt_key_model.h"

#include <gtest/gtest.h>

#include "codeplug/encryption_keys.h"
#include "image/regions.h"
#include "list_editors_fixture.h"

namespace dmrcps::test {
namespace {

using M = EncryptKeyModel;
using Bytes = std::vector<std::uint8_t>;

class EncryptKeyModelTest : public ListEditorsTest {
protected:
    // Keys 1..n in use with IDs 10, 20, ...
    void makeKeys(std::size_t n) {
        const EncryptionKeyTable table(image());
        // Record 0 already exists, so only n − 1 adds are made. An ASSERT inside this void helper
        // returns only from the helper, so the test keeps running after a failed add.
        for (std::size_t i = 1; i < n; ++i) {
            ASSERT_TRUE(addEncryptionKeyRecord(image(), lang_));
        }
        for (std::size_t i = 0; i < n; ++i) {
            table.at(i).setKeyId(static_cast<std::uint8_t>(10 * (i + 1)));
        }
    }
    Bytes keyRecord(std::size_t i) { return bytesAt(regions::encryptionKeyOffset(i), 23); }
};

TEST_F(EncryptKeyModelTest, RowsFollowTheChainOfKeysInUse) {
    makeKeys(4);
    EXPECT_EQ(M(doc_, lang_).rowCount(), 4);
    // A free record 1 ends the chain whatever the later records hold.
    EncryptionKeyTable(image()).at(1).setKeyId(0);
    M model(doc_, lang_);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.canDelete());
    EXPECT_EQ(model.cellText(0, M::kKeyId), "10");
    EXPECT_EQ(model.cellText(1, M::kKeyId), "");
}

TEST_F(EncryptKeyModelTest, KeyIdEntry) {
    makeKeys(3);
    struct Case {
        const char* typed;
        const char* message;  // nullptr: stored
        std::uint8_t stored;
    };
    // Row 1 holds ID 20. Empty text is refused with no message. 0, 256 and non-numbers are outside
    // 1..255, and IDs of other rows are taken, but retyping the row's own 20 is accepted. Every
    // refused edit leaves all 23 bytes unchanged.
    const Case cases[] = {
        {"", "", 20},
        {"0", "IDS_KeyID_OutRange", 20},
        {"256", "IDS_KeyID_OutRange", 20},
        {"x", "IDS_KeyID_OutRange", 20},
        {"30", "IDS_KeyID_Exist", 20},
        {"10", "IDS_KeyID_Exist", 20},
        {"20", nullptr, 20},
        {"255", nullptr, 255},
        {"1", nullptr, 1},
    };
    M model(doc_, lang_);
    for (const Case& c : cases) {
        const Bytes before = keyRecord(1);
        const ChangeResult result = model.setCellText(1, M::kKeyId, c.typed);
        EXPECT_EQ(result.refused, c.message != nullptr) << c.typed;
        if (c.message != nullptr) {
            EXPECT_EQ(result.messageKey, c.message) << c.typed;
            EXPECT_EQ(keyRecord(1), before) << c.typed;
        }
        EXPECT_EQ(EncryptionKeyTable(image()).at(1).keyId(), c.stored) << c.typed;
    }
}

TEST_F(EncryptKeyModelTest, KeyDigitsByType) {
    M model(doc_, lang_);
    model.setKeysShown(true);
    EXPECT_EQ(model.cellText(0, M::kKey), "48173059");  // the default key, 8 digits shown
    // Typed digits are packed two per byte into bytes 12..19 and the rest is filled with 0xFF. The
    // basic type shows the first 8 digits, upper-case.
    EXPECT_FALSE(model.setCellText(0, M::kKey, "12ab").refused);
    EXPECT_EQ(bytesAt(regions::encryptionKeyOffset(0) + 12, 8),
              (Bytes{0x12, 0xab, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(model.cellText(0, M::kKey), "12ABFFFF");
    // Longer than the type allows, not hexadecimal, or empty: refused, kept.
    for (const char* typed : {"123456789", "12G4", ""}) {
        EXPECT_TRUE(model.setCellText(0, M::kKey, typed).refused) << typed;
        EXPECT_EQ(model.keyText(0), "12ABFFFF") << typed;
    }
    // Type entry 1 stores 2 at byte 11, raises the key length to 14 and asks the channel editor to
    // refresh. Entry 2 is refused.
    const ChangeResult result = model.chooseType(0, 1);
    EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(image().u8(regions::encryptionKeyOffset(0) + 11), 2);
    EXPECT_EQ(model.keyLength(0), 14);
    EXPECT_EQ(model.cellText(0, M::kType), "Enhanced");
    EXPECT_FALSE(model.setCellText(0, M::kKey, "0123456789ABCD").refused);
    EXPECT_EQ(model.cellText(0, M::kKey), "0123456789ABCD");
    EXPECT_TRUE(model.chooseType(0, 2).refused);
}

TEST_F(EncryptKeyModelTest, KeysAreMaskedUntilShown) {
    M model(doc_, lang_);
    const std::string dot = "\xE2\x80\xA2";
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += dot;
    }
    EXPECT_FALSE(model.keysShown());
    // Masked text has one dot string per key digit and contains no digit of the key: 8 for the
    // basic type, 14 after the type change.
    EXPECT_EQ(model.cellText(0, M::kKey), eight);
    EXPECT_EQ(model.cellText(0, M::kKey).find('4'), std::string::npos);
    model.chooseType(0, 1);
    EXPECT_EQ(model.cellText(0, M::kKey), eight + eight.substr(0, 6 * dot.size()));
    model.setKeysShown(true);
    EXPECT_EQ(model.cellText(0, M::kKey), "4817305926FFFF");
    model.setKeysShown(false);
    EXPECT_EQ(model.cellText(0, M::kKey).size(), 14 * dot.size());
}

TEST_F(EncryptKeyModelTest, NamesAndTitles) {
    M model(doc_, lang_);
    EXPECT_EQ(model.columnTitles(), (std::vector<std::string>{"No.", "ID", "Name", "Type", "Key"}));
    EXPECT_FALSE(model.setCellText(0, M::kName, "Office").refused);
    EXPECT_EQ(model.cellText(0, M::kName), "Office");
    // An empty name reads back as "Key" plus the 1-based position. The number column is read-only.
    EXPECT_TRUE(model.setCellText(0, M::kName, "").refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(model.cellText(0, M::kName), "Key 1");
    EXPECT_TRUE(model.isReadOnly(0, M::kNumber));
    EXPECT_TRUE(model.setCellText(0, M::kNumber, "3").refused);
}

TEST_F(EncryptKeyModelTest, AddUpToSixteen) {
    M model(doc_, lang_);
    // Starting from one key, each add takes a key ID equal to its row number and is selected; the
    // sixteenth is the last.
    for (int n = 2; n <= 16; ++n) {
        ASSERT_TRUE(model.canAdd());
        const ChangeResult result = model.add();
        EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
        EXPECT_EQ(model.rowCount(), n);
        EXPECT_EQ(model.selected(), n - 1);
        EXPECT_EQ(model.cellText(n - 1, M::kKeyId), std::to_string(n));
    }
    EXPECT_FALSE(model.canAdd());
    EXPECT_TRUE(model.add().refused);
    EXPECT_EQ(regions::encryptionKeyOffset(15), 0x8959U);
}

// Channels use key references 0..3, where 0 means none. Deleting key 2 sets references to 2 to 0
// and moves references to 3 to 2, giving {0, 1, 0, 2}. The key with ID 30 moves up to row 1.
TEST_F(EncryptKeyModelTest, DeletingKeyTwoOfThreeRenumbersTheChannels) {
    makeKeys(3);
    makeChannels(4);
    for (std::size_t i = 0; i < 4; ++i) {
        setChannel(i, kChannelDigital, 0);
        channel(i).setEncryptionOn(true);
        channel(i).setEncryptionKey(static_cast<unsigned>(i));  // none, 1, 2, 3
    }
    M model(doc_, lang_);
    model.selectRow(1);
    const ChangeResult result = model.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(result.refreshes(ViewKind::Encrypt));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cellText(1, M::kKeyId), "30");
    const std::vector<unsigned> expected{0, 1, 0, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(channel(i).encryptionKey(), expected[i]) << i;
    }
    // The last key: only its ID is freed.
    model.selectRow(1);
    EXPECT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.selected(), 0);
    // One key remains, and it cannot be removed.
    EXPECT_TRUE(model.removeSelected().refused);
}

}  // namespace
}  // namespace dmrcps::test
