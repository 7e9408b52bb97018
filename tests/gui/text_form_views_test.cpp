// The codeplug as text in the window: File > Export as text and Import from
// text, File > Compare with, and the write dialog's verification against
// the virtual radio in process.
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <optional>
#include <thread>

#include "app/compare_dlg.h"
#include "app/main_frame.h"
#include "app/rw_dlg.h"
#include "app/tree_model.h"
#include "codeplug/channels.h"
#include "codeplug/field_tables.h"
#include "document/data_file.h"
#include "editors/channel_edit_view.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "link/sim_transport.h"
#include "link/virtual_radio.h"

using namespace dmrcps;
using namespace dmrcps::link;

namespace {

// The file dialogs answered by the test.
class TestFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    // Paths that the overridden dialogs below return in place of asking the user.
    QString textSavePath;
    QString textOpenPath;
    QString comparePath;

protected:
    QString askTextSavePath() override { return textSavePath; }
    QString askTextOpenPath() override { return textOpenPath; }
    QString askComparePath() override { return comparePath; }
};

void setReceive(CodeplugImage& image, std::size_t channel, const char* mhz) {
    ChannelRecord(image, channel).setRxFrequency(mhz);
}

QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchRecursive | Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.constFirst();
}

// The virtual radio's link, slowed down for data reads so that a cancel
// lands in the middle of a read-back.
class SlowReadTransport : public SimTransport {
public:
    using SimTransport::SimTransport;
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        // Only writes that start with 'R' are delayed, 1 ms each. This stretches the read-back
        // without slowing the write.
        if (!bytes.empty() && bytes[0] == 'R') {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return SimTransport::write(bytes);
    }
};

}  // namespace

class TextFormViewsTest : public QObject {
    Q_OBJECT

private:
    // The folder and its settings file are made once for the whole class. init reloads settings
    // from it before each test.
    guitest::DataFolder folder_{{}, guitest::readBytes(guitest::sourceData("setting.txt"))};
    // Optional, because a new AppSettings is loaded in each init and dropped in cleanup.
    std::optional<AppSettings> settings_;
    std::unique_ptr<CDocHub> hub_;
    std::unique_ptr<TestFrame> frame_;
    guitest::Answers answers_;

    QString channelsTitle() {
        return QString::fromStdString(viewTitle(hub_->lang(), ViewKind::ChannelList));
    }

private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void init() {
        settings_ = folder_.load();
        hub_ = std::make_unique<CDocHub>(*settings_);
        // Answers is cleared and attached to the new hub, so asked lists only one test's messages.
        answers_ = {};
        answers_.attach(*hub_);
        frame_ = std::make_unique<TestFrame>(*hub_);
        frame_->start(QString());
        // Each test starts from a new, unmodified document.
        hub_->newDocument();
    }

    void cleanup() {
        // Torn down in reverse order of creation, since the frame was built on the hub and the hub
        // on the settings.
        frame_.reset();
        hub_.reset();
        settings_.reset();
    }

    void exportThenImportGivesTheSameImage() {
        CodeplugImage changed = hub_->doc().image();
        setReceive(changed, 0, "431.12500");
        // replaceImage installs the edited image as the document, so the export sees the new
        // receive frequency.
        hub_->replaceImage(changed);
        const CodeplugImage exported = hub_->doc().image();

        frame_->textSavePath = folder_.file("plug");  // ".yaml" is added
        frame_->onExportText();
        QVERIFY(answers_.asked.empty());
        const QByteArray text = guitest::readBytes(folder_.file("plug.yaml"));
        // The text form writes the frequency without trailing zeros.
        QVERIFY(text.contains("431.125"));

        hub_->newDocument();
        // The document must differ from the exported image, so that equality after import proves
        // the import took place.
        QVERIFY(hub_->doc().image() != exported);
        frame_->textOpenPath = folder_.file("plug.yaml");
        frame_->onImportText();
        QVERIFY(answers_.asked.empty());
        QVERIFY(hub_->doc().image() == exported);
        QVERIFY(hub_->doc().untitled());  // Save asks for a name
        QVERIFY(!hub_->modified());
        QVERIFY(frame_->openWindow(ViewKind::Information) != nullptr);
    }

    void importOverAModifiedDocumentAsksFirst() {
        frame_->textSavePath = folder_.file("same.yaml");
        frame_->onExportText();
        CodeplugImage edited = hub_->doc().image();
        setReceive(edited, 0, "432.00000");
        // Writing the image directly and then calling edited() marks the document as modified, so
        // the import has changes to ask about.
        hub_->doc().image() = edited;
        hub_->edited();
        QVERIFY(hub_->modified());

        frame_->textOpenPath = folder_.file("same.yaml");
        // The queued Cancel answers the save-changes prompt.
        answers_.queued = {QMessageBox::Cancel};
        frame_->onImportText();
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_SAVE_CHANGES"));
        QVERIFY(hub_->doc().image() == edited);  // Cancel: nothing imported

        // No discards the changes and lets the import replace the document.
        answers_.queued = {QMessageBox::No};
        frame_->onImportText();
        QVERIFY(hub_->doc().image() != edited);
        QVERIFY(!hub_->modified());
    }

    void badTextShowsTheErrorAndLeavesTheDocument_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown field")
            << QByteArray("schema: 1\nchannels:\n  - name: A\n    flavour: sweet\n") << 4
            << QStringLiteral("flavour");
        QTest::newRow("out of range")
            << QByteArray("schema: 1\nchannels:\n  - name: A\n    receive: 9999\n") << 4
            << QStringLiteral("receive");
        QTest::newRow("broken document")
            << QByteArray("schema: 1\nchannels: [\n") << 3 << QString();
    }

    void badTextShowsTheErrorAndLeavesTheDocument() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, named);
        const CodeplugImage before = hub_->doc().image();
        guitest::writeText(folder_.file("bad.yaml"), text);
        QSignalSpy replaced(hub_.get(), &CDocHub::imageReplaced);
        frame_->textOpenPath = folder_.file("bad.yaml");
        frame_->onImportText();

        QCOMPARE(answers_.asked.size(), std::size_t{1});
        const QString message = answers_.asked[0].text;
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Critical);
        QVERIFY2(message.startsWith(hub_->text("IDS_TEXT_ERROR")), qPrintable(message));
        QVERIFY2(message.contains(hub_->text("IDS_TEXT_LINE").arg(line)), qPrintable(message));
        QVERIFY2(message.contains(named), qPrintable(message));
        // A failed import must not emit imageReplaced, so open views are not told of a change.
        QCOMPARE(replaced.count(), 0);
        QVERIFY(hub_->doc().image() == before);
    }

    void compareListsAChangedChannelAndOpensItsEditor() {
        // Two channels in use; the other file differs in the second.
        CodeplugImage two = hub_->doc().image();
        // The channel table is found by its record word, and channels 0 and 1 are marked in use.
        for (const TableFields* t : fieldTables()) {
            if (std::string_view(t->recordWord) == "channel") {
                const std::vector<std::size_t> used{0, 1};
                t->setRecordsInUse(two, used);
            }
        }
        setReceive(two, 1, "433.00000");
        hub_->replaceImage(two);
        CodeplugImage other = hub_->doc().image();
        setReceive(other, 1, "433.50000");
        // The other file differs only in channel index 1's receive frequency.
        QVERIFY(writeDataFile(folder_.file("other.data").toStdString(), other));
        const QString before =
            QString::fromStdString(ChannelRecord(hub_->doc().image(), 1).rxFrequency());

        frame_->comparePath = folder_.file("other.data");
        frame_->onCompare();
        CCompareDlg* window = frame_->compareWindow();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QVERIFY(window->summary()->text().contains(QStringLiteral("other.data")));

        QTreeWidget* tree = window->tree();
        QTreeWidgetItem* field = findItem(tree, QStringLiteral("receive"));
        QVERIFY(field != nullptr);
        // Column 1 holds this document's value and column 2 the other file's.
        QCOMPARE(field->text(1), before);
        QCOMPARE(field->text(2), QStringLiteral("433.50000"));
        QTreeWidgetItem* record = field->parent();
        // The record row is numbered from 1, so channel index 1 shows as "2".
        QVERIFY(record->text(0).startsWith(QStringLiteral("2 ")));
        QVERIFY(record->parent()->text(0).startsWith(channelsTitle() + QStringLiteral(" (")));
        QCOMPARE(window->summary()->text(), hub_->text("IDS_CMP_COUNT")
                                                .arg(window->differences().size())
                                                .arg(QStringLiteral("other.data")));

        QVERIFY(QTest::qWaitForWindowExposed(window));
        tree->scrollToItem(record);
        QSignalSpy activated(tree, &QTreeWidget::itemActivated);
        // A double-click: the press that starts it, then the double-click.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(record).center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                           tree->visualItemRect(record).center());
        QCOMPARE(activated.count(), 1);
        QMdiSubWindow* edit = frame_->openWindow(ViewKind::ChannelEdit);
        QVERIFY(edit != nullptr);
        auto* view = qobject_cast<CDchEditView*>(edit->widget());
        QVERIFY(view != nullptr);
        // Activating the record opens the channel editor on the same zero-based index.
        QCOMPARE(view->channelIndex(), std::size_t{1});

        // Another codeplug in place of this one: the comparison goes.
        frame_->onFileNew();
        QVERIFY(frame_->compareWindow() == nullptr || frame_->compareWindow()->isHidden());
    }

    void everyDeclaredTableHasAnEditorToOpen() {
        for (const TableFields* t : fieldTables()) {
            const std::string word(t->recordWord);
            // Each table's record word must map to a view kind, and an unknown word yields an
            // empty optional.
            const auto kind = differenceViewKind(word);
            QVERIFY2(kind.has_value(), word.c_str());
            // Its group is titled in the user's language.
            QVERIFY2(!viewTitle(hub_->lang(), *kind).empty(), word.c_str());
        }
        QVERIFY(!differenceViewKind("no such table"));
    }

    void compareWithTheSameCodeplugSaysSo() {
        frame_->textSavePath = folder_.file("same.yaml");
        frame_->onExportText();
        frame_->comparePath = folder_.file("same.yaml");
        frame_->onCompare();
        CCompareDlg* window = frame_->compareWindow();
        QVERIFY(window != nullptr);
        // Comparing with the document's own export finds no differences, so the tree is empty and
        // the summary says the files are the same.
        QCOMPARE(window->tree()->topLevelItemCount(), 0);
        QCOMPARE(window->summary()->text(),
                 hub_->text("IDS_CMP_SAME").arg(QStringLiteral("same.yaml")));
    }

    void verifyAfterWritingPassesOnACleanWriteAndIsRemembered() {
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(hub_->doc().image());
        CRWDlg dialog(*hub_, Direction::Write);
        dialog.setTransportFactory(
            [radio](QString*) { return std::make_unique<SimTransport>(radio); });
        QVERIFY(!dialog.verifyBox()->isChecked());
        dialog.verifyBox()->setChecked(true);
        dialog.show();
        dialog.startButton()->click();
        // A verification may end before it can be seen running, so a hidden dialog also passes
        // this first wait.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.verifying() || dialog.isHidden(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 10000);

        QCOMPARE(dialog.verified(), std::optional<bool>(true));
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_VERIFY_OK"));
        // Loading the folder again shows that the verify box's ticked state was saved to the
        // settings.
        QVERIFY(folder_.load().verifyAfterWrite());
        // The read back went into a copy: the document is as it was.
        QVERIFY(!hub_->modified());
    }

    void verifyShowsProgressAndCancels() {
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(hub_->doc().image());
        CRWDlg dialog(*hub_, Direction::Write);
        dialog.setTransportFactory(
            [radio](QString*) { return std::make_unique<SlowReadTransport>(radio); });
        dialog.verifyBox()->setChecked(true);
        dialog.show();
        dialog.startButton()->click();
        // Waiting for progress above 0 ensures that the cancel lands during the read-back, not
        // before it.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.verifying() && dialog.progressValue() > 0, 10000);
        QVERIFY(dialog.promptText().startsWith(hub_->text("IDS_VERIFYING") + ' '));
        dialog.cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 10000);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // An empty optional means no verification result was recorded.
        QVERIFY(!dialog.verified());
        // The write itself had ended: no word of a partial codeplug.
        QVERIFY(answers_.asked.empty());
    }

    void verifyAfterWritingNamesTheChannelARadioDropped() {
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(hub_->doc().image());
        // The first piece written (the channel count and channel 1) is
        // acknowledged but not stored.
        radio->setFault({1, FaultMode::Forget});
        CodeplugImage doc = hub_->doc().image();
        setReceive(doc, 0, "434.25000");
        // The document's channel 1 receive frequency is changed so that it differs from the
        // radio's copy.
        hub_->replaceImage(doc);

        CRWDlg dialog(*hub_, Direction::Write);
        dialog.setTransportFactory(
            [radio](QString*) { return std::make_unique<SimTransport>(radio); });
        dialog.verifyBox()->setChecked(true);
        dialog.show();
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 10000);

        QCOMPARE(dialog.verified(), std::optional<bool>(false));
        QVERIFY(!radio->forgottenAddresses().empty());
        const auto& differences = dialog.verifyDifferences();
        QVERIFY(std::any_of(differences.begin(), differences.end(), [](const FieldDifference& d) {
            return d.table == "channel" && d.record == 1 && d.field == "receive" &&
                   d.before == "434.25000";
        }));
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Warning);
        const QString message = answers_.asked[0].text;
        // The warning starts with the failure text filled in with the number of differences found.
        QVERIFY2(message.startsWith(hub_->text("IDS_VERIFY_FAILED").arg(differences.size())),
                 qPrintable(message));
        QVERIFY2(message.contains(channelsTitle() + QStringLiteral(" 1")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("receive: 434.25000")), qPrintable(message));
    }
};

QTEST_MAIN(TextFormViewsTest)
#include "text_form_views_test.moc"
