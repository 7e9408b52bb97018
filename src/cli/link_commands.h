#pragma once

namespace CLI {
class App;
}

namespace dmrcps::cli {

struct CliRun;

// detect, read, write and sim: the commands that talk to a radio (or to the
// virtual radio). Each takes --link (usb, tcp:HOST:PORT, sim[:IMAGE]).
void addLinkCommands(CLI::App& app, CliRun& run);

}  // namespace dmrcps::cli
