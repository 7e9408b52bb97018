#include "cli/contact_commands.h"

#include <CLI/CLI.hpp>

#include <ctime>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "exchange/contact_sheet.h"
#include "resources/language.h"

namespace dmrcps::cli {
namespace {

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string errorText(const SheetError& error, LangReader& lang) {
    std::string text = langText(lang, error.messageKey);
    if (text.empty()) {
        text = error.messageKey;
    }
    return error.detail.empty() ? text : text + " " + error.detail;
}

bool loadOrFail(CliRun& run, CDMRDoc& doc, const std::string& path) {
    const FileResult loaded = doc.load(path);
    if (!loaded) {
        run.fail(fileErrorText(loaded, run.lang()));
        return false;
    }
    return true;
}

}  // namespace

void addContactCommands(CLI::App& app, CliRun& run) {
    auto* contacts = app.add_subcommand("contacts", "Export or import the DMR contacts");
    contacts->require_subcommand(1);

    auto* exportCmd = contacts->add_subcommand(
        "export", "Write the contacts of a data file to a spreadsheet (.xlsx or .csv)");
    auto exportData = std::make_shared<std::string>();
    auto exportOut = std::make_shared<std::string>();
    exportCmd->add_option("FILE", *exportData, "The data file (.data)")->required();
    exportCmd->add_option("OUT", *exportOut, "The spreadsheet to write (.xlsx or .csv)")
        ->required();
    run.onRun(exportCmd, [&run, exportData, exportOut] {
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *exportData)) {
            return;
        }
        if (const auto error =
                exportContacts(doc.image(), run.lang(), *exportOut, localTimeText())) {
            run.fail(errorText(*error, run.lang()));
            return;
        }
        run.out << "exported " << ContactTable(doc.image()).count() << " contacts to " << *exportOut
                << '\n';
    });

    auto* importCmd = contacts->add_subcommand(
        "import",
        "Replace the contacts of a data file by a spreadsheet's (.xlsx, .xls, .ods or .csv)");
    auto importData = std::make_shared<std::string>();
    auto importIn = std::make_shared<std::string>();
    auto importOut = std::make_shared<std::string>();
    auto verbose = std::make_shared<bool>(false);
    importCmd->add_option("FILE", *importData, "The data file (.data)")->required();
    importCmd->add_option("IN", *importIn, "The spreadsheet to read")->required();
    importCmd->add_option("-o,--output", *importOut,
                          "Write the result here instead of over FILE (.data is appended)");
    importCmd->add_flag("-v,--verbose", *verbose, "Say why each skipped row was skipped");
    run.onRun(importCmd, [&run, importData, importIn, importOut, verbose] {
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *importData)) {
            return;
        }
        const ContactImport result = importContacts(doc.image(), run.lang(), *importIn);
        if (result.error) {
            run.fail(errorText(*result.error, run.lang()));
            return;
        }
        run.out << "taken " << result.taken << ", skipped " << result.skipped.size()
                << ", references re-pointed " << result.repointed << ", cleared " << result.cleared
                << '\n';
        if (*verbose) {
            for (const SkippedRow& row : result.skipped) {
                std::string reason = langText(run.lang(), row.reasonKey);
                run.out << "row " << row.row << ": " << (reason.empty() ? row.reasonKey : reason)
                        << '\n';
            }
        }
        const std::string target = importOut->empty() ? *importData : *importOut;
        const FileResult saved = doc.save(target, localToday());
        if (!saved) {
            run.fail(fileErrorText(saved, run.lang()));
            return;
        }
        run.out << "saved " << doc.path().string() << '\n';
    });
}

}  // namespace dmrcps::cli
