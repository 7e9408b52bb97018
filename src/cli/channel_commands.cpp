/*
 * Registers the channels import and channels export subcommands. CLI11 writes each option through
 * a reference when runCli parses later, after this function has returned. So every bound value
 * lives on the heap behind a shared_ptr that the run lambda also holds. Import loads the data
 * file, merges the CSV rows through importChirpFile, reports each taken and skipped line, then
 * saves. Export loads the file and writes its analog channels to the CSV file.
 */
#include "cli/channel_commands.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "document/cdmr_doc.h"
#include "exchange/chirp_csv.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps::cli {

void addChannelCommands(CLI::App& app, CliRun& run) {
    auto* channels = app.add_subcommand(
        "channels", "Import or export analog channels as CSV in the common channel layout");
    // Exactly one of import or export must follow channels, or parsing fails.
    channels->require_subcommand(1);

    auto* importCmd = channels->add_subcommand(
        "import",
        "Add the channels of a CSV file (columns Location, Name, Frequency, Duplex, Offset, Tone, "
        "rToneFreq, cToneFreq, DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep, Skip, "
        "Power, Comment) to a data file");
    auto data = std::make_shared<std::string>();
    auto in = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    auto options = std::make_shared<ChannelImportOptions>();
    importCmd->add_option("FILE", *data, "The data file (.data)")->required();
    importCmd->add_option("IN", *in, "The CSV file to read")->required();
    importCmd->add_option("-o,--output", *out,
                          "Write the result here instead of over FILE (.data is appended)");
    // CLI::PositiveNumber rejects zero and negative values; only the help text states the upper
    // limit.
    importCmd
        ->add_option("--from", options->from,
                     "Replace channels from this number on instead of appending (at most the "
                     "number after the last channel)")
        ->check(CLI::PositiveNumber);
    // capture_default_str makes the help show the value that options->scanList already holds.
    importCmd
        ->add_option("--scan-list", options->scanList,
                     "The scan list that rows without Skip \"S\" join; 0 leaves the scan lists "
                     "alone")
        ->capture_default_str();
    // run is captured by reference, so the CliRun must outlive parsing and running; runCli ensures
    // this by owning it for both.
    run.onRun(importCmd, [&run, data, in, out, options] {
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *data)) {
            return;
        }
        const ChannelImport result =
            importChirpFile(doc.image(), doc.bandLimits(), run.lang(), *in, *options);
        // An import error stops the command before any save, so the data file is left unchanged.
        if (result.error) {
            run.fail(sheetErrorText(*result.error, run.lang()));
            return;
        }
        run.out << "taken " << result.taken.size() << ", skipped " << result.skippedCount << '\n';
        for (const ImportedChannel& ch : result.taken) {
            // ch.index is zero-based and one is added for display, so index 0 prints as channel 1.
            // Names pass through escapeControls, so control bytes from the CSV are not written
            // raw.
            run.out << "line " << ch.line << ": channel " << ch.index + 1 << " "
                    << escapeControls(ch.name) << '\n';
            for (const LineNote& note : ch.notes) {
                run.out << "  " << lineNoteText(note, run.lang()) << '\n';
            }
        }
        for (const LineNote& note : result.skipped) {
            run.out << "skipped " << lineNoteText(note, run.lang()) << '\n';
        }
        // skipped holds notes for only some of the skipped lines, and the rest are given as a
        // count. For example, 250 skipped lines with 200 notes prints "50 more skipped lines not
        // listed".
        if (result.skippedCount > result.skipped.size()) {
            run.out << (result.skippedCount - result.skipped.size())
                    << " more skipped lines not listed\n";
        }
        // Without -o the result overwrites the data file that was read.
        saveOrFail(run, doc, out->empty() ? *data : *out);
    });

    auto* exportCmd = channels->add_subcommand(
        "export", "Write the analog channels of a data file to a CSV file");
    auto exportData = std::make_shared<std::string>();
    auto exportOut = std::make_shared<std::string>();
    exportCmd->add_option("FILE", *exportData, "The data file (.data)")->required();
    exportCmd->add_option("OUT", *exportOut, "The CSV file to write")->required();
    run.onRun(exportCmd, [&run, exportData, exportOut] {
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *exportData)) {
            return;
        }
        std::size_t written = 0;
        // A returned error aborts with its localised text; otherwise written holds the number of
        // channels exported.
        if (const auto error = exportChirpFile(doc.image(), *exportOut, &written)) {
            run.fail(sheetErrorText(*error, run.lang()));
            return;
        }
        run.out << "exported " << written << " analog channels to " << *exportOut << '\n';
    });
}

}  // namespace dmrcps::cli
