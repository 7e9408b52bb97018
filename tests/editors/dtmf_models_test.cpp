/*
 * Checks the DTMF editing models against the bytes they write into the document image.
 * DtmfSystemModel is driven through setTiming, enterCode, chooseButton, add, removeSelected,
 * select and rename. Each change is read back both from the image, at offsets from
 * regions::dtmfSystemOffset, and through load(), which rebuilds the form from those bytes.
 * PhoneListModel is tested as a table with a fixed capacity that must not write past its page.
 */
#include "editors/dtmf_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analog_models_fixture.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

using test::AnalogModelsTest;
using Bytes = std::vector<std::uint8_t>;

// Each case types a value, then checks the raw byte and the value load shows. Out-of-range input
// is clamped, not refused: 3010 ms shows as 3000, an interval of 0 shows as 20, and a live dial of
// 9999 shows as 2500.
TEST_F(AnalogModelsTest, DtmfTimingsAreLimitedAndStoredInTheFieldsUnits) {
    struct Case {
        DtmfTiming timing;
        int typed;
        std::size_t byte;
        std::uint8_t stored;
        int shown;
    };
    // The cases fit stored = ms / 20 − 1 for digit duration and pause (1000 → 49), ms / 20 for
    // pretime (5000 → 250), (ms − 100) / 20 for hold time (5000 → 245), and a top of 99 at 2500
    // for live dial.
    const std::vector<Case> cases = {
        {DtmfTiming::DigitDuration, 3010, 0x11, 149, 3000},
        {DtmfTiming::DigitDuration, 20, 0x11, 0, 20},
        {DtmfTiming::DigitInterval, 0, 0x12, 0, 20},
        {DtmfTiming::PauseDigit, 1000, 0x13, 49, 1000},
        {DtmfTiming::Pretime, 0, 0x14, 0, 0},
        {DtmfTiming::Pretime, 5000, 0x14, 250, 5000},
        {DtmfTiming::HoldTime, 100, 0x15, 0, 100},
        {DtmfTiming::HoldTime, 5000, 0x15, 245, 5000},
        {DtmfTiming::LiveDialDigit, 2500, 0x16, 99, 2500},
        {DtmfTiming::LiveDialDigit, 9999, 0x16, 99, 2500},
    };
    DtmfSystemModel model(doc_, lang_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_FALSE(model.setTiming(c.timing, c.typed).refused);
        EXPECT_EQ(image().u8(regions::dtmfSystemOffset(0) + c.byte), c.stored);
        EXPECT_EQ(model.load().timings[static_cast<std::size_t>(c.timing)], c.shown);
    }
}

TEST_F(AnalogModelsTest, DtmfCodesStoreDigitValuesAndRefuseOtherText) {
    DtmfSystemModel model(doc_, lang_);
    const std::size_t access = regions::dtmfSystemOffset(0) + 0x1b;
    ASSERT_FALSE(model.enterCode(false, "12p3").refused);
    // 'p' is stored as 16 and read back upper-case, and the unused rest of the 16-byte field is
    // 0xFF.
    Bytes expected{1, 2, 16, 3};
    expected.resize(16, 0xFF);
    EXPECT_EQ(bytesAt(access, 16), expected);
    EXPECT_EQ(model.load().accessCode, "12P3");

    // Text the field cannot hold leaves the code as it was.
    EXPECT_TRUE(model.enterCode(false, "12X").refused);
    // Seventeen characters is one more than the field holds.
    EXPECT_TRUE(model.enterCode(false, std::string(17, '1')).refused);
    EXPECT_EQ(bytesAt(access, 16), expected);

    // A first byte of 0xFF reads back as an empty deaccess code.
    image().setU8(regions::dtmfSystemOffset(0) + 0x2b, 0xFF);
    EXPECT_EQ(model.load().deaccessCode, "");
}

TEST_F(AnalogModelsTest, DtmfButtonsShareOneByte) {
    DtmfSystemModel model(doc_, lang_);
    ASSERT_FALSE(model.chooseButton(false, 2).refused);
    ASSERT_FALSE(model.chooseButton(true, 1).refused);
    // One byte holds both choices, deaccess in the high nibble and access in the low nibble, so 1
    // and 2 give 0x12. Index 3 is past the three-entry button list.
    EXPECT_EQ(image().u8(regions::dtmfSystemOffset(0) + 0x1a), 0x12);
    EXPECT_TRUE(model.chooseButton(true, 3).refused);
    const DtmfSystemForm form = model.load();
    EXPECT_EQ(form.buttons, (std::vector<std::string>{"None", "P1", "P2"}));
    EXPECT_EQ(form.accessButton, 2);
    EXPECT_EQ(form.deaccessButton, 1);
}

TEST_F(AnalogModelsTest, DtmfSystemsAddUpToFourAndDeleteMovesTheLaterOnesDown) {
    DtmfSystemModel model(doc_, lang_);
    // The document starts with one system, so three adds reach the limit of four. Each add asks
    // the channel editor to refresh and selects the new system.
    for (int i = 0; i < 3; ++i) {
        const ChangeResult added = model.add();
        ASSERT_FALSE(added.refused);
        EXPECT_TRUE(added.refreshes(ViewKind::ChannelEdit));
    }
    DtmfSystemForm form = model.load();
    EXPECT_EQ(form.names, (std::vector<std::string>{"Phone System 1", "Phone System 2",
                                                    "Phone System 3", "Phone System 4"}));
    EXPECT_EQ(form.selected, 3U);
    EXPECT_FALSE(form.canAdd);
    EXPECT_TRUE(model.add().refused);

    model.select(1);
    // Removing index 1 moves systems 3 and 4 down and keeps the selection at index 1. The caption
    // is the 1-based position followed by the name.
    const ChangeResult removed = model.removeSelected();
    ASSERT_FALSE(removed.refused);
    EXPECT_TRUE(removed.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(removed.refreshes(ViewKind::DtmfEncodeSystem));
    form = model.load();
    EXPECT_EQ(form.names,
              (std::vector<std::string>{"Phone System 1", "Phone System 3", "Phone System 4"}));
    EXPECT_EQ(form.selected, 1U);
    EXPECT_EQ(form.caption, "2: Phone System 3");

    model.select(2);
    ASSERT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(model.load().selected, 1U);  // the new last
    // This leaves a single system, which cannot be deleted.
    ASSERT_FALSE(model.removeSelected().refused);
    form = model.load();
    EXPECT_FALSE(form.canDelete);
    EXPECT_TRUE(model.removeSelected().refused);
}

TEST_F(AnalogModelsTest, RenamingRefusesADuplicateAndNamesAnEmptyEntry) {
    DtmfSystemModel model(doc_, lang_);
    ASSERT_FALSE(model.add().refused);
    // A duplicate name is refused with IDS_NAME_EXIST and the old name is kept.
    EXPECT_EQ(model.rename(1, "Phone System 1").messageKey, "IDS_NAME_EXIST");
    EXPECT_EQ(model.load().names[1], "Phone System 2");
    // An empty name is replaced by the default, "Phone System" followed by the 1-based position.
    ASSERT_FALSE(model.rename(0, "").refused);
    EXPECT_EQ(model.load().names[0], "Phone System 1");
    // Compared as the 16-byte field holds it.
    ASSERT_FALSE(model.rename(0, "ABCDEFGHIJKLMNOPQ").refused);
    // Both names are cut to the same sixteen characters, so the second one counts as a duplicate
    // of the first.
    EXPECT_EQ(model.rename(1, "ABCDEFGHIJKLMNOPZ").messageKey, "IDS_NAME_EXIST");
}

TEST_F(AnalogModelsTest, PhoneListStaysWithinItsPage) {
    image().setU8(0xEFFF, 0x5A);  // the page's block tag
    PhoneListModel model(doc_, lang_);
    EXPECT_EQ(model.columnTitles(), (std::vector<std::string>{"No.", "Name", "Number"}));
    // Adds until canAdd turns false. 74 entries fit, and the tag byte must be unchanged after the
    // refused 75th add. New entries are named "Phone" plus their position and get the number 1234.
    while (model.canAdd()) {
        ASSERT_FALSE(model.add().refused);
    }
    EXPECT_EQ(model.rowCount(), 74);
    EXPECT_EQ(model.selected(), 73U);
    EXPECT_TRUE(model.add().refused);
    EXPECT_EQ(image().u8(0xEFFF), 0x5A);
    EXPECT_EQ(model.cellText(73, PhoneListModel::kName), "Phone 74");
    EXPECT_EQ(model.cellText(73, PhoneListModel::kPhone), "1234");

    ASSERT_FALSE(model.setCellText(2, PhoneListModel::kPhone, "99p1").refused);
    EXPECT_EQ(model.cellText(2, PhoneListModel::kPhone), "99P1");
    // '#' is refused as a phone digit. Writing to the kNumber column is refused.
    EXPECT_TRUE(model.setCellText(2, PhoneListModel::kPhone, "9#").refused);
    EXPECT_EQ(model.setCellText(2, PhoneListModel::kName, "Phone 1").messageKey, "IDS_NAME_EXIST");
    EXPECT_TRUE(model.setCellText(2, PhoneListModel::kNumber, "5").refused);

    model.selectRow(1);
    // Deleting row 1 moves the later rows up, so the number typed into row 2 is now in row 1.
    ASSERT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(model.rowCount(), 73);
    EXPECT_EQ(model.cellText(1, PhoneListModel::kPhone), "99P1");
}

TEST_F(AnalogModelsTest, AnEntryWithAnEmptyNameShowsItsNumber) {
    // A zero first name byte leaves the name empty, and load shows the 1-based position instead.
    image().setU8(regions::dtmfSystemOffset(0), 0);
    DtmfSystemModel model(doc_, lang_);
    EXPECT_EQ(model.load().names[0], "1");
}

}  // namespace
}  // namespace dmrcps
