/*
 * Times each text codec of the image on its own: frequencies, tones, name text and 5-tone codes,
 * each stored into a fixed-width byte field or loaded back out of one. Store benchmarks reuse one
 * zeroed field across iterations and pass it to DoNotOptimize after each store, so the write
 * cannot be dropped. Load benchmarks read a constant field that is built once before the loop.
 */
#include "image/codecs.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using namespace dmrcps::codec;

void BM_FreqStoreText(benchmark::State& state) {
    std::array<std::uint8_t, kFreqWidth> field{};
    for (auto _ : state) {
        freqStoreText("438.12345", field);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_FreqStoreText);

void BM_FreqLoadText(benchmark::State& state) {
    const std::array<std::uint8_t, kFreqWidth> field = {0x45, 0x23, 0x81, 0x43};
    for (auto _ : state) {
        benchmark::DoNotOptimize(freqLoadText(field));
    }
}
BENCHMARK(BM_FreqLoadText);

void BM_ToneStoreText(benchmark::State& state) {
    std::array<std::uint8_t, kToneWidth> field{};
    // Each iteration stores two tone texts of different forms, so the reported time is for the
    // pair, not for a single store.
    for (auto _ : state) {
        toneStoreText("D754I", field);
        benchmark::DoNotOptimize(field);
        toneStoreText("254.1", field);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_ToneStoreText);

void BM_ToneLoadText(benchmark::State& state) {
    const std::array<std::uint8_t, kToneWidth> ctcss = {0x41, 0x25};
    const std::array<std::uint8_t, kToneWidth> dcs = {0x54, 0xC7};
    // Two loads per iteration, one from each field, so the reported time covers both of them.
    for (auto _ : state) {
        benchmark::DoNotOptimize(toneLoadText(ctcss, "None"));
        benchmark::DoNotOptimize(toneLoadText(dcs, "None"));
    }
}
BENCHMARK(BM_ToneLoadText);

void BM_TextStore(benchmark::State& state) {
    std::array<std::uint8_t, 16> field{};
    for (auto _ : state) {
        // The name mixes plain ASCII with bytes above 0x7F, so the timing includes non-ASCII
        // input.
        textStore("Channel \xC4\xE3\xBA\xC3 name", field);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_TextStore);

void BM_TextLoad(benchmark::State& state) {
    // The field fills all 16 bytes, with the zero in the last one.
    const std::array<std::uint8_t, 16> field = {'C', 'h', 'a', 'n', 'n', 'e', 'l', ' ',
                                                'N', 'a', 'm', 'e', ' ', '1', '2', 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(textLoad(field));
    }
}
BENCHMARK(BM_TextLoad);

void BM_FivetoneStoreText(benchmark::State& state) {
    std::array<std::uint8_t, 16> field{};
    for (auto _ : state) {
        // Both the store's return value and the field are kept, so neither can be optimised away.
        benchmark::DoNotOptimize(fivetoneStoreText("12(A1)(A2)3(S1)45", field));
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_FivetoneStoreText);

}  // namespace
