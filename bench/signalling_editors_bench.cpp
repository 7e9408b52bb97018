// The signalling editors over full tables: four DTMF systems and a full
// phone list, 15 2-tone systems and 32 list entries, 64 personalities over
// 16 decode definitions. What a window does when it opens (and after every
// change) is one load of its model; a frame of the screen is 16 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/dtmf.h"
#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "codeplug/two_tone.h"
#include "document/cdmr_doc.h"
#include "editors/dtmf_models.h"
#include "editors/personality_models.h"
#include "editors/two_tone_models.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The shared document for this file: signalling tables filled by repeated adds, every personality
// given every decode definition and an encode telegram, then normalised.
struct FullSignalling {
    LangReader lang;
    CDMRDoc doc;

    FullSignalling() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        // The || short-circuits, so each pass adds to the first table that still has room; DTMF
        // systems fill first, then the phone list and so on, and the loop ends only when every add
        // returns false.
        while (addDtmfSystem(image, lang) || addPhoneListEntry(image, lang) ||
               addTwoToneSystem(image, lang) || addTwoToneListEntry(image, lang) ||
               addPersonality(image) || addDecodeDefinition(image) || addEncoderTelegram(image) ||
               addCodeSystem(image)) {
        }
        const PersonalityTable personalities(image);
        // count() rather than capacity, so only personalities added above are changed; 0xFFFF sets
        // all 16 low bits of the definition mask.
        for (std::size_t i = 0; i < personalities.count(); ++i) {
            personalities.at(i).setDecoderDefinitions(0xFFFF);
            // Telegram 1 + i % 32: i = 0 gives 1, i = 31 gives 32, i = 32 gives 1 again.
            personalities.at(i).setPttKeyUpEncodeTelegram(static_cast<unsigned>(1 + i % 32));
        }
        doc.normalise();
    }
};

FullSignalling& full() {
    static FullSignalling f;
    return f;
}

// The model is built once outside timing; each iteration is one load, what a form does on opening
// and after each change.
template <class Model>
void loadForm(benchmark::State& state) {
    FullSignalling& f = full();
    Model model(f.doc, f.lang);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.load());
    }
}

// Each iteration refreshes the list and reads its row count, so the refresh result is kept live.
template <class Model>
void refreshList(benchmark::State& state) {
    FullSignalling& f = full();
    Model model(f.doc, f.lang);
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Named wrappers give each registered benchmark the name of its table.
void DtmfSystemsLoad(benchmark::State& state) {
    loadForm<DtmfSystemModel>(state);
}
void PhoneListRefresh(benchmark::State& state) {
    refreshList<PhoneListModel>(state);
}
void TwoToneSystemsLoad(benchmark::State& state) {
    loadForm<TwoToneSystemModel>(state);
}
void TwoToneListRefresh(benchmark::State& state) {
    refreshList<TwoToneListModel>(state);
}
void PersonalitiesLoad(benchmark::State& state) {
    loadForm<PersonalityModel>(state);
}
void SignallingConfigurationLoad(benchmark::State& state) {
    loadForm<SignallingConfigurationModel>(state);
}

BENCHMARK(DtmfSystemsLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhoneListRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwoToneSystemsLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwoToneListRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(PersonalitiesLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(SignallingConfigurationLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
