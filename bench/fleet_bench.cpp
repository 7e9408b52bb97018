// A fleet write: three radios written in parallel against one radio alone,
// every radio answering each request after 1 ms. The radios share nothing
// but the machine, so three should take about as long as one: the counter
// `ratio` is the wall time of three over the wall time of one (the aim is
// 1.2 at most). Arg tcp: the radios are served on loopback, one server each.
//
//   build/<dir>/bin/dmrcps_bench --benchmark_filter=Fleet
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "link/fleet.h"
#include "link/sim_server.h"
#include "link/sim_transport.h"
#include "link/tcp_transport.h"
#include "link/virtual_radio.h"

namespace {

using namespace dmrcps;
using namespace dmrcps::link;

constexpr auto kLatency = std::chrono::milliseconds(1);

CodeplugImage fleetImage() {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    }
    return image;
}

// A radio answering after 1 ms, in process or served on loopback.
struct BenchRadio {
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    std::unique_ptr<SimServer> server;
    std::thread serving;

    explicit BenchRadio(bool overTcp) {
        radio->loadImage(CodeplugImage());
        radio->setLatency(kLatency);
        if (overTcp) {
            server = std::make_unique<SimServer>(*radio);
            if (server->listen("127.0.0.1", 0, nullptr)) {
                serving = std::thread([this] { server->serve(); });
            }
        }
    }
    ~BenchRadio() {
        if (serving.joinable()) {
            server->stop();
            serving.join();
        }
    }
    std::unique_ptr<Transport> link() const {
        if (server) {
            return std::make_unique<TcpTransport>("127.0.0.1", server->port());
        }
        return std::make_unique<SimTransport>(radio);
    }
};

// Writes `count` radios at once; the wall time in seconds, or a negative
// number when a radio failed.
double writeFleet(const std::vector<std::unique_ptr<BenchRadio>>& radios, std::size_t count) {
    std::vector<FleetJob> jobs;
    for (std::size_t i = 0; i < count; ++i) {
        FleetJob job;
        job.radio = "radio " + std::to_string(i + 1);
        job.radioId = static_cast<std::uint32_t>(i + 1);
        job.image = fleetImage();
        applyRadioIdentity(job.image, job.radioId, std::nullopt);
        job.transport = radios[i]->link();
        jobs.push_back(std::move(job));
    }
    FleetRun run(std::move(jobs), {FleetTask::Write, false, false, {}});
    const auto start = std::chrono::steady_clock::now();
    run.start();
    run.join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run.allSucceeded() ? wall : -1;
}

void BM_FleetWriteThreeAgainstOne(benchmark::State& state) {
    const bool overTcp = state.range(0) != 0;
    std::vector<std::unique_ptr<BenchRadio>> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(std::make_unique<BenchRadio>(overTcp));
    }
    double one = 0;
    double three = 0;
    for (auto _ : state) {
        const double single = writeFleet(radios, 1);
        const double parallel = writeFleet(radios, 3);
        if (single < 0 || parallel < 0) {
            state.SkipWithError("a radio failed");
            return;
        }
        one += single;
        three += parallel;
        state.SetIterationTime(parallel);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["one_s"] = benchmark::Counter(one / n);
    state.counters["three_s"] = benchmark::Counter(three / n);
    state.counters["ratio"] = benchmark::Counter(one > 0 ? three / one : 0);
}
BENCHMARK(BM_FleetWriteThreeAgainstOne)
    ->ArgName("tcp")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
