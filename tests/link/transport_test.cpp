/*
 * Tests for the link layer's byte transports. A scripted in-memory transport exercises the base
 * class's readExact and purge loops, and ByteQueue and parseLink are checked on their own. The USB
 * endpoint finder is fed descriptor trees built in memory, and TcpTransport runs against a real
 * loopback socket. ChunkTransport records the wait passed to every read, so a test can count how
 * many reads a base-class loop made and how long each was allowed to take. In the TCP tests the
 * Listener is bound and listening before open connects, and accept is called only after open,
 * because accept blocks until a client arrives.
 */
#include "link/transport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "link/byte_queue.h"
#include "link/link_string.h"
#include "link/tcp_transport.h"
#include "link/usb_transport.h"

namespace dmrcps::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Delivers scripted chunks, one per read, and records how long each read
// was allowed to wait. An empty chunk is a read that waited in vain.
class ChunkTransport : public Transport {
public:
    // Each entry may be served over several reads. A read takes at most the buffer's size from the
    // front of the current entry, and moves on to the next entry only once that entry is used up.
    std::vector<Bytes> chunks;
    // Holds one entry per call to read, in call order, with the wait that call was given. Tests
    // count reads by its size.
    std::vector<Millis> waits;
    // Index of the chunk that the next read serves from. Once it reaches chunks.size(), every read
    // returns 0.
    std::size_t next = 0;
    // When set, a read with no chunk left sleeps for its full wait. Time-limited loops in the base
    // class then really spend time, as they would with a silent peer.
    bool sleepOnEmpty = false;

    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    std::size_t write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
    // Example: with chunks {1,2},{3} and a one-byte buffer, the first read yields 1 and leaves
    // {2}. The second yields 2 and advances next, and the third yields 3.
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override {
        waits.push_back(wait);
        // Past the script, the read is still recorded but delivers nothing.
        if (next >= chunks.size()) {
            if (sleepOnEmpty) {
                std::this_thread::sleep_for(wait);
            }
            return 0;
        }
        Bytes& chunk = chunks[next];
        // Takes no more than the caller's buffer holds, so a long chunk spreads over several
        // reads. The purge test relies on this with its 1500-byte chunk.
        const std::size_t n = std::min(buffer.size(), chunk.size());
        std::copy_n(chunk.begin(), n, buffer.begin());
        // Removing the delivered prefix keeps the remainder in place for the next read, so no
        // separate offset is needed.
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        // An empty scripted chunk also advances at once, so {} in the script gives exactly one
        // read that returns 0 without sleeping.
        if (chunk.empty()) {
            ++next;
        }
        return n;
    }
    // Never reports the end, so base-class loops stop only on a full buffer or their time limit.
    bool exhausted() const override { return false; }
};

// readExact keeps reading across chunk borders until the buffer is full, and takes nothing beyond
// it. Five bytes consume {1,2} and {3} and four bytes of {4,5,6,7}, which leaves 6 and 7 for the
// second call.
TEST(ReadExact, AssemblesPiecesAndNeverTakesMoreThanAsked) {
    ChunkTransport t;
    t.chunks = {{1, 2}, {3}, {4, 5, 6, 7}};
    std::array<std::uint8_t, 5> out{};
    EXPECT_EQ(t.readExact(out, Millis{500}), 5u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
    std::array<std::uint8_t, 2> rest{};
    EXPECT_EQ(t.readExact(rest, Millis{500}), 2u);
    EXPECT_EQ(rest, (std::array<std::uint8_t, 2>{6, 7}));
}

TEST(ReadExact, OneAttemptMayOutlastTheLimit) {
    // The limit is tested between attempts: a silent peer with a 10 ms limit
    // gets exactly one read, which waits the whole read wait.
    ChunkTransport t;
    t.sleepOnEmpty = true;
    // setReadWait sets the wait given to each single read inside readExact, separately from the
    // overall limit passed to readExact.
    t.setReadWait(Millis{30});
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(t.readExact(out, Millis{10}), 0u);
    EXPECT_EQ(t.waits, std::vector<Millis>{Millis{30}});
}

// With 5 ms reads and a 40 ms limit, a silent peer must see more than one attempt. The bound is
// only "at least 2" because real sleeps vary in length.
TEST(ReadExact, KeepsTryingUntilTheLimit) {
    ChunkTransport t;
    t.sleepOnEmpty = true;
    t.setReadWait(Millis{5});
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(t.readExact(out, Millis{40}), 0u);
    EXPECT_GE(t.waits.size(), 2u);
}

// purge keeps reading until a read returns nothing, discarding everything it gets.
TEST(Purge, DiscardsUntilTheFirstEmptyRead) {
    ChunkTransport t;
    t.chunks = {Bytes(1500, 1), {2, 3}};
    t.purge();
    // 1024 + 476 + 2 bytes, then one empty read.
    EXPECT_EQ(t.waits.size(), 4u);
    // With nothing scripted, the very first read is the empty one, so purge costs exactly one
    // read.
    ChunkTransport quiet;
    quiet.purge();
    EXPECT_EQ(quiet.waits.size(), 1u);
}

// Trace: push 1,2,3; take two bytes, leaving {3}; push 4, giving {3,4}. view shows what remains
// without removing it.
TEST(ByteQueue, FirstInFirstOut) {
    ByteQueue q;
    q.push(Bytes{1, 2, 3});
    std::array<std::uint8_t, 2> two{};
    EXPECT_EQ(q.take(two), 2u);
    q.push(Bytes{4});
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(Bytes(q.view().begin(), q.view().end()), (Bytes{3, 4}));
    // Dropping 5 bytes while only 2 are held is expected to leave the queue empty rather than
    // fail.
    q.drop(5);
    EXPECT_TRUE(q.empty());
    // take on an empty queue reports 0 bytes.
    EXPECT_EQ(q.take(two), 0u);
}

// parseLink accepts "usb", "sim" with or without an image path, and "tcp:host:port", where an IPv6
// host is written in brackets. The port must be decimal digits in 1..65535 and the host must not
// be empty. The scheme is matched case-sensitively. Every refusal must fill the error text.
TEST(LinkString, ParsesEveryForm) {
    struct Case {
        std::string text;
        bool ok;
        LinkTarget::Kind kind;
        std::string host;
        std::uint16_t port;
        std::string image;
    };
    // Fields that a kind does not use are expected empty or 0. Refused cases leave kind
    // default-constructed, since it is never compared for them.
    const std::vector<Case> cases{
        {"usb", true, LinkTarget::Kind::Usb, "", 0, ""},
        {"sim", true, LinkTarget::Kind::Sim, "", 0, ""},
        {"sim:/tmp/a.data", true, LinkTarget::Kind::Sim, "", 0, "/tmp/a.data"},
        {"tcp:127.0.0.1:5000", true, LinkTarget::Kind::Tcp, "127.0.0.1", 5000, ""},
        {"tcp:[::1]:65535", true, LinkTarget::Kind::Tcp, "::1", 65535, ""},
        {"tcp:localhost:0", false, {}, "", 0, ""},
        {"tcp:localhost:65536", false, {}, "", 0, ""},
        {"tcp:localhost", false, {}, "", 0, ""},
        {"tcp::5000", false, {}, "", 0, ""},
        {"tcp:host:50x", false, {}, "", 0, ""},
        {"serial", false, {}, "", 0, ""},
        {"USB", false, {}, "", 0, ""},
        {"sim:", false, {}, "", 0, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto target = parseLink(c.text, &error);
        // ASSERT stops at the first case whose success differs, because the dereferences of target
        // below need a value.
        ASSERT_EQ(target.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(target->kind, c.kind) << c.text;
        EXPECT_EQ(target->host, c.host) << c.text;
        EXPECT_EQ(target->port, c.port) << c.text;
        // image is compared in its string form, so non-sim cases can expect "".
        EXPECT_EQ(target->image.string(), c.image) << c.text;
    }
}

// parseLink checks only the form of the string. Whether the sim image exists is checked by
// makeTransport, which returns null and names the file in its error.
TEST(LinkString, SimWithAMissingImageIsRefused) {
    std::string error;
    const auto target = parseLink("sim:/nonexistent/radio.data", &error);
    ASSERT_TRUE(target);
    EXPECT_EQ(makeTransport(*target, &error), nullptr);
    EXPECT_NE(error.find("radio.data"), std::string::npos);
}

// Both IDs must match: changing either one is refused.
TEST(UsbDevice, MatchesOnlyTheRadio) {
    EXPECT_TRUE(isRadioDevice(0x0483, 0x5780));
    EXPECT_FALSE(isRadioDevice(0x0483, 0x5740));
    EXPECT_FALSE(isRadioDevice(0x0484, 0x5780));
}

// Descriptors built in memory, as libusb would report them.
struct Descriptors {
    // The endpoints of all interfaces live in one vector, and each setting's endpoint pointer
    // points into it at its own offset. The vector is filled completely before any pointer is
    // taken, so a reallocation cannot leave a pointer dangling.
    std::vector<libusb_endpoint_descriptor> endpoints;
    // Holds one alternate setting per interface, where index i is interface number i.
    std::vector<libusb_interface_descriptor> settings;
    std::vector<libusb_interface> interfaces;
    // Points into interfaces, which point into settings and endpoints. A Descriptors is therefore
    // used only where it was built.
    libusb_config_descriptor config{};

    // Sets only the address, type and packet size that the finder reads. Every other field stays
    // zero.
    static libusb_endpoint_descriptor endpoint(std::uint8_t address, std::uint8_t type,
                                               std::uint16_t size) {
        libusb_endpoint_descriptor ep{};
        ep.bEndpointAddress = address;
        ep.bmAttributes = type;
        ep.wMaxPacketSize = size;
        return ep;
    }

    // Each interface gets one setting holding the listed endpoints.
    explicit Descriptors(std::vector<std::vector<libusb_endpoint_descriptor>> perInterface) {
        for (const auto& list : perInterface) {
            endpoints.insert(endpoints.end(), list.begin(), list.end());
        }
        std::size_t at = 0;
        settings.resize(perInterface.size());
        for (std::size_t i = 0; i < perInterface.size(); ++i) {
            settings[i].bInterfaceNumber = static_cast<std::uint8_t>(i);
            settings[i].bNumEndpoints = static_cast<std::uint8_t>(perInterface[i].size());
            // at counts the endpoints of the earlier interfaces. For {1 endpoint},{2 endpoints},
            // interface 1 starts at endpoints.data() + 1.
            settings[i].endpoint = endpoints.data() + at;
            at += perInterface[i].size();
        }
        interfaces.resize(perInterface.size());
        for (std::size_t i = 0; i < perInterface.size(); ++i) {
            // settings already has its final size here, so these pointers stay valid.
            interfaces[i].altsetting = &settings[i];
            interfaces[i].num_altsetting = 1;
        }
        config.bNumInterfaces = static_cast<std::uint8_t>(interfaces.size());
        config.interface = interfaces.data();
    }
};

// Interface 0 has only an interrupt endpoint, so the finder moves on to interface 1, with bulk OUT
// 0x02 and bulk IN 0x81. Each direction keeps its own packet size, 512 for IN and 64 for OUT. In
// USB, the top bit of the address marks the IN direction.
TEST(UsbEndpoints, FindsTheFirstBulkPair) {
    using D = Descriptors;
    const D d({{D::endpoint(0x83, LIBUSB_TRANSFER_TYPE_INTERRUPT, 8)},
               {D::endpoint(0x02, LIBUSB_TRANSFER_TYPE_BULK, 64),
                D::endpoint(0x81, LIBUSB_TRANSFER_TYPE_BULK, 512)}});
    const auto found = findRadioEndpoints(d.config);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->interfaceNumber, 1);
    EXPECT_EQ(found->in, 0x81);
    EXPECT_EQ(found->out, 0x02);
    EXPECT_EQ(found->inPacketSize, 512);
    EXPECT_EQ(found->outPacketSize, 64);
    EXPECT_FALSE(found->interrupt);
}

// An interface whose endpoints in both directions are all interrupt endpoints is accepted and
// flagged interrupt. A bulk IN in one interface and a bulk OUT in another give no result, so both
// directions must come from one interface.
TEST(UsbEndpoints, FallsBackToInterruptAndNeedsBothDirections) {
    using D = Descriptors;
    const D interruptOnly({{D::endpoint(0x81, LIBUSB_TRANSFER_TYPE_INTERRUPT, 64),
                            D::endpoint(0x01, LIBUSB_TRANSFER_TYPE_INTERRUPT, 64)}});
    const auto found = findRadioEndpoints(interruptOnly.config);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->interrupt);

    const D inOnly({{D::endpoint(0x81, LIBUSB_TRANSFER_TYPE_BULK, 64)},
                    {D::endpoint(0x02, LIBUSB_TRANSFER_TYPE_BULK, 64)}});
    EXPECT_FALSE(findRadioEndpoints(inOnly.config));
}

// A loopback listener for the TCP transport.
class Listener {
public:
    // Binds port 0 on loopback so that the system chooses a free port, then reads the chosen port
    // back with getsockname. A backlog of 1 is enough for the single client each test makes.
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 1);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    std::uint16_t port() const { return port_; }
    // Blocks until a client connects, so tests call it only after the transport's open has
    // connected.
    int accept() { return ::accept(fd_, nullptr, nullptr); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Written bytes reach the peer, and the peer's answer comes back through readExact. A read with
// nothing pending returns 0 without marking the end. After the peer closes, a read sees end of
// stream, exhausted turns true, and write returns 0.
TEST(TcpTransport, CarriesBytesBothWaysAndNoticesTheEnd) {
    Listener listener;
    TcpTransport t("127.0.0.1", listener.port());
    ASSERT_TRUE(t.open()) << t.lastError();
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);

    const Bytes frame{'P', 'S', 'E', 'A', 'R', 'C', 'H'};
    EXPECT_EQ(t.write(frame), frame.size());
    Bytes got(7);
    // MSG_WAITALL makes recv return only once all 7 bytes have arrived, so a frame that TCP splits
    // still compares whole.
    ASSERT_EQ(::recv(peer, got.data(), got.size(), MSG_WAITALL), 7);
    EXPECT_EQ(got, frame);

    const Bytes answer{6, 1, 2};
    ASSERT_EQ(::send(peer, answer.data(), answer.size(), 0), 3);
    std::array<std::uint8_t, 3> in{};
    EXPECT_EQ(t.readExact(in, Millis{500}), 3u);
    EXPECT_EQ(Bytes(in.begin(), in.end()), answer);
    EXPECT_FALSE(t.exhausted());

    // Nothing more: a read waits its time and returns nothing.
    EXPECT_EQ(t.read(in, Millis{5}), 0u);
    EXPECT_FALSE(t.exhausted());

    ::close(peer);
    // The transport learns of the closed peer only through a read, which is why exhausted is
    // checked after this call.
    EXPECT_EQ(t.readExact(in, Millis{500}), 0u);
    EXPECT_TRUE(t.exhausted());
    // Once the end has been seen, writes report 0 bytes sent.
    EXPECT_EQ(t.write(frame), 0u);
    t.close();
    EXPECT_FALSE(t.isOpen());
}

// A reply asked for piece by piece: what one receive brought beyond the
// first piece is kept and delivered, also after the peer has gone.
TEST(TcpTransport, KeepsWhatArrivedBeyondARead) {
    Listener listener;
    TcpTransport t("127.0.0.1", listener.port());
    ASSERT_TRUE(t.open()) << t.lastError();
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    const Bytes answer{'W', 1, 2, 3, 4};
    ASSERT_EQ(::send(peer, answer.data(), answer.size(), 0), 5);
    ::close(peer);
    std::array<std::uint8_t, 1> head{};
    // One receive may bring all five bytes while only one was asked for. The transport has to keep
    // the other four for later reads.
    ASSERT_EQ(t.readExact(head, Millis{500}), 1u);
    EXPECT_EQ(head[0], 'W');
    std::array<std::uint8_t, 8> rest{};
    // Wait until the end has arrived too, so the kept bytes are all there is.
    std::this_thread::sleep_for(Millis{20});
    // The end of stream is already there, but kept bytes remain, so the transport is not yet
    // exhausted.
    EXPECT_FALSE(t.exhausted());
    EXPECT_EQ(t.read(rest, Millis{500}), 4u);
    EXPECT_EQ(Bytes(rest.begin(), rest.begin() + 4), Bytes(answer.begin() + 1, answer.end()));
    // Only after the kept bytes are delivered does a read reach the end and set exhausted.
    EXPECT_EQ(t.read(rest, Millis{500}), 0u);
    EXPECT_TRUE(t.exhausted());
}

// Binding a listener and closing it again yields a port where connect is refused. open then fails
// with a reason, and read and write on the unopened transport return 0.
TEST(TcpTransport, RefusedConnectionFailsWithAReason) {
    std::uint16_t port = 0;
    {
        Listener listener;
        port = listener.port();
    }  // closed again: nobody listens there now
    TcpTransport t("127.0.0.1", port);
    EXPECT_FALSE(t.open());
    EXPECT_FALSE(t.lastError().empty());
    EXPECT_EQ(t.write(Bytes{1}), 0u);
    std::array<std::uint8_t, 1> in{};
    EXPECT_EQ(t.read(in, Millis{1}), 0u);
}

}  // namespace
}  // namespace dmrcps::link
