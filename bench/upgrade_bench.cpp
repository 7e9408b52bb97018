// A firmware upgrade of 1 MiB against the virtual radio answering each reply
// after 1 ms: wall time divided by (replies x 1 ms) shows what the program
// adds to a radio that answers in 1 ms (1.00 would be nothing at all). The
// radio's readiness after the header packet is awaited rather than paused
// for, so no fixed wait is part of the figure.
//
//   build/<dir>/bin/dmrcps_bench --benchmark_filter=Upgrade
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "link/sim_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"
#include "service/upgrade.h"

namespace {

using namespace dmrcps;
using namespace dmrcps::link;
using namespace dmrcps::service;

void BM_UpgradeOneMebibyteAt1msPerReply(benchmark::State& state) {
    Firmware fw;
    fw.fileName = "bench.bin";
    fw.bytes.resize(1024 * 1024);
    for (std::size_t i = 0; i < fw.bytes.size(); ++i) {
        fw.bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 1024);
    }
    fw.modelText = "DM-SIM";
    auto radio = std::make_shared<VirtualRadio>();
    radio->setLatency(std::chrono::milliseconds(1));
    double ratio = 0;
    std::uint64_t replies = 0;
    for (auto _ : state) {
        SimTransport link(radio);
        ServiceBlock block;
        const auto start = std::chrono::steady_clock::now();
        runUpgrade(link, fw, block);
        const auto wall = std::chrono::steady_clock::now() - start;
        if (block.status() != status::kWriteDone || !radio->upgradeComplete()) {
            state.SkipWithError("upgrade failed");
            return;
        }
        replies = radio->replies();
        ratio =
            std::chrono::duration<double, std::milli>(wall).count() / static_cast<double>(replies);
        state.SetIterationTime(std::chrono::duration<double>(wall).count());
    }
    state.counters["replies"] = static_cast<double>(replies);
    state.counters["wall_per_reply_ms"] = ratio;
}
BENCHMARK(BM_UpgradeOneMebibyteAt1msPerReply)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
