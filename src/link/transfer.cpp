/*
 * Runs a codeplug read or write against a radio over a Transport, and reports status and progress
 * through a TransferBlock shared with other threads. runTransfer drives a Procedure through fixed
 * steps in order: the handshake, reading the tag byte of every sector in range into a SectorTable,
 * mapping each transfer block to a sector (claiming free sectors on a write), then moving the data
 * piece by piece. The TransferBlock's mutex and condition variables let another thread answer a
 * password request, cancel, or wait for changes while the worker runs. TransferJob runs
 * runTransfer on its own thread over state held in a shared_ptr.
 */
#include "link/transfer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/sector_map.h"

namespace dmrcps::link {

// Codes without a key, such as kPassword, kReadDone, kWriteDone or any unknown code, give an empty
// view.
std::string_view statusKey(int code) {
    switch (code) {
        case status::kPortConn:
            return "IDS_ERR_PORTCONN";
        case status::kConnect:
            return "IDS_ERR_CONNECT";
        case status::kEnterMode:
            return "IDS_ERR_EnterMode";
        case status::kReadError:
            return "IDS_ERR_READ";
        case status::kReading:
            return "IDS_PROMPT_READ";
        case status::kWriteError:
            return "IDS_ERR_WRITE";
        case status::kWriting:
            return "IDS_PROMPT_WRITE";
        default:
            return {};
    }
}

// Codes not listed give an empty view. Each text is a literal, so the returned view never dangles.
std::string_view statusDescription(int code) {
    switch (code) {
        case status::kPortConn:
            return "The link to the radio cannot be opened.";
        case status::kConnect:
            return "The radio does not answer.";
        case status::kPassword:
            return "The radio asks for a password.";
        case status::kEnterMode:
            return "The radio did not enter programming mode.";
        case status::kReadError:
            return "Reading from the radio failed.";
        case status::kReading:
            return "Reading";
        case status::kWriteError:
            return "Writing to the radio failed.";
        case status::kWriting:
            return "Writing";
        case status::kReadDone:
            return "Read finished.";
        case status::kWriteDone:
            return "Write finished.";
        default:
            return {};
    }
}

// --- TransferBlock ---

void TransferBlock::requestCancel() {
    // The store happens under the lock, so a waiter in waitForPassword cannot test its predicate
    // between the store and the notify and then sleep through the wake-up.
    std::lock_guard lock(mutex_);
    cancel_.store(true);
    answered_.notify_all();
}

// Moving the status off kPassword is what releases waitForPassword. The password is stored under
// the same lock first, so it is in place when the worker wakes.
void TransferBlock::answerPassword(std::string password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
    status_.store(status::kIdle);
    answered_.notify_all();
}

void TransferBlock::declinePassword() {
    std::lock_guard lock(mutex_);
    // Cancel first: the worker must see it once the status changes.
    cancel_.store(true);
    status_.store(status::kIdle);
    answered_.notify_all();
}

// The counter is bumped under the mutex and the notify is done outside it. waitForChange compares
// counts rather than testing a flag, so several changes between waits merge into one wake-up and
// none is missed.
void TransferBlock::changed() {
    {
        std::lock_guard lock(mutex_);
        changes_.fetch_add(1);
    }
    changed_.notify_all();
}

// Returns when the count differs from seen, or once limit has passed. The caller passes the
// returned value back as seen, and on a timeout gets the same count again.
unsigned TransferBlock::waitForChange(unsigned seen, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return changes_.load() != seen; });
    return changes_.load();
}

void TransferBlock::setStatus(int code) {
    status_.store(code);
    if (onStatus) {
        onStatus(code);
    }
    changed();
}

// bar is always stored, but only a new percent counts as a change, so waiters are woken at most
// once per percent.
void TransferBlock::setProgress(int percent, int bar) {
    bar_.store(bar);
    if (percent_.exchange(percent) != percent) {
        changed();
    }
}

void TransferBlock::setFinished() {
    finished_.store(true);
    changed();
}

// Bit b of the mask stands for block b: mask 0x14 gives blocks 2 and 4.
std::vector<int> TransferBlock::skippedBlockList() const {
    std::vector<int> blocks;
    const std::uint64_t mask = skippedMask_.load();
    for (int b = 0; b < 64; ++b) {
        if ((mask >> b) & 1U) {
            blocks.push_back(b);
        }
    }
    return blocks;
}

void TransferBlock::setMapped(int mapped, std::uint64_t skippedMask) {
    mapped_.store(mapped);
    skippedMask_.store(skippedMask);
}

// Publishes kPassword, which also fires onStatus and a change, then sleeps until an answer moves
// the status off kPassword or a cancel comes. The cancel is checked first, so a decline yields
// nullopt. The password is moved out and cleared so the block does not keep it; attempts_ counts
// each one handed over.
std::optional<std::string> TransferBlock::waitForPassword() {
    setStatus(status::kPassword);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return status_.load() != status::kPassword || cancel_.load(); });
    if (cancel_.load()) {
        return std::nullopt;
    }
    ++attempts_;
    std::string password = std::move(password_);
    password_.clear();
    return password;
}

// --- The procedure ---

namespace {

// Each index is also the image offset where the record's first kInfoRecordCopied bytes go: bytes
// 0..9, 16..25 and 32..41.
constexpr std::array<std::uint16_t, 3> kInfoRecords{0, 16, 32};
constexpr std::size_t kInfoRecordCopied = 10;
constexpr std::size_t kInfoBlockOffset = 0x1010;
// Each address is read with the short form into the image at kInfoBlockOffset plus the address,
// kPieceSize bytes each.
constexpr std::array<std::uint32_t, 4> kShortAddresses{0x00, 0x40, 0x80, 0xC0};
constexpr std::uint8_t kAreaItem = 10;

// Reads four bytes little-endian with no bounds check. handshake checks that the area reply holds
// at least 8 bytes before reading at 0 and 4.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Block b starts b times 4 KB into the image (block 3 at 0x3000), and sectorAddress places sector
// j in the radio the same way.
std::size_t blockOffset(int block) {
    return static_cast<std::size_t>(block) * kSectorSize;
}
std::uint32_t sectorAddress(unsigned sector) {
    return static_cast<std::uint32_t>(sector) * static_cast<std::uint32_t>(kSectorSize);
}

// Holds one transfer's worker-side state: the sector range found by the handshake and, per block,
// the sector it maps to. count_ counts mapped blocks and fixes the progress total. Each step
// returns false either after a failure has set its status, or on a cancel with the status left as
// it was.
class Procedure {
public:
    Procedure(Transport& t, CodeplugImage& image, TransferBlock& block,
              const TransferOptions& options)
        : t_(t), image_(image), block_(block), options_(options) {}

    // Runs the steps; returns normally after setting the final status, or
    // early after a failure or a cancel.
    void run();

private:
    bool writing() const { return options_.direction == Direction::Write; }
    bool cancelled() const { return block_.cancelRequested(); }
    void fail(int code) { block_.setStatus(code); }
    void progress(std::uint32_t done, std::uint32_t total);

    bool handshake();
    bool scanTags(SectorTable& table);
    bool mapBlocks(SectorTable& table);
    bool readData();
    bool writeData();

    Transport& t_;
    CodeplugImage& image_;
    TransferBlock& block_;
    const TransferOptions& options_;
    std::optional<SectorRange> range_;
    std::array<std::optional<unsigned>, kLastBlock + 1> sectorOf_{};
    std::uint32_t count_ = 0;
};

void Procedure::progress(std::uint32_t done, std::uint32_t total) {
    // Unsigned 32-bit arithmetic with integer division, as the display expects.
    const std::uint32_t percent = std::min<std::uint32_t>(done * 100 / total, 100);
    const std::uint32_t bar =
        std::min<std::uint32_t>(done * kProgressRange / total, kProgressRange);
    block_.setProgress(static_cast<int>(percent), static_cast<int>(bar));
}

bool Procedure::handshake() {
    if (!t_.open()) {
        fail(status::kPortConn);
        return false;
    }
    if (cancelled()) {
        return false;
    }
    // A search that fails because of a cancel ends the handshake without a status; only a real
    // failure reports kConnect.
    if (!linkSearch(t_, [this] { return cancelled(); })) {
        if (cancelled()) {
            return false;
        }
        fail(status::kConnect);
        return false;
    }
    if (cancelled()) {
        return false;
    }
    const int state = linkPasswordState(t_, options_.direction);
    if (state == kLinkFailed) {
        fail(status::kReadError);
        return false;
    }
    if (state == 2) {
        // The window is asked for the password until the radio takes one; a
        // refused password brings the question back.
        for (;;) {
            // A cancel while waiting gives nullopt, and any answer from the radio other than ok or
            // refused also ends the handshake with kReadError.
            const auto password = block_.waitForPassword();
            if (!password) {
                fail(status::kReadError);
                return false;
            }
            const int result = linkSendPassword(t_, options_.direction, *password);
            if (result == kLinkOk) {
                break;
            }
            if (result != kLinkRefused) {
                fail(status::kReadError);
                return false;
            }
        }
    }
    if (cancelled()) {
        return false;
    }
    if (linkEnterSystemInfo(t_) != kLinkOk) {
        fail(status::kReadError);
        return false;
    }
    for (std::uint16_t index : kInfoRecords) {
        std::vector<std::uint8_t> record;
        if (linkReadInfoRecord(t_, index, record) != kLinkOk) {
            fail(status::kReadError);
            return false;
        }
        // The first 10 bytes are kept; a shorter record leaves zeros.
        auto target = image_.bytes(index, kInfoRecordCopied);
        std::fill(target.begin(), target.end(), 0);
        std::copy_n(record.begin(), std::min(record.size(), kInfoRecordCopied), target.begin());
    }
    for (std::uint32_t address : kShortAddresses) {
        if (linkReadMemory(t_, AddressForm::Short, address,
                           image_.bytes(kInfoBlockOffset + address, kPieceSize)) != kLinkOk) {
            fail(status::kReadError);
            return false;
        }
    }
    std::vector<std::uint8_t> area;
    // An area reply without both addresses, or one that starts beyond the
    // sectors the table reaches, leaves nothing to transfer: that is a
    // failure, not an empty success.
    if (linkReadInfoItem(t_, kAreaItem, area) != kLinkOk || area.size() < 8 ||
        !(range_ = sectorRange(le32(area, 0), le32(area, 4)))) {
        fail(status::kReadError);
        return false;
    }
    if (cancelled()) {
        return false;
    }
    // The result of this sequence is not checked; only entering program mode decides success.
    linkPreModeSequence(t_);
    if (linkEnterProgramMode(t_) != kLinkOk) {
        fail(status::kEnterMode);
        return false;
    }
    return !cancelled();
}

// Reads one byte per sector, the tag at kTagOffset, in long address form over F..L inclusive; a
// range of 16..20 costs five reads. A cancel is noticed after each read.
bool Procedure::scanTags(SectorTable& table) {
    for (unsigned j = range_->first; j <= range_->last; ++j) {
        std::uint8_t tag = 0;
        if (linkReadMemory(t_, AddressForm::Long, sectorAddress(j) + kTagOffset,
                           std::span<std::uint8_t>(&tag, 1)) != kLinkOk) {
            fail(status::kReadError);
            return false;
        }
        table.enter(j, tag);
        if (cancelled()) {
            return false;
        }
    }
    return true;
}

// The image's block gets its fixed tag in its last byte, then the lowest sector holding that tag
// is looked up. On a write, a block with no sector takes the lowest free one: the table is updated
// so the next block cannot take it too, and the tag byte is written to the radio at once. Blocks
// still without a sector set their bit in the skipped mask.
bool Procedure::mapBlocks(SectorTable& table) {
    std::uint64_t skipped = 0;
    for (int b : transferBlocks()) {
        // transferBlocks lists only blocks that have a fixed tag, so this dereference always has a
        // value.
        const std::uint8_t tag = *blockTag(b);
        image_.setU8(blockOffset(b) + kTagOffset, tag);
        std::optional<unsigned> sector = table.find(tag);
        // Without alignment data a write leaves block 2 alone altogether: it
        // must not give the alignment tag to a sector holding no such data.
        const bool sent = !writing() || b != kAlignmentBlock || options_.includeAlignment;
        if (!sector && writing() && sent) {
            if (const auto free = table.findFree()) {
                table.assign(*free, tag);
                if (linkWriteMemory(t_, AddressForm::Long, sectorAddress(*free) + kTagOffset,
                                    std::span<const std::uint8_t>(&tag, 1)) != kLinkOk) {
                    fail(status::kWriteError);
                    return false;
                }
                sector = free;
            }
        }
        if (sector) {
            sectorOf_[static_cast<std::size_t>(b)] = sector;
            ++count_;
        } else if (sent) {
            skipped |= std::uint64_t{1} << b;
        }
        if (cancelled()) {
            return false;
        }
    }
    block_.setMapped(static_cast<int>(count_), skipped);
    return true;
}

// Unmapped blocks are passed over, and each mapped block is read in kPieceSize pieces. Progress
// counts bytes over mapped blocks only: the first piece of the third mapped block reports
// kPieceSize + 8192. kReading is set after every piece, so onStatus fires once per piece.
bool Procedure::readData() {
    std::uint32_t done = 0;
    const std::uint32_t total = count_ * static_cast<std::uint32_t>(kSectorSize);
    for (int b : transferBlocks()) {
        const auto sector = sectorOf_[static_cast<std::size_t>(b)];
        if (!sector) {
            continue;  // the block keeps what the copy held
        }
        block_.setBusy(true);
        for (std::uint32_t o = 0; o < kSectorSize; o += kPieceSize) {
            if (linkReadMemory(t_, AddressForm::Long, sectorAddress(*sector) + o,
                               image_.bytes(blockOffset(b) + o, kPieceSize)) != kLinkOk) {
                fail(status::kReadError);
                return false;
            }
            progress(kPieceSize + o + static_cast<std::uint32_t>(kSectorSize) * done, total);
            block_.setStatus(status::kReading);
            if (cancelled()) {
                return false;
            }
        }
        block_.setBusy(false);
        ++done;
    }
    return true;
}

bool Procedure::writeData() {
    // Without alignment data, block 2 is never written here, even when mapBlocks found a sector
    // holding its tag.
    const int first = options_.includeAlignment ? kAlignmentBlock : kAlignmentBlock + 1;
    // base is the byte count reported after a block's first piece. Without alignment data it
    // starts one sector further on, as if block 2 had been sent.
    std::uint32_t base = kPieceSize + (options_.includeAlignment ? 0 : kSectorSize);
    const std::uint32_t total = count_ * static_cast<std::uint32_t>(kSectorSize);
    for (int b : transferBlocks()) {
        const auto sector = sectorOf_[static_cast<std::size_t>(b)];
        if (b < first || !sector) {
            continue;
        }
        block_.setBusy(true);
        for (std::uint32_t o = 0; o < kSectorSize; o += kPieceSize) {
            if (linkWriteMemory(t_, AddressForm::Long, sectorAddress(*sector) + o,
                                image_.bytes(blockOffset(b) + o, kPieceSize)) != kLinkOk) {
                fail(status::kWriteError);
                return false;
            }
            progress(base + o, total);
            block_.setStatus(status::kWriting);
            if (cancelled()) {
                return false;
            }
        }
        block_.setBusy(false);
        base += kSectorSize;
    }
    return true;
}

// Busy stays set across scanning and mapping. A failed step returns at once and leaves clearing
// busy and closing the link to runTransfer. On success the link is closed before the done status
// is published.
void Procedure::run() {
    if (!handshake()) {
        return;
    }
    SectorTable table(*range_);
    block_.setBusy(true);
    if (!scanTags(table) || !mapBlocks(table)) {
        return;
    }
    block_.setBusy(false);
    if (!(writing() ? writeData() : readData())) {
        return;
    }
    t_.close();
    block_.setStatus(writing() ? status::kWriteDone : status::kReadDone);
}

}  // namespace

// Always ends with busy cleared and finished set, then returns the status last set: a failure
// code, a done code, or, after a cancel, whatever stood before it. Both transports check their own
// state in close, so closing again after run() does nothing.
int runTransfer(Transport& transport, CodeplugImage& image, TransferBlock& block,
                const TransferOptions& options) {
    Procedure(transport, image, block, options).run();
    // Whatever the outcome, the link is closed on the way out.
    transport.close();
    block.setBusy(false);
    block.setFinished();
    return block.status();
}

// --- TransferJob ---

TransferJob::TransferJob(std::unique_ptr<Transport> transport, CodeplugImage image,
                         TransferOptions options)
    : shared_(std::make_shared<Shared>()) {
    shared_->transport = std::move(transport);
    shared_->image = std::move(image);
    shared_->options = options;
}

// Cancels and then joins, so the worker never outlives the job. A worker waiting for a password is
// woken by the cancel.
TransferJob::~TransferJob() {
    if (worker_.joinable()) {
        shared_->block.requestCancel();
        worker_.join();
    }
}

// Does nothing while a worker is running or after a transfer has finished, and runTransfer always
// sets finished, so a job transfers at most once.
void TransferJob::start() {
    if (worker_.joinable() || shared_->block.finished()) {
        return;
    }
    // The lambda keeps its own copy of the shared pointer and never touches the job object, only
    // the Shared state.
    worker_ = std::thread([shared = shared_] {
        runTransfer(*shared->transport, shared->image, shared->block, shared->options);
    });
}

// Does nothing when no worker was started or it has already been joined.
void TransferJob::join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace dmrcps::link
