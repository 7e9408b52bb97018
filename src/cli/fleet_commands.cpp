/*
 * Implements fleet write, fleet read and detect --all, which work with several radios at once
 * through FleetRun and probeLinks. A run picks its radios (from --links or from USB), builds one
 * FleetJob per radio, hands them all to a FleetRun, and lets watch() poll it every 100 ms until
 * every radio is done, drawing progress on stderr. Each radio's outcome then goes to stdout and,
 * when asked, to a CSV log, and any failure sets the exit code. The only state shared with the
 * signal handler is gStop: watch turns it into fleet.cancel(), and probeLinks polls it through
 * stopped().
 */
#include "cli/fleet_commands.h"

#include <signal.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

#include "cli/commands.h"
#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "image/text_encoding.h"
#include "link/fleet.h"
#include "link/link_string.h"
#include "resources/settings_file.h"

namespace dmrcps::cli {

namespace {

using namespace dmrcps::link;

// How often watch() looks at the fleet, redraws and checks for Ctrl-C.
constexpr std::chrono::milliseconds kWatchPeriod{100};

// --- Ctrl-C cancels every radio's run ---

std::atomic<bool> gStop{false};

// Does nothing but set the flag; the cancelling is left to the loops that poll it.
extern "C" void onFleetSignal(int) {
    gStop.store(true);
}

// Routes SIGINT and SIGTERM to onFleetSignal while it lives and puts the earlier handlers back
// when it goes. Copying is deleted, since a copy would restore the saved handlers a second time.
class StopOnSignal {
public:
    StopOnSignal() {
        // Cleared first, so a Ctrl-C seen by an earlier run does not cancel this one.
        gStop.store(false);
        struct sigaction action {};
        action.sa_handler = onFleetSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopOnSignal() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// A plain function, so it can be handed to probeLinks as the test for stopping.
bool stopped() {
    return gStop.load();
}

// --- The radios a run reaches ---

std::vector<std::string> splitLinks(const std::string& text) {
    // Empty pieces are kept and go on to parseLink. For "usb:1-2,usb:1-3": the comma is at 7,
    // giving "usb:1-2"; start becomes 8, the next find gives npos, and substr(8, npos - 8) takes
    // the rest, "usb:1-3".
    std::vector<std::string> links;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        links.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            return links;
        }
        start = comma + 1;
    }
}

// The radios of --links (checked), or else every radio on USB. Nothing after
// a failure, which has been reported.
std::optional<std::vector<FleetRadio>> fleetRadios(CliRun& run, const std::string& links) {
    // Each --links entry is only checked by parseLink; the order is kept because the --radios CSV
    // may name a radio by its --links number. Serials start empty.
    std::vector<FleetRadio> radios;
    std::string error;
    if (!links.empty()) {
        for (const std::string& link : splitLinks(links)) {
            if (!parseLink(link, &error)) {
                run.fail("--links: " + error);
                return std::nullopt;
            }
            radios.push_back({link, {}});
        }
        return radios;
    }
    for (std::string& link : usbRadioLinks(&error)) {
        radios.push_back({std::move(link), {}});
    }
    // An empty USB list with no error text still gets a message, so every failure is explained.
    if (radios.empty()) {
        run.fail(error.empty() ? "no radio found on USB" : error);
        return std::nullopt;
    }
    return radios;
}

// Asks every radio its serial number; a radio that does not answer keeps an
// empty one (its row then fails as not found).
void learnSerials(CliRun& run, std::vector<FleetRadio>& radios) {
    std::vector<std::string> links;
    for (const FleetRadio& r : radios) {
        links.push_back(r.link);
    }
    // probed[i] is read for each radios[i], so the loop relies on one answer per link in the same
    // order. A silent radio is only reported on stderr; the exit code stays as it is until its row
    // fails.
    const auto probed = probeLinks(links, stopped);
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (probed[i].info) {
            radios[i].serial = probed[i].info->serial;
        } else {
            run.err << "dmrcps-cli: " << radios[i].link << ": " << probed[i].error << '\n';
        }
    }
}

// --- Watching a run ---

const char* phaseWord(FleetPhase phase) {
    // Covers every FleetPhase; the final return is only reached for a value outside the enum.
    switch (phase) {
        case FleetPhase::Waiting:
            return "waiting";
        case FleetPhase::Writing:
            return "writing";
        case FleetPhase::Verifying:
            return "verifying";
        case FleetPhase::Reading:
            return "reading";
        case FleetPhase::Succeeded:
            return "ok";
        case FleetPhase::Failed:
            return "failed";
        case FleetPhase::Cancelled:
            return "cancelled";
    }
    return "";
}

// A running radio gives a line like "LINK ID 1234: writing 42%", a finished one like "LINK ID
// 1234: failed (serial S): REASON". An ID of 0 is left out. Text from the radio goes through
// escapeControls.
std::string progressLine(const FleetRun& fleet, std::size_t i) {
    std::string line = fleet.radio(i);
    if (fleet.radioId(i) != 0) {
        line += " ID " + std::to_string(fleet.radioId(i));
    }
    line += ": ";
    line += phaseWord(fleet.phase(i));
    if (fleet.finished(i)) {
        const FleetOutcome& out = fleet.outcome(i);
        if (!out.serial.empty()) {
            line += " (serial " + escapeControls(out.serial) + ")";
        }
        if (!out.ok()) {
            line += ": " + escapeControls(out.reason());
        }
    } else {
        line += " " + std::to_string(fleet.percent(i)) + "%";
    }
    return line;
}

// Runs the fleet to its end, one progress line per radio on stderr: on a
// terminal the lines are redrawn in place; otherwise a radio's line is
// printed whenever its phase changes. Ctrl-C cancels every radio.
void watch(CliRun& run, FleetRun& fleet) {
    // Escape codes are used only when the stream is the real std::cerr and stderr is a terminal;
    // any other stream, such as one a test passes in, gets plain lines.
    const bool terminal = &run.err == &std::cerr && ::isatty(STDERR_FILENO);
    // Every entry starts as Waiting, so in plain mode a radio's first line appears only once it
    // leaves Waiting.
    std::vector<FleetPhase> shown(fleet.size(), FleetPhase::Waiting);
    bool drawn = false;
    auto draw = [&] {
        if (terminal) {
            if (drawn) {
                // ESC[nA moves the cursor up over the n lines drawn last time, and each line is
                // rewritten after \r and ESC[2K, which clears it. The first draw has nothing to
                // move over.
                run.err << "\x1b[" << fleet.size() << 'A';
            }
            for (std::size_t i = 0; i < fleet.size(); ++i) {
                run.err << "\r\x1b[2K" << progressLine(fleet, i) << '\n';
            }
            run.err << std::flush;
            drawn = true;
            return;
        }
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            const FleetPhase now = fleet.phase(i);
            if (now != shown[i]) {
                shown[i] = now;
                run.err << progressLine(fleet, i) << '\n';
            }
        }
    };
    // Installed before start() and kept until watch returns, so a Ctrl-C at any point in the run
    // is caught.
    StopOnSignal signals;
    fleet.start();
    while (!fleet.finished()) {
        // cancel() is asked for only once; cancelRequested keeps later polls from repeating it.
        if (stopped() && !fleet.cancelRequested()) {
            fleet.cancel();
        }
        draw();
        std::this_thread::sleep_for(kWatchPeriod);
    }
    // After join, one more draw shows every radio's final state; in plain mode it prints each
    // final phase not yet shown.
    fleet.join();
    draw();
}

// Writes the log when asked for; false after a failure, which is reported.
bool saveLog(CliRun& run, const std::string& path, const std::vector<FleetLogRow>& rows) {
    // An empty path means no --log was given, which counts as success.
    if (path.empty()) {
        return true;
    }
    std::string error;
    if (!writeFleetLog(path, rows, &error)) {
        run.fail(error);
        return false;
    }
    return true;
}

// The exit code changes only through run.fail, and only when at least one radio failed.
void reportOutcome(CliRun& run, std::size_t failed, std::size_t total) {
    if (failed > 0) {
        run.fail(std::to_string(failed) + " of " + std::to_string(total) + " radios failed");
    }
}

// --- The commands ---

void addFleetWrite(CLI::App& fleet, CliRun& run) {
    auto* command = fleet.add_subcommand(
        "write",
        "Write a data file to several radios at once, each with its own radio ID (and its own IP "
        "address) and alias");
    // All arguments sit in one shared object, kept alive by the action's copy of the pointer.
    struct Args {
        std::string in;
        std::string radios;
        std::string links;
        std::string log;
        std::string password;
        bool verify = false;
        bool includeAlignment = false;
    };
    auto args = std::make_shared<Args>();
    command->add_option("IN", args->in, "The data file to send")->required();
    command
        ->add_option("--radios", args->radios,
                     "CSV file, one row per radio: the radio (serial number, usb:BUS-PORT, or "
                     "the number of a --links entry), its radio ID, optionally its alias")
        ->required();
    command->add_option("--links", args->links,
                        "The radios' links, comma-separated (default: every radio on USB)");
    command->add_flag("--verify", args->verify, "Read each radio back and compare");
    command->add_option("--log", args->log,
                        "CSV log: time, radio, serial, ID, result, reason for each radio");
    // The Option pointer is kept so that count() can tell "--password ''" apart from no --password
    // at all.
    auto* password = command->add_option("--password", args->password,
                                         "The password given to a radio that asks for one");
    command->add_flag("--include-alignment", args->includeAlignment,
                      "Also send block 2, the alignment data");
    run.onRun(command, [&run, args, password] {
        CodeplugImage base;
        const FileResult loaded = readDataFile(args->in, base);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return;
        }
        // The date is stamped into the base before any job is built, so every radio gets the same
        // dated copy; the file on disk is not changed.
        stampSaveDate(base, localToday());
        std::string error;
        const auto entries = readFleetList(args->radios, &error);
        if (!entries) {
            run.fail(error);
            return;
        }
        auto radios = fleetRadios(run, args->links);
        if (!radios) {
            return;
        }
        // With --links the CSV may name radios by number. fleetNeedsSerials is given the count of
        // numbered radios (or 0), and the radios are probed for serials only when it says so.
        const bool numbered = !args->links.empty();
        if (fleetNeedsSerials(*entries, numbered ? radios->size() : 0)) {
            learnSerials(run, *radios);
        }
        // The assignment has one entry per CSV row, in row order: either a radio index or the
        // reason none was found.
        const auto assigned = assignFleet(*entries, *radios, numbered, &error);
        if (!assigned) {
            run.fail(error);
            return;
        }
        std::vector<FleetJob> jobs;
        std::vector<FleetLogRow> unreached;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const FleetEntry& entry = (*entries)[i];
            std::optional<FleetJob> job;
            // The reason begins as the assignment's, and makeFleetWriteJob can replace it when it
            // cannot build the job.
            std::string reason = (*assigned)[i].reason;
            if (const auto r = (*assigned)[i].radio) {
                job = makeFleetWriteJob((*radios)[*r], entry, base, &reason);
            }
            if (job) {
                jobs.push_back(std::move(*job));
                continue;
            }
            // A row that reaches no radio is reported now, logged as failed with no serial and the
            // current time, and counted among the failures.
            run.err << "dmrcps-cli: row " << entry.row << " (" << escapeControls(entry.radio)
                    << "): " << reason << '\n';
            unreached.push_back({fleetLogTime(std::chrono::system_clock::now()), entry.radio, "",
                                 std::to_string(entry.radioId), "failed", reason});
        }
        FleetOptions options;
        options.task = FleetTask::Write;
        options.verify = args->verify;
        options.includeAlignment = args->includeAlignment;
        if (password->count() > 0) {
            options.password = args->password;
        }
        FleetRun fleet(std::move(jobs), options);
        watch(run, fleet);
        std::vector<FleetLogRow> log;
        // The failures start with the unreached rows and the total is the number of CSV rows, so
        // "2 of 5 radios failed" counts both kinds.
        std::size_t failed = unreached.size();
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            log.push_back(fleetLogRow(fleet, i));
            failed += fleet.outcome(i).ok() ? 0 : 1;
            run.out << progressLine(fleet, i) << '\n';
        }
        // Unreached rows go into the log after the radios that ran.
        log.insert(log.end(), unreached.begin(), unreached.end());
        // When the log cannot be written, that failure is the one reported, and the count of
        // failed radios is not printed.
        if (saveLog(run, args->log, log)) {
            reportOutcome(run, failed, entries->size());
        }
    });
}

void addFleetRead(CLI::App& fleet, CliRun& run) {
    auto* command =
        fleet.add_subcommand("read", "Read several radios at once, each into OUTDIR/SERIAL.data");
    struct Args {
        std::string outDir;
        std::string links;
        std::string log;
        std::string password;
    };
    auto args = std::make_shared<Args>();
    command->add_option("OUTDIR", args->outDir, "The folder the files go to (made if missing)")
        ->required();
    command->add_option("--links", args->links,
                        "The radios' links, comma-separated (default: every radio on USB)");
    command->add_option("--log", args->log,
                        "CSV log: time, radio, serial, ID, result, reason for each radio");
    auto* password = command->add_option("--password", args->password,
                                         "The password given to a radio that asks for one");
    run.onRun(command, [&run, args, password] {
        std::error_code ec;
        // The error_code form does not throw. is_directory also catches a path that already exists
        // as a file.
        std::filesystem::create_directories(args->outDir, ec);
        if (ec || !std::filesystem::is_directory(args->outDir)) {
            run.fail(args->outDir + ": the folder cannot be made (" + ec.message() + ")");
            return;
        }
        const auto radios = fleetRadios(run, args->links);
        if (!radios) {
            return;
        }
        // A new image fills what a read does not bring, as `read` does; a
        // radio that lacks blocks fails instead of saving the base's.
        CDMRDoc doc;
        const AppSettings* settings = run.settings();
        // Without a settings file, a SettingsFile with an empty path serves as the settings.
        doc.newDocument(settings ? settings->settings() : SettingsFile(std::filesystem::path()),
                        run.lang(), localToday());
        std::vector<FleetJob> jobs;
        for (const FleetRadio& radio : *radios) {
            std::string error;
            // Every job starts from the same new image. If any job cannot be built, the command
            // stops before a radio is touched.
            auto job = makeFleetReadJob(radio, doc.image(), &error);
            if (!job) {
                run.fail(radio.link + ": " + error);
                return;
            }
            jobs.push_back(std::move(*job));
        }
        FleetOptions options;
        options.task = FleetTask::Read;
        if (password->count() > 0) {
            options.password = args->password;
        }
        FleetRun fleet(std::move(jobs), options);
        watch(run, fleet);
        std::vector<FleetLogRow> log;
        std::vector<std::string> taken;
        std::size_t failed = 0;
        for (std::size_t i = 0; i < fleet.size(); ++i) {
            FleetLogRow row = fleetLogRow(fleet, i);
            const FleetOutcome& out = fleet.outcome(i);
            // Only radios that succeeded are saved; fleetFileName is given the serial, the link
            // and the names already used in `taken`.
            if (out.ok()) {
                const auto path = std::filesystem::path(args->outDir) /
                                  fleetFileName(out.serial, fleet.radio(i), taken);
                const FileResult saved = writeDataFile(path, out.image);
                if (saved) {
                    row.reason = "saved " + path.string();
                } else {
                    // A file that cannot be written turns a radio's success into a failure in both
                    // the printed line and the log.
                    row.result = "failed";
                    row.reason = fileErrorText(saved, run.lang());
                }
            }
            // Failures are counted from the row's result text, so save failures count as well as
            // radio failures.
            failed += row.result == "ok" ? 0 : 1;
            run.out << fleet.radio(i) << ": " << row.result << " (" << escapeControls(row.reason)
                    << ")\n";
            log.push_back(std::move(row));
        }
        if (saveLog(run, args->log, log)) {
            reportOutcome(run, failed, fleet.size());
        }
    });
}

}  // namespace

void addFleetCommands(CLI::App& app, CliRun& run) {
    auto* fleet = app.add_subcommand("fleet", "Program or read several radios at once");
    // "fleet" alone is a usage error; write or read must follow.
    fleet->require_subcommand(1);
    addFleetWrite(*fleet, run);
    addFleetRead(*fleet, run);
}

// Prints one tab-separated line per radio that answers: link, identity in hex, model, serial.
void detectAllRadios(CliRun& run) {
    std::string error;
    const std::vector<std::string> links = usbRadioLinks(&error);
    if (links.empty()) {
        run.fail(error.empty() ? "no radio found on USB" : error);
        return;
    }
    // Lets Ctrl-C end the probing through stopped().
    StopOnSignal signals;
    std::size_t failed = 0;
    for (const ProbedRadio& radio : probeLinks(links, stopped)) {
        if (!radio.info) {
            ++failed;
            run.err << "dmrcps-cli: " << radio.link << ": " << radio.error << '\n';
            continue;
        }
        run.out << radio.link << '\t' << identityHex(radio.info->identity) << '\t'
                << escapeControls(radio.info->model) << '\t' << escapeControls(radio.info->serial)
                << '\n';
    }
    // Radios that answered have already been printed; the command still fails when any one did not
    // answer.
    if (failed > 0) {
        run.fail(std::to_string(failed) + " of " + std::to_string(links.size()) +
                 " radios did not answer");
    }
}

}  // namespace dmrcps::cli
