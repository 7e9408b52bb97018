#include "resources/lang_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dmrcps {
namespace {

constexpr std::size_t kMaxValue = LangReader::kBufferSize - 1;
// getInt converts at most this many characters of a value.
constexpr std::size_t kIntChars = 63;

// What an open reader of an empty file points at: open, with no content.
constexpr char kEmptyContent[1] = {0};

// One line of the content: its text (without the LF and a CR before it) and
// where the next line starts.
struct Line {
    const char* begin;
    const char* end;
    const char* next;
};

Line lineAt(const char* p, const char* contentEnd) {
    const auto* lf =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(contentEnd - p)));
    Line line{p, lf != nullptr ? lf : contentEnd, lf != nullptr ? lf + 1 : contentEnd};
    if (line.end > line.begin && line.end[-1] == '\r') {
        --line.end;
    }
    return line;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void trim(const char*& begin, const char*& end) {
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    while (end > begin && isBlank(end[-1])) {
        --end;
    }
}

unsigned char foldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Case-insensitive for ASCII letters; the bytes of other characters (UTF-8,
// all above 0x7F) compare exactly.
bool namesEqual(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (foldAscii(static_cast<unsigned char>(a[i])) !=
            foldAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A line inside a section that cannot be an entry.
bool isSkipped(const Line& line) {
    return line.begin == line.end || *line.begin == '#' || *line.begin == ';';
}

// The '=' of an entry line, or nullptr.
const char* equalsSign(const Line& line) {
    return static_cast<const char*>(
        std::memchr(line.begin, '=', static_cast<std::size_t>(line.end - line.begin)));
}

// Appends name and its zero byte to a zero-separated list if the list with its
// closing zero still fits the caller's buffer.
bool appendName(char* buffer, std::size_t& used, const char* name, std::size_t length) {
    if (used + length + 2 > LangReader::kBufferSize) {
        return false;
    }
    std::memcpy(buffer + used, name, length);
    used += length;
    buffer[used++] = '\0';
    return true;
}

int closeList(char* buffer, std::size_t used) {
    buffer[used] = '\0';
    if (used == 0) {
        buffer[1] = '\0';  // an empty list still reads as two zero bytes
    }
    return static_cast<int>(used);
}

}  // namespace

LangReader::~LangReader() {
    close();
}

bool LangReader::open(const std::filesystem::path& path, std::string* why) {
    close();
    const auto refuse = [why](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return false;
    };
    // O_NONBLOCK so that a FIFO in place of the file cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return refuse(std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return refuse("not a regular file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > kMaxFileSize) {
        ::close(fd);
        return refuse("larger than " + std::to_string(kMaxFileSize / (1024 * 1024)) + " MiB");
    }
    if (size == 0) {
        ::close(fd);
        begin_ = end_ = cursor_ = kEmptyContent;
        return true;
    }
    // The content is read into memory mapped for this reader alone, then made
    // read-only. A mapping of the file itself would fault (SIGBUS) at the next
    // lookup if the file were cut short while the program runs, as an editor
    // that saves in place does.
    void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        const int err = errno;
        ::close(fd);
        return refuse(std::strerror(err));
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, static_cast<char*>(map) + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the file got shorter since fstat: take what is there
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    ::mprotect(map, size, PROT_READ);
    map_ = map;
    mapLength_ = size;
    begin_ = static_cast<const char*>(map);
    const auto* zero = static_cast<const char*>(std::memchr(begin_, '\0', got));
    end_ = zero != nullptr ? zero : begin_ + got;
    cursor_ = begin_;
    return true;
}

void LangReader::close() {
    if (map_ != nullptr) {
        ::munmap(map_, mapLength_);
    }
    map_ = nullptr;
    mapLength_ = 0;
    begin_ = end_ = cursor_ = nullptr;
}

void LangReader::swap(LangReader& other) noexcept {
    std::swap(map_, other.map_);
    std::swap(mapLength_, other.mapLength_);
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(cursor_, other.cursor_);
}

const char* LangReader::findSection(const char* name, std::size_t nameLength) {
    if (std::memchr(name, '\n', nameLength) != nullptr) {
        return nullptr;  // a header never spans lines
    }
    // Headers starting in [from, limit); `from` is the start of a line. Only
    // the '[' characters are visited, the lines between them are skipped in
    // one go.
    const auto search = [&](const char* from, const char* limit) -> const char* {
        for (const char* p = from; p < limit;) {
            const auto* bracket =
                static_cast<const char*>(std::memchr(p, '[', static_cast<std::size_t>(limit - p)));
            if (bracket == nullptr) {
                return nullptr;
            }
            // As the name holds no line end, a match cannot run past the
            // header's line; a CR before the LF is no ']'.
            if ((bracket == from || bracket[-1] == '\n') &&
                static_cast<std::size_t>(end_ - bracket) >= nameLength + 2 &&
                bracket[nameLength + 1] == ']' && namesEqual(bracket + 1, name, nameLength)) {
                return bracket;
            }
            p = bracket + 1;
        }
        return nullptr;
    };
    // From the section found last to the end, then from the start up to it.
    const char* header = search(cursor_, end_);
    if (header == nullptr) {
        header = search(begin_, cursor_);
    }
    if (header != nullptr) {
        cursor_ = header;
    }
    return header;
}

int LangReader::lookup(const char* section, std::size_t sectionLength, const char* key,
                       std::size_t keyLength, char* buffer) {
    buffer[0] = '\0';
    const char* header = findSection(section, sectionLength);
    if (header == nullptr) {
        return 0;
    }
    // An entry's key is the trimmed text before the line's first '=': it
    // never starts or ends with a blank and holds no '=' or line end. Other
    // keys match nothing.
    if (isBlank(key[0]) || isBlank(key[keyLength - 1]) ||
        std::memchr(key, '=', keyLength) != nullptr ||
        std::memchr(key, '\n', keyLength) != nullptr) {
        return 0;
    }
    // Line by line after the header. Rather than cutting each line into key
    // and value, the key is compared right where the line's text starts: with
    // no '=' or line end in it, a match followed by blanks and '=' is exactly
    // an entry whose trimmed key equals it. Empty lines cannot match.
    const unsigned char lastFolded = foldAscii(static_cast<unsigned char>(key[keyLength - 1]));
    const char* p = lineAt(header, end_).next;
    while (p < end_) {
        const char first = *p;
        if (first == '[') {
            break;
        }
        if (first != '#' && first != ';') {
            const char* k = p;
            while (k < end_ && isBlank(*k)) {
                ++k;
            }
            // Cheap tests first: a match ends with the key's last character
            // (whatever its case rules, the folded bytes agree) and is
            // followed by a blank or '='.
            if (static_cast<std::size_t>(end_ - k) > keyLength &&
                foldAscii(static_cast<unsigned char>(k[keyLength - 1])) == lastFolded &&
                (k[keyLength] == '=' || isBlank(k[keyLength])) && namesEqual(k, key, keyLength)) {
                const char* eq = k + keyLength;
                while (eq < end_ && isBlank(*eq)) {
                    ++eq;
                }
                if (eq < end_ && *eq == '=') {
                    return copyValue(eq, buffer);
                }
            }
        }
        const auto* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end_ - p)));
        if (lf == nullptr) {
            break;
        }
        p = lf + 1;
    }
    return 0;
}

int LangReader::copyValue(const char* equals, char* buffer) const {
    const Line rest = lineAt(equals + 1, end_);
    const char* valueBegin = rest.begin;
    const char* valueEnd = rest.end;
    trim(valueBegin, valueEnd);
    if (valueEnd - valueBegin >= 2 && *valueBegin == '"' && valueEnd[-1] == '"') {
        ++valueBegin;
        --valueEnd;
    }
    const std::size_t length = std::min(static_cast<std::size_t>(valueEnd - valueBegin), kMaxValue);
    std::memcpy(buffer, valueBegin, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int LangReader::listSections(char* buffer) const {
    std::size_t used = 0;
    for (const char* p = begin_; p < end_;) {
        const Line line = lineAt(p, end_);
        p = line.next;
        if (line.begin == line.end || *line.begin != '[') {
            continue;
        }
        const auto* close = static_cast<const char*>(
            std::memchr(line.begin + 1, ']', static_cast<std::size_t>(line.end - line.begin - 1)));
        if (close == nullptr || close == line.begin + 1) {
            continue;  // not a header, or a nameless one that would end the list early
        }
        if (!appendName(buffer, used, line.begin + 1,
                        static_cast<std::size_t>(close - line.begin - 1))) {
            break;
        }
    }
    return closeList(buffer, used);
}

int LangReader::listKeys(const char* section, std::size_t sectionLength, char* buffer) {
    std::size_t used = 0;
    const char* header = findSection(section, sectionLength);
    if (header == nullptr) {
        return closeList(buffer, used);
    }
    for (const char* p = lineAt(header, end_).next; p < end_;) {
        const Line line = lineAt(p, end_);
        p = line.next;
        if (isSkipped(line)) {
            continue;
        }
        if (*line.begin == '[') {
            break;
        }
        const char* eq = equalsSign(line);
        if (eq == nullptr) {
            continue;
        }
        const char* keyBegin = line.begin;
        const char* keyEnd = eq;
        trim(keyBegin, keyEnd);
        if (keyBegin == keyEnd) {
            continue;  // an empty name would end the list early
        }
        if (!appendName(buffer, used, keyBegin, static_cast<std::size_t>(keyEnd - keyBegin))) {
            break;
        }
    }
    return closeList(buffer, used);
}

int LangReader::getString(const char* section, const char* key, char* buffer) {
    if (!isOpen()) {
        if (buffer != nullptr) {
            buffer[0] = '\0';
        }
        return kNotOpen;
    }
    if (buffer == nullptr) {
        return kBadArgument;
    }
    buffer[0] = '\0';
    if (section == nullptr) {
        return listSections(buffer);
    }
    const std::size_t sectionLength = std::strlen(section);
    if (sectionLength == 0) {
        return kBadArgument;
    }
    if (key == nullptr) {
        return listKeys(section, sectionLength, buffer);
    }
    const std::size_t keyLength = std::strlen(key);
    if (keyLength == 0) {
        return kBadArgument;
    }
    return lookup(section, sectionLength, key, keyLength, buffer);
}

int LangReader::getValue(std::string_view section, std::string_view key, char* buffer) {
    if (!isOpen()) {
        if (buffer != nullptr) {
            buffer[0] = '\0';
        }
        return kNotOpen;
    }
    if (buffer == nullptr) {
        return kBadArgument;
    }
    buffer[0] = '\0';
    if (section.empty() || key.empty()) {
        return kBadArgument;
    }
    return lookup(section.data(), section.size(), key.data(), key.size(), buffer);
}

long LangReader::getInt(const char* section, const char* key) {
    if (section == nullptr || key == nullptr) {
        return 0;  // a listing is no number
    }
    char value[kBufferSize];
    const int length = getString(section, key, value);
    if (length <= 0) {
        return 0;
    }
    value[std::min(static_cast<std::size_t>(length), kIntChars)] = '\0';
    return std::strtol(value, nullptr, 0);
}

}  // namespace dmrcps
