// The contact, RX group list, key and quick text rules over images of any
// content: every stored count and number is clamped before it is used, so
// nothing throws (the image throws on any access outside itself) and what
// the rules compute stays in range.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codeplug/contacts.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/quick_texts.h"
#include "codeplug/rx_groups.h"
#include "digital_lists_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

// Each value gives a different starting image: three random fills, the image as constructed, and
// every byte 0xff.
enum class Fill { Random1, Random2, Random3, Zero, Ones };

class DigitalListsRobustness : public test::DigitalListsTest,
                               public ::testing::WithParamInterface<Fill> {
protected:
    void SetUp() override {
        test::DigitalListsTest::SetUp();
        // Runs after the base fixture has opened the language file, so only the image bytes differ
        // between parameters.
        switch (GetParam()) {
            case Fill::Zero:
                break;
            case Fill::Ones:
                image_.fill(0, kImageSize, 0xff);
                break;
            default: {
                // Enum values 0 to 2 give seeds 17, 18 and 19, so each random image is the same on
                // every run and a failure repeats exactly.
                std::mt19937 rng(static_cast<unsigned>(GetParam()) + 17);
                for (auto& b : image_.all()) {
                    b = static_cast<std::uint8_t>(rng());
                }
                // Random bitmaps leave about half the contacts in use and a
                // short run of RX group lists; give them group IDs that the
                // lists carry too, so the upkeep has members to keep.
                for (std::size_t k = 0; k < 64; ++k) {
                    // Offsets 22 and 19 are the call type and three-byte call ID fields of a
                    // contact record; the 64 seeded IDs cycle through 1000 to 1007.
                    image_.setU8(regions::contactOffset(k) + 22, kCallTypeGroup);
                    image_.setU24le(regions::contactOffset(k) + 19, 1000 + k % 8);
                }
                image_.setU8(regions::kRxGroupBitmap, 0xff);
                for (std::size_t c = 0; c < 16; ++c) {
                    // List 1 gets 16 three-byte members 1000 to 1015 from offset 12; only 1000 to
                    // 1007 can match a seeded group contact, and only where the random bitmap
                    // marks that contact in use.
                    image_.setU24le(regions::rxGroupOffset(1) + 12 + 3 * c, 1000 + c);
                }
            }
        }
    }
};

TEST_P(DigitalListsRobustness, ContactRulesStayInRange) {
    const ContactTable table(image_);
    // Recounting first makes the counts and order tables read below come from the bitmap rather
    // than from random bytes.
    ASSERT_NO_THROW(recountContacts(image_));
    const unsigned count = table.count();
    EXPECT_GE(count, 1U);
    EXPECT_LE(count, 800U);
    EXPECT_LE(table.groupCount(), count);
    // Every row of both order tables either yields no slot or a slot below 800 that is in use.
    for (std::size_t r = 0; r < 800; ++r) {
        for (const auto order : {ContactOrder::ByName, ContactOrder::ById}) {
            const auto slot = table.slotOfRow(order, r);
            if (slot) {
                ASSERT_LT(*slot, 800U);
                ASSERT_TRUE(table.isInUse(*slot));
            }
        }
    }
    for (std::size_t k = 0; k < 800; ++k) {
        // Reads every record's name, in use or not, over whatever bytes the fill left there.
        ASSERT_NO_THROW(table.at(k).name());
    }
    ASSERT_NO_THROW(addContactRecord(image_, lang_));
    // Removes every 97th slot, free ones included; the count must stay in range afterwards.
    for (std::size_t k = 0; k < 800; k += 97) {
        ASSERT_NO_THROW(removeContactRecord(image_, k));
    }
    EXPECT_LE(table.count(), 800U);
}

TEST_P(DigitalListsRobustness, RxGroupUpkeepLeavesOnlyGroupIdsInUse) {
    // Upkeep runs once with no deletion and once as if contact 799 had been deleted; afterwards
    // each member of an in-use list must equal the call ID of a group contact in use.
    ASSERT_NO_THROW(normaliseRxGroups(image_, std::nullopt));
    ASSERT_NO_THROW(normaliseRxGroups(image_, Deletion{List::Contacts, 799}));
    const RxGroupTable table(image_);
    EXPECT_LE(table.count(), 32U);
    for (std::size_t i = 0; i < 32; ++i) {
        if (!table.isInUse(i)) {
            continue;
        }
        const RxGroupRecord list = table.at(i);
        ASSERT_LE(list.memberCount(), 32U);
        for (std::size_t c = 0; c < list.memberCount(); ++c) {
            bool found = false;
            for (std::size_t k = 0; k < 800 && !found; ++k) {
                found = isContactInUse(image_, k) && contactCallType(image_, k) == kCallTypeGroup &&
                        contactCallId(image_, k) == list.member(c);
            }
            ASSERT_TRUE(found) << i << " " << c;
        }
    }
    // Only the random fills seed list 1 with matching members, so only they require upkeep to keep
    // some.
    if (GetParam() != Fill::Zero && GetParam() != Fill::Ones) {
        // Some of the seeded members name group contacts in use.
        EXPECT_GT(table.at(1).memberCount(), 0U);
    }
    ASSERT_NO_THROW(addRxGroupRecord(image_, lang_));
    ASSERT_NO_THROW(removeRxGroupRecord(image_, 0, lang_));
    ASSERT_NO_THROW(removeRxGroupRecord(image_, 31, lang_));
}

TEST_P(DigitalListsRobustness, KeyAndQuickTextRulesStayInRange) {
    const EncryptionKeyTable keys(image_);
    const std::size_t keyCount = keys.count();
    EXPECT_GE(keyCount, 1U);
    EXPECT_LE(keyCount, 16U);
    for (std::size_t i = 0; i < 16; ++i) {
        // Each key reads back as 16 bytes whatever is stored.
        EXPECT_EQ(keys.at(i).key().size(), 16U);
    }
    // The last entry in use gets an empty name, so it has to build a default name while its
    // neighbours hold arbitrary bytes.
    ASSERT_NO_THROW(keys.at(keyCount - 1).setName("", lang_));
    ASSERT_NO_THROW(addEncryptionKeyRecord(image_, lang_));
    ASSERT_NO_THROW(removeEncryptionKeyRecord(image_, 0));

    const QuickTextTable texts(image_);
    const std::size_t textCount = texts.count();
    EXPECT_GE(textCount, 1U);
    EXPECT_LE(textCount, 20U);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_LE(texts.at(i).text().size(), 128U);
    }
    ASSERT_NO_THROW(texts.at(textCount - 1).setText("", lang_));
    ASSERT_NO_THROW(addQuickTextRecord(image_, lang_));
    // Index textCount is one past the last text in use, so this removal targets an entry outside
    // the stored count.
    ASSERT_NO_THROW(removeQuickTextRecord(image_, textCount));
}

TEST_P(DigitalListsRobustness, DefaultsBuildOverAnyContent) {
    // The defaults replace whatever was there: all 800 contacts in use, contact 0 named "Contact
    // 1", one RX group list and a first quick text "Message 1".
    ASSERT_NO_THROW(buildContactDefaults(image_, {}, lang_));
    ASSERT_NO_THROW(buildRxGroupDefaults(image_, {}, lang_));
    ASSERT_NO_THROW(buildEncryptionKeyDefaults(image_, {}, lang_));
    ASSERT_NO_THROW(buildQuickTextDefaults(image_, {}, lang_));
    EXPECT_EQ(ContactTable(image_).count(), 800U);
    EXPECT_EQ(ContactTable(image_).at(0).name(), "Contact 1");
    EXPECT_EQ(RxGroupTable(image_).count(), 1U);
    EXPECT_EQ(QuickTextTable(image_).at(0).text(), "Message 1");
}

// Every TEST_P above runs once for each of the five fills.
INSTANTIATE_TEST_SUITE_P(Fills, DigitalListsRobustness,
                         ::testing::Values(Fill::Random1, Fill::Random2, Fill::Random3, Fill::Zero,
                                           Fill::Ones));

}  // namespace
}  // namespace dmrcps
