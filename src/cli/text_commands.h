#pragma once

#include "cli/commands.h"
#include "image/codeplug_image.h"

namespace dmrcps::cli {

// export, import and diff: the codeplug as text.
void addTextCommands(CLI::App& app, CliRun& run);

// The image a text is applied over when no other is named: a new
// document's, dated on a fixed day so that a text reads the same whatever
// day it is written or read.
CodeplugImage textBase(CliRun& run);

// Prints every difference from `expected` to `actual`, one a line; false when
// there is any.
bool reportDifferences(CliRun& run, const CodeplugImage& expected, const CodeplugImage& actual);

}  // namespace dmrcps::cli
