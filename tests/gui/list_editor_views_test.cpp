/*
 * Widget tests for the encryption key, quick text, DMR emergency and analog emergency list
 * editors, each run against a hub loaded from a fresh data folder. Helpers fill the codeplug with
 * digital channels, open an in-place cell editor in a grid, and read combo box entries and cell
 * texts. Tests drive edits through keys and emitted signals, then check the codeplug image through
 * its table classes, the message boxes recorded by Answers, and the channel editor's combo boxes,
 * which must follow inserts, deletions and renumbering. The last test checks that the main frame
 * opens each editor as the expected widget.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "app/main_frame.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/quick_texts.h"
#include "editors/analog_emergency_view.h"
#include "editors/channel_edit_view.h"
#include "editors/dmr_emergency_view.h"
#include "editors/encrypt_key_view.h"
#include "editors/quick_text_view.h"
#include "editors/record_grid.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/regions.h"
#include "widgets/radio_edit.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

using K = EncryptKeyModel;

// `n` digital channels N1, N2, ... transmitting to a group-call contact.
void makeChannels(CDocHub& hub, std::size_t n) {
    // Contact record 0 is set up as the group contact that setContact(1) below points each channel
    // at.
    CodeplugImage& image = hub.doc().image();
    const ContactTable contacts(image);
    contacts.setInUse(0, true);
    const ContactRecord group(image, 0);
    group.setName("Group", hub.lang());
    group.setCallId(100);
    group.setCallType(4);
    const ChannelTable table(image);
    // The n slots are reset to default channels before the count is raised to expose them.
    table.setCount(1);
    for (std::size_t i = 0; i < n; ++i) {
        resetChannelAtULow(image, i, hub.doc().bandLimits(), hub.lang());
    }
    table.setCount(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ChannelRecord ch = table.at(i);
        ch.setName("N" + std::to_string(i + 1), hub.lang());
        ch.setChannelType(kChannelDigital);
        ch.setContact(1);
    }
    // One notification reaches every view after all records are written.
    hub.notifyTableChanged(CDocHub::kAllViews);
}

// A record view onto channel i of the hub's current image.
ChannelRecord channel(CDocHub& hub, std::size_t i) {
    return ChannelTable(hub.doc().image()).at(i);
}

// Makes the cell current, starts editing it, and returns the editor widget placed in that cell, or
// null if no editor of type Editor is there.
template <typename Editor>
Editor* openCell(QTableView* table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    return qobject_cast<Editor*>(table->indexWidget(index));
}

// The texts of all items of a combo box, in order.
QStringList entries(QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list << box->itemText(i);
    }
    return list;
}

// The display text of one cell, read through the table's model.
QString cell(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

}  // namespace

class ListEditorViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    // With show-keys off the key column shows eight mask characters; editing keeps the key hidden,
    // and typing "12ab" stores "12AB" padded with F to sixteen characters, of which the first
    // eight are shown once keys are revealed.
    void keysAreMaskedUntilShown() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CDMREncryptView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString masked = cell(view.table(), 0, K::kKey);
        // The mask is eight repeats of one character, whatever the key.
        QCOMPARE(masked, QString(8, QChar(0x2022)));
        QVERIFY(!view.showKeysButton()->isChecked());
        // Editing a hidden key: the field keeps it hidden.
        auto* field = openCell<CRadioEdit>(view.table(), 0, K::kKey);
        QVERIFY(field != nullptr);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // Pasting is turned off in the hidden key field.
        QVERIFY(!field->pasteAllowed());
        QCOMPARE(field->maxLength(), 8);
        field->selectAll();
        QTest::keyClicks(field, "12ab");
        QTest::keyClick(field, Qt::Key_Return);
        // Polls until the committed key reaches the image, upper-cased and padded with F.
        QTRY_COMPARE(EncryptionKeyTable(hub.doc().image()).at(0).key(),
                     std::string("12ABFFFFFFFFFFFF"));
        QCOMPARE(cell(view.table(), 0, K::kKey), masked);

        // Revealing keys shows the key text and gives a normal editor; hiding them again brings
        // the mask back.
        view.showKeysButton()->click();
        QCOMPARE(cell(view.table(), 0, K::kKey), QStringLiteral("12ABFFFF"));
        field = openCell<CRadioEdit>(view.table(), 0, K::kKey);
        QVERIFY(field != nullptr);
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        // Escape closes the editor without committing.
        QTest::keyClick(field, Qt::Key_Escape);
        view.showKeysButton()->click();
        QCOMPARE(cell(view.table(), 0, K::kKey), masked);
    }

    // A new row's key ID edited to one already in use, then to zero, is refused each time with its
    // own message, and the record keeps its ID.
    void keyIdRefusalsAreExplained() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CDMREncryptView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.addButton()->click();
        // The added row is record 1, which starts with key ID 2.
        QCOMPARE(view.table()->model()->rowCount(), 2);
        auto* field = openCell<CRadioEdit>(view.table(), 1, K::kKeyId);
        QVERIFY(field != nullptr);
        field->selectAll();
        QTest::keyClicks(field, "1");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_KeyID_Exist"));
        // The refused edit left the ID at 2.
        QCOMPARE(EncryptionKeyTable(hub.doc().image()).at(1).keyId(), 2);
        field = openCell<CRadioEdit>(view.table(), 1, K::kKeyId);
        QVERIFY(field != nullptr);
        field->selectAll();
        // Zero is outside the allowed ID range.
        QTest::keyClicks(field, "0");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(answers.asked.size(), std::size_t{2});
        QCOMPARE(answers.lastText(), hub.text("IDS_KeyID_OutRange"));
        QVERIFY(!answers.lastText().isEmpty());
    }

    // Deleting a key that a channel uses sets that channel's key to 0 and shrinks the channel
    // editor's key list; undo brings back the row and the selection as one step.
    void deletingAKeyUpdatesTheChannelEditor() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 2);
        CDMREncryptView view(hub);
        CDchEditView editor(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Insert on the grid adds a key.
        view.table()->setFocus();
        QTest::keyClick(view.table(), Qt::Key_Insert);
        QCOMPARE(EncryptionKeyTable(hub.doc().image()).count(), std::size_t{2});
        channel(hub, 0).setEncryptionOn(true);
        channel(hub, 0).setEncryptionKey(2);
        // Tells the channel editor that the channel changed, so it rereads the key.
        hub.edited({ViewKind::ChannelEdit});
        auto* keys = qobject_cast<QComboBox*>(editor.control(ChannelField::EncryptionKey));
        QVERIFY(keys != nullptr);
        // Two keys give three entries, with key 2 at index 2.
        QCOMPARE(keys->count(), 3);
        QCOMPARE(keys->currentIndex(), 2);
        // Delete on the grid removes the selected (new) key.
        view.table()->setFocus();
        QTest::keyClick(view.table(), Qt::Key_Delete);
        QCOMPARE(EncryptionKeyTable(hub.doc().image()).count(), std::size_t{1});
        // The channel that used the deleted key falls back to 0.
        QCOMPARE(channel(hub, 0).encryptionKey(), 0U);
        QCOMPARE(keys->count(), 2);
        QCOMPARE(keys->currentIndex(), 0);
        // With one key left, the delete button is disabled.
        QVERIFY(!view.deleteButton()->isEnabled());
        // Undo takes the deletion back as one step.
        QVERIFY(hub.undo());
        QCOMPARE(view.table()->model()->rowCount(), 2);
        QCOMPARE(keys->currentIndex(), 2);
    }

    // Quick texts are edited in their grid cell, limited to 128 characters; a text too long in
    // bytes is refused with a message, and the Delete key removes the selected row.
    void quickTextsAreEditedInPlace() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CDMRQuickTextView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.addButton()->click();
        QCOMPARE(view.table()->model()->rowCount(), 2);
        auto* field = openCell<QLineEdit>(view.table(), 0, QuickTextModel::kText);
        QVERIFY(field != nullptr);
        QCOMPARE(field->maxLength(), 128);
        field->selectAll();
        QTest::keyClicks(field, "On my way");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(QuickTextTable(hub.doc().image()).at(0).text(), std::string("On my way"));
        QCOMPARE(cell(view.table(), 0, 1), QStringLiteral("On my way"));
        // 65 Chinese characters do not fit 128 bytes: refused and explained.
        field = openCell<QLineEdit>(view.table(), 1, QuickTextModel::kText);
        QVERIFY(field != nullptr);
        // 65 characters are under the field's 128-character limit, so the refusal comes only when
        // the text is committed.
        field->setText(QString(65, QChar(0x4E2D)));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_QUICKTEXT_TOO_LONG"));
        QVERIFY(!answers.lastText().isEmpty());
        // The refused row keeps its default text.
        QCOMPARE(cell(view.table(), 1, 1), QStringLiteral("Message 2"));
        view.table()->setFocus();
        view.table()->selectRow(0);
        QTest::keyClick(view.table(), Qt::Key_Delete);
        QCOMPARE(view.table()->model()->rowCount(), 1);
        // After row 0 is deleted, the former second row is first.
        QCOMPARE(cell(view.table(), 0, 1), QStringLiteral("Message 2"));
    }

    // New DMR systems get titles from row number and name; the revert channel box is enabled by
    // one alarm type and lists only digital group channels; a silent call-only alarm forces
    // automatic call; deleting a system renumbers a channel's later system reference.
    void dmrSystemsFormAndDeletion() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        makeChannels(hub, 3);
        // N2 becomes analog, so it must be left out of the revert channel list.
        channel(hub, 1).setChannelType(kChannelAnalog);
        CDMREmergencyView view(hub);
        CDchEditView editor(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.addButton()->click();
        view.addButton()->click();
        QCOMPARE(view.table()->model()->rowCount(), 3);
        // The group title is the row number, a colon and the row's name.
        QCOMPARE(view.group()->title(), QStringLiteral("3: ") + cell(view.table(), 2, 1));

        view.table()->selectRow(0);
        QCOMPARE(view.group()->title().left(3), QStringLiteral("1: "));
        QComboBox* type = view.choice(DmrEmergencyField::AlarmType);
        QComboBox* revert = view.choice(DmrEmergencyField::RevertChannel);
        // Disabled until alarm type index 2 is chosen below.
        QVERIFY(!revert->isEnabled());
        type->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), so the signal is emitted by hand to run the
        // view's handler.
        emit type->activated(2);
        QVERIFY(revert->isEnabled());
        // Digital channels with a group contact only: not the analog N2.
        QCOMPARE(entries(revert), (QStringList{hub.text("IDS_Selected"), QStringLiteral("N1"),
                                               QStringLiteral("N3")}));
        revert->setCurrentIndex(2);
        emit revert->activated(2);
        // Entry 2 is N3, which is stored as channel number 3.
        QCOMPARE(DmrEmergencyTable(hub.doc().image()).at(0).revertChannel(), 3U);
        // Silent alarm, call only: the call is forced and its box disabled.
        type->setCurrentIndex(3);
        emit type->activated(3);
        QComboBox* mode = view.choice(DmrEmergencyField::AlarmMode);
        mode->setCurrentIndex(2);
        emit mode->activated(2);
        QVERIFY(view.autoCall()->isChecked());
        QVERIFY(!view.autoCall()->isEnabled());

        // Selects channel 0 so the channel editor shows it.
        hub.selectChannel(0, nullptr);
        channel(hub, 0).setEmergencySystem(3);
        hub.notifyTableChanged(static_cast<int>(ViewKind::ChannelEdit));
        auto* systems = qobject_cast<QComboBox*>(editor.control(ChannelField::EmergencySystem));
        QVERIFY(systems != nullptr);
        // Three systems give four entries, with system 3 at index 3.
        QCOMPARE(systems->count(), 4);
        QCOMPARE(systems->currentIndex(), 3);
        view.table()->selectRow(1);
        view.deleteButton()->click();
        QCOMPARE(view.table()->model()->rowCount(), 2);
        // Deleting system 2 moves the channel's system 3 down to 2, and the editor loses one
        // entry.
        QCOMPARE(channel(hub, 0).emergencySystem(), 2U);
        QCOMPARE(systems->count(), 3);
        QCOMPARE(systems->currentIndex(), 2);
    }

    // The analog view starts with four systems; the alarm ID is enabled only after the alarm type
    // and ID type are chosen; typed hex is upper-cased, and an out-of-range ID is replaced by DEEE
    // on Return, with one message.
    void analogAlarmIdIsHeldInRange() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        makeChannels(hub, 2);
        CEmergencyView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.table()->model()->rowCount(), 4);
        view.table()->selectRow(2);
        QCOMPARE(view.group()->title(), QStringLiteral("3: Emergency 3"));
        QVERIFY(!view.alarmId()->isEnabled());
        QComboBox* type = view.choice(AnalogEmergencyField::AlarmType);
        type->setCurrentIndex(2);
        emit type->activated(2);
        QComboBox* idType = view.choice(AnalogEmergencyField::AlarmIdType);
        idType->setCurrentIndex(1);
        emit idType->activated(1);
        QVERIFY(view.alarmId()->isEnabled());
        // With these choices the local alarm check box is disabled.
        QVERIFY(!view.check(AnalogEmergencyField::LocalAlarm)->isEnabled());

        view.alarmId()->setFocus();
        view.alarmId()->selectAll();
        QTest::keyClicks(view.alarmId(), "f000");
        QCOMPARE(view.alarmId()->text(), QStringLiteral("F000"));
        QTest::keyClick(view.alarmId(), Qt::Key_Return);
        const AnalogEmergencyRecord sys = AnalogEmergencyTable(hub.doc().image()).at(2);
        // "F000" is out of range, so the record and the field both hold DEEE.
        QCOMPARE(sys.emergencyAlarmId(), std::string("DEEE"));
        QCOMPARE(view.alarmId()->text(), QStringLiteral("DEEE"));
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_ALARMID_RANGE"));
        QVERIFY(!answers.lastText().isEmpty());

        // The name cell holds at most 16 characters; committing a new name also updates the group
        // title.
        auto* name = openCell<QLineEdit>(view.table(), 2, 1);
        QVERIFY(name != nullptr);
        QCOMPARE(name->maxLength(), 16);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, "Evacuate");
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(cell(view.table(), 2, 1), QStringLiteral("Evacuate"));
        QCOMPARE(view.group()->title(), QStringLiteral("3: Evacuate"));
    }

    // Each of the four editors opens through the main frame as a sub-window whose widget's object
    // name is its class name.
    void theTreeOpensTheEditors() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CMainFrame frame(hub);
        const std::pair<ViewKind, const char*> kinds[] = {
            {ViewKind::Encrypt, "CDMREncryptView"},
            {ViewKind::QuickText, "CDMRQuickTextView"},
            {ViewKind::DmrEmergency, "CDMREmergencyView"},
            {ViewKind::Emergency, "CEmergencyView"},
        };
        for (const auto& [kind, name] : kinds) {
            QMdiSubWindow* window = frame.openView(kind);
            QVERIFY(window != nullptr);
            QCOMPARE(window->widget()->objectName(), QString::fromLatin1(name));
        }
    }
};

QTEST_MAIN(ListEditorViewsTest)
#include "list_editor_views_test.moc"
