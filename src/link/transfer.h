#pragma once

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "image/codeplug_image.h"
#include "link/exchanges.h"
#include "link/transport.h"

namespace dmrcps::link {

// Status codes of a transfer, as the worker reports them.
namespace status {
inline constexpr int kIdle = 0;
inline constexpr int kPortConn = 1;    // the link could not be opened
inline constexpr int kConnect = 2;     // the radio did not answer the search
inline constexpr int kPassword = 7;    // the radio asks for a password
inline constexpr int kEnterMode = 9;   // the radio refused program mode
inline constexpr int kReadError = 12;  // any other failure before the data phase, or reading
inline constexpr int kReading = 13;
inline constexpr int kWriteError = 14;  // writing a tag or a data piece failed
inline constexpr int kWriting = 15;
inline constexpr int kReadDone = 16;
inline constexpr int kWriteDone = 17;
}  // namespace status

// The language key of a status's message or prompt ("IDS_ERR_READ", ...);
// empty for codes without one.
std::string_view statusKey(int code);
// A plain English description, for when the language file has no text.
std::string_view statusDescription(int code);

// The progress bar's range.
inline constexpr int kProgressRange = 1024;

struct TransferOptions {
    Direction direction = Direction::Read;
    // A write also sends image block 2, the alignment data.
    bool includeAlignment = false;
};

// What the worker and the window that watches it share. The worker writes
// status, progress and busy; the window reads them (for example every 20 ms)
// and writes cancel and, in answer to status 7, the password. Every field is
// atomic or guarded, so either side may look at any time.
class TransferBlock {
public:
    int status() const { return status_.load(); }
    int progressPercent() const { return percent_.load(); }  // 0..100
    int progressBar() const { return bar_.load(); }          // 0..kProgressRange
    bool busy() const { return busy_.load(); }
    bool cancelRequested() const { return cancel_.load(); }
    // The worker has ended; status holds its outcome (unchanged after a cancel).
    bool finished() const { return finished_.load(); }
    // Passwords sent to the radio so far: after a refusal the radio asks
    // again and this is above 0.
    int passwordAttempts() const { return attempts_.load(); }
    // Blocks moved, and blocks a write had to leave out because the radio had
    // no sector for them.
    int mappedBlocks() const { return mapped_.load(); }
    int skippedBlocks() const { return std::popcount(skippedMask_.load()); }
    // The blocks counted by skippedBlocks(), in ascending order.
    std::vector<int> skippedBlockList() const;

    // A count that goes up at every status change, every change of the
    // progress percentage and when the worker ends.
    unsigned changes() const { return changes_.load(); }
    // Waits until changes() is no longer `seen` or `limit` has passed, and
    // returns changes(): a watcher wakes for what it shows instead of
    // looking at fixed intervals.
    unsigned waitForChange(unsigned seen, std::chrono::milliseconds limit);

    // --- The window's side ---

    // Asks the worker to stop at its next check; wakes it when it waits for
    // a password.
    void requestCancel();
    // Answers status 7: stores the password and sets status 0.
    void answerPassword(std::string password);
    // Declines status 7: cancel, then status 0, so the waiting worker ends.
    void declinePassword();

    // Called on the worker thread after every status change (may be empty).
    // Set it before the worker starts.
    std::function<void(int)> onStatus;

    // --- The worker's side ---

    void setStatus(int code);
    void setProgress(int percent, int bar);
    void setBusy(bool on) { busy_.store(on); }
    void setFinished();
    void setMapped(int mapped, std::uint64_t skippedMask);
    // Sets status 7 and waits for the answer. The password, or nothing when
    // the demand was declined or the transfer cancelled.
    std::optional<std::string> waitForPassword();

private:
    // Counts a change and wakes waitForChange.
    void changed();

    std::atomic<int> status_{status::kIdle};
    std::atomic<int> percent_{0};
    std::atomic<int> bar_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> attempts_{0};
    std::atomic<int> mapped_{0};
    std::atomic<std::uint64_t> skippedMask_{0};  // bit b: block b
    std::atomic<unsigned> changes_{0};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::condition_variable changed_;
    std::string password_;
};

// Reads the radio into `image` or writes `image` to it, on the calling thread,
// reporting through `block`. The transport is opened first and always closed
// at the end. `image` is the worker's own copy: on a read, blocks the radio
// does not hold keep what they had; the caller takes the copy only after
// status 16. Returns the final status (unchanged by a cancel) and marks the
// block finished.
int runTransfer(Transport& transport, CodeplugImage& image, TransferBlock& block,
                const TransferOptions& options);

// One transfer on a worker thread of its own. The job owns the transport,
// the image copy and the block for the worker's whole life: destroying the
// job cancels the worker and waits for it, so nothing the worker uses is
// released under it.
class TransferJob {
public:
    TransferJob(std::unique_ptr<Transport> transport, CodeplugImage image, TransferOptions options);
    ~TransferJob();
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    // Starts the worker (once).
    void start();
    TransferBlock& block() { return shared_->block; }
    const TransferBlock& block() const { return shared_->block; }
    bool finished() const { return shared_->block.finished(); }
    // Waits for the worker to end.
    void join();
    // The image copy; read it only once the job has finished.
    const CodeplugImage& image() const { return shared_->image; }
    // The link, for its last error; look at it only once the job has finished.
    const Transport& transport() const { return *shared_->transport; }

private:
    struct Shared {
        std::unique_ptr<Transport> transport;
        CodeplugImage image;
        TransferOptions options;
        TransferBlock block;
    };
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace dmrcps::link
