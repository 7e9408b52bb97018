/*
 * Drives the import and export buttons of the channel list view and the contact view against a hub
 * built over a temporary data folder. Each view gets a file chooser that returns a prepared CSV
 * path and a preview runner that takes over the import preview dialog. The runner reads the
 * dialog's list, buttons and summary, changes its controls, and returns whether to go ahead with
 * the import. The checks then read the hub's codeplug image, its undo history and the message
 * boxes that Answers recorded.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "editors/channel_list_view.h"
#include "editors/contact_view.h"
#include "editors/import_preview_dlg.h"
#include "gui_support.h"
#include "hub/doc_hub.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

// Three channel rows: a repeater with a minus offset and a tone, an AM row, and a TSQL row marked
// to skip. The test expects two channels from them, with the AM row left out.
const QByteArray kChannels =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n"
    "0,Rpt,145.600000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5,,5W,\r\n"
    "1,Air,124.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5,,,\r\n"
    "2,Hotspot,433.450000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,5,S,1W,\r\n";

// Three users, two of them in Germany, so a country filter of germany leaves two rows with DL2XYZ
// second.
const QByteArray kUsers =
    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"
    "2620001,DL1ABC,Hans,Muster,Berlin,,Germany,\n"
    "3106001,W1AW,Hiram,Maxim,Newington,CT,United States,\n"
    "2620002,DL2XYZ,Eva,Beispiel,Koeln,,Germany,\n";

// Builds a fresh ChannelTable over the hub's current image on each call, so it sees the state
// after the latest import or undo.
ChannelRecord channel(CDocHub& hub, std::size_t i) {
    return ChannelTable(hub.doc().image()).at(i);
}

}  // namespace

class ImportViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void channelImportPreviewsThenAppliesAsOneStep() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        const QString csv = folder.file(QStringLiteral("channels.csv"));
        writeText(csv, kChannels);
        CDchView view(hub);
        view.setFileChooser([&](bool, const QString&) { return csv; });
        // Snapshot compared later to prove that the preview and the cancelled run leave the image
        // as it was.
        const CodeplugImage before = hub.doc().image();

        // What the preview showed, recorded while it is open (checks follow
        // once it is closed).
        int previews = 0;
        QStringList appended;
        QStringList replaced;
        bool importable = false;
        bool untouched = false;
        // Runs once per Import click. Returning false on the first call cancels, and returning
        // true on the second applies the import.
        view.setPreviewRunner([&](CImportPreviewDlg& dialog) {
            ++previews;
            // Each row is recorded as its first three columns joined with '|'.
            for (int r = 0; r < dialog.list()->rowCount(); ++r) {
                appended << dialog.list()->item(r, 0)->text() + QLatin1Char('|') +
                                dialog.list()->item(r, 1)->text() + QLatin1Char('|') +
                                dialog.list()->item(r, 2)->text();
            }
            importable = dialog.importButton()->isEnabled();
            // Replacing from channel 1 previews again.
            dialog.findChildren<QComboBox*>().at(0)->setCurrentIndex(1);
            dialog.findChild<QSpinBox*>()->setValue(1);
            // Read after the switch to replacing, so row 0 now names channel 1.
            replaced << dialog.list()->item(0, 1)->text();
            // Taken while the dialog is still open: previewing must not write into the document.
            untouched = hub.doc().image() == before;
            return previews == 2;
        });
        view.importButton()->click();  // cancelled
        // Appending: two channels after channel 1, the AM row skipped.
        QCOMPARE(appended.size(), 3);
        // The repeater goes in at channel 2 and is marked as taken. The last row has an empty
        // second column and names the mode in its text.
        QCOMPARE(appended.at(0), QStringLiteral("2|2: Rpt|") + hub.text("IDS_PREVIEW_TAKEN"));
        QVERIFY(appended.at(2).startsWith(QStringLiteral("3||")));
        QVERIFY(appended.at(2).contains(hub.text("IDS_CHIRP_MODE")));
        QVERIFY(importable);
        QCOMPARE(replaced, QStringList{QStringLiteral("1: Rpt")});
        QVERIFY(untouched);
        QVERIFY(hub.doc().image() == before);
        // The cancelled import leaves no undo step.
        QVERIFY(!hub.canUndo());

        view.importButton()->click();
        QCOMPARE(ChannelTable(hub.doc().image()).count(), std::size_t{2});
        QCOMPARE(channel(hub, 0).name(), std::string("Rpt"));
        // 145.600000 with duplex - and offset 0.600000 gives a transmit frequency of 145.00000.
        QCOMPARE(channel(hub, 0).txFrequency(), std::string("145.00000"));
        // The TSQL row takes its cToneFreq of 100.0 as the receive tone, not its rToneFreq of
        // 88.5.
        QCOMPARE(channel(hub, 1).rxTone(), std::string("100.0"));
        QCOMPARE(view.model().channelCount(), std::size_t{2});
        // Neither the preview nor the import raised a message box.
        QVERIFY(answers.asked.empty());

        // One undo step takes the whole import back.
        QVERIFY(hub.undo());
        QVERIFY(hub.doc().image() == before);

        // Export writes the analog channels.
        const QString out = folder.file(QStringLiteral("out.csv"));
        // Returns the output path only for a save request; an open request gets an empty string.
        view.setFileChooser([&](bool save, const QString&) { return save ? out : QString(); });
        view.exportButton()->click();
        QVERIFY(readBytes(out).startsWith("Location,Name,Frequency,"));

        // A file without channel columns: a message and no preview.
        const QString junk = folder.file(QStringLiteral("junk.csv"));
        writeText(junk, "a,b\n1,2\n");
        view.setFileChooser([&](bool, const QString&) { return junk; });
        view.importButton()->click();
        // The junk file raises one critical box and never reaches the preview runner, so previews
        // stays at 2.
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.asked.back().icon, QMessageBox::Critical);
        QCOMPARE(previews, 2);
    }

    void userDatabaseImportFiltersInThePreview() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        const QString csv = folder.file(QStringLiteral("users.csv"));
        writeText(csv, kUsers);
        CDMRContactView view(hub);
        view.setFileChooser([&](bool, const QString&) { return csv; });
        // One snapshot of the dialog per look: the row count, the second row's second column,
        // whether Import is enabled, and the summary text.
        struct Seen {
            int rows = 0;
            QString second;
            bool enabled = false;
            QString summary;
        };
        std::vector<Seen> seen;
        bool confirmedByEnter = false;
        view.setPreviewRunner([&](CImportPreviewDlg& dialog) {
            const auto look = [&] {
                seen.push_back(
                    {dialog.list()->rowCount(),
                     dialog.list()->rowCount() > 1 ? dialog.list()->item(1, 1)->text() : QString(),
                     dialog.importButton()->isEnabled(), dialog.summary()->text()});
            };
            dialog.show();  // as exec() would
            look();
            // The dialog's line fields in creation order. The first takes the country filter; the
            // third takes 5-1, which the summary then reports as bad IDs.
            const auto fields = dialog.findChildren<QLineEdit*>();
            fields.at(0)->setText(QStringLiteral("germany"));
            QTest::keyClick(fields.at(0), Qt::Key_Return);  // applies, never confirms
            // Return must only apply the filter, so the dialog's result stays unaccepted.
            confirmedByEnter = dialog.result() == QDialog::Accepted;
            look();
            fields.at(2)->setText(QStringLiteral("5-1"));
            QTest::keyClick(fields.at(2), Qt::Key_Return);
            look();
            fields.at(2)->clear();
            // Switching the name form to FirstLast turns the second row from callsign and first
            // name into Eva Beispiel.
            dialog.findChild<QComboBox*>()->setCurrentIndex(
                static_cast<int>(ContactNameForm::FirstLast));
            look();
            // Returning true applies the import with the country filter and the name form still in
            // force.
            return true;
        });
        view.importDbButton()->click();
        QCOMPARE(seen.size(), std::size_t{4});
        QCOMPARE(seen[0].rows, 3);
        QCOMPARE(seen[1].rows, 2);
        QCOMPARE(seen[1].second, QStringLiteral("DL2XYZ Eva (ID 2620002)"));
        QVERIFY(!confirmedByEnter);
        QVERIFY(!seen[2].enabled);
        QVERIFY(seen[2].summary.startsWith(hub.text("IDS_USERDB_BAD_IDS")));
        QCOMPARE(seen[3].second, QStringLiteral("Eva Beispiel (ID 2620002)"));
        QVERIFY(seen[3].enabled);
        // Only the two German users were written, in slots 1 and 2, named first name then last
        // name, as private calls.
        const ContactTable contacts(hub.doc().image());
        QCOMPARE(contacts.at(1).name(), std::string("Hans Muster"));
        QCOMPARE(contacts.at(2).name(), std::string("Eva Beispiel"));
        QCOMPARE(contacts.at(2).callType(), kCallTypePrivate);
        QVERIFY(view.model().rowCount() >= 3);
        QVERIFY(answers.asked.empty());
        QVERIFY(hub.undo());
        // One undo takes the whole import back, leaving slot 1 with call type 0.
        QCOMPARE(ContactTable(hub.doc().image()).at(1).callType(), std::uint8_t{0});
    }
};

QTEST_MAIN(ImportViewsTest)
#include "import_views_test.moc"
