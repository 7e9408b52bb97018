// The zone and scan list editors over a full image (1024 channels, 250 zones
// of 64 + 64 members, 32 scan lists of 15 members): opening each editor (the
// upkeep over every zone or list, the list rows, the member grids and, for
// scan lists, the form) and moving a member. A frame of the screen is 16 ms;
// each of these must fit well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/channels.h"
#include "codeplug/scan_lists.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "editors/scan_editor_model.h"
#include "editors/zone_editor_model.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

struct FullLists {
    LangReader lang;
    CDMRDoc doc;

    FullLists() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        // Records reset under a count of 1 (a default name then compares
        // with one entry), then the count raised and every entry named.
        const ChannelTable channels(image);
        channels.setCount(1);
        for (std::size_t i = 0; i < channels.capacity(); ++i) {
            resetChannelAtULow(image, i, doc.bandLimits(), lang);
        }
        channels.setCount(channels.capacity());
        for (std::size_t i = 0; i < channels.capacity(); ++i) {
            channels.at(i).setName("Channel " + std::to_string(i + 1), lang);
            channels.at(i).setChannelType(static_cast<unsigned>(i % 2));
        }
        const ZoneTable zones(image);
        zones.setCount(1);
        for (std::size_t z = 0; z < zones.capacity(); ++z) {
            resetZone(image, z, lang);
        }
        zones.setCount(zones.capacity());
        for (std::size_t z = 0; z < zones.capacity(); ++z) {
            const ZoneRecord zone = zones.at(z);
            zone.setName("Zone " + std::to_string(z + 1), lang);
            for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
                zone.setMemberCount(list, 64);
                for (std::size_t m = 0; m < 64; ++m) {
                    zone.setMember(list, m, static_cast<long>(1 + (z * 64 + m) % 1024));
                }
            }
        }
        const ScanListTable lists(image);
        lists.setCount(lists.capacity());
        for (std::size_t l = 0; l < lists.capacity(); ++l) {
            const ScanListRecord list = lists.at(l);
            list.setName("List " + std::to_string(l + 1), lang);
            list.setEntryCount(16);
            for (std::size_t k = 1; k < 16; ++k) {
                list.setEntry(k, static_cast<unsigned>(1 + (l * 15 + k) % 1024));
            }
            list.setPriority1Mode(kPriorityMember);
            list.setPriorityChannel1(list.entry(3));
            list.setPriority2Mode(kPrioritySelected);
        }
        doc.normalise();
    }
};

FullLists& fullLists() {
    static FullLists full;
    return full;
}

void BM_ZoneEditorOpen(benchmark::State& state) {
    FullLists& full = fullLists();
    for (auto _ : state) {
        ZoneEditorModel model(full.doc, full.lang);
        benchmark::DoNotOptimize(model.grids(ZoneList::B).available.size());
    }
}
BENCHMARK(BM_ZoneEditorOpen)->Unit(benchmark::kMicrosecond);

void BM_ZoneEditorSelectZone(benchmark::State& state) {
    FullLists& full = fullLists();
    ZoneEditorModel model(full.doc, full.lang);
    std::size_t zone = 0;
    for (auto _ : state) {
        zone = (zone + 1) % model.zoneCount();
        model.selectZone(zone);
        benchmark::DoNotOptimize(model.grids(ZoneList::A).members.size());
    }
}
BENCHMARK(BM_ZoneEditorSelectZone)->Unit(benchmark::kMicrosecond);

// One "v" or "^" on the 64-member list A of the last zone.
void BM_ZoneEditorMoveMember(benchmark::State& state) {
    FullLists& full = fullLists();
    ZoneEditorModel model(full.doc, full.lang);
    model.selectZone(model.zoneCount() - 1);
    model.selectMember(ZoneList::A, 31);
    bool down = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(down ? model.moveDown(ZoneList::A) : model.moveUp(ZoneList::A));
        down = !down;
    }
}
BENCHMARK(BM_ZoneEditorMoveMember)->Unit(benchmark::kMicrosecond);

void BM_ScanEditorOpen(benchmark::State& state) {
    FullLists& full = fullLists();
    for (auto _ : state) {
        ScanEditorModel model(full.doc, full.lang);
        benchmark::DoNotOptimize(model.form()[ScanField::Priority2].options.size());
    }
}
BENCHMARK(BM_ScanEditorOpen)->Unit(benchmark::kMicrosecond);

void BM_ScanEditorMoveMember(benchmark::State& state) {
    FullLists& full = fullLists();
    ScanEditorModel model(full.doc, full.lang);
    model.selectList(model.listCount() - 1);
    model.selectMember(7);
    bool down = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(down ? model.moveDown() : model.moveUp());
        down = !down;
    }
}
BENCHMARK(BM_ScanEditorMoveMember)->Unit(benchmark::kMicrosecond);

}  // namespace
