/*
 * Times saving a default document to a data file and loading it back, inside a temporary folder
 * made by mkdtemp and removed at the end. Both report throughput as image size times iterations. A
 * failed save or load marks the run as errored and stops the loop.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "document/cdmr_doc.h"

namespace {

// A data file in a fresh temporary folder, removed afterwards.
struct BenchFile {
    std::filesystem::path folder;
    std::filesystem::path file;

    BenchFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dmrcps-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable buffer.
        folder = mkdtemp(pattern.data());
        file = folder / "bench.data";
    }
    ~BenchFile() { std::filesystem::remove_all(folder); }
};

void BM_SaveDataFile(benchmark::State& state) {
    BenchFile f;
    dmrcps::CDMRDoc doc;
    const auto today = dmrcps::localToday();
    for (auto _ : state) {
        if (!doc.save(f.file, today)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dmrcps::kImageSize));
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMicrosecond);

void BM_LoadDataFile(benchmark::State& state) {
    BenchFile f;
    dmrcps::CDMRDoc doc;
    // The single save before the loop gives load a file to read.
    if (!doc.save(f.file, dmrcps::localToday())) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        if (!doc.load(f.file)) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dmrcps::kImageSize));
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMicrosecond);

}  // namespace
