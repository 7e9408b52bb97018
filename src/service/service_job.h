#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "link/transport.h"

// What the service procedures (firmware upgrade, clock, embedded data,
// alignment, test items) share: the block a worker reports through, the step
// a failure names, and the job that runs one procedure on its own worker.
namespace dmrcps::service {

// The steps a procedure names when it fails, so the user learns where it
// stopped and not only that it did.
enum class Step {
    Open,            // opening the link
    Search,          // the radio's answer to the search
    SystemInfo,      // entering system information mode
    Model,           // reading the radio's model
    ModelMismatch,   // the radio is not the model the firmware is for
    FileRead,        // reading a file from disk
    StartUpgrade,    // the radio's readiness for a firmware
    HeaderPacket,    // the firmware's name and size
    DataPacket,      // a firmware packet
    EndOfTransfer,   // the end of the firmware
    ClockMode,       // entering clock mode
    SetClock,        // sending the time
    MemoryArea,      // the radio's memory areas
    InfoBlock,       // the radio information block
    ProgramMode,     // entering programming mode
    VoicePack,       // writing the voice pack
    FontLibrary,     // writing the font library
    PowerOnPicture,  // writing the power-on picture
    VersionText,     // the radio's version text
    TagScan,         // reading the sector tags
    NoSector,        // no sector holds the alignment data
    NoFreeSector,    // no free sector can take the alignment data
    TagWrite,        // giving a sector its tag
    AlignmentPage,   // moving the alignment data
    TestMode,        // entering test mode
    TestItem,        // reading or setting a test item
    LinkBusy,        // another procedure holds the link
};

// The language key of a step's text ("IDS_STEP_..."), and a plain English
// text for when the language file has none.
std::string_view stepKey(Step step);
std::string_view stepDescription(Step step);

// Shared by a worker and the window (or terminal) that watches it. The worker
// writes status, progress and the failure; the watcher writes cancel. Every
// field is atomic or guarded.
class ServiceBlock {
public:
    int status() const { return status_.load(); }
    int progressPercent() const { return percent_.load(); }  // 0..100
    int progressBar() const { return bar_.load(); }          // 0..1024
    bool cancelRequested() const { return cancel_.load(); }
    bool finished() const { return finished_.load(); }
    // The worker ended because it was asked to, after its current packet.
    bool cancelled() const { return cancelled_.load(); }
    // Packets or pieces the worker has sent (or read) so far.
    int unitsDone() const { return units_.load(); }
    std::optional<Step> failedStep() const;
    // What else the failure tells (a packet number, a file name).
    std::string failureDetail() const;

    // --- The watcher's side ---
    void requestCancel() { cancel_.store(true); }

    // --- The worker's side ---
    void setStatus(int code) { status_.store(code); }
    // Sets the percentage (limited to 0..100) and the bar from it.
    void setProgress(int percent);
    void countUnit() { ++units_; }
    void fail(int code, Step step, std::string detail = {});
    void setCancelled() { cancelled_.store(true); }
    void setFinished() { finished_.store(true); }

private:
    std::atomic<int> status_{0};
    std::atomic<int> percent_{0};
    std::atomic<int> bar_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> units_{0};
    mutable std::mutex mutex_;
    std::optional<Step> step_;
    std::string detail_;
};

// The program has one link to the radio: while one procedure holds the claim,
// no other may start.
class LinkClaim {
public:
    // The claim, or nothing when another procedure holds it.
    static std::optional<LinkClaim> acquire();
    static bool held();

    LinkClaim(LinkClaim&& other) noexcept : owns_(other.owns_) { other.owns_ = false; }
    LinkClaim& operator=(LinkClaim&&) = delete;
    LinkClaim(const LinkClaim&) = delete;
    LinkClaim& operator=(const LinkClaim&) = delete;
    ~LinkClaim();

private:
    LinkClaim() = default;
    bool owns_ = true;
};

// One procedure on a worker of its own. The job owns the link and the block
// for the worker's whole life and closes the link when the procedure returns;
// destroying the job cancels the worker and waits for it.
class ServiceJob {
public:
    using Procedure = std::function<void(link::Transport&, ServiceBlock&)>;

    ServiceJob(std::unique_ptr<link::Transport> transport, Procedure procedure);
    ~ServiceJob();
    ServiceJob(const ServiceJob&) = delete;
    ServiceJob& operator=(const ServiceJob&) = delete;

    // Takes the link claim and starts the worker. When another procedure
    // holds the link nothing starts: the block is finished, failed at
    // Step::LinkBusy, and false is returned.
    bool start();
    ServiceBlock& block() { return shared_->block; }
    const ServiceBlock& block() const { return shared_->block; }
    bool finished() const { return shared_->block.finished(); }
    void join();
    // The link, for its last error; look at it only once the job has finished.
    const link::Transport& transport() const { return *shared_->transport; }

private:
    struct Shared {
        std::unique_ptr<link::Transport> transport;
        Procedure procedure;
        ServiceBlock block;
    };
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace dmrcps::service
