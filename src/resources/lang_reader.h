#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace dmrcps {

// Read-only reader of a language file, served from a memory-mapped copy.
//
// The file is UTF-8 text: "[section]" headers, "key = value" entries, lines
// starting with '#' or ';' ignored. Sections and keys match without regard to
// case (ASCII letters fold; other characters compare exactly). The
// reader remembers the section header it found last, so a run of lookups in
// one section starts there; a search wraps to the start of the file.
//
// After open() no lookup allocates memory or touches the disk.
class LangReader {
public:
    // Caller buffers hold 999 characters and a terminating zero.
    static constexpr std::size_t kBufferSize = 1000;

    // get_string return codes.
    static constexpr int kNotOpen = -1;
    static constexpr int kBadArgument = -2;

    LangReader() = default;
    ~LangReader();
    LangReader(const LangReader&) = delete;
    LangReader& operator=(const LangReader&) = delete;

    // Closes what the reader held, then maps the file. Failure leaves the
    // reader closed and, when `why` is given, says why there. A file over
    // kMaxFileSize is refused: no language file comes near it, and reading a
    // huge (or sparse) one whole would stall the program.
    static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
    bool open(const std::filesystem::path& path, std::string* why = nullptr);
    void close();
    bool isOpen() const { return begin_ != nullptr; }

    // Copies the value of key in section into buffer (kBufferSize bytes) and
    // returns its length; 0 and an empty text when the section or key is
    // missing. With section == nullptr it lists every section name, with
    // key == nullptr every key of the section: each name followed by a zero
    // byte, the list closed by a further zero byte, names added only while
    // the whole stays within kBufferSize bytes; the return value is then the
    // number of bytes before the closing zero. Returns kNotOpen when the
    // reader is closed and kBadArgument when buffer is null or a given name
    // is empty.
    int getString(const char* section, const char* key, char* buffer);

    // The value of key in section, as getString gives it, for callers that
    // hold the names as string views (no zero terminator needed).
    int getValue(std::string_view section, std::string_view key, char* buffer);

    // The value's first 63 characters read as a C integer literal with
    // automatic base (decimal, 0x hexadecimal, leading 0 octal); 0 when the
    // reader is closed, a name is empty, or the section or key is missing.
    long getInt(const char* section, const char* key);

    // Exchanges the open files of two readers, so that a caller can open a
    // new file beside the current one and keep the current one on failure.
    void swap(LangReader& other) noexcept;

private:
    const char* findSection(const char* name, std::size_t nameLength);
    int lookup(const char* section, std::size_t sectionLength, const char* key,
               std::size_t keyLength, char* buffer);
    int copyValue(const char* equals, char* buffer) const;
    int listSections(char* buffer) const;
    int listKeys(const char* section, std::size_t sectionLength, char* buffer);

    void* map_ = nullptr;
    std::size_t mapLength_ = 0;
    const char* begin_ = nullptr;  // content start
    const char* end_ = nullptr;    // content end: file end or first zero byte
    const char* cursor_ = nullptr;
};

}  // namespace dmrcps
