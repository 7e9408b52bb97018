#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// Walls in front of the spreadsheet libraries, for files that are not what
// they claim to be: a zip container is checked before its reader trusts the
// sizes it declares, and a reader that is not safe against malformed files
// runs in a child process of its own.
namespace dmrcps::sheetio {

// What a zip container (.xlsx, .ods) may hold. A contact sheet needs a few
// entries of a few MiB at most; deflate packs no better than about 1032:1.
inline constexpr std::size_t kZipMaxFileSize = 64u << 20;
inline constexpr std::size_t kZipMaxEntries = 4096;
inline constexpr std::uint64_t kZipMaxEntrySize = 64u << 20;
inline constexpr std::uint64_t kZipMaxTotalSize = 256u << 20;
inline constexpr std::uint64_t kZipMaxRatio = 1100;

// Nothing when the whole file `zip` is a zip container whose every end
// record, central directory entry and local header lies inside the file and
// declares sizes within the limits above; otherwise why not, in plain words.
std::optional<std::string> zipProblem(std::span<const std::uint8_t> zip);

// Runs `work` in a child process and returns what it produced, or nothing
// when it produced nothing, crashed, took longer than `timeout` (it is
// killed) or produced more than `limit` bytes. The child ends without
// running the program's exit handlers; its standard error goes nowhere.
std::optional<std::string> runInChild(const std::function<std::optional<std::string>()>& work,
                                      std::size_t limit, std::chrono::milliseconds timeout);

}  // namespace dmrcps::sheetio
