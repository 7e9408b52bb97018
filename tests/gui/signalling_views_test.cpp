/*
 * Qt Test cases for the signalling forms: DTMF systems and phone list, two-tone systems and lists,
 * personalities, and signalling configuration. Each test makes its own hub from a temporary data
 * folder, drives the forms through keys, clicks and grid cell editors, and reads the resulting
 * bytes or records back from the hub's image. Offsets come from the regions helpers. An Answers
 * object attached to the hub records refusal messages so their text can be compared. Some tests
 * keep two views open on one hub, edit through one, and check that the other follows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "codeplug/dtmf.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "codeplug/two_tone.h"
#include "document/upkeep.h"
#include "editors/dtmf_views.h"
#include "editors/personality_views.h"
#include "editors/two_tone_views.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/regions.h"
#include "widgets/radio_edit.h"
#include "widgets/span_edit.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

// Types `text` into a spin field and presses Enter.
void typeInto(CSpanEdit* spin, const char* text) {
    // Focus and select-all make the typed text replace the whole value. Return then commits it.
    spin->setFocus();
    spin->field()->selectAll();
    QTest::keyClicks(spin->field(), text);
    QTest::keyClick(spin, Qt::Key_Return);
}

void choose(QComboBox* box, int entry) {
    // setCurrentIndex alone does not emit activated, the signal the forms react to, so it is
    // emitted here by hand.
    box->setCurrentIndex(entry);
    emit box->activated(entry);
}

// Opens the input field of a grid cell and returns it.
template <typename Editor>
Editor* openCell(QTableWidget* table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    // The cell is made current before edit() so the grid opens its editor there.
    table->setCurrentIndex(index);
    table->edit(index);
    // indexWidget returns the open editor for the cell. The result is null when no editor opened,
    // for example on a cell that is not editable, or when the editor is not an Editor.
    return qobject_cast<Editor*>(table->indexWidget(index));
}

QStringList columnTexts(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Each row is expected to have an item in the column, since the item is used without a
        // null check.
        texts << table->item(row, column)->text();
    }
    return texts;
}

}  // namespace

class SignallingViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void dtmfSystemsFromTheKeyboard() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CDtmfEncodeSystemView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Offsets below are relative to DTMF system 0.
        const std::size_t at = regions::dtmfSystemOffset(0);

        typeInto(view.timing(DtmfTiming::DigitDuration), "3010");
        QCOMPARE(hub.doc().image().u8(at + 0x11), std::uint8_t{149});
        // 3010 falls between the field's steps, so it is shown as 3000 and stored as the byte 149.
        QCOMPARE(view.timing(DtmfTiming::DigitDuration)->value(), 3000);
        QVERIFY(hub.canUndo());

        view.code(false)->setFocus();
        view.code(false)->selectAll();
        // The lower-case p is taken as P, and the x is refused by the field.
        QTest::keyClicks(view.code(false), "12p3x");  // the field takes no x
        QTest::keyClick(view.code(false), Qt::Key_Return);
        QCOMPARE(DtmfSystemTable(hub.doc().image()).at(0).accessCode(), std::string("12P3"));

        // Entry 2 of the de-access button combo is stored as button P2.
        choose(view.button(true), 2);
        QCOMPARE(DtmfSystemTable(hub.doc().image()).at(0).deaccessCodeButton(), DtmfButton::P2);

        // Insert adds until four exist; Delete removes the selected one.
        QTableWidget* grid = view.list()->table();
        grid->setFocus();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(grid, Qt::Key_Insert);
        }
        QCOMPARE(grid->rowCount(), 4);
        // Insert stops at four systems, and Add is disabled once four exist.
        QVERIFY(!view.list()->addButton()->isEnabled());
        QCOMPARE(view.group()->title(), QStringLiteral("4: Phone System 4"));
        grid->setCurrentCell(1, 1);
        QCOMPARE(view.model().selected(), std::size_t{1});
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(columnTexts(grid, 1),
                 QStringList({"Phone System 1", "Phone System 3", "Phone System 4"}));
        // After deleting row 1 the selection moves to the row that followed it, now the second, so
        // the group shows "Phone System 3" numbered 2.
        QCOMPARE(view.group()->title(), QStringLiteral("2: Phone System 3"));
        QVERIFY(view.list()->addButton()->isEnabled());

        // The phone list button does not open a window itself. It asks the hub, which emits
        // viewRequested with the PhoneList kind.
        QSignalSpy requested(&hub, &CDocHub::viewRequested);
        view.phoneListButton()->click();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested[0][0].toInt(), static_cast<int>(ViewKind::PhoneList));
    }

    void renamingASystemInTheGridRefusesADuplicate() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CDtmfEncodeSystemView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.list()->addButton()->click();
        auto* name = openCell<QLineEdit>(view.list()->table(), 1, 1);
        QVERIFY(name != nullptr);
        // Names are capped at 16 characters by the cell editor.
        QCOMPARE(name->maxLength(), 16);
        name->setText(QStringLiteral("Phone System 1"));
        QTest::keyClick(name, Qt::Key_Return);
        // The duplicate check runs after the editor commits, so the message is waited for.
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_NAME_EXIST"));
        // The refused name is dropped and the cell keeps the second system's name.
        QCOMPARE(view.list()->table()->item(1, 1)->text(), QStringLiteral("Phone System 2"));
    }

    void phoneListEditsInPlace() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CPhoneListView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.table()->horizontalHeaderItem(2)->text(), QStringLiteral("Phone Number"));
        view.table()->setFocus();
        QTest::keyClick(view.table(), Qt::Key_Insert);
        QCOMPARE(view.table()->rowCount(), 2);
        QCOMPARE(view.table()->item(1, 1)->text(), QStringLiteral("Phone 2"));

        auto* number = openCell<CRadioEdit>(view.table(), 1, PhoneListModel::kPhone);
        QVERIFY(number != nullptr);
        QCOMPARE(number->maxLength(), 16);
        number->selectAll();
        // The p becomes P and # is dropped, so "5P7" is stored.
        QTest::keyClicks(number, "5p#7");
        QTest::keyClick(number, Qt::Key_Return);
        QTRY_COMPARE(PhoneListTable(hub.doc().image()).at(1).number(), std::string("5P7"));
        QCOMPARE(view.table()->item(1, PhoneListModel::kPhone)->text(), QStringLiteral("5P7"));

        view.table()->setCurrentCell(0, 1);
        QTest::keyClick(view.table(), Qt::Key_Delete);
        QCOMPARE(view.table()->rowCount(), 1);
        QCOMPARE(view.table()->item(0, 1)->text(), QStringLiteral("Phone 2"));
        // Deleting row 0 leaves one row, and Delete is disabled at one row.
        QVERIFY(!view.deleteButton()->isEnabled());
    }

    void twoToneSystemDecodesAndSharedTimes() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        C2TSystemView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Offsets below are relative to two-tone system 0.
        const std::size_t at = regions::twoToneSystemOffset(0);

        // Decode 4 already uses format 9: decode 1 keeps its own.
        choose(view.format(0), 9);
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_Can_not_select_this_item"));
        // The refused format leaves decode 1 on its previous entry, 1, and its byte unchanged.
        QCOMPARE(view.format(0)->currentIndex(), 1);
        QCOMPARE(hub.doc().image().u8(at + 0x31), std::uint8_t{1});

        choose(view.format(1), 0);
        // Format 0 for decode 2 disables its call type and reply controls and stores 0.
        QVERIFY(!view.callType(1)->isEnabled());
        QVERIFY(!view.reply(1)->isEnabled());
        QCOMPARE(hub.doc().image().u8(at + 0x35), std::uint8_t{0});

        QVERIFY(!view.idleReply()->isEnabled());
        view.reply(0)->click();
        // The idle reply control is enabled only once a decode's reply is on.
        QVERIFY(view.idleReply()->isEnabled());

        typeInto(view.time(TwoToneTime::PoliteWait), "3.0");
        // "3.0" is stored as the byte 150 and shown as 30.
        QCOMPARE(hub.doc().image().u8(at + 0x25), std::uint8_t{150});
        QCOMPARE(view.time(TwoToneTime::PoliteWait)->value(), 30);
        QCOMPARE(view.time(TwoToneTime::Interval)->value(), 20);

        typeInto(view.time(TwoToneTime::LongTone), "10.0");
        QCOMPARE(hub.doc().image().u8(at + 0x24), std::uint8_t{250});
        typeInto(view.tone(0), "500");
        // Tones are held as 16-bit little-endian values in tenths of a hertz: "500" is stored as
        // 5000, just as "321.7" becomes 3217 further down.
        QCOMPARE(hub.doc().image().u16le(at + 0x27), std::uint16_t{5000});
    }

    void deletingASystemReachesTheOpenList() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        C2TSystemView systems(hub);
        C2TListView list(hub);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Two adds give three systems, so the list's system combo offers three entries.
        systems.list()->addButton()->click();
        systems.list()->addButton()->click();
        list.addButton()->click();
        auto* box = openCell<QComboBox>(list.table(), 1, TwoToneListModel::kSystem);
        QVERIFY(box != nullptr);
        QCOMPARE(box->count(), 3);
        choose(box, 2);
        // The list cell updates after the combo's editor commits, hence the retried checks.
        QTRY_COMPARE(TwoToneListTable(hub.doc().image()).at(1).twoToneSystem(), 2U);
        QTRY_COMPARE(list.table()->item(1, TwoToneListModel::kSystem)->text(),
                     QStringLiteral("2Tone System 3"));

        systems.list()->table()->setCurrentCell(1, 1);
        systems.list()->deleteButton()->click();
        // Deleting system 2 (row 1) renumbers the list's reference from 2 to 1, so it still names
        // "2Tone System 3".
        QCOMPARE(TwoToneListTable(hub.doc().image()).at(1).twoToneSystem(), 1U);
        QCOMPARE(list.table()->item(1, TwoToneListModel::kSystem)->text(),
                 QStringLiteral("2Tone System 3"));

        // A single tone has no second tone to edit.
        auto* format = openCell<QComboBox>(list.table(), 0, TwoToneListModel::kFormat);
        QVERIFY(format != nullptr);
        // Format entry 1 is a single tone, so the second tone cell loses its editable flag.
        choose(format, 1);
        QTRY_VERIFY(
            !(list.table()->item(0, TwoToneListModel::kSecondTone)->flags() & Qt::ItemIsEditable));
        // With the cell not editable no editor opens, and openCell returns null.
        QVERIFY(openCell<CSpanEdit>(list.table(), 0, TwoToneListModel::kSecondTone) == nullptr);

        auto* tone = openCell<CSpanEdit>(list.table(), 1, TwoToneListModel::kFirstTone);
        QVERIFY(tone != nullptr);
        tone->field()->selectAll();
        QTest::keyClicks(tone->field(), "321.7");
        QTest::keyClick(tone->field(), Qt::Key_Return);
        QTRY_COMPARE(TwoToneListTable(hub.doc().image()).at(1).firstToneFrequency(), 3217U);
    }

    void deletingATelegramOrCodeSystemUpdatesAnOpenPersonalityView() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CodeplugImage& image = hub.doc().image();
        // Five telegrams and five code systems are added, so the combos have entries to point past
        // the ones deleted below.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(addEncoderTelegram(image));
            QVERIFY(addCodeSystem(image));
        }
        CPersonalityView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        choose(view.choice(PersonalityField::KeyUpTelegram), 4);  // telegram 5
        choose(view.choice(PersonalityField::CodeSystem), 3);
        // Combo position 4 is stored as telegram number 5, one more than the position.
        QCOMPARE(PersonalityTable(image).at(0).pttKeyUpEncodeTelegram(), 5U);

        // The telegram window deletes telegram 3 and announces it.
        hub.edited(deleteEntry(image, DeletableList::EncoderTelegrams, 2, hub.doc().bandLimits(),
                               hub.lang()));
        // Deleting telegram 3 (index 2) moves telegram 5 to position 3. Passing the deletion's
        // result to hub.edited lets the open personality view reread its choices.
        QCOMPARE(view.choice(PersonalityField::KeyUpTelegram)->currentIndex(), 3);
        hub.edited(
            deleteEntry(image, DeletableList::CodeSystems, 0, hub.doc().bandLimits(), hub.lang()));
        // Deleting the first code system moves the chosen entry from position 3 to 2.
        QCOMPARE(view.choice(PersonalityField::CodeSystem)->currentIndex(), 2);
    }

    void personalityDecodersFollowTheDecodeDefinitions() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CodeplugImage& image = hub.doc().image();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(addDecodeDefinition(image));
        }
        // Definition 1 gets code system 1, which is what makes its decoder box refuse below.
        DecodeDefinitionTable(image).at(1).setCodeSystem(1);
        CPersonalityView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.decoder(3)->isEnabled());
        // After three definitions are added, the fourth decoder box is enabled and the fifth is
        // not.
        QVERIFY(!view.decoder(4)->isEnabled());
        view.decoder(0)->click();
        view.decoder(1)->click();
        QCOMPARE(answers.lastText(), hub.text("IDS_DECODE_CODE_SYSTEM"));
        QVERIFY(!view.decoder(1)->isChecked());
        // Only decoder 0 was kept, so the stored mask is bit 0 alone, the value 1.
        QCOMPARE(PersonalityTable(image).at(0).decoderDefinitions(), std::uint16_t{1});

        view.list()->addButton()->click();
        // The added personality is selected at once and the group is titled with its number and
        // name.
        QCOMPARE(view.group()->title(), QStringLiteral("2: Personality 2"));
        QCOMPARE(view.list()->table()->rowCount(), 2);
    }

    void signallingConfigurationStoresTheChoices() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CSignalingConfigurationView view(hub);
        QCOMPARE(view.choice(SignallingField::SequenceTimeout)->currentText(),
                 QStringLiteral("500"));
        choose(view.choice(SignallingField::SequenceTimeout), 0);
        choose(view.choice(SignallingField::CarrierDetectWait), 0);
        // Entry 0 of the sequence timeout stores 1 at the start of the block, while entry 0 of the
        // carrier detect wait stores 0 at offset 3.
        QCOMPARE(hub.doc().image().u8(regions::kSignallingConfiguration), std::uint8_t{1});
        QCOMPARE(hub.doc().image().u8(regions::kSignallingConfiguration + 3), std::uint8_t{0});
        QVERIFY(hub.canUndo());
    }
};

QTEST_MAIN(SignallingViewsTest)
#include "signalling_views_test.moc"
