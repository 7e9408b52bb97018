/*
 * Tests SimServer serving a VirtualRadio over loopback TCP. Served starts the server on a free
 * port on a thread of its own and counts ended connections through onConnectionEnd, and each
 * link() call builds a new TcpTransport to that port. Cases cover a write and read round trip, a
 * one-byte model request, injected faults reaching the host, latency per reply, and refusing an
 * address that is not loopback. Served's destructor stops the server and joins the thread before
 * the radio and server are destroyed.
 */
#include "link/sim_server.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/exchanges.h"
#include "link/sector_map.h"
#include "link/tcp_transport.h"
#include "link/transfer.h"

namespace dmrcps::link {
namespace {

CodeplugImage patternImage(unsigned salt) {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 5 + i / 4096 + salt) & 0xFF);
    }
    return image;
}

// A virtual radio served on 127.0.0.1 on a thread of its own.
struct Served {
    VirtualRadio radio;
    SimServer server{radio};
    std::thread thread;
    // Incremented on the server thread; the round trip test reads it only after that thread has
    // been joined.
    int connections = 0;

    Served() {
        std::string error;
        EXPECT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
        // Set before the serving thread starts, so it is in place for the first connection.
        server.onConnectionEnd = [this] { ++connections; };
        thread = std::thread([this] { server.serve(); });
    }
    ~Served() {
        server.stop();
        thread.join();
    }
    std::unique_ptr<TcpTransport> link() {
        auto t = std::make_unique<TcpTransport>("127.0.0.1", server.port());
        t->setReadWait(Millis{200});  // keeps a silent radio from costing seconds
        return t;
    }
};

TEST(SimServer, WriteThenReadRoundTripsOverTcp) {
    Served served;
    // A placement with shuffle seed 3, so the round trip cannot rely on the default layout.
    served.radio.loadImage(patternImage(1), RadioPlacement{3, {}});
    const CodeplugImage image = patternImage(2);

    TransferJob write(served.link(), image, {Direction::Write, true});
    write.start();
    write.join();
    ASSERT_EQ(write.block().status(), status::kWriteDone) << write.transport().lastError();

    // The read starts from a different pattern, so any block the read fails to fill shows as a
    // mismatch.
    TransferJob read(served.link(), patternImage(3), {Direction::Read, false});
    read.start();
    read.join();
    ASSERT_EQ(read.block().status(), status::kReadDone) << read.transport().lastError();
    for (int b : transferBlocks()) {
        const auto at = static_cast<std::size_t>(b) * kSectorSize;
        // kSectorSize - 1 leaves out each block's last byte, its tag.
        const auto want = image.bytes(at, kSectorSize - 1);
        const auto got = read.image().bytes(at, kSectorSize - 1);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "block " << b;
    }
    // Two connections, one after the other, each counted when it ended.
    served.server.stop();
    served.thread.join();
    served.thread = std::thread([] {});
    EXPECT_EQ(served.connections, 2);
}

TEST(SimServer, TheModelRequestNeedsOnlyAPause) {
    // A lone "R" reaches the radio as one byte of a stream: the server takes
    // it as complete once the host pauses.
    Served served;
    auto link = served.link();
    ASSERT_TRUE(link->open());
    std::vector<std::uint8_t> model;
    EXPECT_EQ(linkReadModel(*link, model), 1);
    EXPECT_EQ(std::string(model.begin(), model.end()), "DM-SIM");
    ASSERT_EQ(linkEnterClockMode(*link), 1);
}

TEST(SimServer, FaultsReachTheHost) {
    struct Case {
        FaultMode mode;
        int status;
        bool ended;  // the transport saw the end of the connection
    };
    // A disconnect leaves an error on the transport, while a silent radio only times out and
    // leaves lastError empty. Both end in kReadError.
    for (const auto& c : {Case{FaultMode::Disconnect, status::kReadError, true},
                          Case{FaultMode::Silent, status::kReadError, false}}) {
        Served served;
        served.radio.loadImage(patternImage(1));
        served.radio.setFault(Fault{2, c.mode});  // PASSSTA
        TransferJob read(served.link(), patternImage(3), {Direction::Read, false});
        read.start();
        read.join();
        EXPECT_EQ(read.block().status(), c.status);
        EXPECT_EQ(read.transport().lastError().empty(), !c.ended);
    }
}

TEST(SimServer, LatencyIsKeptPerReply) {
    Served served;
    // Two exchanges at 20 ms per reply take at least 40 ms.
    served.radio.setLatency(std::chrono::milliseconds(20));
    auto link = served.link();
    ASSERT_TRUE(link->open());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(linkSearch(*link));
    ASSERT_EQ(linkEnterSystemInfo(*link), kLinkOk);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(SimServer, ServesOnlyLoopback) {
    VirtualRadio radio;
    SimServer server(radio);
    std::string error;
    EXPECT_FALSE(server.listen("0.0.0.0", 0, &error));
    EXPECT_NE(error.find("loopback"), std::string::npos);
}

}  // namespace
}  // namespace dmrcps::link
