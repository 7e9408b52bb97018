/*
 * Registers the export, import and diff subcommands, which move a codeplug between its binary data
 * file and a YAML text. Texts are read by applying them over a base image: the --base data file
 * for import, or else textBase, the new image built from the run's settings and language. All
 * three commands bind their paths into one shared three-slot array. Slot 0 takes FILE, IN or A,
 * slot 1 takes OUT or B, and slot 2 takes --base. Every failure is reported through run.fail, and
 * diff also sets kExitFailure when the codeplugs differ.
 */
#include "cli/text_commands.h"

#include <CLI/CLI.hpp>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "document/cdmr_doc.h"
#include "document/data_file.h"
#include "exchange/text_document.h"
#include "exchange/text_form.h"
#include "image/text_encoding.h"
#include "resources/settings_file.h"

namespace dmrcps::cli {

namespace {

// The choice rests on the extension alone and is case-sensitive: "a.yaml" and "a.yml" are read as
// text, while "a.YAML" or any other name is loaded as a data file.
bool isText(const std::string& path) {
    const auto ext = std::filesystem::path(path).extension().string();
    return ext == ".yaml" || ext == ".yml";
}

// "-" reads all of standard input. Any other path must first be a regular file, so a directory or
// a missing path fails with a message rather than yielding an empty text. After run.fail has
// reported the error, nullopt tells the caller to stop.
std::optional<std::string> readText(CliRun& run, const std::string& path) {
    std::ostringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        run.fail("cannot read " + path + ": not a readable file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    text << in.rdbuf();
    if (!in) {
        run.fail("cannot read " + path);
        return std::nullopt;
    }
    return text.str();
}

// A data file, or a text applied over the new image; normalised as opening
// it in the application would.
std::optional<CodeplugImage> loadEither(CliRun& run, const std::string& path) {
    if (isText(path)) {
        const auto text = readText(run, path);
        if (!text) {
            return std::nullopt;
        }
        // A text given to diff is always applied over textBase, so it is compared as it would read
        // over a new image.
        TextImport result = importDocumentText(*text, textBase(run));
        if (result.error) {
            run.fail(path + ": " + escapeControls(result.error->describe()));
            return std::nullopt;
        }
        return *result.image;
    }
    CDMRDoc doc;
    const FileResult loaded = doc.load(path);
    if (!loaded) {
        run.fail(fileErrorText(loaded, run.lang()));
        return std::nullopt;
    }
    return doc.image();
}

}  // namespace

// Without settings, a SettingsFile opened on an empty path is passed instead, so the base still
// builds from the run's language.
CodeplugImage textBase(CliRun& run) {
    const AppSettings* settings = run.settings();
    return dmrcps::textBase(settings ? settings->settings() : SettingsFile(std::filesystem::path()),
                            run.lang());
}

// Every difference is printed before the result is returned. Each line goes through
// escapeControls, so control characters inside names cannot reach the terminal.
bool reportDifferences(CliRun& run, const CodeplugImage& expected, const CodeplugImage& actual) {
    const auto differences = compareImages(expected, actual);
    for (const FieldDifference& d : differences) {
        run.out << escapeControls(d.describe()) << '\n';
    }
    return differences.empty();
}

void addTextCommands(CLI::App& app, CliRun& run) {
    // The options bind to elements of this array by reference. The shared_ptr, captured by each
    // handler, keeps those elements alive after addTextCommands returns.
    auto paths = std::make_shared<std::array<std::string, 3>>();

    auto* exportCommand = app.add_subcommand("export", "Write a data file as readable text (YAML)");
    exportCommand->add_option("FILE", (*paths)[0], "The data file")->required();
    exportCommand->add_option("OUT", (*paths)[1], "The text file to write (- for standard output)")
        ->required();
    run.onRun(exportCommand, [&run, paths] {
        CDMRDoc doc;
        const FileResult loaded = doc.load((*paths)[0]);
        if (!loaded) {
            run.fail(fileErrorText(loaded, run.lang()));
            return;
        }
        // Export is given the same base that import uses when no --base is named.
        const std::string text = exportText(doc.image(), textBase(run));
        if ((*paths)[1] == "-") {
            run.out << text;
            return;
        }
        // The text's bytes are written raw; an OUT of "-" is sent to run.out and is never written
        // to a file.
        const FileResult saved = writeFileSafely(
            (*paths)[1],
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        if (!saved) {
            run.fail(fileErrorText(saved, run.lang()));
        }
    });

    auto* importCommand = app.add_subcommand(
        "import", "Make a data file from a text: applied over a base, then normalised");
    importCommand->add_option("IN", (*paths)[0], "The text file (- for standard input)")
        ->required();
    importCommand->add_option("OUT", (*paths)[1], "The data file to write")->required();
    importCommand->add_option("--base", (*paths)[2],
                              "The data file the text is applied over (default: a new image)");
    run.onRun(importCommand, [&run, paths] {
        const auto text = readText(run, (*paths)[0]);
        if (!text) {
            return;
        }
        CodeplugImage base;
        // A --base file is read with readDataFile. A failure there stops the command before the
        // text is applied or anything is written.
        if (!(*paths)[2].empty()) {
            const FileResult loaded = readDataFile((*paths)[2], base);
            if (!loaded) {
                run.fail(fileErrorText(loaded, run.lang()));
                return;
            }
        } else {
            base = textBase(run);
        }
        // The base is moved in. result.image is read only when result.error is empty.
        TextImport result = importDocumentText(*text, std::move(base));
        if (result.error) {
            run.fail((*paths)[0] + ": " + escapeControls(result.error->describe()));
            return;
        }
        const FileResult saved = writeDataFile((*paths)[1], *result.image);
        if (!saved) {
            run.fail(fileErrorText(saved, run.lang()));
        }
    });

    auto* diffCommand = app.add_subcommand(
        "diff", "List the field differences of two codeplugs (exit 1 when they differ)");
    diffCommand->add_option("A", (*paths)[0], "A data file or a text (.yaml)")->required();
    diffCommand->add_option("B", (*paths)[1], "A data file or a text (.yaml)")->required();
    run.onRun(diffCommand, [&run, paths] {
        const auto a = loadEither(run, (*paths)[0]);
        // B is loaded only when A succeeded, so a bad A yields a single failure message.
        const auto b = a ? loadEither(run, (*paths)[1]) : std::nullopt;
        if (!a || !b) {
            return;
        }
        // A is the expected image and B the actual one. Load failures have already set their
        // status through run.fail, so only a real difference sets the exit code here.
        if (!reportDifferences(run, *a, *b)) {
            run.exitCode = kExitFailure;
        }
    });
}

}  // namespace dmrcps::cli
