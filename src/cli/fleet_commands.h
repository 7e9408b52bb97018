#pragma once

namespace CLI {
class App;
}

namespace dmrcps::cli {

struct CliRun;

// fleet write and fleet read: one codeplug to many radios at once, each with
// its own radio ID and alias, and every radio read back into a file of its
// own.
void addFleetCommands(CLI::App& app, CliRun& run);

// detect --all: every radio connected on USB, with its place, identity,
// model and serial number.
void detectAllRadios(CliRun& run);

}  // namespace dmrcps::cli
