#include <benchmark/benchmark.h>

#include "document/edit_history.h"

namespace {

using namespace dmrcps;

// What every stored edit costs the history: comparing the document's content
// with the last step and keeping the old one (the history full at its depth).
void BM_EditHistoryRecord(benchmark::State& state) {
    DocContent content;
    EditHistory history;
    history.reset(content);
    std::uint8_t mark = 0;
    for (auto _ : state) {
        content.image.setU8(kImageSize - 1, ++mark);
        benchmark::DoNotOptimize(history.record(content));
    }
}
BENCHMARK(BM_EditHistoryRecord);

// An undo: the content goes back to the step before.
void BM_EditHistoryUndoRedo(benchmark::State& state) {
    DocContent content;
    EditHistory history;
    history.reset(content);
    content.image.setU8(0, 1);
    history.record(content);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.undo(content));
        benchmark::DoNotOptimize(history.redo(content));
    }
}
BENCHMARK(BM_EditHistoryUndoRedo);

}  // namespace
