/*
 * Drives the zone and scan list editors through their real widgets over a CDocHub, then reads the
 * codeplug image back to check that each click or key press landed there. The helpers in the
 * anonymous namespace write channels and zone members straight into the image, read member and
 * entry lists back as plain numbers, and collect the texts of one grid column. Each test builds
 * its own DataFolder, AppSettings and hub. Where the editor may raise a message, an Answers object
 * attached to the hub collects it in asked and lastText. Some tests open several views on one hub
 * to check that a change made in one view shows in the others.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include "app/commands.h"
#include "app/main_frame.h"
#include "codeplug/channels.h"
#include "codeplug/scan_lists.h"
#include "codeplug/zones.h"
#include "editors/channel_edit_view.h"
#include "editors/channel_list_view.h"
#include "editors/member_grids_view.h"
#include "editors/scan_view.h"
#include "editors/zone_view.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "widgets/span_edit.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

using F = ScanField;

// `n` channels named N1, N2, ... at 438.1xxxx MHz.
void makeChannels(CDocHub& hub, std::size_t n) {
    // Every one of the n slots is reset before the count is raised to n, so the new records start
    // from reset contents and not from whatever the image held.
    CodeplugImage& image = hub.doc().image();
    const ChannelTable table(image);
    table.setCount(1);
    for (std::size_t i = 0; i < n; ++i) {
        resetChannelAtULow(image, i, hub.doc().bandLimits(), hub.lang());
    }
    table.setCount(n);
    for (std::size_t i = 0; i < n; ++i) {
        table.at(i).setName("N" + std::to_string(i + 1), hub.lang());
        // For i = 2 this gives 10000 + 50 = 10050, so N3 gets "438.10050". Rx and Tx share the
        // same text.
        const std::string f = "438." + std::to_string(10000 + 25 * i);
        table.at(i).setRxFrequency(f);
        table.at(i).setTxFrequency(f);
    }
}

// The count is written before the members. Members are channel numbers counted from 1, as the
// checks below show: N3 is stored as 3.
void setZoneMembers(CDocHub& hub, std::size_t z, ZoneList list, const std::vector<long>& members) {
    const ZoneRecord zone = ZoneTable(hub.doc().image()).at(z);
    zone.setMemberCount(list, static_cast<long>(members.size()));
    for (std::size_t m = 0; m < members.size(); ++m) {
        zone.setMember(list, m, members[m]);
    }
}

// Reads back as unsigned numbers so the tests can compare against vector literals.
std::vector<unsigned> zoneMembers(CDocHub& hub, std::size_t z, ZoneList list) {
    const ZoneRecord zone = ZoneTable(hub.doc().image()).at(z);
    std::vector<unsigned> members;
    for (std::size_t m = 0; m < zone.memberCount(list); ++m) {
        members.push_back(zone.member(list, m));
    }
    return members;
}

// Entry 0 is included. The scan grid shows it as the selected-channel row, ahead of the member
// channels.
std::vector<unsigned> scanEntries(CDocHub& hub, std::size_t i) {
    const ScanListRecord list = ScanListTable(hub.doc().image()).at(i);
    std::vector<unsigned> entries;
    for (std::size_t k = 0; k < list.entryCount(); ++k) {
        entries.push_back(list.entry(k));
    }
    return entries;
}

// Reads the model's display data and not the painted cells, so a check does not depend on whether
// the widget has been drawn.
QStringList rows(QTableView* table, int column = 0) {
    QStringList texts;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        texts << table->model()->index(r, column).data().toString();
    }
    return texts;
}

// Makes `row` the current row of a grid the way a click does.
void pick(QTableView* table, int row) {
    // Focus comes first so that the key clicks sent afterwards reach this grid.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
}

}  // namespace

class ZoneScanViewsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once, before the first test slot, so every slot below uses the
    // isolated settings.
    void initTestCase() { guitest::isolateUserSettings(); }

    void zoneMembersByButtonAndKey() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeChannels(hub, 5);
        CZoneView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        MemberGridsPanel* a = view.panel(ZoneList::A);
        // A fresh document's first zone already holds channel 1, in list A and, as checked later,
        // in list B. That leaves N2 to N5 available.
        QCOMPARE(rows(a->memberTable()), QStringList{"N1"});
        QCOMPARE(rows(a->availableTable()), (QStringList{"N2", "N3", "N4", "N5"}));
        QCOMPARE(a->memberTable()->model()->headerData(0, Qt::Horizontal).toString(),
                 hub.text("IDS_ALIAS"));
        // With nothing picked in the available grid, the add button stays disabled.
        QVERIFY(!a->addButton()->isEnabled());

        // Pick N3 and press "->".
        pick(a->availableTable(), 1);
        QVERIFY(a->addButton()->isEnabled());
        QTest::mouseClick(a->addButton(), Qt::LeftButton);
        // Row 1 of the available grid is N3 because N1 is already a member. Adding it makes list A
        // {1, 3}.
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), (std::vector<unsigned>{1, 3}));
        QCOMPARE(rows(a->memberTable()), (QStringList{"N1", "N3"}));
        // Insert adds the channel that took the row: N4.
        a->availableTable()->setFocus();
        QTest::keyClick(a->availableTable(), Qt::Key_Insert);
        // List B is unchanged: the two lists keep separate members.
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), (std::vector<unsigned>{1, 3, 4}));
        QCOMPARE(zoneMembers(hub, 0, ZoneList::B), (std::vector<unsigned>{1}));

        // Tab from the channels reaches "->", the enabled button.
        a->availableTable()->setFocus();
        QTest::keyClick(a->availableTable(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a->addButton());

        // Ctrl+Down moves the first member down; Ctrl+Up back.
        pick(a->memberTable(), 0);
        // Row 0 cannot move up, so the up button is off while the remove button is on.
        QVERIFY(a->removeButton()->isEnabled());
        QVERIFY(!a->upButton()->isEnabled());
        // Ctrl+Down swaps the member with the next one, and the current row follows it to row 1.
        QTest::keyClick(a->memberTable(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), (std::vector<unsigned>{3, 1, 4}));
        QCOMPARE(a->memberTable()->currentIndex().row(), 1);
        QVERIFY(a->upButton()->isEnabled());
        // The down button moves it once more, to the end, where down becomes disabled.
        QTest::mouseClick(a->downButton(), Qt::LeftButton);
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), (std::vector<unsigned>{3, 4, 1}));
        QVERIFY(!a->downButton()->isEnabled());
        QTest::keyClick(a->memberTable(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), (std::vector<unsigned>{3, 1, 4}));

        // Delete removes members down to the last one, which stays.
        a->memberTable()->setFocus();
        // Two deletes take members 1 and 4 and leave only 3.
        QTest::keyClick(a->memberTable(), Qt::Key_Delete);
        QTest::keyClick(a->memberTable(), Qt::Key_Delete);
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), std::vector<unsigned>{3});
        QVERIFY(!a->removeButton()->isEnabled());
        // No message has been raised up to this point.
        QVERIFY(answers.asked.empty());
        // Delete on the only remaining member raises exactly one message and leaves the list as it
        // was. The remove button was already disabled.
        QTest::keyClick(a->memberTable(), Qt::Key_Delete);
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_ZONE_LAST_MEMBER"));
        // If both texts were empty the comparison above would still pass, so the text must also be
        // non-empty.
        QVERIFY(!answers.lastText().isEmpty());
        QCOMPARE(zoneMembers(hub, 0, ZoneList::A), std::vector<unsigned>{3});
    }

    void zonesAreAddedRenamedAndDeleted() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeChannels(hub, 3);
        CZoneView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // The Enter that closes the name field does not open it again.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("editing failed")));
        // The document starts with one zone, and Delete is off. The Insert key and the add button
        // below each add one zone, giving three.
        QVERIFY(!view.deleteButton()->isEnabled());
        QCOMPARE(view.addButton()->text(), hub.resource(CZoneView::kAddId));
        QCOMPARE(view.zoneTable()->model()->headerData(1, Qt::Horizontal).toString(),
                 hub.item("Zone_List", 1));

        // Insert in the zone grid adds a zone; it is selected.
        view.zoneTable()->setFocus();
        QTest::keyClick(view.zoneTable(), Qt::Key_Insert);
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        QCOMPARE(ZoneTable(hub.doc().image()).count(), std::size_t{3});
        // selected() counts from 0 while the heading counts from 1, so index 2 shows as "3: Zone
        // 3".
        QCOMPARE(view.model().selected(), std::size_t{2});
        QCOMPARE(view.heading()->text(), QStringLiteral("3: Zone 3"));
        QVERIFY(view.deleteButton()->isEnabled());

        // Enter opens the name field; a duplicate name is refused.
        view.zoneTable()->setFocus();
        // Return starts editing the name cell. The widget that gets focus is a QLineEdit capped at
        // 16 characters.
        QTest::keyClick(view.zoneTable(), Qt::Key_Return);
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(name != nullptr);
        QCOMPARE(name->maxLength(), 16);
        name->setText(QStringLiteral("Zone 1"));
        QTest::keyClick(name, Qt::Key_Return);
        // QTRY_COMPARE spins the event loop until the count matches, because the commit need not
        // finish inside keyClick. "Zone 1" already exists, so zone index 2 keeps "Zone 3".
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_NAME_EXIST"));
        QCOMPARE(ZoneTable(hub.doc().image()).at(2).name(), std::string("Zone 3"));

        view.zoneTable()->setFocus();
        QTest::keyClick(view.zoneTable(), Qt::Key_Return);
        name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(name != nullptr);
        name->setText(QStringLiteral("Base"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(ZoneTable(hub.doc().image()).at(2).name(), std::string("Base"));
        QCOMPARE(view.heading()->text(), QStringLiteral("3: Base"));

        // Picking zone 1 shows its lists; Delete removes it.
        pick(view.zoneTable(), 0);
        QCOMPARE(view.heading()->text(), QStringLiteral("1: Zone 1"));
        // Deleting zone 0 leaves two zones. The names are in column 1, and the selection stays on
        // row 0, which now holds Zone 2.
        QTest::keyClick(view.zoneTable(), Qt::Key_Delete);
        QCOMPARE(ZoneTable(hub.doc().image()).count(), std::size_t{2});
        QCOMPARE(rows(view.zoneTable(), 1), (QStringList{"Zone 2", "Base"}));
        QCOMPARE(view.heading()->text(), QStringLiteral("1: Zone 2"));
    }

    void aDeletedChannelReachesTheOpenZoneAndScanViews() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 8);
        // Zone 0's list B gets channels 2, 3 and 5.
        setZoneMembers(hub, 0, ZoneList::B, {2, 3, 5});
        const ScanListRecord list = ScanListTable(hub.doc().image()).at(0);
        // Four entries: entry 0 keeps its value and shows as the selected-channel row, and entries
        // 1 to 3 point at channels 1, 3 and 4.
        list.setEntryCount(4);
        for (const auto& [k, v] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 4}}) {
            list.setEntry(static_cast<std::size_t>(k), static_cast<unsigned>(v));
        }
        // Priority 1 points at member channel 4, which the combo shows as N4.
        list.setPriority1Mode(kPriorityMember);
        list.setPriorityChannel1(4);
        // Announces the direct image writes to the hub before any view is built.
        hub.notifyTableChanged(CDocHub::kAllViews);
        CDchView channels(hub);
        CZoneView zones(hub);
        CScanView scans(hub);
        MemberGridsPanel* b = zones.panel(ZoneList::B);
        QCOMPARE(rows(b->memberTable()), (QStringList{"N2", "N3", "N5"}));
        QCOMPARE(rows(scans.panel()->memberTable()),
                 (QStringList{hub.text("IDS_SelectedChannel"), "N1", "N3", "N4"}));
        auto* priority1 = qobject_cast<QComboBox*>(scans.control(F::Priority1));
        QCOMPARE(priority1->currentText(), QStringLiteral("N4"));

        // Delete channel 3 in the channel grid.
        channels.table()->selectRow(2);
        QTest::mouseClick(channels.deleteButton(), Qt::LeftButton);
        // Deleting channel 3 removes it from zone B and shifts higher channel numbers down by one:
        // {2, 3, 5} becomes {2, 4}. The grid still shows N5 because each name moves with its
        // record.
        QCOMPARE(zoneMembers(hub, 0, ZoneList::B), (std::vector<unsigned>{2, 4}));
        QCOMPARE(rows(b->memberTable()), (QStringList{"N2", "N5"}));
        QCOMPARE(rows(b->availableTable()), (QStringList{"N1", "N4", "N6", "N7", "N8"}));
        // Entries 1, 3, 4 lose the 3, the 4 becomes 3, and the count drops from 4 to 3.
        QCOMPARE(scanEntries(hub, 0), (std::vector<unsigned>{1, 1, 3}));
        QCOMPARE(rows(scans.panel()->memberTable()),
                 (QStringList{hub.text("IDS_SelectedChannel"), "N1", "N4"}));
        QCOMPARE(priority1->currentText(), QStringLiteral("N4"));
        // The stored priority channel is renumbered from 4 to 3 while the combo still reads N4,
        // because it names the same channel.
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).priorityChannel1(), 3U);

        // A renamed channel shows its new name in both.
        channels.table()->selectRow(3);
        auto* model = channels.gridModel();
        // The rename goes through the list model's setData, and the zone grid picks it up without
        // any explicit refresh.
        QVERIFY(model->setData(model->index(3, ChannelListModel::kName), QStringLiteral("Base"),
                               Qt::EditRole));
        QCOMPARE(rows(b->memberTable()), (QStringList{"N2", "Base"}));
    }

    void zoneDeletionIsUndone() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 4);
        const ZoneTable table(hub.doc().image());
        // Three zones, each reset before it is named Z1 to Z3.
        table.setCount(3);
        for (std::size_t z = 0; z < 3; ++z) {
            resetZone(hub.doc().image(), z, hub.lang());
            table.at(z).setName("Z" + std::to_string(z + 1), hub.lang());
        }
        // Zone index 1, list A, holds 4 then 2. The order is kept.
        setZoneMembers(hub, 1, ZoneList::A, {4, 2});
        hub.replaceImage(hub.doc().image());  // where the history starts
        // Snapshot that the image must equal again after the undo.
        const CodeplugImage before = hub.doc().image();
        CMainFrame frame(hub);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* view = qobject_cast<CZoneView*>(frame.openView(ViewKind::Zone)->widget());
        QVERIFY(view != nullptr);
        QAction* undo = frame.action(command::kEditUndo);
        // Undo starts disabled because replaceImage began the history at this image.
        QVERIFY(!undo->isEnabled());

        pick(view->zoneTable(), 0);
        // Deleting Z1 makes Z2 the current zone, so list A now shows Z2's members N4 and N2.
        QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
        QCOMPARE(table.count(), std::size_t{2});
        QCOMPARE(rows(view->zoneTable(), 1), (QStringList{"Z2", "Z3"}));
        QCOMPARE(rows(view->panel(ZoneList::A)->memberTable()), (QStringList{"N4", "N2"}));
        QVERIFY(undo->isEnabled());

        view->zoneTable()->setFocus();
        // Ctrl+Z is sent to the frame window. One undo restores the snapshot and uses up the only
        // history step, so undo is off again.
        QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(hub.doc().image() == before);
        QCOMPARE(rows(view->zoneTable(), 1), (QStringList{"Z1", "Z2", "Z3"}));
        QVERIFY(!undo->isEnabled());

        // The scan list editor opens from the tree in place of a stand-in.
        auto* scan = qobject_cast<CScanView*>(frame.openView(ViewKind::Scan)->widget());
        // The cast succeeds only if the tree opens a CScanView.
        QVERIFY(scan != nullptr);
    }

    void scanListEndToEnd() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeChannels(hub, 20);
        // Channel 2 (N2) becomes digital. The member type mask checks below depend on this.
        ChannelTable(hub.doc().image()).at(1).setChannelType(kChannelDigital);
        CScanView view(hub);
        // A channel editor on the same hub, used at the end to check its scan list choice.
        CDchEditView editor(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        MemberGridsPanel* panel = view.panel();
        // A fresh scan list has only the selected-channel row.
        QCOMPARE(rows(panel->memberTable()), QStringList{hub.text("IDS_SelectedChannel")});
        QCOMPARE(view.caption(F::DwellTime)->text(),
                 hub.resource(CScanView::captionId(F::DwellTime)));

        // Fifteen members by Insert; the sixteenth entry disables "->".
        pick(panel->availableTable(), 0);
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(panel->availableTable(), Qt::Key_Insert);
        }
        // Fifteen inserts from row 0 add N1 to N15. With the selected-channel entry that makes 16
        // entries, which disables the add button. One more Insert reports IDS_SCAN_FULL and adds
        // nothing.
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).entryCount(), 16U);
        // The mask follows where the digital N2 sits: 0x0004 with it at entry 2, and 0x0002 once
        // it moves to entry 1 below.
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).memberTypeMask(), 0x0004);
        QVERIFY(!panel->addButton()->isEnabled());
        QTest::keyClick(panel->availableTable(), Qt::Key_Insert);
        QCOMPARE(answers.lastText(), hub.text("IDS_SCAN_FULL"));
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).entryCount(), 16U);

        // The selected channel row stays.
        pick(panel->memberTable(), 0);
        // Row 0 is the selected-channel entry. The button stays off, and Delete answers with a
        // message instead of removing the row.
        QVERIFY(!panel->removeButton()->isEnabled());
        QTest::keyClick(panel->memberTable(), Qt::Key_Delete);
        QCOMPARE(answers.lastText(), hub.text("IDS_SCAN_SELECTED_ROW"));
        pick(panel->memberTable(), 2);  // N2, digital
        QTest::keyClick(panel->memberTable(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(scanEntries(hub, 0)[1], 2U);
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).memberTypeMask(), 0x0002);

        // Priority channel 1 on the selected channel leaves it out of list 2.
        auto* p1 = qobject_cast<QComboBox*>(view.control(F::Priority1));
        auto* p2 = qobject_cast<QComboBox*>(view.control(F::Priority2));
        // Priority 2 stays disabled until priority 1 has a choice.
        QVERIFY(!p2->isEnabled());
        p1->setCurrentIndex(1);
        // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
        // emits it by hand.
        emit p1->activated(1);
        QVERIFY(p2->isEnabled());
        // Index 1 of priority 1 is the selected channel. Choosing it leaves that choice out of
        // priority 2, whose index 1 is then N2, the first member after the move.
        QCOMPARE(p2->itemText(1), QStringLiteral("N2"));
        QCOMPARE(p2->findText(hub.text("IDS_SelectedChannel")), -1);

        // Transmit mode 2 enables the designated channel.
        auto* mode = qobject_cast<QComboBox*>(view.control(F::ScanTxMode));
        auto* designated = qobject_cast<QComboBox*>(view.control(F::DesignatedChannel));
        QVERIFY(!designated->isEnabled());
        mode->setCurrentIndex(2);
        emit mode->activated(2);
        QVERIFY(designated->isEnabled());
        designated->setCurrentIndex(4);
        emit designated->activated(4);
        // Combo index 4 is stored as 5, one more than the index.
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).designatedTxChannel(), 5U);

        // The dwell time steps by half a second.
        auto* dwell = qobject_cast<CSpanEdit*>(view.control(F::DwellTime));
        // One step up from the shown value 30 is stored as 7 in the image.
        QCOMPARE(dwell->value(), 30);
        dwell->step(kSpinUp);
        QCOMPARE(ScanListTable(hub.doc().image()).at(0).dwellTime(), 7U);

        auto* talkback = qobject_cast<QCheckBox*>(view.control(F::Talkback));
        // Talkback is on for this list at the start, and one click clears it in the image.
        QVERIFY(talkback->isChecked());
        talkback->click();
        QVERIFY(!ScanListTable(hub.doc().image()).at(0).talkback());

        // A new list, deleted again: the channel editor's scan list choice
        // follows.
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        QCOMPARE(ScanListTable(hub.doc().image()).count(), std::size_t{2});
        // The second list gets the default name Scan2.
        QCOMPARE(view.heading()->text(), QStringLiteral("2: Scan2"));
        auto* scanList = qobject_cast<QComboBox*>(editor.control(ChannelField::ScanList));
        // The channel editor's combo has one more item than there are scan lists: 3 items for 2
        // lists here, 2 items for 1 list after the delete.
        QCOMPARE(scanList->count(), 3);
        // Channel 1 is pointed at list 2, the one about to be deleted, so the reset to 0 can be
        // checked.
        ChannelTable(hub.doc().image()).at(0).setScanList(2);
        view.listTable()->setFocus();
        QTest::keyClick(view.listTable(), Qt::Key_Delete);
        QCOMPARE(ScanListTable(hub.doc().image()).count(), std::size_t{1});
        QCOMPARE(ChannelTable(hub.doc().image()).at(0).scanList(), 0U);
        QCOMPARE(scanList->count(), 2);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ZoneScanViewsTest)
#include "zone_scan_views_test.moc"
