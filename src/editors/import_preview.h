#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/chirp_csv.h"
#include "exchange/user_database.h"
#include "resources/lang_reader.h"

// What an import would take and skip, as the preview before the user
// confirms shows it: a summary line and one row per entry taken or line
// skipped. Texts are UTF-8 from the language file.
namespace dmrcps {

struct PreviewRow {
    std::string line;    // the file's line number
    std::string entry;   // "12: Name" of what the line became; empty when skipped
    std::string result;  // "taken", notes, or "skipped: reason (detail)"
    bool skipped = false;
};

struct ImportPreview {
    std::string summary;
    std::vector<PreviewRow> rows;
    std::string more;  // how many skipped lines are not listed; empty when none
    bool canImport = false;
};

// "%1", "%2", ... of `text` replaced by the arguments.
std::string fillArguments(std::string_view text, const std::vector<std::string>& arguments);

// A refused import shows its message and allows nothing.
ImportPreview channelImportPreview(const ChannelImport& result, LangReader& lang);
ImportPreview contactImportPreview(const UserImport& result, LangReader& lang);

}  // namespace dmrcps
