// Feeds the virtual radio fuzzed input in fuzzed pieces with pauses between
// them, as the simulator's TCP server does with what a client sends: no
// request, however malformed, makes the radio touch memory outside its
// buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <vector>

#include "link/virtual_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace dmrcps::link;
    FuzzedDataProvider data(bytes, size);
    static VirtualRadio radio = [] {
        VirtualRadio r;
        r.loadImage(dmrcps::CodeplugImage{}, RadioPlacement{1, {}});
        return r;
    }();
    radio.setReadPassword(data.ConsumeBool() ? std::optional<std::string>("1234") : std::nullopt);
    radio.setFault(Fault{data.ConsumeIntegralInRange<std::uint64_t>(0, 40),
                         static_cast<FaultMode>(data.ConsumeIntegralInRange<int>(
                             0, static_cast<int>(FaultMode::Flood))),
                         data.ConsumeIntegral<std::uint8_t>()});
    radio.connect();
    const auto now = SimClock::now();
    std::array<std::uint8_t, 512> out{};
    while (data.remaining_bytes() > 0 && !radio.dropped()) {
        const auto n = data.ConsumeIntegralInRange<std::size_t>(1, 300);
        const std::vector<std::uint8_t> piece = data.ConsumeBytes<std::uint8_t>(n);
        radio.receive(piece, now);
        if (data.ConsumeBool()) {
            radio.inputPause(now);
        }
        while (radio.takeOutput(out, now) > 0) {
        }
    }
    radio.disconnect();
    return 0;
}
