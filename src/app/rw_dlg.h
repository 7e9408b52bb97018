#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "exchange/text_form.h"
#include "link/transfer.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace dmrcps {

class CDocHub;

// Reading the radio into the document, or writing the document to the
// radio. Start runs the transfer on a worker against a copy of the image;
// a timer looks at the worker's status every 20 ms and shows progress,
// messages and the password prompt. A finished read replaces the document's
// image through the hub (present, untitled, normalised; the tree and every
// view follow its signal). A write sends a copy stamped with today's date
// and leaves the document as it is; with "Verify after writing" (remembered
// in the settings) a finished write is followed by a read of the radio into
// a copy, compared field by field with what was sent.
//
// The worker owns its image copy and its link for its whole life; closing
// the dialog while it runs cancels it, and the dialog closes once the worker
// has ended (the window stays responsive meanwhile: a worker in the middle
// of a radio search may take a few seconds to notice).
class CRWDlg : public QDialog {
    Q_OBJECT
public:
    // The result of a dialog that closes by itself (an error that ends the
    // transfer, or a finished transfer).
    static constexpr int kClosedResult = 5;
    static constexpr int kPollMs = 20;

    // Makes the link of a transfer; nothing, with the reason, when it cannot.
    using TransportFactory = std::function<std::unique_ptr<link::Transport>(QString* error)>;

    CRWDlg(CDocHub& hub, link::Direction direction, QWidget* parent = nullptr);
    ~CRWDlg() override;

    link::Direction direction() const { return direction_; }

    // Whether writes also send the alignment block; the test dialog sets it
    // for the rest of the run.
    static void setIncludeAlignment(bool on);
    static bool includeAlignment();

    // The link; by default the hub's connection setting.
    void setTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }
    // The date a write stamps; tests fix it.
    void setToday(std::function<std::chrono::year_month_day()> today) { today_ = std::move(today); }

    // The start button: a fresh copy of the image, a fresh worker.
    void start();
    // A worker was started and the dialog still watches it.
    bool running() const { return timer_.isActive(); }
    // A read finished and its image went into the document.
    bool imageRead() const { return imageRead_; }
    // The status the last transfer ended with (0 before one ended, or after
    // a cancel).
    int outcome() const { return outcome_; }
    // The write is being read back to verify it.
    bool verifying() const { return verifying_; }
    // After a verified write: whether the radio held what was sent, and the
    // differences it did not (empty before a verification ended).
    std::optional<bool> verified() const { return verified_; }
    const std::vector<FieldDifference>& verifyDifferences() const { return verifyDifferences_; }
    QCheckBox* verifyBox() const { return verify_; }
    // The block of the running or last transfer; nullptr before the first.
    const link::TransferBlock* transferBlock() const;

    QString promptText() const;
    int progressValue() const;
    QPushButton* startButton() const { return start_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Cancel was asked while the worker ran; it has not ended yet.
    bool cancelling() const { return cancelling_; }

public slots:
    // Cancel: asks the worker to stop and closes once it has ended.
    void reject() override;

private:
    void poll();
    void askPassword();
    void showProgress(int code);
    void failed(int code);
    void endTransfer(int code);
    // Stops watching the worker once it has ended.
    void finishJob();
    void startReadBack();
    void readBackDone();
    QString statusText(int code);
    QString linkDetail() const;
    // The blocks the last transfer left out for want of a sector ("5, 7");
    // empty when none.
    QString skippedBlocks() const;
    bool reading() const { return direction_ == link::Direction::Read; }

    CDocHub& hub_;
    link::Direction direction_;
    QLabel* prompt_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QTimer timer_;
    TransportFactory factory_;
    std::function<std::chrono::year_month_day()> today_;
    bool imageRead_ = false;
    bool cancelling_ = false;
    // A write has sent data: a cancel now leaves the radio with part of it.
    bool dataSent_ = false;
    int outcome_ = link::status::kIdle;
    bool verifying_ = false;
    // The copy a write sent, to compare the radio with.
    CodeplugImage sent_;
    std::optional<bool> verified_;
    std::vector<FieldDifference> verifyDifferences_;
    // Last: destroyed first, so the worker has ended before anything it
    // reports to is gone.
    std::unique_ptr<link::TransferJob> job_;
};

}  // namespace dmrcps
