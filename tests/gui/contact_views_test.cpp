/*
 * Drives the DMR contact grid and the receive group list editors through a CDocHub built over a
 * fresh data folder. Each test first fills the contact table with makeContacts, then builds a view
 * and works it with key clicks, in-place editors and buttons. Answers is attached to the hub and
 * records every message box, so a refused edit can be checked by its text. After each step,
 * contact() reads the stored record by slot and cell() reads what the grid shows by row, so the
 * codeplug and the display are both compared.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/rx_groups.h"
#include "editors/contact_view.h"
#include "editors/rx_group_view.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "widgets/add_box.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

using C = ContactListModel;

// One contact to write: its name, its call type constant and its call ID, stored in that order
// into the next free slot.
struct Contact {
    const char* name;
    std::uint8_t type;
    std::uint32_t id;
};

// Exactly `list` in slots 0, 1, ...
void makeContacts(CDocHub& hub, std::initializer_list<Contact> list) {
    // The image is edited directly through table views; nothing reaches the hub until edited() is
    // called below.
    CodeplugImage& image = hub.doc().image();
    const ContactTable table(image);
    // Every slot is cleared first, so nothing from the default image survives past the list. For
    // example, a list of two leaves slots 2 and up unused.
    for (std::size_t k = 0; k < table.capacity(); ++k) {
        table.setInUse(k, false);
    }
    std::size_t k = 0;
    for (const Contact& c : list) {
        // Slot k is marked in use before its name, type and ID are written, so the list's order
        // decides the slot order.
        table.setInUse(k, true);
        table.at(k).setName(c.name, hub.lang());
        table.at(k).setCallType(c.type);
        table.at(k).setCallId(c.id);
        ++k;
    }
    // Runs once, after every slot has been written.
    recountContacts(image);
    // As if the user had made them: one undo step.
    hub.edited();
    // kAllViews reaches every view that is already open. A view built later reads the table when
    // it is constructed.
    hub.notifyTableChanged(CDocHub::kAllViews);
}

// Indexed by codeplug slot, not by grid row. The grid sorts by name, so after slot 1 is renamed
// "Able" it shows in row 0 while this still reads slot 1.
ContactRecord contact(CDocHub& hub, std::size_t k) {
    return ContactTable(hub.doc().image()).at(k);
}

template <typename Editor>
Editor* openCell(CDMRContactView& view, int row, int column) {
    // Setting the current index before edit() keeps the selection on the edited cell. The
    // qobject_cast yields nullptr when the editor is not an Editor, and the tests check for that.
    QTableView* table = view.table();
    const QModelIndex index = view.gridModel()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    return qobject_cast<Editor*>(table->indexWidget(index));
}

// Reads display text through the grid model, so the row is a sorted row and not a slot.
QString cell(CDMRContactView& view, int row, int column) {
    return view.gridModel()->index(row, column).data().toString();
}

// Collects the item texts in display order, so a comparison also checks the order.
QStringList items(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

}  // namespace

class ContactViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test, so the tests never touch the real user settings.
    void initTestCase() { guitest::isolateUserSettings(); }

    void gridEditsNamesTypesAndIds() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        // Bravo goes into slot 0 and Charlie into slot 1. Sorted by name, rows and slots match at
        // the start.
        makeContacts(hub, {{"Bravo", kCallTypeGroup, 2}, {"Charlie", kCallTypePrivate, 3}});
        CDMRContactView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(cell(view, 0, C::kName), QStringLiteral("Bravo"));
        QCOMPARE(view.gridModel()->headerData(C::kType, Qt::Horizontal, Qt::DisplayRole),
                 QVariant(QStringLiteral("Call Type")));

        // From here on, any Qt warning that mentions commitData or closeEditor fails the test.
        // Such a warning shows up when an editor is committed or closed twice.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData|closeEditor")));
        auto* name = openCell<QLineEdit>(view, 1, C::kName);
        QVERIFY(name != nullptr);
        QCOMPARE(name->maxLength(), 16);
        // Renaming Charlie to the name of slot 0 must be refused with IDS_NAME_EXIST, and slot 1
        // must keep its old name.
        name->setText(QStringLiteral("Bravo"));
        QTest::keyClick(name, Qt::Key_Return);
        // QTRY_ waits, because the message can arrive after the key event has returned.
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_NAME_EXIST"));
        QCOMPARE(contact(hub, 1).name(), std::string("Charlie"));

        // A name that sorts first moves the row to the top, and the
        // selection goes with it.
        name = openCell<QLineEdit>(view, 1, C::kName);
        // "Able" sorts before "Bravo", so slot 1 moves to row 0. The following checks therefore
        // read row 0 but slot 1.
        name->setText(QStringLiteral("Able"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(contact(hub, 1).name(), std::string("Able"));
        QTRY_COMPARE(view.table()->currentIndex().row(), 0);
        QCOMPARE(cell(view, 0, C::kName), QStringLiteral("Able"));
        QVERIFY(hub.canUndo());

        auto* id = openCell<QLineEdit>(view, 0, C::kId);
        QVERIFY(id != nullptr);
        // The test expects this ID to be refused with IDS_CALLID_OutRange, so slot 1 keeps ID 3.
        id->setText(QStringLiteral("16776416"));
        QTest::keyClick(id, Qt::Key_Return);
        QTRY_COMPARE(answers.asked.size(), std::size_t{2});
        QCOMPARE(answers.lastText(), hub.text("IDS_CALLID_OutRange"));
        QCOMPARE(contact(hub, 1).callId(), 3u);

        auto* type = openCell<CAddBox>(view, 0, C::kType);
        QVERIFY(type != nullptr);
        // The type editor offers three entries; the cell check below shows that entry 2 is All
        // Call.
        QCOMPARE(type->count(), 3);
        type->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction. The
        // signal is emitted by hand so that the view commits the choice.
        emit type->activated(2);
        QTRY_COMPARE(contact(hub, 1).callType(), kCallTypeAll);
        // Choosing All Call also sets the ID to kAllCallId, and the test expects the ID cell to
        // stop being editable.
        QCOMPARE(contact(hub, 1).callId(), kAllCallId);
        QCOMPARE(cell(view, 0, C::kType), QStringLiteral("All Call"));
        QVERIFY(
            !(view.gridModel()->flags(view.gridModel()->index(0, C::kId)) & Qt::ItemIsEditable));

        // A single undo must restore the type, and the grid text must follow it.
        hub.undo();
        QCOMPARE(contact(hub, 1).callType(), kCallTypePrivate);
        QCOMPARE(cell(view, 0, C::kType), QStringLiteral("Private Call"));
    }

    void keysAddAndDeleteAndHeadersSort() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // A (ID 30) goes into slot 0 and B (ID 10) into slot 1. No Answers is attached, because no
        // message is expected.
        makeContacts(hub, {{"A", kCallTypeGroup, 30}, {"B", kCallTypeGroup, 10}});
        // Channel 0 is pointed at contact 1. The comment on the select below calls this A (slot
        // 0), and after A is deleted the reference reads 0.
        ChannelTable(hub.doc().image()).at(0).setContact(1);
        CDMRContactView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.table()->setFocus();

        // Insert puts the new contact in the first free slot, 2. Its row is found through
        // rowOfSlot, because sorting can place it anywhere.
        QTest::keyClick(view.table(), Qt::Key_Insert);
        QCOMPARE(view.model().rowCount(), 3);
        QVERIFY(ContactTable(hub.doc().image()).isInUse(2));
        QCOMPARE(view.table()->currentIndex().row(), view.model().rowOfSlot(2));

        // Sorted by ascending ID: the new contact shows ID 1, then B has 10 and A has 30, so A
        // lands in row 2.
        view.table()->horizontalHeader()->setSortIndicator(C::kId, Qt::AscendingOrder);
        QCOMPARE(cell(view, 0, C::kId), QStringLiteral("1"));
        QCOMPARE(cell(view, 2, C::kId), QStringLiteral("30"));

        view.table()->selectRow(2);  // A, the channel's contact
        // Deleting A frees slot 0 and clears the channel's reference to it, down to 0.
        QTest::keyClick(view.table(), Qt::Key_Delete);
        QCOMPARE(view.model().rowCount(), 2);
        QVERIFY(!ContactTable(hub.doc().image()).isInUse(0));
        QCOMPARE(ChannelTable(hub.doc().image()).at(0).contact(), 0u);

        view.deleteButton()->click();
        QCOMPARE(view.model().rowCount(), 1);
        // With one contact left, the test expects the delete button to be disabled.
        QVERIFY(!view.deleteButton()->isEnabled());
    }

    void exportAndImportThroughTheButtons() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeContacts(hub, {{"Ops", kCallTypeGroup, 7}, {"Base", kCallTypePrivate, 1001}});
        CDMRContactView view(hub);
        // The upper-case extension checks that the format is chosen without regard to case. The
        // chooser returns this path for both save and open.
        const QString sheet = folder.file(QStringLiteral("contacts.XLSX"));
        QString offered;
        view.setFileChooser([&](bool save, const QString& suggested) {
            // Only save dialogs record their suggestion, so `offered` holds the name proposed by
            // the export.
            offered = save ? suggested : QString();
            return sheet;
        });
        view.exportButton()->click();
        QVERIFY(offered.startsWith(QStringLiteral("Contact-")));
        QVERIFY(offered.endsWith(QStringLiteral(".xlsx")));
        QVERIFY(QFile::exists(sheet));
        QVERIFY(answers.asked.empty());

        // These replace Ops and Base in slots 0 and 1. Other shares ID 7 with Ops.
        makeContacts(hub, {{"Other", kCallTypeGroup, 7}, {"Spare", kCallTypeGroup, 8}});
        // The channel's contact is not in the file: its reference is cleared.
        ChannelTable(hub.doc().image()).at(0).setContact(2);
        // This makes the channel change its own undo step, so the undo below stops here and not
        // before it. The reload then makes the view show the new contents.
        hub.edited();
        view.reload();
        view.importButton()->click();
        QCOMPARE(answers.asked.size(), std::size_t{1});
        // The import shows exactly one message, IDS_IMPORT_DONE formatted with these four numbers.
        // The file's two contacts return to slots 0 and 1, and channel 0's reference to slot 1 is
        // cleared.
        QCOMPARE(answers.lastText(), hub.text("IDS_IMPORT_DONE").arg(2).arg(0).arg(0).arg(1));
        QCOMPARE(contact(hub, 0).name(), std::string("Ops"));
        QCOMPARE(contact(hub, 1).name(), std::string("Base"));
        QCOMPARE(ChannelTable(hub.doc().image()).at(0).contact(), 0u);
        // Base sorts before Ops, so it is row 0.
        QCOMPARE(cell(view, 0, C::kName), QStringLiteral("Base"));

        // One undo step takes the whole import back.
        QVERIFY(hub.undo());
        QCOMPARE(contact(hub, 0).name(), std::string("Other"));
        QCOMPARE(ChannelTable(hub.doc().image()).at(0).contact(), 2u);
        QCOMPARE(cell(view, 0, C::kName), QStringLiteral("Other"));

        // A file that cannot be read: a message, and nothing changes.
        const CodeplugImage before = hub.doc().image();
        view.setFileChooser(
            [&](bool, const QString&) { return folder.file(QStringLiteral("missing.ods")); });
        view.importButton()->click();
        QCOMPARE(answers.asked.size(), std::size_t{2});
        QCOMPARE(answers.asked.back().icon, QMessageBox::Critical);
        QVERIFY(answers.lastText().startsWith(hub.text("IDS_ERR_FILE_READ")));
        QVERIFY(hub.doc().image() == before);

        // Cancelled dialogs do nothing.
        view.setFileChooser([](bool, const QString&) { return QString(); });
        view.importButton()->click();
        view.exportButton()->click();
        QCOMPARE(answers.asked.size(), std::size_t{2});
    }

    void rxGroupListsAndMembers() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        // Only the two group-call contacts are expected in the available list, sorted by name. The
        // private contact is left out.
        makeContacts(hub, {{"TG9", kCallTypeGroup, 9},
                           {"TG1", kCallTypeGroup, 1},
                           {"Person", kCallTypePrivate, 5}});
        CDMRRXGroupListView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.lists()->rowCount(), 1);
        QCOMPARE(view.heading()->text(), QStringLiteral("1: RxGroup 1"));
        QCOMPARE(items(view.available()), (QStringList{"TG1", "TG9"}));
        QVERIFY(!view.outButton()->isEnabled());

        // TG9 (row 1) is added first and TG1 second. Members keep the order they were added in and
        // are stored as call IDs 9 and 1.
        view.available()->setCurrentRow(1);
        view.inButton()->click();
        view.available()->setCurrentRow(0);
        view.inButton()->click();
        QCOMPARE(items(view.members()), (QStringList{"TG9", "TG1"}));
        // `list` is read again after later clicks and shows their effect, so reading it reflects
        // the image as it is now.
        const RxGroupRecord list = RxGroupTable(hub.doc().image()).at(0);
        QCOMPARE(list.member(0), 9u);
        QCOMPARE(list.member(1), 1u);
        QVERIFY(view.upButton()->isEnabled());
        // Up moves the selected member, TG1, to position 0.
        view.upButton()->click();
        QCOMPARE(list.member(0), 1u);
        // With both group contacts in the list, nothing is left to add, so the In button is
        // disabled.
        QVERIFY(!view.inButton()->isEnabled());
        view.outButton()->click();
        QCOMPARE(items(view.members()), (QStringList{"TG9"}));

        view.lists()->setFocus();
        // Insert adds "RxGroup 2", selects it, and starts it with no members.
        QTest::keyClick(view.lists(), Qt::Key_Insert);
        QCOMPARE(view.lists()->rowCount(), 2);
        QCOMPARE(view.heading()->text(), QStringLiteral("2: RxGroup 2"));
        QCOMPARE(view.members()->count(), 0);

        // Renaming in place; a duplicate is refused with the message.
        view.lists()->item(1, RxGroupListModel::kName)->setText(QStringLiteral("RxGroup 1"));
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_NAME_EXIST"));
        QCOMPARE(view.lists()->item(1, RxGroupListModel::kName)->text(),
                 QStringLiteral("RxGroup 2"));
        view.lists()->item(1, RxGroupListModel::kName)->setText(QStringLiteral("Ops"));
        QTRY_COMPARE(RxGroupTable(hub.doc().image()).at(1).name(), std::string("Ops"));
        QCOMPARE(view.heading()->text(), QStringLiteral("2: Ops"));

        // Delete removes the selected list. With one left, the delete button is disabled.
        QTest::keyClick(view.lists(), Qt::Key_Delete);
        QCOMPARE(view.lists()->rowCount(), 1);
        QVERIFY(!view.deleteButton()->isEnabled());
    }
};

QTEST_MAIN(ContactViewsTest)
#include "contact_views_test.moc"
