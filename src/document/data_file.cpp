#include "document/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "resources/language.h"

namespace dmrcps {
namespace {

FileResult failure(FileStatus status, const std::filesystem::path& path, std::string detail) {
    return FileResult{status, path, std::move(detail)};
}

std::string systemError(int err) {
    return std::strerror(err);
}

// Writes all of `data` to `fd`, going on after short writes and interrupts.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string fileErrorText(const FileResult& result, LangReader& lang) {
    const char* key = nullptr;
    const char* english = nullptr;  // when the language file lacks the key
    switch (result.status) {
        case FileStatus::Ok:
            return {};
        case FileStatus::NotFound:
            key = "IDS_NO_FIND";
            english = "Can not find the file";
            break;
        case FileStatus::TooShort:
            key = "IDS_ERR_FILE_SHORT";
            english = "The file is too short to be a data file:";
            break;
        case FileStatus::ReadFailed:
            key = "IDS_ERR_FILE_READ";
            english = "The file can not be read:";
            break;
        case FileStatus::WriteFailed:
            key = "IDS_ERR_FILE_WRITE";
            english = "The file can not be written:";
            break;
    }
    std::string text = langText(lang, key);
    if (text.empty()) {
        text = english;
    }
    text += " \"" + result.path.string() + "\"";
    if (!result.detail.empty()) {
        text += ": " + result.detail;
        // The detail of a short file is its size against the image's.
        if (result.status == FileStatus::TooShort) {
            const std::string unit = langText(lang, "IDS_BYTES");
            text += " " + (unit.empty() ? std::string("bytes") : unit);
        }
    }
    return text;
}

FileResult readDataFile(const std::filesystem::path& path, CodeplugImage& image) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only a missing file is "not found"; a loop of links, a folder
        // without access and the like say what they are.
        const int err = errno;
        return failure(err == ENOENT ? FileStatus::NotFound : FileStatus::ReadFailed, path,
                       systemError(err));
    }
    if (S_ISDIR(st.st_mode)) {
        return failure(FileStatus::ReadFailed, path, systemError(EISDIR));
    }
    // A pipe or a device would block or never end; a data file is a file.
    if (!S_ISREG(st.st_mode)) {
        return failure(FileStatus::ReadFailed, path, "not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure(FileStatus::ReadFailed, path, systemError(errno));
    }
    std::vector<char> buffer(kImageSize);
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
        return failure(FileStatus::ReadFailed, path, systemError(errno));
    }
    if (got < kImageSize) {
        return failure(FileStatus::TooShort, path,
                       std::to_string(got) + " / " + std::to_string(kImageSize));
    }
    auto target = image.all();
    std::memcpy(target.data(), buffer.data(), kImageSize);
    return FileResult{FileStatus::Ok, path, {}};
}

namespace {

// The file a save replaces: `path` itself, or the end of the chain of
// symbolic links it starts, so that saving through a link keeps the link
// (a dangling link gets its target created). Anything there that is not a
// regular file (a pipe, a device, a folder) is refused: replacing it with a
// file would lose what it is.
FileResult saveTarget(const std::filesystem::path& path, std::filesystem::path& target) {
    constexpr int kMaxLinks = 40;  // as the kernel allows
    target = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                return FileResult{FileStatus::Ok, path, {}};  // a new file
            }
            return failure(FileStatus::WriteFailed, path, systemError(errno));
        }
        if (S_ISREG(st.st_mode)) {
            return FileResult{FileStatus::Ok, path, {}};
        }
        if (!S_ISLNK(st.st_mode)) {
            return failure(FileStatus::WriteFailed, path,
                           S_ISDIR(st.st_mode) ? systemError(EISDIR) : "not a regular file");
        }
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) {
            return failure(FileStatus::WriteFailed, path, ec.message());
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return failure(FileStatus::WriteFailed, path, systemError(ELOOP));
}

}  // namespace

FileResult writeDataFile(const std::filesystem::path& path, const CodeplugImage& image) {
    return writeFileSafely(path, image.all());
}

FileResult writeFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path target;
    if (FileResult checked = saveTarget(path, target); !checked) {
        return checked;
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return failure(FileStatus::WriteFailed, path, systemError(errno));
    }
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones rather than mkstemp's private mode.
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok =
        ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failure(FileStatus::WriteFailed, path, systemError(err));
    }
    return FileResult{FileStatus::Ok, path, {}};
}

std::filesystem::path withDataExtension(const std::filesystem::path& path) {
    const std::string s = path.string();
    constexpr std::string_view kExt = ".data";
    if (s.size() >= kExt.size() && s.compare(s.size() - kExt.size(), kExt.size(), kExt) == 0) {
        return path;
    }
    return std::filesystem::path(s + std::string(kExt));
}

}  // namespace dmrcps
