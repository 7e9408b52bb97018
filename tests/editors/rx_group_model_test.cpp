/*
 * Checks the receive group list editor model over the contact fixture. A list stores its members
 * as call ids in order, ended by a 0 when it is not full. The model shows members, and the group
 * contacts still available, by name, and moves ids between the two. Adding, renaming and deleting
 * lists are checked too, including the renumbering of channels that name a list.
 */
#include "editors/rx_group_model.h"

#include <gtest/gtest.h>

#include "codeplug/channels.h"
#include "codeplug/rx_groups.h"
#include "contact_models_fixture.h"

namespace dmrcps::test {
namespace {

using M = RxGroupListModel;

class RxGroupModelTest : public ContactModelsTest {
protected:
    RxGroupTable lists() { return RxGroupTable(image()); }
    // Writes ids to slots 0 upward and, unless the list is full, a 0 after the last to end the
    // members.
    void setMembers(std::size_t i, std::initializer_list<std::uint32_t> ids) {
        const RxGroupRecord list = lists().at(i);
        std::size_t c = 0;
        for (const std::uint32_t id : ids) {
            list.setMember(c++, id);
        }
        if (c < kRxGroupMemberCapacity) {
            list.setMember(c, 0);
        }
    }
};

TEST_F(RxGroupModelTest, GridsShowGroupContactsByName) {
    // Zulu and Alpha share call id 5, and Private is the only private contact.
    makeContacts({{"Zulu", kCallTypeGroup, 5},
                  {"Alpha", kCallTypeGroup, 5},
                  {"Mike", kCallTypeGroup, 7},
                  {"Private", kCallTypePrivate, 9},
                  {"Echo", kCallTypeGroup, 8}});
    setMembers(0, {5, 9});
    M model(doc_, lang_);
    // Member 9 only matches a private contact: the upkeep removes it.
    EXPECT_EQ(model.members(), (std::vector<std::string>{"Alpha"}));
    // Id 5 is a member, so neither contact with it is offered; the one member shows as Alpha.
    EXPECT_EQ(model.available(), (std::vector<std::string>{"Echo", "Mike"}));
    EXPECT_EQ(model.heading(), "1: RxGroup 1");
    // The upkeep's removal is written to the image, leaving one member.
    EXPECT_EQ(lists().at(0).memberCount(), 1u);
}

TEST_F(RxGroupModelTest, MembersMoveInOutUpAndDown) {
    makeContacts({{"A", kCallTypeGroup, 1}, {"B", kCallTypeGroup, 2}, {"C", kCallTypeGroup, 3}});
    M model(doc_, lang_);
    EXPECT_FALSE(model.canMoveOut());
    // Available rows are in name order. Row 2 is C; then row 0 of what remains is A.
    model.selectAvailable(2);
    EXPECT_FALSE(model.moveIn().refused);  // C
    model.selectAvailable(0);
    EXPECT_FALSE(model.moveIn().refused);  // A
    const RxGroupRecord list = lists().at(0);
    // Ids are in the order they were moved in, followed by the 0 end marker.
    EXPECT_EQ(list.member(0), 3u);
    EXPECT_EQ(list.member(1), 1u);
    EXPECT_EQ(list.member(2), 0u);
    // The member moved in last is selected.
    EXPECT_EQ(model.selectedMember(), 1);
    EXPECT_TRUE(model.canMoveUp());
    EXPECT_FALSE(model.canMoveDown());
    // Moving carries the selection with the member.
    EXPECT_FALSE(model.moveUp().refused);
    EXPECT_EQ(model.members(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(model.selectedMember(), 0);
    EXPECT_FALSE(model.moveDown().refused);
    EXPECT_EQ(model.members(), (std::vector<std::string>{"C", "A"}));
    model.selectMember(0);
    // Moving C out shifts A's id to slot 0 and puts the end marker after it.
    EXPECT_FALSE(model.moveOut().refused);
    EXPECT_EQ(list.member(0), 1u);
    EXPECT_EQ(list.member(1), 0u);
    EXPECT_EQ(model.available(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(RxGroupModelTest, AFullListTakesNoMoreMembers) {
    makeContacts({{"Spare", kCallTypeGroup, 99}});
    for (std::uint32_t i = 0; i < 32; ++i) {
        // Groups G0 to G31 with call ids 1 to 32; the recount follows.
        placeContact(i + 1, {"G" + std::to_string(i), kCallTypeGroup, i + 1});
    }
    recountContacts(image());
    const RxGroupRecord list = lists().at(0);
    // Fills every member slot with ids from 1 upward, so no end marker is written.
    for (std::size_t c = 0; c < kRxGroupMemberCapacity; ++c) {
        list.setMember(c, static_cast<std::uint32_t>(c + 1));
    }
    M model(doc_, lang_);
    EXPECT_EQ(model.members().size(), 32u);
    EXPECT_EQ(model.available(), (std::vector<std::string>{"Spare"}));
    // A full list refuses more members even though Spare is offered.
    EXPECT_FALSE(model.canMoveIn());
    EXPECT_TRUE(model.moveIn().refused);
}

TEST_F(RxGroupModelTest, ListsAreAddedRenamedAndDeleted) {
    makeContacts({{"A", kCallTypeGroup, 1}});
    M model(doc_, lang_);
    // The only list cannot be deleted.
    EXPECT_FALSE(model.canDeleteList());
    EXPECT_FALSE(model.addList().refused);
    EXPECT_FALSE(model.addList().refused);
    EXPECT_EQ(model.listCount(), 3);
    EXPECT_EQ(model.selectedList(), 2);
    // New lists take the default RxGroup n from their 1-based position.
    EXPECT_EQ(model.listCell(2, M::kName), "RxGroup 3");

    // List names must be unique.
    EXPECT_EQ(model.renameList(2, "RxGroup 1").messageKey, "IDS_NAME_EXIST");
    const ChangeResult renamed = model.renameList(2, "Ops");
    EXPECT_TRUE(renamed.refreshes(ViewKind::ChannelList));
    EXPECT_TRUE(renamed.refreshes(ViewKind::ChannelEdit));
    EXPECT_EQ(lists().at(2).name(), "Ops");
    // An empty name restores the default.
    EXPECT_FALSE(model.renameList(2, "").refused);
    EXPECT_EQ(lists().at(2).name(), "RxGroup 3");

    // A channel naming list 3 names list 2 after list 2 is deleted; one
    // naming list 2 names none.
    ChannelTable(image()).setCount(2);
    const ChannelRecord ch0 = ChannelTable(image()).at(0);
    const ChannelRecord ch1 = ChannelTable(image()).at(1);
    ch0.setRxGroupList(3);
    ch1.setRxGroupList(2);
    model.selectList(1);
    // Deletes list 2. The channel on list 3 moves to 2, and the channel on list 2 drops to 0.
    const ChangeResult deleted = model.removeList();
    EXPECT_FALSE(deleted.refused);
    EXPECT_TRUE(deleted.refreshes(ViewKind::ChannelList));
    EXPECT_EQ(model.listCount(), 2);
    EXPECT_EQ(ch0.rxGroupList(), 2u);
    EXPECT_EQ(ch1.rxGroupList(), 0u);
}

TEST_F(RxGroupModelTest, NoListUntilOneIsAdded) {
    // Marks the only list unused, so the model starts with none and a selection of -1.
    lists().setInUse(0, false);
    M model(doc_, lang_);
    EXPECT_EQ(model.listCount(), 0);
    EXPECT_EQ(model.selectedList(), -1);
    EXPECT_EQ(model.heading(), "");
    EXPECT_FALSE(model.canMoveIn());
    // Adding then creates a list at index 0 and selects it.
    EXPECT_FALSE(model.addList().refused);
    EXPECT_EQ(model.listCount(), 1);
    EXPECT_EQ(model.selectedList(), 0);
}

}  // namespace
}  // namespace dmrcps::test
