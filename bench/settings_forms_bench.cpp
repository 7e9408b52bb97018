// The radio settings forms over a full image (1024 channels, 800 contacts,
// 250 zones, 16 GPS systems): what each window computes when it opens. A
// frame of the screen is 16 ms; each must fit well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "editors/accessories_model.h"
#include "editors/key_model.h"
#include "editors/menu_alert_model.h"
#include "editors/network_model.h"
#include "editors/parameter_model.h"
#include "editors/safety_model.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The shared document for this file: every channel named with types alternating 0 and 1, every
// contact private, the zone count at capacity, the GPS table filled and every one-touch call
// naming a contact.
struct FullSettingsDocument {
    LangReader lang;
    CDMRDoc doc;

    FullSettingsDocument() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        const ChannelTable table(image);
        // Records are reset under a count of 1 and the count raised to capacity afterwards, before
        // the naming loop.
        table.setCount(1);
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            resetChannelAtULow(image, i, doc.bandLimits(), lang);
        }
        table.setCount(table.capacity());
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            table.at(i).setName("Channel " + std::to_string(i + 1), lang);
            table.at(i).setChannelType(static_cast<unsigned>(i % 2));
        }
        const ContactTable contacts(image);
        for (std::size_t k = 0; k < contacts.capacity(); ++k) {
            contacts.setInUse(k, true);
            contacts.at(k).setName("Contact " + std::to_string(k + 1), lang);
            contacts.at(k).setCallType(kCallTypePrivate);
        }
        // Call-type counts and order tables are rebuilt once, after all contacts are set and
        // before normalise.
        contacts.recountCallTypes();
        contacts.rebuildOrderTables();
        // Only the zone count is raised; the zones themselves are neither reset nor named.
        ZoneTable(image).setCount(ZoneTable::capacity());
        // addGpsRecord is called until it returns false, filling the GPS table.
        while (addGpsRecord(image, lang)) {
        }
        // Every one-touch call names a contact.
        for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
            OneTouchTable(image).at(r).setCallMode(1);
            // Row r names contact 100 * r + 1: row 0 names 1, row 1 names 101.
            OneTouchTable(image).at(r).setContact(static_cast<unsigned>(100 * r + 1));
        }
        doc.normalise();
    }
};

// Built on the first call and reused, so every later call returns the same document.
FullSettingsDocument& full() {
    static FullSettingsDocument document;
    return document;
}

// The model is constructed once, outside the loop, so only load() is timed; each registration
// below instantiates this for one settings form.
template <typename Model>
void BM_SettingsFormLoad(benchmark::State& state) {
    Model model(full().doc, full().lang);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.load());
    }
}
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, ParameterModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, KeyModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, MenuModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, AlertModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, AccessoriesModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, NetworkModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, LoneWorkerModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SettingsFormLoad, ManDownModel)->Unit(benchmark::kMicrosecond);

// The one-touch tables: fifteen contact lists of 800 names each.
void BM_KeyOneTouchLoad(benchmark::State& state) {
    KeyModel model(full().doc, full().lang);
    for (auto _ : state) {
        // loadOneTouch is timed on its own, apart from the KeyModel load measured above.
        benchmark::DoNotOptimize(model.loadOneTouch());
    }
}
BENCHMARK(BM_KeyOneTouchLoad)->Unit(benchmark::kMicrosecond);

// The GPS window also lists its entries.
void BM_GpsEntries(benchmark::State& state) {
    AccessoriesModel model(full().doc, full().lang);
    for (auto _ : state) {
        // Only entries() is timed here; the AccessoriesModel load is measured by the template
        // above.
        benchmark::DoNotOptimize(model.entries());
    }
}
BENCHMARK(BM_GpsEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
