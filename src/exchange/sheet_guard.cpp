/*
 * Checks a zip container's declared layout and sizes before a spreadsheet library unpacks it, and
 * runs reading work in a forked child whose result comes back through a pipe. zipProblem tries
 * every end-record signature a reader searching from the end could find and hands each to
 * directoryProblem, which walks the central directory, checks each entry's local header and sums
 * the declared sizes; sizeProblem judges the sizes of one header. runInChild forks, the child runs
 * the work through childMain and writes the result into the pipe, and the parent reads until end
 * of file, the deadline or the byte limit, then kills the child if needed and always reaps it.
 */
#include "exchange/sheet_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#ifdef __has_feature
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define DMRCPS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DMRCPS_SANITIZED 1
#endif
#ifdef DMRCPS_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace dmrcps::sheetio {
namespace {

// Record signatures and fixed record sizes; an end record lies at most kMaxComment plus its own 22
// bytes before the end of the file.
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;

// Little-endian reads; span indexing is unchecked, so callers keep at plus the width inside b.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The sizes one header declares for its entry's data.
std::optional<std::string> sizeProblem(std::uint16_t method, std::uint64_t packed,
                                       std::uint64_t unpacked) {
    // A size field of all ones means the real size sits in a 64-bit extra field, which is not read
    // here.
    if (packed == 0xFFFFFFFF || unpacked == 0xFFFFFFFF) {
        return "an entry in the 64-bit zip form";
    }
    if (unpacked > kZipMaxEntrySize) {
        return "an entry of " + std::to_string(unpacked) + " bytes";
    }
    // A stored entry must unpack to exactly its packed size; any other method may claim at most
    // kZipMaxRatio times it plus 1024 bytes, so 10 packed bytes allow up to 12024.
    if (method == kStored ? unpacked != packed : unpacked > packed * kZipMaxRatio + 1024) {
        return "an entry that claims to unpack " + std::to_string(packed) + " bytes to " +
               std::to_string(unpacked);
    }
    return std::nullopt;
}

// end is the offset of a candidate end record, with its 22 bytes inside zip.
std::optional<std::string> directoryProblem(std::span<const std::uint8_t> zip, std::size_t end) {
    const std::uint16_t disk = u16(zip, end + 4);
    const std::uint16_t directoryDisk = u16(zip, end + 6);
    const std::uint16_t onDisk = u16(zip, end + 8);
    const std::uint16_t entries = u16(zip, end + 10);
    const std::uint32_t size = u32(zip, end + 12);
    const std::uint32_t offset = u32(zip, end + 16);
    // Only a single-file archive passes: both disk numbers zero and the entries on this disk equal
    // to the total.
    if (disk != 0 || directoryDisk != 0 || onDisk != entries) {
        return "a zip archive split over several files";
    }
    if (entries == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
        return "a zip archive in the 64-bit form";
    }
    if (entries > kZipMaxEntries) {
        return std::to_string(entries) + " entries";
    }
    // The directory must end at or before the end record; comparing with end - offset avoids
    // overflowing a sum.
    if (offset > end || size > end - offset) {
        return "a central directory outside the file";
    }
    std::uint64_t total = 0;
    std::size_t at = offset;
    for (std::uint16_t i = 0; i < entries; ++i) {
        // The directory bytes left from at must hold a fixed entry header with its signature.
        if (offset + size - at < kDirectoryEntrySize || u32(zip, at) != kDirectoryEntry) {
            return "a broken central directory";
        }
        const std::uint16_t method = u16(zip, at + 10);
        const std::uint32_t packed = u32(zip, at + 20);
        const std::uint32_t unpacked = u32(zip, at + 24);
        // File name, extra field and comment lengths, which follow the fixed 46 bytes.
        const std::size_t extra =
            std::size_t{u16(zip, at + 28)} + u16(zip, at + 30) + u16(zip, at + 32);
        const std::uint32_t local = u32(zip, at + 42);
        if (auto problem = sizeProblem(method, packed, unpacked)) {
            return problem;
        }
        total += unpacked;
        // The local header repeats the sizes (zero when a descriptor after
        // the data carries them) and must leave room for the data.
        if (local > offset || offset - local < kLocalHeaderSize ||
            u32(zip, local) != kLocalHeader) {
            return "an entry whose local header is missing";
        }
        const std::uint32_t localPacked = u32(zip, local + 18);
        const std::uint32_t localUnpacked = u32(zip, local + 22);
        if (localPacked != 0 || localUnpacked != 0) {
            if (auto problem = sizeProblem(u16(zip, local + 8), localPacked, localUnpacked)) {
                return problem;
            }
        }
        // Computed in 64 bits: header, name, extra field and the directory's packed size must all
        // end before the directory starts.
        const std::uint64_t dataEnd = std::uint64_t{local} + kLocalHeaderSize +
                                      u16(zip, local + 26) + u16(zip, local + 28) + packed;
        if (dataEnd > offset) {
            return "an entry whose data runs past the file";
        }
        // The entry's variable part must fit in what is left of the directory.
        if (offset + size - at - kDirectoryEntrySize < extra) {
            return "a broken central directory";
        }
        at += kDirectoryEntrySize + extra;
    }
    // The sum is capped outright and relative to the file: a 100000-byte file may declare at most
    // 110000000 bytes.
    if (total > kZipMaxTotalSize || total > std::uint64_t{zip.size()} * kZipMaxRatio) {
        return "entries of " + std::to_string(total) + " bytes in all";
    }
    return std::nullopt;
}

// Retries after a signal interrupts; false on an error or a write that makes no progress.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Exit code 0 only when work returned text and all of it was written, 1 otherwise, 2 when it
// threw; _exit skips exit handlers and the flushing of stdio buffers copied from the parent.
[[noreturn]] void childMain(int out, const std::function<std::optional<std::string>()>& work) {
#ifdef DMRCPS_SANITIZED
    // A child that dies of a sanitizer report must not run the hooks the
    // parent set for its own death.
    __sanitizer_set_death_callback(nullptr);
#endif
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
    }
    int code = 1;
    try {
        if (const auto result = work(); result && writeAll(out, *result)) {
            code = 0;
        }
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

}  // namespace

std::optional<std::string> zipProblem(std::span<const std::uint8_t> zip) {
    if (zip.size() > kZipMaxFileSize) {
        return "a file of " + std::to_string(zip.size()) + " bytes";
    }
    if (zip.size() < kEndRecordSize) {
        return "no zip archive";
    }
    // Every end record a reader searching from the end could take must
    // describe a sound archive.
    const std::size_t lowest =
        zip.size() > kEndRecordSize + kMaxComment ? zip.size() - kEndRecordSize - kMaxComment : 0;
    bool found = false;
    // at starts one past the last possible offset and is decremented before use, so offsets
    // zip.size() - 22 down to lowest are visited; a 22-byte file checks only offset 0.
    for (std::size_t at = zip.size() - kEndRecordSize + 1; at-- > lowest;) {
        if (u32(zip, at) != kEndRecord) {
            continue;
        }
        found = true;
        if (auto problem = directoryProblem(zip, at)) {
            return problem;
        }
    }
    if (!found) {
        return "no zip archive";
    }
    return std::nullopt;
}

std::optional<std::string> runInChild(const std::function<std::optional<std::string>()>& work,
                                      std::size_t limit, std::chrono::milliseconds timeout) {
    int fds[2];
    // Close-on-exec keeps the pipe out of programs other children start; a failed pipe or fork
    // returns nothing, like failed work.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    // The child keeps only the write end; childMain never returns.
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], work);
    }
    ::close(fds[1]);
    // One deadline for the whole read, so each poll waits only for the time left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string out;
    bool complete = false;
    bool overrun = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file means the child closed its write end; a read error also stops reading,
        // without a complete result.
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        // A chunk that would pass limit stops reading and is never appended.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            overrun = true;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Without end of file (timeout, overrun or read error) the child may still run, so it is
    // killed.
    if (!complete) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    // The child is always reaped, retrying after interruption.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A result counts only after end of file, within the limit and a normal exit with code 0.
    if (!complete || overrun || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace dmrcps::sheetio
