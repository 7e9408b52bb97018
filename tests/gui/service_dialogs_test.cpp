// The service dialogs against the virtual radio in process: firmware upgrade
// and clock, the radio information block and embedded data, the alignment
// page, live test items and the factory permissions. Every radio exchange
// runs on a worker: a slow radio does not stop the window from repainting.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <fstream>

#include "app/embedded_dlg.h"
#include "app/factory_dlg.h"
#include "app/rw_dlg.h"
#include "app/test2_dlg.h"
#include "app/test_dlg.h"
#include "app/upgrade_dlg.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "link/sim_transport.h"
#include "link/virtual_radio.h"

using namespace dmrcps;
using namespace dmrcps::link;
using namespace dmrcps::service;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Qt Test cases that drive each service dialog against a shared in-process virtual radio and
    // check both the widgets and the radio's memory afterwards. init builds fresh settings, a
    // document hub, a message recorder and a radio for every test, and simLink hands each dialog a
    // factory whose transports all talk to that same radio. Tests start an exchange with a button,
    // wait until running() is false, then compare the last recorded message and the radio or
    // document bytes. The helpers pattern, firmwareFile and textStoreRadio prepare the files and
    // radio memory each case reads back. PaintCounter is only read through its atomic count.
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte depends on its offset and wraps in the cast: i=0 gives 3, i=1 gives 10, i=40
        // gives 283, stored as 27. A shifted or truncated copy therefore fails the comparison.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

}  // namespace

class ServiceDialogsTest : public QObject {
    Q_OBJECT

private:
    guitest::DataFolder folder_{{}, guitest::readBytes(guitest::sourceData("setting.txt"))};
    std::optional<AppSettings> settings_;
    std::unique_ptr<CDocHub> hub_;
    guitest::Answers answers_;
    std::shared_ptr<VirtualRadio> radio_;
    QTemporaryDir files_;

    ServiceTransportFactory simLink() {
        // The lambda copies the shared pointer as it is when simLink is called, so every transport
        // it makes reaches this test's radio; the QString* argument is ignored.
        return [radio = radio_](QString*) { return std::make_unique<SimTransport>(radio); };
    }

    QString firmwareFile(const QString& name, std::size_t size, const QString& model) {
        const QString path = files_.filePath(name);
        const auto bytes = pattern(size);
        std::ofstream(path.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // The model file name is the firmware path with "ini" appended, so "small.bin" is paired
        // with "small.binini".
        guitest::writeText(path + "ini", ("[BINSETTING]\nIDS_MODELTYPE=" + model + "\n").toUtf8());
        return path;
    }

private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void init() {
        settings_ = folder_.load();
        hub_ = std::make_unique<CDocHub>(*settings_);
        // The recorder is reset and attached to the new hub, so lastText only holds messages from
        // the current test.
        answers_ = {};
        answers_.attach(*hub_);
        radio_ = std::make_shared<VirtualRadio>();
    }

    void cleanup() {
        // The hub was constructed from *settings_, so it is released first.
        hub_.reset();
        settings_.reset();
    }

    void upgradeSendsTheFirmwareAndRefusesASmallFile() {
        CUpgradeDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        // 65536 bytes must be refused while 70000 bytes (below) is accepted, so the size limit
        // lies between the two.
        const QString small = firmwareFile(QStringLiteral("small.bin"), 65536, "DM-SIM");
        dialog.setFileChooser([small] { return small; });
        dialog.load();
        QVERIFY(dialog.firmware() == nullptr);
        // Only the start of the message is compared, so text added after the standard error string
        // does not matter.
        QVERIFY(answers_.lastText().startsWith(hub_->text("IDS_ERR_FIRMWARE_SMALL")));
        QVERIFY(!dialog.upgradeButton()->isEnabled());

        const QString good = firmwareFile(QStringLiteral("good.bin"), 70000, "DM-SIM");
        dialog.setFileChooser([good] { return good; });
        dialog.load();
        QVERIFY(dialog.firmware() != nullptr);
        QCOMPARE(dialog.pathField()->text(), good);
        dialog.show();
        dialog.upgradeButton()->click();
        QVERIFY(dialog.running());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 20000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_WRITESUCC"));
        QCOMPARE(dialog.progressValue(), kProgressRange);
        QVERIFY(radio_->upgradeComplete());
        // The radio must hold the exact file bytes, not just report completion.
        QCOMPARE(radio_->upgradeFile(), pattern(70000));
    }

    void upgradeOfAnotherModelSaysWhichStepFailed() {
        CUpgradeDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        // A model name other than "DM-SIM" makes the upgrade stop at the model check, before any
        // header reaches the radio.
        const QString other = firmwareFile(QStringLiteral("other.bin"), 70000, "XY-1");
        dialog.setFileChooser([other] { return other; });
        dialog.load();
        dialog.upgradeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 20000);
        QVERIFY(answers_.lastText().contains(hub_->text("IDS_ERR_ReadModelNumber")));
        QVERIFY(radio_->upgradeHeader().empty());
        QVERIFY(dialog.upgradeButton()->isEnabled());
    }

    void aSlowRadioLeavesTheWindowRepaintingAndTheClockWaits() {
        // A delay per exchange on a 300 KiB file keeps the worker busy long enough to count
        // repaints and to try the clock while the link is in use.
        radio_->setLatency(std::chrono::milliseconds(3));
        CUpgradeDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        const QString fw = firmwareFile(QStringLiteral("slow.bin"), 300 * 1024, "DM-SIM");
        dialog.setFileChooser([fw] { return fw; });
        dialog.load();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PaintCounter counter;
        dialog.progressBar()->installEventFilter(&counter);
        dialog.upgradeButton()->click();
        // The baseline is taken only after the bar has moved, so the paints counted next come from
        // progress updates during the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.progressValue() > 0, 10000);
        const int before = counter.paints.load();
        // The bar moves and is repainted while the worker talks to the radio
        // (a busy machine paints more slowly, so the count is waited for).
        QTRY_VERIFY2_WITH_TIMEOUT(counter.paints.load() - before >= 5,
                                  qPrintable(QString::number(counter.paints.load() - before)),
                                  5000);
        QVERIFY(dialog.running());

        // The link is taken: the clock is refused with a message.
        dialog.clockButton()->click();
        QVERIFY(answers_.lastText().contains(hub_->text("IDS_LINK_BUSY")));
        // Because the refused clock request sends nothing, the radio's clock stays empty.
        QVERIFY(!radio_->clock());

        // Closing cancels after the current packet; the window closes once
        // the worker has ended.
        QSignalSpy closed(&dialog, &QDialog::rejected);
        dialog.reject();
        // The dialog stays visible after reject() until the worker has ended, and only then emits
        // rejected.
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
        QVERIFY(!radio_->upgradeComplete());
    }

    void clockSetsTheRadio() {
        CUpgradeDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        dialog.clockButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_WRITESUCC"));
        QVERIFY(radio_->clock().has_value());
        const auto now = QDate::currentDate();
        // The year is read from bytes 0 and 1 as low byte plus high byte shifted by 8.
        QCOMPARE(int((*radio_->clock())[0] | ((*radio_->clock())[1] << 8)), now.year());
    }

    void embeddedReadEditAndWrite() {
        // Each short-memory byte equals its own offset, so any byte read later shows where it came
        // from.
        for (std::size_t i = 0; i < 0x100; ++i) {
            radio_->shortMemory()[i] = static_cast<std::uint8_t>(i);
        }
        // The model text and its terminator overwrite offsets 0 to 7 of that pattern.
        textStoreRadio("MODEL-X", 0x00);
        CEmbeddedDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        QVERIFY(dialog.selectionBox(4052)->isChecked());
        dialog.readButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_READSUCC"));
        QVERIFY(hub_->doc().imagePresent());
        // Short-memory offset 0x90 shows up at image offset 0x1010 + 0x90, so the block is placed
        // at 0x1010 in the document.
        QCOMPARE(hub_->doc().image().u8(0x1010 + 0x90), std::uint8_t{0x90});
        QCOMPARE(dialog.textField(InfoText::ModelCode)->text(), QStringLiteral("MODEL-X"));

        // Edits go straight into the document.
        dialog.textField(InfoText::SerialNumber)->setText(QStringLiteral("SN42"));
        emit dialog.textField(InfoText::SerialNumber)->editingFinished();
        QCOMPARE(InfoBlockModel(hub_->doc().image()).text(InfoText::SerialNumber), "SN42");
        const bool was = dialog.featureBox(4051)->isChecked();
        dialog.featureBox(4051)->click();
        // Clicking the box must flip this feature bit in the document image straight away, with no
        // write to the radio.
        QCOMPARE(InfoBlockModel(hub_->doc().image()).feature(presentFeatureBits()[11]), !was);

        // Only the last part: one piece at 0xC0.
        std::fill(radio_->shortMemory().begin(), radio_->shortMemory().end(), 0);
        dialog.selectionBox(4052)->setChecked(false);
        dialog.selectionBox(4053)->setChecked(true);
        dialog.writeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_WRITESUCC"));
        // Offset 0xC1 comes back from the image with value 0xC1, while 0x50 stays zero because the
        // first part was not selected.
        QCOMPARE(radio_->shortMemory()[0xC1], std::uint8_t{0xC1});
        QCOMPARE(radio_->shortMemory()[0x50], std::uint8_t{0});

        // Nothing chosen: a message, nothing sent.
        dialog.selectionBox(4053)->setChecked(false);
        dialog.writeButton()->click();
        // With no part selected, the message appears at once and no worker is started.
        QCOMPARE(answers_.lastText(), hub_->text("IDS_NoSelected"));
        QVERIFY(!dialog.running());
    }

    void testDialogFieldsAndTransfer() {
        CTestDlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        QLineEdit* crystal = dialog.textField(3504);
        crystal->setText(QStringLiteral("5"));
        emit crystal->editingFinished();
        // Entering 5 makes the dialog rewrite the field to 10.00, report that value in a message
        // and store 1 at 0x2007.
        QCOMPARE(crystal->text(), QStringLiteral("10.00"));
        QVERIFY(answers_.lastText().contains(QStringLiteral("10.00")));
        QCOMPARE(hub_->doc().image().u8(0x2007), std::uint8_t{0x01});

        const bool include = CRWDlg::includeAlignment();
        dialog.includeAlignmentBox()->click();
        // The alignment flag is static on CRWDlg, so the second click restores it for the other
        // tests.
        QCOMPARE(CRWDlg::includeAlignment(), !include);
        dialog.includeAlignmentBox()->click();

        // Read: the page comes from the sector tagged 2.
        const unsigned sector = radio_->firstSector() + 7;
        radio_->setSectorTag(sector, 2);
        std::vector<std::uint8_t> page(768);
        for (std::size_t i = 0; i < page.size(); ++i) {
            page[i] = static_cast<std::uint8_t>(i % 200);
        }
        page[12] = 4;  // digital division ratio 4: list position 3
        radio_->poke(sector * 0x1000, page);
        dialog.readButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_READSUCC"));
        // Page byte 700 holds 700 % 200 = 100 and lands at 0x2000 + 700, so the page is placed at
        // 0x2000.
        QCOMPARE(hub_->doc().image().u8(0x2000 + 700), std::uint8_t{700 % 200});
        QCOMPARE(dialog.listField(3512)->currentIndex(), 3);
        QVERIFY(!dialog.versionText().isEmpty());

        // Write: a changed list goes to the radio's sector.
        dialog.listField(3512)->setCurrentIndex(9);
        emit dialog.listField(3512)->activated(9);
        // List index 9 is stored as 10 at 0x2000 + 12, the same byte that read 4 as index 3, so
        // the byte is the index plus one.
        QCOMPARE(hub_->doc().image().u8(0x200C), std::uint8_t{10});
        dialog.writeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(answers_.lastText(), hub_->text("IDS_PROMPT_WRITESUCC"));
        // The write goes back to the tagged sector at the same offset 12.
        QCOMPARE(radio_->peek(sector * 0x1000 + 12), std::uint8_t{10});
    }

    void test2StepsAndTheReadOnlyItem() {
        radio_->setTestItem(1, 255);
        radio_->setTestItem(42, 7);
        CTest2Dlg dialog(*hub_);
        dialog.setTransportFactory(simLink());
        // A zero settle time keeps each step from waiting between commands.
        dialog.setSettle(Millis{0});
        // The step buttons stay disabled until connectRadio has read a value.
        QVERIFY(!dialog.increaseButton()->isEnabled());
        dialog.connectRadio();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(dialog.valueText(), QStringLiteral("255"));
        QVERIFY(dialog.increaseButton()->isEnabled());
        dialog.increaseButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(dialog.valueText(), QStringLiteral("256"));
        // Item 1 starts at 255, so the step to 256 checks that the value is wider than one byte.
        QCOMPARE(radio_->testItem(1), 256u);
        dialog.storeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        // storeButton makes the radio keep the current value as its stored value, separate from
        // the live item.
        QCOMPARE(radio_->storedTestItem(1), 256u);

        dialog.itemList()->setCurrentIndex(41);
        // List index 41 selects item 42, which reads 7 and disables stepping and storing.
        emit dialog.itemList()->activated(41);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QCOMPARE(dialog.valueText(), QStringLiteral("7"));
        QVERIFY(!dialog.increaseButton()->isEnabled());
        QVERIFY(!dialog.decreaseButton()->isEnabled());
        QVERIFY(!dialog.storeButton()->isEnabled());
    }

    void factoryNeedsTheExactCode() {
        QVERIFY(!hub_->serialPermission());
        CFactoryDlg dialog(*hub_);
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!dialog.serialBox()->isEnabled());
        QTest::keyClicks(dialog.codeField(), QStringLiteral("61730483"));
        // A code that differs from the accepted one in one digit leaves OK disabled.
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.codeField()->clear();
        QTest::keyClicks(dialog.codeField(), QStringLiteral("61730482"));
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.serialBox()->click();
        dialog.okButton()->click();
        QVERIFY(hub_->serialPermission());
        // Only the checked serial permission is granted; the MAC permission stays off.
        QVERIFY(!hub_->macPermission());

        CFactoryDlg again(*hub_);
        // A new dialog shows the granted permission as checked and locked, since the hub keeps it.
        QVERIFY(again.serialBox()->isChecked());
        QVERIFY(!again.serialBox()->isEnabled());
    }

private:
    void textStoreRadio(const char* text, std::size_t at) {
        for (std::size_t i = 0; text[i] != 0; ++i) {
            radio_->shortMemory()[at + i] = static_cast<std::uint8_t>(text[i]);
        }
        // The terminator goes at at + strlen(text), right after the last character, so "MODEL-X"
        // at 0 puts it at offset 7.
        radio_->shortMemory()[at + std::strlen(text)] = 0;
    }
};

// QTEST_MAIN creates the application object that the dialogs and their event loop need, then runs
// each private slot as a test.
QTEST_MAIN(ServiceDialogsTest)
#include "service_dialogs_test.moc"
