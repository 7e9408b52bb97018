/*
 * Tests for VirtualRadio, the simulated radio. It is driven directly through receive and
 * takeOutput, and through a SimTransport with the link exchange functions. Loading an image puts
 * each transfer block's data in a sector of the radio's area, either one to one or shuffled by a
 * seed, and toImage reverses the placement. Other tests cover frames that arrive in arbitrary
 * pieces, passwords, faults aimed at the n-th exchange, latency, test items and clock, and
 * firmware upgrade packets. Session opens its link in the constructor. enterProgramMode runs
 * search, the pre-mode sequence and program-mode entry in that order, which memory reads and
 * writes require.
 */
#include "link/virtual_radio.h"

#include <gtest/gtest.h>

#include <set>

#include "link/exchanges.h"
#include "link/fake_transport.h"
#include "link/sim_transport.h"

namespace dmrcps::link {
namespace {

using test::Bytes;
using test::bytesOf;

// An image whose every byte depends on its offset, so misplaced data shows.
CodeplugImage patternImage(unsigned salt = 0) {
    // Byte i is (7i + i/4096 + salt) mod 256. Byte 0 is salt, and byte 4096 is (28672 + 1 + salt)
    // mod 256 = 1 + salt, so equal offsets in neighbouring 4096-byte blocks differ by one.
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 4096 + salt) & 0xFF);
    }
    return image;
}

struct Session {
    // Declared before link, so the radio exists when link is built from it.
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    SimTransport link{radio};
    Session() { link.open(); }
    void enterProgramMode() {
        // An ASSERT inside a helper returns only from the helper. A failed entry therefore ends
        // this call, not the calling test.
        ASSERT_TRUE(linkSearch(link));
        linkPreModeSequence(link);
        ASSERT_EQ(linkEnterProgramMode(link), kLinkOk);
    }
};

// Without a seed, block b's data and tag land in sector firstSector + b. Checking offset 100 in
// each sector shows that data and tag moved together.
TEST(VirtualRadio, IdentityPlacementPutsBlockBInSectorFPlusB) {
    VirtualRadio radio;
    const CodeplugImage image = patternImage();
    radio.loadImage(image);
    const unsigned f = radio.firstSector();
    for (int b : transferBlocks()) {
        const auto sector = f + static_cast<unsigned>(b);
        EXPECT_EQ(radio.sectorTag(sector), *blockTag(b));
        EXPECT_EQ(radio.peek(static_cast<std::uint32_t>(sector * kSectorSize) + 100),
                  image.u8(static_cast<std::size_t>(b) * kSectorSize + 100));
    }
    // Sectors of blocks 0, 1, 36 and beyond 59 are free; outside the area erased.
    for (unsigned s : {f, f + 1, f + 36, f + 60, radio.lastSector()}) {
        EXPECT_EQ(radio.sectorTag(s), 0) << s;
    }
    // Sectors outside firstSector..lastSector read tag 0xFF. Unused sectors inside the area read
    // 0.
    EXPECT_EQ(radio.sectorTag(radio.lastSector() + 1), 0xFF);
    EXPECT_EQ(radio.sectorTag(f - 1), 0xFF);
}

// Tags are collected over the whole area, and a failed emplace means a tag was found twice. The
// same seed must give the same map and another seed a different one. Every transfer block must
// have exactly one sector.
TEST(VirtualRadio, ShuffleIsReproducibleAndPlacesEveryBlockOnce) {
    auto layout = [](std::uint64_t seed) {
        VirtualRadio radio;
        radio.loadImage(patternImage(), RadioPlacement{seed, {}});
        std::map<std::uint8_t, unsigned> sectorOfTag;
        for (unsigned s = radio.firstSector(); s <= radio.lastSector(); ++s) {
            const std::uint8_t tag = radio.sectorTag(s);
            if (tag != 0) {
                EXPECT_TRUE(sectorOfTag.emplace(tag, s).second) << "tag twice: " << int(tag);
            }
        }
        return sectorOfTag;
    };
    const auto a = layout(7);
    EXPECT_EQ(a.size(), transferBlocks().size());
    EXPECT_EQ(layout(7), a);
    EXPECT_NE(layout(8), a);
}

// The second member of RadioPlacement lists tags to leave out. Here those are the tags of blocks 3
// and 59: their sectors stay free while block 4 keeps its place. toImage leaves an absent block's
// bytes at 0 and restores the others.
TEST(VirtualRadio, DroppedTagsLeaveTheirSectorsFree) {
    VirtualRadio radio;
    radio.loadImage(patternImage(), RadioPlacement{std::nullopt, {22, 86}});
    EXPECT_EQ(radio.sectorTag(radio.firstSector() + 3), 0);
    EXPECT_EQ(radio.sectorTag(radio.firstSector() + 59), 0);
    EXPECT_EQ(radio.sectorTag(radio.firstSector() + 4), 36);
    const CodeplugImage dumped = radio.toImage();
    EXPECT_EQ(dumped.u8(3 * kSectorSize + 5), 0);  // block 3 is not in the radio
    EXPECT_EQ(dumped.u8(4 * kSectorSize + 5), patternImage().u8(4 * kSectorSize + 5));
}

// Even when shuffled by seed 99, toImage returns every block to its own offset, with the block's
// tag at kTagOffset. Bytes of blocks 0 and 1, which are not transfer blocks, still come back as
// loaded. Block 36's first byte reads 0.
TEST(VirtualRadio, DumpRestoresTheImageOfAShuffledRadio) {
    const CodeplugImage image = patternImage(3);
    VirtualRadio radio;
    radio.loadImage(image, RadioPlacement{99, {}});
    const CodeplugImage dumped = radio.toImage();
    for (int b : transferBlocks()) {
        const auto at = static_cast<std::size_t>(b) * kSectorSize;
        // Compares each block without its last byte. The tag is checked on its own below.
        const auto want = image.bytes(at, kSectorSize - 1);
        const auto got = dumped.bytes(at, kSectorSize - 1);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "block " << b;
        EXPECT_EQ(dumped.u8(at + kTagOffset), *blockTag(b));
    }
    EXPECT_EQ(dumped.u8(0x1010), image.u8(0x1010));
    EXPECT_EQ(dumped.u8(0x110F), image.u8(0x110F));
    EXPECT_EQ(dumped.u8(0x0025), image.u8(0x0025));
    EXPECT_EQ(dumped.u8(36 * kSectorSize), 0);
}

// An area of 50 sectors cannot hold every transfer block, so loading throws invalid_argument with
// or without a seed.
TEST(VirtualRadio, TooSmallAnAreaIsRefused) {
    VirtualRadio radio;
    radio.setArea(0x40, 0x40 + 50);
    EXPECT_THROW(radio.loadImage(patternImage()), std::invalid_argument);
    EXPECT_THROW(radio.loadImage(patternImage(), RadioPlacement{1, {}}), std::invalid_argument);
}

TEST(VirtualRadio, FramesMayArriveInAnyPieces) {
    // The same requests fed whole or a byte at a time give the same answers.
    const Bytes stream = [] {
        Bytes s = bytesOf("PSEARCHPASSSTASYSINFO");
        const Bytes rest{'V', 0, 0, 0, 10, kAck, 'G', 0, 0, 0x10, 4, kAck};
        s.insert(s.end(), rest.begin(), rest.end());
        return s;
    }();
    // Feeds the stream in pieces of the given size at a single instant, then collects all output.
    // Whole, one byte and three bytes at a time must give the same answers and the same count of 7
    // exchanges.
    auto answers = [&](std::size_t piece) {
        VirtualRadio radio;
        // Marks byte 0x10 of short memory with 0xAB so that the G request's answer can be found in
        // the output.
        radio.shortMemory()[0x10] = 0xAB;
        radio.connect();
        const auto now = SimClock::now();
        for (std::size_t i = 0; i < stream.size(); i += piece) {
            radio.receive(std::span(stream).subspan(i, std::min(piece, stream.size() - i)), now);
        }
        Bytes out(200);
        out.resize(radio.takeOutput(out, now));
        EXPECT_EQ(radio.exchanges(), 7u);
        return out;
    };
    const Bytes whole = answers(stream.size());
    EXPECT_EQ(answers(1), whole);
    EXPECT_EQ(answers(3), whole);
    EXPECT_EQ(whole.back(), kAck);
    EXPECT_NE(std::find(whole.begin(), whole.end(), 0xAB), whole.end());
}

// A lone 'R' is also the start of "RTCITEM", so the radio holds back until more bytes come. Once
// the rest arrives it acknowledges. After inputPause, a lone 'R' is taken as the model request and
// acknowledged. An 'M' request and an ACK then return the model name with a two-byte length in
// front.
TEST(VirtualRadio, ALoneRIsTheModelRequestOnlyAfterAPause) {
    VirtualRadio radio;
    radio.connect();
    const auto now = SimClock::now();
    radio.receive(Bytes{'R'}, now);
    EXPECT_FALSE(radio.hasOutput());  // could still become RTCITEM
    radio.receive(bytesOf("TCITEM"), now);
    Bytes out(8);
    ASSERT_EQ(radio.takeOutput(out, now), 1u);
    EXPECT_EQ(out[0], kAck);
    // A 'T' frame with seven bytes sets the clock, which makes clock() non-empty.
    radio.receive(Bytes{'T', 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7}, now);
    EXPECT_TRUE(radio.clock());
    ASSERT_EQ(radio.takeOutput(out, now), 1u);

    radio.receive(Bytes{'R'}, now);
    radio.inputPause(now);
    ASSERT_EQ(radio.takeOutput(out, now), 1u);  // the model request's ACK
    radio.receive(Bytes{'M', 0, 0, 0, 1}, now);
    radio.receive(Bytes{kAck}, now);
    Bytes model(16);
    model.resize(radio.takeOutput(model, now));
    EXPECT_EQ(model, (Bytes{'M', 0, 6, 'D', 'M', '-', 'S', 'I', 'M'}));
}

// System info is available without program mode: the record at 16 is image bytes 16..31, and item
// 10 is a fixed 8-byte answer. The short address 0x40 reads image offset 0x1050. Long addresses
// need program mode, and 0x42000 maps to image offset 0x2000. A two-byte write changes only those
// bytes and is logged once in writtenAddresses.
TEST(VirtualRadio, AnswersTheReadProceduresRequests) {
    Session s;
    s.radio->loadImage(patternImage());
    std::vector<std::uint8_t> record;
    ASSERT_EQ(linkEnterSystemInfo(s.link), kLinkOk);
    ASSERT_EQ(linkReadInfoRecord(s.link, 16, record), kLinkOk);
    const CodeplugImage image = patternImage();
    const auto expected = image.bytes(16, 16);
    EXPECT_EQ(record, Bytes(expected.begin(), expected.end()));
    std::vector<std::uint8_t> area;
    ASSERT_EQ(linkReadInfoItem(s.link, 10, area), kLinkOk);
    EXPECT_EQ(area, (Bytes{0x00, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0x09, 0x00}));
    std::array<std::uint8_t, 64> piece{};
    ASSERT_EQ(linkReadMemory(s.link, AddressForm::Short, 0x40, piece), kLinkOk);
    EXPECT_EQ(piece[0], patternImage().u8(0x1050));
    // Memory reads need program mode.
    EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkFailed);
    s.enterProgramMode();
    ASSERT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkOk);
    EXPECT_EQ(piece[0], patternImage().u8(0x2000));
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{9, 9}), kLinkOk);
    EXPECT_EQ(s.radio->peek(0x42000, 3), (Bytes{9, 9, patternImage().u8(0x2002)}));
    EXPECT_EQ(s.radio->writtenAddresses(), std::vector<std::uint32_t>{0x42000});
}

// With a read password set, long reads fail except a one-byte read at 0x42FFF. Writes stay refused
// until the write password is given, even after the read password has been accepted. Only the
// first 8 characters of the write password are compared. The single wrong password is counted by
// passwordRefusals.
TEST(VirtualRadio, PasswordsGuardWhatTheyName) {
    Session s;
    s.radio->setReadPassword("1234");
    s.radio->setWritePassword("87654321x");  // only 8 characters count
    s.enterProgramMode();
    std::array<std::uint8_t, 64> piece{};
    std::uint8_t tag = 0;
    EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkFailed);
    EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42FFF, std::span(&tag, 1)), kLinkOk);
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{1}), kLinkFailed);

    EXPECT_EQ(linkPasswordState(s.link, Direction::Read), 2);
    EXPECT_EQ(linkSendPassword(s.link, Direction::Read, "1235"), kLinkRefused);
    EXPECT_EQ(linkSendPassword(s.link, Direction::Read, "1234"), kLinkOk);
    EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkOk);
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{1}), kLinkFailed);
    EXPECT_EQ(linkSendPassword(s.link, Direction::Write, "87654321"), kLinkOk);
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{1}), kLinkOk);
    EXPECT_EQ(s.radio->passwordRefusals(), 1);

    // A new search starts a new session: locked again.
    s.enterProgramMode();
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{1}), kLinkFailed);
}

// The fault strikes exchange 6, the memory read, and the read fails in every mode. Disconnect and
// Cut drop the link. The other modes leave the radio connected, and after purge the next read
// succeeds.
TEST(VirtualRadio, FaultsStrikeTheNamedExchange) {
    struct Case {
        FaultMode mode;
        bool dropped;
    };
    for (const auto& c : std::vector<Case>{{FaultMode::Silent, false},
                                           {FaultMode::Nak, false},
                                           {FaultMode::Echo, false},
                                           {FaultMode::Disconnect, true},
                                           {FaultMode::Cut, true},
                                           {FaultMode::Garble, false}}) {
        Session s;
        s.radio->setFault(Fault{6, c.mode, 3});  // PSEARCH, FF.., DMR5906, 02, ACK, then the read
        s.enterProgramMode();
        std::array<std::uint8_t, 64> piece{};
        EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkFailed);
        EXPECT_EQ(s.radio->dropped(), c.dropped);
        EXPECT_EQ(s.link.exhausted(), true);
        if (!c.dropped) {
            // Only that exchange: the next read works (its closing ACK was
            // never asked for after the failed one).
            s.link.purge();
            EXPECT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkOk);
        }
    }
}

TEST(VirtualRadio, ForgetAcknowledgesTheNextMemoryWriteWithoutStoringIt) {
    Session s;
    s.radio->loadImage(patternImage());
    s.radio->setFault(Fault{6, FaultMode::Forget});  // armed at the first exchange in program mode
    s.enterProgramMode();
    std::array<std::uint8_t, 64> piece{};
    // A read is not a write: it passes and the fault stays armed.
    ASSERT_EQ(linkReadMemory(s.link, AddressForm::Long, 0x42000, piece), kLinkOk);
    // Memory is taken before the write, so the bytes can be shown unchanged afterwards.
    const Bytes held = s.radio->peek(0x42000, 2);
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{1, 2}), kLinkOk);
    EXPECT_EQ(s.radio->peek(0x42000, 2), held);
    EXPECT_EQ(s.radio->forgottenAddresses(), std::vector<std::uint32_t>{0x42000});
    EXPECT_TRUE(s.radio->writtenAddresses().empty());
    // Only that one write is lost.
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x43000, Bytes{3}), kLinkOk);
    EXPECT_EQ(s.radio->peek(0x43000), 3);
    EXPECT_EQ(s.radio->writtenAddresses(), std::vector<std::uint32_t>{0x43000});
    EXPECT_FALSE(s.radio->dropped());
}

// With a Cut, the radio stores the written byte (it reads 7 afterwards) but sends no answer and
// drops the link. The transport then reports an error.
TEST(VirtualRadio, ACutTakesTheRequestAndLosesItsAnswer) {
    Session s;
    s.radio->setFault(Fault{6, FaultMode::Cut});
    s.enterProgramMode();
    EXPECT_EQ(linkWriteMemory(s.link, AddressForm::Long, 0x42000, Bytes{7}), kLinkFailed);
    EXPECT_EQ(s.radio->peek(0x42000), 7);
    EXPECT_TRUE(s.radio->dropped());
    EXPECT_FALSE(s.radio->hasOutput());
    EXPECT_FALSE(s.link.lastError().empty());
}

// The answer to a search, with a fault at the search.
Bytes searchAnswer(const Fault& fault) {
    VirtualRadio radio;
    radio.setFault(fault);
    radio.connect();
    const auto now = SimClock::now();
    radio.receive(bytesOf("PSEARCH"), now);
    // Room for four floods, more than the test's upper bound of 2 × kFloodBytes + 8.
    Bytes out(4 * kFloodBytes);
    out.resize(radio.takeOutput(out, now));
    return out;
}

// The third member of Fault seeds the random bytes: the same seed gives the same bytes and another
// seed different ones. Garble keeps the 8-byte length. Flood puts between kFloodBytes and 2 ×
// kFloodBytes random bytes in front of the true answer.
TEST(VirtualRadio, GarbleAndFloodSendSeededRandomBytes) {
    const Bytes clean = searchAnswer({});
    ASSERT_EQ(clean.size(), 8u);

    const Bytes garbled = searchAnswer({1, FaultMode::Garble, 5});
    EXPECT_EQ(garbled.size(), clean.size());
    EXPECT_NE(garbled, clean);
    EXPECT_EQ(searchAnswer({1, FaultMode::Garble, 5}), garbled);
    EXPECT_NE(searchAnswer({1, FaultMode::Garble, 6}), garbled);

    // The burst comes first and the true answer after it.
    const Bytes flooded = searchAnswer({1, FaultMode::Flood, 5});
    ASSERT_GE(flooded.size(), kFloodBytes + clean.size());
    EXPECT_LE(flooded.size(), 2 * kFloodBytes + clean.size());
    // The last 8 bytes of the flooded output are the clean answer.
    EXPECT_TRUE(std::equal(clean.begin(), clean.end(), flooded.end() - 8));
    EXPECT_EQ(searchAnswer({1, FaultMode::Flood, 5}), flooded);
    EXPECT_NE(searchAnswer({1, FaultMode::Flood, 6}), flooded);
}

// With 3 ms of latency nothing is out at 2999 µs. nextOutputTime names the instant, and at exactly
// 3 ms the whole 8-byte answer is there. replies counts delivered answers.
TEST(VirtualRadio, LatencyDelaysEveryAnswer) {
    VirtualRadio radio;
    radio.setLatency(std::chrono::milliseconds(3));
    radio.connect();
    const auto t0 = SimClock::now();
    radio.receive(bytesOf("PSEARCH"), t0);
    Bytes out(8);
    EXPECT_EQ(radio.takeOutput(out, t0 + std::chrono::microseconds(2999)), 0u);
    EXPECT_EQ(radio.nextOutputTime(), t0 + std::chrono::milliseconds(3));
    EXPECT_EQ(radio.takeOutput(out, t0 + std::chrono::milliseconds(3)), 8u);
    EXPECT_EQ(radio.replies(), 1u);
}

// In test mode an item reads back its live value and can be rewritten. Store keeps a value apart,
// so only item 5 has a stored value. Setting the clock fails until a second link enters clock
// mode.
TEST(VirtualRadio, TestItemsAndClock) {
    Session s;
    s.radio->setTestItem(1, 0x1234);
    ASSERT_EQ(linkEnterTestMode(s.link), 1);
    EXPECT_EQ(linkReadTestItem(s.link, 1), 0x1234);
    EXPECT_EQ(linkWriteTestItem(s.link, 1, 256), 1);
    EXPECT_EQ(linkReadTestItem(s.link, 1), 256);
    EXPECT_EQ(linkStoreTestItem(s.link, 5, 200), 1);
    EXPECT_EQ(s.radio->storedTestItem(5), 200u);
    EXPECT_FALSE(s.radio->storedTestItem(1));

    SimTransport clockLink(s.radio);
    clockLink.open();
    const std::array<std::uint8_t, 7> clock{0xEA, 0x07, 3, 5, 13, 45, 59};
    EXPECT_EQ(linkSetClock(clockLink, clock), 0);  // not in clock mode
    ASSERT_EQ(linkEnterClockMode(clockLink), 1);
    EXPECT_EQ(linkSetClock(clockLink, clock), 1);
    EXPECT_EQ(s.radio->clock(), clock);
}

// Upgrade flow: a header packet (file name, a NUL, the length in decimal), one 1K packet, then a
// 128-byte packet. A flipped check byte and a wrong sequence number are each refused without
// ending the transfer, and the correct packet 2 is then accepted. The radio's file equals the 1124
// bytes sent, so nothing past the length named in the header is kept.
TEST(VirtualRadio, UpgradeChecksEveryPacketAndKeepsTheFile) {
    Session s;
    std::vector<std::uint8_t> model;
    ASSERT_EQ(linkReadModel(s.link, model), 1);
    EXPECT_EQ(model, bytesOf("DM-SIM"));
    EXPECT_EQ(linkEndCommand(s.link), 1);
    ASSERT_EQ(linkStartUpgrade(s.link), 1);

    Bytes file(1024 + 100);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 13);
    }
    Bytes header = bytesOf("fw.bin");
    header.push_back(0);
    const Bytes length = bytesOf(std::to_string(file.size()));
    header.insert(header.end(), length.begin(), length.end());
    ASSERT_EQ(linkSendHeaderPacket(s.link, buildUpgradePacket(0, header, kUpgradeSmallData, 0)),
              kLinkOk);
    ASSERT_EQ(linkSendPacket1K(s.link, buildUpgradePacket(1, std::span(file).first(1024),
                                                          kUpgradeLargeData, 0x1A)),
              kLinkOk);
    auto bad = buildUpgradePacket(2, std::span(file).subspan(1024), kUpgradeSmallData, 0x1A);
    bad.check[1] ^= 1;
    EXPECT_EQ(linkSendPacket128(s.link, bad), kLinkFailed);
    const auto wrongNumber =
        buildUpgradePacket(3, std::span(file).subspan(1024), kUpgradeSmallData, 0x1A);
    EXPECT_EQ(linkSendPacket128(s.link, wrongNumber), kLinkFailed);
    ASSERT_EQ(linkSendPacket128(s.link, buildUpgradePacket(2, std::span(file).subspan(1024),
                                                           kUpgradeSmallData, 0x1A)),
              kLinkOk);
    EXPECT_EQ(linkSendEndOfTransfer(s.link), 1);
    EXPECT_TRUE(s.radio->upgradeComplete());
    EXPECT_EQ(s.radio->upgradePacketsRefused(), 2);
    EXPECT_EQ(s.radio->upgradeFile(), file);
}

// Bytes that start no known request produce no output and no exchange, and they do not prevent a
// later search.
TEST(VirtualRadio, UnknownBytesAreIgnored) {
    Session s;
    const Bytes junk{0x00, 0x99, 0x7F};
    EXPECT_EQ(s.link.write(junk), 3u);
    EXPECT_FALSE(s.radio->hasOutput());
    EXPECT_EQ(s.radio->exchanges(), 0u);
    EXPECT_TRUE(linkSearch(s.link));
}

}  // namespace
}  // namespace dmrcps::link
