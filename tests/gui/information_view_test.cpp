/*
 * Checks the information view against a hub over a temporary data folder whose setting.txt defines
 * two models each for range A and range B. The view fills its fields and range lists from the
 * hub's document and settings, and sends edits back through the hub. A model change asks for
 * confirmation through the hub's asker, and a confirmed change writes the band limits as one undo
 * step. The factory permission decides whether the serial number can be typed in, and saving
 * stamps a date that the view then shows.
 */
#include "editors/information_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/codecs.h"
#include "image/regions.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

class InformationViewTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFieldsAndTheModels() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CodeplugImage image = hub.doc().image();
        // Zeroes the 16-byte serial region before storing the text. The image then goes to the hub
        // before the view exists, so the view reads it when it is built.
        image.fill(regions::kSerialNumber, 16, 0);
        codec::textStore("SN-7", image.bytes(regions::kSerialNumber, 16));
        hub.replaceImage(image);
        CInformationView view(hub);
        QCOMPARE(view.serialNumber()->text(), QStringLiteral("SN-7"));
        QVERIFY(view.serialNumber()->isReadOnly());
        // Read-only fields do not look like fields to type in.
        const QPalette& look = view.serialNumber()->palette();
        // A read-only field takes the window colour as its base, so it looks like a label.
        QCOMPARE(look.color(QPalette::Active, QPalette::Base),
                 look.color(QPalette::Active, QPalette::Window));
        // The first argument opens the serial number. The view changes the field's state and
        // colour at once, without being rebuilt.
        hub.setFactoryPermissions(true, false);
        QVERIFY(!view.serialNumber()->isReadOnly());
        QVERIFY(view.serialNumber()->palette().color(QPalette::Active, QPalette::Base) !=
                look.color(QPalette::Active, QPalette::Window));
        // Two entries from the [modelU] section of kSettings, with the first selected because the
        // document starts on model 0.
        QCOMPARE(view.rangeA()->count(), 2);
        QCOMPARE(view.rangeA()->currentText(), QStringLiteral("400-480MHz"));
        QCOMPARE(view.rangeB()->itemText(1), QStringLiteral("144-146MHz"));
        // Labels come from the language file.
        QVERIFY(view.findChild<QLabel*>() != nullptr);
        bool found = false;
        for (QLabel* label : view.findChildren<QLabel*>()) {
            found = found || label->text() == QStringLiteral("Frequency range A");
        }
        QVERIFY(found);
    }

    void cancellingTheModelChangeRestoresTheLists() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CInformationView view(hub);
        const CodeplugImage before = hub.doc().image();

        answers.queued = {QMessageBox::Cancel};
        // setCurrentIndex alone emits no activated signal, so the test emits it the way a user's
        // choice would.
        view.rangeA()->setCurrentIndex(1);
        emit view.rangeA()->activated(1);
        QCOMPARE(answers.asked.size(), size_t(1));
        QCOMPARE(answers.asked[0].title, QStringLiteral("Confirm"));
        QCOMPARE(answers.asked[0].icon, QMessageBox::Warning);
        // Cancelling puts the list back on the model in force and leaves the image and the model
        // index alone.
        QCOMPARE(view.rangeA()->currentIndex(), 0);
        QVERIFY(hub.doc().image() == before);
        QCOMPARE(hub.doc().modelIndexU(), 0);
    }

    void confirmingTheModelChangeSetsTheBands() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CInformationView view(hub);
        QSignalSpy changed(&hub, &CDocHub::tableChanged);

        // Nothing is queued, so Answers confirms with the first of OK or Yes that the box offers.
        view.rangeB()->setCurrentIndex(1);
        emit view.rangeB()->activated(1);
        QCOMPARE(hub.doc().modelIndexV(), 1);
        // The lower limit of 144 MHz reads 14400000, so the limit counts steps of 10 Hz. The old
        // 136 MHz limit reads 13600000.
        QCOMPARE(hub.doc().bandLimits().vLow, 14400000);
        QCOMPARE(codec::freqLoadText(hub.doc().image().bytes(regions::kBandVHigh, 4)),
                 std::string("146.00000"));
        QCOMPARE(changed.count(), 1);
        // One tableChanged signal, addressed to all views.
        QCOMPARE(changed.at(0).at(0).toInt(), CDocHub::kAllViews);
        QCOMPARE(view.rangeB()->currentIndex(), 1);

        // Choosing the model in force asks nothing.
        answers.asked.clear();
        emit view.rangeB()->activated(1);
        QVERIFY(answers.asked.empty());

        // Undo takes the model, its band limits and the band fields back.
        QVERIFY(hub.undo());
        QCOMPARE(hub.doc().modelIndexV(), 0);
        QCOMPARE(hub.doc().bandLimits().vLow, 13600000);
        QCOMPARE(codec::freqLoadText(hub.doc().image().bytes(regions::kBandVHigh, 4)),
                 std::string("174.00000"));
        // The list follows undo and redo, not only the document.
        QCOMPARE(view.rangeB()->currentIndex(), 0);
        QVERIFY(hub.redo());
        QCOMPARE(view.rangeB()->currentIndex(), 1);
    }

    void theFactoryPermissionOpensTheSerialNumber() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CInformationView view(hub);
        QVERIFY(view.serialNumber()->isReadOnly());
        hub.setFactoryPermissions(true, false);
        QVERIFY(!view.serialNumber()->isReadOnly());
        view.serialNumber()->setText(QStringLiteral("NEW-SERIAL"));
        // setText alone does not emit editingFinished, so the test emits it to commit the text to
        // the image.
        emit view.serialNumber()->editingFinished();
        QCOMPARE(codec::textLoad(hub.doc().image().bytes(regions::kSerialNumber, 16)),
                 std::string("NEW-SERIAL"));
        // Taking the permission away makes the field read-only again.
        hub.setFactoryPermissions(false, false);
        QVERIFY(view.serialNumber()->isReadOnly());
    }

    void savingShowsTheNewDate() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // A fixed day from gui_support, so the stamp that save writes is known in advance.
        hub.setToday([] { return kMarch5; });
        CInformationView view(hub);
        QVERIFY(hub.save((folder.file("x")).toStdString()));
        const auto edits = view.findChildren<QLineEdit*>();
        bool shown = false;
        // Some line field of the view shows the new date without the view being rebuilt.
        for (QLineEdit* edit : edits) {
            shown = shown || edit->text() == QStringLiteral("2026-03-05");
        }
        QVERIFY(shown);

        // The stamp is no edit of the user's: undoing the next edit keeps it.
        const std::string stamped =
            codec::textLoad(hub.doc().image().bytes(regions::kSaveDate, 10));
        QCOMPARE(stamped, std::string("2026-03-05"));
        // Changes a byte of the image directly. edited() then records the change as an undo step,
        // which the undo right after takes back.
        hub.doc().image().setU8(regions::kBandVHigh, 0x17);
        hub.edited();
        QVERIFY(hub.undo());
        QCOMPARE(codec::textLoad(hub.doc().image().bytes(regions::kSaveDate, 10)), stamped);
    }
};

QTEST_MAIN(InformationViewTest)
#include "information_view_test.moc"
