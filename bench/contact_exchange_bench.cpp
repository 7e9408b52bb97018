// The contact exchange over a full contact table (800 contacts): exporting
// to .xlsx and .csv, and importing each back (reading the file, the row
// rules, the re-pointing of every reference). Each should stay under 100 ms.
// Also the contact grid opening over the full table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "editors/contact_list_model.h"
#include "exchange/contact_sheet.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// Each benchmark builds its own full table, instead of sharing one static instance. It holds a
// document with every contact in use, named and given a call type and ID, every channel pointing
// at a contact, and a temporary folder for the exported files.
struct FullContacts {
    LangReader lang;
    CDMRDoc doc;
    std::filesystem::path folder;

    FullContacts() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        const ContactTable contacts(image);
        for (std::size_t k = 0; k < contacts.capacity(); ++k) {
            contacts.setInUse(k, true);
            const ContactRecord c = contacts.at(k);
            c.setName("Contact " + std::to_string(k + 1), lang);
            c.setCallType(k % 3 == 0 ? kCallTypePrivate : kCallTypeGroup);
            // Contact k gets ID 1000 + k, and every third contact, starting at k = 0, is a private
            // call.
            c.setCallId(static_cast<std::uint32_t>(1000 + k));
        }
        recountContacts(image);
        const ChannelTable channels(image);
        // All channels are taken into use. Channel i refers to contact 1 + i % 800, so the
        // references start at 1 and wrap: channel 800 refers to contact 1 again.
        channels.setCount(channels.capacity());
        for (std::size_t i = 0; i < channels.capacity(); ++i) {
            channels.at(i).setContact(static_cast<unsigned>(1 + i % 800));
        }
        // The folder name is fixed under the temp directory. create_directories leaves an existing
        // folder as it is.
        folder = std::filesystem::temp_directory_path() / "dmrcps-contact-bench";
        std::filesystem::create_directories(folder);
    }
    ~FullContacts() {
        // The error_code overload is used so that a failed removal in the destructor does not
        // throw.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Every iteration writes the whole table to the same path, overwriting the previous file. The
// timestamp is a fixed string, so each run produces the same content.
void exportTo(benchmark::State& state, const char* name) {
    FullContacts full;
    const auto path = full.folder / name;
    for (auto _ : state) {
        const auto error = exportContacts(full.doc.image(), full.lang, path, "2026-01-01 00:00:00");
        benchmark::DoNotOptimize(error);
    }
}

void importFrom(benchmark::State& state, const char* name) {
    FullContacts full;
    const auto path = full.folder / name;
    // Exporting once, before the timed loop, makes sure the file exists before the first import
    // reads it.
    exportContacts(full.doc.image(), full.lang, path, "2026-01-01 00:00:00");
    for (auto _ : state) {
        // The image is a separate object in each iteration, so every import starts from the
        // unchanged document and not from the result of the previous import.
        CodeplugImage image = full.doc.image();
        const ContactImport result = importContacts(image, full.lang, path);
        // 800 is the number of contacts the fixture filled. A shortfall marks the run as errored,
        // but the loop still runs to its end.
        if (result.taken != 800) {
            state.SkipWithError("not every contact was imported");
        }
    }
}

// The export pair and the import pair differ only in the file name's extension.
void BM_ContactExportXlsx(benchmark::State& state) {
    exportTo(state, "contacts.xlsx");
}
void BM_ContactExportCsv(benchmark::State& state) {
    exportTo(state, "contacts.csv");
}
void BM_ContactImportXlsx(benchmark::State& state) {
    importFrom(state, "contacts.xlsx");
}
void BM_ContactImportCsv(benchmark::State& state) {
    importFrom(state, "contacts.csv");
}

void BM_ContactGridOpen(benchmark::State& state) {
    FullContacts full;
    // A new model is built in each iteration, so each one pays the full cost of opening the grid.
    for (auto _ : state) {
        ContactListModel model(full.doc, full.lang);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

BENCHMARK(BM_ContactExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactImportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactGridOpen)->Unit(benchmark::kMillisecond);

}  // namespace
