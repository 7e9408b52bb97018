/*
 * Checks the zone editor model against the codeplug image it edits. Each test sets up channels and
 * zones through fixture helpers that write zone records straight into the image. It then
 * constructs a ZoneEditorModel on the shared document and drives it through selections and edits.
 * Finally it reads back either the model's views (names, heading, member grids) or the raw zone
 * records and bytes. Edits report through a ChangeResult, whose refused flag, message key and
 * requested view refreshes are checked alongside the stored state.
 */
#include "editors/zone_editor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "codeplug/general_settings.h"
#include "codeplug/zones.h"
#include "editors/channel_list_model.h"
#include "image/regions.h"
#include "zone_scan_fixture.h"

namespace dmrcps::test {
namespace {

using Members = std::vector<unsigned>;
using Names = std::vector<std::string>;

// Adds helpers that shape zone records directly, so a model built afterwards has to read whatever
// state they leave.
class ZoneEditorModelTest : public ZoneScanModelsTest {
protected:
    // Builds a new ZoneTable over the current image on each call; writes through it land in the
    // image, so later reads see them.
    ZoneTable zones() { return ZoneTable(image()); }

    // Zone `z` with list A holding `members` (stored as they are).
    void setMembers(std::size_t z, const Members& members, ZoneList list = ZoneList::A) {
        const ZoneRecord zone = zones().at(z);
        // The count is written first and the entries after, each entry a 1-based channel number
        // exactly as given, including values that name no channel.
        zone.setMemberCount(list, static_cast<long>(members.size()));
        for (std::size_t m = 0; m < members.size(); ++m) {
            // List A's entries start 17 bytes into the record and list B's at 146, two
            // little-endian bytes each; for example, member index 2 of list B goes to offset + 146
            // + 4.
            image().setU16le(zone.offset() + (list == ZoneList::A ? 17 : 146) + 2 * m,
                             static_cast<std::uint16_t>(members[m]));
        }
    }

    // `n` zones named Z1, Z2, ...
    void makeZones(std::size_t n) {
        // Each of the n slots is reset while the count is still 1, and only then is the count
        // raised to n, so every counted zone starts from a reset record.
        zones().setCount(1);
        for (std::size_t z = 0; z < n; ++z) {
            resetZone(image(), z, lang_);
        }
        zones().setCount(n);
        for (std::size_t z = 0; z < n; ++z) {
            // Names are 1-based: zone index 0 becomes Z1.
            zones().at(z).setName("Z" + std::to_string(z + 1), lang_);
        }
    }
};

TEST_F(ZoneEditorModelTest, ANameLandsInTheZonesRecord) {
    makeChannels(3);
    makeZones(250);
    ZoneEditorModel model(doc_, lang_);
    // The expected addresses jump between zones 13 and 14, so the records are not one evenly
    // spaced array; each pair pins one zone to where its name must land.
    for (const auto& [zone, offset] : {std::pair<std::size_t, std::size_t>{13, 0x6dfa},
                                       {14, 0x2b000},
                                       {28, 0x2c000},
                                       {249, 0x3bbc6}}) {
        ASSERT_TRUE(model.selectZone(zone));
        const std::string name = "Here " + std::to_string(zone);
        EXPECT_FALSE(model.rename(zone, name).refused);
        EXPECT_EQ(model.zoneName(zone), name);
        // The heading numbers zones from 1, so zone 13 reads "14: Here 13".
        EXPECT_EQ(model.heading(), std::to_string(zone + 1) + ": " + name);
        EXPECT_EQ(bytesAt(offset, name.size()), std::vector<std::uint8_t>(name.begin(), name.end()))
            << zone;
        // The three bytes right after the 16-byte name field must still hold 1, 1, 0, which
        // catches a rename that writes past the name.
        EXPECT_EQ(bytesAt(offset + 16, 3), (std::vector<std::uint8_t>{1, 1, 0})) << zone;
    }
}

TEST_F(ZoneEditorModelTest, ANewZoneHoldsChannelOneThatCannotBeRemoved) {
    makeChannels(4);
    ZoneEditorModel model(doc_, lang_);
    // The fixture starts with a single zone, so adding is allowed but deleting is not.
    ASSERT_TRUE(model.canAdd());
    ASSERT_FALSE(model.canDelete());
    const ChangeResult result = model.add();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::Parameter));
    EXPECT_EQ(model.zoneCount(), 2U);
    EXPECT_EQ(model.selected(), 1U);
    // The new zone's name is the language's IDS_Zone text plus its 1-based number.
    EXPECT_EQ(model.zoneName(1), "Zone 2");
    EXPECT_TRUE(model.canDelete());
    for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
        EXPECT_EQ(model.members(list), Members{1});
        EXPECT_EQ(model.grids(list).members, Names{"N1"});
        EXPECT_EQ(model.grids(list).available, (Names{"N2", "N3", "N4"}));
        model.selectMember(list, 0);
        EXPECT_FALSE(model.grids(list).canRemove);
        EXPECT_FALSE(model.grids(list).canUp);
        EXPECT_FALSE(model.grids(list).canDown);
        // Removing the only member is refused with a message key, and the list keeps channel 1
        // rather than going empty.
        EXPECT_EQ(model.removeMember(list).messageKey, "IDS_ZONE_LAST_MEMBER");
        EXPECT_EQ(model.members(list), Members{1});
    }
}

TEST_F(ZoneEditorModelTest, TheButtonsFollowTheSelections) {
    makeChannels(5);
    setMembers(0, {2, 4, 5});
    ZoneEditorModel model(doc_, lang_);
    // A reference into the model's grids is held across the calls below, so the same object must
    // update in place when selections change.
    const MemberGrids& a = model.grids(ZoneList::A);
    EXPECT_EQ(a.available, (Names{"N1", "N3"}));
    // availableChannels holds 0-based channel indices while members hold 1-based numbers: members
    // 2, 4, 5 leave indices 0 and 2, shown as N1 and N3.
    EXPECT_EQ(a.availableChannels, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(a.members, (Names{"N2", "N4", "N5"}));
    // With nothing selected in either grid, every button is off.
    EXPECT_FALSE(a.canAdd || a.canRemove || a.canUp || a.canDown);

    struct Case {
        int row;
        bool up;
        bool down;
    };
    // Row 0 cannot move up and the last row (2) cannot move down; the middle row can do both.
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        model.selectMember(ZoneList::A, c.row);
        EXPECT_TRUE(a.canRemove) << c.row;
        EXPECT_EQ(a.canUp, c.up) << c.row;
        EXPECT_EQ(a.canDown, c.down) << c.row;
    }
    model.selectMember(ZoneList::A, 3);  // no such row
    // An out-of-range row clears the member selection to -1 instead of keeping the old row.
    EXPECT_EQ(a.memberRow, -1);
    EXPECT_FALSE(a.canRemove);

    model.selectAvailable(ZoneList::A, 1);
    EXPECT_TRUE(a.canAdd);
    // List B has its own selections.
    EXPECT_FALSE(model.grids(ZoneList::B).canAdd);
}

TEST_F(ZoneEditorModelTest, MembersAreAddedRemovedAndMoved) {
    makeChannels(5);
    setMembers(0, {2, 4}, ZoneList::B);
    ZoneEditorModel model(doc_, lang_);
    const ZoneList b = ZoneList::B;
    model.selectMember(b, 0);
    // Available row 1 is N3, since members 2 and 4 leave N1, N3 and N5 on offer.
    model.selectAvailable(b, 1);  // N3
    ASSERT_FALSE(model.addMember(b).refused);
    // An added channel goes to the end of the list, not next to the selected member.
    EXPECT_EQ(model.members(b), (Members{2, 4, 3}));
    EXPECT_EQ(model.grids(b).memberRow, -1);
    // The selection stays on the row, which now holds the next channel.
    EXPECT_EQ(model.grids(b).availableRow, 1);
    EXPECT_EQ(model.grids(b).available, (Names{"N1", "N5"}));
    // List A still holds only its default channel 1, so an edit to B leaves A alone.
    EXPECT_EQ(model.members(ZoneList::A), Members{1});

    model.selectMember(b, 2);
    // Moving row 2 (channel 3) up swaps it with channel 4, and the member selection follows it to
    // row 1.
    ASSERT_FALSE(model.moveUp(b).refused);
    EXPECT_EQ(model.members(b), (Members{2, 3, 4}));
    EXPECT_EQ(model.grids(b).memberRow, 1);
    ASSERT_FALSE(model.moveUp(b).refused);
    EXPECT_EQ(model.members(b), (Members{3, 2, 4}));
    // At row 0 a further move up is refused.
    EXPECT_TRUE(model.moveUp(b).refused);
    ASSERT_FALSE(model.moveDown(b).refused);
    ASSERT_FALSE(model.moveDown(b).refused);
    // Two moves down carry channel 3 back from row 0 to row 2.
    EXPECT_EQ(model.members(b), (Members{2, 4, 3}));
    EXPECT_EQ(model.grids(b).memberRow, 2);
    EXPECT_TRUE(model.moveDown(b).refused);

    model.selectMember(b, 0);
    // Removing row 0 drops channel 2; the member selection stays on row 0, now channel 4, and the
    // available selection is cleared.
    ASSERT_FALSE(model.removeMember(b).refused);
    EXPECT_EQ(model.members(b), (Members{4, 3}));
    EXPECT_EQ(model.grids(b).availableRow, -1);
    EXPECT_EQ(model.grids(b).memberRow, 0);
    EXPECT_EQ(model.grids(b).members, (Names{"N4", "N3"}));
}

TEST_F(ZoneEditorModelTest, TheSixtyFifthMemberIsRefused) {
    makeChannels(70);
    ZoneEditorModel model(doc_, lang_);
    const ZoneList a = ZoneList::A;
    model.selectAvailable(a, 0);
    // The list starts with channel 1, so 63 adds bring it to 64. One selection of row 0 is enough,
    // because after each add the row stays selected and holds the next channel.
    for (int i = 1; i < 64; ++i) {
        ASSERT_TRUE(model.grids(a).canAdd) << i;
        ASSERT_FALSE(model.addMember(a).refused) << i;
    }
    EXPECT_EQ(zones().at(0).memberCount(a), 64U);
    // 70 channels minus 64 members leaves 6 on offer.
    EXPECT_EQ(model.grids(a).available.size(), 6U);
    EXPECT_GE(model.grids(a).availableRow, 0);
    // An available row is still selected, yet adding is off, so the limit of 64 members alone
    // blocks it.
    EXPECT_FALSE(model.grids(a).canAdd);
    // The whole 274-byte record is compared before and after, to show the refused add writes
    // nothing.
    const std::vector<std::uint8_t> before = bytesAt(zones().at(0).offset(), 274);
    EXPECT_EQ(model.addMember(a).messageKey, "IDS_ZONE_FULL");
    EXPECT_EQ(bytesAt(zones().at(0).offset(), 274), before);
}

TEST_F(ZoneEditorModelTest, DeletingAChannelRenumbersTheMembers) {
    struct Case {
        Members before;
        std::size_t deleted;  // channel index
        Members after;
    };
    // Member values are 1-based while the deleted channel is a 0-based index. Deleting index 2
    // (channel 3) drops member 3 and shifts 5 down to 4. Deleting index 0 drops member 1 and
    // shifts 9 and 10 to 8 and 9.
    const Case cases[] = {
        {{2, 3, 5}, 2, {2, 4}},
        {{3}, 2, {1}},  // the only member goes: channel 1 stands in
        {{1, 9, 10}, 0, {8, 9}},
    };
    for (const Case& c : cases) {
        makeChannels(10);
        setMembers(0, c.before);
        ChannelListModel channels(doc_, lang_);
        ZoneEditorModel model(doc_, lang_);
        // The fixture is rebuilt for each case before the channel model and zone model are
        // constructed.
        ASSERT_TRUE(channels.showChannel(c.deleted));
        const ChangeResult result = channels.removeSelected();
        // The channel deletion reports that zone views need refreshing; the test then calls
        // refresh, as such a view would.
        ASSERT_TRUE(result.refreshes(ViewKind::Zone));
        model.refresh();
        EXPECT_EQ(model.members(ZoneList::A), c.after) << c.deleted;
        EXPECT_EQ(model.grids(ZoneList::A).members.size(), c.after.size());
    }
}

TEST_F(ZoneEditorModelTest, MembersNamingNoChannelGoWhenShown) {
    makeChannels(10);
    setMembers(0, {12, 3, 0, 2000});
    // With 10 channels, 12 and 2000 name no channel.
    ZoneEditorModel model(doc_, lang_);
    // 12 and 2000 name no channel and go; 0 becomes channel 1.
    EXPECT_EQ(model.members(ZoneList::A), (Members{3, 1}));
    EXPECT_EQ(model.grids(ZoneList::A).members, (Names{"N3", "N1"}));
    // The cleaned list is also written back to the image: the stored count drops from 4 to 2 just
    // by building the model.
    EXPECT_EQ(zones().at(0).memberCount(ZoneList::A), 2U);
}

TEST_F(ZoneEditorModelTest, DeletingTheFirstOfThreeZones) {
    makeChannels(5);
    makeZones(3);
    setMembers(2, {4, 5});
    // Current zone 3 names Z3 in 1-based numbering; once zone 0 goes, Z3 is second, so the stored
    // value must fall to 2.
    GeneralSettings(image()).setCurrentZone(3);
    ZoneEditorModel model(doc_, lang_);
    // The third zone's bytes are taken before the deletion, to show that later records shift down
    // one slot unchanged.
    const std::vector<std::uint8_t> third = bytesAt(regions::zoneOffset(2), 274);
    ASSERT_TRUE(model.selectZone(0));
    const ChangeResult result = model.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::Parameter));
    EXPECT_EQ(zones().count(), 2U);
    EXPECT_EQ(model.zoneCount(), 2U);
    EXPECT_EQ(model.zoneName(0), "Z2");
    EXPECT_EQ(model.zoneName(1), "Z3");
    EXPECT_EQ(bytesAt(regions::zoneOffset(1), 274), third);
    // The old last slot keeps its bytes.
    EXPECT_EQ(bytesAt(regions::zoneOffset(2), 274), third);
    EXPECT_EQ(model.selected(), 0U);
    EXPECT_EQ(model.heading(), "1: Z2");
    // The radio's current zone still names Z3.
    EXPECT_EQ(GeneralSettings(image()).currentZone(), 2U);

    // The last zone: the selection moves to the new last one.
    ASSERT_TRUE(model.selectZone(1));
    // Current zone 2 now names the zone about to be deleted; afterwards it must fall to 1, the
    // only zone left.
    GeneralSettings(image()).setCurrentZone(2);
    ASSERT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(model.selected(), 0U);
    EXPECT_EQ(GeneralSettings(image()).currentZone(), 1U);
    // With one zone left, deleting is both disabled and refused.
    EXPECT_FALSE(model.canDelete());
    EXPECT_TRUE(model.removeSelected().refused);
    EXPECT_EQ(zones().count(), 1U);
}

TEST_F(ZoneEditorModelTest, NamingRefusesADuplicateAndFillsAnEmptyName) {
    makeChannels(2);
    makeZones(3);
    zones().at(0).setName("Zone 1", lang_);
    zones().at(1).setName("Zone 3", lang_);
    ZoneEditorModel model(doc_, lang_);
    // Zone 0 is already named "Zone 1", so giving that name to zone 2 is refused and the stored
    // name Z3 stays.
    const ChangeResult refused = model.rename(2, "Zone 1");
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.messageKey, "IDS_NAME_EXIST");
    EXPECT_EQ(zones().at(2).name(), "Z3");
    EXPECT_FALSE(model.rename(2, "").refused);
    // An empty name is filled with Zone 2, not the position-based Zone 3, because Zone 1 and Zone
    // 3 are already taken by zones 0 and 1.
    EXPECT_EQ(zones().at(2).name(), "Zone 2");
    EXPECT_EQ(model.zoneName(2), "Zone 2");
    // A name longer than the field is compared as the field keeps it.
    zones().at(1).setName("ABCDEFGHIJKLMNOP", lang_);
    // The 17-character name is cut to 16, which equals zone 1's name and so counts as a clash.
    EXPECT_TRUE(model.rename(0, "ABCDEFGHIJKLMNOPQ").refused);
    // Renaming a zone to its own name is no clash.
    EXPECT_FALSE(model.rename(1, "ABCDEFGHIJKLMNOP").refused);
}

TEST_F(ZoneEditorModelTest, AnEmptyStoredNameShowsTheZoneNumber) {
    makeChannels(2);
    makeZones(2);
    // A first byte of 0xff makes the stored name read as empty.
    image().setU8(regions::zoneOffset(1), 0xff);
    ZoneEditorModel model(doc_, lang_);
    // An empty name shows the 1-based zone number, here 2, and the heading repeats it.
    EXPECT_EQ(model.zoneName(1), "2");
    ASSERT_TRUE(model.selectZone(1));
    EXPECT_EQ(model.heading(), "2: 2");
    // Column titles come from the fixture language's [Zone_List] section and the IDS_ALIAS text.
    EXPECT_EQ(model.zoneColumnTitles(), (Names{"No.", "Zone Name"}));
    EXPECT_EQ(model.memberColumnTitle(), "Alias");
}

TEST_F(ZoneEditorModelTest, AddingStopsAtTwoHundredFifty) {
    makeChannels(2);
    makeZones(249);
    ZoneEditorModel model(doc_, lang_);
    ASSERT_TRUE(model.canAdd());
    ASSERT_FALSE(model.add().refused);
    // 249 zones plus the one added makes 250, the limit; the new zone, index 249, is selected.
    EXPECT_EQ(model.selected(), 249U);
    EXPECT_FALSE(model.canAdd());
    EXPECT_TRUE(model.add().refused);
    EXPECT_EQ(zones().count(), 250U);
}

}  // namespace
}  // namespace dmrcps::test
