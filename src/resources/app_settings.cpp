#include "resources/app_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace dmrcps {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSettingsName = "setting.txt";
constexpr std::string_view kMissingSettings = "Can not find the file setting!";
// A folder is read back whole: on this platform paths are not limited to the
// 259 characters of the usual value buffer.
constexpr std::size_t kPathBuffer = 4096;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return fold(x) == fold(y);
    });
}

// Up to kEmbeddedListLimit files of the folder whose extension is `extension`
// in any case (the files are often copied from systems that ignore case), in
// the order the directory gives them.
std::vector<EmbeddedFile> listFolder(const fs::path& folder, std::string_view extension) {
    std::vector<EmbeddedFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (files.size() >= kEmbeddedListLimit) {
            break;
        }
        std::error_code typeError;
        const fs::path& path = it->path();
        if (!it->is_regular_file(typeError) ||
            !equalsNoCase(path.extension().string(), extension)) {
            continue;
        }
        files.push_back({path.stem().string(), path});
    }
    return files;
}

bool isWritableFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

// Copies the shipped settings file into the user's folder through a
// temporary name, so that an interrupted copy never leaves half a file
// behind for the next start to read.
bool copySettings(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) {
        return false;
    }
    const fs::path temp =
        to.parent_path() / ("." + to.filename().string() + "." + std::to_string(::getpid()));
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        return false;
    }
    // An installed copy may be read-only; the user's copy is the user's to change.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

EmbeddedLists findEmbeddedFiles(const fs::path& dataDir) {
    EmbeddedLists lists;
    lists.voice = listFolder(dataDir / "Voice", ".enc");
    lists.fonts = listFolder(dataDir / "Hzk", ".hzk");
    lists.pictures = listFolder(dataDir / "PoweronPicture", ".txt");
    return lists;
}

std::string defaultLanguageName(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* locale = nullptr;
    for (const char* candidate : {lcAll, lcMessages, lang}) {
        if (candidate != nullptr && *candidate != '\0') {
            locale = candidate;
            break;
        }
    }
    if (locale != nullptr && std::string_view(locale).starts_with("zh_CN")) {
        return "lang_cn";
    }
    return "lang_en";
}

fs::path findDataDir(const std::optional<fs::path>& cliDataDir, const char* envDataDir,
                     const fs::path& programDir) {
    if (cliDataDir) {
        return *cliDataDir;
    }
    if (envDataDir != nullptr && *envDataDir != '\0') {
        return envDataDir;
    }
    std::error_code ec;
    if (fs::path beside = programDir / "Data"; fs::is_directory(beside, ec)) {
        return beside;
    }
    if (fs::path shared = (programDir / ".." / "share" / "dmrcps" / "Data").lexically_normal();
        fs::is_directory(shared, ec)) {
        return shared;
    }
    return {};
}

fs::path writableSettingsPath(const fs::path& dataDir, const fs::path& configHome) {
    std::error_code ec;
    const fs::path shipped = dataDir / kSettingsName;
    if (!fs::is_regular_file(shipped, ec)) {
        return {};
    }
    if (isWritableFolder(dataDir) || configHome.empty()) {
        return shipped;
    }
    const fs::path copy = configHome / "dmrcps" / kSettingsName;
    if (fs::is_regular_file(copy, ec)) {
        return copy;
    }
    // When no copy can be made the shipped file is still read; only the
    // program's own writes (language, last folder) are then lost.
    return copySettings(shipped, copy) ? copy : shipped;
}

fs::path userConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        return xdg;
    }
    const fs::path home = homeFolder();
    return home.empty() ? fs::path() : home / ".config";
}

fs::path programDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return exe.parent_path();
    }
    return fs::current_path(ec);
}

AppSettings::AppSettings(fs::path programDir, fs::path dataDir, fs::path settingsPath)
    : programDir_(std::move(programDir)),
      dataDir_(std::move(dataDir)),
      settings_(std::move(settingsPath)),
      lang_(std::make_unique<LangReader>()) {}

AppSettings::AppSettings(AppSettings&&) noexcept = default;
AppSettings& AppSettings::operator=(AppSettings&&) noexcept = default;
AppSettings::~AppSettings() = default;

std::optional<AppSettings> AppSettings::load(const StartupOptions& options, std::string* error) {
    const fs::path programDir =
        options.programDir.empty() ? programDirectory() : options.programDir;
    const fs::path dataDir = findDataDir(options.dataDir, std::getenv("DMRCPS_DATA"), programDir);
    const fs::path configHome = options.configHome.empty() ? userConfigHome() : options.configHome;
    fs::path settingsPath;
    if (!dataDir.empty()) {
        settingsPath = writableSettingsPath(dataDir, configHome);
    }
    if (settingsPath.empty()) {
        if (error != nullptr) {
            *error = kMissingSettings;
        }
        return std::nullopt;
    }

    AppSettings app(programDir, dataDir, settingsPath);
    app.languageName_ = app.settings_.get("setup", "language");
    if (app.languageName_.empty()) {
        app.languageName_ = defaultLanguageName(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                std::getenv("LANG"));
    }

    app.lastDataDir_ = app.settings_.get("setup", "BinFile", {}, kPathBuffer);
    if (app.lastDataDir_.empty()) {
        // A program that may write beside itself keeps its data files in
        // Bin/ there. An installed program's folder is not the user's, so the
        // data-file dialogs then start in the user's home folder.
        app.lastDataDir_ = isWritableFolder(dataDir) ? programDir / "Bin" : homeFolder();
    }

    // A missing language file leaves every text empty; that is no error. One
    // that is there but cannot be used is said.
    std::error_code ec;
    if (std::string why;
        !app.lang_->open(app.languagePath(), &why) &&
        fs::symlink_status(app.languagePath(), ec).type() != fs::file_type::not_found) {
        app.warnings_.push_back("The language file \"" + app.languagePath().string() +
                                "\" is not used: " + why + ".");
    }
    if (const auto size = fs::file_size(settingsPath, ec); !ec && size > kMaxSettingsFileSize) {
        app.warnings_.push_back("The settings file \"" + settingsPath.string() +
                                "\" is not read: larger than " +
                                std::to_string(kMaxSettingsFileSize / (1024 * 1024)) + " MiB.");
    }

    app.radioType_ = app.settings_.get("setup", "RadioType", "DMR");
    app.title_ = app.settings_.get(app.radioType_, "title", "DMR");
    app.version_ = app.settings_.get(app.radioType_, "version", "1.00.00");
    app.embedded_ = findEmbeddedFiles(dataDir);
    return app;
}

fs::path AppSettings::languagePath() const {
    return dataDir_ / (languageName_ + ".lng");
}

std::vector<std::string> AppSettings::availableLanguages() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && it->path().extension() == ".lng") {
            names.push_back(it->path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool AppSettings::switchLanguage(const std::string& name) {
    // Only a file of the data folder is a language.
    if (name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    LangReader next;
    if (!next.open(dataDir_ / (name + ".lng"))) {
        return false;
    }
    lang_->swap(next);  // callers keep their reference to lang()
    languageName_ = name;
    // The switch holds for this run even when the choice cannot be stored.
    settings_.set("setup", "language", name);
    return true;
}

bool AppSettings::verifyAfterWrite() const {
    if (verifyAfterWrite_) {
        return *verifyAfterWrite_;
    }
    return settings_.get("setup", "VerifyAfterWrite") == "1";
}

bool AppSettings::setVerifyAfterWrite(bool on) {
    verifyAfterWrite_ = on;
    return settings_.set("setup", "VerifyAfterWrite", on ? "1" : "0");
}

void AppSettings::saveOnExit() {
    lang_->close();
    settings_.set("setup", "BinFile", lastDataDir_.string());
}

}  // namespace dmrcps
