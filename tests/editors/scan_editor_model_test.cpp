/*
 * Checks the scan list editor model against the scan list records it writes. Entry 0 of a list is
 * the selected-channel row, shown as Selected and fixed in first place. Later entries are 1-based
 * channel numbers, each with a digital-type bit in a mask that moves with it. The priority 1 and 2
 * lists exclude each other's choice, and priority 2 opens only once priority 1 is set. Deleting a
 * channel or a list renumbers entries, priority channels and channel references. After the image
 * changes elsewhere, tests call refresh before checking.
 */
#include "editors/scan_editor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "codeplug/scan_lists.h"
#include "editors/channel_list_model.h"
#include "image/regions.h"
#include "zone_scan_fixture.h"

namespace dmrcps::test {
namespace {

using Entries = std::vector<unsigned>;
using Names = std::vector<std::string>;
using F = ScanField;

class ScanEditorModelTest : public ZoneScanModelsTest {
protected:
    // Each call builds a new view over the live image.
    ScanListTable lists() { return ScanListTable(image()); }
    ScanListRecord list(std::size_t i) { return lists().at(i); }

    // List `i` with entries 0.. as given.
    void setEntries(std::size_t i, const Entries& entries) {
        const ScanListRecord l = list(i);
        l.setEntryCount(static_cast<unsigned>(entries.size()));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            l.setEntry(k, entries[k]);
        }
    }

    void makeLists(std::size_t n) {
        // Sets the count and names the lists L1 upward. Other fields keep what the image holds.
        lists().setCount(n);
        for (std::size_t i = 0; i < n; ++i) {
            list(i).setName("L" + std::to_string(i + 1), lang_);
        }
    }
};

TEST_F(ScanEditorModelTest, ANewListHoldsOnlyTheSelectedChannelRow) {
    makeChannels(3);
    ScanEditorModel model(doc_, lang_);
    // The new list is selected and named Scan2 from its position.
    ASSERT_FALSE(model.add().refused);
    EXPECT_EQ(model.selected(), 1U);
    EXPECT_EQ(model.listName(1), "Scan2");
    // It holds only entry 1, the selected-channel row, which cannot be removed or moved.
    EXPECT_EQ(model.entries(), Entries{1});
    EXPECT_EQ(model.grids().members, Names{"Selected"});
    EXPECT_EQ(model.grids().available, (Names{"N1", "N2", "N3"}));
    model.selectMember(0);
    EXPECT_FALSE(model.grids().canRemove);
    EXPECT_FALSE(model.grids().canUp);
    EXPECT_FALSE(model.grids().canDown);
    EXPECT_EQ(model.removeMember().messageKey, "IDS_SCAN_SELECTED_ROW");
    EXPECT_EQ(model.entries(), Entries{1});
    // The table's defaults.
    const ScanForm& form = model.form();
    EXPECT_EQ(form[F::CtcssScanMode].selected, 3);
    EXPECT_EQ(form[F::ScanTxMode].selected, 0);
    EXPECT_FALSE(form[F::DesignatedChannel].enabled);
    EXPECT_EQ(form[F::DesignatedChannel].selected, 0);
    // Dwell time is selected in tenths of a second, so 30 shows as 3.0.
    EXPECT_EQ(form[F::DwellTime].selected, 30);
    EXPECT_EQ(form[F::DwellTime].text, "3.0");
    EXPECT_EQ(form[F::Priority1].options, (Names{"None", "Selected"}));
    EXPECT_FALSE(form[F::Priority2].enabled);
    EXPECT_EQ(form[F::RevertTime].selected, 2);
    // The revert times checked below fit 0.5 + 0.3 × index, so index 2 is 1.1.
    EXPECT_EQ(form[F::RevertTime].options[2], "1.1");
    EXPECT_EQ(form[F::Talkback].selected, 1);
    EXPECT_EQ(form[F::ScanBackStatus].selected, 0);
}

TEST_F(ScanEditorModelTest, TheSixteenthEntryDisablesAdding) {
    makeChannels(20);
    ScanEditorModel model(doc_, lang_);
    // Row 0 is chosen once. Each add takes that channel out of the grid, so the same row names N1
    // through N15 in turn.
    model.selectAvailable(0);
    for (int i = 1; i < 16; ++i) {
        ASSERT_TRUE(model.grids().canAdd) << i;
        ASSERT_FALSE(model.addMember().refused) << i;
    }
    // Fifteen channels plus the selected row make the limit of 16 entries.
    EXPECT_EQ(list(0).entryCount(), 16U);
    EXPECT_EQ(model.grids().members.size(), 16U);
    EXPECT_EQ(model.grids().available, (Names{"N16", "N17", "N18", "N19", "N20"}));
    EXPECT_FALSE(model.grids().canAdd);
    EXPECT_EQ(model.addMember().messageKey, "IDS_SCAN_FULL");
    EXPECT_EQ(list(0).entryCount(), 16U);
}

TEST_F(ScanEditorModelTest, TypeBitsMoveWithTheirEntries) {
    makeChannels(6);
    channel(1).setChannelType(kChannelDigital);  // N2
    channel(3).setChannelType(kChannelDigital);  // N4
    ScanEditorModel model(doc_, lang_);
    // A stale bit where the next entry goes is replaced by the channel's.
    list(0).setMemberType(1, true);
    // Rows index what is still available: 0 is N1; 0 is N2; 1 of N3, N4, N5, N6 is N4; 2 of N3,
    // N5, N6 is N6.
    for (const int row : {0, 0, 1, 2}) {  // N1, N2, N4, N6 as they remain
        model.selectAvailable(row);
        ASSERT_FALSE(model.addMember().refused);
    }
    EXPECT_EQ(model.entries(), (Entries{1, 1, 2, 4, 6}));
    EXPECT_EQ(model.entryTypes(), (std::vector<bool>{false, false, true, true, false}));
    // Digital entries 2 and 3 set bits 2 and 3: 0x4 + 0x8 = 0x000c. Entry 1's stale bit is gone.
    EXPECT_EQ(list(0).memberTypeMask(), 0x000c);

    model.selectMember(2);  // N2, digital
    EXPECT_TRUE(model.grids().canUp);
    // Two steps carry N2 and its bit from entry 2 to the end.
    ASSERT_FALSE(model.moveDown().refused);
    ASSERT_FALSE(model.moveDown().refused);
    EXPECT_EQ(model.entries(), (Entries{1, 1, 4, 6, 2}));
    EXPECT_EQ(model.entryTypes(), (std::vector<bool>{false, false, true, false, true}));
    EXPECT_FALSE(model.grids().canDown);
    EXPECT_TRUE(model.moveDown().refused);

    // The first member row cannot pass the selected channel row.
    model.selectMember(1);
    // Member row 1 sits just below the selected row, so it cannot move up.
    EXPECT_FALSE(model.grids().canUp);
    EXPECT_TRUE(model.moveUp().refused);

    model.selectMember(2);  // N4
    // Removing N4 takes its bit out and shifts the later bits down.
    ASSERT_FALSE(model.removeMember().refused);
    EXPECT_EQ(model.entries(), (Entries{1, 1, 6, 2}));
    EXPECT_EQ(model.entryTypes(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(model.grids().members, (Names{"Selected", "N1", "N6", "N2"}));
}

TEST_F(ScanEditorModelTest, ThePriorityListsLeaveOutEachOthersChoice) {
    makeChannels(6);
    setEntries(0, {1, 3, 5});
    ScanEditorModel model(doc_, lang_);
    // The priority lists hold None, then Selected, then the members. Priority 2 stays off while
    // priority 1 is None.
    EXPECT_EQ(model.form()[F::Priority1].options, (Names{"None", "Selected", "N3", "N5"}));
    EXPECT_FALSE(model.form()[F::Priority2].enabled);
    EXPECT_TRUE(model.choose(F::Priority2, 1).refused);

    ASSERT_FALSE(model.choose(F::Priority1, 1).refused);  // the selected channel
    EXPECT_EQ(list(0).priority1Mode(), kPrioritySelected);
    EXPECT_TRUE(model.form()[F::Priority2].enabled);
    // Priority 2 leaves out Selected because priority 1 holds it.
    EXPECT_EQ(model.form()[F::Priority2].options, (Names{"None", "N3", "N5"}));

    ASSERT_FALSE(model.choose(F::Priority2, 2).refused);  // N5
    EXPECT_EQ(list(0).priority2Mode(), kPriorityMember);
    // A member choice stores the channel number, so N5 is 5.
    EXPECT_EQ(list(0).priorityChannel2(), 5U);
    EXPECT_EQ(model.form()[F::Priority1].options, (Names{"None", "Selected", "N3"}));
    // Priority 1 drops N5 but still shows Selected at entry 1.
    EXPECT_EQ(model.form()[F::Priority1].selected, 1);

    // The reverse: priority channel 1 on N3, 2 on the selected channel.
    ASSERT_FALSE(model.choose(F::Priority1, 2).refused);
    ASSERT_FALSE(model.choose(F::Priority2, 1).refused);
    EXPECT_EQ(list(0).priority2Mode(), kPrioritySelected);
    EXPECT_EQ(model.form()[F::Priority1].options, (Names{"None", "N3", "N5"}));
    // Priority 1 now loses Selected, and N3 still sits at entry 1.
    EXPECT_EQ(model.form()[F::Priority1].selected, 1);
    EXPECT_EQ(model.form()[F::Priority2].options, (Names{"None", "Selected", "N5"}));

    // Priority channel 1 back to none clears priority channel 2.
    ASSERT_FALSE(model.choose(F::Priority1, 0).refused);
    EXPECT_EQ(list(0).priority2Mode(), kPriorityNone);
    EXPECT_EQ(list(0).priorityChannel2(), 0U);
    EXPECT_FALSE(model.form()[F::Priority2].enabled);

    // Removing the member priority channel 1 names clears it.
    ASSERT_FALSE(model.choose(F::Priority1, 3).refused);  // N5
    EXPECT_EQ(list(0).priorityChannel1(), 5U);
    model.selectMember(2);
    // Member row 2 is N5, and removing it clears priority 1 in the image.
    ASSERT_FALSE(model.removeMember().refused);
    EXPECT_EQ(list(0).priority1Mode(), kPriorityNone);
    EXPECT_EQ(list(0).priorityChannel1(), 0U);
}

TEST_F(ScanEditorModelTest, AStoredPairTheListDoesNotOfferIsCleared) {
    makeChannels(6);
    setEntries(0, {1, 3, 5});
    // Both priority channels on the selected channel: the first list cannot
    // offer it, so both go.
    list(0).setPriority1Mode(kPrioritySelected);
    list(0).setPriority2Mode(kPrioritySelected);
    ScanEditorModel model(doc_, lang_);
    // Constructing the model writes the clearing back to the image.
    EXPECT_EQ(list(0).priority1Mode(), kPriorityNone);
    EXPECT_EQ(list(0).priority2Mode(), kPriorityNone);
    EXPECT_EQ(model.form()[F::Priority1].selected, 0);
    EXPECT_EQ(model.form()[F::Priority1].options, (Names{"None", "Selected", "N3", "N5"}));
}

TEST_F(ScanEditorModelTest, DeletingChannelFourRenumbersEntriesAndPriorityChannels) {
    makeChannels(8);
    setEntries(0, {1, 3, 4, 6});
    list(0).setPriority1Mode(kPriorityMember);
    list(0).setPriorityChannel1(6);
    ScanEditorModel model(doc_, lang_);
    ChannelListModel channels(doc_, lang_);
    // Index 3 is channel 4, N4. Its deletion is reported to the scan view.
    ASSERT_TRUE(channels.showChannel(3));
    ASSERT_TRUE(channels.removeSelected().refreshes(ViewKind::Scan));
    // Refresh makes the scan model reread the image after the other model's delete.
    model.refresh();
    // Entry 4 is gone and 6 moves to 5. The member still reads N6, because channels keep their
    // names when renumbered.
    EXPECT_EQ(model.entries(), (Entries{1, 3, 5}));
    EXPECT_EQ(list(0).priority1Mode(), kPriorityMember);
    // Priority channel 1 follows its channel from 6 to 5.
    EXPECT_EQ(list(0).priorityChannel1(), 5U);
    EXPECT_EQ(model.grids().members, (Names{"Selected", "N3", "N6"}));
    EXPECT_EQ(model.form()[F::Priority1].options[model.form()[F::Priority1].selected], "N6");
}

TEST_F(ScanEditorModelTest, DwellTimeIsStoredInHalfSeconds) {
    makeChannels(2);
    ScanEditorModel model(doc_, lang_);
    struct Case {
        int tenths;
        bool stored;
        unsigned value;
    };
    // Tenths are given and half seconds stored: 30 gives 6, 5 gives 1, 100 gives 20. 0, 105 and 32
    // are refused, so the stored 20 stays.
    for (const Case c : {Case{30, true, 6}, Case{5, true, 1}, Case{100, true, 20},
                         Case{0, false, 20}, Case{105, false, 20}, Case{32, false, 20}}) {
        EXPECT_EQ(!model.setDwellTime(c.tenths).refused, c.stored) << c.tenths;
        EXPECT_EQ(list(0).dwellTime(), c.value) << c.tenths;
    }
    EXPECT_EQ(model.form()[F::DwellTime].text, "10.0");
}

TEST_F(ScanEditorModelTest, TheParameterFields) {
    makeChannels(4);
    ScanEditorModel model(doc_, lang_);
    // Designated channel is refused while scan tx mode is 0, and opens once mode 2 is chosen.
    EXPECT_TRUE(model.choose(F::DesignatedChannel, 2).refused);
    ASSERT_FALSE(model.choose(F::ScanTxMode, 2).refused);
    EXPECT_EQ(list(0).scanTxMode(), 2U);
    EXPECT_TRUE(model.form()[F::DesignatedChannel].enabled);
    EXPECT_EQ(model.form()[F::DesignatedChannel].options, (Names{"N1", "N2", "N3", "N4"}));
    ASSERT_FALSE(model.choose(F::DesignatedChannel, 2).refused);
    // Entry 2 stores channel 3, 1-based. Entry 4 is past the four channels.
    EXPECT_EQ(list(0).designatedTxChannel(), 3U);
    EXPECT_TRUE(model.choose(F::DesignatedChannel, 4).refused);

    ASSERT_FALSE(model.choose(F::CtcssScanMode, 1).refused);
    EXPECT_EQ(list(0).ctcssScanMode(), 1U);
    EXPECT_EQ(list(0).scanTxMode(), 2U);  // the other nibble stays
    // Entry 4 is past the CTCSS scan mode choices.
    EXPECT_TRUE(model.choose(F::CtcssScanMode, 4).refused);

    const auto times = revertTimeTexts();
    ASSERT_EQ(times.size(), 64U);
    EXPECT_EQ(times.front(), "0.5");
    EXPECT_EQ(times[1], "0.8");
    EXPECT_EQ(times.back(), "19.4");
    ASSERT_FALSE(model.choose(F::RevertTime, 63).refused);
    EXPECT_EQ(list(0).priorityRevertTime(), 63U);
    EXPECT_TRUE(list(0).talkback());

    ASSERT_FALSE(model.check(F::Talkback, false).refused);
    EXPECT_FALSE(list(0).talkback());
    // Revert time is checked again, to show it stays 63 after talkback is turned off.
    EXPECT_EQ(list(0).priorityRevertTime(), 63U);
    EXPECT_EQ(model.form()[F::Talkback].selected, 0);

    ASSERT_FALSE(model.choose(F::ScanBackStatus, 1).refused);
    // Entry 1 writes 0x01 at 0xbf00, and entry 0 writes 0xa5.
    EXPECT_EQ(image().u8(0xbf00), 0x01);
    ASSERT_FALSE(model.choose(F::ScanBackStatus, 0).refused);
    EXPECT_EQ(image().u8(0xbf00), 0xa5);

    // A designated channel that names no channel shows, and becomes, channel 1.
    list(0).setDesignatedTxChannel(9);
    model.refresh();
    // Refresh rewrites 9, past the four channels, to 1 in the image.
    EXPECT_EQ(list(0).designatedTxChannel(), 1U);
    EXPECT_EQ(model.form()[F::DesignatedChannel].selected, 0);
}

TEST_F(ScanEditorModelTest, DeletingAListRenumbersTheChannels) {
    makeChannels(3);
    makeLists(3);
    channel(0).setScanList(1);
    channel(1).setScanList(2);
    channel(2).setScanList(3);
    // Snapshot of 57 bytes at the third list's offset.
    const std::vector<std::uint8_t> third = bytesAt(regions::scanListOffset(2), 57);
    ScanEditorModel model(doc_, lang_);
    ASSERT_TRUE(model.selectList(1));
    EXPECT_EQ(model.heading(), "2: L2");
    // Removes list 2. Channel 1 stays on 1, channel 2 drops to 0, and channel 3 moves to 2.
    const ChangeResult result = model.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(result.refreshes(ViewKind::Scan));
    EXPECT_EQ(lists().count(), 2U);
    EXPECT_EQ(model.listName(1), "L3");
    // List 3 moves to slot 1, while the vacated last slot keeps its old bytes.
    EXPECT_EQ(bytesAt(regions::scanListOffset(2), 57), third);
    EXPECT_EQ(channel(0).scanList(), 1U);
    EXPECT_EQ(channel(1).scanList(), 0U);
    EXPECT_EQ(channel(2).scanList(), 2U);
    // The selection stays at index 1, which is now L3.
    EXPECT_EQ(model.selected(), 1U);
    ASSERT_FALSE(model.removeSelected().refused);
    EXPECT_FALSE(model.canDelete());
    EXPECT_TRUE(model.removeSelected().refused);
}

TEST_F(ScanEditorModelTest, NamingUsesTheJoinedDefault) {
    makeChannels(2);
    makeLists(3);
    list(0).setName("Scan1", lang_);
    ScanEditorModel model(doc_, lang_);
    EXPECT_EQ(model.rename(2, "Scan1").messageKey, "IDS_NAME_EXIST");
    // Empty takes the lowest free Scan n. Scan1 belongs to list 1, so list 3 gets Scan2.
    EXPECT_FALSE(model.rename(2, "").refused);
    EXPECT_EQ(list(2).name(), "Scan2");
    EXPECT_EQ(model.listColumnTitles(), (Names{"No.", "Scan List Name"}));
    // An emptied stored name shows the list's number.
    image().setU8(regions::scanListOffset(1), 0);
    model.refresh();
    EXPECT_EQ(model.listName(1), "2");
}

TEST_F(ScanEditorModelTest, AddingStopsAtThirtyTwo) {
    makeChannels(2);
    makeLists(31);
    // With 31 lists, one add reaches the limit of 32 and disables adding.
    ScanEditorModel model(doc_, lang_);
    ASSERT_TRUE(model.canAdd());
    const ChangeResult result = model.add();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::ChannelEdit));
    EXPECT_FALSE(model.canAdd());
    EXPECT_TRUE(model.add().refused);
    EXPECT_EQ(lists().count(), 32U);
}

}  // namespace
}  // namespace dmrcps::test
