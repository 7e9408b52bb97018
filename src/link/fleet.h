#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "image/codeplug_image.h"
#include "link/radio_probe.h"
#include "link/transfer.h"
#include "link/transport.h"
#include "link/verify.h"

// One codeplug to many radios at once: the list of radios with the ID and
// alias each is given, each radio's own copy, the parallel run (one worker
// and one link per radio) and its log.
namespace dmrcps::link {

// --- The fleet list ---

// One row of the list: which radio, the radio ID it is given and, where the
// row has one, its alias.
struct FleetEntry {
    // As written: a serial number, "usb:BUS-PORT", or the number of a link
    // (1 for the first link of the run's list).
    std::string radio;
    std::uint32_t radioId = 0;
    std::optional<std::string> alias;
    std::size_t row = 0;  // 1-based row of the file
};

// What is wrong with a row of a list.
struct FleetListFault {
    enum class Kind {
        NoRadio,       // the radio cell is empty
        BadId,         // the ID cell holds no radio ID (`text`)
        RadioTwice,    // the radio (`text`) was named in `earlierRow`
        IdTwice,       // the ID (`text`) was given in `earlierRow`
        AliasTooLong,  // the alias (`text`) does not fit its field
        Empty,         // the list names no radio at all (row 0)
    };
    Kind kind = Kind::Empty;
    std::size_t row = 0;
    std::size_t earlierRow = 0;
    std::string text;
};
// The fault in plain English, with its row.
std::string describeFault(const FleetListFault& fault);

// The rows of a list file, as cells: radio, radio ID, alias (optional). When
// `mayHaveHeading`, a first row whose ID cell holds no digit is a heading;
// empty rows are passed over. Nothing when a row has no radio, an ID that is
// not a radio ID, an alias too long for the radio, or names a radio or an ID
// another row already named: every fault, row by row, goes to `faults` and,
// described, to `error` (either may be null).
std::optional<std::vector<FleetEntry>> parseFleetList(
    const std::vector<std::vector<std::string>>& rows, std::string* error,
    std::vector<FleetListFault>* faults = nullptr, bool mayHaveHeading = true);
// The same, from a .csv file (UTF-8, UTF-16 or GB18030 text). A file that
// cannot be read leaves `faults` empty.
std::optional<std::vector<FleetEntry>> readFleetList(const std::filesystem::path& path,
                                                     std::string* error,
                                                     std::vector<FleetListFault>* faults = nullptr);

// A radio ID as typed: decimal digits only, 1..kMaxRadioId; 0 otherwise.
std::uint32_t parseFleetRadioId(std::string_view text);
// Whether an alias fits its field in the radio's character set.
bool fleetAliasFits(std::string_view alias);

// Gives `image` a radio's own identity: the radio ID (and with it the
// radio's own IP address, as the general settings do) and, when given, the
// first radio alias. Nothing else changes. False, image unchanged, for an ID
// out of range or an alias that does not fit.
bool applyRadioIdentity(CodeplugImage& image, std::uint32_t radioId,
                        const std::optional<std::string>& alias);

// --- Which radio each row means ---

// A radio the run can reach.
struct FleetRadio {
    std::string link;    // its link text: "usb:3-1.4", "tcp:127.0.0.1:5000"
    std::string serial;  // empty when not known
};

// The links of the radios connected on USB now ("usb:BUS-PORT"), in
// order; empty, with the reason in `error`, when USB cannot be looked at.
std::vector<std::string> usbRadioLinks(std::string* error);

// A link's radio asked who it is.
struct ProbedRadio {
    std::string link;
    std::optional<RadioInfo> info;
    std::string error;  // why there is no info
};
// Asks every link's radio at once (one worker and one link each).
std::vector<ProbedRadio> probeLinks(const std::vector<std::string>& links,
                                    const std::function<bool()>& stop = {});

// How each row was matched: the index of its radio in the list given to
// assignFleet, or nothing with the reason.
struct FleetAssignment {
    std::optional<std::size_t> radio;
    std::string reason;
};

// Matches each entry to a radio: "usb:BUS-PORT" to the radio of that link;
// when `numbered` (the links were listed by the user) a number from 1 to
// the count of radios to the radio of that position; anything else to the
// one radio with that serial. Nothing, with the reason in `error`, when two
// rows come to the same radio.
std::optional<std::vector<FleetAssignment>> assignFleet(const std::vector<FleetEntry>& entries,
                                                        const std::vector<FleetRadio>& radios,
                                                        bool numbered, std::string* error);
// Whether some entry can only be matched by serial (the radios' serials
// must then be known); `numberedLinks`: the count of links the rows may
// number, 0 when they number none.
bool fleetNeedsSerials(const std::vector<FleetEntry>& entries, std::size_t numberedLinks);

// --- The run ---

enum class FleetTask { Write, Read };

struct FleetOptions {
    FleetTask task = FleetTask::Write;
    bool verify = false;  // a write is read back and compared
    bool includeAlignment = false;
    // Given to a radio that asks for one (once per demand; a refusal ends
    // that radio's run).
    std::optional<std::string> password;
};

// One radio of a run.
struct FleetJob {
    std::string radio;   // its link text, as shown and logged
    std::string serial;  // when known beforehand
    std::uint32_t radioId = 0;
    std::unique_ptr<Transport> transport;
    CodeplugImage image;  // a write: the radio's own copy; a read: the base
};

// A write job for the radio: a copy of `base` with the entry's ID and
// alias, and the radio's link. Nothing, with the reason in `error`, when
// the link cannot be made or the entry's identity does not fit.
std::optional<FleetJob> makeFleetWriteJob(const FleetRadio& radio, const FleetEntry& entry,
                                          const CodeplugImage& base, std::string* error);
// A read job for the radio, reading into a copy of `base`.
std::optional<FleetJob> makeFleetReadJob(const FleetRadio& radio, const CodeplugImage& base,
                                         std::string* error);

enum class FleetPhase { Waiting, Writing, Verifying, Reading, Succeeded, Failed, Cancelled };

// Why a radio's run failed.
enum class FleetFailure {
    None,
    Transfer,         // the transfer ended with an error status (`status`)
    PasswordNeeded,   // the radio asks for a password and none was given
    PasswordRefused,  // the radio refused the password given
    MissingBlocks,    // the radio has no sector for some blocks (`blocks`)
    Mismatch,         // the read-back differs from what was written
    Cancelled,
};

struct FleetOutcome {
    FleetPhase phase = FleetPhase::Waiting;  // Succeeded, Failed or Cancelled
    FleetFailure failure = FleetFailure::None;
    int status = status::kIdle;  // the last transfer's status
    std::string linkError;       // what the link said last, when it failed
    std::vector<int> blocks;     // the blocks a MissingBlocks or Mismatch concerns
    VerifyResult verify;         // filled when the write was read back
    // A write stopped after data had been sent: the radio holds part of
    // the new codeplug and must be written again before it is used.
    bool partialWrite = false;
    std::string serial;                          // as the radio told it, else as known beforehand
    std::chrono::system_clock::time_point time;  // when the radio's run ended
    CodeplugImage image;                         // a read: what was read

    bool ok() const { return phase == FleetPhase::Succeeded; }
    // The reason of a failure in plain English; empty on success.
    std::string reason() const;

private:
    std::string failureReason() const;
};

// Runs every job at once, each on a worker of its own with its own link.
// One radio's failure does not touch the others. Destroying the run
// cancels what still runs and waits for it.
class FleetRun {
public:
    FleetRun(std::vector<FleetJob> jobs, FleetOptions options);
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Starts every worker (once).
    void start();
    // Asks every worker to stop at its next check.
    void cancel();
    bool cancelRequested() const { return cancelled_.load(); }
    // Waits for every worker to end.
    void join();

    std::size_t size() const { return units_.size(); }
    const FleetOptions& options() const { return options_; }
    const std::string& radio(std::size_t i) const { return units_[i]->job.radio; }
    std::uint32_t radioId(std::size_t i) const { return units_[i]->job.radioId; }
    FleetPhase phase(std::size_t i) const { return units_[i]->phase.load(); }
    // Progress of the whole run of radio i: 0..100 (a verified write spends
    // the first half writing and the second reading back).
    int percent(std::size_t i) const;
    bool finished(std::size_t i) const { return units_[i]->done.load(); }
    bool finished() const;
    // Look at an outcome only once finished(i).
    const FleetOutcome& outcome(std::size_t i) const { return units_[i]->outcome; }
    bool allSucceeded() const;

private:
    struct Unit {
        FleetJob job;
        TransferBlock transfer;
        TransferBlock verify;
        std::atomic<FleetPhase> phase{FleetPhase::Waiting};
        std::atomic<bool> verifying{false};
        std::atomic<bool> declined{false};  // a password demand went unanswered
        std::atomic<bool> done{false};
        FleetOutcome outcome;
    };
    void runUnit(Unit& unit);
    void watchPassword(Unit& unit, TransferBlock& block);

    FleetOptions options_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<std::thread> workers_;
    std::atomic<bool> cancelled_{false};
};

// --- The log ---

struct FleetLogRow {
    std::string time;  // local time "YYYY-MM-DD HH:MM:SS"
    std::string radio;
    std::string serial;
    std::string radioId;
    std::string result;  // "ok", "failed", "cancelled", "not found"
    std::string reason;
};

std::string fleetLogTime(std::chrono::system_clock::time_point time);
// A row of the log for a radio of a finished run.
FleetLogRow fleetLogRow(const FleetRun& run, std::size_t i);
// The log as CSV text: a heading row, then the rows; cells quoted where
// they need it.
std::string fleetLogCsv(const std::vector<FleetLogRow>& rows);
// Writes the log file (UTF-8); false, with the reason, when it cannot.
bool writeFleetLog(const std::filesystem::path& path, const std::vector<FleetLogRow>& rows,
                   std::string* error);

// --- Reading a fleet back ---

// The file a radio's codeplug is saved to: its serial made safe for a file
// name (its link's when the serial is empty), ".data", and a number when
// the name is already taken in `taken` (which the name joins).
std::string fleetFileName(const std::string& serial, const std::string& link,
                          std::vector<std::string>& taken);

}  // namespace dmrcps::link
