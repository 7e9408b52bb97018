/*
 * Qt tests for the channel list grid (CDchView) and the channel editor (CDchEditView), which share
 * one CDocHub. Each slot builds its own data folder, settings and hub, then seeds channels with
 * makeChannels. It drives the widgets by keys, mouse clicks or emitted signals and checks three
 * things: the stored channel, the grid cells and the editor's controls. An edit made in one view
 * must reach the other through the hub. Slots that use CMainFrame also check undo and redo,
 * printing, window placement and the tabbed mode.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "app/commands.h"
#include "app/main_frame.h"
#include "codeplug/channels.h"
#include "codeplug/zones.h"
#include "editors/channel_edit_view.h"
#include "editors/channel_list_view.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/regions.h"
#include "widgets/add_box.h"
#include "widgets/code_box.h"
#include "widgets/freq_edit.h"
#include "widgets/printable.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

using F = ChannelField;
using L = ChannelListModel;

// `n` channels named N1, N2, ... at 438.1xxxx MHz, with zone 1 list A
// holding `members`.
void makeChannels(CDocHub& hub, std::size_t n, std::vector<long> members = {1}) {
    // Sets the count to 1 while resetting each of the n records to the U low defaults, and only
    // then raises it to n. Names and frequencies are then written over those defaults. Zone 1 list
    // A gets the given 1-based channel numbers as members.
    CodeplugImage& image = hub.doc().image();
    const ChannelTable table(image);
    table.setCount(1);
    for (std::size_t i = 0; i < n; ++i) {
        resetChannelAtULow(image, i, hub.doc().bandLimits(), hub.lang());
    }
    table.setCount(n);
    for (std::size_t i = 0; i < n; ++i) {
        table.at(i).setName("N" + std::to_string(i + 1), hub.lang());
        // The frequency for row i is "438." followed by 10000 + 25·i: row 1 gives 438.10025 and
        // row 29 gives 438.10725. The text keeps five decimals while 10000 + 25·i has five digits.
        const std::string f = "438." + std::to_string(10000 + 25 * i);
        table.at(i).setRxFrequency(f);
        table.at(i).setTxFrequency(f);
    }
    const ZoneRecord zone = ZoneTable(image).at(0);
    zone.setMemberCount(ZoneList::A, static_cast<long>(members.size()));
    for (std::size_t m = 0; m < members.size(); ++m) {
        zone.setMember(ZoneList::A, m, members[m]);
    }
    // Tells every view that the table changed, so views that are already open reload.
    hub.notifyTableChanged(CDocHub::kAllViews);
}

// Reads back zone 1 list A as the stored member numbers, in their stored order.
std::vector<unsigned> zoneMembers(CDocHub& hub) {
    const ZoneRecord zone = ZoneTable(hub.doc().image()).at(0);
    std::vector<unsigned> members;
    for (std::size_t m = 0; m < zone.memberCount(ZoneList::A); ++m) {
        members.push_back(zone.member(ZoneList::A, m));
    }
    return members;
}

// Opens the cell's input field in the grid and returns it.
template <typename Editor>
Editor* openCell(CDchView& view, int row, int column) {
    // Makes the cell current and starts editing it. The editor widget is then found at that index;
    // the cast gives nullptr when the widget is of another type, which the callers check.
    QTableView* table = view.table();
    const QModelIndex index = view.gridModel()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    return qobject_cast<Editor*>(table->indexWidget(index));
}

ChannelRecord channel(CDocHub& hub, std::size_t i) {
    return ChannelTable(hub.doc().image()).at(i);
}

}  // namespace

class ChannelViewsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before every other slot.
    void initTestCase() { guitest::isolateUserSettings(); }

    void editingAFrequencyInTheGridReachesTheEditor() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 3);
        CDchView list(hub);
        CDchEditView editor(hub);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // The grid commits a cell once: the field leaves Enter to it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData|closeEditor")));
        // Between the bands: U low (400 MHz with the test models).
        auto* freq = openCell<CFreqEdit>(list, 1, L::kRxFrequency);
        QVERIFY(freq != nullptr);
        // The field opens on the stored value, fully selected, so typed keys replace it.
        QCOMPARE(freq->text(), QStringLiteral("438.10025"));
        QVERIFY(freq->hasSelectedText());
        QTest::keyClicks(freq, "300.00000");
        QTest::keyClick(freq, Qt::Key_Return);
        // QTRY_COMPARE waits for the commit that follows Return. The 300 MHz typed lies between
        // the bands and is stored as the U low limit.
        QTRY_COMPARE(channel(hub, 1).rxFrequency(), std::string("400.00000"));
        QCOMPARE(list.gridModel()->index(1, L::kRxFrequency).data().toString(),
                 QStringLiteral("400.00000"));
        // The editor turned to the edited channel and shows the new value.
        QCOMPARE(editor.channelIndex(), std::size_t{1});
        // The editor was turned to row 1 by the grid's edit alone.
        QCOMPARE(qobject_cast<QLineEdit*>(editor.control(F::RxFrequency))->text(),
                 QStringLiteral("400.00000"));
        // The talk-around check box follows: the frequencies now differ.
        QVERIFY(editor.control(F::TalkAround)->isEnabled());
    }

    void aReplacedValueIsNamedInTheStatusNotice() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 3);
        QStringList notices;
        // Collects each status notice that the hub sends, so the test can count replacements.
        connect(&hub, &CDocHub::notice, &hub, [&notices](const QString& m) { notices << m; });
        CDchView list(hub);
        CDchEditView editor(hub);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // The grid: 300 MHz lies between the bands and is stored as U low.
        auto* freq = openCell<CFreqEdit>(list, 1, L::kRxFrequency);
        QVERIFY(freq != nullptr);
        QTest::keyClicks(freq, "300");
        QTest::keyClick(freq, Qt::Key_Return);
        QTRY_COMPARE(notices.size(), 1);
        // The notice names both the typed text and the stored text.
        QVERIFY(notices[0].startsWith(QStringLiteral("Typed \"300\", stored \"400.00000\".")));
        QVERIFY(notices[0].contains(hub.text("IDS_REPLACED_FREQ")));

        // The same value written otherwise is no replacement.
        freq = openCell<CFreqEdit>(list, 2, L::kRxFrequency);
        QTest::keyClicks(freq, "438.1");
        QTest::keyClick(freq, Qt::Key_Return);
        // "438.1" is stored as 438.10000; only the written form changed, so no second notice is
        // added.
        QTRY_COMPARE(channel(hub, 2).rxFrequency(), std::string("438.10000"));
        QCOMPARE(notices.size(), 1);

        // The editor's field.
        editor.show();
        // The editor's field sends the same notice as the grid's cell.
        auto* field = qobject_cast<QLineEdit*>(editor.control(F::TxFrequency));
        field->selectAll();
        QTest::keyClicks(field, "300");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(notices.size(), 2);
        QVERIFY(notices[1].startsWith(QStringLiteral("Typed \"300\", stored \"400.00000\".")));
    }

    void theGridWorksFromTheKeyboard() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        // Attaches Answers to the hub before any view exists.
        answers.attach(hub);
        makeChannels(hub, 30);
        CDchView list(hub);
        QSignalSpy requested(&list, &CDchView::editorRequested);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTableView* table = list.table();
        // Tab navigation inside the table is off, so Tab moves focus out of the grid, as the last
        // check below shows.
        QVERIFY(!table->tabKeyNavigation());
        for (QWidget* w : std::initializer_list<QWidget*>{list.firstButton(), list.nextButton(),
                                                          list.addButton(), list.deleteButton()}) {
            QVERIFY(w->focusPolicy() & Qt::TabFocus);
        }
        // The frequency headers name their unit.
        QVERIFY(list.gridModel()
                    ->headerData(L::kRxFrequency, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .endsWith(QStringLiteral("(MHz)")));
        for (int c = 0; c < L::kColumnCount; ++c) {
            // Each column is at least as wide as its header needs.
            QVERIFY(table->columnWidth(c) >= table->horizontalHeader()->sectionSizeHint(c));
        }

        table->setFocus();
        table->setCurrentIndex(list.gridModel()->index(2, L::kOpen));
        // Return, Space and F2 on the Open column each ask for the editor once, with the current
        // row, 2.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_F2}) {
            QTest::keyClick(table, key);
        }
        QCOMPARE(requested.count(), 3);
        QCOMPARE(requested.at(0).at(0).toInt(), 2);

        QTest::keyClick(table, Qt::Key_PageDown, Qt::ControlModifier);
        // With 30 channels, Ctrl+PageDown reaches the second page. pageControls shows 25 rows to a
        // page.
        QCOMPARE(list.model().page(), 1);
        QTest::keyClick(table, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(list.model().page(), 0);

        // Insert adds one channel (30 to 31) and Delete removes the current one again.
        QTest::keyClick(table, Qt::Key_Insert);
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{31});
        table->setCurrentIndex(list.gridModel()->index(0, L::kName));
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{30});

        // Tab leaves the grid.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY(!table->hasFocus());
    }

    void editingAFrequencyInTheEditorReachesTheGrid() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 30);
        CDchView list(hub);
        CDchEditView editor(hub);
        // Channel 27 lies on the second page (rows 25 to 49), so the grid turns to page 1 and
        // shows that channel in row 27 − 25 = 2.
        hub.selectChannel(27, nullptr);
        QCOMPARE(editor.channelIndex(), std::size_t{27});
        QCOMPARE(list.model().page(), 1);

        auto* tx = qobject_cast<CFreqEdit*>(editor.control(F::TxFrequency));
        QVERIFY(tx != nullptr);
        tx->selectAll();
        QTest::keyClicks(tx, "600");
        QTest::keyClick(tx, Qt::Key_Return);
        // Above U high (480 MHz with the test models).
        QCOMPARE(channel(hub, 27).txFrequency(), std::string("480.00000"));
        QCOMPARE(tx->text(), QStringLiteral("480.00000"));
        QCOMPARE(list.gridModel()->index(2, L::kTxFrequency).data().toString(),
                 QStringLiteral("480.00000"));
    }

    void choosingADecodeToneSetsBothTones() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 2);
        CDchEditView editor(hub);
        auto* decode = qobject_cast<CCodeBox*>(editor.control(F::DecodeTone));
        auto* encode = qobject_cast<CCodeBox*>(editor.control(F::EncodeTone));
        QVERIFY(decode != nullptr && encode != nullptr);
        // A new channel has no decode tone, and analog channels leave the field enabled.
        QCOMPARE(decode->codeText(), QStringLiteral("None"));
        QVERIFY(decode->isEnabled());

        const int tone = decode->findText(QStringLiteral("67.0"));
        QVERIFY(tone > 0);
        decode->setCurrentIndex(tone);
        // setCurrentIndex does not emit activated, which only a user's choice raises, so the test
        // emits it to act as that choice.
        emit decode->activated(tone);
        // While the encode tone is None, choosing a decode tone sets the encode tone to the same
        // value.
        QCOMPARE(channel(hub, 0).rxTone(), std::string("67.0"));
        QCOMPARE(channel(hub, 0).txTone(), std::string("67.0"));
        QCOMPARE(encode->codeText(), QStringLiteral("67.0"));

        // With an encode tone set, the decode tone changes alone.
        const int dcs = decode->findText(QStringLiteral("D023N"));
        decode->setCurrentIndex(dcs);
        emit decode->activated(dcs);
        QCOMPARE(channel(hub, 0).rxTone(), std::string("D023N"));
        QCOMPARE(channel(hub, 0).txTone(), std::string("67.0"));

        // Digital: the tones stay, their fields are disabled.
        auto* type = qobject_cast<QComboBox*>(editor.control(F::ChannelType));
        // Index 1 of the type list is the digital type. The tone fields and the bandwidth are
        // disabled, the colour code is enabled, and the stored tones stay as they were.
        type->setCurrentIndex(1);
        emit type->activated(1);
        QVERIFY(!decode->isEnabled());
        QVERIFY(!editor.control(F::Bandwidth)->isEnabled());
        QVERIFY(editor.control(F::ColourCode)->isEnabled());
        QCOMPARE(decode->codeText(), QStringLiteral("D023N"));
    }

    void renamingToADuplicateIsRefusedWithTheMessage() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeChannels(hub, 3);
        CDchView list(hub);
        CDchEditView editor(hub);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        auto* name = openCell<QLineEdit>(list, 2, L::kName);
        QVERIFY(name != nullptr);
        // The name cell takes at most 10 characters.
        QCOMPARE(name->maxLength(), 10);
        name->setText(QStringLiteral("N1"));
        // The grid commits a field after the field has seen its Enter key.
        QTest::keyClick(name, Qt::Key_Return);
        // Renaming N3 to N1 shows the name-exists message once and keeps N3 in the image and in
        // the grid.
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.asked[0].text, hub.text("IDS_NAME_EXIST"));
        QVERIFY(!answers.asked[0].text.isEmpty());
        QCOMPARE(channel(hub, 2).name(), std::string("N3"));
        QCOMPARE(list.gridModel()->index(2, L::kName).data().toString(), QStringLiteral("N3"));

        // The editor refuses it the same way and shows the stored name again.
        auto* alias = qobject_cast<QLineEdit*>(editor.control(F::Name));
        alias->setText(QStringLiteral("N2"));
        // Emitting editingFinished acts as leaving the field. The editor shows channel 0, so after
        // the refusal its field goes back to N1.
        emit alias->editingFinished();
        QCOMPARE(answers.asked.size(), std::size_t{2});
        QCOMPARE(answers.lastText(), hub.text("IDS_NAME_EXIST"));
        QCOMPARE(alias->text(), QStringLiteral("N1"));

        // A new name is taken and reaches the grid.
        alias->setText(QStringLiteral("Base"));
        emit alias->editingFinished();
        // No new question was asked for a free name.
        QCOMPARE(answers.asked.size(), std::size_t{2});
        QCOMPARE(channel(hub, 0).name(), std::string("Base"));
        QCOMPARE(list.gridModel()->index(0, L::kName).data().toString(), QStringLiteral("Base"));
    }

    void addingAndDeletingRenumbersTheZoneMembers() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 10, {5, 7, 10});
        CDchView list(hub);
        CDchEditView editor(hub);
        // Records every table-changed notice with the kind of view it names.
        QSignalSpy changed(&hub, &CDocHub::tableChanged);

        QVERIFY(list.addButton()->isEnabled());
        QTest::mouseClick(list.addButton(), Qt::LeftButton);
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{11});
        // The new channel is the last one, index 10, and both the grid and the editor select it.
        QCOMPARE(list.model().selected(), std::size_t{10});
        QCOMPARE(editor.channelIndex(), std::size_t{10});
        // The editor's selector lists the 11 channels plus 2 more entries.
        QCOMPARE(qobject_cast<QComboBox*>(editor.control(F::Selector))->count(), 11 + 2);
        QList<int> kinds;
        for (const auto& args : changed) {
            kinds << args.at(0).toInt();
        }
        // Adding a channel also tells the zone and scan views.
        QVERIFY(kinds.contains(static_cast<int>(ViewKind::Zone)));
        QVERIFY(kinds.contains(static_cast<int>(ViewKind::Scan)));

        // Delete channel 5.
        list.table()->selectRow(4);
        QCOMPARE(list.model().selected(), std::size_t{4});
        changed.clear();
        QTest::mouseClick(list.deleteButton(), Qt::LeftButton);
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{10});
        // Members {5, 7, 10} become {6, 9}: 5 is removed and the numbers after it move down by
        // one.
        QCOMPARE(zoneMembers(hub), (std::vector<unsigned>{6, 9}));
        QCOMPARE(list.gridModel()->index(4, L::kName).data().toString(), QStringLiteral("N6"));
        QCOMPARE(list.gridModel()->rowCount(), 10);
        kinds.clear();
        for (const auto& args : changed) {
            kinds << args.at(0).toInt();
        }
        QVERIFY(kinds.contains(static_cast<int>(ViewKind::Zone)));
        QVERIFY(kinds.contains(static_cast<int>(ViewKind::ChannelEdit)));
        QCOMPARE(editor.channelIndex(), std::size_t{4});
        // The selector shows the number and then the name, so the channel now fifth reads "5: N6".
        QCOMPARE(qobject_cast<QComboBox*>(editor.control(F::Selector))->currentText(),
                 QStringLiteral("5: N6"));

        // Down to one channel: Delete is disabled.
        while (ChannelTable(hub.doc().image()).count() > 1) {
            QTest::mouseClick(list.deleteButton(), Qt::LeftButton);
        }
        // Once one channel is left, Delete is disabled, and the zone still holds member 1.
        QVERIFY(!list.deleteButton()->isEnabled());
        QCOMPARE(zoneMembers(hub), (std::vector<unsigned>{1}));
    }

    void deletingIsUndoneAndRedoneFromTheEditMenu() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 10, {5, 7, 10});
        // Replacing the image with itself starts the undo history here, so the seeding is not
        // undoable and both actions start disabled.
        hub.replaceImage(hub.doc().image());  // where the history starts
        const CodeplugImage before = hub.doc().image();
        CMainFrame frame(hub);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // openView returns the MDI subwindow; its widget is the grid.
        auto* list = qobject_cast<CDchView*>(frame.openView(ViewKind::ChannelList)->widget());
        QVERIFY(list != nullptr);
        QAction* undo = frame.action(command::kEditUndo);
        QAction* redo = frame.action(command::kEditRedo);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        list->table()->selectRow(4);
        QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
        const CodeplugImage deleted = hub.doc().image();
        QCOMPARE(zoneMembers(hub), (std::vector<unsigned>{6, 9}));
        QVERIFY(undo->isEnabled());

        // Ctrl+Z: the channel, its name and the zone members come back.
        list->table()->setFocus();
        // Ctrl+Z gives back the image exactly as it was before the delete, zone members included.
        // Undo is then disabled, because one step was recorded.
        QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(hub.doc().image() == before);
        QCOMPARE(zoneMembers(hub), (std::vector<unsigned>{5, 7, 10}));
        QCOMPARE(list->gridModel()->rowCount(), 10);
        QCOMPARE(list->gridModel()->index(4, L::kName).data().toString(), QStringLiteral("N5"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());

        QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
        // Ctrl+Y restores the exact image left after the delete.
        QVERIFY(hub.doc().image() == deleted);
        QCOMPARE(list->gridModel()->index(4, L::kName).data().toString(), QStringLiteral("N6"));

        // A new edit after an undo leaves nothing to redo.
        undo->trigger();
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{11});
        QVERIFY(!redo->isEnabled());
        QVERIFY(undo->isEnabled());

        // A new image starts a history of its own.
        hub.newDocument();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }

    void pageControls() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 60);
        CDchView list(hub);
        // 60 channels at 25 to a page make 3 pages; the second page starts with channel number 26.
        QCOMPARE(list.pageTotal()->text(), QStringLiteral("/3"));
        QCOMPARE(list.pageField()->text(), QStringLiteral("1"));
        QVERIFY(!list.firstButton()->isEnabled());
        QVERIFY(!list.previousButton()->isEnabled());
        QTest::mouseClick(list.nextButton(), Qt::LeftButton);
        QCOMPARE(list.pageField()->text(), QStringLiteral("2"));
        QCOMPARE(list.gridModel()->index(0, L::kNumber).data().toString(), QStringLiteral("26"));
        list.pageField()->setText(QStringLiteral("9"));
        QTest::keyClick(list.pageField(), Qt::Key_Return);
        // Page 9 is out of range and is clamped to the last page, 3, which shows the remaining 60
        // − 50 = 10 rows with the first row current.
        QCOMPARE(list.pageField()->text(), QStringLiteral("3"));
        QCOMPARE(list.gridModel()->rowCount(), 10);
        QVERIFY(!list.nextButton()->isEnabled());
        QVERIFY(!list.lastButton()->isEnabled());
        QCOMPARE(list.table()->currentIndex().row(), 0);
        QTest::mouseClick(list.firstButton(), Qt::LeftButton);
        QCOMPARE(list.model().page(), 0);
        // Leaving the page field turns the page too.
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.pageField()->setFocus();
        list.pageField()->setText(QStringLiteral("2"));
        // Moving focus away from the page field commits the page typed in it.
        list.table()->setFocus();
        QCOMPARE(list.model().page(), 1);
        // Titles and labels from the language file.
        QCOMPARE(list.gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 hub.item("DCH_GRID_COL", 1));
        QCOMPARE(list.addButton()->text(), hub.resource(CDchView::kAddId));
    }

    void rxOnlyCellsAreGreyAndReadOnly() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 2);
        CDchView list(hub);
        CDchEditView editor(hub);
        hub.selectChannel(1, nullptr);
        auto* rxOnly = qobject_cast<QCheckBox*>(editor.control(F::RxOnly));
        // Clicking Rx Only makes the transmit side of that channel read-only in the editor and in
        // the grid. Its transmit frequency and power cells lose ItemIsEditable and get a
        // background, while row 0 keeps none.
        rxOnly->click();
        QVERIFY(channel(hub, 1).rxOnly());
        QVERIFY(!editor.control(F::TxFrequency)->isEnabled());
        ChannelGridModel* grid = list.gridModel();
        QVERIFY(!(grid->flags(grid->index(1, L::kTxFrequency)) & Qt::ItemIsEditable));
        QVERIFY(!(grid->flags(grid->index(1, L::kPower)) & Qt::ItemIsEditable));
        QVERIFY(grid->flags(grid->index(1, L::kRxFrequency)) & Qt::ItemIsEditable);
        QVERIFY(grid->index(1, L::kPower).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid->index(0, L::kPower).data(Qt::BackgroundRole).isValid());
    }

    void theTypeColumnChangesTheEditorsFields() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 2);
        CDchView list(hub);
        CDchEditView editor(hub);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The type cell opens a CAddBox on item 0 of "Channel Type". Choosing item 1 makes the
        // channel digital, which the grid and the editor both show.
        auto* box = openCell<CAddBox>(list, 0, L::kType);
        QVERIFY(box != nullptr);
        QCOMPARE(box->currentText(), hub.item("Channel Type", 0));
        box->setCurrentIndex(1);
        emit box->activated(1);
        QCOMPARE(channel(hub, 0).channelType(), kChannelDigital);
        QCOMPARE(list.gridModel()->index(0, L::kType).data().toString(),
                 hub.item("Channel Type", 1));
        QVERIFY(editor.control(F::ColourCode)->isEnabled());
        QVERIFY(!editor.control(F::DecodeTone)->isEnabled());
    }

    void theOpenColumnOpensTheEditorOnTheChannel() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // Starts the undo history before seeding, as in the undo slot.
        hub.replaceImage(hub.doc().image());
        makeChannels(hub, 5);
        CMainFrame frame(hub);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QMdiSubWindow* window = frame.openView(ViewKind::ChannelList);
        auto* list = qobject_cast<CDchView*>(window->widget());
        QVERIFY(list != nullptr);
        QSignalSpy requested(list, &CDchView::editorRequested);
        // openEditor emits editorRequested, and the frame answers by opening the editor window on
        // channel 3, named N4.
        list->openEditor(3);
        QCOMPARE(requested.count(), 1);
        QMdiSubWindow* edit = frame.openWindow(ViewKind::ChannelEdit);
        QVERIFY(edit != nullptr);
        auto* editor = qobject_cast<CDchEditView*>(edit->widget());
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->channelIndex(), std::size_t{3});
        QCOMPARE(qobject_cast<QLineEdit*>(editor->control(F::Name))->text(), QStringLiteral("N4"));
    }

    void printingGivesTheWholeContentAsATable() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        hub.replaceImage(hub.doc().image());
        makeChannels(hub, 30);
        CMainFrame frame(hub);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.openView(ViewKind::First);
        // The first view has nothing to print, so Print is disabled there.
        QVERIFY(!frame.action(command::kFilePrint)->isEnabled());  // nothing to print there

        frame.openView(ViewKind::ChannelList);
        QVERIFY(frame.action(command::kFilePrint)->isEnabled());
        const PrintTable list = frame.activePrintable()->printTable();
        // The printed table covers both pages, 30 rows, not only the visible page. Row 29 has the
        // frequency 10000 + 25·29 = 10725 after the decimal point.
        QCOMPARE(list.rows.size(), std::size_t{30});  // both pages, not the visible rows
        QCOMPARE(list.headers.size(), 7);
        QVERIFY(list.headers[L::kRxFrequency].endsWith(QStringLiteral("(MHz)")));
        QCOMPARE(list.rows[29][L::kName], QStringLiteral("N30"));
        QCOMPARE(list.rows[29][L::kRxFrequency], QStringLiteral("438.10725"));

        // To a PDF file, through Qt's print support.
        const QString pdf = folder.file(QStringLiteral("list.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printTable(list, printer);
        // A PDF file starts with "%PDF", which shows that printTable wrote one.
        QVERIFY(readBytes(pdf).startsWith("%PDF"));

        frame.openView(ViewKind::ChannelEdit);
        const PrintTable edit = frame.activePrintable()->printTable();
        // The editor prints label and value pairs; the row whose label is "Channel Alias" holds
        // the name of channel 0.
        const auto row = std::find_if(edit.rows.begin(), edit.rows.end(), [](const QStringList& r) {
            return r.value(0) == QStringLiteral("Channel Alias");
        });
        QVERIFY(row != edit.rows.end());
        QCOMPARE(row->value(1), QStringLiteral("N1"));
        QVERIFY(edit.rows.size() > 20);

        frame.openView(ViewKind::Information);
        const PrintTable info = frame.activePrintable()->printTable();
        // The information view lists the band from the U low to the U high limit seen above.
        QVERIFY(std::any_of(info.rows.begin(), info.rows.end(), [](const QStringList& r) {
            return r.value(1) == QStringLiteral("400-480MHz");
        }));
    }

    void editorWindowsFitTheScreenAndStayInSight() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        hub.replaceImage(hub.doc().image());
        makeChannels(hub, 5);
        CMainFrame frame(hub);
        frame.resize(1280, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QMdiArea* area = frame.mdiArea();

        // The editor opened from the grid does not cover it.
        QMdiSubWindow* list = frame.openView(ViewKind::ChannelList);
        qobject_cast<CDchView*>(list->widget())->openEditor(0);
        QMdiSubWindow* edit = frame.openWindow(ViewKind::ChannelEdit);
        QVERIFY(edit != nullptr);
        // The editor opens at a place other than the grid's top left, and wholly inside the MDI
        // viewport.
        QVERIFY(edit->geometry().topLeft() != list->geometry().topLeft());
        const QRect inside(QPoint(), area->viewport()->size());
        QVERIFY(inside.contains(edit->geometry()));

        // Maximised in a 1280x800 window, the form needs no horizontal scrolling.
        edit->showMaximized();
        auto* scroll = edit->widget()->findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        // QTRY_VERIFY waits for the layout that follows maximising before it checks the scroll
        // bar.
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
        // Lists are as wide as their longest entry (to a limit).
        auto* contact = qobject_cast<QComboBox*>(
            qobject_cast<CDchEditView*>(edit->widget())->control(F::Contact));
        int longest = 0;
        for (int i = 0; i < contact->count(); ++i) {
            longest =
                std::max(longest, contact->fontMetrics().horizontalAdvance(contact->itemText(i)));
        }
        // Each list box is as wide as its widest item's text or, when that is wider, at least 300
        // − 24 = 276 pixels.
        QVERIFY(contact->width() >= std::min(longest, 300 - 24));
        edit->showNormal();

        // Tile keeps every window inside the area.
        frame.openView(ViewKind::Information);
        area->tileSubWindows();
        for (QMdiSubWindow* w : area->subWindowList()) {
            QVERIFY2(inside.contains(w->geometry()), qPrintable(w->windowTitle()));
        }

        // Tabbed windows, remembered for the next start.
        frame.action(command::kViewTabbed)->trigger();
        QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
        CMainFrame next(hub);
        QVERIFY(next.tabbedWindows());
        next.setTabbedWindows(false);
    }

    void formCaptionsAndFeatureFields() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CodeplugImage image = hub.doc().image();
        // Clearing these capability bits hides the DTMF field and its caption, while the GPS bit
        // keeps the GPS field visible.
        image.setU8(regions::kTreeCapabilityBits, 0x00);      // no DTMF system
        image.setU8(regions::kTreeCapabilityBits + 3, 0x02);  // a GPS system
        hub.replaceImage(image);
        CDchEditView editor(hub);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.caption(F::Name)->text(), hub.resource(CDchEditView::captionId(F::Name)));
        QCOMPARE(editor.caption(F::Name)->text(), QStringLiteral("Channel Alias"));
        QCOMPARE(qobject_cast<QCheckBox*>(editor.control(F::Vox))->text(), QStringLiteral("VOX"));
        QVERIFY(!editor.control(F::DtmfSystem)->isVisible());
        QVERIFY(!editor.caption(F::DtmfSystem)->isVisible());
        QVERIFY(editor.control(F::GpsSystem)->isVisible());
        // Every field of the form has a caption of its own in the file.
        for (std::size_t i = 0; i < kChannelFieldCount; ++i) {
            const auto field = static_cast<ChannelField>(i);
            QVERIFY(!hub.resource(CDchEditView::captionId(field)).isEmpty());
        }
        // VFO B: no name, the step enabled, the transmit frequency follows.
        hub.selectChannel(static_cast<int>(kVfoB), nullptr);
        QCOMPARE(editor.channelIndex(), kVfoB);
        QVERIFY(!editor.control(F::Name)->isEnabled());
        QVERIFY(editor.control(F::FrequencyStep)->isEnabled());
        QVERIFY(!editor.control(F::TxFrequency)->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc file is included because
// this .cpp declares a Q_OBJECT class.
QTEST_MAIN(ChannelViewsTest)
#include "channel_views_test.moc"
