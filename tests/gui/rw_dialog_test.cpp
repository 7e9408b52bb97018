// The read/write dialog against the virtual radio in process: a read fills
// the document, a write leaves it alone and stamps the radio's copy, a
// refused password prompts again, and cancelling at any point leaves the
// document as it was.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/password_dlg.h"
#include "app/rw_dlg.h"
#include "app/tree_bar.h"
#include "document/data_file.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/regions.h"
#include "link/sector_map.h"
#include "link/sim_transport.h"
#include "link/virtual_radio.h"
#include "resources/app_settings.h"

using namespace dmrcps;
using namespace dmrcps::link;

namespace {

// A link that cannot be opened.
class DeadTransport : public Transport {
public:
    // open() fails, so a read or write must stop before any request is sent.
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    std::size_t write(std::span<const std::uint8_t>) override { return 0; }
    std::size_t read(std::span<std::uint8_t>, Millis) override { return 0; }
    bool exhausted() const override { return true; }
    // The error text that the port-connection test expects to find inside the reported message.
    std::string lastError() const override { return "no radio on the cable"; }
};

// A radio that hears nothing: every read waits out its time limit (up to
// 1.5 s here) and gets no reply, as a real search of a silent radio does.
class SilentTransport : public Transport {
public:
    // The assignment's value is true, so open() always succeeds and marks the link open.
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    // Reports every byte as sent, so a request never fails at the sending side.
    std::size_t write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
    // Sleeps for the caller's time limit, capped at 1.5 s, and returns nothing, like a radio that
    // never replies. A cancel therefore has to wait out the read in progress.
    std::size_t read(std::span<std::uint8_t>, Millis wait) override {
        std::this_thread::sleep_for(std::min<Millis>(wait, Millis{1500}));
        return 0;
    }
    bool exhausted() const override { return false; }

private:
    // Atomic because the worker thread opens and closes the link while another thread may ask
    // isOpen.
    std::atomic<bool> open_{false};
};

// The virtual radio's link, holding back the n-th 64-byte data read until
// the window has asked the worker to stop: a cancel that lands in the middle
// of the data phase, whatever the speed of the machine.
class GateTransport : public SimTransport {
public:
    // `command` 'R' holds a data read, 'W' a data write.
    GateTransport(std::shared_ptr<VirtualRadio> radio, int holdAt, char command = 'R')
        : SimTransport(std::move(radio)), holdAt_(holdAt), command_(command) {}

    // Set once the held request has been reached; the test thread polls it while the worker thread
    // writes it.
    std::atomic<bool> reached{false};
    // The dialog's transfer block, stored by the test after the start click. Until then the held
    // write keeps waiting.
    std::atomic<const TransferBlock*> block{nullptr};
    // Counts the requests that match the held kind, including any after the hold, so a test can
    // see whether the worker sent more.
    std::atomic<int> dataReads{0};

    // Finds the data requests of the chosen kind and holds the holdAt_-th one until cancel is
    // requested, then sends it on. With holdAt_ 200, the first 199 pass straight through.
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        // A read request is its 5-byte header; a write carries its 64 bytes.
        const std::size_t size = command_ == 'R' ? 5 : 5 + 64;
        // A data request starts with the command letter and has 64 in byte 4: 5 bytes long for a
        // read, 69 for a write.
        const bool dataRead = bytes.size() == size && bytes[0] == command_ && bytes[4] == 64;
        if (dataRead && ++dataReads == holdAt_) {
            reached = true;
            // The 5-second cap keeps a test that never cancels from hanging the worker.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < limit) {
                const TransferBlock* b = block.load();
                // Reloads the pointer on each pass, because the test stores it only after the
                // worker has started; null keeps waiting.
                if (b != nullptr && b->cancelRequested()) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // The held request still goes to the radio after the wait, so the piece in flight
        // completes before the worker sees the cancel.
        return SimTransport::write(bytes);
    }

private:
    int holdAt_;
    char command_;
};

// Compares one sector-sized block of two images, skipping its last byte, the sector tag. Block 2
// starts at 2 * kSectorSize.
bool sameBlock(const CodeplugImage& a, const CodeplugImage& b, int block) {
    const std::size_t at = static_cast<std::size_t>(block) * kSectorSize;
    // Takes kSectorSize - 1 bytes, so a tag written into the radio's copy does not count as a
    // difference.
    const auto x = a.bytes(at, kSectorSize - 1);  // the tag byte aside
    const auto y = b.bytes(at, kSectorSize - 1);
    return std::equal(x.begin(), x.end(), y.begin());
}

// Writes the characters of a C string without its terminating zero, so the bytes after the text
// keep their old values.
void putText(CodeplugImage& image, std::size_t at, const char* text) {
    for (std::size_t i = 0; text[i] != 0; ++i) {
        image.setU8(at + i, static_cast<std::uint8_t>(text[i]));
    }
}

// Calls `act` once on the next visible top-level widget of type T.
template <class T>
void onNextDialog(std::function<void(T*)> act) {
    // Parented to the application, so the timer outlives this call. It polls every 5 ms because
    // the code under test opens its dialogs modally: the trigger that opens one does not return
    // until the dialog closes, so only a timer running in the dialog's own event loop can act on
    // it.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only a visible widget matches, so a dialog that has already closed but is not yet
            // deleted is passed over.
            if (auto* dialog = qobject_cast<T*>(w); dialog != nullptr && dialog->isVisible()) {
                // Stops the timer and schedules its deletion before calling act, so act may open a
                // nested modal dialog without this timer firing again. deleteLater is used because
                // the timer is still emitting.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    timer->start();
}

void answerPassword(CInputPasswordDlg* prompt, const QString& password) {
    // A prompt that kept the previous attempt's text would fail here.
    QVERIFY(prompt->password().isEmpty());  // every prompt starts empty
    QTest::keyClicks(prompt->edit(), password);
    // accept closes the prompt, and the transfer goes on with the typed password.
    prompt->accept();
}

}  // namespace

class RwDialogTest : public QObject {
    Q_OBJECT

private:
    // The shipped setting.txt and English texts.
    guitest::DataFolder folder_{{}, guitest::readBytes(guitest::sourceData("setting.txt"))};
    // Held in an optional so init can load a fresh copy for each slot.
    std::optional<AppSettings> settings_;
    // Rebuilt in init for each slot, on the settings loaded just before.
    std::unique_ptr<CDocHub> hub_;
    guitest::Answers answers_;
    // Shared with every SimTransport made through useRadio, so a test can inspect what the radio
    // holds after a transfer.
    std::shared_ptr<VirtualRadio> radio_;
    CodeplugImage source_;  // what the radio holds

    // The date handed to the dialogs; the write test finds it as "2031-02-03" in the radio's copy.
    const std::chrono::year_month_day kToday{std::chrono::year{2031}, std::chrono::month{2},
                                             std::chrono::day{3}};

    // Each start makes a new SimTransport on the shared radio and fixes the date the dialog
    // stamps. The factory ignores its QString* argument.
    void useRadio(CRWDlg& dialog) {
        dialog.setTransportFactory(
            [radio = radio_](QString*) { return std::make_unique<SimTransport>(radio); });
        dialog.setToday([this] { return kToday; });
    }

    // The image a read of the radio brings, as the document holds it after
    // the whole-image normalisation.
    CodeplugImage expectedRead(const CodeplugImage& base) {
        // Reads a second radio loaded with source_ straight through runTransfer, without the
        // dialog, then normalises the result as the document does. A failed read returns a default
        // image, so a later comparison fails.
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(source_);
        SimTransport link(radio);
        CodeplugImage image = base;
        TransferBlock block;
        if (runTransfer(link, image, block, {}) != status::kReadDone) {
            return {};
        }
        CDMRDoc doc;
        doc.image() = image;
        // Normalising the whole image is what the document does after a read, so it is done here
        // too for the comparison.
        doc.normalise();
        return doc.image();
    }

private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    // Gives each slot new settings, a new hub and empty answers, so messages and signals do not
    // carry from one test to the next.
    void init() {
        settings_ = folder_.load();
        hub_ = std::make_unique<CDocHub>(*settings_);
        // Reset before attaching, so the records of the previous slot are dropped.
        answers_ = {};
        answers_.attach(*hub_);

        // The radio holds the default codeplug with marks of its own.
        source_ = hub_->doc().image();
        putText(source_, regions::kModelCode, "RADIO-MODEL-7");
        putText(source_, regions::kSaveDate, "2020-05-06");
        // Clearing bit 0 of 0x10a1 makes the main-window test find the 2-tone node unavailable
        // after its read.
        source_.setBit(0x10a1, 0, false);
        for (std::size_t i = 0; i < 200; ++i) {
            // Byte i gets (3i + 1) mod 256; i = 10 gives 31, the value the read tests check.
            source_.setU8(0x3B000 + i, static_cast<std::uint8_t>(i * 3 + 1));
        }
        radio_ = std::make_shared<VirtualRadio>();
        radio_->loadImage(source_);
    }

    void cleanup() {
        // The hub is destroyed before the settings it was built on.
        hub_.reset();
        settings_.reset();
    }

    // A successful read replaces the document's image once, with no message, and leaves the
    // document untitled.
    void readFillsTheDocument() {
        const CodeplugImage before = hub_->doc().image();
        const CodeplugImage expected = expectedRead(before);
        QSignalSpy replaced(hub_.get(), &CDocHub::imageReplaced);
        CRWDlg dialog(*hub_, Direction::Read);
        useRadio(dialog);
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_READDATA"));
        dialog.show();
        QVERIFY(!hub_->doc().imagePresent());

        dialog.startButton()->click();
        // Start is disabled while the transfer runs, so a second click cannot start another.
        QVERIFY(!dialog.startButton()->isEnabled());
        // A finished read hides the dialog on its own; the wait allows for the worker thread.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);

        QCOMPARE(dialog.result(), CRWDlg::kClosedResult);
        QCOMPARE(dialog.outcome(), status::kReadDone);
        QVERIFY(dialog.imageRead());
        QCOMPARE(replaced.count(), 1);
        QVERIFY(answers_.asked.empty());
        QVERIFY(hub_->doc().imagePresent());
        QVERIFY(hub_->doc().untitled());
        QVERIFY(hub_->doc().image() == expected);
        // The read image must differ from the default one, or the comparison with expected would
        // prove nothing.
        QVERIFY(hub_->doc().image() != before);
        // The radio's own marks arrived.
        QCOMPARE(hub_->doc().image().u8(0x3B000 + 10), std::uint8_t{31});
        // The model code came from the radio: the first byte of "RADIO-MODEL-7".
        QCOMPARE(hub_->doc().image().bytes(regions::kModelCode, 13)[0], std::uint8_t{'R'});
    }

    // A write sends a copy of the image carrying today's date and leaves the document's own bytes,
    // including its old date, as they were.
    void writeSendsAStampedCopyAndLeavesTheDocument() {
        CodeplugImage doc = hub_->doc().image();
        putText(doc, regions::kModelCode, "DOCUMENT");
        putText(doc, regions::kSaveDate, "1999-09-09");
        for (std::size_t i = 0; i < 300; ++i) {
            // The 300 bytes get values that differ from both the default image and the radio's
            // marks.
            doc.setU8(0x25000 + i, static_cast<std::uint8_t>(0xA0 ^ i));
        }
        hub_->doc().image() = doc;
        // Marks the image present for the write.
        hub_->doc().setImagePresent(true);
        QSignalSpy replaced(hub_.get(), &CDocHub::imageReplaced);

        CRWDlg dialog(*hub_, Direction::Write);
        useRadio(dialog);
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_WRITEDATA"));
        dialog.show();
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);

        QCOMPARE(dialog.result(), CRWDlg::kClosedResult);
        QCOMPARE(dialog.outcome(), status::kWriteDone);
        QVERIFY(!dialog.imageRead());
        QCOMPARE(replaced.count(), 0);
        // A write that worked says so.
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Information);
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_WRITE_DONE"));
        QVERIFY(hub_->doc().image() == doc);  // byte for byte

        // What the radio should now hold: the document with kToday stamped in.
        CodeplugImage sent = doc;
        stampSaveDate(sent, kToday);
        const CodeplugImage held = radio_->toImage();
        // Every transfer block except kAlignmentBlock holds the sent image; that block keeps the
        // radio's own bytes.
        for (int b : transferBlocks()) {
            // Without the alignment option block 2 stays as the radio had it.
            const CodeplugImage& want = b == kAlignmentBlock ? source_ : sent;
            QVERIFY2(sameBlock(held, want, b), qPrintable(QStringLiteral("block %1").arg(b)));
        }
        // The 12 bytes of the save date on the radio: the date text followed by two zero bytes.
        const auto date = held.bytes(regions::kSaveDate, regions::kSaveDateSize);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(date.data()), 12),
                 QByteArray("2031-02-03\0\0", 12));
    }

    // The radio lacks blocks 5 and 7: the read names them and asks; "No"
    // keeps the document, "Yes" takes the read.
    void aReadWithMissingBlocksNamesThemAndAsks() {
        // Loads the radio without the blocks tagged 5 and 7. The read still finishes, but it warns
        // and lets the user decide whether to keep what came back.
        radio_->loadImage(source_, RadioPlacement{std::nullopt, {*blockTag(5), *blockTag(7)}});
        const CodeplugImage before = hub_->doc().image();
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            // New answers on each turn, so each turn expects exactly one warning with its own
            // queued answer.
            answers_ = {};
            answers_.attach(*hub_);
            answers_.queued = {answer};
            CRWDlg dialog(*hub_, Direction::Read);
            useRadio(dialog);
            dialog.show();
            dialog.startButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
            QCOMPARE(dialog.outcome(), status::kReadDone);
            QCOMPARE(answers_.asked.size(), std::size_t{1});
            QCOMPARE(answers_.asked[0].icon, QMessageBox::Warning);
            QCOMPARE(answers_.asked[0].text, hub_->text("IDS_READ_PARTIAL").arg("5, 7"));
            QVERIFY(answers_.asked[0].text.contains(QStringLiteral("blocks 5, 7:")));
            // imageRead follows the answer: No keeps the old document and marks no image present,
            // Yes takes the read.
            QCOMPARE(dialog.imageRead(), answer == QMessageBox::Yes);
            if (answer == QMessageBox::No) {
                QVERIFY(hub_->doc().image() == before);
                QVERIFY(!hub_->doc().imagePresent());
            } else {
                QVERIFY(hub_->doc().imagePresent());
                QCOMPARE(hub_->doc().image().u8(0x3B000 + 10), std::uint8_t{31});
            }
        }
    }

    // No free sector for blocks 5 and 7: the write says which blocks it left
    // out and that the radio's codeplug is incomplete, instead of "written".
    void aWriteThatLeavesBlocksOutNamesThem() {
        // Marks an image present for the write.
        hub_->doc().setImagePresent(true);
        radio_->loadImage(source_, RadioPlacement{std::nullopt, {*blockTag(5), *blockTag(7)}});
        // Limits the radio to 60 sectors starting at its first.
        const unsigned f = radio_->firstSector();
        radio_->setArea(f, f + 59);
        // Every sector without a block gets a tag of no block: none is free.
        for (const unsigned s : {f, f + 1, f + 5, f + 7, f + 36}) {
            // Tags the sectors without a block, so the write finds none free for the missing
            // blocks. Offset 5, for example, gets tag 0xF5.
            radio_->setSectorTag(s, static_cast<std::uint8_t>(0xF0 + s - f));
        }
        CRWDlg dialog(*hub_, Direction::Write);
        useRadio(dialog);
        dialog.show();
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        // The outcome still reads as done, but the message is a warning joining the skipped-blocks
        // text and the partial-write text with a newline.
        QCOMPARE(dialog.outcome(), status::kWriteDone);
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Warning);
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_WRITE_SKIPPED").arg("5, 7") + '\n' +
                                             hub_->text("IDS_WRITE_PARTIAL"));
        QVERIFY(answers_.asked[0].text.contains(QStringLiteral("blocks 5, 7:")));
    }

    // A wrong password brings a second, empty prompt that explains the refusal. Cancelling it ends
    // the read with no error and no change to the document.
    void refusedPasswordPromptsAgainThenCancelLeavesTheDocument() {
        radio_->setReadPassword("4321");
        const CodeplugImage before = hub_->doc().image();
        QSignalSpy replaced(hub_.get(), &CDocHub::imageReplaced);
        CRWDlg dialog(*hub_, Direction::Read);
        useRadio(dialog);
        dialog.show();

        int prompts = 0;
        // Arms the watcher for the second prompt before answering the first; by the time its timer
        // fires, the first prompt has been accepted and hidden, so it cannot match again.
        onNextDialog<CInputPasswordDlg>([&](CInputPasswordDlg* first) {
            ++prompts;
            QCOMPARE(first->windowTitle(), hub_->text("IDS_INPUT_PASSWORD_TITLE"));
            QCOMPARE(first->edit()->echoMode(), QLineEdit::Password);
            QCOMPARE(first->label()->text(), hub_->text("IDS_INPUT_PASSWORD"));
            onNextDialog<CInputPasswordDlg>([&](CInputPasswordDlg* second) {
                ++prompts;
                QVERIFY(second->password().isEmpty());
                // The second prompt says why it is there.
                QCOMPARE(second->label()->text(), hub_->text("IDS_PASSWORD_REFUSED"));
                // Cancelling the prompt stops the transfer.
                second->reject();
            });
            answerPassword(first, QStringLiteral("1111"));
        });
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);

        QCOMPARE(prompts, 2);
        // Only the "1111" attempt reached the radio as a refusal.
        QCOMPARE(radio_->passwordRefusals(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.imageRead());
        QVERIFY(answers_.asked.empty());  // cancelling the prompt is no error
        QCOMPARE(replaced.count(), 0);
        QVERIFY(hub_->doc().image() == before);
        QVERIFY(!hub_->doc().imagePresent());
        // The worker has finished by the time the dialog hides, so the transfer block can be
        // inspected without a race.
        QVERIFY(dialog.transferBlock()->finished());
    }

    // A wrong password followed by the right one reads normally: two attempts, one refusal.
    void rightPasswordAfterAWrongOneReads() {
        radio_->setReadPassword("4321");
        CRWDlg dialog(*hub_, Direction::Read);
        useRadio(dialog);
        dialog.show();
        onNextDialog<CInputPasswordDlg>([&](CInputPasswordDlg* first) {
            onNextDialog<CInputPasswordDlg>(
                [&](CInputPasswordDlg* second) { answerPassword(second, "4321"); });
            answerPassword(first, "1234");
        });
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        QCOMPARE(dialog.outcome(), status::kReadDone);
        QCOMPARE(dialog.transferBlock()->passwordAttempts(), 2);
        QCOMPARE(radio_->passwordRefusals(), 1);
        QVERIFY(hub_->doc().imagePresent());
        QCOMPARE(hub_->doc().image().u8(0x3B000 + 10), std::uint8_t{31});
    }

    // Cancel returns at once even while the worker is blocked in a read. The dialog then waits in
    // a cancelling state until the worker ends, and shows nothing the worker reports on its way
    // out.
    void cancelDuringASilentSearchKeepsTheWindowResponsive() {
        const CodeplugImage before = hub_->doc().image();
        CRWDlg dialog(*hub_, Direction::Read);
        dialog.setTransportFactory([](QString*) { return std::make_unique<SilentTransport>(); });
        dialog.show();
        dialog.startButton()->click();
        // Long enough for the worker to be inside one of the silent reads, which last up to 1.5 s.
        QTest::qWait(100);  // the worker is inside a read now

        QElapsedTimer clock;
        clock.start();
        dialog.cancelButton()->click();
        // 500 ms is under the 1.5 s a single read can take, so a Cancel that waited for the worker
        // would fail here.
        QVERIFY2(clock.elapsed() < 500, "Cancel must not wait for the worker");
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.cancelling());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        QVERIFY(!dialog.startButton()->isEnabled());
        QCOMPARE(dialog.promptText(), hub_->text("IDS_CANCELLING"));

        // The 15 s limit allows for the read in progress and any that follow before the worker
        // notices the cancel.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 15000);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.transferBlock()->finished());
        QVERIFY(answers_.asked.empty());  // what the worker said on its way out is not shown
        QVERIFY(hub_->doc().image() == before);
    }

    // A cancel held at the 200th data read stops the worker after that read, closes the link, and
    // leaves the document and its signals untouched.
    void cancelDuringTheDataPhaseLeavesTheDocument() {
        const CodeplugImage before = hub_->doc().image();
        QSignalSpy replaced(hub_.get(), &CDocHub::imageReplaced);
        GateTransport* gate = nullptr;
        CRWDlg dialog(*hub_, Direction::Read);
        // Captures gate by reference; the factory runs during the start click, which is why gate
        // is checked right after it.
        dialog.setTransportFactory([&](QString*) {
            auto link = std::make_unique<GateTransport>(radio_, 200);
            gate = link.get();
            return link;
        });
        dialog.show();
        dialog.startButton()->click();
        QVERIFY(gate != nullptr);
        // Stored only now; the held write waits for this pointer before it looks for the cancel.
        gate->block = dialog.transferBlock();
        QTRY_VERIFY_WITH_TIMEOUT(gate->reached.load(), 5000);
        // The timer has shown progress on the way.
        QTRY_VERIFY(dialog.progressValue() > 0);
        // While data moves, the prompt is the read prompt followed by a space and further text.
        QVERIFY(dialog.promptText().startsWith(hub_->text("IDS_PROMPT_READ") + ' '));

        dialog.cancelButton()->click();

        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        const TransferBlock* block = dialog.transferBlock();
        QVERIFY(block->finished());  // the worker has ended before the dialog closed
        QVERIFY(!block->busy());
        // It stopped after the piece it was moving.
        QCOMPARE(gate->dataReads.load(), 200);
        QVERIFY(!gate->isOpen());
        QCOMPARE(replaced.count(), 0);
        QVERIFY(answers_.asked.empty());
        QVERIFY(hub_->doc().image() == before);
    }

    // A write cancelled partway through its data leaves the radio partly written, and one warning
    // says so.
    void aWriteCancelledInItsDataPhaseSaysTheRadioIsIncomplete() {
        hub_->doc().setImagePresent(true);
        GateTransport* gate = nullptr;
        CRWDlg dialog(*hub_, Direction::Write);
        dialog.setTransportFactory([&](QString*) {
            // Holds the 100th 64-byte data write.
            auto link = std::make_unique<GateTransport>(radio_, 100, 'W');
            gate = link.get();
            return link;
        });
        dialog.show();
        dialog.startButton()->click();
        QVERIFY(gate != nullptr);
        gate->block = dialog.transferBlock();
        QTRY_VERIFY_WITH_TIMEOUT(gate->reached.load(), 5000);
        QTRY_VERIFY(dialog.progressValue() > 0);
        dialog.cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Warning);
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_WRITE_CANCELLED_PARTIAL"));
    }

    // A refusal before any data is written ends the write with a start error, leaves the radio's
    // image unchanged, and keeps the dialog open for another try.
    void aWriteThatFailsBeforeItsDataSaysTheRadioIsUnchanged() {
        hub_->doc().setImagePresent(true);
        radio_->setFault({8, FaultMode::Nak});  // among the information reads
        const CodeplugImage held = radio_->toImage();
        CRWDlg dialog(*hub_, Direction::Write);
        useRadio(dialog);
        dialog.show();
        dialog.startButton()->click();
        // Waits for Start to be enabled again, not for the dialog to hide, because a failed
        // transfer keeps the dialog open.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.startButton()->isEnabled(), 5000);
        QCOMPARE(dialog.outcome(), status::kReadError);
        QVERIFY(dialog.promptText().startsWith(hub_->text("IDS_ERR_WRITE_START")));
        // The prompt names the failed write start, not a read error, even though the refused
        // request was a read.
        QVERIFY(!dialog.promptText().contains(hub_->text("IDS_ERR_READ")));
        QVERIFY(radio_->toImage() == held);
    }

    // A link that cannot be opened closes the dialog with one critical message that includes the
    // transport's own error text.
    void linkThatCannotOpenIsReportedAndCloses() {
        CRWDlg dialog(*hub_, Direction::Read);
        dialog.setTransportFactory([](QString*) { return std::make_unique<DeadTransport>(); });
        dialog.show();
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        QCOMPARE(dialog.result(), CRWDlg::kClosedResult);
        QCOMPARE(dialog.outcome(), status::kPortConn);
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].icon, QMessageBox::Critical);
        QCOMPARE(answers_.asked[0].title, hub_->text("IDS_ERROR"));
        QVERIFY(answers_.asked[0].text.startsWith(hub_->text("IDS_ERR_PORTCONN")));
        QVERIFY(answers_.asked[0].text.contains(QStringLiteral("no radio on the cable")));
    }

    // A failed read keeps the dialog open with the error in its prompt, shows no message box, and
    // lets Start run again on the same dialog.
    void failedReadStaysOpenAndStartsAgain() {
        // The radio refuses a request in the data phase.
        radio_->setFault({300, FaultMode::Nak});
        const CodeplugImage before = hub_->doc().image();
        CRWDlg dialog(*hub_, Direction::Read);
        useRadio(dialog);
        dialog.show();
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.startButton()->isEnabled(), 5000);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.outcome(), status::kReadError);
        QVERIFY(dialog.promptText().startsWith(hub_->text("IDS_ERR_READ")));
        QVERIFY(hub_->doc().image() == before);
        QVERIFY(answers_.asked.empty());

        // Clearing the fault lets the second start read in full.
        radio_->setFault({});
        dialog.startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isHidden(), 5000);
        QCOMPARE(dialog.outcome(), status::kReadDone);
        QVERIFY(hub_->doc().image() == expectedRead(before));
    }

    // A connection setting that names no usable link is refused when Start is clicked, before any
    // worker starts; the dialog stays open and ready.
    void connectionSettingThatIsNotALinkIsReported() {
        // No factory is set on this dialog, so it builds its link from this setting.
        hub_->setLink(QStringLiteral("serial:COM1"));
        CRWDlg dialog(*hub_, Direction::Read);
        dialog.show();
        dialog.startButton()->click();
        QVERIFY(!dialog.running());
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.startButton()->isEnabled());
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QVERIFY(answers_.asked[0].text.startsWith(hub_->text("IDS_ERR_CONN_SETTING")));
    }

    // The main window's read command with the "sim:FILE" setting: the tree is
    // rebuilt for the codeplug read (the 2-tone node says the radio lacks it:
    // its 0x10a1 bit 0 is clear), the radio information opens and the status
    // pane says DMR.
    // A write to the same virtual radio and a read back bring the change home.
    void mainWindowReadsAndWritesTheVirtualRadio() {
        // Writes the radio's image to a data file that the "sim:" link setting points at, so the
        // frame's own dialogs use it with no test factory.
        const QString file = folder_.file(QStringLiteral("radio.data"));
        QVERIFY(writeDataFile(file.toStdString(), source_));
        hub_->setLink(QStringLiteral("sim:") + file);
        CMainFrame frame(*hub_);
        frame.show();
        // Before any read the tree has every root, including 2-tone.
        QVERIFY(frame.tree()->node(7, -1) != nullptr);  // nothing read yet: every root

        // The watcher presses Start inside the modal dialog; trigger returns only after the dialog
        // closes, so the checks below see the finished read.
        onNextDialog<CRWDlg>([](CRWDlg* dialog) { dialog->startButton()->click(); });
        frame.action(command::kProgramRead)->trigger();
        QVERIFY(hub_->doc().imagePresent());
        QCOMPARE(hub_->doc().image().u8(0x3B000 + 10), std::uint8_t{31});
        // The unavailable reason is the language key itself, here because bit 0 of 0x10a1 is clear
        // in source_.
        QCOMPARE(frame.tree()->unavailableReason(7, -1), std::string("IDS_TREE_NO_2TONE"));
        QVERIFY(frame.tree()->unavailableReason(0, -1).empty());
        QVERIFY(!frame.treeBar()->isHidden());
        QVERIFY(frame.openWindow(ViewKind::Information) != nullptr);
        QVERIFY(frame.findChild<QLabel*>(QStringLiteral("pane104"))->text() ==
                QStringLiteral("DMR"));

        // Change the document, write it, spoil it, read it back.
        hub_->doc().image().setU8(0x3B000 + 10, 0x5A);
        onNextDialog<CRWDlg>([](CRWDlg* dialog) { dialog->startButton()->click(); });
        frame.action(command::kProgramWrite)->trigger();
        // Spoils the document's byte, so only a read back from the radio can bring 0x5A again.
        hub_->doc().image().setU8(0x3B000 + 10, 0);
        onNextDialog<CRWDlg>([](CRWDlg* dialog) { dialog->startButton()->click(); });
        frame.action(command::kProgramRead)->trigger();
        QCOMPARE(hub_->doc().image().u8(0x3B000 + 10), std::uint8_t{0x5A});
        // Only the word that the write worked.
        QCOMPARE(answers_.asked.size(), std::size_t{1});
        QCOMPARE(answers_.asked[0].text, hub_->text("IDS_WRITE_DONE"));
    }

    // Ctrl+W writes even while an editor window has the focus: the editor
    // windows give up their own Ctrl+W (Ctrl+F4 still closes them).
    void ctrlWWritesFromInsideAnEditor() {
        // Gives the document an image, so the Information editor can open and Ctrl+W is enabled.
        hub_->replaceImage(source_);
        CMainFrame frame(*hub_);
        frame.show();
        // The key clicks go to the focused field, which needs the frame to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QMdiSubWindow* window = frame.openView(ViewKind::Information);
        QVERIFY(window != nullptr);
        auto* field = window->widget()->findChild<QLineEdit*>();
        QVERIFY(field != nullptr);
        field->setFocus();
        bool opened = false;
        // Records whether the dialog that opened is a write, then closes it without writing.
        onNextDialog<CRWDlg>([&](CRWDlg* dialog) {
            opened = dialog->direction() == Direction::Write;
            dialog->reject();
        });
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(opened);
        // The editor stayed open, so Ctrl+W was not taken as a close by the subwindow.
        QVERIFY(window->isVisible());
        // The write window has gone; the main window is the active one again.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F4, Qt::ControlModifier);
        // Ctrl+F4 still closes the editor; QTRY allows for the close finishing after the key
        // event.
        QTRY_VERIFY(frame.openWindow(ViewKind::Information) == nullptr);
    }

    // The service commands open their tool only behind its access code.
    void serviceCommandsAskForTheirAccessCode_data() {
        // Each row gives a command, the code typed into its prompt, and the object name of the
        // tool the command should open.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tool");  // empty: the code is refused
        QTest::newRow("embedded") << command::kEmbedded << "907153"
                                  << "CEmbeddedDlg";
        QTest::newRow("embedded, test code") << command::kEmbedded << "28041937"
                                             << "";
        QTest::newRow("test") << command::kTest << "28041937"
                              << "CTestDlg";
        QTest::newRow("online test") << command::kOnlineTest << "28041937"
                                     << "CTest2Dlg";
        QTest::newRow("online test, embedded code") << command::kOnlineTest << "907153"
                                                    << "";
    }
    void serviceCommandsAskForTheirAccessCode() {
        QFETCH(int, command);
        QFETCH(QString, code);
        QFETCH(QString, tool);
        // Marks an image present, so the service commands are enabled.
        hub_->replaceImage(hub_->doc().image());
        CMainFrame frame(*hub_);
        // Clears the answers, so the count below shows only this row's messages.
        answers_.asked.clear();
        bool asked = false;
        QString opened;
        // Types the code and accepts. A prompt that stays visible refused the code and is
        // rejected; otherwise a second watcher records the object name of the next visible dialog
        // and closes it.
        onNextDialog<CPasswordDlg>([&](CPasswordDlg* dialog) {
            asked = true;
            QTest::keyClicks(dialog->edit(), code);
            dialog->accept();
            if (dialog->isVisible()) {
                dialog->reject();  // a wrong code: give up
                return;
            }
            // The accepted code prompt is hidden by now, so this watcher matches only the tool's
            // dialog.
            onNextDialog<QDialog>([&](QDialog* shown) {
                opened = shown->objectName();
                shown->reject();
            });
        });
        // Returns only after every dialog it opened has closed.
        frame.action(command)->trigger();
        QVERIFY(asked);
        QCOMPARE(opened, tool);
        // A refused code raises one message with the password-error text; an accepted one raises
        // none.
        if (tool.isEmpty()) {
            QCOMPARE(answers_.asked.size(), std::size_t{1});
            QCOMPARE(answers_.asked[0].text, hub_->text("IDS_ConfirmPasswordErr"));
        } else {
            QVERIFY(answers_.asked.empty());
        }
    }
};

// Creates the QApplication and runs the slots; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(RwDialogTest)
#include "rw_dialog_test.moc"
