#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>

#include "document/cdmr_doc.h"
#include "document/codecs.h"
#include "document/regions.h"
#include "document/text_encoding.h"

namespace dmrcps::cli {

void CliRun::fail(const std::string& message) {
    err << "dmrcps-cli: " << message << '\n';
    exitCode = kExitFailure;
}

void CliRun::runActions() {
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
    loaded_ = true;
    StartupOptions options;
    options.programDir = programDirectory();
    options.dataDir = dataDir;
    options.configHome = userConfigHome();
    std::string error;
    settings_ = AppSettings::load(options, &error);
    if (!settings_) {
        const auto folder = findDataDir(dataDir, std::getenv("DMRCPS_DATA"), options.programDir);
        fallbackLang_.open(folder / "lang_en.lng");
    }
}

AppSettings* CliRun::settings() {
    loadSettings();
    return settings_ ? &*settings_ : nullptr;
}

LangReader& CliRun::lang() {
    loadSettings();
    return settings_ ? settings_->lang() : fallbackLang_;
}

namespace {

// A count as the radio reads it: 0 or more than the table holds counts as 1.
unsigned repairedCount(unsigned stored, unsigned capacity) {
    return stored == 0 || stored > capacity ? 1 : stored;
}

std::string textField(const CodeplugImage& image, std::size_t offset, std::size_t size) {
    return radioToUtf8(codec::textLoad(image.bytes(offset, size)));
}

std::string freqField(const CodeplugImage& image, std::size_t offset) {
    const std::string text = codec::freqLoadText(image.bytes(offset, codec::kFreqWidth));
    return text.empty() ? "-" : text;
}

void printInfo(std::ostream& out, const std::filesystem::path& path, const CodeplugImage& image) {
    using namespace regions;
    const auto line = [&out](const char* label, const std::string& value) {
        out << label << std::string(18 - std::string_view(label).size(), ' ') << value << '\n';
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
    line("channels", std::to_string(repairedCount(image.u16le(kChannelCount), kChannelCapacity)));
    line("zones", std::to_string(repairedCount(image.u8(kZoneCount), kZoneCapacity)));
    line("contacts", std::to_string(repairedCount(image.u16le(kContactCount), kContactCapacity)));
}

}  // namespace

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

int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliRun run(out, err);
    CLI::App app{"dmrcps-cli: read, inspect and write radio codeplugs", "dmrcps-cli"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder with setting.txt and the language files")
        ->check(CLI::ExistingDirectory);
    app.set_version_flag("--version", DMRCPS_VERSION);
    addFileCommands(app, run);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return kExitUsage;
    }
    if (!dataDir.empty()) {
        run.dataDir = dataDir;
    }
    try {
        run.runActions();
    } catch (const std::exception& e) {
        run.fail(e.what());
    }
    return run.exitCode;
}

}  // namespace dmrcps::cli
