/*
 * Helpers for CLI tests that call runCli inside the test process. cli puts the program name and a
 * --data-dir pointing at the source data folder in front of the given arguments, and returns the
 * exit code with both captured streams. load reads a data file into an image.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "document/data_file.h"
#include "test_support.h"

// Running dmrcps-cli in the test process, with the source tree's data folder.
namespace dmrcps::cli {

struct Ran {
    int code;
    std::string out;
    std::string err;
};

inline Ran cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"dmrcps-cli", "--data-dir", test::sourceDataDir().string()});
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// A failed read is recorded as a nonfatal failure, and the image is still returned.
inline CodeplugImage load(const std::filesystem::path& path) {
    CodeplugImage image;
    EXPECT_TRUE(readDataFile(path, image));
    return image;
}

}  // namespace dmrcps::cli
