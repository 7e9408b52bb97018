/*
 * Tests the contact grid model: rows ordered by a chosen sort key, the byte limit on names, the
 * rules for entering call IDs, call type changes, and how add and delete keep channel contacts and
 * RX group members consistent. Each test fills contacts with makeContacts before building the
 * model, because the model reads the table when it is built. Refusals come back as a ChangeResult
 * with a messageKey. A change that is kept but altered instead sets notice().
 */
#include "editors/contact_list_model.h"

#include <gtest/gtest.h>

#include "codeplug/channels.h"
#include "codeplug/rx_groups.h"
#include "contact_models_fixture.h"

namespace dmrcps::test {
namespace {

using M = ContactListModel;

// Collects the text of column c for every row, in the model's current display order.
class ContactListModelTest : public ContactModelsTest {
protected:
    std::vector<std::string> column(const M& model, int c) {
        std::vector<std::string> cells;
        for (int r = 0; r < model.rowCount(); ++r) {
            cells.push_back(model.cellText(r, c));
        }
        return cells;
    }
};

// Rows are ordered by name by default, but the number column still shows the 1-based slot, so
// Alpha, made second, reads "2". Sorting by type yields private Alpha, then groups Bravo and Delta
// by name, then the all-call Charlie. Passing true reverses the order.
TEST_F(ContactListModelTest, RowsFollowTheChosenOrder) {
    makeContacts({{"Bravo", kCallTypeGroup, 20},
                  {"Alpha", kCallTypePrivate, 30},
                  {"Charlie", kCallTypeAll, kAllCallId},
                  {"Delta", kCallTypeGroup, 10}});
    M model(doc_, lang_);
    EXPECT_EQ(column(model, M::kName),
              (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(column(model, M::kNumber), (std::vector<std::string>{"2", "1", "3", "4"}));
    EXPECT_EQ(model.cellText(0, M::kType), "Private Call");
    EXPECT_EQ(model.cellText(2, M::kId), "16777215");
    model.sortBy(M::SortKey::Id);
    EXPECT_EQ(column(model, M::kId), (std::vector<std::string>{"10", "20", "30", "16777215"}));
    model.sortBy(M::SortKey::Type);
    EXPECT_EQ(column(model, M::kName),
              (std::vector<std::string>{"Alpha", "Bravo", "Delta", "Charlie"}));
    model.sortBy(M::SortKey::Name, true);
    EXPECT_EQ(column(model, M::kName),
              (std::vector<std::string>{"Delta", "Charlie", "Bravo", "Alpha"}));
}

TEST_F(ContactListModelTest, ANewImageShowsEveryContactWithoutBlanks) {
    // A new image counts all 800 slots as in use; only the first is named.
    M model(doc_, lang_);
    ASSERT_EQ(model.rowCount(), 800);
    EXPECT_FALSE(model.canAdd());
    for (int r = 0; r < model.rowCount(); ++r) {
        EXPECT_FALSE(model.cellText(r, M::kName).empty()) << r;
    }
    // Unnamed slots show their 1-based slot number in parentheses, so slot 1 reads "(2)". With all
    // 800 slots counted as in use, canAdd is false.
    EXPECT_EQ(model.cellText(model.rowOfSlot(1), M::kName), "(2)");
    EXPECT_EQ(model.cellText(model.rowOfSlot(0), M::kName), "Contact 1");
}

// A duplicate name is refused and leaves "Charlie" in place. Renaming it to "Aaron" moves it to
// row 0, the selection follows its slot, and an empty name then gives the default "Contact 1".
TEST_F(ContactListModelTest, RenameKeepsNamesUniqueAndMovesTheRow) {
    makeContacts({{"Bravo", kCallTypeGroup, 1}, {"Charlie", kCallTypeGroup, 2}});
    M model(doc_, lang_);
    model.selectRow(1);
    EXPECT_EQ(model.setCellText(1, M::kName, "Bravo").messageKey, "IDS_NAME_EXIST");
    EXPECT_EQ(contacts().at(1).name(), "Charlie");

    const ChangeResult renamed = model.setCellText(1, M::kName, "Aaron");
    EXPECT_FALSE(renamed.refused);
    EXPECT_TRUE(renamed.refreshes(ViewKind::ChannelEdit));
    EXPECT_TRUE(renamed.refreshes(ViewKind::RxGroupList));
    EXPECT_EQ(model.cellText(0, M::kName), "Aaron");
    EXPECT_EQ(model.selectedRow(), 0);
    EXPECT_EQ(model.selectedSlot(), 1u);
    // The name order table in the image moved too.
    EXPECT_EQ(contacts().slotOfRow(ContactOrder::ByName, 0), 1u);

    EXPECT_FALSE(model.setCellText(0, M::kName, "").refused);
    EXPECT_EQ(contacts().at(1).name(), "Contact 1");
}

// Names are cut to 16 bytes, so the 20-letter ASCII name keeps its first 16.
TEST_F(ContactListModelTest, LongNamesAreCutAsTheFieldHoldsThem) {
    makeContacts({{"A", kCallTypeGroup, 1}});
    M model(doc_, lang_);
    model.setCellText(0, M::kName, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(contacts().at(0).name(), "ABCDEFGHIJKLMNOP");
    // "A" and eight Chinese characters: 17 bytes in the radio's character
    // set; the last character does not fit whole and is left out.
    model.setCellText(0, M::kName,
                      "A\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"
                      "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad");
    // The 15 stored bytes are "A" plus seven 3-byte UTF-8 characters.
    EXPECT_EQ(contacts().at(0).name().size(), 15u);
    EXPECT_EQ(model.cellText(0, M::kName),
              "A\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"
              "\xe4\xb8\xad");
}

// Add takes the lowest ID no group contact uses. Groups hold 1, 2 and 4, and 3 belongs only to a
// private contact, so the new group in slot 4 gets 3 and the group count rises to 4.
TEST_F(ContactListModelTest, AddTakesTheLowestFreeGroupId) {
    makeContacts({{"G1", kCallTypeGroup, 1},
                  {"G2", kCallTypeGroup, 2},
                  {"G4", kCallTypeGroup, 4},
                  {"P3", kCallTypePrivate, 3}});
    M model(doc_, lang_);
    const ChangeResult added = model.add();
    EXPECT_FALSE(added.refused);
    EXPECT_EQ(model.selectedSlot(), 4u);
    EXPECT_EQ(contacts().at(4).callType(), kCallTypeGroup);
    EXPECT_EQ(contacts().at(4).callId(), 3u);
    EXPECT_EQ(contacts().at(4).name(), "Contact 1");
    EXPECT_EQ(contacts().count(), 5u);
    EXPECT_EQ(contacts().groupCount(), 4u);
}

TEST_F(ContactListModelTest, CallIdEntry) {
    makeContacts({{"A", kCallTypeGroup, 1}, {"B", kCallTypeGroup, 2}, {"C", kCallTypePrivate, 5}});
    struct Case {
        const char* text;
        const char* refusal;
        std::uint32_t stored;
    };
    // Accepted IDs run from 1 to 16776415. 16776416, 0 and non-digits are out of range, and 2 is
    // already a group's ID. The cases share one image, so "" sees group IDs 16776415 and 2 in use
    // and picks the lowest free one, 1.
    const Case cases[] = {
        {"16776416", "IDS_CALLID_OutRange", 1},
        {"0", "IDS_CALLID_OutRange", 1},
        {"12x", "IDS_CALLID_OutRange", 1},
        {"2", "IDS_CALLID_EXIST", 1},
        {"5", "", 5},  // a private contact may share it
        {"16776415", "", 16776415},
        {"", "", 1},  // the lowest free group ID
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new model is built for each case, but the image keeps the ID stored by the case
        // before.
        M model(doc_, lang_);
        const int row = model.rowOfSlot(0);
        const ChangeResult result = model.setCellText(row, M::kId, c.text);
        EXPECT_EQ(result.refused, *c.refusal != '\0');
        EXPECT_EQ(result.messageKey, c.refusal);
        EXPECT_EQ(contacts().at(0).callId(), c.stored);
    }
}

// P (private 100) becomes a group while G holds group 100 and G1 holds 1, so the change is kept
// with ID 2 and only a notice is raised. X then becomes the all call, which fixes its ID and makes
// it read-only. A second all call is refused.
TEST_F(ContactListModelTest, CallTypeChanges) {
    makeContacts({{"P", kCallTypePrivate, 100},
                  {"G", kCallTypeGroup, 100},
                  {"G1", kCallTypeGroup, 1},
                  {"X", kCallTypePrivate, 7}});
    M model(doc_, lang_);
    // Private 100 to group while group 100 exists: the lowest free group ID.
    const ChangeResult toGroup = model.chooseType(model.rowOfSlot(0), 1);
    EXPECT_FALSE(toGroup.refused);
    EXPECT_EQ(model.notice(), "IDS_CALLID_EXIST");
    EXPECT_EQ(contacts().at(0).callType(), kCallTypeGroup);
    EXPECT_EQ(contacts().at(0).callId(), 2u);
    EXPECT_EQ(contacts().groupCount(), 3u);

    EXPECT_FALSE(model.chooseType(model.rowOfSlot(3), 2).refused);
    EXPECT_EQ(model.notice(), "");
    EXPECT_EQ(contacts().at(3).callId(), kAllCallId);
    EXPECT_EQ(contacts().allCallCount(), 1u);
    EXPECT_TRUE(model.isReadOnly(model.rowOfSlot(3), M::kId));

    EXPECT_EQ(model.chooseType(model.rowOfSlot(2), 2).messageKey, "IDS_CAN_NOT_SELECT_THIS_ITEM");
    EXPECT_EQ(contacts().at(2).callType(), kCallTypeGroup);

    // Back from the all call: FF FF FF is no private ID.
    EXPECT_FALSE(model.chooseType(model.rowOfSlot(3), 0).refused);
    EXPECT_EQ(contacts().at(3).callId(), 1u);
}

// Deleting A (slot 0, group 10) clears the channel contact that pointed at slot 1. It also removes
// member 10 from the RX list, moving 20 to position 0; the 0 entry ends the list. Deleting B keeps
// 20 because C still carries it, and the last contact cannot be deleted.
TEST_F(ContactListModelTest, DeleteClearsTheReferencesToTheSlot) {
    makeContacts({{"A", kCallTypeGroup, 10}, {"B", kCallTypeGroup, 20}, {"C", kCallTypeGroup, 20}});
    const ChannelRecord ch = ChannelTable(image()).at(0);
    ch.setContact(1);  // contact A
    const RxGroupRecord list = RxGroupTable(image()).at(0);
    list.setMember(0, 10);
    list.setMember(1, 20);
    list.setMember(2, 0);

    M model(doc_, lang_);
    model.selectRow(model.rowOfSlot(0));
    const ChangeResult deleted = model.removeSelected();
    EXPECT_FALSE(deleted.refused);
    EXPECT_TRUE(deleted.refreshes(ViewKind::ChannelEdit));
    EXPECT_TRUE(deleted.refreshes(ViewKind::RxGroupList));
    EXPECT_FALSE(deleted.refreshes(ViewKind::Contact));
    EXPECT_EQ(ch.contact(), 0u);
    EXPECT_EQ(list.memberCount(), 1u);
    EXPECT_EQ(list.member(0), 20u);

    // Deleting B keeps member 20: C carries it too.
    model.selectRow(model.rowOfSlot(1));
    EXPECT_FALSE(model.removeSelected().refused);
    EXPECT_EQ(list.memberCount(), 1u);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.canDelete());
    EXPECT_TRUE(model.removeSelected().refused);
}

// Changing A's group ID from 10 to 11 removes member 10 from the RX list, leaving it empty.
TEST_F(ContactListModelTest, ChangingAGroupIdDropsTheOldMember) {
    makeContacts({{"A", kCallTypeGroup, 10}});
    const RxGroupRecord list = RxGroupTable(image()).at(0);
    list.setMember(0, 10);
    list.setMember(1, 0);
    M model(doc_, lang_);
    EXPECT_FALSE(model.setCellText(0, M::kId, "11").refused);
    EXPECT_EQ(list.memberCount(), 0u);
}

}  // namespace
}  // namespace dmrcps::test
