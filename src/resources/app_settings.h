#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace dmrcps {

// One file of the embedded data lists: its name without extension and its path.
struct EmbeddedFile {
    std::string title;
    std::filesystem::path path;
};

inline constexpr std::size_t kEmbeddedListLimit = 16;

// Voice (Voice/*.enc), font (Hzk/*.hzk) and power-on picture
// (PoweronPicture/*.txt) files of the data folder, at most 16 of each, in
// the order the directory search returns them.
struct EmbeddedLists {
    std::vector<EmbeddedFile> voice;
    std::vector<EmbeddedFile> fonts;
    std::vector<EmbeddedFile> pictures;
};
EmbeddedLists findEmbeddedFiles(const std::filesystem::path& dataDir);

// "lang_cn" where the locale (LC_ALL, else LC_MESSAGES, else LANG, the first
// one set and not empty) is Chinese (PRC), zh_CN; otherwise "lang_en".
std::string defaultLanguageName(const char* lcAll, const char* lcMessages, const char* lang);

// Where the program's data folder is: the --data-dir folder when given, else
// the environment variable DMRCPS_DATA when set, else Data/ beside the
// program, else ../share/dmrcps/Data beside it. The first two are taken as
// given; the last two only when they exist. Empty when none is found.
std::filesystem::path findDataDir(const std::optional<std::filesystem::path>& cliDataDir,
                                  const char* envDataDir, const std::filesystem::path& programDir);

// The settings file the program reads and writes: setting.txt of the data
// folder when that folder is writable; otherwise dmrcps/setting.txt in the
// user's configuration folder (configHome), first copied there from the data
// folder (an existing copy is kept). Writability is the process's own
// (access(2)); when no copy can be made the data folder's file is returned, to
// be read though not written. Empty when the data folder has no setting.txt.
std::filesystem::path writableSettingsPath(const std::filesystem::path& dataDir,
                                           const std::filesystem::path& configHome);

// $XDG_CONFIG_HOME, else $HOME/.config.
std::filesystem::path userConfigHome();

// The folder of the running program (from /proc/self/exe).
std::filesystem::path programDirectory();

// What start-up reads before any window is drawn.
struct StartupOptions {
    std::filesystem::path programDir;
    std::optional<std::filesystem::path> dataDir;  // --data-dir
    std::filesystem::path configHome;              // for a read-only data folder
};

// The application-wide settings: the start-up steps that need no window.
class AppSettings {
public:
    // Finds the data folder (see findDataDir; $DMRCPS_DATA is read here) and
    // the settings file, chooses and opens the language file, reads the last
    // data folder, radio type, title and version, and fills the embedded data
    // lists. An empty programDir or configHome means programDirectory() or
    // userConfigHome(). Returns nothing when the settings file cannot be
    // found; `error` then holds the message "Can not find the file setting!".
    static std::optional<AppSettings> load(const StartupOptions& options, std::string* error);

    AppSettings(AppSettings&&) noexcept;
    AppSettings& operator=(AppSettings&&) noexcept;
    ~AppSettings();

    const std::filesystem::path& programDir() const { return programDir_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    SettingsFile& settings() { return settings_; }
    const SettingsFile& settings() const { return settings_; }
    LangReader& lang() { return *lang_; }

    const std::string& languageName() const { return languageName_; }
    std::filesystem::path languagePath() const;
    // The language files of the data folder (names without ".lng"), sorted.
    std::vector<std::string> availableLanguages() const;
    // Opens NAME.lng of the data folder and writes NAME as "language" of
    // [setup]. False, with the current language still open, when the file
    // cannot be opened.
    bool switchLanguage(const std::string& name);

    const std::filesystem::path& lastDataDir() const { return lastDataDir_; }
    void setLastDataDir(std::filesystem::path dir) { lastDataDir_ = std::move(dir); }

    // Whether a write to the radio is read back and compared with what was
    // sent ("VerifyAfterWrite" of [setup]). The setter returns false when the
    // settings file cannot be written; the choice then holds for this run.
    bool verifyAfterWrite() const;
    bool setVerifyAfterWrite(bool on);

    const std::string& radioType() const { return radioType_; }
    const std::string& title() const { return title_; }
    const std::string& version() const { return version_; }
    const EmbeddedLists& embedded() const { return embedded_; }
    // What load() found wrong but could go on without (a language or
    // settings file it had to leave unread), one sentence each, in English:
    // the language file may be what is wrong.
    const std::vector<std::string>& warnings() const { return warnings_; }

    // At exit: closes the language file and writes "BinFile".
    void saveOnExit();

private:
    AppSettings(std::filesystem::path programDir, std::filesystem::path dataDir,
                std::filesystem::path settingsPath);

    std::filesystem::path programDir_;
    std::filesystem::path dataDir_;
    SettingsFile settings_;
    std::unique_ptr<LangReader> lang_;
    std::string languageName_;
    std::filesystem::path lastDataDir_;
    std::optional<bool> verifyAfterWrite_;
    std::string radioType_;
    std::string title_;
    std::string version_;
    EmbeddedLists embedded_;
    std::vector<std::string> warnings_;
};

}  // namespace dmrcps
