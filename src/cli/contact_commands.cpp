/*
 * Registers the contacts group and its export, import and import-db children. Each child binds its
 * arguments to values held by shared_ptr, so the action given to run.onRun still finds them after
 * this function returns, once CLI11 has filled them. Every action loads the data file through
 * loadOrFail, works on doc.image(), stops at the first error through run.fail, and prints its
 * counts on run.out. Both import actions then save the document, over FILE unless -o names another
 * file.
 */
#include "cli/contact_commands.h"

#include <CLI/CLI.hpp>

#include <ctime>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "exchange/contact_sheet.h"
#include "exchange/user_database.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps::cli {
namespace {

// The current local time as "YYYY-MM-DD HH:MM:SS" (19 characters plus the terminating NUL, well
// inside the 32-byte buffer), passed to exportContacts as its time text; localtime_r is the POSIX
// re-entrant form.
std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

void addContactCommands(CLI::App& app, CliRun& run) {
    auto* contacts = app.add_subcommand("contacts", "Export or import the DMR contacts");
    // Exactly one of export, import or import-db must follow; "contacts" alone is a usage error.
    contacts->require_subcommand(1);

    auto* exportCmd = contacts->add_subcommand(
        "export", "Write the contacts of a data file to a spreadsheet (.xlsx or .csv)");
    // The option binds to the pointed-to string while the lambda holds the pointer by value, so
    // the storage outlives this function; a local captured by reference would dangle by the time
    // runActions calls the action.
    auto exportData = std::make_shared<std::string>();
    auto exportOut = std::make_shared<std::string>();
    exportCmd->add_option("FILE", *exportData, "The data file (.data)")->required();
    exportCmd->add_option("OUT", *exportOut, "The spreadsheet to write (.xlsx or .csv)")
        ->required();
    // `run` is captured by reference, so it must outlive both parsing and runActions.
    run.onRun(exportCmd, [&run, exportData, exportOut] {
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *exportData)) {
            return;
        }
        // An empty optional means the export succeeded; otherwise the error becomes the one
        // failure line.
        if (const auto error =
                exportContacts(doc.image(), run.lang(), *exportOut, localTimeText())) {
            run.fail(sheetErrorText(*error, run.lang()));
            return;
        }
        // The count is taken again from the image, so it is the number of contacts the loaded file
        // holds.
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
        // The result is checked for an error before anything is printed or saved, so a failed
        // import leaves FILE untouched.
        const ContactImport result = importContacts(doc.image(), run.lang(), *importIn);
        if (result.error) {
            run.fail(sheetErrorText(*result.error, run.lang()));
            return;
        }
        run.out << "taken " << result.taken << ", skipped " << result.skipped.size()
                << ", references re-pointed " << result.repointed << ", cleared " << result.cleared
                << '\n';
        if (*verbose) {
            for (const SkippedRow& row : result.skipped) {
                // langText gives an empty text when the language has no entry, and the raw key is
                // printed in its place.
                std::string reason = langText(run.lang(), row.reasonKey);
                run.out << "row " << row.row << ": " << (reason.empty() ? row.reasonKey : reason)
                        << '\n';
            }
        }
        // An empty -o means the result replaces FILE. The line printed after saving is doc.path(),
        // not `target`, because the help text says .data may be appended.
        const std::string target = importOut->empty() ? *importData : *importOut;
        const FileResult saved = doc.save(target, localToday());
        if (!saved) {
            run.fail(fileErrorText(saved, run.lang()));
            return;
        }
        run.out << "saved " << doc.path().string() << '\n';
    });

    auto* dbCmd = contacts->add_subcommand(
        "import-db",
        "Add private contacts from a DMR user database CSV file (RADIO_ID, CALLSIGN, FIRST_NAME, "
        "LAST_NAME, CITY, STATE, COUNTRY, REMARKS) to the free contact slots");
    auto dbData = std::make_shared<std::string>();
    auto dbIn = std::make_shared<std::string>();
    auto dbOut = std::make_shared<std::string>();
    auto countries = std::make_shared<std::vector<std::string>>();
    auto prefixes = std::make_shared<std::vector<std::string>>();
    auto ids = std::make_shared<std::vector<std::string>>();
    auto limit = std::make_shared<std::size_t>(0);
    // The default starts as the text of CallsignFirst; capture_default_str shows it in the help.
    auto nameForm = std::make_shared<std::string>(nameFormText(ContactNameForm::CallsignFirst));
    dbCmd->add_option("FILE", *dbData, "The data file (.data)")->required();
    dbCmd->add_option("USERS", *dbIn, "The user database CSV file")->required();
    dbCmd->add_option("--country", *countries,
                      "Only rows of these countries (whole name, any case; repeat or separate "
                      "by commas)");
    dbCmd->add_option("--prefix", *prefixes,
                      "Only callsigns starting with one of these (repeat or separate by commas)");
    dbCmd->add_option("--ids", *ids,
                      "Only IDs in a range A-B or starting with the given digits (repeat or "
                      "separate by commas)");
    // PositiveNumber rejects 0, so a limit of 0 can only mean the option was not given.
    dbCmd->add_option("--limit", *limit, "At most this many contacts (default: the free slots)")
        ->check(CLI::PositiveNumber);
    dbCmd
        ->add_option("--name-form", *nameForm,
                     "How the 16-byte name is made: \"CALLSIGN\", \"CALLSIGN FIRST\", \"FIRST "
                     "LAST\" or \"CALLSIGN FIRST LAST\"")
        ->capture_default_str()
        ->check([](const std::string& text) {
            // CLI11 treats an empty string as a pass and any other string as the error message.
            return nameFormOf(text) ? std::string() : "not a name form: " + text;
        });
    dbCmd->add_option("-o,--output", *dbOut,
                      "Write the result here instead of over FILE (.data is appended)");
    // The filter is built before the data file is loaded, so a bad --ids value fails without
    // reading anything.
    run.onRun(dbCmd, [&run, dbData, dbIn, dbOut, countries, prefixes, ids, limit, nameForm] {
        UserFilter filter;
        // Each value may itself list several names: "--country Germany,France --country Spain"
        // yields three entries.
        for (const std::string& c : *countries) {
            for (std::string& one : splitList(c)) {
                filter.countries.push_back(std::move(one));
            }
        }
        for (const std::string& p : *prefixes) {
            for (std::string& one : splitList(p)) {
                filter.prefixes.push_back(std::move(one));
            }
        }
        for (const std::string& i : *ids) {
            std::string bad;
            // The first bad --ids value stops the command; `bad` holds the part that could not be
            // read.
            if (!addIdFilters(i, filter, &bad)) {
                run.fail(langText(run.lang(), "IDS_USERDB_BAD_IDS") + " " + bad);
                return;
            }
        }
        // Without --limit, filter.limit keeps its own default, which the help text gives as the
        // free slots.
        if (*limit > 0) {
            filter.limit = *limit;
        }
        // The check above already turned away unknown forms; value_or only unwraps the optional.
        filter.nameForm = nameFormOf(*nameForm).value_or(ContactNameForm::CallsignFirst);
        CDMRDoc doc;
        if (!loadOrFail(run, doc, *dbData)) {
            return;
        }
        const UserImport result = importUserDatabaseFile(doc.image(), run.lang(), *dbIn, filter);
        if (result.error) {
            run.fail(sheetErrorText(*result.error, run.lang()));
            return;
        }
        run.out << "rows " << result.rows << ", taken " << result.taken.size() << ", skipped "
                << result.skippedCount << ", not matching " << result.unmatched
                << ", over the limit " << result.overLimit << '\n';
        // Slots are counted from 0 and printed from 1; the name goes through escapeControls before
        // it reaches the terminal.
        for (const ImportedContact& c : result.taken) {
            run.out << "line " << c.line << ": contact " << c.slot + 1 << " ID " << c.id << " "
                    << escapeControls(c.name) << '\n';
        }
        for (const LineNote& note : result.skipped) {
            run.out << "skipped " << lineNoteText(note, run.lang()) << '\n';
        }
        // The skipped list can be shorter than skippedCount: with 120 skipped and 100 listed, this
        // prints "20 more skipped lines not listed".
        if (result.skippedCount > result.skipped.size()) {
            run.out << (result.skippedCount - result.skipped.size())
                    << " more skipped lines not listed\n";
        }
        // saveOrFail prints where it saved or reports the failure itself.
        saveOrFail(run, doc, dbOut->empty() ? *dbData : *dbOut);
    });
}

}  // namespace dmrcps::cli
