#include "exchange/csv_reader.h"

#include <algorithm>
#include <cctype>

namespace dmrcps::csv {
namespace {

// Whether a quoted field is still open at the end of `text`. A quote opens
// a field only at its start; elsewhere it makes the record malformed, which
// splitRecord finds.
bool quoteOpen(std::string_view text) {
    if (text.find('"') == std::string_view::npos) {
        return false;
    }
    bool fieldStart = true;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    ++i;
                } else {
                    quoted = false;
                }
            }
        } else if (c == ',') {
            fieldStart = true;
        } else {
            quoted = c == '"' && fieldStart;
            fieldStart = false;
        }
    }
    return quoted;
}

}  // namespace

bool RecordReader::readLine(std::string& text) {
    // Read through the stream buffer so a line longer than a record may be
    // (a file without line ends) is never held whole: the rest of it is
    // dropped, and the record is then too long anyway.
    text.clear();
    std::streambuf* buffer = in_.rdbuf();
    if (buffer == nullptr) {
        return false;
    }
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') {
            break;
        }
        if (text.size() <= kMaxRecordBytes) {
            text.push_back(static_cast<char>(c));
        }
    }
    if (!any) {
        return false;
    }
    ++nextLine_;
    if (first_) {
        first_ = false;
        if (text.starts_with("\xef\xbb\xbf")) {
            text.erase(0, 3);
        }
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return true;
}

bool RecordReader::next(std::vector<std::string>& fields) {
    fields.clear();
    malformed_ = false;
    line_ = nextLine_;
    if (!readLine(text_)) {
        return false;
    }
    std::string more;
    bool tooLong = text_.size() > kMaxRecordBytes;
    // A quoted field that runs over the line end: the record goes on.
    while (!tooLong && quoteOpen(text_) && readLine(more)) {
        text_ += '\n';
        text_ += more;
        tooLong = text_.size() > kMaxRecordBytes;
    }
    if (tooLong || !splitRecord(text_, fields)) {
        fields.clear();
        malformed_ = true;
    }
    return true;
}

bool splitRecord(std::string_view text, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (true) {
                if (i >= text.size()) {
                    return false;  // unclosed quote
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            if (i < text.size() && text[i] != ',') {
                return false;  // text after the closing quote
            }
        } else {
            const std::size_t end = std::min(text.find(',', i), text.size());
            value.assign(text.substr(i, end - i));
            if (value.find('"') != std::string::npos) {
                return false;  // a quote inside an unquoted field
            }
            i = end;
        }
        fields.push_back(std::move(value));
        if (i >= text.size()) {
            return true;
        }
        ++i;  // the comma
    }
}

std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

std::string record(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c > 0) {
            text += ',';
        }
        text += field(fields[c]);
    }
    return text;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace dmrcps::csv
