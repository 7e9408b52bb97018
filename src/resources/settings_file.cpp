#include "resources/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace dmrcps {
namespace {

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWhole(const std::filesystem::path& path, std::string& content, mode_t* mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    // A settings file is a few kilobytes; a huge one is not read at all.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > kMaxSettingsFileSize) {
        ::close(fd);
        return ReadResult::Failed;
    }
    if (mode != nullptr) {
        *mode = st.st_mode & 07777;
    }
    content.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char foldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view unquote(std::string_view s) {
    if (s.size() >= 2 && isQuote(s.front()) && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// One line of the file: its text and the line end that followed it ("\r\n",
// "\n", or nothing on an unterminated last line), so that text + end gives
// back the original bytes.
struct FileLine {
    std::string_view text;
    std::string_view end;
};

std::vector<FileLine> splitLines(std::string_view content) {
    std::vector<FileLine> lines;
    while (!content.empty()) {
        const std::size_t lf = content.find('\n');
        std::size_t textLength = lf == std::string_view::npos ? content.size() : lf;
        const std::size_t lineLength = lf == std::string_view::npos ? content.size() : lf + 1;
        if (textLength > 0 && content[textLength - 1] == '\r') {
            --textLength;
        }
        lines.push_back(
            {content.substr(0, textLength), content.substr(textLength, lineLength - textLength)});
        content.remove_prefix(lineLength);
    }
    return lines;
}

struct ParsedLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;       // section name or key
    std::size_t valueStart = 0;  // for an entry: offset of the value in the line's text
};

ParsedLine parseLine(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
        return {};
    }
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        const std::string_view name =
            close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
        return {ParsedLine::Section, trim(name), 0};
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        return {};
    }
    const std::string_view key = trim(text.substr(0, eq));
    if (key.empty()) {
        return {};
    }
    return {ParsedLine::Entry, key, eq + 1};
}

bool hasLineBreakOrZero(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names that a later read would not find again, or that would change the
// structure of the file, are refused.
bool isWritableName(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty() || hasLineBreakOrZero(section) || hasLineBreakOrZero(key) ||
        hasLineBreakOrZero(value)) {
        return false;
    }
    if (trim(section) != section || section.find(']') != std::string_view::npos) {
        return false;
    }
    return trim(key) == key && key.find('=') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

// Reading trims blanks and drops one pair of enclosing quotes; quoting such
// a value keeps it as written.
std::string encodeValue(std::string_view value) {
    const bool needsQuotes =
        !value.empty() &&
        (isBlank(value.front()) || isBlank(value.back()) ||
         (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()));
    if (needsQuotes) {
        std::string quoted = "\"";
        quoted += value;
        quoted += '"';
        return quoted;
    }
    return std::string(value);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target,
// so that a failure at any point leaves the old file whole.
bool replaceFile(const std::filesystem::path& target, std::string_view content, mode_t mode) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);  // makes the rename itself durable; best effort
        ::close(dirFd);
    }
    return true;
}

bool lineIsBlank(std::string_view text) {
    return trim(text).empty();
}

}  // namespace

bool SettingsFile::exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

std::string SettingsFile::get(std::string_view section, std::string_view key, std::string_view def,
                              std::size_t bufferSize) const {
    if (bufferSize == 0) {
        return {};
    }
    // Like the caller's fixed buffer of the classic profile functions, the
    // default is cut the same way as a value.
    const auto cut = [bufferSize](std::string_view s) {
        return std::string(s.substr(0, std::min(s.size(), bufferSize - 1)));
    };
    std::string content;
    if (readWhole(path_, content, nullptr) != ReadResult::Ok) {
        return cut(def);
    }
    bool inSection = false;
    for (const FileLine& line : splitLines(content)) {
        const ParsedLine parsed = parseLine(line.text);
        if (parsed.kind == ParsedLine::Section) {
            inSection = equalsNoCase(parsed.name, section);
        } else if (inSection && parsed.kind == ParsedLine::Entry &&
                   equalsNoCase(parsed.name, key)) {
            const std::string_view value = unquote(trim(line.text.substr(parsed.valueStart)));
            return cut(value.empty() ? def : value);
        }
    }
    return cut(def);
}

bool SettingsFile::set(std::string_view section, std::string_view key, std::string_view value) {
    if (!isWritableName(section, key, value)) {
        return false;
    }
    // Write through a symbolic link instead of replacing the link with a file.
    std::error_code ec;
    std::filesystem::path target = path_;
    if (std::filesystem::is_symlink(target, ec)) {
        target = std::filesystem::canonical(target, ec);
        if (ec) {
            return false;
        }
    }
    std::string content;
    mode_t mode = 0644;
    if (readWhole(target, content, &mode) == ReadResult::Failed) {
        return false;
    }

    const std::size_t firstLf = content.find('\n');
    const std::string_view eol =
        (firstLf != std::string::npos && firstLf > 0 && content[firstLf - 1] == '\r') ? "\r\n"
                                                                                      : "\n";
    const std::string encoded = encodeValue(value);
    const std::vector<FileLine> lines = splitLines(content);

    // The first entry of the key in a section of that name is replaced; a new
    // key goes after the last entry of the first such section.
    std::ptrdiff_t replaceAt = -1;
    std::size_t replacePrefix = 0;
    std::ptrdiff_t insertAfter = -1;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size() && replaceAt < 0; ++i) {
        const ParsedLine parsed = parseLine(lines[i].text);
        if (parsed.kind == ParsedLine::Section) {
            inSection = equalsNoCase(parsed.name, section);
            inFirstSection = inSection && insertAfter < 0;
            if (inFirstSection) {
                insertAfter = static_cast<std::ptrdiff_t>(i);
            }
        } else if (inSection && parsed.kind == ParsedLine::Entry) {
            if (equalsNoCase(parsed.name, key)) {
                replaceAt = static_cast<std::ptrdiff_t>(i);
                // Keep the key as written and the blanks after '='.
                replacePrefix = parsed.valueStart;
                while (replacePrefix < lines[i].text.size() &&
                       isBlank(lines[i].text[replacePrefix])) {
                    ++replacePrefix;
                }
            } else if (inFirstSection) {
                insertAfter = static_cast<std::ptrdiff_t>(i);
            }
        }
    }

    std::string out;
    out.reserve(content.size() + section.size() + key.size() + encoded.size() + 8);
    if (replaceAt >= 0 || insertAfter >= 0) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const FileLine& line = lines[i];
            if (static_cast<std::ptrdiff_t>(i) == replaceAt) {
                out += line.text.substr(0, replacePrefix);
                out += encoded;
                out += line.end;
                continue;
            }
            out += line.text;
            out += line.end;
            if (replaceAt < 0 && static_cast<std::ptrdiff_t>(i) == insertAfter) {
                if (line.end.empty()) {
                    out += eol;
                } else if (line.end == "\r") {
                    out += '\n';  // a last line cut after its CR
                }
                out += key;
                out += '=';
                out += encoded;
                out += eol;
            }
        }
    } else {
        out = content;
        if (!out.empty()) {
            if (out.back() == '\r') {
                out += '\n';
            } else if (out.back() != '\n') {
                out += eol;
            }
            if (!lines.empty() && !lineIsBlank(lines.back().text)) {
                out += eol;  // a blank line between sections
            }
        }
        out += '[';
        out += section;
        out += ']';
        out += eol;
        out += key;
        out += '=';
        out += encoded;
        out += eol;
    }
    return replaceFile(target, out, mode);
}

}  // namespace dmrcps
