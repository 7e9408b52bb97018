/*
 * Checks the two-tone system and two-tone list models against the bytes they write. It covers how
 * each timing converts between tenths of a second and stored bytes, and how decode formats, call
 * types and reply flags lock one another. It also covers how deleting or adding a system changes
 * the list entries that point at systems, and how tone cells with one decimal are parsed and held
 * in range. Each test reads the image at the regions offsets of system 0 and list 0, and sees
 * every change by loading again.
 */
#include "editors/two_tone_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analog_models_fixture.h"
#include "codeplug/two_tone.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using test::AnalogModelsTest;
using Bytes = std::vector<std::uint8_t>;

TEST_F(AnalogModelsTest, TwoToneTimesAreStoredIn20MsUnits) {
    TwoToneSystemModel model(doc_, lang_);
    const std::size_t at = regions::twoToneSystemOffset(0);
    struct Case {
        TwoToneTime time;
        int tenths;
        std::size_t byte;
        std::uint8_t stored;
        int shown;
    };
    // Most times store tenths × 5 (40 → 200), and the first tone keeps at least 5 tenths, so 1
    // stores 25. The long tone stores (tenths − 50) × 5 over 50..100: 100 → 250, 50 → 0, and 120
    // is held at 100.
    const std::vector<Case> cases = {
        {TwoToneTime::LongTone, 100, 0x24, 250, 100}, {TwoToneTime::LongTone, 50, 0x24, 0, 50},
        {TwoToneTime::LongTone, 120, 0x24, 250, 100}, {TwoToneTime::PreCarrier, 50, 0x21, 250, 50},
        {TwoToneTime::FirstTone, 1, 0x22, 25, 5},     {TwoToneTime::SecondTone, 40, 0x23, 200, 40},
        {TwoToneTime::Interval, 20, 0x25, 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        ASSERT_FALSE(model.setTime(c.time, c.tenths).refused);
        EXPECT_EQ(image().u8(at + c.byte), c.stored);
        EXPECT_EQ(model.load().times[static_cast<std::size_t>(c.time)], c.shown);
    }
    // A raw long-tone byte 7 reads back as 50 + 7 / 5 = 51, the division dropping the remainder.
    image().setU8(at + 0x24, 7);
    EXPECT_EQ(model.load().times[static_cast<std::size_t>(TwoToneTime::LongTone)], 51);
}

TEST_F(AnalogModelsTest, PoliteWaitSharesTheIntervalByteEachShownWithinItsRange) {
    TwoToneSystemModel model(doc_, lang_);
    const std::size_t at = regions::twoToneSystemOffset(0);
    const std::uint8_t spare = image().u8(at + 0x26);
    // Polite wait 30 writes 150 into 0x25, the interval's byte, and leaves 0x26 alone. Read back,
    // polite wait shows 30 while the interval shows 20 from that same byte.
    ASSERT_FALSE(model.setTime(TwoToneTime::PoliteWait, 30).refused);
    EXPECT_EQ(image().u8(at + 0x25), 150);
    EXPECT_EQ(image().u8(at + 0x26), spare);
    const TwoToneSystemForm form = model.load();
    EXPECT_EQ(form.times[static_cast<std::size_t>(TwoToneTime::PoliteWait)], 30);
    EXPECT_EQ(form.times[static_cast<std::size_t>(TwoToneTime::Interval)], 20);
}

TEST_F(AnalogModelsTest, TwoToneDecodeChain) {
    TwoToneSystemModel model(doc_, lang_);
    const std::size_t at = regions::twoToneSystemOffset(0);
    // The new system: formats 1, 13, 14, 9, each with call type 3.
    ASSERT_FALSE(model.checkReply(2, true).refused);
    ASSERT_FALSE(model.checkIdleReply(true).refused);
    TwoToneSystemForm form = model.load();
    EXPECT_TRUE(form.idleReplyEnabled);
    EXPECT_TRUE(form.decodes[2].reply);

    // A format another decode uses is refused; the decode keeps its own.
    const ChangeResult dup = model.chooseDecodeFormat(0, 9);
    EXPECT_TRUE(dup.refused);
    EXPECT_EQ(dup.messageKey, "IDS_Can_not_select_this_item");
    // Decode 0 keeps format 1 after the refusal, since format 9 belongs to another decode.
    EXPECT_EQ(image().u8(at + 0x31), 1);

    // Format 0 clears the call type and the reply in the image.
    ASSERT_FALSE(model.chooseDecodeFormat(2, 0).refused);
    // Each decode takes three bytes from 0x31: format, call type, and a reply flag in bit 0 of the
    // third. Decode 2 therefore starts at 0x31 + 6.
    EXPECT_EQ(image().u8(at + 0x31 + 6), 0);
    EXPECT_EQ(image().u8(at + 0x32 + 6), 0);
    EXPECT_EQ(image().u8(at + 0x33 + 6) & 1, 0);
    form = model.load();
    EXPECT_FALSE(form.decodes[2].callTypeEnabled);
    EXPECT_FALSE(form.decodes[2].replyEnabled);
    // With decode 2's format cleared, the idle reply is locked too, and the refusals below confirm
    // each lock.
    EXPECT_FALSE(form.idleReplyEnabled);
    EXPECT_TRUE(model.chooseCallType(2, 1).refused);
    EXPECT_TRUE(model.checkReply(2, true).refused);
    EXPECT_TRUE(model.checkIdleReply(true).refused);

    // Another free format for decode 2; call type 0 clears the reply.
    ASSERT_FALSE(model.chooseDecodeFormat(2, 2).refused);
    ASSERT_FALSE(model.chooseCallType(2, 0).refused);
    EXPECT_FALSE(model.load().decodes[2].replyEnabled);
}

TEST_F(AnalogModelsTest, TwoToneSystemDeletionRenumbersTheListsReferences) {
    TwoToneSystemModel systems(doc_, lang_);
    // Four adds on top of the one system and one entry of a new image give five of each, and row n
    // is then pointed at system n.
    for (int i = 0; i < 4; ++i) {
        ASSERT_FALSE(systems.add().refused);
    }
    TwoToneListModel list(doc_, lang_);
    for (int i = 0; i < 4; ++i) {
        ASSERT_FALSE(list.add().refused);
    }
    for (int row = 0; row < 5; ++row) {
        ASSERT_FALSE(list.chooseOption(row, TwoToneListModel::kSystem, row).refused);
    }
    systems.select(1);  // system 2 of 5
    const ChangeResult removed = systems.removeSelected();
    ASSERT_FALSE(removed.refused);
    EXPECT_TRUE(removed.refreshes(ViewKind::TwoToneList));
    EXPECT_TRUE(removed.refreshes(ViewKind::ChannelEdit));
    std::vector<unsigned> refs;
    for (std::size_t i = 0; i < 5; ++i) {
        refs.push_back(TwoToneListTable(image()).at(i).twoToneSystem());
    }
    // Deleting system index 1 moves the entry that used it to system 0 and shifts later references
    // down by one, so 0,1,2,3,4 becomes 0,0,1,2,3.
    EXPECT_EQ(refs, (std::vector<unsigned>{0, 0, 1, 2, 3}));
}

TEST_F(AnalogModelsTest, AddingLeavesEveryReferenceUnchanged) {
    TwoToneListModel list(doc_, lang_);
    TwoToneSystemModel systems(doc_, lang_);
    ASSERT_FALSE(systems.add().refused);
    ASSERT_FALSE(list.add().refused);
    ASSERT_FALSE(list.chooseOption(1, TwoToneListModel::kSystem, 1).refused);
    // Adding appends, so entry 1 still points at system 1 and entry 0 at system 0; each add asks
    // the views that list them to refresh.
    const ChangeResult system = systems.add();
    EXPECT_TRUE(system.refreshes(ViewKind::TwoToneList));
    const ChangeResult entry = list.add();
    EXPECT_TRUE(entry.refreshes(ViewKind::Personality));
    EXPECT_EQ(TwoToneListTable(image()).at(1).twoToneSystem(), 1U);
    EXPECT_EQ(TwoToneListTable(image()).at(0).twoToneSystem(), 0U);
}

TEST_F(AnalogModelsTest, TwoToneListCells) {
    TwoToneListModel list(doc_, lang_);
    const std::size_t at = regions::twoToneListOffset(0);
    // Tones are stored as a 16-bit little-endian count of tenths. The default 500.0 is 5000 =
    // 0x1388, bytes 88 13, and '288.5' stores 2885. A tone that is too large is held at 3106.8,
    // while two decimals or non-digits are refused.
    EXPECT_EQ(list.cellText(0, TwoToneListModel::kFirstTone), "500.0");
    EXPECT_EQ(bytesAt(at + 0x22, 2), (Bytes{0x88, 0x13}));
    ASSERT_FALSE(list.setCellText(0, TwoToneListModel::kFirstTone, "288.5").refused);
    EXPECT_EQ(image().u16le(at + 0x22), 2885);
    ASSERT_FALSE(list.setCellText(0, TwoToneListModel::kSecondTone, "9999").refused);
    EXPECT_EQ(list.cellText(0, TwoToneListModel::kSecondTone), "3106.8");
    EXPECT_TRUE(list.setCellText(0, TwoToneListModel::kFirstTone, "12.34").refused);
    EXPECT_TRUE(list.setCellText(0, TwoToneListModel::kFirstTone, "abc").refused);

    EXPECT_FALSE(list.isReadOnly(0, TwoToneListModel::kSecondTone));
    // Format 1, shown 'Long tone', makes the second tone read-only. The system column names
    // systems by number, and index 1 is refused while only one system exists.
    ASSERT_FALSE(list.chooseOption(0, TwoToneListModel::kFormat, 1).refused);
    EXPECT_TRUE(list.isReadOnly(0, TwoToneListModel::kSecondTone));
    EXPECT_TRUE(list.setCellText(0, TwoToneListModel::kSecondTone, "600").refused);
    EXPECT_EQ(list.cellText(0, TwoToneListModel::kFormat), "Long tone");
    EXPECT_EQ(list.cellText(0, TwoToneListModel::kSystem), "2Tone System 1");
    EXPECT_TRUE(list.chooseOption(0, TwoToneListModel::kSystem, 1).refused);  // one system
}

TEST(TenthsText, ParsesAndFormats) {
    // parseTenths returns -1 for text with no leading digit, more than one decimal or a sign, and
    // a trailing point counts as '.0'.
    EXPECT_EQ(tenthsText(3217), "321.7");
    EXPECT_EQ(parseTenths("321.7"), 3217);
    EXPECT_EQ(parseTenths("500"), 5000);
    EXPECT_EQ(parseTenths("500."), 5000);
    EXPECT_EQ(parseTenths(".5"), -1);
    EXPECT_EQ(parseTenths("5.55"), -1);
    EXPECT_EQ(parseTenths("-5"), -1);
}

}  // namespace
}  // namespace dmrcps
