/*
 * Adds the single-radio commands detect, read, write, verify and sim. read, write and verify go
 * through runTransferJob, which opens the link named by --link, runs a TransferJob on its worker
 * and watches its TransferBlock for changes, password requests and Ctrl-C; verifyRadio adds a
 * second read and a comparison on top of it. sim serves a VirtualRadio over TCP through a
 * SimServer until a signal stops it. The signal handler shares two globals with this code:
 * gInterrupted, polled by the watch loops, and gServer, set only while serve() runs, so the
 * handler can stop the server.
 */
#include "cli/link_commands.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/fleet_commands.h"
#include "cli/text_commands.h"
#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "exchange/text_document.h"
#include "link/exchanges.h"
#include "link/link_string.h"
#include "link/sector_map.h"
#include "link/sim_server.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"
#include "resources/language.h"
#include "resources/settings_file.h"

namespace dmrcps::cli {

namespace {

using namespace dmrcps::link;

// --- Signals: Ctrl-C cancels a transfer cleanly, or stops the virtual radio ---

std::atomic<bool> gInterrupted{false};
// Non-null only between the store before serve() and the store after it; atomic so the handler
// always reads a whole pointer.
std::atomic<SimServer*> gServer{nullptr};

// Besides raising the flag, it stops a running SimServer, because serve() blocks and has no loop
// that would look at the flag.
extern "C" void onSignal(int) {
    gInterrupted.store(true);
    if (SimServer* server = gServer.load()) {
        server->stop();
    }
}

// Routes SIGINT and SIGTERM to onSignal while it lives.
class SignalScope {
public:
    // Cleared on entry, so an interrupt left from an earlier scope does not cancel the new work.
    SignalScope() {
        gInterrupted.store(false);
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~SignalScope() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// --- Texts ---

// The language text of a status, or a plain English one when the language
// file has none.
std::string statusText(CliRun& run, int code) {
    // Some codes have no key, and a language file may lack a key's text; either way the plain
    // English description is used.
    const std::string_view key = statusKey(code);
    std::string text = key.empty() ? std::string() : langText(run.lang(), key);
    return text.empty() ? std::string(statusDescription(code)) : text;
}

// ("cannot connect", "timeout") gives "cannot connect (timeout)"; an empty detail leaves the text
// as it is.
std::string withDetail(std::string text, const std::string& detail) {
    return detail.empty() ? text : text + " (" + detail + ")";
}

bool stderrIsTerminal(const CliRun& run) {
    return &run.err == &std::cerr && ::isatty(STDERR_FILENO);
}

// Reads a line from the terminal without echoing it.
std::optional<std::string> promptPassword(const std::string& prompt) {
    // The prompt goes to stderr, so stdout carries only results.
    std::cerr << prompt << std::flush;
    termios old{};
    // When stdin is not a terminal, tcgetattr fails, echo is left alone and the line is read as it
    // comes.
    const bool haveTerm = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        // Only ECHO is cleared, so line editing still works; TCSAFLUSH drops input typed before
        // the prompt. The old settings are restored after the read, whether or not it succeeded.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (haveTerm) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    }
    // Ends the prompt line, since the user's Enter was not echoed.
    std::cerr << '\n';
    // End of input gives no password, which the caller reports as "no password given".
    if (!got) {
        return std::nullopt;
    }
    return line;
}

// --- Options shared by the link commands ---

CLI::Option* addLinkOption(CLI::App* command, std::string& link) {
    // The default is set before add_option, so capture_default_str shows it in the help.
    link = std::string(kDefaultLink);
    return command
        ->add_option("--link", link,
                     "The radio: usb (the first one), usb:BUS-PORT (see detect --all), "
                     "tcp:HOST:PORT (a virtual radio served by `sim`), sim or sim:IMAGE (a "
                     "virtual radio in this process)")
        ->capture_default_str();
}

// Parses the link and builds its transport without opening it. On either failure the error text is
// reported and null is returned, and the caller simply returns.
std::unique_ptr<Transport> openableTransport(CliRun& run, const std::string& link) {
    std::string error;
    const auto target = parseLink(link, &error);
    std::unique_ptr<Transport> transport = target ? makeTransport(*target, &error) : nullptr;
    if (!transport) {
        run.fail(error);
    }
    return transport;
}

// --- Running a transfer from the terminal ---

struct TransferRequest {
    // The password is optional, so that "not given" is distinct from an empty password.
    std::string link;
    std::optional<std::string> password;
    CodeplugImage image;
    TransferOptions options;
};

struct TransferResult {
    // ok is true only when the transfer ended in the done status for its direction; the other
    // fields are filled only then.
    bool ok = false;
    CodeplugImage image;
    int mapped = 0;
    std::vector<int> skipped;  // blocks the radio has no sector for
};

// {3, 7, 9} gives "3, 7, 9"; an empty list gives an empty string.
std::string blockList(const std::vector<int>& blocks) {
    std::string text;
    for (const int b : blocks) {
        text += (text.empty() ? "" : ", ") + std::to_string(b);
    }
    return text;
}

// A transfer that left blocks out is a failure unless the user accepted it.
const char* const kAllowPartialHelp =
    "Succeed even when the radio lacks sectors for some blocks (they are named on stderr)";

// The password is answered at most this many times, counting a --password answer; see the trace in
// runTransferJob.
constexpr int kPasswordPrompts = 3;

// How soon a Ctrl-C is seen while the worker reports nothing new.
constexpr std::chrono::milliseconds kInterruptCheck{20};

// Runs the transfer on its worker and watches it as the desktop dialog does:
// a progress line on a terminal, the password when the radio asks for one,
// and the outcome. The watcher wakes when the worker reports a change (or to
// look for a Ctrl-C), not at fixed intervals.
TransferResult runTransferJob(CliRun& run, TransferRequest request) {
    TransferResult result;
    auto transport = openableTransport(run, request.link);
    if (!transport) {
        return result;
    }
    const bool reading = request.options.direction == Direction::Read;
    const std::string which = reading ? "read" : "write";
    // The transport and image are moved into the job, so `request.image` must not be used after
    // this.
    TransferJob job(std::move(transport), std::move(request.image), request.options);
    // Installed before start(), so a Ctrl-C at any point of the transfer reaches the loop.
    SignalScope signals;
    const bool showProgress = stderrIsTerminal(run);
    const bool canPrompt = ::isatty(STDIN_FILENO);
    const std::string prompt = statusText(run, reading ? status::kReading : status::kWriting);
    std::string failure;
    int answered = 0;
    int shownPercent = -1;
    job.start();
    // `seen` is the change counter the loop last handled; waitForChange returns the new one when
    // the worker reports a change, or after 20 ms to look at the flag.
    unsigned seen = job.block().changes();
    while (!job.finished()) {
        TransferBlock& block = job.block();
        if (block.status() == status::kPassword) {
            std::optional<std::string> password;
            // With --password, the first request uses it (answered 1), and two refusals each bring
            // a prompt (answered 2, 3); at the next refusal answered is no longer below 3 and the
            // transfer fails as refused. Without --password, three prompts are given.
            if (answered == 0 && request.password) {
                password = request.password;
            } else if (canPrompt && answered < kPasswordPrompts) {
                // Ends a progress line already drawn, so the prompt starts on a line of its own.
                if (showProgress && shownPercent >= 0) {
                    run.err << '\n';
                }
                password =
                    promptPassword(answered == 0 ? "The radio asks for its " + which + " password: "
                                                 : "The radio refused the password. Password: ");
                if (!password) {
                    failure = "no password given";
                }
            } else if (answered == 0) {
                failure = "the radio asks for its " + which + " password: give it with --password";
            } else {
                failure = "the radio refused the " + which + " password";
            }
            if (password) {
                ++answered;
                block.answerPassword(*password);
            } else {
                // Declining lets the worker finish instead of waiting for an answer forever; the
                // failure text set above is reported.
                block.declinePassword();
            }
        }
        // Cancel is requested only once. "cancelled" replaces any earlier failure text, since it
        // is why the transfer ends.
        if (gInterrupted.load() && !block.cancelRequested()) {
            block.requestCancel();
            failure = "cancelled";
        }
        const int st = block.status();
        // Progress is shown only while reading or writing, and only when the percent changed; \r
        // rewrites the same line.
        if (showProgress && (st == status::kReading || st == status::kWriting) &&
            block.progressPercent() != shownPercent) {
            shownPercent = block.progressPercent();
            run.err << '\r' << prompt << ' ' << shownPercent << '%' << std::flush;
        }
        seen = block.waitForChange(seen, kInterruptCheck);
    }
    job.join();
    if (showProgress && shownPercent >= 0) {
        // The last change may have come after the last redraw, so the final percent is printed
        // before the line ends.
        if (job.block().progressPercent() != shownPercent) {
            run.err << '\r' << prompt << ' ' << job.block().progressPercent() << '%';
        }
        run.err << '\n';
    }
    const int final = job.block().status();
    // Any other final status is a failure. The reason chosen is, in order: a failure seen by the
    // loop (password or cancel), the status's own text with the transport's last error, and then a
    // generic line.
    if (final == (reading ? status::kReadDone : status::kWriteDone)) {
        result.ok = true;
        result.image = job.image();
        result.mapped = job.block().mappedBlocks();
        result.skipped = job.block().skippedBlockList();
        return result;
    }
    if (!failure.empty()) {
        run.fail(failure);
    } else if (!statusKey(final).empty()) {
        run.fail(withDetail(statusText(run, final), job.transport().lastError()));
    } else {
        run.fail("the transfer ended without a result");
    }
    return result;
}

// Reads the radio back and compares it with `written`, naming every field
// that differs. The blocks a write does not send (the radio's information,
// and the alignment data unless it was sent) and the save date a write
// stamps are the radio's own and are not compared. False, with the reason given, when the radio
// differs or cannot be read.
bool verifyRadio(CliRun& run, const std::string& link, const std::optional<std::string>& password,
                 CodeplugImage written, bool alignmentWritten, const std::string& what) {
    TransferRequest request;
    request.link = link;
    request.password = password;
    request.options.direction = Direction::Read;
    // The written image is the read's starting point; a skipped block fails below anyway.
    request.image = written;
    const TransferResult result = runTransferJob(run, std::move(request));
    if (!result.ok) {
        return false;
    }
    // Any block the radio lacks fails the verification, because that block cannot be compared.
    if (!result.skipped.empty()) {
        run.fail("verification failed: the radio lacks blocks " + blockList(result.skipped));
        return false;
    }
    written = expectedReadBack(std::move(written), result.image, alignmentWritten);
    // reportDifferences prints each field that differs and returns false when there is any.
    if (!reportDifferences(run, written, result.image)) {
        run.fail("verification failed: the radio does not hold " + what +
                 " (the differences are listed above)");
        return false;
    }
    run.out << "verified: the radio holds " << what << '\n';
    return true;
}

// --- The commands ---

void addDetect(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand("detect", "Print the identity of the connected radio");
    auto link = std::make_shared<std::string>();
    auto* linkOption = addLinkOption(command, *link);
    auto all = std::make_shared<bool>(false);
    command
        ->add_flag("--all", *all,
                   "List every radio on USB: place (usb:BUS-PORT, for --link), identity, model, "
                   "serial number")
        ->excludes(linkOption);
    run.onRun(command, [&run, link, all] {
        if (*all) {
            detectAllRadios(run);
            return;
        }
        auto transport = openableTransport(run, *link);
        if (!transport) {
            return;
        }
        // The transport must be open before linkSearch; a failure to open is reported with the
        // port-connection text.
        if (!transport->open()) {
            run.fail(withDetail(statusText(run, status::kPortConn), transport->lastError()));
            return;
        }
        SignalScope signals;
        // linkSearch polls the lambda, so Ctrl-C ends the search.
        const auto identity = linkSearch(*transport, [] { return gInterrupted.load(); });
        const std::string detail = transport->lastError();
        transport->close();
        // An interrupted search is reported as cancelled, not as a radio that failed to answer.
        if (!identity && gInterrupted.load()) {
            run.fail("cancelled");
            return;
        }
        if (!identity) {
            run.fail(withDetail(statusText(run, status::kConnect), detail));
            return;
        }
        std::ostringstream hex;
        // Bytes as upper-case two-digit hex separated by spaces: {0x0A, 0xFF} gives "0A FF". setw
        // is re-applied for each byte because it applies to one output only.
        for (std::size_t i = 0; i < identity->size(); ++i) {
            hex << (i ? " " : "") << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
                << static_cast<int>((*identity)[i]);
        }
        run.out << hex.str() << '\n';
    });
}

void addRead(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "read", "Read the radio into a data file, exactly as read (a faithful backup)");
    struct Args {
        std::string link;
        std::string out;
        std::string password;
        std::string base;
        bool allowPartial = false;
    };
    auto args = std::make_shared<Args>();
    command->add_option("OUT", args->out, "The data file to write")->required();
    addLinkOption(command, args->link);
    auto* password = command->add_option("--password", args->password, "The radio's read password");
    command->add_option("--base", args->base,
                        "A data file whose content the blocks the radio lacks keep (default: a "
                        "new image)");
    command->add_flag("--allow-partial", args->allowPartial, kAllowPartialHelp);
    run.onRun(command, [&run, args, password] {
        TransferRequest request;
        request.link = args->link;
        if (password->count() > 0) {
            request.password = args->password;
        }
        request.options.direction = Direction::Read;
        // With --base, the read starts from that file's image; otherwise from a new document built
        // from the settings, or from an empty-path SettingsFile when there are none.
        if (!args->base.empty()) {
            const FileResult loaded = readDataFile(args->base, request.image);
            if (!loaded) {
                run.fail(fileErrorText(loaded, run.lang()));
                return;
            }
        } else {
            CDMRDoc doc;
            const AppSettings* settings = run.settings();
            doc.newDocument(settings ? settings->settings() : SettingsFile(std::filesystem::path()),
                            run.lang(), localToday());
            request.image = doc.image();
        }
        const TransferResult result = runTransferJob(run, std::move(request));
        if (!result.ok) {
            return;
        }
        // An incomplete read is no backup: the file is not written (an old
        // one stays as it was) unless the user accepts the base's content
        // for the missing blocks.
        if (!result.skipped.empty() && !args->allowPartial) {
            run.fail("the radio lacks blocks " + blockList(result.skipped) +
                     "; nothing was saved (--allow-partial saves them from the base image)");
            return;
        }
        // The file is written only after the partial-read check, so a failed read leaves any
        // existing OUT untouched.
        const FileResult saved = writeDataFile(args->out, result.image);
        if (!saved) {
            run.fail(fileErrorText(saved, run.lang()));
            return;
        }
        run.out << "read " << result.mapped << " blocks into " << args->out << '\n';
        // With --allow-partial the file is saved first and the missing blocks are named afterwards
        // as a warning.
        if (!result.skipped.empty()) {
            run.err << "dmrcps-cli: warning: the radio lacks blocks " << blockList(result.skipped)
                    << "; they keep the content of the base image\n";
        }
    });
}

void addWrite(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "write", "Write a data file to the radio (today's date goes into the copy sent)");
    struct Args {
        std::string link;
        std::string in;
        std::string password;
        bool includeAlignment = false;
        bool allowPartial = false;
        bool verify = false;
    };
    auto args = std::make_shared<Args>();
    command->add_option("IN", args->in, "The data file to send")->required();
    command->add_flag("--verify", args->verify,
                      "Read the radio back afterwards and compare it with what was sent (the "
                      "password, if given, also serves for reading)");
    addLinkOption(command, args->link);
    auto* password =
        command->add_option("--password", args->password, "The radio's write password");
    command->add_flag("--include-alignment", args->includeAlignment,
                      "Also send block 2, the alignment data");
    command->add_flag("--allow-partial", args->allowPartial, kAllowPartialHelp);
    run.onRun(command, [&run, args, password] {
        TransferRequest request;
        request.link = args->link;
        if (password->count() > 0) {
            request.password = args->password;
        }
        request.options.direction = Direction::Write;
        request.options.includeAlignment = args->includeAlignment;
        const FileResult loaded = readDataFile(args->in, request.image);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return;
        }
        // Today's date goes only into the copy sent; the file on disk stays as read.
        stampSaveDate(request.image, localToday());
        // The dated copy and the password are kept here because the request is moved into
        // runTransferJob; verification compares against exactly what was sent.
        const CodeplugImage sent = request.image;
        const std::optional<std::string> givenPassword = request.password;
        const TransferResult result = runTransferJob(run, std::move(request));
        if (!result.ok) {
            return;
        }
        // The write has already happened by now, so without --allow-partial the command fails
        // while the radio holds a partial codeplug.
        if (!result.skipped.empty()) {
            const std::string text = "the radio has no free sector for blocks " +
                                     blockList(result.skipped) + "; they were not written";
            if (!args->allowPartial) {
                run.fail(text + " (the radio now holds a partial codeplug)");
                return;
            }
            run.err << "dmrcps-cli: warning: " << text << '\n';
        }
        run.out << "wrote " << args->in << " to the radio\n";
        if (args->verify) {
            // A failed verification reports itself through run.fail, which sets the exit code; the
            // return value is not needed.
            verifyRadio(run, args->link, givenPassword, sent, args->includeAlignment, args->in);
        }
    });
}

void addVerify(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "verify",
        "Read the radio and compare it with a data file, field by field (exit 1 when "
        "they differ)");
    struct Args {
        std::string link;
        std::string in;
        std::string password;
        bool includeAlignment = false;
    };
    auto args = std::make_shared<Args>();
    command->add_option("FILE", args->in, "The data file the radio should hold")->required();
    addLinkOption(command, args->link);
    auto* password = command->add_option("--password", args->password, "The radio's read password");
    command->add_flag("--include-alignment", args->includeAlignment,
                      "Also compare block 2, the alignment data");
    run.onRun(command, [&run, args, password] {
        CodeplugImage expected;
        const FileResult loaded = readDataFile(args->in, expected);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return;
        }
        std::optional<std::string> given;
        if (password->count() > 0) {
            given = args->password;
        }
        verifyRadio(run, args->link, given, std::move(expected), args->includeAlignment, args->in);
    });
}

// Matches exact lower-case words only; anything else gives nullopt, which the sim action reports.
std::optional<FaultMode> faultMode(const std::string& text) {
    if (text == "silent") {
        return FaultMode::Silent;
    }
    if (text == "nak") {
        return FaultMode::Nak;
    }
    if (text == "echo") {
        return FaultMode::Echo;
    }
    if (text == "disconnect") {
        return FaultMode::Disconnect;
    }
    if (text == "forget") {
        return FaultMode::Forget;
    }
    if (text == "cut") {
        return FaultMode::Cut;
    }
    if (text == "garble") {
        return FaultMode::Garble;
    }
    if (text == "flood") {
        return FaultMode::Flood;
    }
    return std::nullopt;
}

// What the served radio did, over every connection.
struct SimTotals {
    // Sums the radio's counters as they stand at the end of each connection.
    std::uint64_t connections = 0;
    std::uint64_t exchanges = 0;
    std::uint64_t replies = 0;
};

void writeSimReport(CliRun& run, const std::string& path, const SimTotals& totals,
                    std::chrono::microseconds latency) {
    // A single JSON line replaces any earlier file. Checking the stream after close() catches both
    // a file that could not be opened and a failed write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "{\"connections\": " << totals.connections << ", \"exchanges\": " << totals.exchanges
        << ", \"replies\": " << totals.replies << ", \"latency_us\": " << latency.count() << "}\n";
    out.close();
    if (!out) {
        run.fail(path + ": the report could not be written");
    }
}

void addSim(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "sim", "Serve a virtual radio on a loopback address until stopped (Ctrl-C)");
    struct Args {
        std::string listen;
        std::string image;
        std::string readPassword;
        std::string writePassword;
        std::uint64_t shuffle = 0;
        std::vector<unsigned> dropTags;
        unsigned latencyMs = 0;
        std::uint64_t failAt = 0;
        std::string failMode = "silent";
        std::uint64_t failSeed = 0;
        std::string dump;
        std::string report;
    };
    auto args = std::make_shared<Args>();
    command->add_option("--listen", args->listen, "HOST:PORT to listen on (port 0: any free port)")
        ->required();
    command->add_option("--image", args->image, "A data file the radio holds (default: empty)");
    auto* readPassword = command->add_option("--read-password", args->readPassword,
                                             "The radio asks for this password before a read");
    auto* writePassword = command->add_option("--write-password", args->writePassword,
                                              "The radio asks for this password before a write");
    // The Option pointer tells a seed of 0 that was given apart from no --shuffle at all.
    auto* shuffle = command->add_option("--shuffle", args->shuffle,
                                        "Place the blocks in sectors shuffled by this seed");
    command->add_option("--drop-tag", args->dropTags, "Leave out the block with this tag")
        ->check(CLI::Range(0u, 255u));
    command->add_option("--latency-ms", args->latencyMs, "Delay of every answer");
    command->add_option("--fail-at", args->failAt,
                        "Inject a fault at this exchange of every connection (from 1)");
    command
        ->add_option("--fail-mode", args->failMode,
                     "silent, nak, echo, disconnect, forget, cut, garble or flood")
        ->capture_default_str();
    command
        ->add_option("--fail-seed", args->failSeed,
                     "Seed of the random bytes of the garble and flood faults")
        ->capture_default_str();
    command->add_option("--dump", args->dump,
                        "Write the radio's memory as a data file when a connection ends");
    command->add_option("--report", args->report,
                        "Write the connections, exchanges and replies served as JSON when the "
                        "radio stops");
    run.onRun(command, [&run, args, readPassword, writePassword, shuffle] {
        std::string error;
        const auto hostPort = parseHostPort(args->listen, true, &error);
        const auto mode = faultMode(args->failMode);
        if (!hostPort || !mode) {
            // A bad --listen is reported before a bad --fail-mode; when the address parsed, the
            // mode must be the failure.
            run.fail(hostPort ? "unknown --fail-mode \"" + args->failMode + "\"" : error);
            return;
        }
        CodeplugImage image;
        // Without --image the radio starts from a default-constructed image.
        if (!args->image.empty()) {
            const FileResult loaded = readDataFile(args->image, image);
            if (!loaded) {
                run.fail(fileErrorText(loaded, run.lang()));
                return;
            }
        }
        VirtualRadio radio;
        RadioPlacement placement;
        if (shuffle->count() > 0) {
            placement.shuffleSeed = args->shuffle;
        }
        for (unsigned tag : args->dropTags) {
            placement.dropTags.push_back(static_cast<std::uint8_t>(tag));
        }
        radio.loadImage(image, placement);
        if (readPassword->count() > 0) {
            radio.setReadPassword(args->readPassword);
        }
        if (writePassword->count() > 0) {
            radio.setWritePassword(args->writePassword);
        }
        radio.setLatency(std::chrono::milliseconds(args->latencyMs));
        radio.setFault(Fault{args->failAt, *mode, args->failSeed});

        SimServer server(radio);
        if (!server.listen(hostPort->first, hostPort->second, &error)) {
            run.fail(error);
            return;
        }
        SimTotals totals;
        // The callback holds radio and totals by reference; both live until serve() returns. With
        // --dump, each connection end overwrites the file, and a failed write is only printed and
        // does not fail the command.
        server.onConnectionEnd = [&run, &radio, &totals, args] {
            ++totals.connections;
            totals.exchanges += radio.exchanges();
            totals.replies += radio.replies();
            if (args->dump.empty()) {
                return;
            }
            const FileResult saved = writeDataFile(args->dump, radio.toImage());
            if (!saved) {
                run.err << "dmrcps-cli: " << fileErrorText(saved, run.lang()) << '\n';
            }
        };
        // An IPv6 host holds ':' and is bracketed: host "::1" on port 5000 prints "listening on
        // [::1]:5000". server.port() gives the real port when 0 was asked for, and std::endl
        // flushes so a waiting script sees the line at once.
        const bool v6 = hostPort->first.find(':') != std::string::npos;
        run.out << "listening on " << (v6 ? "[" : "") << hostPort->first << (v6 ? "]" : "") << ':'
                << server.port() << std::endl;
        // The pointer is set before the handlers are installed and cleared only after the scope
        // has restored the old ones, so the handler never sees a server that is gone.
        gServer.store(&server);
        {
            SignalScope signals;
            server.serve();
        }
        gServer.store(nullptr);
        // The report is written once, after serve() has returned, with the totals over every
        // connection.
        if (!args->report.empty()) {
            writeSimReport(run, args->report, totals, radio.latency());
        }
    });
}

}  // namespace

void addLinkCommands(CLI::App& app, CliRun& run) {
    addDetect(app, run);
    addRead(app, run);
    addWrite(app, run);
    addVerify(app, run);
    addSim(app, run);
}

}  // namespace dmrcps::cli
