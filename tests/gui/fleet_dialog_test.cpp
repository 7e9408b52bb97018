// Program > Write to several radios against three virtual radios served on
// loopback: detecting, filling the table from a list, writing every radio
// with its own identity, a radio that fails, cancelling, and a table that
// cannot be used.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <thread>

#include "app/commands.h"
#include "app/fleet_dlg.h"
#include "app/main_frame.h"
#include "codeplug/general_settings.h"
#include "document/cdmr_doc.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "link/fleet.h"
#include "link/sector_map.h"
#include "link/sim_server.h"
#include "link/virtual_radio.h"

using namespace dmrcps;
using namespace dmrcps::link;

namespace {

// A virtual radio served on 127.0.0.1 (a free port) on a thread of its own.
struct Served {
    // The radio is declared before the server that is built over it. Members are destroyed in
    // reverse order, so the server goes before the radio it serves.
    VirtualRadio radio;
    SimServer server{radio};
    std::thread thread;

    Served(const std::string& serial, Fault fault, std::chrono::milliseconds latency) {
        radio.loadImage(CodeplugImage());
        // The serial is copied into the radio's short memory. Detect later reports it in the
        // serial column, where "SN2" shows up.
        auto memory = radio.shortMemory();
        std::copy(serial.begin(), serial.end(), memory.begin() + 0x40);
        radio.setFault(fault);
        radio.setLatency(latency);
        // Port 0 lets the system pick a free port, and port() reports it for link().
        server.listen("127.0.0.1", 0, nullptr);
        // The thread captures `this`, so a Served must never move. It is held by unique_ptr, which
        // keeps its address fixed.
        thread = std::thread([this] { server.serve(); });
    }
    ~Served() {
        // stop() comes first so that serve() returns and join() can finish.
        server.stop();
        thread.join();
    }
    std::string link() const { return "tcp:127.0.0.1:" + std::to_string(server.port()); }
};

}  // namespace

class FleetDialogTest : public QObject {
    Q_OBJECT

private:
    // Every test loads its settings from the same folder, which is seeded from setting.txt.
    guitest::DataFolder folder_{{}, guitest::readBytes(guitest::sourceData("setting.txt"))};
    // Held in an optional so that cleanup can drop it after the hub built over it.
    std::optional<AppSettings> settings_;
    std::unique_ptr<CDocHub> hub_;
    guitest::Answers answers_;
    std::vector<std::unique_ptr<Served>> radios_;

    void serve(std::optional<std::size_t> faulty = std::nullopt,
               std::chrono::milliseconds latency = std::chrono::milliseconds(0)) {
        for (std::size_t i = 0; i < 3; ++i) {
            // Comparing nullopt with i is always false, so without `faulty` no radio gets the
            // disconnect fault.
            const Fault fault = faulty == i ? Fault{1800, FaultMode::Disconnect} : Fault{};
            radios_.push_back(
                std::make_unique<Served>("SN" + std::to_string(i + 1), fault, latency));
        }
    }
    // The dialog over the served radios, detected and given IDs 501..503.
    void prepare(CFleetDlg& dialog) {
        // The lambda captures the links by value, because the dialog keeps it after prepare
        // returns.
        std::vector<std::string> links;
        for (const auto& r : radios_) {
            links.push_back(r->link());
        }
        dialog.setRadioSource(
            [links](const std::function<bool()>& stop) { return probeLinks(links, stop); });
        // A fixed date keeps the stamped save date predictable for expected().
        dialog.setToday([] { return guitest::kMarch5; });
        dialog.detect();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 10000);
        QCOMPARE(dialog.table()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            // Rows are given IDs 501, 502 and 503, in order.
            dialog.table()->item(r, CFleetDlg::kColId)->setText(QString::number(501 + r));
        }
    }
    // What a radio must hold: the open codeplug, stamped, with its identity
    // (and each block's tag byte, which the write gives it).
    CodeplugImage expected(std::uint32_t id, std::optional<std::string> alias) {
        // A copy of the open document, changed the same way each written radio should be.
        CodeplugImage image = hub_->doc().image();
        stampSaveDate(image, guitest::kMarch5);
        applyRadioIdentity(image, id, alias);
        for (int b : transferBlocks()) {
            // Each transfer block gets its tag byte at kTagOffset, as the write sets it.
            image.setU8(static_cast<std::size_t>(b) * kSectorSize + kTagOffset, *blockTag(b));
        }
        return image;
    }
    // Every block a write sends, byte for byte; the first difference is told.
    bool holds(const VirtualRadio& radio, const CodeplugImage& want) {
        const CodeplugImage held = radio.toImage();
        for (int b : transferBlocks()) {
            const auto at = static_cast<std::size_t>(b) * kSectorSize;
            // For kAlignmentBlock the loop condition is false at once, so that block is never
            // compared.
            for (std::size_t o = 0; b != kAlignmentBlock && o < kSectorSize; ++o) {
                if (held.u8(at + o) != want.u8(at + o)) {
                    qWarning("block %d offset 0x%zx: held %02x, expected %02x", b, o,
                             held.u8(at + o), want.u8(at + o));
                    return false;
                }
            }
        }
        return true;
    }

private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    void init() {
        // Each test gets a fresh hub and a new document. Answers is cleared and attached to that
        // new hub.
        settings_ = folder_.load();
        hub_ = std::make_unique<CDocHub>(*settings_);
        hub_->newDocument();
        answers_ = {};
        answers_.attach(*hub_);
    }

    void cleanup() {
        // The radios are stopped first, then the hub is dropped before the settings it was built
        // from.
        radios_.clear();
        hub_.reset();
        settings_.reset();
    }

    void writesEveryRadioWithItsOwnIdentity() {
        serve();
        CFleetDlg dialog(*hub_);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), hub_->text("FLEET_TITLE"));
        prepare(dialog);
        QCOMPARE(dialog.table()->item(1, CFleetDlg::kColSerial)->text(), QStringLiteral("SN2"));
        // A list fills IDs and aliases: by serial number, and by row number.
        QTemporaryDir dir;
        // SN3 is matched by serial and gets ID 703 and alias Gamma. Row number 1 matches table row
        // 0. Row 1 is not named, so it keeps 502 and has no alias.
        guitest::writeText(dir.filePath("fleet.csv"),
                           "radio,id,alias\nSN3,703,Gamma\n1,701,\xe7\x94\xb2\n");
        QVERIFY(dialog.loadList(dir.filePath("fleet.csv")));
        QCOMPARE(dialog.table()->item(2, CFleetDlg::kColId)->text(), QStringLiteral("703"));
        QCOMPARE(dialog.table()->item(0, CFleetDlg::kColAlias)->text(), QStringLiteral("甲"));
        QCOMPARE(dialog.table()->item(1, CFleetDlg::kColId)->text(), QStringLiteral("502"));

        // With verify on, each log entry gives FLEET_VERIFIED as its reason.
        dialog.verifyBox()->setChecked(true);
        QTest::mouseClick(dialog.writeButton(), Qt::LeftButton);
        // The dialog is running as soon as the click returns, and the write button stays disabled
        // until it finishes.
        QVERIFY(dialog.running());
        QVERIFY(!dialog.writeButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 30000);
        QVERIFY(answers_.asked.empty());
        QVERIFY(holds(radios_[0]->radio, expected(701, "甲")));
        QVERIFY(holds(radios_[1]->radio, expected(502, std::nullopt)));
        QVERIFY(holds(radios_[2]->radio, expected(703, "Gamma")));
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(dialog.progressBar(r)->value(), 100);
            QCOMPARE(dialog.table()->item(r, CFleetDlg::kColResult)->text(),
                     hub_->text("FLEET_OK"));
        }
        QCOMPARE(dialog.log().size(), std::size_t{3});
        QCOMPARE(QString::fromStdString(dialog.log()[2].reason), hub_->text("FLEET_VERIFIED"));
        // Three log lines hold two newlines, so the last line has none after it.
        QCOMPARE(dialog.logView()->toPlainText().count(QLatin1Char('\n')), 2);
        QCOMPARE(dialog.summary()->text(), hub_->text("FLEET_SUMMARY").arg(3).arg(3));
        QVERIFY(dialog.saveLogButton()->isEnabled());
        QVERIFY(dialog.saveLog(dir.filePath("log.csv")));
        const QByteArray log = guitest::readBytes(dir.filePath("log.csv"));
        QVERIFY(log.contains("SN3,703,Done,Written and verified"));
        // The dialog stays open after a finished write.
        QVERIFY(dialog.isVisible());
    }

    void aFailingRadioLeavesTheOthersWritten() {
        // Radio SN2, in row 1, disconnects during its write.
        serve(1);
        CFleetDlg dialog(*hub_);
        dialog.show();
        prepare(dialog);
        QVERIFY(dialog.start());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 30000);
        QVERIFY(holds(radios_[0]->radio, expected(501, std::nullopt)));
        QVERIFY(holds(radios_[2]->radio, expected(503, std::nullopt)));
        // The failed row reads FLEET_RESULT, formatted with FLEET_FAILED and IDS_ERR_WRITE, and
        // ends with IDS_WRITE_PARTIAL. The summary counts 2 of 3.
        QVERIFY(dialog.table()
                    ->item(1, CFleetDlg::kColResult)
                    ->text()
                    .startsWith(hub_->text("FLEET_RESULT")
                                    .arg(hub_->text("FLEET_FAILED"), hub_->text("IDS_ERR_WRITE"))));
        QVERIFY(dialog.table()
                    ->item(1, CFleetDlg::kColResult)
                    ->text()
                    .endsWith(hub_->text("IDS_WRITE_PARTIAL")));
        QCOMPARE(dialog.summary()->text(), hub_->text("FLEET_SUMMARY").arg(2).arg(3));
    }

    void cancelStopsEveryRadioAndShowsTheLog() {
        // A 1 ms latency slows the transfer, so the cancel lands while the write is still in
        // progress.
        serve(std::nullopt, std::chrono::milliseconds(1));
        CFleetDlg dialog(*hub_);
        dialog.show();
        prepare(dialog);
        QVERIFY(dialog.start());
        QTRY_VERIFY_WITH_TIMEOUT(dialog.progressBar(0)->value() > 2, 20000);
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 10000);
        QVERIFY(dialog.isVisible());
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(dialog.table()->item(r, CFleetDlg::kColResult)->text(),
                     hub_->text("FLEET_CANCELLED"));
        }
        // After a cancel the button reads FLEET_CLOSE, and each of the three radios has a log
        // entry.
        QCOMPARE(dialog.cancelButton()->text(), hub_->text("FLEET_CLOSE"));
        QCOMPARE(dialog.log().size(), std::size_t{3});
    }

    void refusesATableItCannotUse() {
        serve();
        CFleetDlg dialog(*hub_);
        dialog.show();
        prepare(dialog);
        // Three problems are set up: a non-numeric ID in row 0, 502 used twice, and a 17-character
        // alias in row 1. All of them must come in one message, with rows counted from 1.
        dialog.table()->item(0, CFleetDlg::kColId)->setText(QStringLiteral("12x"));
        dialog.table()->item(2, CFleetDlg::kColId)->setText(QStringLiteral("502"));
        dialog.table()->item(1, CFleetDlg::kColAlias)->setText(QString(17, QLatin1Char('a')));
        QVERIFY(!dialog.start());
        QVERIFY(!dialog.running());
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        const QString text = answers_.lastText();
        QVERIFY2(text.contains(hub_->text("FLEET_ERR_BAD_ID").arg(1)), qPrintable(text));
        QVERIFY2(text.contains(hub_->text("FLEET_ERR_ID_TWICE").arg(2).arg(3)), qPrintable(text));
        QVERIFY2(text.contains(hub_->text("FLEET_ERR_ALIAS").arg(2)), qPrintable(text));
        // The table's selection moves to the first bad row.
        QCOMPARE(dialog.table()->currentRow(), 0);
        for (const auto& r : radios_) {
            QVERIFY(r->radio.writtenAddresses().empty());
        }
        // A list naming a radio the table does not have says which row.
        QTemporaryDir dir;
        guitest::writeText(dir.filePath("fleet.csv"), "SN9,9\n");
        QVERIFY(dialog.loadList(dir.filePath("fleet.csv")));
        QCOMPARE(answers_.lastText(), hub_->text("FLEET_ERR_UNMATCHED").arg(1));
        QVERIFY(!dialog.loadList(dir.filePath("none.csv")));
        QVERIFY(answers_.lastText().startsWith(hub_->text("FLEET_ERR_FILE")));
        // Delete removes the selected row; a typed link must be a link.
        dialog.table()->selectRow(1);
        // Delete removes the selected row. addRadio refuses text that is not a link and accepts a
        // tcp link.
        QTest::keyClick(dialog.table(), Qt::Key_Delete);
        QCOMPARE(dialog.table()->rowCount(), 2);
        QVERIFY(!dialog.addRadio(QStringLiteral("serial")));
        QVERIFY(dialog.addRadio(QStringLiteral("tcp:127.0.0.1:1")));
        QCOMPARE(dialog.table()->rowCount(), 3);
    }

    void detectFindsTheRadioOfTheConnectionSetting() {
        serve();
        hub_->setLink(QString::fromStdString(radios_[1]->link()));
        CFleetDlg dialog(*hub_);
        dialog.show();
        // With no radio source set, detect uses the hub's connection setting.
        dialog.detect();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 10000);
        // No radio is on USB here: the one found is the configured one.
        QCOMPARE(dialog.table()->rowCount(), 1);
        QCOMPARE(dialog.table()->item(0, CFleetDlg::kColRadio)->text(), hub_->link());
        QCOMPARE(dialog.table()->item(0, CFleetDlg::kColSerial)->text(), QStringLiteral("SN2"));
        QCOMPARE(dialog.summary()->text(), hub_->text("FLEET_FOUND").arg(1));
    }

    void theProgramMenuOpensIt() {
        CMainFrame frame(*hub_);
        QAction* action = frame.action(command::kProgramFleet);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), hub_->text("MENU_PROGRAM_Fleet"));
        // The test expects the menu action to be enabled once a new document is open.
        QVERIFY(action->isEnabled());
    }
};

QTEST_MAIN(FleetDialogTest)
#include "fleet_dialog_test.moc"
