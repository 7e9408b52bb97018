#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace dmrcps {

// Larger settings files are treated as unreadable.
inline constexpr std::size_t kMaxSettingsFileSize = 4 * 1024 * 1024;

// A settings file in the classic profile format:
//
//   [section]
//   key=value
//
// Sections and keys match without regard to case. Reading a missing file,
// section or key gives the default. Writing replaces one value and keeps every
// other line of the file as it was; a missing key is added at the end of its
// section, a missing section at the end of the file. The file is read afresh
// on every call, as the program reads it rarely.
class SettingsFile {
public:
    // The size of the buffer a value is read with unless a caller says
    // otherwise: values are cut to bufferSize - 1 characters.
    static constexpr std::size_t kDefaultBuffer = 260;

    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;

    // The value with spaces and tabs trimmed at both ends and one pair of
    // enclosing quotes removed; `def` when the key is missing or its value empty.
    std::string get(std::string_view section, std::string_view key, std::string_view def = {},
                    std::size_t bufferSize = kDefaultBuffer) const;

    // Writes the file through a temporary file renamed over it. Returns false
    // when the file cannot be written; the old file is then unchanged.
    bool set(std::string_view section, std::string_view key, std::string_view value);

private:
    std::filesystem::path path_;
};

}  // namespace dmrcps
