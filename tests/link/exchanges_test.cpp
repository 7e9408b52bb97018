/*
 * Runs each link exchange against a ScriptTransport, scripted through its replies and input queues
 * and recording each frame in writes, and checks both the frames sent and how each reply is
 * judged. Covered are the identity search with retries and cancel, password state and sending,
 * info reads, memory reads and writes in long and short address forms, program and clock modes,
 * test items, the model read and the upgrade packet transfer. Most calls return kLinkOk,
 * kLinkRefused or kLinkFailed; others return small integers such as 1, 0 or -1, or a read value.
 */
#include "link/exchanges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/fake_transport.h"

namespace dmrcps::link {
namespace {

using test::Bytes;
using test::bytesOf;
using test::ScriptTransport;

// Takes a by value so it can be extended and returned.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LinkSearch, ReturnsTheIdentityAfterDiscardingStaleInput) {
    ScriptTransport t;
    // Bytes already waiting must be dropped before PSEARCH; otherwise the 9s would be taken as the
    // identity.
    t.input.push(Bytes{kAck, 9, 9, 9});  // left over from an earlier exchange
    t.replies = {Bytes{kAck, 1, 2, 3, 4, 5, 6, 7}};
    const auto identity = linkSearch(t);
    ASSERT_TRUE(identity);
    // The seven bytes after the ACK form the identity.
    EXPECT_EQ(*identity, (RadioIdentity{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(t.writes, std::vector<Bytes>{bytesOf("PSEARCH")});
}

TEST(LinkSearch, TriesThreeTimes) {
    struct Case {
        std::deque<Bytes> replies;
        bool found;
        std::size_t attempts;
    };
    const Bytes good{kAck, 1, 2, 3, 4, 5, 6, 7};
    const Bytes notAck{kNak, 1, 2, 3, 4, 5, 6, 7};
    // A reply shorter than ACK plus seven bytes fails an attempt just as a NAK does; in the second
    // case the good reply stays unused because three attempts is the limit.
    const std::vector<Case> cases{
        {{Bytes{kAck, 1, 2}, notAck, good}, true, 3},  // short, then refused, then good
        {{notAck, notAck, notAck, good}, false, 3},    // a fourth attempt is never made
        {{Bytes{}, good}, true, 2},                    // silence, then good
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = c.replies;
        EXPECT_EQ(linkSearch(t).has_value(), c.found);
        EXPECT_EQ(t.writes.size(), c.attempts);
    }
}

// A radio that never answers: each wait runs its whole length, as a real
// silent device would.
class SilentTransport : public Transport {
public:
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    std::size_t write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
    // Sleeps the full wait, so only the cancel check can end the search early.
    std::size_t read(std::span<std::uint8_t>, Millis wait) override {
        std::this_thread::sleep_for(wait);
        return 0;
    }
    bool exhausted() const override { return false; }
};

TEST(LinkSearch, ACancelEndsTheSearchOfASilentRadioAtOnce) {
    SilentTransport t;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] { return std::chrono::steady_clock::now() - start; };
    // The cancel turns true after 100 ms and the search returns empty; the bound lets each of the
    // three attempts overrun by up to one kStopSlice.
    EXPECT_FALSE(linkSearch(t, [&] { return elapsed() >= std::chrono::milliseconds(100); }));
    // Three attempts of two seconds each without the cancel.
    EXPECT_LT(elapsed(), std::chrono::milliseconds(100) + 3 * kStopSlice);
}

TEST(LinkPasswordState, ExaminesTheStateOfTheDirection) {
    struct Case {
        Bytes reply;
        Direction direction;
        Bytes pasword;  // reply to "PASWORD", when it is sent
        int result;
        std::size_t writes;
    };
    // The reply is 'P' and two state bytes: the first governs writing and the second governs
    // reading, and only 0xA5 there sends PASWORD. The result is 2 when it is acknowledged, 1 when
    // no password is needed, and -1 for a wrong command byte, a short reply or a refused PASWORD.
    const std::vector<Case> cases{
        {{'P', 0x00, 0xA5}, Direction::Read, {kAck}, 2, 2},
        {{'P', 0x00, 0xA5}, Direction::Write, {}, 1, 1},
        {{'P', 0xA5, 0x00}, Direction::Write, {kAck}, 2, 2},
        {{'P', 0xA5, 0x00}, Direction::Read, {}, 1, 1},
        {{'P', 0xA4, 0xA6}, Direction::Read, {}, 1, 1},  // only 0xA5 means a password
        {{'P', 0xA5, 0xA5}, Direction::Read, {kNak}, -1, 2},
        {{'X', 0xA5, 0xA5}, Direction::Read, {}, -1, 1},
        {{'P', 0xA5}, Direction::Read, {}, -1, 1},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = {c.reply, c.pasword};
        EXPECT_EQ(linkPasswordState(t, c.direction), c.result);
        ASSERT_EQ(t.writes.size(), c.writes);
        EXPECT_EQ(t.writes[0], bytesOf("PASSSTA"));
        if (c.writes == 2) {
            EXPECT_EQ(t.writes[1], bytesOf("PASWORD"));
        }
    }
}

TEST(LinkSendPassword, SendsAtMostEightCharactersZeroPadded) {
    struct Case {
        Direction direction;
        std::string password;
        Bytes frame;
    };
    // The frame is 'P', then 'R' or 'W', then exactly eight password bytes: cut after eight,
    // zero-padded when shorter.
    const std::vector<Case> cases{
        {Direction::Read, "123", {'P', 'R', '1', '2', '3', 0, 0, 0, 0, 0}},
        {Direction::Write, "123456789012", {'P', 'W', '1', '2', '3', '4', '5', '6', '7', '8'}},
        {Direction::Read, "", {'P', 'R', 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = {Bytes{kAck}};
        EXPECT_EQ(linkSendPassword(t, c.direction, c.password), kLinkOk);
        EXPECT_EQ(t.writes, std::vector<Bytes>{c.frame});
    }
}

TEST(LinkSendPassword, DistinguishesRefusalFromFailure) {
    // ACK succeeds, NAK is a refusal, and any other byte or silence is a failure.
    const std::vector<std::pair<Bytes, int>> cases{
        {{kAck}, kLinkOk}, {{kNak}, kLinkRefused}, {{0x00}, kLinkFailed}, {{}, kLinkFailed}};
    for (const auto& [reply, result] : cases) {
        ScriptTransport t;
        t.replies = {reply};
        EXPECT_EQ(linkSendPassword(t, Direction::Read, "1"), result);
    }
}

TEST(LinkReadInfo, ItemAndRecordFrames) {
    ScriptTransport t;
    // An item request is 'V' 0 0 0 item. A reply is 'V', a byte, a length and that many data
    // bytes, and we close each reply with an ACK.
    t.replies = {Bytes{'V', 0, 3, 7, 8, 9}, Bytes{kAck}, Bytes{'V', 0x55, 2, 1, 2}, Bytes{kAck}};
    std::vector<std::uint8_t> item;
    std::vector<std::uint8_t> record;
    EXPECT_EQ(linkReadInfoItem(t, 10, item), kLinkOk);
    EXPECT_EQ(item, (Bytes{7, 8, 9}));
    EXPECT_EQ(linkReadInfoRecord(t, 0x0A20, record), kLinkOk);
    EXPECT_EQ(record, (Bytes{1, 2}));
    // A record request carries 0x0A20 high byte first, followed by 0x0A, 0x0D.
    EXPECT_EQ(t.writes, (std::vector<Bytes>{
                            {'V', 0, 0, 0, 10}, {kAck}, {'V', 0x0A, 0x20, 0x0A, 0x0D}, {kAck}}));
}

TEST(LinkReadInfo, RefusesBadReplies) {
    struct Case {
        const char* what;
        std::deque<Bytes> replies;
        std::size_t writes;  // requests sent before giving up
    };
    // 64 data bytes is the most a reply may announce; 65 is refused from the length byte alone, so
    // a single request is written.
    Bytes long64{'V', 0, 64};
    long64.resize(3 + 64, 0x11);
    Bytes long65{'V', 0, 65};
    long65.resize(3 + 65, 0x11);
    const std::vector<Case> cases{
        {"65 bytes announced: refused before they are read", {long65}, 1},
        {"wrong command byte", {Bytes{'X', 0, 1, 5}}, 1},
        {"fewer bytes than announced", {Bytes{'V', 0, 4, 1, 2}}, 1},
        {"closing ACK missing", {Bytes{'V', 0, 1, 5}, Bytes{kNak}}, 2},
        {"silence", {}, 1},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = c.replies;
        // out is prefilled so each failure can be seen to leave it untouched.
        std::vector<std::uint8_t> out{42};
        EXPECT_EQ(linkReadInfoItem(t, 1, out), kLinkFailed) << c.what;
        EXPECT_EQ(out, Bytes{42}) << c.what;
        EXPECT_EQ(t.writes.size(), c.writes) << c.what;
    }
    ScriptTransport ok;
    ok.replies = {long64, Bytes{kAck}};
    std::vector<std::uint8_t> out;
    EXPECT_EQ(linkReadInfoItem(ok, 1, out), kLinkOk);
    EXPECT_EQ(out.size(), 64u);
}

TEST(LinkReadMemory, FramesOfBothForms) {
    struct Case {
        AddressForm form;
        std::uint32_t address;
        Bytes request;
    };
    // Long form is 'R' with the three address bytes low first, then the length. Short form is 'G'
    // with three address bytes high first, and 0x12345 gives 0x12, 0x03, 0x45 rather than a plain
    // byte split.
    const std::vector<Case> cases{
        {AddressForm::Long, 0x0A1FFF, {'R', 0xFF, 0x1F, 0x0A, 2}},
        {AddressForm::Short, 0xC0, {'G', 0x00, 0x00, 0xC0, 2}},
        {AddressForm::Short, 0x12345, {'G', 0x12, 0x03, 0x45, 2}},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        // The radio echoes the request header before the data, so the scripted reply is the
        // request followed by the two data bytes.
        t.replies = {concat(c.request, {0xAB, 0xCD}), Bytes{kAck}};
        std::array<std::uint8_t, 2> out{};
        EXPECT_EQ(linkReadMemory(t, c.form, c.address, out), kLinkOk);
        EXPECT_EQ(out, (std::array<std::uint8_t, 2>{0xAB, 0xCD}));
        EXPECT_EQ(t.writes, (std::vector<Bytes>{c.request, {kAck}}));
    }
}

TEST(LinkReadMemory, ChecksTheAddressEchoOnly) {
    struct Case {
        const char* what;
        Bytes reply;
        int result;
        std::size_t writes;
    };
    // Only the three address bytes of the echo are compared. A mismatch or a short reply fails
    // before our ACK is sent, so one write is counted and out is left unchanged.
    const std::vector<Case> cases{
        {"command and length bytes differ: accepted", {'X', 0x40, 0x10, 0x00, 9, 1, 2}, kLinkOk, 2},
        {"address byte 1 differs: no ACK sent", {'R', 0x41, 0x10, 0x00, 2, 1, 2}, kLinkFailed, 1},
        {"address byte 3 differs", {'R', 0x40, 0x10, 0x01, 2, 1, 2}, kLinkFailed, 1},
        {"short reply", {'R', 0x40, 0x10, 0x00, 2, 1}, kLinkFailed, 1},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = {c.reply, Bytes{kAck}};
        std::array<std::uint8_t, 2> out{7, 7};
        EXPECT_EQ(linkReadMemory(t, AddressForm::Long, 0x1040, out), c.result) << c.what;
        EXPECT_EQ(t.writes.size(), c.writes) << c.what;
        if (c.result != kLinkOk) {
            EXPECT_EQ(out, (std::array<std::uint8_t, 2>{7, 7})) << c.what;
        }
    }
}

TEST(LinkReadMemory, NeverConsumesMoreThanTheReply) {
    ScriptTransport t;
    // The reply is followed at once by more bytes: they stay for the next read.
    t.replies = {Bytes{'R', 0, 0, 0, 1, 0x5A, kAck, 0x77}, Bytes{}};
    // The reply carries one data byte followed by ACK and 0x77, which must not be consumed; input
    // still holding one entry afterwards shows they were left.
    std::uint8_t out = 0;
    EXPECT_EQ(linkReadMemory(t, AddressForm::Long, 0, std::span<std::uint8_t>(&out, 1)), kLinkOk);
    EXPECT_EQ(out, 0x5A);
    EXPECT_EQ(t.input.size(), 1u);
}

TEST(LinkWriteMemory, SendsHeaderAndDataInOneWrite) {
    ScriptTransport t;
    t.replies = {Bytes{kAck}, Bytes{kNak}};
    const Bytes data{1, 2, 3};
    EXPECT_EQ(linkWriteMemory(t, AddressForm::Long, 0x5FFF, data), kLinkOk);
    EXPECT_EQ(linkWriteMemory(t, AddressForm::Short, 0x40, data), kLinkFailed);
    // 'W' (long) and 'S' (short) use the same address layouts as reads, then the length and the
    // data, all in one write; the NAK fails the second call after its frame was sent.
    EXPECT_EQ(t.writes, (std::vector<Bytes>{{'W', 0xFF, 0x5F, 0x00, 3, 1, 2, 3},
                                            {'S', 0x00, 0x00, 0x40, 3, 1, 2, 3}}));
}

TEST(LinkEnterProgramMode, IgnoresTheEightBytes) {
    struct Case {
        std::deque<Bytes> replies;
        int result;
    };
    // After DMR5906 is acknowledged, 0x02 is sent, up to eight bytes are read and ignored, and our
    // ACK must itself be acknowledged; only the two ACKs decide the result.
    const std::vector<Case> cases{
        {{Bytes{kAck}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes{kAck}}, kLinkOk},
        {{Bytes{kAck}, Bytes{}, Bytes{kAck}}, kLinkOk},  // the 8 bytes never arrive
        {{Bytes{kAck}, Bytes{}, Bytes{kNak}}, kLinkFailed},
        {{Bytes{kNak}}, kLinkFailed},
    };
    for (const auto& c : cases) {
        ScriptTransport t;
        t.replies = c.replies;
        EXPECT_EQ(linkEnterProgramMode(t), c.result);
        EXPECT_EQ(t.writes[0], bytesOf("DMR5906"));
        if (c.result == kLinkOk) {
            EXPECT_EQ(t.writes, (std::vector<Bytes>{bytesOf("DMR5906"), {0x02}, {kAck}}));
        }
    }
}

TEST(LinkTestItems, WidthsAndFrames) {
    ScriptTransport t;
    t.replies = {Bytes{'R', 0, 0, 1, 2, 0x34, 0x12},
                 Bytes{'R', 0, 0, 2, 1, 0xFE},
                 Bytes{'R', 0, 0, 0x2A, 2, 0x01},
                 Bytes{kAck},
                 Bytes{kAck},
                 Bytes{kNak}};
    // Width-2 replies are little-endian, so 0x34, 0x12 give 0x1234; a reply with fewer data bytes
    // than requested gives -1.
    EXPECT_EQ(linkReadTestItem(t, 1), 0x1234);
    EXPECT_EQ(linkReadTestItem(t, 2), 0xFE);
    EXPECT_EQ(linkReadTestItem(t, 0x2A), -1);  // one byte short
    // The width follows the item: item 1 takes two bytes, so 256 goes out as 0x00, 0x01, while
    // items 2 and 3 take one.
    EXPECT_EQ(linkWriteTestItem(t, 1, 256), 1);
    EXPECT_EQ(linkStoreTestItem(t, 2, 255), 1);
    // ACK gives 1 and NAK gives 0.
    EXPECT_EQ(linkWriteTestItem(t, 3, 1), 0);
    EXPECT_EQ(t.writes, (std::vector<Bytes>{{'R', 0, 0, 1, 2},
                                            {'R', 0, 0, 2, 1},
                                            {'R', 0, 0, 0x2A, 2},
                                            {'W', 0, 0, 1, 2, 0x00, 0x01},
                                            {'S', 0, 0, 2, 1, 0xFF},
                                            {'W', 0, 0, 3, 1, 0x01}}));
}

TEST(LinkClock, ModeAndTwelveByteFrame) {
    ScriptTransport t;
    t.replies = {Bytes{kAck}, Bytes{kAck}};
    // The seven clock bytes are passed unchanged after 'T' 0 0 0 7.
    const std::array<std::uint8_t, 7> clock{0xEA, 0x07, 3, 5, 13, 45, 59};
    EXPECT_EQ(linkEnterClockMode(t), 1);
    EXPECT_EQ(linkSetClock(t, clock), 1);
    EXPECT_EQ(t.writes, (std::vector<Bytes>{bytesOf("RTCITEM"),
                                            {'T', 0, 0, 0, 7, 0xEA, 0x07, 3, 5, 13, 45, 59}}));
}

TEST(LinkReadModel, MissingBytesStayZero) {
    ScriptTransport t;
    t.input.push(Bytes{1, 2, 3});  // stale
    // Stale input is dropped, 'R' is sent and acknowledged, and then 'M' 0 0 0 1 is sent. The
    // reply announces 5 bytes but only 2 arrive, so the model is sized to 5 and the last three
    // stay zero.
    t.replies = {Bytes{kAck}, Bytes{'M', 0, 5}, Bytes{'D', 'M'}};
    std::vector<std::uint8_t> model;
    EXPECT_EQ(linkReadModel(t, model), 1);
    EXPECT_EQ(model, (Bytes{'D', 'M', 0, 0, 0}));
    EXPECT_EQ(t.writes, (std::vector<Bytes>{{'R'}, {'M', 0, 0, 0, 1}, {kAck}}));

    ScriptTransport refused;
    refused.replies = {Bytes{kAck}, Bytes{'X', 0, 5}};
    // A reply not starting with 'M' gives 0.
    EXPECT_EQ(linkReadModel(refused, model), 0);
}

TEST(LinkUpgrade, PacketsGoInThreeWrites) {
    const Bytes data(1024, 0x5A);
    const auto big = buildUpgradePacket(1, data, kUpgradeLargeData, 0x1A);
    const auto small = buildUpgradePacket(2, Bytes{1, 2, 3}, kUpgradeSmallData, 0x1A);
    const auto header = buildUpgradePacket(0, bytesOf("fw.bin"), kUpgradeSmallData, 0);

    ScriptTransport t;
    // Each packet is written as a start byte, its body and its two check bytes, framed by the
    // radio's 'C' prompt and its ACK.
    t.replies = {Bytes{'C'},  Bytes{'C'}, Bytes{}, Bytes{kAck, 'C'}, Bytes{'C'}, Bytes{},
                 Bytes{kAck}, Bytes{'C'}, Bytes{}, Bytes{kAck},      Bytes{'C'}};
    EXPECT_EQ(linkStartUpgrade(t), 1);
    EXPECT_EQ(linkSendHeaderPacket(t, header), kLinkOk);
    EXPECT_EQ(linkSendPacket1K(t, big), kLinkOk);
    EXPECT_EQ(linkSendPacket128(t, small), kLinkOk);
    EXPECT_EQ(linkSendEndOfTransfer(t), 1);
    // Eleven writes: the start, three writes for each of the three packets, and the end byte 0x04.
    ASSERT_EQ(t.writes.size(), 11u);
    EXPECT_EQ(t.writes[1], Bytes{0x01});
    EXPECT_EQ(t.writes[2], header.body);
    EXPECT_EQ(t.writes[4], Bytes{0x02});
    // A 1K body is the block number, its complement and 1024 data bytes.
    EXPECT_EQ(t.writes[5].size(), 1026u);
    EXPECT_EQ(t.writes[6], Bytes(big.check.begin(), big.check.end()));
    EXPECT_EQ(t.writes[10], Bytes{0x04});
    // A packet of the wrong size is not sent at all.
    EXPECT_EQ(linkSendPacket1K(t, small), kLinkFailed);
    // An unchanged write count proves nothing went out.
    EXPECT_EQ(t.writes.size(), 11u);
}

TEST(UpgradePacket, LayoutAndCheck) {
    const std::array<std::uint8_t, 9> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // "123456789" is the usual check input for this CRC, and 0x31C3 is its known result.
    EXPECT_EQ(crc16Xmodem(digits), 0x31C3);
    const auto packet = buildUpgradePacket(3, Bytes{0x41}, kUpgradeSmallData, 0x1A);
    // 130 = block number, its complement (3 gives 0xFC) and 128 data bytes; the single 0x41 is
    // padded with 0x1A up to 128.
    ASSERT_EQ(packet.body.size(), 130u);
    EXPECT_EQ(packet.body[0], 3);
    EXPECT_EQ(packet.body[1], 0xFC);
    EXPECT_EQ(packet.body[2], 0x41);
    EXPECT_EQ(packet.body[3], 0x1A);
    EXPECT_EQ(packet.body[129], 0x1A);
    // The CRC covers only the data after the two numbering bytes, and the check stores it high
    // byte first.
    const auto crc = crc16Xmodem(std::span<const std::uint8_t>(packet.body).subspan(2));
    EXPECT_EQ(packet.check[0], crc >> 8);
    EXPECT_EQ(packet.check[1], crc & 0xFF);
}

}  // namespace
}  // namespace dmrcps::link
