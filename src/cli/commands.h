#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resources/app_settings.h"
#include "resources/lang_reader.h"

namespace CLI {
class App;
}

namespace dmrcps {
class CDMRDoc;
struct LineNote;
struct SheetError;
}  // namespace dmrcps

namespace dmrcps::cli {

// Exit codes of dmrcps-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // one line on stderr says why
inline constexpr int kExitUsage = 2;

// What every command shares while the command line runs.
struct CliRun {
    CliRun(std::ostream& o, std::ostream& e) : out(o), err(e) {}

    std::ostream& out;
    std::ostream& err;
    std::optional<std::filesystem::path> dataDir;  // --data-dir
    int exitCode = kExitOk;

    // Runs `action` after the whole command line is parsed, when `command`
    // is the subcommand given.
    void onRun(CLI::App* command, std::function<void()> action) {
        actions_.emplace_back(command, std::move(action));
    }
    // Runs the action of the parsed subcommand.
    void runActions();

    // Prints "dmrcps-cli: MESSAGE" on stderr and sets the failure exit code.
    void fail(const std::string& message);

    // The program's settings, found as the desktop application finds them;
    // null when there is no settings file.
    AppSettings* settings();
    // The configured language's texts (English when no settings file is
    // found).
    LangReader& lang();

private:
    void loadSettings();

    std::vector<std::pair<CLI::App*, std::function<void()>>> actions_;
    bool loaded_ = false;
    std::optional<AppSettings> settings_;
    LangReader fallbackLang_;
};

// An exchange failure as one line: its language text and the file.
std::string sheetErrorText(const SheetError& error, LangReader& lang);
// "line N: REASON (DETAIL)" for a line of an import file.
std::string lineNoteText(const LineNote& note, LangReader& lang);
// Opens a data file as the application does, or reports why not (false).
bool loadOrFail(CliRun& run, CDMRDoc& doc, const std::string& path);
// Saves `doc` to `path` as the application saves and says where, or reports
// why not.
void saveOrFail(CliRun& run, CDMRDoc& doc, const std::string& path);

// Each group of subcommands adds itself to the parser; a subcommand's
// callback does its work and reports through `run`.
void addFileCommands(CLI::App& app, CliRun& run);   // info
void addModelCommands(CLI::App& app, CliRun& run);  // new, normalise

// Parses the command line and runs the chosen subcommand.
int runCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace dmrcps::cli
