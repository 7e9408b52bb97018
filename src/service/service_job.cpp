/*
 * Gives each Step its language key and fallback text, keeps the worker's status block, and runs
 * one procedure per ServiceJob on its own thread. A job first takes the link claim, a single
 * process-wide atomic flag. The worker runs the procedure, closes the transport, drops the claim
 * and only then marks the block finished, so a watcher that sees finished may start the next job
 * at once. Transport, procedure and block live in shared state that the worker's lambda also
 * holds.
 */
#include "service/service_job.h"

#include <algorithm>

#include "link/transfer.h"

namespace dmrcps::service {

namespace {

struct StepText {
    Step step;
    std::string_view key;
    std::string_view description;
};

// Each Step enumerator needs one entry here, because stepText takes the first match and uses it
// without checking for the end of the table.
constexpr StepText kStepTexts[] = {
    {Step::Open, "IDS_STEP_OPEN", "Step: opening the link to the radio."},
    {Step::Search, "IDS_STEP_SEARCH", "Step: looking for the radio."},
    {Step::SystemInfo, "IDS_STEP_SYSINFO", "Step: entering system information mode."},
    {Step::Model, "IDS_STEP_MODEL", "Step: reading the radio's model."},
    {Step::ModelMismatch, "IDS_ERR_ReadModelNumber",
     "The radio's model does not match the firmware."},
    {Step::FileRead, "IDS_STEP_FILE", "Step: reading the file."},
    {Step::StartUpgrade, "IDS_STEP_START_UPGRADE", "Step: preparing the radio for the firmware."},
    {Step::HeaderPacket, "IDS_STEP_HEADER", "Step: sending the firmware's name and size."},
    {Step::DataPacket, "IDS_STEP_PACKET", "Step: sending a firmware packet."},
    {Step::EndOfTransfer, "IDS_STEP_END", "Step: ending the firmware transfer."},
    {Step::ClockMode, "IDS_ERR_RTC", "The radio did not enter clock mode."},
    {Step::SetClock, "IDS_STEP_SET_CLOCK", "Step: setting the radio's clock."},
    {Step::MemoryArea, "IDS_STEP_AREA", "Step: reading the radio's memory areas."},
    {Step::InfoBlock, "IDS_STEP_INFO_BLOCK", "Step: moving the radio information block."},
    {Step::ProgramMode, "IDS_ERR_EnterMode", "The radio did not enter programming mode."},
    {Step::VoicePack, "IDS_STEP_VOICE", "Step: writing the voice pack."},
    {Step::FontLibrary, "IDS_STEP_FONT", "Step: writing the font library."},
    {Step::PowerOnPicture, "IDS_STEP_PICTURE", "Step: writing the power-on picture."},
    {Step::VersionText, "IDS_STEP_VERSION", "Step: reading the radio's version."},
    {Step::TagScan, "IDS_STEP_TAG_SCAN", "Step: reading the sector tags."},
    {Step::NoSector, "IDS_NoFind_Sector", "The radio holds no alignment data."},
    {Step::NoFreeSector, "IDS_ERR_TMode", "The radio has no free sector for the alignment data."},
    {Step::TagWrite, "IDS_STEP_TAG_WRITE", "Step: giving a sector its tag."},
    {Step::AlignmentPage, "IDS_STEP_ALIGNMENT", "Step: moving the alignment data."},
    {Step::TestMode, "IDS_STEP_TEST_MODE", "Step: entering test mode."},
    {Step::TestItem, "IDS_STEP_TEST_ITEM", "Step: reading or setting the test item."},
    {Step::LinkBusy, "IDS_LINK_BUSY", "Another transfer is using the link to the radio."},
};

const StepText& stepText(Step step) {
    return *std::find_if(std::begin(kStepTexts), std::end(kStepTexts),
                         [step](const StepText& t) { return t.step == step; });
}

// The one claim flag for the whole process; it is true while some LinkClaim owns the link.
std::atomic<bool> gLinkClaimed{false};

}  // namespace

std::string_view stepKey(Step step) {
    return stepText(step).key;
}

std::string_view stepDescription(Step step) {
    return stepText(step).description;
}

// --- ServiceBlock ---

std::optional<Step> ServiceBlock::failedStep() const {
    std::lock_guard lock(mutex_);
    return step_;
}

std::string ServiceBlock::failureDetail() const {
    std::lock_guard lock(mutex_);
    return detail_;
}

void ServiceBlock::setProgress(int percent) {
    // The bar follows from the clamped percentage. Example: with the 0..1024 bar range, 50 percent
    // gives 50 * 1024 / 100 = 512, and 150 percent is first clamped to 100, giving 1024.
    const int p = std::clamp(percent, 0, 100);
    percent_.store(p);
    bar_.store(p * link::kProgressRange / 100);
}

void ServiceBlock::fail(int code, Step step, std::string detail) {
    {
        // The step and detail are stored under the lock before the status code, so a watcher that
        // sees the failure code and then calls failedStep finds them already set.
        std::lock_guard lock(mutex_);
        step_ = step;
        detail_ = std::move(detail);
    }
    status_.store(code);
}

// --- LinkClaim ---

std::optional<LinkClaim> LinkClaim::acquire() {
    bool expected = false;
    // The exchange sets the flag only if it was false, so of two callers racing here exactly one
    // gets the claim.
    if (!gLinkClaimed.compare_exchange_strong(expected, true)) {
        return std::nullopt;
    }
    return LinkClaim();
}

bool LinkClaim::held() {
    return gLinkClaimed.load();
}

LinkClaim::~LinkClaim() {
    // A moved-from claim has owns_ false and leaves the flag alone; only the claim that still owns
    // it clears the flag.
    if (owns_) {
        gLinkClaimed.store(false);
    }
}

// --- ServiceJob ---

ServiceJob::ServiceJob(std::unique_ptr<link::Transport> transport, Procedure procedure)
    : shared_(std::make_shared<Shared>()) {
    shared_->transport = std::move(transport);
    shared_->procedure = std::move(procedure);
}

ServiceJob::~ServiceJob() {
    if (worker_.joinable()) {
        // This only asks for a cancel; join returns once the procedure notices cancelRequested or
        // ends on its own.
        shared_->block.requestCancel();
        worker_.join();
    }
}

bool ServiceJob::start() {
    // A job runs at most once: a running worker, or a block already finished (including after a
    // refused start), makes start return false.
    if (worker_.joinable() || shared_->block.finished()) {
        return false;
    }
    auto claim = LinkClaim::acquire();
    if (!claim) {
        // A refused start is reported through the block like any other failure, with
        // Step::LinkBusy, and the block is marked finished so a watcher waiting for the end stops
        // waiting.
        shared_->block.fail(link::status::kWriteError, Step::LinkBusy);
        shared_->block.setFinished();
        return false;
    }
    // The lambda keeps its own copy of the shared state and takes the claim by move, so the worker
    // holds both for its whole run.
    worker_ = std::thread([shared = shared_, held = std::move(claim)]() mutable {
        shared->procedure(*shared->transport, shared->block);
        // Whatever the outcome, the link is closed and given up before the
        // watcher learns that the worker has ended.
        shared->transport->close();
        held.reset();
        shared->block.setFinished();
    });
    return true;
}

void ServiceJob::join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace dmrcps::service
