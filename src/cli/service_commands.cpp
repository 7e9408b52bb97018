/*
 * Registers the radio service subcommands upgrade, clock, embedded, alignment and test-item on a
 * CLI11 app. Each one binds its arguments into an Args struct and gives CliRun::onRun a callback
 * that prepares its input: a firmware file, a clock time, a data-file image or a test-item
 * request. The callback then calls runJob, which opens the transport named by --link, runs the
 * procedure on a ServiceJob worker and polls its ServiceBlock until the worker finishes. Results
 * the worker fills in sit in shared_ptrs captured by the procedure lambda, and the callback reads
 * them only after runJob returns true. Read actions merge the returned data into a data file and
 * save it, and every failure goes through run.fail with text in the run's language.
 */
#include "cli/service_commands.h"

#include <signal.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/commands.h"
#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "link/link_string.h"
#include "link/transfer.h"
#include "resources/language.h"
#include "service/alignment.h"
#include "service/clock.h"
#include "service/embedded.h"
#include "service/upgrade.h"

namespace dmrcps::cli {

namespace {

using namespace dmrcps::link;
using namespace dmrcps::service;

// Set by the signal handler and polled by runJob. It is atomic because the handler can interrupt
// the main thread at any point, and each CancelOnSignal resets it so a Ctrl-C during one job does
// not cancel the next.
std::atomic<bool> gCancel{false};

// Does nothing but store the flag. runJob turns that flag into a cancel request on the job's
// block.
extern "C" void onServiceSignal(int) {
    gCancel.store(true);
}

// Ctrl-C asks the worker to stop after its current packet.
class CancelOnSignal {
public:
    // Installs one handler for both SIGINT and SIGTERM with an empty mask and zero flags, and
    // keeps the previous actions so the destructor can put them back.
    CancelOnSignal() {
        gCancel.store(false);
        struct sigaction action {};
        action.sa_handler = onServiceSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    // Puts back the saved actions, so after runJob returns, Ctrl-C again does whatever it did
    // before the job.
    ~CancelOnSignal() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // Copying is deleted because two copies would each restore the same saved actions when
    // destroyed.
    CancelOnSignal(const CancelOnSignal&) = delete;
    CancelOnSignal& operator=(const CancelOnSignal&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// An empty key skips the lookup, and an empty translation also falls back. For example, an empty
// key or a key the language lacks both yield the built-in fallback text.
std::string text(CliRun& run, std::string_view key, std::string_view fallback) {
    std::string t = key.empty() ? std::string() : langText(run.lang(), key);
    return t.empty() ? std::string(fallback) : t;
}

std::string statusText(CliRun& run, int code) {
    return text(run, statusKey(code), statusDescription(code));
}

// The default is assigned before registering, so capture_default_str shows it in the help and it
// stays in effect when --link is not given.
void addLink(CLI::App* command, std::string& link) {
    link = std::string(kDefaultLink);
    command
        ->add_option("--link", link,
                     "The radio: usb, tcp:HOST:PORT (a virtual radio served by `sim`), sim or "
                     "sim:IMAGE (a virtual radio in this process)")
        ->capture_default_str();
}

// Runs the procedure on its worker and watches it every 20 ms: a progress
// line on a terminal, Ctrl-C to cancel, and the outcome. True when the worker
// ended with `done`.
bool runJob(CliRun& run, const std::string& linkText, ServiceJob::Procedure procedure, int done) {
    // Parsing and transport creation each write their reason into error, and either failure
    // reports it before a job exists.
    std::string error;
    const auto target = parseLink(linkText, &error);
    std::unique_ptr<Transport> transport = target ? makeTransport(*target, &error) : nullptr;
    if (!transport) {
        run.fail(error);
        return false;
    }
    // The job owns the transport from here on, and the transport is later reached only through
    // job.transport().
    ServiceJob job(std::move(transport), std::move(procedure));
    // The handlers stay installed exactly as long as this scope, so the worker can only be
    // cancelled through the flag while it runs.
    CancelOnSignal signals;
    // Progress is drawn only when err is the real std::cerr and stderr is a terminal. Captured
    // streams and pipes get no carriage-return lines.
    const bool showProgress = &run.err == &std::cerr && ::isatty(STDERR_FILENO);
    // Starting at -1 makes even a first reading of 0% print. It also lets the end of runJob tell
    // whether any progress line was drawn.
    int shown = -1;
    job.start();
    while (!job.finished()) {
        // The cancel is requested once. Later polls see cancelRequested and leave the block alone
        // while the worker finishes its current packet.
        if (gCancel.load() && !job.block().cancelRequested()) {
            job.block().requestCancel();
        }
        const int st = job.block().status();
        // The line is redrawn only in the reading and writing states and only when the percentage
        // changed. The leading '\r' overwrites the same terminal line.
        if (showProgress && (st == status::kReading || st == status::kWriting) &&
            job.block().progressPercent() != shown) {
            shown = job.block().progressPercent();
            run.err << '\r' << statusText(run, st) << ' ' << shown << '%' << std::flush;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The worker is joined before its block is read, so the final status, counts and details no
    // longer change.
    job.join();
    // Ends the progress line so the result or the error starts on a line of its own.
    if (showProgress && shown >= 0) {
        run.err << '\n';
    }
    const ServiceBlock& block = job.block();
    // Cancellation is checked before the status, so a cancelled job reports how many units were
    // done rather than whatever status it stopped in.
    if (block.cancelled()) {
        run.fail(text(run, "IDS_SERVICE_CANCELLED",
                      "Cancelled after the current packet; what was sent stays in the radio.") +
                 " (" + std::to_string(block.unitsDone()) + ")");
        return false;
    }
    // Success means exactly the status the caller passed: kWriteDone for writes and kReadDone for
    // reads. Any other final status is a failure.
    if (block.status() == done) {
        return true;
    }
    // The message grows piece by piece and each piece is added only when present: the status text,
    // then the failed step and its detail, then the transport's last error, as in "<status> <step>
    // (<detail>) (<transport error>)".
    std::string message = statusText(run, block.status());
    if (const auto step = block.failedStep()) {
        message += ' ' + text(run, stepKey(*step), stepDescription(*step));
        if (const std::string detail = block.failureDetail(); !detail.empty()) {
            message += " (" + detail + ')';
        }
    }
    if (const std::string detail = job.transport().lastError(); !detail.empty()) {
        message += " (" + detail + ')';
    }
    run.fail(message);
    return false;
}

// The data file to update: the file when it exists, else a new codeplug.
std::optional<CodeplugImage> baseImage(CliRun& run, const std::string& path) {
    CodeplugImage image;
    std::error_code ec;
    // A file that exists but cannot be read fails here instead of being replaced by a new
    // codeplug. An error from exists itself counts as the file being absent.
    if (std::filesystem::exists(path, ec)) {
        const FileResult loaded = readDataFile(path, image);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return std::nullopt;
        }
        return image;
    }
    CDMRDoc doc;
    const AppSettings* settings = run.settings();
    // Without app settings, a SettingsFile on an empty path is used. The new codeplug is dated
    // with the local date.
    doc.newDocument(settings ? settings->settings() : SettingsFile(std::filesystem::path()),
                    run.lang(), localToday());
    return doc.image();
}

bool save(CliRun& run, const std::string& path, const CodeplugImage& image) {
    const FileResult saved = writeDataFile(path, image);
    if (!saved) {
        run.fail(fileErrorText(saved, run.lang()));
        return false;
    }
    return true;
}

// Unlike baseImage, this needs the file to exist, because write actions send data that must
// already be in it.
std::optional<CodeplugImage> loadImage(CliRun& run, const std::string& path) {
    CodeplugImage image;
    const FileResult loaded = readDataFile(path, image);
    if (!loaded) {
        run.fail(fileErrorText(loaded, run.lang()));
        return std::nullopt;
    }
    return image;
}

void addUpgrade(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "upgrade",
        "Send a firmware file to the radio (its settings file FIRMWARE.binini beside it "
        "names the model it is for)");
    struct Args {
        std::string link;
        std::string firmware;
    };
    // Args lives in a shared_ptr because CLI11 writes into its members while parsing and the onRun
    // callback reads them after addUpgrade has returned. The callback captures run by reference,
    // so run must outlive the app.
    auto args = std::make_shared<Args>();
    command->add_option("FIRMWARE", args->firmware, "The firmware file (.bin)")->required();
    addLink(command, args->link);
    run.onRun(command, [&run, args] {
        const AppSettings* settings = run.settings();
        // When there are no settings, loadFirmware is given a null pointer.
        FirmwareLoad load =
            loadFirmware(args->firmware, settings ? &settings->settings() : nullptr);
        if (!load.firmware) {
            // These three errors concern the companion settings file or its key, so the message
            // names companionPath instead of the firmware file.
            const bool companion = load.error == FirmwareError::NoCompanion ||
                                   load.error == FirmwareError::NoKey ||
                                   load.error == FirmwareError::BadKey;
            run.fail(
                text(run, firmwareErrorKey(load.error), firmwareErrorDescription(load.error)) +
                ' ' +
                (companion ? companionPath(args->firmware) : std::filesystem::path(args->firmware))
                    .string());
            return;
        }
        // The firmware is moved into a shared_ptr so the copyable procedure lambda carries a
        // pointer to the worker instead of copies of the bytes.
        auto fw = std::make_shared<Firmware>(std::move(*load.firmware));
        if (runJob(
                run, args->link, [fw](Transport& t, ServiceBlock& b) { runUpgrade(t, *fw, b); },
                status::kWriteDone)) {
            run.out << "sent " << fw->fileName << " (" << fw->bytes.size() << " bytes"
                    << (fw->needsTransform() ? ", transformed" : "") << ") to the radio\n";
        }
    });
}

void addClock(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand("clock", "Set the radio's clock (default: the local time)");
    struct Args {
        std::string link;
        std::string time;
    };
    auto args = std::make_shared<Args>();
    // The option pointer is kept because its count tells whether --time was given at all.
    auto* time = command->add_option("--time", args->time, "\"YYYY-MM-DD HH:MM:SS\"");
    addLink(command, args->link);
    run.onRun(command, [&run, args, time] {
        // When --time is absent, at stays empty and runSetClock gets nullopt, which the command's
        // help describes as the local time.
        std::optional<ClockTime> at;
        if (time->count() > 0) {
            at = parseClockTime(args->time);
            if (!at) {
                run.fail("--time must be a date and time as \"YYYY-MM-DD HH:MM:SS\"");
                return;
            }
        }
        if (runJob(
                run, args->link, [at](Transport& t, ServiceBlock& b) { runSetClock(t, at, b); },
                status::kWriteDone)) {
            run.out << "set the radio's clock\n";
        }
    });
}

// Splits on commas, where "first" sets .first, "last" sets .second and empty pieces are skipped.
// For example, "first,last" and "first,,last" give {true,true}, "" gives {false,false}, and
// "First" or "both" give nullopt. Repeated names are accepted.
std::optional<std::pair<bool, bool>> parseParts(const std::string& text) {
    std::pair<bool, bool> parts{false, false};
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part == "first") {
            parts.first = true;
        } else if (part == "last") {
            parts.second = true;
        } else if (!part.empty()) {
            return std::nullopt;
        }
    }
    return parts;
}

void addEmbedded(CLI::App& app, CliRun& run) {
    auto* command =
        app.add_subcommand("embedded",
                           "Read the radio information block into a data file, or write it and the "
                           "embedded data files (voice pack, font library, power-on picture)");
    struct Args {
        std::string link;
        std::string action;
        std::string file;
        std::string voice;
        std::string font;
        std::string picture;
        std::string parts = "first";
    };
    auto args = std::make_shared<Args>();
    command->add_option("ACTION", args->action, "read or write")
        ->required()
        ->check(CLI::IsMember({"read", "write"}));
    command->add_option("FILE", args->file, "The data file")->required();
    command->add_option("--voice", args->voice, "A voice pack (.enc) to write");
    command->add_option("--font", args->font, "A font library (.hzk) to write");
    command->add_option("--picture", args->picture, "A power-on picture (.txt) to write");
    command
        ->add_option("--parts", args->parts,
                     "Parts of the information block to write: first (bytes 0x00-0xBF), last "
                     "(0xC0-0xFF), both as first,last, or none as \"\"")
        ->capture_default_str();
    addLink(command, args->link);
    run.onRun(command, [&run, args] {
        // Read keeps the rest of the data file, or starts a new codeplug, and replaces only the
        // information block.
        if (args->action == "read") {
            auto image = baseImage(run, args->file);
            if (!image) {
                return;
            }
            // Shared with the worker, which fills this same InfoBlock that the callback copies
            // into the image after success.
            auto info = std::make_shared<InfoBlock>();
            if (runJob(
                    run, args->link,
                    [info](Transport& t, ServiceBlock& b) { runInfoBlockRead(t, *info, b); },
                    status::kReadDone)) {
                // The file is written only after the job succeeded, so a failed or cancelled read
                // leaves it unchanged.
                InfoBlockModel(*image).setBlock(*info);
                if (save(run, args->file, *image)) {
                    run.out << "read the radio information block into " << args->file << '\n';
                }
            }
            return;
        }
        auto image = loadImage(run, args->file);
        // When the file fails to load, only that error is reported and a bad --parts goes
        // unmentioned.
        const auto parts = parseParts(args->parts);
        if (!image) {
            return;
        }
        if (!parts) {
            run.fail("--parts takes first, last or first,last");
            return;
        }
        // Only the part flags are set here. readEmbeddedFiles reads whichever of the voice, font
        // and picture paths were given and returns the full write set.
        EmbeddedWrite chosen;
        chosen.firstPart = parts->first;
        chosen.lastPart = parts->second;
        EmbeddedFiles files = readEmbeddedFiles(chosen, args->voice, args->font, args->picture);
        // PictureTooLarge gets its own message and any other error gets the generic read message.
        // Both name the file that failed.
        if (files.error != EmbeddedFileError::None) {
            run.fail(files.error == EmbeddedFileError::PictureTooLarge
                         ? text(run, "IDS_ERR_PICTURE_LARGE",
                                "The picture holds more than 65536 bytes:") +
                               ' ' + files.failedFile.string()
                         : text(run, "IDS_ERR_FILE_READ", "The file can not be read:") + ' ' +
                               files.failedFile.string());
            return;
        }
        // For example, --parts "" with no files selected leaves nothing to send, and the command
        // fails before opening the link.
        if (files.write.empty()) {
            run.fail(text(run, "IDS_NoSelected", "Nothing is selected to write."));
            return;
        }
        auto write = std::make_shared<EmbeddedWrite>(std::move(files.write));
        // The information block sent is the one stored in the data file, copied so the worker owns
        // its own copy.
        auto info = std::make_shared<InfoBlock>(InfoBlockModel(*image).block());
        if (runJob(
                run, args->link,
                [info, write](Transport& t, ServiceBlock& b) {
                    runEmbeddedWrite(t, *info, *write, b);
                },
                status::kWriteDone)) {
            run.out << "wrote the embedded data to the radio\n";
        }
    });
}

void addAlignment(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "alignment", "Read the radio's alignment data into a data file, or write it from one");
    struct Args {
        std::string link;
        std::string action;
        std::string file;
    };
    auto args = std::make_shared<Args>();
    command->add_option("ACTION", args->action, "read or write")
        ->required()
        ->check(CLI::IsMember({"read", "write"}));
    command->add_option("FILE", args->file, "The data file")->required();
    addLink(command, args->link);
    run.onRun(command, [&run, args] {
        if (args->action == "read") {
            auto image = baseImage(run, args->file);
            if (!image) {
                return;
            }
            // The worker fills both fields: the page goes into the data file and the version is
            // only printed.
            auto out = std::make_shared<AlignmentRead>();
            if (runJob(
                    run, args->link,
                    [out](Transport& t, ServiceBlock& b) { runAlignmentRead(t, *out, b); },
                    status::kReadDone)) {
                AlignmentModel(*image).setPage(out->page);
                if (save(run, args->file, *image)) {
                    run.out << "read the alignment data of radio " << out->version << " into "
                            << args->file << '\n';
                }
            }
            return;
        }
        auto image = loadImage(run, args->file);
        if (!image) {
            return;
        }
        // The page to send comes from the data file. The worker fills version, which is printed on
        // success.
        auto page = std::make_shared<AlignmentPage>(AlignmentModel(*image).page());
        auto version = std::make_shared<std::string>();
        if (runJob(
                run, args->link,
                [page, version](Transport& t, ServiceBlock& b) {
                    runAlignmentWrite(t, *page, *version, b);
                },
                status::kWriteDone)) {
            run.out << "wrote the alignment data to radio " << *version << '\n';
        }
    });
}

void addTestItem(CLI::App& app, CliRun& run) {
    auto* command = app.add_subcommand(
        "test-item", "Read a test item of a radio in test mode, set it for now, or store it");
    struct Args {
        std::string link;
        std::string action;
        unsigned item = 1;
        unsigned value = 0;
    };
    auto args = std::make_shared<Args>();
    command->add_option("ACTION", args->action, "get, set or store")
        ->required()
        ->check(CLI::IsMember({"get", "set", "store"}));
    command->add_option("N", args->item, "The item number (1 to 255)")
        ->required()
        ->check(CLI::Range(1u, 255u));
    // VALUE is optional so that get can omit it. The option pointer is kept to check its count for
    // set and store.
    auto* value = command->add_option("VALUE", args->value, "The value to set or store");
    addLink(command, args->link);
    run.onRun(command, [&run, args, value] {
        TestItemRequest request;
        // The IsMember check leaves only get, set or store, so anything that is neither get nor
        // set is store.
        request.action = args->action == "get"   ? TestItemAction::Get
                         : args->action == "set" ? TestItemAction::Set
                                                 : TestItemAction::Store;
        // The Range check keeps item within 1 to 255, so the narrowing cast keeps its value.
        request.item = static_cast<std::uint8_t>(args->item);
        request.value = args->value;
        if (request.action != TestItemAction::Get && value->count() == 0) {
            run.fail(args->action + " needs a VALUE");
            return;
        }
        // A non-empty refusal from testItemRefusal is reported as given, before any link is
        // opened.
        if (const auto refusal = testItemRefusal(request); !refusal.empty()) {
            run.fail(std::string(refusal));
            return;
        }
        auto result = std::make_shared<unsigned>(0);
        // Get succeeds on kReadDone, while set and store succeed on kWriteDone.
        const int done =
            request.action == TestItemAction::Get ? status::kReadDone : status::kWriteDone;
        if (runJob(
                run, args->link,
                [request, result](Transport& t, ServiceBlock& b) {
                    runTestItem(t, request, *result, b);
                },
                done)) {
            // The printed value is whatever runTestItem left in result, which starts at 0.
            run.out << "item " << args->item << ": " << *result << '\n';
        }
    });
}

}  // namespace

// Each helper adds one subcommand to app, in the order listed here.
void addServiceCommands(CLI::App& app, CliRun& run) {
    addUpgrade(app, run);
    addClock(app, run);
    addEmbedded(app, run);
    addAlignment(app, run);
    addTestItem(app, run);
}

}  // namespace dmrcps::cli
