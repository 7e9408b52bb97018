#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "image/codeplug_image.h"

namespace dmrcps {

class LangReader;

// Outcome of reading or writing a data file.
enum class FileStatus {
    Ok,
    NotFound,     // no file at the path
    TooShort,     // smaller than the image: refused
    ReadFailed,   // exists but cannot be read
    WriteFailed,  // cannot be written; the old file is unchanged
};

struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::filesystem::path path;
    std::string detail;  // the system's reason, when there is one

    explicit operator bool() const { return status == FileStatus::Ok; }
};

// The message a user sees for a failed result, in the current language.
std::string fileErrorText(const FileResult& result, LangReader& lang);

// A data file is the image byte for byte. A longer file is read only as far
// as the image reaches; a shorter one is refused and `image` stays as it was.
FileResult readDataFile(const std::filesystem::path& path, CodeplugImage& image);

// Writes the image to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a failed write never damages an existing file.
FileResult writeDataFile(const std::filesystem::path& path, const CodeplugImage& image);

// The same for any content: a text export, a log.
FileResult writeFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Appends ".data" unless the path already ends in exactly ".data".
std::filesystem::path withDataExtension(const std::filesystem::path& path);

}  // namespace dmrcps
