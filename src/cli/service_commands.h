#pragma once

namespace CLI {
class App;
}

namespace dmrcps::cli {

struct CliRun;

// upgrade, clock, embedded, alignment and test-item: the service procedures.
// Each takes --link (usb, tcp:HOST:PORT, sim[:IMAGE]).
void addServiceCommands(CLI::App& app, CliRun& run);

}  // namespace dmrcps::cli
