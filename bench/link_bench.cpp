// The radio link against the virtual radio: a full read and a full write.
//
//   (a) no latency: CPU time per exchange (both sides run on the benchmark's
//       thread, so this is the cost of the procedure, the command set, the
//       in-process link and the virtual radio together);
//   (a') no latency over TCP: the program's CPU time and system calls per
//       exchange;
//   (b) 1 ms per reply: wall time divided by (replies x 1 ms), which shows
//       what the program adds to a radio that answers in 1 ms;
//   (c) how late the virtual radio's wait wakes, the floor of (b).
//
//   build/<dir>/bin/dmrcps_bench --benchmark_filter=Link
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "image/codeplug_image.h"
#include "link/sim_server.h"
#include "link/sim_transport.h"
#include "link/tcp_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"

namespace {

using namespace dmrcps;
using namespace dmrcps::link;

CodeplugImage benchImage() {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 4096);
    }
    return image;
}

std::shared_ptr<VirtualRadio> makeRadio(std::chrono::microseconds latency) {
    auto radio = std::make_shared<VirtualRadio>();
    radio->loadImage(benchImage(), RadioPlacement{42, {}});
    radio->setLatency(latency);
    return radio;
}

TransferOptions optionsFor(Direction direction) {
    return TransferOptions{direction, direction == Direction::Write};
}

// (a) CPU time per exchange, no latency.
void BM_LinkTransferNoLatency(benchmark::State& state) {
    const auto direction = static_cast<Direction>(state.range(0));
    auto radio = makeRadio(std::chrono::microseconds(0));
    SimTransport link(radio);
    std::uint64_t exchanges = 0;
    for (auto _ : state) {
        CodeplugImage image = benchImage();
        TransferBlock block;
        const int result = runTransfer(link, image, block, optionsFor(direction));
        if (result != status::kReadDone && result != status::kWriteDone) {
            state.SkipWithError("transfer failed");
            break;
        }
        exchanges += radio->exchanges();
    }
    state.counters["exchanges"] = benchmark::Counter(static_cast<double>(exchanges) /
                                                     static_cast<double>(state.iterations()));
    // CPU seconds per exchange.
    state.counters["cpu_per_exchange"] = benchmark::Counter(
        static_cast<double>(exchanges), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkTransferNoLatency)
    ->ArgName("write")
    ->Arg(static_cast<int>(Direction::Read))
    ->Arg(static_cast<int>(Direction::Write))
    ->Unit(benchmark::kMillisecond);

// (a') No latency, over TCP to the virtual radio served on loopback by a
// thread of its own: the CPU time of the program's side alone (the
// benchmark's thread) per exchange, and the system calls it made per
// exchange (counted by the transport). Run with --benchmark_repetitions=9
// and read the median.
void BM_LinkTcpClientNoLatency(benchmark::State& state) {
    auto radio = makeRadio(std::chrono::microseconds(0));
    SimServer server(*radio);
    std::atomic<std::uint64_t> sessionExchanges{0};
    std::atomic<bool> sessionEnded{false};
    server.onConnectionEnd = [&] {
        sessionExchanges.store(radio->exchanges());
        sessionEnded.store(true);
    };
    if (!server.listen("127.0.0.1", 0, nullptr)) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    std::thread serving([&] { server.serve(); });
    std::uint64_t exchanges = 0;
    std::uint64_t calls = 0;
    for (auto _ : state) {
        CodeplugImage image = benchImage();
        TransferBlock block;
        TcpTransport link("127.0.0.1", server.port());
        if (runTransfer(link, image, block, optionsFor(Direction::Read)) != status::kReadDone) {
            state.SkipWithError("transfer failed");
            break;
        }
        calls += link.systemCalls();
        state.PauseTiming();
        while (!sessionEnded.exchange(false)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        exchanges += sessionExchanges.load();
        state.ResumeTiming();
    }
    server.stop();
    serving.join();
    const double n = static_cast<double>(exchanges);
    state.counters["exchanges"] = n / static_cast<double>(state.iterations());
    state.counters["calls_per_exchange"] = n > 0 ? static_cast<double>(calls) / n : 0;
    state.counters["cpu_per_exchange"] =
        benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkTcpClientNoLatency)->Unit(benchmark::kMillisecond);

// (b) 1 ms per reply, on the transfer worker as the program runs it. Arg 1:
// over TCP to the virtual radio served on loopback instead of in process.
void BM_LinkTransferOneMsPerReply(benchmark::State& state) {
    const auto direction = static_cast<Direction>(state.range(0));
    const bool overTcp = state.range(1) != 0;
    constexpr auto kLatency = std::chrono::milliseconds(1);
    auto radio = makeRadio(kLatency);
    std::unique_ptr<SimServer> server;
    std::thread serving;
    std::atomic<std::uint64_t> sessionReplies{0};
    std::atomic<bool> sessionEnded{false};
    if (overTcp) {
        server = std::make_unique<SimServer>(*radio);
        // The server's thread owns the radio; it hands over the count when
        // the connection has ended.
        server->onConnectionEnd = [&] {
            sessionReplies.store(radio->replies());
            sessionEnded.store(true);
        };
        if (!server->listen("127.0.0.1", 0, nullptr)) {
            state.SkipWithError("cannot listen on loopback");
            return;
        }
        serving = std::thread([&] { server->serve(); });
    }
    double wall = 0;
    std::uint64_t replies = 0;
    for (auto _ : state) {
        std::unique_ptr<Transport> link;
        if (overTcp) {
            link = std::make_unique<TcpTransport>("127.0.0.1", server->port());
        } else {
            link = std::make_unique<SimTransport>(radio);
        }
        TransferJob job(std::move(link), benchImage(), optionsFor(direction));
        const auto start = std::chrono::steady_clock::now();
        job.start();
        job.join();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int result = job.block().status();
        if (result != status::kReadDone && result != status::kWriteDone) {
            state.SkipWithError("transfer failed");
            break;
        }
        if (overTcp) {
            while (!sessionEnded.exchange(false)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            replies += sessionReplies.load();
        } else {
            replies += radio->replies();
        }
    }
    if (overTcp) {
        server->stop();
        serving.join();
    }
    const double expected =
        static_cast<double>(replies) * std::chrono::duration<double>(kLatency).count();
    state.counters["replies"] =
        benchmark::Counter(static_cast<double>(replies) / static_cast<double>(state.iterations()));
    state.counters["wall_over_latency"] = benchmark::Counter(expected > 0 ? wall / expected : 0);
}
BENCHMARK(BM_LinkTransferOneMsPerReply)
    ->ArgNames({"write", "tcp"})
    ->Args({static_cast<int>(Direction::Read), 0})
    ->Args({static_cast<int>(Direction::Write), 0})
    ->Args({static_cast<int>(Direction::Read), 1})
    ->Args({static_cast<int>(Direction::Write), 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The virtual radio's own wait: how late it wakes from a sleep to a point
// 1 ms ahead. On an idle virtual machine this is the wake-up latency of the
// platform, and 1 + lateness / 1 ms is the floor of wall_over_latency above.
void BM_VirtualRadioWaitLateness(benchmark::State& state) {
    std::vector<double> late;
    for (auto _ : state) {
        const auto deadline = SimClock::now() + std::chrono::milliseconds(1);
        sleepUntilPrecisely(deadline);
        late.push_back(
            std::chrono::duration<double, std::micro>(SimClock::now() - deadline).count());
    }
    std::sort(late.begin(), late.end());
    state.counters["median_late_us"] = late.empty() ? 0 : late[late.size() / 2];
    state.counters["p90_late_us"] = late.empty() ? 0 : late[late.size() * 9 / 10];
}
BENCHMARK(BM_VirtualRadioWaitLateness)
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
