/*
 * Runs the command-line interface on the process arguments, writing to stdout and stderr.
 */
#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
    return dmrcps::cli::runCli(argc, argv, std::cout, std::cerr);
}
