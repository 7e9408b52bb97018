// The 5-tone editors over full tables (every table at its capacity): what a
// window asks of its model when it opens (the entry names and the form of
// the selected entry), and the full contact list. A frame of the screen is
// 16 ms; each of these must fit well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "codeplug/five_tone.h"
#include "document/cdmr_doc.h"
#include "editors/five_tone_list_model.h"
#include "editors/five_tone_models.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

struct FullFiveTone {
    LangReader lang;
    CDMRDoc doc;

    FullFiveTone() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        while (addEncoderSequence(image)) {
        }
        while (addEncoderTelegram(image)) {
        }
        while (addDecodeDefinition(image)) {
        }
        while (addAutoAcknowledge(image)) {
        }
        while (addCodeSystem(image)) {
        }
        while (addUserSystem(image)) {
        }
        // Every contact taken into use at once and named, rather than added
        // one by one (each addition compares default names).
        const FiveToneContactTable contacts(image);
        contacts.setCount(contacts.capacity());
        for (std::size_t i = 0; i < contacts.capacity(); ++i) {
            contacts.at(i).setName("Contact " + std::to_string(i + 1), lang);
            contacts.at(i).setCode("1234567");
        }
        doc.normalise();
    }
};

FullFiveTone& full() {
    static FullFiveTone f;
    return f;
}

template <class Model>
void BM_FiveToneFormOpen(benchmark::State& state) {
    FullFiveTone& f = full();
    Model model(f.doc, f.lang);
    model.select(model.entryNames().size() - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.entryNames());
        benchmark::DoNotOptimize(model.load());
    }
}
BENCHMARK(BM_FiveToneFormOpen<EncoderSequenceModel>);
BENCHMARK(BM_FiveToneFormOpen<EncoderTelegramModel>);
BENCHMARK(BM_FiveToneFormOpen<DecodeDefinitionModel>);
BENCHMARK(BM_FiveToneFormOpen<AutoAcknowledgeModel>);
BENCHMARK(BM_FiveToneFormOpen<CodeSystemModel>);
BENCHMARK(BM_FiveToneFormOpen<UserSystemModel>);
BENCHMARK(BM_FiveToneFormOpen<MulticallModel>);

void BM_FiveToneContactListOpen(benchmark::State& state) {
    FullFiveTone& f = full();
    FiveToneCodeListModel model(f.doc, f.lang, FiveToneCodeListModel::List::Contacts);
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.cellText(199, FiveToneCodeListModel::kName));
    }
}
BENCHMARK(BM_FiveToneContactListOpen);

}  // namespace
