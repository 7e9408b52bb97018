/*
 * Checks the five-tone editors. The view registry must build the right kind of widget for each
 * five-tone view kind, and form views must keep codeplug tables, combo contents and dependent
 * controls in step with each other. formView pairs a model with a CFormView under the given class
 * name, and choose acts as a user picking a combo entry. told counts tableChanged signals for one
 * ViewKind, which is how a test sees that another window was asked to reload. Some views are never
 * shown and still must refresh through the hub's notifications.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "app/view_registry.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "editors/five_tone_list_view.h"
#include "editors/five_tone_models.h"
#include "editors/form_view.h"
#include "gui_support.h"
#include "hub/doc_hub.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

// Builds the model over the hub's document and language. The returned view owns it, and the caller
// owns the view.
template <class Model>
std::unique_ptr<CFormView> formView(CDocHub& hub, const char* name) {
    return std::make_unique<CFormView>(hub, std::make_unique<Model>(hub.doc(), hub.lang()),
                                       QString::fromLatin1(name));
}

void choose(QWidget* field, int entry) {
    auto* box = qobject_cast<QComboBox*>(field);
    // A failed QVERIFY here returns from choose only. The test goes on and fails at its own next
    // check.
    QVERIFY(box != nullptr);
    box->setCurrentIndex(entry);
    // setCurrentIndex does not send activated, so it is emitted by hand to make the view commit
    // the entry.
    emit box->activated(entry);
}

// Views that show `kind` reload when the hub says so; this counts the calls.
int told(const QSignalSpy& spy, ViewKind kind) {
    int n = 0;
    for (const QList<QVariant>& args : spy) {
        // The signal's first argument carries the ViewKind as an int. Only exact matches are
        // counted.
        n += args.at(0).toInt() == static_cast<int>(kind) ? 1 : 0;
    }
    return n;
}

}  // namespace

class FiveToneViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void everyFiveToneNodeOpensItsEditor() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        const ViewRegistry registry = defaultViewRegistry();
        // Walks every enum value from FiveToneEncoderSequences through FiveToneStatusList, so
        // those kinds must be numbered consecutively.
        for (int k = static_cast<int>(ViewKind::FiveToneEncoderSequences);
             k <= static_cast<int>(ViewKind::FiveToneStatusList); ++k) {
            const auto kind = static_cast<ViewKind>(k);
            QVERIFY(registry.has(kind));
            // The widget has no parent, so the unique_ptr deletes it at the end of each pass.
            std::unique_ptr<QWidget> view(registry.create(kind, hub, nullptr));
            QVERIFY(view != nullptr);
            QCOMPARE(view->objectName(), QString::fromLatin1(viewClassName(kind)));
            const bool grid =
                kind == ViewKind::FiveToneContactList || kind == ViewKind::FiveToneStatusList;
            QCOMPARE(qobject_cast<CFiveToneListView*>(view.get()) != nullptr, grid);
            QCOMPARE(qobject_cast<CFormView*>(view.get()) != nullptr, !grid);
        }
    }

    void addingACodeSystemRefreshesTheOpenSequenceEditor() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // The sequence editor is never shown. Its code system combo must still follow table
        // changes.
        const auto codeSystems = formView<CodeSystemModel>(hub, "C5TCodeSystemView");
        const auto sequences = formView<EncoderSequenceModel>(hub, "C5TEncoderSequencesView");
        codeSystems->show();
        QVERIFY(QTest::qWaitForWindowExposed(codeSystems.get()));
        auto* seqCodeSystem =
            qobject_cast<QComboBox*>(sequences->field(EncoderSequenceModel::kCodeSystem));
        QCOMPARE(seqCodeSystem->count(), 1);

        // Add creates "Code System 2", selects the new row, and makes the hidden sequence combo
        // grow to two entries.
        QTest::mouseClick(codeSystems->addButton(), Qt::LeftButton);
        QCOMPARE(CodeSystemTable(hub.doc().image()).count(), std::size_t{2});
        QCOMPARE(codeSystems->list()->rowCount(), 2);
        QCOMPARE(codeSystems->list()->currentRow(), 1);
        QCOMPARE(codeSystems->section(0)->title(), QStringLiteral("Code System 2"));
        QCOMPARE(seqCodeSystem->count(), 2);

        // Insert on the list adds, Delete removes; undo brings it back.
        codeSystems->list()->setFocus();
        // Delete removes the selected, newest code system. With one left, the delete button is
        // disabled.
        QTest::keyClick(codeSystems->list(), Qt::Key_Delete);
        QCOMPARE(CodeSystemTable(hub.doc().image()).count(), std::size_t{1});
        QCOMPARE(seqCodeSystem->count(), 1);
        QVERIFY(!codeSystems->deleteButton()->isEnabled());
        QTest::keyClick(codeSystems->list(), Qt::Key_Insert);
        QCOMPARE(CodeSystemTable(hub.doc().image()).count(), std::size_t{2});
        // One undo takes back only the Insert, so one row remains.
        QVERIFY(hub.undo());
        QCOMPARE(codeSystems->list()->rowCount(), 1);
    }

    void deletingATelegramOrCodeSystemTellsThePersonalityWindow() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CodeplugImage& image = hub.doc().image();
        // Two telegrams and one code system are added. Personality 0 is then pointed at telegram 3
        // and code system 1.
        addEncoderTelegram(image);
        addEncoderTelegram(image);
        addCodeSystem(image);
        PersonalityTable(image).at(0).setPttKeyUpEncodeTelegram(3);
        PersonalityTable(image).at(0).setCodeSystem(1);
        const auto telegrams = formView<EncoderTelegramModel>(hub, "C5TEncoderTelegramsView");
        const auto codeSystems = formView<CodeSystemModel>(hub, "C5TCodeSystemView");
        // The spy starts after setup, so only the signals sent by the deletions are counted.
        QSignalSpy spy(&hub, &CDocHub::tableChanged);

        // Row 2 is the third telegram, the one personality 0 points at.
        telegrams->list()->setCurrentCell(2, 0);
        QTest::mouseClick(telegrams->deleteButton(), Qt::LeftButton);
        // After the delete, the reference reads 1, and the personality and auto-acknowledge views
        // are told once each.
        QCOMPARE(PersonalityTable(image).at(0).pttKeyUpEncodeTelegram(), 1U);
        QCOMPARE(told(spy, ViewKind::Personality), 1);
        QCOMPARE(told(spy, ViewKind::FiveToneAutoAcknowledge), 1);
        // The selection moves to the previous row.
        QCOMPARE(telegrams->list()->currentRow(), 1);

        codeSystems->list()->setCurrentCell(1, 0);
        QTest::mouseClick(codeSystems->deleteButton(), Qt::LeftButton);
        QCOMPARE(PersonalityTable(image).at(0).codeSystem(), 0U);
        QCOMPARE(told(spy, ViewKind::Personality), 2);
        // The telegram window shows code systems too: it reloaded.
        QCOMPARE(told(spy, ViewKind::FiveToneEncoderTelegrams), 1);
        // The telegram form's code system combo drops back to one entry.
        QCOMPARE(
            qobject_cast<QComboBox*>(telegrams->field(EncoderTelegramModel::kCodeSystem))->count(),
            1);
    }

    void aRefusedSequenceIsShownAgainWithAMessage() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        const auto view = formView<EncoderSequenceModel>(hub, "C5TEncoderSequencesView");
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto* edit = qobject_cast<QLineEdit*>(view->field(EncoderSequenceModel::kSequence));
        QVERIFY(edit != nullptr);
        // The default sequence is "12345".
        QCOMPARE(edit->text(), QStringLiteral("12345"));

        // The field upper-cases and takes the group characters.
        edit->setFocus();
        edit->selectAll();
        // Typed lower-case letters come out upper-case, and the parentheses are kept.
        QTest::keyClicks(edit, "1(a1)(a2)3");
        QCOMPARE(edit->text(), QStringLiteral("1(A1)(A2)3"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(EncoderSequenceTable(hub.doc().image()).at(0).sequence(),
                 std::string("1(A1)(A2)3"));
        QVERIFY(answers.asked.empty());

        edit->setFocus();
        edit->selectAll();
        // A sequence that uses (A2) without (A1) is refused with IDS_5T_CODE_INVALID. The field
        // then shows the stored value again.
        QTest::keyClicks(edit, "1(A2)");  // (A2) without (A1)
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_5T_CODE_INVALID"));
        QCOMPARE(edit->text(), QStringLiteral("1(A1)(A2)3"));
    }

    void decodeGroupBoxesFollowTheSequence() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        const auto view = formView<DecodeDefinitionModel>(hub, "C5TDecodeDefinitionView");
        using D = DecodeDefinitionModel;
        // sequenceField turns a per-sequence field and sequence index 0 into a form field ID.
        const int seq = D::sequenceField(D::kSequence, 0);
        const int groups = D::sequenceField(D::kGroupPositions, 0);
        // Sequence type 1 enables the sequence edit; type 0 disables it again below.
        choose(view->field(D::sequenceField(D::kSequenceType, 0)), 1);
        auto* edit = qobject_cast<QLineEdit*>(view->field(seq));
        QVERIFY(edit->isEnabled());
        edit->setText(QStringLiteral("1234"));
        // setText does not emit editingFinished, so it is emitted here to commit the text.
        emit edit->editingFinished();
        // Four characters make bits 0 to 3 available. Checking bit 3 stores 0b1000.
        QVERIFY(view->bit(groups, 3)->isEnabled());
        QVERIFY(!view->bit(groups, 4)->isEnabled());
        QTest::mouseClick(view->bit(groups, 3), Qt::LeftButton);
        QCOMPARE(DecodeDefinitionTable(hub.doc().image()).at(0).groupPositions(0), 0b1000);

        // Going back to type 0 disables the edit, clears the group bits, and disables the type
        // field of sequence 1.
        choose(view->field(D::sequenceField(D::kSequenceType, 0)), 0);
        QVERIFY(!edit->isEnabled());
        QVERIFY(!view->bit(groups, 3)->isChecked());
        QVERIFY(!view->field(D::sequenceField(D::kSequenceType, 1))->isEnabled());
    }

    void multicallFieldsOpenWithTheKeypadSelection() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        const auto view = formView<MulticallModel>(hub, "CMuticallView");
        using M = MulticallModel;
        // The multicall form is a single record, so it has no list.
        QVERIFY(view->list() == nullptr);
        QVERIFY(!view->field(M::kRangeEnable)->isEnabled());
        // Range enable stays disabled until keypad selection is checked. The range enable field
        // offset into the status block stays disabled even after that.
        QTest::mouseClick(view->field(M::kKeypadSelection), Qt::LeftButton);
        QVERIFY(SelectionFeatures::address(hub.doc().image()).keypadSelection());
        QVERIFY(view->field(M::kRangeEnable)->isEnabled());
        QVERIFY(!view->field(M::kStatusBlock + M::kRangeEnable)->isEnabled());
    }

    void contactGridEditsInPlace() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CFiveToneListView view(hub, FiveToneCodeListModel::List::Contacts);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableView* table = view.table();
        table->setFocus();
        // The table starts with one contact; Insert adds a second.
        QTest::keyClick(table, Qt::Key_Insert);
        QCOMPARE(FiveToneContactTable(hub.doc().image()).count(), std::size_t{2});
        QCOMPARE(view.gridModel()->rowCount(), 2);

        const QModelIndex code = view.gridModel()->index(1, FiveToneCodeListModel::kCode);
        table->setCurrentIndex(code);
        table->edit(code);
        auto* edit = qobject_cast<QLineEdit*>(table->indexWidget(code));
        QVERIFY(edit != nullptr);
        // Contact codes are limited to eight characters.
        QCOMPARE(edit->maxLength(), 8);
        edit->selectAll();
        // The field refuses 's', so only "98" reaches the edit.
        QTest::keyClicks(edit, "9s8");  // S is no contact code character
        QCOMPARE(edit->text(), QStringLiteral("98"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(FiveToneContactTable(hub.doc().image()).at(1).code(), std::string("98"));
        QVERIFY(answers.asked.empty());

        table->setCurrentIndex(view.gridModel()->index(1, 0));
        // Delete removes the second contact. With one left, the delete button is disabled.
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(FiveToneContactTable(hub.doc().image()).count(), std::size_t{1});
        QVERIFY(!view.deleteButton()->isEnabled());
    }
};

QTEST_MAIN(FiveToneViewsTest)
#include "five_tone_views_test.moc"
