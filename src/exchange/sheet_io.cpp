/*
 * Reads one worksheet of an .xlsx, .ods, .xls or .csv file into SheetCells, and writes cells back
 * out as .xlsx or .csv. The zip-based formats are loaded whole and their container is checked
 * first. liborcus then parses them through a factory that gives every worksheet a CellSheet, but
 * only the wanted one a target; shared strings and A1 references are resolved for it on the way.
 * Legacy .xls files are parsed by FreeXL in a child process, which packs the cells into a small
 * byte stream that the parent unpacks and checks. Every reader fills a local SheetCells and moves
 * it into the caller's only on success, and the writers replace an existing target only with a
 * complete file.
 */
#include "exchange/sheet_io.h"
#include "exchange/sheet_guard.h"

#include <freexl.h>
#include <iconv.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <span>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "document/data_file.h"
#include "exchange/csv_reader.h"
#include "image/text_encoding.h"

namespace dmrcps::sheetio {
namespace {

namespace ss = orcus::spreadsheet;

// Both error builders pair the string id the interface shows with the path as detail; this one is
// the fallback for every read failure that has no more specific message.
SheetError readError(const std::filesystem::path& path) {
    return {"IDS_ERR_FILE_READ", path.string()};
}

SheetError writeError(const std::filesystem::path& path) {
    return {"IDS_ERR_FILE_WRITE", path.string()};
}

// Rounds to the nearest whole number with no decimals, so 1234.7 becomes "1235" and 42.0 becomes
// "42" rather than "42.0".
std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Strings the formats share between cells (xlsx) or hand over one by one.
class SharedStrings : public ss::iface::import_shared_strings {
public:
    // Each string takes the next index, which is the id set_string later passes in; a duplicate
    // gets an id of its own.
    std::size_t append(std::string_view s) override {
        strings_.emplace_back(s);
        return strings_.size() - 1;
    }
    // add and append behave alike: no lookup for an existing copy is made.
    std::size_t add(std::string_view s) override { return append(s); }
    // Rich-text formatting is dropped; only the characters of the segments reach the cells.
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override {}
    // The pieces of one rich-text string pile up here until commit_segments joins them.
    void append_segment(std::string_view s) override { segments_ += s; }
    // Stores the joined segments as one string and clears the buffer so that the next rich string
    // starts empty.
    std::size_t commit_segments() override {
        const std::size_t id = append(segments_);
        segments_.clear();
        return id;
    }

    // An id beyond the table yields an empty string rather than failing, so a bad id becomes an
    // empty cell.
    const std::string& text(std::size_t id) const {
        static const std::string empty;
        return id < strings_.size() ? strings_[id] : empty;
    }

private:
    std::vector<std::string> strings_;
    std::string segments_;
};

// One worksheet's cells; a sheet of another name is read and dropped.
class CellSheet : public ss::iface::import_sheet {
public:
    // `cells` is null for sheets that are not wanted; their values are still parsed but put
    // discards them.
    CellSheet(const SharedStrings& strings, SheetCells* cells) : strings_(strings), cells_(cells) {}

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
        put(row, col, std::string(s));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override {
        put(row, col, strings_.text(id));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override {
        put(row, col, numberText(value));
    }
    // Truth values and dates are no texts the import knows.
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // Reports the full xlsx grid, 1048576 rows by 16384 columns, matching the limits A1Resolver
    // enforces.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    // liborcus counts rows and columns from 0 and SheetCells from 1, so the orcus cell (0, 0) is
    // stored as row 1, column 1; negative coordinates are ignored.
    void put(ss::row_t row, ss::col_t col, std::string text) {
        if (cells_ != nullptr && row >= 0 && col >= 0) {
            cells_->set(static_cast<std::size_t>(row) + 1, static_cast<std::size_t>(col) + 1,
                        std::move(text));
        }
    }

    const SharedStrings& strings_;
    SheetCells* cells_;
};

// Cell addresses as the xlsx format writes them ("B7", "$B$7", "A1:D9").
class A1Resolver : public ss::iface::import_reference_resolver {
public:
    // Reads an optional '$', column letters in base 26 with A as 1, another optional '$' and
    // decimal row digits, then returns 0-based indices. Example: "$AA$10" gives column 1*26+1 = 27
    // and row 10, returned as column 26, row 9.
    ss::src_address_t resolve_address(std::string_view address) override {
        ss::src_address_t result{0, 0, 0};
        std::size_t i = 0;
        const auto skipDollar = [&] {
            if (i < address.size() && address[i] == '$') {
                ++i;
            }
        };
        skipDollar();
        long column = 0;
        const std::size_t letters = i;
        while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i]))) {
            column = column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
            ++i;
        }
        skipDollar();
        long row = 0;
        const std::size_t digits = i;
        while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i]))) {
            row = row * 10 + (address[i] - '0');
            ++i;
        }
        // Refuses an address with no letters ("7"), no digits ("B"), trailing characters ("B7x"),
        // a zero row ("A0") or a coordinate past the xlsx grid.
        if (i == letters || i == digits || i != address.size() || column == 0 || row == 0 ||
            column > 16384 || row > 1048576) {
            throw std::invalid_argument("cell address " + std::string(address));
        }
        result.row = static_cast<ss::row_t>(row - 1);
        result.column = static_cast<ss::col_t>(column - 1);
        return result;
    }

    // A range without a colon is one cell at both ends; otherwise each side resolves on its own,
    // so "A1:D9" spans row 0, column 0 to row 8, column 3.
    ss::src_range_t resolve_range(std::string_view range) override {
        const std::size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

// Receives liborcus's calls while a file is parsed. It owns the shared strings, the address
// resolver and one CellSheet per sheet the file declares, and lets only the chosen sheet write
// into the caller's cells.
class CellFactory : public ss::iface::import_factory {
public:
    // `sheet` empty: the first sheet is taken (a .csv file has no names).
    CellFactory(std::string sheet, SheetCells& cells) : sheet_(std::move(sheet)), cells_(cells) {}

    ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    ss::iface::import_reference_resolver* get_reference_resolver(
        ss::formula_ref_context_t) override {
        return &resolver_;
    }

    // With no sheet name, only the first sheet appended is wanted; otherwise each sheet whose name
    // matches is. Every sheet is kept by position and name so that later lookups by index or name
    // find it.
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override {
        const bool wanted = sheet_.empty() ? sheets_.empty() : name == sheet_;
        // Once any wanted sheet has appeared found_ stays true, which tells readWithOrcus that the
        // sheet existed.
        found_ = found_ || wanted;
        names_.emplace_back(name);
        sheets_.push_back(std::make_unique<CellSheet>(strings_, wanted ? &cells_ : nullptr));
        return sheets_.back().get();
    }
    // Looks sheets up by exact name in the order they were appended; an unknown name gives null.
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name) {
                return sheets_[i].get();
            }
        }
        return nullptr;
    }
    // A negative or too large index gives null instead of reaching outside the vector.
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
        return index >= 0 && static_cast<std::size_t>(index) < sheets_.size()
                   ? sheets_[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    void finalize() override {}

    // Meaningful only after read_stream has returned.
    bool found() const { return found_; }

private:
    std::string sheet_;
    SheetCells& cells_;
    SharedStrings strings_;
    A1Resolver resolver_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<CellSheet>> sheets_;
    bool found_ = false;
};

// A path that is not a regular file, or that cannot be opened for reading, counts as unreadable;
// filesystem errors become false.
bool readable(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) &&
           std::ifstream(path, std::ios::binary).good();
}

// The whole of a zip container, once its directory has been checked: the
// reader allocates what the entries declare.
std::optional<SheetError> readZip(const std::filesystem::path& path, std::string& bytes) {
    // The size is checked before reading so that an oversized file is refused without being
    // loaded; the check repeats on the bytes read in case the file grew in between.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return readError(path);
    }
    if (size > kZipMaxFileSize) {
        return SheetError{"IDS_ERR_FILE_READ",
                          path.string() + ": a file of " + std::to_string(size) + " bytes"};
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > kZipMaxFileSize) {
        return readError(path);
    }
    // zipProblem inspects the container's directory before any parser sees it; its message is
    // appended to the path as the error detail.
    if (const auto problem = zipProblem(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
        return SheetError{"IDS_ERR_FILE_READ", path.string() + ": " + *problem};
    }
    return std::nullopt;
}

// Shared by the .xlsx and .ods readers, which differ only in the liborcus filter class. The order
// is: check the file, load and vet the zip, parse into a local SheetCells, then require the wanted
// sheet. The caller's cells change only when all four succeed.
template <class Filter>
std::optional<SheetError> readWithOrcus(const std::filesystem::path& path, const std::string& sheet,
                                        SheetCells& cells) {
    if (!readable(path)) {
        return readError(path);
    }
    std::string bytes;
    if (auto error = readZip(path, bytes)) {
        return error;
    }
    SheetCells read;
    CellFactory factory(sheet, read);
    try {
        Filter filter(&factory);
        // Parser exceptions become a read error that carries their message rather than
        // propagating.
        filter.read_stream(bytes);
    } catch (const std::exception& e) {
        return SheetError{"IDS_ERR_FILE_READ", path.string() + ": " + e.what()};
    }
    // A file that parses but lacks the named sheet is reported as an invalid file, not as a read
    // failure.
    if (!factory.found()) {
        return SheetError{"IDS_INVALIDFILE", path.string()};
    }
    cells = std::move(read);
    return std::nullopt;
}

// Checks UTF-8 structure: the lead byte sets how many continuation bytes follow, and each must be
// 10xxxxxx; the lead bytes 0xC0, 0xC1 and those above 0xF4 are refused. Example: "\xC3\xA9"
// passes, while a lone "\xC3" at the end fails for want of its continuation byte.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        if (c < 0x80) {
            more = 0;
        } else if ((c & 0xe0) == 0xc0 && c >= 0xc2) {
            more = 1;
        } else if ((c & 0xf0) == 0xe0) {
            more = 2;
        } else if ((c & 0xf8) == 0xf0 && c <= 0xf4) {
            more = 3;
        } else {
            return false;
        }
        // The last continuation byte, at i + more, must still lie inside the text, otherwise the
        // sequence is cut off by the end of input.
        if (i + more >= text.size()) {
            return false;
        }
        for (std::size_t j = 1; j <= more; ++j) {
            if ((static_cast<unsigned char>(text[i + j]) & 0xc0) != 0x80) {
                return false;
            }
        }
        i += more + 1;
    }
    return true;
}

// Converts `text` from the iconv encoding `from` to UTF-8; an encoding iconv cannot open gives an
// empty string.
std::string convert(const char* from, std::string_view text) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // For the UTF-16 input this gets, every two bytes become at most three of UTF-8, so twice the
    // size plus slack normally suffices; otherwise the buffer grows below.
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
            // Out of room: the buffer doubles, keeping what was written and pointing dst just past
            // it.
            if (errno == E2BIG) {
                const std::size_t used = out.size() - outLeft;
                out.resize(out.size() * 2);
                dst = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            // A broken character: skip a byte and go on.
            ++in;
            --inLeft;
        }
    }
    // Cuts the unused tail of the buffer before returning.
    out.resize(out.size() - outLeft);
    iconv_close(cd);
    return out;
}

// Writes through a temporary file beside the target, renamed over it once
// complete.
std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    // Example: "/data/list.xlsx" becomes "/data/.list.xlsx.part.xlsx", in the same directory so
    // that the final rename stays on one file system.
    std::filesystem::path temp = path;
    temp.replace_filename("." + path.filename().string() + ".part" + path.extension().string());
    return temp;
}

// Renames the finished temporary file over the target; if that fails the temporary is deleted and
// the target is left as it was.
std::optional<SheetError> replaceWith(const std::filesystem::path& temp,
                                      const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return writeError(path);
    }
    return std::nullopt;
}

// The cells of a legacy .xls sheet as the child hands them over: "F", then
// for each cell its row, its column and its text's length (32 bits, least
// significant byte first) and the text; "N" when there is no such sheet.
constexpr std::size_t kXlsOutputLimit = 64u << 20;
// The child has this long to produce its output, and may produce at most kXlsOutputLimit bytes of
// it.
constexpr std::chrono::milliseconds kXlsTimeLimit{5000};
constexpr std::string_view kXlsFound = "F";
constexpr std::string_view kXlsNoSheet = "N";
// Row and column limits of the .xls grid: the child stops at them and the parent refuses anything
// beyond them.
constexpr std::uint32_t kXlsMaxRow = 65536;
constexpr std::uint32_t kXlsMaxColumn = 256;

// Appends `value` as four bytes, least significant first: 300 becomes 2C 01 00 00.
void putU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Reads four bytes, least significant first, and drops them from `in`; the caller must make sure
// at least four remain.
std::uint32_t takeU32(std::string_view& in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
    in.remove_prefix(4);
    return value;
}

// Runs in the child: nothing when FreeXL cannot open the file.
std::optional<std::string> xlsCells(const std::filesystem::path& path, const std::string& sheet) {
    // FreeXL fills `handle` through the out parameter; it is closed on every path, a failed open
    // included.
    const void* handle = nullptr;
    if (freexl_open(path.string().c_str(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        return std::nullopt;
    }
    // Sheets are matched by exact name only; the first match that can also be made active ends the
    // search.
    unsigned int sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    bool found = false;
    for (unsigned int i = 0; i < sheets && !found; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK &&
            name != nullptr && sheet == name) {
            found =
                freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) == FREEXL_OK;
        }
    }
    // A file that opens but lacks the sheet yields "N" alone, so the parent can tell a missing
    // sheet from a failed read.
    if (!found) {
        freexl_close(handle);
        return std::string(kXlsNoSheet);
    }
    std::string out(kXlsFound);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // If the dimensions cannot be read, the output is just "F": a found sheet with no cells.
    if (freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        for (unsigned int r = 0; r < rows && r < kXlsMaxRow; ++r) {
            for (unsigned short c = 0; c < columns && c < kXlsMaxColumn; ++c) {
                FreeXL_CellValue value{};
                // Cells FreeXL cannot read are skipped, and the rest of the sheet is still sent.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                    continue;
                }
                std::string text;
                switch (value.type) {
                    case FREEXL_CELL_INT:
                        text = std::to_string(value.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        text = numberText(value.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        text = value.value.text_value != nullptr ? value.value.text_value : "";
                        break;
                    // Other FreeXL types, such as empty cells, dates and times, produce no text
                    // and so no record.
                    default:
                        break;
                }
                if (!text.empty()) {
                    // Rows and columns go out 1-based. Example: the text "ab" at row 0, column 1
                    // packs as 01 00 00 00, 02 00 00 00, 02 00 00 00 and then "ab".
                    putU32(out, r + 1);
                    putU32(out, c + 1u);
                    putU32(out, static_cast<std::uint32_t>(text.size()));
                    out += text;
                }
            }
        }
    }
    freexl_close(handle);
    return out;
}

// What the child handed over, checked as any input is.
bool unpackCells(std::string_view in, SheetCells& cells) {
    // The stream must start with "F"; readXls handles "N" before this call, so anything else is
    // malformed.
    if (!in.starts_with(kXlsFound)) {
        return false;
    }
    in.remove_prefix(kXlsFound.size());
    while (!in.empty()) {
        // Each record needs its twelve header bytes before takeU32 may read them.
        if (in.size() < 12) {
            return false;
        }
        const std::uint32_t row = takeU32(in);
        const std::uint32_t column = takeU32(in);
        const std::uint32_t length = takeU32(in);
        // Positions must be 1-based and within the .xls limits, and the text must fit in what
        // remains, so a cut or corrupt stream is refused instead of read past its end.
        if (row == 0 || row > kXlsMaxRow || column == 0 || column > kXlsMaxColumn ||
            length > in.size()) {
            return false;
        }
        cells.set(row, column, std::string(in.substr(0, length)));
        in.remove_prefix(length);
    }
    return true;
}

}  // namespace

// Both call readWithOrcus with the format's liborcus filter, which sets the order of checks.
std::optional<SheetError> readXlsx(const std::filesystem::path& path, const std::string& sheet,
                                   SheetCells& cells) {
    return readWithOrcus<orcus::orcus_xlsx>(path, sheet, cells);
}

std::optional<SheetError> readOds(const std::filesystem::path& path, const std::string& sheet,
                                  SheetCells& cells) {
    return readWithOrcus<orcus::orcus_ods>(path, sheet, cells);
}

// Checks the file, has a child process parse it, then unpacks the result into a local SheetCells.
std::optional<SheetError> readXls(const std::filesystem::path& path, const std::string& sheet,
                                  SheetCells& cells) {
    if (!readable(path)) {
        return readError(path);
    }
    // FreeXL writes outside its own buffers on some malformed files: it reads
    // in a child process, which hands the cells back.
    const auto packed =
        runInChild([&] { return xlsCells(path, sheet); }, kXlsOutputLimit, kXlsTimeLimit);
    // An absent or empty result from the child is a read error; a bare "N" means the file opened
    // but has no such sheet.
    if (!packed || packed->empty()) {
        return readError(path);
    }
    if (*packed == kXlsNoSheet) {
        return SheetError{"IDS_INVALIDFILE", path.string()};
    }
    SheetCells read;
    // Unpacked into a local SheetCells, so a malformed stream leaves the caller's cells untouched.
    if (!unpackCells(*packed, read)) {
        return readError(path);
    }
    cells = std::move(read);
    return std::nullopt;
}

// Byte order marks are tested before the UTF-8 check, and a UTF-8 one is stripped so it does not
// end up in the first cell. Example: "\xFF\xFEa\0" is taken as UTF-16LE and gives "a".
std::string csvTextToUtf8(const std::string& bytes) {
    const std::string_view text(bytes);
    if (text.starts_with("\xef\xbb\xbf")) {
        return std::string(text.substr(3));
    }
    if (text.starts_with("\xff\xfe")) {
        return convert("UTF-16LE", text.substr(2));
    }
    if (text.starts_with("\xfe\xff")) {
        return convert("UTF-16BE", text.substr(2));
    }
    if (isUtf8(text)) {
        return bytes;
    }
    // Only input that is not valid UTF-8 reaches this fallback conversion.
    return radioToUtf8(text);
}

// Reads the whole file, turns it into UTF-8 without carriage returns, then parses it with
// liborcus's CSV filter as a single unnamed sheet.
std::optional<SheetError> readCsv(const std::filesystem::path& path, SheetCells& cells) {
    if (!readable(path)) {
        return readError(path);
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return readError(path);
    }
    // Line ends as Windows writes them would leave a carriage return in
    // the last cell of every row.
    std::string text = csvTextToUtf8(bytes);
    std::erase(text, '\r');
    SheetCells read;
    // The empty sheet name makes the first sheet the filter appends the wanted one.
    CellFactory factory({}, read);
    try {
        orcus::orcus_csv filter(&factory);
        filter.read_stream(text);
    } catch (const std::exception& e) {
        return SheetError{"IDS_ERR_FILE_READ", path.string() + ": " + e.what()};
    }
    cells = std::move(read);
    return std::nullopt;
}

// libxlsxwriter writes to the temporary path, with each row and column of `cells` passed 0-based
// as indexed. Empty strings are skipped, and the loops stop at the first failed write.
std::optional<SheetError> writeXlsx(const std::filesystem::path& path, const std::string& sheet,
                                    const SheetCells& cells) {
    const std::filesystem::path temp = temporaryBeside(path);
    lxw_workbook* book = workbook_new(temp.string().c_str());
    if (book == nullptr) {
        return writeError(path);
    }
    lxw_worksheet* page = workbook_add_worksheet(book, sheet.c_str());
    bool ok = page != nullptr;
    for (std::size_t r = 0; ok && r < cells.rows.size(); ++r) {
        const auto& row = cells.rows[r];
        for (std::size_t c = 0; ok && c < row.size(); ++c) {
            if (!row[c].empty()) {
                ok = worksheet_write_string(page, static_cast<lxw_row_t>(r),
                                            static_cast<lxw_col_t>(c), row[c].c_str(),
                                            nullptr) == LXW_NO_ERROR;
            }
        }
    }
    // workbook_close is evaluated first, so the workbook is closed and freed even after a failed
    // write; it and every earlier write must all have succeeded.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    // On any failure the partial temporary file is removed and the target is left untouched.
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return writeError(path);
    }
    return replaceWith(temp, path);
}

// Pads every row to the widest row's width so that each line has the same number of separators: a
// row of three fields and a row of one give three fields per line, the short row padded with two
// empty ones.
std::optional<SheetError> writeCsv(const std::filesystem::path& path, const SheetCells& cells) {
    std::size_t columns = 0;
    for (const auto& row : cells.rows) {
        columns = std::max(columns, row.size());
    }
    // A UTF-8 byte order mark comes first, then each row ended by CRLF.
    std::string text = "\xef\xbb\xbf";
    for (const auto& row : cells.rows) {
        // Every row carries all its separators, so an empty row still counts
        // as a row for whatever reads the file.
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) {
                text += ',';
            }
            if (c < row.size()) {
                text += csv::field(row[c]);
            }
        }
        text += "\r\n";
    }
    return writeTextFile(path, text);
}

// Hands the bytes to writeFileSafely, whose false result becomes the write error for `path`.
std::optional<SheetError> writeTextFile(const std::filesystem::path& path, std::string_view text) {
    if (!writeFileSafely(
            path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
        return writeError(path);
    }
    return std::nullopt;
}

}  // namespace dmrcps::sheetio
