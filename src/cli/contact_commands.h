#pragma once

namespace CLI {
class App;
}

namespace dmrcps::cli {

struct CliRun;

// contacts export and contacts import: the contact list of a data file to
// and from spreadsheet files (.xlsx, .xls, .ods, .csv).
void addContactCommands(CLI::App& app, CliRun& run);

}  // namespace dmrcps::cli
