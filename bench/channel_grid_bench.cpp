// The channel list over a full image (1024 channels): opening the grid (the
// channel rules over every channel, the page count, the rows of the first
// page) and turning its pages; and the channel editor filling its form. A
// frame of the screen is 16 ms; each of these must fit well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/rx_groups.h"
#include "document/cdmr_doc.h"
#include "editors/channel_editor_model.h"
#include "editors/channel_list_model.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

struct FullDocument {
    LangReader lang;
    CDMRDoc doc;

    FullDocument() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        while (addRxGroupRecord(image, lang)) {
        }
        const ChannelTable table(image);
        // Reset under a count of 1 (each default name then looks at one
        // channel), then name every channel.
        table.setCount(1);
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            resetChannelAtULow(image, i, doc.bandLimits(), lang);
        }
        table.setCount(table.capacity());
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            const ChannelRecord ch = table.at(i);
            ch.setName("Channel " + std::to_string(i + 1), lang);
            ch.setRxFrequency("438." + std::to_string(10000 + 25 * i));
            ch.setTxFrequency(i % 3 == 0 ? "430.00000" : ch.rxFrequency());
            ch.setChannelType(static_cast<unsigned>(i % 2));
            ch.setRxOnly(i % 7 == 0);
            ch.setRxGroupList(static_cast<unsigned>(i % 33));
            ch.setContact(static_cast<unsigned>(1 + i % 800));
        }
        const ContactTable contacts(image);
        for (std::size_t k = 0; k < contacts.capacity(); ++k) {
            contacts.at(k).setName("Contact " + std::to_string(k + 1), lang);
        }
        recountContacts(image);
        doc.normalise();
    }
};

FullDocument& fullDocument() {
    static FullDocument full;
    return full;
}

void BM_ChannelGridOpen(benchmark::State& state) {
    FullDocument& full = fullDocument();
    for (auto _ : state) {
        ChannelListModel model(full.doc, full.lang);
        benchmark::DoNotOptimize(model.cellText(0, ChannelListModel::kName));
    }
}
BENCHMARK(BM_ChannelGridOpen)->Unit(benchmark::kMicrosecond);

void BM_ChannelGridPageChange(benchmark::State& state) {
    FullDocument& full = fullDocument();
    ChannelListModel model(full.doc, full.lang);
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % model.pageCount();
        model.setPage(page);
        benchmark::DoNotOptimize(model.cellText(model.rowCount() - 1, ChannelListModel::kType));
    }
}
BENCHMARK(BM_ChannelGridPageChange)->Unit(benchmark::kMicrosecond);

// What the grid does after an edit: the channel rules and the page again.
void BM_ChannelGridRefresh(benchmark::State& state) {
    FullDocument& full = fullDocument();
    ChannelListModel model(full.doc, full.lang);
    model.setPage(20);
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ChannelGridRefresh)->Unit(benchmark::kMicrosecond);

// The editor's form with 1024 channels in its selector and 800 contacts.
void BM_ChannelEditorLoad(benchmark::State& state) {
    FullDocument& full = fullDocument();
    ChannelEditorModel model(full.doc, full.lang);
    model.setIndex(501);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.load());
    }
}
BENCHMARK(BM_ChannelEditorLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
