#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/contact_sheet.h"

// Reading and writing one worksheet of cells in the file formats the contact
// exchange knows. Text is UTF-8 on both sides.
namespace dmrcps::sheetio {

// The worksheet named `sheet` of an .xlsx or .ods file (liborcus), or of an
// .xls file (FreeXL); a .csv file is its only sheet (liborcus, after its
// text is made UTF-8 whatever its encoding).
std::optional<SheetError> readXlsx(const std::filesystem::path& path, const std::string& sheet,
                                   SheetCells& cells);
std::optional<SheetError> readOds(const std::filesystem::path& path, const std::string& sheet,
                                  SheetCells& cells);
std::optional<SheetError> readXls(const std::filesystem::path& path, const std::string& sheet,
                                  SheetCells& cells);
std::optional<SheetError> readCsv(const std::filesystem::path& path, SheetCells& cells);

// The text of a .csv file as UTF-8: a UTF-8 or UTF-16 byte order mark is
// honoured, text that is not UTF-8 is taken as GB18030.
std::string csvTextToUtf8(const std::string& bytes);

// Every cell written as text into worksheet `sheet` of an .xlsx file, or as
// a UTF-8 .csv file (with byte order mark, so spreadsheet applications see
// the Chinese texts). The target is replaced only once the new file is
// complete.
std::optional<SheetError> writeXlsx(const std::filesystem::path& path, const std::string& sheet,
                                    const SheetCells& cells);
std::optional<SheetError> writeCsv(const std::filesystem::path& path, const SheetCells& cells);

// `text` as the whole content of a file, written beside it first and renamed
// over it once complete ("IDS_ERR_FILE_WRITE" on failure).
std::optional<SheetError> writeTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace dmrcps::sheetio
