#pragma once

// What the targets share: a file that holds the fuzzer's bytes, for the
// readers that take a path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace dmrcps::fuzz {

// A file in memory, rewritten for every input: no disk I/O per run.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("dmrcps-fuzz", 0)) {}
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The path the readers open: /proc/self/fd/N.
    std::filesystem::path hold(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0 ||
            ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) {
            return {};
        }
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

}  // namespace dmrcps::fuzz
