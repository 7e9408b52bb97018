/*
 * Holds the CLI's shared plumbing and its file-level commands. CliRun collects one action per
 * subcommand and runs those whose subcommand was parsed. It loads settings and language lazily on
 * first use and records failure in exitCode. Helpers turn file, sheet and line errors into
 * localised text. runCli registers every command group, parses, copies --data-dir into the run,
 * then runs the actions. Parse errors map to kExitUsage, and exceptions from actions become a
 * failure message.
 */
#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>

#include "cli/channel_commands.h"
#include "cli/contact_commands.h"
#include "cli/fleet_commands.h"
#include "cli/link_commands.h"
#include "cli/service_commands.h"
#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/dtmf.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "codeplug/quick_texts.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/two_tone.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "exchange/chirp_csv.h"
#include "image/codecs.h"
#include "image/regions.h"
#include "image/text_encoding.h"
#include "resources/language.h"
#include "resources/settings_file.h"

namespace dmrcps::cli {

// Output goes to err with the program prefix and control characters escaped. fail() does not leave
// the action, so callers return after calling it.
void CliRun::fail(const std::string& message) {
    err << "dmrcps-cli: " << escapeControls(message) << '\n';
    exitCode = kExitFailure;
}

void CliRun::runActions() {
    // Actions run in registration order, and only for subcommands CLI11 marked as parsed; runCli
    // calls this after parsing, so every bound option is already filled in.
    for (auto& [command, action] : actions_) {
        if (command->parsed()) {
            action();
        }
    }
}

void CliRun::loadSettings() {
    if (loaded_) {
        return;
    }
    // loaded_ is set before loading, so a failed load is not retried and warnings print at most
    // once.
    loaded_ = true;
    StartupOptions options;
    options.programDir = programDirectory();
    options.dataDir = dataDir;
    options.configHome = userConfigHome();
    std::string error;
    settings_ = AppSettings::load(options, &error);
    if (settings_) {
        for (const std::string& warning : settings_->warnings()) {
            err << "dmrcps-cli: warning: " << escapeControls(warning) << '\n';
        }
    } else {
        // The folder is looked up by findDataDir from --data-dir, the DMRCPS_DATA variable and the
        // program directory; there, only the English language file is opened.
        const auto folder = findDataDir(dataDir, std::getenv("DMRCPS_DATA"), options.programDir);
        // Without a data folder there are no texts: nothing is taken from
        // the working directory.
        if (!folder.empty()) {
            fallbackLang_.open(folder / "lang_en.lng");
        }
    }
}

AppSettings* CliRun::settings() {
    loadSettings();
    // nullptr when settings could not be loaded; the new command then falls back to an empty
    // SettingsFile.
    return settings_ ? &*settings_ : nullptr;
}

LangReader& CliRun::lang() {
    loadSettings();
    // Always returns a reader: the settings' language, or else the fallback, which stays unopened
    // when no data folder was found.
    return settings_ ? settings_->lang() : fallbackLang_;
}

namespace {

std::string textField(const CodeplugImage& image, std::size_t offset, std::size_t size) {
    // Decodes size bytes at offset with codec::textLoad, then converts the radio's text encoding
    // to UTF-8.
    return radioToUtf8(codec::textLoad(image.bytes(offset, size)));
}

std::string freqField(const CodeplugImage& image, std::size_t offset) {
    const std::string text = codec::freqLoadText(image.bytes(offset, codec::kFreqWidth));
    // An empty decoded frequency shows as "-", so a blank field never prints as an empty column.
    return text.empty() ? "-" : text;
}

void printInfo(std::ostream& out, const std::filesystem::path& path, const CodeplugImage& image) {
    using namespace regions;
    // Pads each label to 18 columns, so labels must stay under 18 characters. "file" gets 14
    // spaces, and the longest label here, "highest frequency" (17), gets one.
    const auto line = [&out](const char* label, const std::string& value) {
        out << label << std::string(18 - std::string_view(label).size(), ' ')
            << escapeControls(value) << '\n';
    };
    line("file", path.string());
    line("model code", textField(image, kModelCode, kModelCodeSize));
    line("serial number", textField(image, kSerialNumber, 16));
    line("firmware version", textField(image, kFirmwareVersion, 16));
    line("last programmed", textField(image, kSaveDate, kSaveDateSize));
    line("lowest frequency", freqField(image, kRadioLowest));
    line("highest frequency", freqField(image, kRadioHighest));
    line("U band", freqField(image, kBandULow) + " - " + freqField(image, kBandUHigh));
    line("V band", freqField(image, kBandVLow) + " - " + freqField(image, kBandVHigh));
    // Counts as the radio reads them; the repairs stay in this copy.
    CodeplugImage copy = image;
    const std::pair<const char*, std::size_t> counts[] = {
        {"channels", ChannelTable(copy).count()},
        {"zones", ZoneTable(copy).count()},
        {"scan lists", ScanListTable(copy).count()},
        {"contacts", ContactTable(copy).count()},
        {"RX group lists", RxGroupTable(copy).count()},
        {"encryption keys", EncryptionKeyTable(copy).count()},
        {"quick texts", QuickTextTable(copy).count()},
        {"DMR emergency", DmrEmergencyTable(copy).count()},
        {"GPS entries", GpsTable(copy).count()},
        {"DTMF systems", DtmfSystemTable(copy).count()},
        {"phone list", PhoneListTable(copy).count()},
        {"2-tone systems", TwoToneSystemTable(copy).count()},
        {"2-tone list", TwoToneListTable(copy).count()},
        {"personalities", PersonalityTable(copy).count()},
        {"5-tone encoders", EncoderSequenceTable(copy).count()},
        {"5-tone telegrams", EncoderTelegramTable(copy).count()},
        {"5-tone decoders", DecodeDefinitionTable(copy).count()},
        {"5-tone auto acks", AutoAcknowledgeTable(copy).count()},
        {"5-tone codes", CodeSystemTable(copy).count()},
        {"5-tone users", UserSystemTable(copy).count()},
        {"5-tone contacts", FiveToneContactTable(copy).count()},
        {"5-tone statuses", FiveToneStatusTable(copy).count()},
    };
    for (const auto& [label, n] : counts) {
        line(label, std::to_string(n));
    }
}

}  // namespace

// info reads the raw image with readDataFile instead of CDMRDoc::load, then prints that image's
// header fields and table counts.
void addFileCommands(CLI::App& app, CliRun& run) {
    auto* info = app.add_subcommand("info", "Show the radio information and counts of a data file");
    auto file = std::make_shared<std::string>();
    info->add_option("FILE", *file, "The data file (.data)")->required();
    run.onRun(info, [&run, file] {
        CodeplugImage image;
        const FileResult result = readDataFile(*file, image);
        if (!result) {
            run.fail(fileErrorText(result, run.lang()));
            return;
        }
        printInfo(run.out, *file, image);
    });
}

std::string sheetErrorText(const SheetError& error, LangReader& lang) {
    // With no translation, the raw key is used; a non-empty detail follows after one space, so key
    // K with detail "x" gives "K x".
    std::string text = langText(lang, error.messageKey);
    if (text.empty()) {
        text = error.messageKey;
    }
    return error.detail.empty() ? text : text + " " + error.detail;
}

std::string lineNoteText(const LineNote& note, LangReader& lang) {
    std::string reason = langText(lang, note.reasonKey);
    if (reason.empty()) {
        reason = note.reasonKey;
    }
    if (!note.detail.empty()) {
        reason += " (" + note.detail + ")";
    }
    return "line " + std::to_string(note.line) + ": " + escapeControls(reason);
}

// Returns false after reporting, so the caller stops before using doc.
bool loadOrFail(CliRun& run, CDMRDoc& doc, const std::string& path) {
    const FileResult loaded = doc.load(path);
    if (!loaded) {
        run.fail(fileErrorText(loaded, run.lang()));
        return false;
    }
    return true;
}

void saveOrFail(CliRun& run, CDMRDoc& doc, const std::string& path) {
    // Stamps the save with today's local date, then prints doc.path() rather than the requested
    // path, giving the name the document holds after saving.
    const FileResult saved = doc.save(path, localToday());
    if (!saved) {
        run.fail(fileErrorText(saved, run.lang()));
        return;
    }
    run.out << "saved " << doc.path().string() << '\n';
}

void addModelCommands(CLI::App& app, CliRun& run) {
    // new builds a fresh document from the loaded settings, or from an empty SettingsFile when
    // none could be loaded, and saves it to OUT.
    auto* create = app.add_subcommand("new", "Save the image a new document holds");
    auto out = std::make_shared<std::string>();
    create->add_option("OUT", *out, "The data file to write (.data is appended)")->required();
    run.onRun(create, [&run, out] {
        CDMRDoc doc;
        const AppSettings* settings = run.settings();
        doc.newDocument(settings ? settings->settings() : SettingsFile({}), run.lang(),
                        localToday());
        saveOrFail(run, doc, *out);
    });

    // normalise loads IN through CDMRDoc::load, as the application opens files, and saves the
    // result to OUT.
    auto* normalise =
        app.add_subcommand("normalise", "Open a data file as the application does and save it");
    auto in = std::make_shared<std::string>();
    auto target = std::make_shared<std::string>();
    normalise->add_option("IN", *in, "The data file to read")->required();
    normalise->add_option("OUT", *target, "The data file to write (.data is appended)")->required();
    run.onRun(normalise, [&run, in, target] {
        CDMRDoc doc;
        const FileResult loaded = doc.load(*in);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return;
        }
        saveOrFail(run, doc, *target);
    });
}

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliRun run(out, err);
    CLI::App app{"dmrcps-cli: read, inspect and write radio codeplugs", "dmrcps-cli"};
    app.require_subcommand(1);
    // fallthrough lets options of the main app, such as --data-dir, be matched after a
    // subcommand's name.
    app.fallthrough();
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder with setting.txt and the language files")
        ->check(CLI::ExistingDirectory);
    app.set_version_flag("--version", DMRCPS_VERSION);
    addFileCommands(app, run);
    addModelCommands(app, run);
    addLinkCommands(app, run);
    addServiceCommands(app, run);
    addContactCommands(app, run);
    addChannelCommands(app, run);
    addFleetCommands(app, run);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return kExitUsage;
    }
    // Copied after parsing and before any action, which is the first point loadSettings can read
    // it; an empty value keeps run's own default.
    if (!dataDir.empty()) {
        run.dataDir = dataDir;
    }
    // An exception ends the loop, so the remaining actions do not run; it becomes one failure
    // message and a failing exit code.
    try {
        run.runActions();
    } catch (const std::exception& e) {
        run.fail(e.what());
    }
    return run.exitCode;
}

}  // namespace dmrcps::cli
