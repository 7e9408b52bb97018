#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "link/sector_map.h"
#include "link/sim_server.h"
#include "link/tcp_transport.h"
#include "link/virtual_radio.h"

namespace dmrcps::link::test {

// An image whose every byte depends on its offset and `salt`, with the
// blocks' tag bytes as a data file holds them.
inline CodeplugImage taggedPattern(unsigned salt) {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 4096 * 7 + salt * 29) & 0xFF);
    }
    for (int b : transferBlocks()) {
        image.setU8(static_cast<std::size_t>(b) * kSectorSize + kTagOffset, *blockTag(b));
    }
    return image;
}

// Gives a virtual radio a serial number in its radio information memory.
inline void setSerial(VirtualRadio& radio, const std::string& serial) {
    auto memory = radio.shortMemory();
    std::fill_n(memory.begin() + 0x40, 16, 0);
    std::copy(serial.begin(), serial.end(), memory.begin() + 0x40);
}

// A virtual radio served on 127.0.0.1 (a free port) on a thread of its own.
struct ServedRadio {
    VirtualRadio radio;
    SimServer server{radio};
    std::thread thread;

    explicit ServedRadio(const CodeplugImage& image, Fault fault = {}) {
        radio.loadImage(image);
        radio.setFault(fault);
        std::string error;
        EXPECT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
        thread = std::thread([this] { server.serve(); });
    }
    ~ServedRadio() {
        server.stop();
        thread.join();
    }
    ServedRadio(const ServedRadio&) = delete;
    ServedRadio& operator=(const ServedRadio&) = delete;

    std::string link() const { return "tcp:127.0.0.1:" + std::to_string(server.port()); }
};

}  // namespace dmrcps::link::test
