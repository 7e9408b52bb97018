#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated text read one record at a time from a stream, so a file of
// any length needs only the memory of its longest record. Fields may be
// quoted ("a ""b"", c"); a quoted field may run over line ends. A UTF-8 byte
// order mark before the first record and the carriage returns of CRLF line
// ends are dropped.
namespace dmrcps::csv {

// A record may not grow beyond this many bytes: an unclosed quote in a large
// file would otherwise take the rest of the file into one field.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024;

class RecordReader {
public:
    explicit RecordReader(std::istream& in) : in_(in) {}

    // The next record's fields; false at the end of the stream. A record
    // with a stray or unclosed quote, or one longer than kMaxRecordBytes,
    // still returns true, with malformed() set and no fields.
    bool next(std::vector<std::string>& fields);

    // The 1-based line the last record started on.
    std::size_t line() const { return line_; }
    bool malformed() const { return malformed_; }

private:
    bool readLine(std::string& text);

    std::istream& in_;
    std::string text_;
    std::size_t nextLine_ = 1;
    std::size_t line_ = 0;
    bool malformed_ = false;
    bool first_ = true;
};

// Splits one record's text into fields; false for a stray or unclosed quote.
bool splitRecord(std::string_view text, std::vector<std::string>& fields);

// A field as a record holds it: quoted when it carries a comma, a quote or a
// line end.
std::string field(std::string_view text);

// The fields joined into one line of text, without the line end.
std::string record(const std::vector<std::string>& fields);

// Text compared without regard to ASCII case ("callsign" == "CALLSIGN").
bool sameText(std::string_view a, std::string_view b);

// Text without the spaces and tabs around it.
std::string_view trimmed(std::string_view text);

}  // namespace dmrcps::csv
