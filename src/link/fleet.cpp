/*
 * Turns a fleet list sheet into checked entries, matches each entry to a connected radio by link
 * text, link number or serial number, runs one transfer job per radio in parallel and logs the
 * outcomes. parseFleetList gathers the faults of every row before refusing the list. assignFleet
 * turns entries into radio indexes, and makeFleetWriteJob/makeFleetReadJob pair a radio's
 * transport with a job image taken from the base. FleetRun owns the jobs: start installs the
 * password handlers and then launches one thread per unit, while cancel, percent and finished may
 * be called as the workers run. Each worker fills its unit's outcome before setting its done flag,
 * which finished and the log rows rely on.
 */
#include "link/fleet.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>

#include "codeplug/general_settings.h"
#include "exchange/sheet_io.h"
#include "image/codecs.h"
#include "image/text_encoding.h"
#include "link/link_string.h"
#include "link/usb_transport.h"

namespace dmrcps::link {

namespace {

// The radio information block, which every transfer fills from the radio.
constexpr std::size_t kInfoBlock = 0x1010;
constexpr std::size_t kInfoBlockSize = 0x100;
// The info block spans 0x1010..0x110F, and the serial field lies inside it at offset 0x40.
// Clearing the block therefore also clears the 16-byte serial text read back after a transfer.
constexpr std::size_t kSerialField = 0x1050;
constexpr std::size_t kSerialSize = 16;

// A null `error` means the caller wants no text, and the message is dropped.
void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Only spaces and tabs are removed, at both ends. "  12\t" gives "12", and a cell holding only
// blanks gives an empty string.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A column past the row's end reads as an empty cell, so short rows are accepted.
std::string cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? trimmed(row[column]) : std::string();
}

// An empty string is not all digits, so an empty ID cell fails here.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A row with no cells at all also counts as blank.
bool isBlank(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& c) { return trimmed(c).empty(); });
}

// {3, 7, 9} gives "3, 7, 9", and an empty list gives "".
std::string listOf(const std::vector<int>& blocks) {
    std::string text;
    for (int b : blocks) {
        text += (text.empty() ? "" : ", ") + std::to_string(b);
    }
    return text;
}

}  // namespace

// --- The fleet list ---

std::uint32_t parseFleetRadioId(std::string_view text) {
    // The length check caps the text at eight digits, at most 99999999, which fits std::uint32_t,
    // so from_chars cannot overflow. Leading zeros pass: "007" gives 7. Anything outside
    // 1..kMaxRadioId, "0" included, becomes 0, the invalid marker.
    if (!allDigits(text) || text.size() > 8) {
        return 0;
    }
    std::uint32_t id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id >= 1 && id <= kMaxRadioId ? id : 0;
}

bool fleetAliasFits(std::string_view alias) {
    // The limit applies to the byte count after conversion to the radio's text encoding, not to
    // the UTF-8 length.
    return utf8ToRadio(alias).size() <= kAliasSize;
}

std::string describeFault(const FleetListFault& fault) {
    using Kind = FleetListFault::Kind;
    // Every kind except Empty is prefixed with its sheet row number.
    const std::string row = "row " + std::to_string(fault.row) + ": ";
    switch (fault.kind) {
        case Kind::NoRadio:
            return row + "no radio named";
        case Kind::BadId:
            return row + "\"" + fault.text + "\" is not a radio ID (1 to " +
                   std::to_string(kMaxRadioId) + ")";
        case Kind::RadioTwice:
            return row + "radio " + fault.text + " is already named in row " +
                   std::to_string(fault.earlierRow);
        case Kind::IdTwice:
            return row + "radio ID " + fault.text + " is already given in row " +
                   std::to_string(fault.earlierRow);
        case Kind::AliasTooLong:
            return row + "the alias \"" + fault.text + "\" is longer than " +
                   std::to_string(kAliasSize) + " bytes";
        case Kind::Empty:
            return "the list names no radio";
    }
    return {};
}

std::optional<std::vector<FleetEntry>> parseFleetList(
    const std::vector<std::vector<std::string>>& rows, std::string* error,
    std::vector<FleetListFault>* faults, bool mayHaveHeading) {
    using Kind = FleetListFault::Kind;
    std::vector<FleetEntry> entries;
    std::vector<FleetListFault> found;
    std::map<std::string, std::size_t> radios;
    std::map<std::uint32_t, std::size_t> ids;
    // `first` says the next non-blank row may still be a heading. The first non-blank row clears
    // it, whatever that row holds.
    bool first = mayHaveHeading;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // Rows are numbered from 1 and blank rows are counted, so reported numbers match the
        // sheet.
        const std::size_t number = r + 1;
        if (isBlank(row)) {
            continue;
        }
        const std::string idText = cell(row, 1);
        // A heading is recognised only as the first non-blank row and only when its ID cell has no
        // digit. "radio,id,alias" is skipped, while "radio,id1,alias" is parsed and reported as a
        // bad ID.
        if (first && !hasDigit(idText)) {
            first = false;
            continue;  // a heading
        }
        first = false;
        FleetEntry entry;
        entry.row = number;
        entry.radio = cell(row, 0);
        entry.radioId = parseFleetRadioId(idText);
        // The alias is kept untrimmed and only when its cell is non-empty. Without it,
        // applyRadioIdentity leaves the radio's alias as it was.
        if (row.size() > 2 && !row[2].empty()) {
            entry.alias = row[2];
        }
        // One row can give several faults, and every row is still collected, so a single pass
        // reports all problems.
        if (entry.radio.empty()) {
            found.push_back({Kind::NoRadio, number, 0, {}});
        } else if (const auto [it, added] = radios.emplace(entry.radio, number); !added) {
            found.push_back({Kind::RadioTwice, number, it->second, entry.radio});
        }
        if (entry.radioId == 0) {
            found.push_back({Kind::BadId, number, 0, idText});
        } else if (const auto [it, added] = ids.emplace(entry.radioId, number); !added) {
            found.push_back({Kind::IdTwice, number, it->second, idText});
        }
        if (entry.alias && !fleetAliasFits(*entry.alias)) {
            found.push_back({Kind::AliasTooLong, number, 0, *entry.alias});
        }
        entries.push_back(std::move(entry));
    }
    // Empty is reported only when nothing else was wrong, so a list of faulty rows is not also
    // called empty.
    if (found.empty() && entries.empty()) {
        found.push_back({Kind::Empty, 0, 0, {}});
    }
    if (found.empty()) {
        return entries;
    }
    // All fault texts are joined with "; " into one message. On failure the entries are dropped,
    // and `faults`, when given, receives the structured list.
    std::string text;
    for (const FleetListFault& f : found) {
        text += (text.empty() ? "" : "; ") + describeFault(f);
    }
    setError(error, text);
    if (faults != nullptr) {
        *faults = std::move(found);
    }
    return std::nullopt;
}

std::optional<std::vector<FleetEntry>> readFleetList(const std::filesystem::path& path,
                                                     std::string* error,
                                                     std::vector<FleetListFault>* faults) {
    SheetCells cells;
    // readCsv yields a failure description on error and nothing on success.
    if (const auto failed = sheetio::readCsv(path, cells)) {
        setError(error, path.string() + " cannot be read" +
                            (failed->detail.empty() ? "" : " (" + failed->detail + ")"));
        return std::nullopt;
    }
    std::string fault;
    // Parse faults get the file path as a prefix; read failures have their own wording above.
    auto entries = parseFleetList(cells.rows, &fault, faults);
    if (!entries) {
        setError(error, path.string() + ": " + fault);
    }
    return entries;
}

bool applyRadioIdentity(CodeplugImage& image, std::uint32_t radioId,
                        const std::optional<std::string>& alias) {
    // Everything is checked before the image is touched, so a false result leaves `image` as it
    // was.
    if (radioId < 1 || radioId > kMaxRadioId || (alias && !fleetAliasFits(*alias))) {
        return false;
    }
    const GeneralSettings settings(image);
    settings.setRadioId(radioId);
    // Without an alias only the radio ID is set.
    if (alias) {
        settings.setRadioAlias1(utf8ToRadio(*alias));
    }
    return true;
}

// --- Which radio each row means ---

std::vector<std::string> usbRadioLinks(std::string* error) {
    std::vector<std::string> links;
    // Each USB radio found becomes its link text, and `error` is passed through to the listing.
    for (const UsbPath& path : listUsbRadios(error)) {
        links.push_back(usbLinkText(path));
    }
    return links;
}

std::vector<ProbedRadio> probeLinks(const std::vector<std::string>& links,
                                    const std::function<bool()>& stop) {
    // The vector is sized before any thread starts, so each worker's reference to its own slot
    // stays valid. Each worker writes only that slot.
    std::vector<ProbedRadio> probed(links.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < links.size(); ++i) {
        probed[i].link = links[i];
        // Workers run at the same time, one per link, and share only `stop`. A failure in parsing,
        // transport creation or probing leaves `info` empty and records the text in `error`.
        workers.emplace_back([&stop, &slot = probed[i]] {
            std::string error;
            const auto target = parseLink(slot.link, &error);
            const auto transport = target ? makeTransport(*target, &error) : nullptr;
            if (transport) {
                slot.info = probeRadio(*transport, stop, &error);
            }
            if (!slot.info) {
                slot.error = error;
            }
        });
    }
    // All workers are joined before returning, so the references they hold to `probed` and `stop`
    // stay valid while they run.
    for (std::thread& worker : workers) {
        worker.join();
    }
    return probed;
}

namespace {

enum class RadioKey { Link, Number, Serial };

// `links`: how many links a number may name (0: none).
RadioKey keyOf(const FleetEntry& entry, std::size_t links) {
    if (entry.radio.starts_with("usb:")) {
        return RadioKey::Link;
    }
    std::size_t n = 0;
    const auto [end, ec] =
        std::from_chars(entry.radio.data(), entry.radio.data() + entry.radio.size(), n);
    // Only a fully numeric name counts as a number. Trailing text or a value too large for
    // std::size_t makes it a serial.
    const bool number = ec == std::errc() && end == entry.radio.data() + entry.radio.size() &&
                        allDigits(entry.radio);
    return number && n >= 1 && n <= links ? RadioKey::Number : RadioKey::Serial;
}

}  // namespace

// True when at least one entry must be matched by serial number, that is, when it is neither a
// link nor an in-range link number.
bool fleetNeedsSerials(const std::vector<FleetEntry>& entries, std::size_t numberedLinks) {
    return std::any_of(entries.begin(), entries.end(), [numberedLinks](const FleetEntry& e) {
        return keyOf(e, numberedLinks) == RadioKey::Serial;
    });
}

std::optional<std::vector<FleetAssignment>> assignFleet(const std::vector<FleetEntry>& entries,
                                                        const std::vector<FleetRadio>& radios,
                                                        bool numbered, std::string* error) {
    std::vector<FleetAssignment> assigned;
    // Each claimed radio maps to the first row that claimed it.
    std::map<std::size_t, std::size_t> rowOf;  // radio index -> row
    for (const FleetEntry& entry : entries) {
        FleetAssignment a;
        // Without `numbered` the bound is 0, so numeric names are looked up as serial numbers.
        switch (keyOf(entry, numbered ? radios.size() : 0)) {
            case RadioKey::Link: {
                const auto it =
                    std::find_if(radios.begin(), radios.end(),
                                 [&](const FleetRadio& r) { return r.link == entry.radio; });
                if (it != radios.end()) {
                    a.radio = static_cast<std::size_t>(it - radios.begin());
                } else {
                    a.reason = "no radio at " + entry.radio;
                }
                break;
            }
            case RadioKey::Number: {
                std::size_t n = 0;
                std::from_chars(entry.radio.data(), entry.radio.data() + entry.radio.size(), n);
                // keyOf already bounded n to 1..radios.size(), so n - 1 is a valid index: "1"
                // selects radios[0].
                a.radio = n - 1;
                break;
            }
            case RadioKey::Serial: {
                std::vector<std::size_t> found;
                for (std::size_t i = 0; i < radios.size(); ++i) {
                    if (radios[i].serial == entry.radio) {
                        found.push_back(i);
                    }
                }
                // A serial must match exactly one radio. No match, or several, leaves the entry
                // unassigned with a reason.
                if (found.size() == 1) {
                    a.radio = found.front();
                } else if (found.empty() && numbered && allDigits(entry.radio)) {
                    a.reason = "there is no link " + entry.radio + " (" +
                               std::to_string(radios.size()) +
                               " links given) and no radio has serial number " + entry.radio;
                } else if (found.empty()) {
                    a.reason = "no connected radio has serial number " + entry.radio;
                } else {
                    a.reason = std::to_string(found.size()) +
                               " connected radios have serial number " + entry.radio;
                }
                break;
            }
        }
        // An unassigned entry still takes its place, so the result stays parallel to `entries`.
        // Only two rows claiming one radio fail the whole assignment.
        if (a.radio) {
            if (const auto [it, added] = rowOf.emplace(*a.radio, entry.row); !added) {
                setError(error, "rows " + std::to_string(it->second) + " and " +
                                    std::to_string(entry.row) + " both name the radio at " +
                                    radios[*a.radio].link);
                return std::nullopt;
            }
        }
        assigned.push_back(std::move(a));
    }
    return assigned;
}

// --- The run ---

namespace {

std::unique_ptr<Transport> transportOf(const std::string& link, std::string* error) {
    const auto target = parseLink(link, error);
    return target ? makeTransport(*target, error) : nullptr;
}

}  // namespace

std::optional<FleetJob> makeFleetWriteJob(const FleetRadio& radio, const FleetEntry& entry,
                                          const CodeplugImage& base, std::string* error) {
    FleetJob job;
    job.radio = radio.link;
    job.serial = radio.serial;
    job.radioId = entry.radioId;
    job.image = base;
    // The ID and alias are applied before any transport is opened, so a bad identity fails without
    // touching the link.
    if (!applyRadioIdentity(job.image, entry.radioId, entry.alias)) {
        setError(error,
                 "row " + std::to_string(entry.row) + ": the radio ID or alias does not fit");
        return std::nullopt;
    }
    // transportOf fills `error` itself when it fails.
    job.transport = transportOf(radio.link, error);
    if (!job.transport) {
        return std::nullopt;
    }
    return job;
}

std::optional<FleetJob> makeFleetReadJob(const FleetRadio& radio, const CodeplugImage& base,
                                         std::string* error) {
    FleetJob job;
    job.radio = radio.link;
    job.serial = radio.serial;
    job.image = base;
    job.transport = transportOf(radio.link, error);
    if (!job.transport) {
        return std::nullopt;
    }
    return job;
}

std::string FleetOutcome::reason() const {
    const std::string why = failureReason();
    // The rewrite advice is added only when the radio was partly written and there is a reason to
    // attach it to.
    return partialWrite && !why.empty()
               ? why + "; the radio now holds an incomplete codeplug: write it again"
               : why;
}

std::string FleetOutcome::failureReason() const {
    switch (failure) {
        case FleetFailure::None:
            return {};
        case FleetFailure::Transfer: {
            // A Transfer failure is described by its status code, with a fallback when the code
            // has no text, plus the transport's error in parentheses when there is one.
            std::string text(statusDescription(status));
            if (text.empty()) {
                text = "the transfer ended without a result";
            }
            return linkError.empty() ? text : text + " (" + linkError + ")";
        }
        case FleetFailure::PasswordNeeded:
            return "the radio asks for a password";
        case FleetFailure::PasswordRefused:
            return "the radio refused the password";
        case FleetFailure::MissingBlocks:
            return "the radio has no sector for blocks " + listOf(blocks);
        case FleetFailure::Mismatch:
            return "the radio holds other data than was written, in blocks " + listOf(blocks);
        case FleetFailure::Cancelled:
            return "cancelled";
    }
    return {};
}

FleetRun::FleetRun(std::vector<FleetJob> jobs, FleetOptions options)
    : options_(std::move(options)) {
    // Each job moves into its own heap-allocated Unit, so Unit addresses stay fixed for the worker
    // threads and status callbacks that hold references to them.
    for (FleetJob& job : jobs) {
        auto unit = std::make_unique<Unit>();
        unit->job = std::move(job);
        units_.push_back(std::move(unit));
    }
}

FleetRun::~FleetRun() {
    // Only a started run has threads. They are cancelled and joined so that none outlives the
    // units it uses.
    if (!workers_.empty()) {
        cancel();
        join();
    }
}

void FleetRun::start() {
    // Once workers exist, a second call does nothing.
    if (!workers_.empty()) {
        return;
    }
    // All handlers are installed before any worker starts, so no status report can arrive before
    // its handler is set.
    for (auto& unit : units_) {
        watchPassword(*unit, unit->transfer);
        watchPassword(*unit, unit->verify);
    }
    for (auto& unit : units_) {
        workers_.emplace_back([this, u = unit.get()] { runUnit(*u); });
    }
}

void FleetRun::cancel() {
    // runUnit checks this flag before the transfer and before the verify pass, and stopped() uses
    // it to report Cancelled.
    cancelled_.store(true);
    for (auto& unit : units_) {
        unit->transfer.requestCancel();
        unit->verify.requestCancel();
    }
}

void FleetRun::join() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

// For a write with verify, a transfer at 60% shows 30 and a verify at 40% shows 70. Otherwise the
// transfer's own percentage is shown.
int FleetRun::percent(std::size_t i) const {
    const Unit& unit = *units_[i];
    const FleetPhase phase = unit.phase.load();
    if (phase == FleetPhase::Waiting || phase == FleetPhase::Succeeded) {
        return phase == FleetPhase::Waiting ? 0 : 100;
    }
    // A failed or cancelled radio keeps the progress it had reached.
    if (!(options_.task == FleetTask::Write && options_.verify)) {
        return unit.transfer.progressPercent();
    }
    return unit.verifying.load() ? 50 + unit.verify.progressPercent() / 2
                                 : unit.transfer.progressPercent() / 2;
}

bool FleetRun::finished() const {
    // Only the done flags are read, and each worker sets its flag last, after its outcome is
    // complete.
    return std::all_of(units_.begin(), units_.end(),
                       [](const auto& unit) { return unit->done.load(); });
}

bool FleetRun::allSucceeded() const {
    return finished() && std::all_of(units_.begin(), units_.end(),
                                     [](const auto& unit) { return unit->outcome.ok(); });
}

void FleetRun::watchPassword(Unit& unit, TransferBlock& block) {
    // Called on the radio's worker as the demand is made: the password is
    // given once; a second demand means it was refused.
    block.onStatus = [this, &unit, &block](int code) {
        if (code != status::kPassword) {
            return;
        }
        // The configured password is given only on the first demand. A second demand, or any
        // demand with no password configured, sets `declined` and declines.
        if (options_.password && block.passwordAttempts() == 0) {
            block.answerPassword(*options_.password);
        } else {
            unit.declined.store(true);
            block.declinePassword();
        }
    };
}

void FleetRun::runUnit(Unit& unit) {
    FleetOutcome& out = unit.outcome;
    CodeplugImage& image = unit.job.image;
    const bool writing = options_.task == FleetTask::Write;
    // Cleared so that what is found there afterwards is the radio's own.
    std::fill_n(image.bytes(kInfoBlock, kInfoBlockSize).begin(), kInfoBlockSize, 0);

    // finish fills every outcome field before storing the phase and setting done last. With these
    // atomic stores, a thread that sees done as true also sees the filled outcome.
    auto finish = [&](FleetPhase phase, FleetFailure failure) {
        const std::string told =
            radioToUtf8(codec::textLoad(image.bytes(kSerialField, kSerialSize)));
        // The serial text the radio wrote into the cleared field is preferred; the job's serial is
        // used only when that text stays empty.
        out.serial = told.empty() ? unit.job.serial : told;
        out.phase = phase;
        out.failure = failure;
        out.time = std::chrono::system_clock::now();
        unit.phase.store(phase);
        unit.done.store(true);
    };
    // Why a transfer that did not reach its end stopped.
    auto stopped = [&](const TransferBlock& block, int code) {
        out.status = code;
        out.linkError = unit.job.transport->lastError();
        // A write counts as partial only when the transfer itself stopped after making progress. A
        // stop during verify means the write had already completed.
        out.partialWrite = writing && !unit.verifying.load() && block.progressPercent() > 0;
        // A declined password outranks cancellation. It becomes PasswordRefused when a password
        // had been given, and PasswordNeeded when none was.
        if (unit.declined.load()) {
            finish(FleetPhase::Failed, block.passwordAttempts() > 0 ? FleetFailure::PasswordRefused
                                                                    : FleetFailure::PasswordNeeded);
        } else if (cancelled_.load()) {
            finish(FleetPhase::Cancelled, FleetFailure::Cancelled);
        } else {
            finish(FleetPhase::Failed, FleetFailure::Transfer);
        }
    };

    // A run cancelled before this worker began never starts a transfer.
    if (cancelled_.load()) {
        finish(FleetPhase::Cancelled, FleetFailure::Cancelled);
        return;
    }
    unit.phase.store(writing ? FleetPhase::Writing : FleetPhase::Reading);
    const TransferOptions transfer{writing ? Direction::Write : Direction::Read,
                                   options_.includeAlignment};
    const int code = runTransfer(*unit.job.transport, image, unit.transfer, transfer);
    // Only the direction's own done code counts as success; any other code goes to stopped().
    if (code != (writing ? status::kWriteDone : status::kReadDone)) {
        stopped(unit.transfer, code);
        return;
    }
    out.status = code;
    const std::vector<int> skipped = unit.transfer.skippedBlockList();
    // Blocks the radio had no sector for fail the job even though the transfer reported done.
    if (!skipped.empty()) {
        out.blocks = skipped;
        finish(FleetPhase::Failed, FleetFailure::MissingBlocks);
        return;
    }
    if (!writing) {
        // Only a successful read hands out the image, whose info block now holds what the radio
        // sent.
        out.image = image;
        finish(FleetPhase::Succeeded, FleetFailure::None);
        return;
    }
    if (!options_.verify) {
        finish(FleetPhase::Succeeded, FleetFailure::None);
        return;
    }
    if (cancelled_.load()) {
        finish(FleetPhase::Cancelled, FleetFailure::Cancelled);
        return;
    }
    unit.verifying.store(true);
    unit.phase.store(FleetPhase::Verifying);
    // Verification covers only the blocks the transfer wrote, derived from the transfer options
    // and the skipped list.
    out.verify =
        verifyWritten(*unit.job.transport, image, writtenBlocks(transfer, skipped), unit.verify);
    if (!out.verify.completed()) {
        stopped(unit.verify, out.verify.status);
        return;
    }
    out.status = out.verify.status;
    if (!out.verify.matches()) {
        // The differences are reduced to their block numbers for the failure message.
        out.blocks = blocksOf(out.verify.differences);
        finish(FleetPhase::Failed, FleetFailure::Mismatch);
        return;
    }
    finish(FleetPhase::Succeeded, FleetFailure::None);
}

// --- The log ---

std::string fleetLogTime(std::chrono::system_clock::time_point time) {
    // The time is formatted as year-month-day hour:minute:second in the local time zone.
    // localtime_r fills the caller's own struct, so concurrent calls do not share a buffer.
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

FleetLogRow fleetLogRow(const FleetRun& run, std::size_t i) {
    const FleetOutcome& out = run.outcome(i);
    FleetLogRow row;
    row.time = fleetLogTime(out.time);
    row.radio = run.radio(i);
    row.serial = out.serial;
    // A radio ID of 0 is written as an empty cell.
    row.radioId = run.radioId(i) == 0 ? std::string() : std::to_string(run.radioId(i));
    // Any failure other than a cancellation is reported as "failed".
    row.result = out.ok() ? "ok" : out.phase == FleetPhase::Cancelled ? "cancelled" : "failed";
    if (!out.ok()) {
        row.reason = out.reason();
    } else if (run.options().task == FleetTask::Read) {
        row.reason = "read";
    } else {
        // The text says "written and verified" only when out.verify.matches() holds, and plain
        // "written" otherwise.
        row.reason = out.verify.matches() ? "written and verified" : "written";
    }
    return row;
}

bool writeFleetLog(const std::filesystem::path& path, const std::vector<FleetLogRow>& rows,
                   std::string* error) {
    SheetCells cells;
    // A heading row comes first, then one row per entry in the given order.
    cells.rows.push_back({"time", "radio", "serial", "id", "result", "reason"});
    for (const FleetLogRow& r : rows) {
        cells.rows.push_back({r.time, r.radio, r.serial, r.radioId, r.result, r.reason});
    }
    if (const auto failed = sheetio::writeCsv(path, cells)) {
        setError(error, path.string() + " cannot be written" +
                            (failed->detail.empty() ? "" : " (" + failed->detail + ")"));
        return false;
    }
    return true;
}

// --- Reading a fleet back ---

std::string fleetFileName(const std::string& serial, const std::string& link,
                          std::vector<std::string>& taken) {
    std::string stem;
    // The stem comes from the serial or, when that is empty, from the link. Bytes at or above 0x80
    // are kept so UTF-8 text passes, while other characters outside letters, digits, '-', '_' and
    // '.' become '_'.
    for (char c : serial.empty() ? link : serial) {
        const auto u = static_cast<unsigned char>(c);
        const bool safe = u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                          (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
        stem += safe ? c : '_';
    }
    // An empty stem, or one starting with '.', gets a leading '_', so no name starts with a dot or
    // is a bare ".data".
    if (stem.empty() || stem.front() == '.') {
        stem.insert(stem.begin(), '_');
    }
    std::string name = stem + ".data";
    // Duplicates get -2, -3 and so on. A first radio with serial "AB 1/2" gets "AB_1_2.data", and
    // the next radio with the same serial gets "AB_1_2-2.data".
    for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
        name = stem + "-" + std::to_string(n) + ".data";
    }
    // The chosen name is recorded in `taken`, so one list must be reused for a whole fleet to keep
    // names distinct.
    taken.push_back(name);
    return name;
}

}  // namespace dmrcps::link
