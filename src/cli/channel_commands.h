#pragma once

namespace CLI {
class App;
}

namespace dmrcps::cli {

struct CliRun;

// channels import and channels export: analog channels to and from CSV files
// in the common channel exchange layout.
void addChannelCommands(CLI::App& app, CliRun& run);

}  // namespace dmrcps::cli
