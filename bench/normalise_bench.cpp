/*
 * Times two whole-image operations: normaliseTables over a fresh copy of the full image from
 * bench::fullImage, and buildDefaultImage with default band limits, the English language file and
 * a fixed date.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "document/default_codeplug.h"
#include "document/upkeep.h"
#include "full_image.h"
#include "resources/lang_reader.h"

namespace {

using namespace dmrcps;

void BM_NormaliseFullImage(benchmark::State& state) {
    const CodeplugImage full = bench::fullImage();
    CodeplugImage image = full;
    for (auto _ : state) {
        state.PauseTiming();
        // normaliseTables changes the image in place, so each iteration restores the copy with
        // timing paused; without it, later iterations would time an image that is already
        // normalised.
        image = full;
        state.ResumeTiming();
        normaliseTables(image);
        benchmark::DoNotOptimize(image.all().data());
    }
}
BENCHMARK(BM_NormaliseFullImage)->Unit(benchmark::kMicrosecond);

void BM_DefaultImage(benchmark::State& state) {
    LangReader lang;
    lang.open(std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data" / "lang_en.lng");
    for (auto _ : state) {
        CodeplugImage image = buildDefaultImage(
            codec::BandLimits{}, lang,
            std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                        std::chrono::day{1}});
        benchmark::DoNotOptimize(image.all().data());
    }
}
BENCHMARK(BM_DefaultImage)->Unit(benchmark::kMicrosecond);

}  // namespace
