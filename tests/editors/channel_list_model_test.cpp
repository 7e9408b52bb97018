/*
 * Tests the paged channel grid model on a fresh document built by ChannelModelsTest: paging in
 * blocks of 25 rows, the page field, cell text and options, grey and read-only transmit cells,
 * frequency clamping into the U band, renaming, adding and deleting. Each test writes the channels
 * first and only then builds the model. The last test shows that a count changed outside the model
 * is picked up only by refresh(). Edits go through setCellText or chooseOption and return a
 * ChangeResult; its refused flag and refreshes() say whether the change was kept and which other
 * views must redraw. Deletion tests check that zone members and scan entries are renumbered and
 * that the freed slot is reset.
 */
#include "editors/channel_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_models_fixture.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/zones.h"
#include "image/regions.h"

namespace dmrcps::test {
namespace {

using L = ChannelListModel;
using Bytes = std::vector<std::uint8_t>;

// Adds nothing to the fixture, so every test starts from the document and language file that
// ChannelModelsTest::SetUp writes.
class ChannelListModelTest : public ChannelModelsTest {};

// Pages hold 25 rows. For 1024 channels, 1024 = 40*25 + 24 gives 41 pages and 24 rows on the last
// page; 26 channels give 2 pages with a single row on the second.
TEST_F(ChannelListModelTest, TwentyFiveChannelsAPage) {
    struct Case {
        std::size_t channels;
        int pages;
        int rowsOnLastPage;
    };
    const Case cases[] = {{1, 1, 1},   {25, 1, 25}, {26, 2, 1},
                          {50, 2, 25}, {51, 3, 1},  {1024, 41, 24}};
    for (const Case& c : cases) {
        // makeChannels rewrites the count and every channel each round, so a case never sees the
        // previous case's channels.
        makeChannels(c.channels);
        L model(doc_, lang_);
        EXPECT_EQ(model.pageCount(), c.pages) << c.channels;
        // The first page shows min(25, count) rows.
        EXPECT_EQ(model.rowCount(), std::min<int>(25, static_cast<int>(c.channels)));
        model.lastPage();
        EXPECT_EQ(model.rowCount(), c.rowsOnLastPage) << c.channels;
        // The number column of the last row equals the channel count, which shows that channel
        // numbers are 1-based.
        EXPECT_EQ(model.cellText(c.rowsOnLastPage - 1, L::kNumber), std::to_string(c.channels));
    }
}

// Removing the only channel on page 2 must fall back to page 1, select the new last channel (index
// 24) and shrink the page total to "/1".
TEST_F(ChannelListModelTest, DeletingFromTwentySixLeavesOnePage) {
    makeChannels(26);
    L model(doc_, lang_);
    model.lastPage();
    ASSERT_EQ(model.page(), 1);
    // lastPage selects the first row of the page it moves to, here channel index 25.
    EXPECT_EQ(model.selected(), 25U);
    EXPECT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_EQ(model.selected(), 24U);
    EXPECT_EQ(model.selectedRow(), 24);
    EXPECT_EQ(model.pageTotalText(), "/1");
}

TEST_F(ChannelListModelTest, PagingAndThePageField) {
    makeChannels(60);  // 3 pages
    L model(doc_, lang_);
    EXPECT_FALSE(model.canGoBack());
    EXPECT_TRUE(model.canGoForward());
    struct Case {
        const char* typed;
        int shown;
    };
    const Case cases[] = {{"9", 3}, {"2", 2}, {"0", 1}, {"", 1}, {"x", 1}, {"-4", 1}, {"3", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(model.enterPage(c.typed), c.shown) << c.typed;
        EXPECT_EQ(model.page(), c.shown - 1);
        // Changing the page selects its first row.
        EXPECT_EQ(model.selectedRow(), 0);
        // The selected channel index is the page index times 25, so page 3 selects index 50.
        EXPECT_EQ(model.selected(), static_cast<std::size_t>((c.shown - 1) * 25));
    }
    // The last case typed "3", so the view is on the final page of 10 rows.
    EXPECT_TRUE(model.canGoBack());
    EXPECT_FALSE(model.canGoForward());
    EXPECT_EQ(model.rowCount(), 10);
    model.previousPage();
    EXPECT_EQ(model.page(), 1);
    model.firstPage();
    // previousPage on the first page leaves the page at 0.
    model.previousPage();
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(model.pageTotalText(), "/3");

    // showChannel takes a 0-based channel index. 57 is on page index 2 (57 / 25) at row 7 (57 -
    // 50). Index 60 is past the last index, 59, and kVfoA is also refused; both return false.
    EXPECT_TRUE(model.showChannel(57));
    EXPECT_EQ(model.page(), 2);
    EXPECT_EQ(model.selectedRow(), 7);
    EXPECT_FALSE(model.showChannel(60));
    EXPECT_FALSE(model.showChannel(kVfoA));
}

// Row 1 is channel index 1: its number reads "2", and its name "N2" and frequency 438.10025 (10000
// + 1*25) come from makeChannels. RX group list 1 shows the name of table entry 0 ("Talk"), while
// channel 0, which has no list, shows IDS_NONE.
TEST_F(ChannelListModelTest, CellsShowTheChannel) {
    makeChannels(3);
    RxGroupTable(image()).at(0).setName("Talk", lang_);
    const ChannelRecord ch = channel(1);
    ch.setTxFrequency("439.00000");
    ch.setRxGroupList(1);
    ch.setPowerLevel(1);
    ch.setChannelType(kChannelDigital);
    L model(doc_, lang_);
    const std::vector<std::string> row = {"2",    "N2",   "438.10025", "439.00000",
                                          "Talk", "High", "Digital",   ">>"};
    for (int column = 0; column < L::kColumnCount; ++column) {
        EXPECT_EQ(model.cellText(1, column), row[static_cast<std::size_t>(column)]) << column;
    }
    EXPECT_EQ(model.cellText(0, L::kRxGroup), "None");
    // The RX group drop-down reports the stored list number, 1, as its selected option.
    EXPECT_EQ(model.selectedOption(1, L::kRxGroup), 1);
    EXPECT_EQ(model.options(L::kType), (std::vector<std::string>{"Analog", "Digital"}));
    EXPECT_EQ(model.columnTitles().size(), 8U);
    EXPECT_EQ(model.columnTitles()[1], "Alias");
    // Titles and widths come from the DCH_GRID_COL and DCH_GRID_COL_Length sections of the
    // fixture's language file.
    EXPECT_EQ(model.columnWidths(), (std::vector<int>{40, 90, 80, 80, 90, 60, 70, 30}));
    // Row 3 is past the three channels, so it yields empty text rather than failing.
    EXPECT_EQ(model.cellText(3, L::kName), "");  // no such row
}

// Only the TX frequency and power cells turn grey on an RX-only channel. The number and open
// columns are read-only on every row. Edits to the grey cells are refused and leave the stored
// 438.10025 and power 0 in place.
TEST_F(ChannelListModelTest, AnRxOnlyChannelHasGreyReadOnlyTransmitCells) {
    makeChannels(2);
    channel(1).setRxOnly(true);
    L model(doc_, lang_);
    for (int column = 0; column < L::kColumnCount; ++column) {
        const bool transmit = column == L::kTxFrequency || column == L::kPower;
        EXPECT_EQ(model.isGrey(1, column), transmit) << column;
        EXPECT_EQ(model.isGrey(0, column), false) << column;
        const bool fixed = column == L::kNumber || column == L::kOpen;
        EXPECT_EQ(model.isReadOnly(1, column), transmit || fixed) << column;
        EXPECT_EQ(model.isReadOnly(0, column), fixed) << column;
    }
    EXPECT_TRUE(model.setCellText(1, L::kTxFrequency, "440.00000").refused);
    EXPECT_TRUE(model.chooseOption(1, L::kPower, 1).refused);
    EXPECT_EQ(channel(1).txFrequency(), "438.10025");
    EXPECT_EQ(channel(1).powerLevel(), 0U);
}

// Frequencies outside the U band (400-520 MHz in the fixture) are pulled to the nearer edge: 300
// is stored as 400.00000 and 600 as 520.00000. An emptied TX frequency stores 400.00000 and leaves
// the colour code alone.
TEST_F(ChannelListModelTest, FrequencyEntryAndTheEmptiedReceiveFrequency) {
    makeChannels(3);
    const ChannelRecord ch = channel(2);
    ch.setChannelType(kChannelDigital);
    ch.setColourCode(7);
    ch.setContact(5);
    L model(doc_, lang_);

    const ChangeResult between = model.setCellText(2, L::kRxFrequency, "300.00000");
    EXPECT_FALSE(between.refused);
    EXPECT_TRUE(between.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(ch.rxFrequency(), "400.00000");
    EXPECT_EQ(model.cellText(2, L::kRxFrequency), "400.00000");
    model.setCellText(2, L::kTxFrequency, "600.00000");
    EXPECT_EQ(ch.txFrequency(), "520.00000");
    model.setCellText(2, L::kTxFrequency, "");
    EXPECT_EQ(ch.txFrequency(), "400.00000");
    EXPECT_EQ(ch.colourCode(), 7U);

    // An emptied receive frequency resets the whole channel, at U low.
    model.setCellText(2, L::kTxFrequency, "439.00000");
    // Because the reset changes type, colour code and contact, the emergency and zone views must
    // redraw. The name becomes the default "CH 1", since no channel here carries a CH-numbered
    // name.
    const ChangeResult reset = model.setCellText(2, L::kRxFrequency, "");
    EXPECT_TRUE(reset.refreshes(ViewKind::DmrEmergency));
    EXPECT_TRUE(reset.refreshes(ViewKind::Zone));
    EXPECT_EQ(ch.rxFrequency(), "400.00000");
    EXPECT_EQ(ch.txFrequency(), "400.00000");
    EXPECT_EQ(ch.channelType(), kChannelAnalog);
    EXPECT_EQ(ch.colourCode(), 0U);
    EXPECT_EQ(ch.contact(), 0U);
    EXPECT_EQ(ch.name(), "CH 1");
    EXPECT_EQ(model.cellText(2, L::kName), "CH 1");
}

// A name another channel already uses is refused with IDS_NAME_EXIST and the old name stays. A
// kept rename redraws the channel edit and zone views but not the list, which updates its own
// cell.
TEST_F(ChannelListModelTest, RenamingInTheGrid) {
    makeChannels(3);
    L model(doc_, lang_);
    const ChangeResult duplicate = model.setCellText(0, L::kName, "N2");
    EXPECT_TRUE(duplicate.refused);
    EXPECT_EQ(duplicate.messageKey, "IDS_NAME_EXIST");
    EXPECT_EQ(channel(0).name(), "N1");
    const ChangeResult renamed = model.setCellText(0, L::kName, "Base");
    EXPECT_FALSE(renamed.refused);
    EXPECT_TRUE(renamed.refreshes(ViewKind::ChannelEdit));
    EXPECT_TRUE(renamed.refreshes(ViewKind::Zone));
    EXPECT_FALSE(renamed.refreshes(ViewKind::ChannelList));
    EXPECT_EQ(model.cellText(0, L::kName), "Base");
}

// With CH 1 to CH 999 all taken, an empty name yields number 1000, written without the space.
TEST_F(ChannelListModelTest, TheThousandthDefaultNameHasNoSpace) {
    makeChannels(1000);
    for (std::size_t i = 0; i < 999; ++i) {
        channel(i).setName("CH " + std::to_string(i + 1), lang_);
    }
    L model(doc_, lang_);
    model.lastPage();
    const int row = model.rowCount() - 1;
    // The last of 40 pages holds indices 975 to 999, so its last row is channel index 999.
    ASSERT_EQ(model.channelOfRow(row), 999U);
    EXPECT_FALSE(model.setCellText(row, L::kName, "").refused);
    EXPECT_EQ(channel(999).name(), "CH1000");
    EXPECT_EQ(model.cellText(row, L::kName), "CH1000");
}

// chooseOption stores the chosen option index directly in the field: power 1, RX group list 1, and
// type 1 (Digital).
TEST_F(ChannelListModelTest, DropDownColumnsStoreTheirFields) {
    makeChannels(2);
    L model(doc_, lang_);
    EXPECT_FALSE(model.chooseOption(1, L::kPower, 1).refused);
    EXPECT_EQ(channel(1).powerLevel(), 1U);
    EXPECT_FALSE(model.chooseOption(1, L::kRxGroup, 1).refused);
    EXPECT_EQ(channel(1).rxGroupList(), 1U);
    const ChangeResult type = model.chooseOption(1, L::kType, 1);
    EXPECT_TRUE(type.refreshes(ViewKind::DmrEmergency));
    EXPECT_TRUE(type.refreshes(ViewKind::Accessories));
    EXPECT_EQ(channel(1).channelType(), kChannelDigital);
    // The type is also visible in the low two bits of the byte at
    // regions::channelContactOffset(1).
    EXPECT_EQ(image().u8(regions::channelContactOffset(1)) & 0x03, 1);
    EXPECT_EQ(model.cellText(1, L::kType), "Digital");
    // Only two type options exist, so index 2 is refused, and the name column has no options at
    // all.
    EXPECT_TRUE(model.chooseOption(1, L::kType, 2).refused);  // no third entry offered
    EXPECT_TRUE(model.chooseOption(1, L::kName, 0).refused);
}

// With 25 channels, add appends index 25 at 400.00000 with the default name. This moves the view
// to page 2, row 0, and five other views must redraw.
TEST_F(ChannelListModelTest, AddAppendsAChannelAtULow) {
    makeChannels(25);
    L model(doc_, lang_);
    EXPECT_TRUE(model.canAdd());
    const ChangeResult added = model.add();
    EXPECT_FALSE(added.refused);
    for (ViewKind kind : {ViewKind::ChannelEdit, ViewKind::Zone, ViewKind::Accessories,
                          ViewKind::DmrEmergency, ViewKind::Scan}) {
        EXPECT_TRUE(added.refreshes(kind)) << static_cast<int>(kind);
    }
    EXPECT_EQ(channels().count(), 26U);
    EXPECT_EQ(model.selected(), 25U);
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.selectedRow(), 0);
    EXPECT_EQ(channel(25).rxFrequency(), "400.00000");
    EXPECT_EQ(channel(25).txFrequency(), "400.00000");
    EXPECT_EQ(model.cellText(0, L::kName), "CH 1");

    // 1024 channels fill the table: canAdd is false, and add is refused without changing the
    // count.
    makeChannels(1024);
    L full(doc_, lang_);
    EXPECT_FALSE(full.canAdd());
    EXPECT_TRUE(full.add().refused);
    EXPECT_EQ(channels().count(), 1024U);
}

// Zone members and scan entries hold 1-based channel numbers. Deleting channel 5 (index 4) drops
// each 5 and lowers every higher number by one. The scan list loses 5, its 8 becomes 7 and moves
// into position 1, and its count goes from 3 to 2.
TEST_F(ChannelListModelTest, DeletingChannelFiveOfTenRenumbersZonesAndResetsIndexNine) {
    makeChannels(10);
    const ZoneRecord zone = ZoneTable(image()).at(0);
    zone.setMemberCount(ZoneList::A, 3);
    zone.setMember(ZoneList::A, 0, 5);
    zone.setMember(ZoneList::A, 1, 7);
    zone.setMember(ZoneList::A, 2, 10);
    const ScanListRecord scan = ScanListTable(image()).at(0);
    scan.setEntryCount(3);
    scan.setEntry(1, 5);
    scan.setEntry(2, 8);
    L model(doc_, lang_);
    model.selectRow(4);  // channel 5
    ASSERT_EQ(model.selected(), 4U);
    ASSERT_TRUE(model.canDelete());

    const ChangeResult removed = model.removeSelected();
    ASSERT_FALSE(removed.refused);
    for (ViewKind kind : {ViewKind::Zone, ViewKind::DmrEmergency, ViewKind::Scan,
                          ViewKind::ChannelEdit, ViewKind::Accessories}) {
        EXPECT_TRUE(removed.refreshes(kind)) << static_cast<int>(kind);
    }
    EXPECT_FALSE(removed.refreshes(ViewKind::ChannelList));

    EXPECT_EQ(channels().count(), 9U);
    // Later channels slide down one index with their data: index i now holds what was channel i+1,
    // named N(i+2) with colour code (i+1) % 16.
    for (std::size_t i = 4; i < 9; ++i) {
        EXPECT_EQ(channel(i).name(), "N" + std::to_string(i + 2));
        EXPECT_EQ(channel(i).colourCode(), (i + 1) % 16);
    }
    // Zone member 5 removed, 7 became 6, 10 became 9.
    EXPECT_EQ(zone.memberCount(ZoneList::A), 2U);
    EXPECT_EQ(zone.member(ZoneList::A, 0), 6U);
    EXPECT_EQ(zone.member(ZoneList::A, 1), 9U);
    EXPECT_EQ(scan.entryCount(), 2U);
    EXPECT_EQ(scan.entry(1), 7U);
    // The freed slot at index 9 is the default channel with a default name.
    const ChannelRecord freed = channel(9);
    EXPECT_EQ(freed.rxFrequency(), "");
    EXPECT_EQ(freed.txFrequency(), "");
    EXPECT_EQ(freed.colourCode(), 0U);
    EXPECT_EQ(freed.bandwidth(), 1U);
    EXPECT_EQ(freed.name(), "CH 1");
    // The row of the deleted channel now holds the next one.
    EXPECT_EQ(model.selected(), 4U);
    EXPECT_EQ(model.cellText(4, L::kName), "N6");
    EXPECT_EQ(model.rowCount(), 9);
}

// Deleting the last of ten channels moves no record: the 48*9 bytes from channelOffset(0) are
// unchanged, and the selection steps back to index 8.
TEST_F(ChannelListModelTest, DeletingTheLastChannelSelectsTheNewLastOne) {
    makeChannels(10);
    L model(doc_, lang_);
    model.selectRow(9);
    const Bytes before = bytesAt(regions::channelOffset(0), 48 * 9);
    ASSERT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(bytesAt(regions::channelOffset(0), 48 * 9), before);
    EXPECT_EQ(model.selected(), 8U);
    EXPECT_EQ(model.selectedRow(), 8);

    makeChannels(1);
    L single(doc_, lang_);
    // At least one channel must remain, so with a single channel delete is unavailable and
    // refused.
    EXPECT_FALSE(single.canDelete());
    EXPECT_TRUE(single.removeSelected().refused);
    EXPECT_EQ(channels().count(), 1U);
}

// After the count drops from 60 to 20 outside the model, refresh() recomputes a single page and
// clamps the selection from index 50 to the new last index, 19.
TEST_F(ChannelListModelTest, RefreshFollowsACountChangedElsewhere) {
    makeChannels(60);
    L model(doc_, lang_);
    model.lastPage();
    ASSERT_EQ(model.selected(), 50U);
    channels().setCount(20);
    model.refresh();
    EXPECT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.selected(), 19U);
}

}  // namespace
}  // namespace dmrcps::test
