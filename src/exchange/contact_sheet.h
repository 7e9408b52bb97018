#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"
#include "resources/lang_reader.h"

// The contact list as a spreadsheet: worksheet "1", the title in row 1
// (column 3), the creation time in row 3, the column titles in row 5 and
// contact slot k in row 6 + k (free slots leave their row empty). Export
// writes .xlsx or .csv; import reads .xlsx, .ods, .xls and .csv. No
// spreadsheet application is involved.
namespace dmrcps {

enum class SheetFormat { Xlsx, Xls, Ods, Csv, Unknown };

// By the file name's extension, in any case ("LIST.XLSX" is Xlsx).
SheetFormat sheetFormatOf(const std::filesystem::path& path);

// The cells of one worksheet as text (UTF-8), rows[r][c] for row r + 1 and
// column c + 1. A number cell reads as "%.0f"; other cells are empty.
struct SheetCells {
    std::vector<std::vector<std::string>> rows;

    const std::string& at(std::size_t row, std::size_t column) const;  // 1-based; "" outside
    void set(std::size_t row, std::size_t column, std::string text);   // 1-based
};

// What went wrong, as a language key and the file it concerns.
struct SheetError {
    std::string messageKey;  // "IDS_ERR_FILE_READ", "IDS_INVALIDFILE", ...
    std::string detail;      // the file name, or what the library said
};

// The sheet an export writes. `createdAt` is the local time
// "%Y-%m-%d %H:%M:%S".
SheetCells contactSheet(CodeplugImage& image, LangReader& lang, std::string_view createdAt);

// Writes the contact sheet; an existing file is replaced only once the new
// one is complete. Fails with "IDS_FileNameError" for an extension other
// than .xlsx or .csv.
std::optional<SheetError> exportContacts(CodeplugImage& image, LangReader& lang,
                                         const std::filesystem::path& path,
                                         std::string_view createdAt);

// Reads worksheet "1" of a spreadsheet file (a .csv has only the one).
// Fails with "IDS_ERR_FILE_READ" for a missing or unreadable file,
// "IDS_INVALIDFILE" for one without worksheet "1" and "IDS_FileNameError"
// for an extension the import does not read.
std::optional<SheetError> readContactSheet(const std::filesystem::path& path, SheetCells& cells);

// Why a row of the sheet was not taken (language keys).
struct SkippedRow {
    std::size_t row = 0;  // 1-based sheet row
    std::string reasonKey;
};

struct ContactImport {
    std::optional<SheetError> error;  // then nothing changed
    std::size_t taken = 0;
    std::vector<SkippedRow> skipped;
    std::size_t repointed = 0;  // references moved to the re-imported contact
    std::size_t cleared = 0;    // references whose contact is gone
};

// Replaces every contact by the rows of `cells` (row 5 must carry the
// column titles of "DMRContact_List"). Rows without a name, with an ID or
// call type that is not valid, or repeating a call type and ID already
// taken are skipped; at most 800 are taken, into slots 0, 1, 2, ... Then
// every reference to a contact (channel transmit contacts, RX group members,
// one-touch keys) names the imported contact with the same call type and ID,
// or none when there is no such contact, and the upkeep of the tables that
// depend on contacts runs.
ContactImport importContactSheet(CodeplugImage& image, LangReader& lang, const SheetCells& cells);

// readContactSheet then importContactSheet; nothing changes on a failure.
ContactImport importContacts(CodeplugImage& image, LangReader& lang,
                             const std::filesystem::path& path);

// The default export file name, "<IDS_DMRCONTACT>-%Y%m%d%H%M%S.xlsx", from
// the local time `stamp` ("%Y%m%d%H%M%S").
std::string defaultExportName(LangReader& lang, std::string_view stamp);

}  // namespace dmrcps
