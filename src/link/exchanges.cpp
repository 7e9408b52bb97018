/*
 * Frames and checks each request/reply exchange with the radio over a Transport. Small helpers
 * write whole buffers, fixed 7-character words and single bytes, and read one byte under a time
 * limit. Each public exchange composes these into one request, its reply checks and, for reads,
 * the closing ACK/ACK handshake. Memory, information and test-item requests share a five-byte
 * header of a command byte, three address bytes and a length byte. Some exchanges report
 * kLinkOk/kLinkFailed and others report 1/0, as each declares.
 */
#include "link/exchanges.h"

#include <algorithm>
#include <cstring>

namespace dmrcps::link {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A short write counts as a failure, just like an error, so a partly sent frame is never treated
// as sent.
bool writeAll(Transport& t, std::span<const std::uint8_t> bytes) {
    return t.write(bytes) == bytes.size();
}

// The literal's eighth element is its terminating zero, so only the 7 visible characters go out;
// "PSEARCH" is sent as 7 bytes.
bool writeWord(Transport& t, const char (&word)[8]) {
    return writeAll(t,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(word), 7));
}

bool writeByte(Transport& t, std::uint8_t byte) {
    return writeAll(t, std::span<const std::uint8_t>(&byte, 1));
}

// Reads one byte within `limit`; nothing when it did not arrive.
std::optional<std::uint8_t> readByte(Transport& t, Millis limit = kReplyLimit) {
    std::uint8_t byte = 0;
    if (t.readExact(std::span<std::uint8_t>(&byte, 1), limit) != 1) {
        return std::nullopt;
    }
    return byte;
}

// A missing byte gives nullopt, which never equals `expected`, so a timeout and a wrong byte both
// give false.
bool replyIs(Transport& t, std::uint8_t expected, Millis limit = kReplyLimit) {
    return readByte(t, limit) == expected;
}

// Sends `word` and expects ACK.
bool wordAcked(Transport& t, const char (&word)[8]) {
    return writeWord(t, word) && replyIs(t, kAck);
}

// The closing handshake of reads: the program says ACK, the radio answers ACK.
bool ackAcked(Transport& t) {
    return writeByte(t, kAck) && replyIs(t, kAck);
}

// Long example: address 0x012345 gives the bytes 45 23 01. Short example: address 0x0ABC gives 00
// 0A BC.
std::array<std::uint8_t, 5> memoryHeader(std::uint8_t command, AddressForm form,
                                         std::uint32_t address, std::uint8_t length) {
    if (form == AddressForm::Long) {
        return {command, static_cast<std::uint8_t>(address & 0xFF),
                static_cast<std::uint8_t>((address >> 8) & 0xFF),
                static_cast<std::uint8_t>((address >> 16) & 0xFF), length};
    }
    // The short form spreads the address as bits 12..19, 8..11, 0..7.
    return {command, static_cast<std::uint8_t>((address >> 12) & 0xFF),
            static_cast<std::uint8_t>((address >> 8) & 0x0F),
            static_cast<std::uint8_t>(address & 0xFF), length};
}

// The info exchange shared by items and records: the 3-byte header "V", any,
// n (at most 64), n bytes, then ACK answered by ACK.
int readInfoReply(Transport& t, std::span<const std::uint8_t, 5> request, Bytes& out) {
    if (!writeAll(t, request)) {
        return kLinkFailed;
    }
    std::array<std::uint8_t, 3> header{};
    // A length byte above kInfoMaxLength is refused before any data is read, so `data` never
    // exceeds 64 bytes. The second header byte is not examined.
    if (t.readExact(header, kReplyLimit) != header.size() || header[0] != 'V' ||
        header[2] > kInfoMaxLength) {
        return kLinkFailed;
    }
    Bytes data(header[2]);
    if (t.readExact(data, kReplyLimit) != data.size()) {
        return kLinkFailed;
    }
    if (!ackAcked(t)) {
        return kLinkFailed;
    }
    // `out` is replaced only here, so it keeps its previous contents on every failure path.
    out = std::move(data);
    return kLinkOk;
}

// One upgrade packet: start byte answered by "C", then body and check bytes
// as separate writes, then the final reply.
bool sendPacket(Transport& t, std::uint8_t startByte, const UpgradePacket& packet) {
    // The && chain stops at the first failed step, so the body goes out only after the radio
    // answered the start byte with "C". The final reply is read by the caller.
    return writeByte(t, startByte) && replyIs(t, kReady) && writeAll(t, packet.body) &&
           writeAll(t, packet.check);
}

}  // namespace

std::optional<RadioIdentity> linkSearch(Transport& t, const std::function<bool()>& stop) {
    // `stop` is asked before every attempt and is also handed to the read, so a cancel during a
    // wait ends the search without another send.
    for (int attempt = 0; attempt < 3 && !(stop && stop()); ++attempt) {
        // Input is discarded before each attempt so that leftover bytes are not read as this
        // attempt's reply.
        t.purge();
        if (!writeWord(t, "PSEARCH")) {
            // A failed write still uses up one of the 3 attempts.
            continue;
        }
        std::array<std::uint8_t, 8> reply{};
        // Only a full 8-byte reply led by ACK counts. Its bytes 1 to 7 are the identity; a short
        // or different reply moves on to the next attempt.
        if (t.readExact(reply, kReplyLimit, stop) == reply.size() && reply[0] == kAck) {
            RadioIdentity identity{};
            std::copy(reply.begin() + 1, reply.end(), identity.begin());
            return identity;
        }
    }
    return std::nullopt;
}

int linkPasswordState(Transport& t, Direction direction) {
    if (!writeWord(t, "PASSSTA")) {
        return kLinkFailed;
    }
    std::array<std::uint8_t, 3> reply{};
    if (t.readExact(reply, kReplyLimit) != reply.size() || reply[0] != 'P') {
        return kLinkFailed;
    }
    // Byte 1 is the write password's state, byte 2 the read password's.
    const std::uint8_t state = direction == Direction::Read ? reply[2] : reply[1];
    // Any state byte other than 0xA5 is reported as "no password set" for that direction.
    if (state != 0xA5) {
        return 1;
    }
    return wordAcked(t, "PASWORD") ? 2 : kLinkFailed;
}

int linkSendPassword(Transport& t, Direction direction, std::string_view password) {
    // The frame starts zeroed, so a shorter password is zero-padded and a longer one is cut at 8.
    // Reading with "abc" sends P R a b c followed by five zero bytes.
    std::array<std::uint8_t, 10> frame{};
    frame[0] = 'P';
    frame[1] = direction == Direction::Read ? 'R' : 'W';
    const std::size_t n = std::min<std::size_t>(password.size(), 8);
    std::memcpy(frame.data() + 2, password.data(), n);
    if (!writeAll(t, frame)) {
        return kLinkFailed;
    }
    // The password reply gets the longer kPasswordLimit. A timeout gives nullopt, which matches
    // neither ACK nor NAK and so yields kLinkFailed.
    const auto reply = readByte(t, kPasswordLimit);
    if (reply == kAck) {
        return kLinkOk;
    }
    return reply == kNak ? kLinkRefused : kLinkFailed;
}

int linkEnterSystemInfo(Transport& t) {
    return wordAcked(t, "SYSINFO") ? kLinkOk : kLinkFailed;
}

int linkReadInfoItem(Transport& t, std::uint8_t item, Bytes& out) {
    // The item number takes the length position, and the three address bytes are zero.
    const std::array<std::uint8_t, 5> request{'V', 0, 0, 0, item};
    return readInfoReply(t, request, out);
}

int linkReadInfoRecord(Transport& t, std::uint16_t index, Bytes& out) {
    // Only the low 12 bits of `index` are sent: bits 8..11 in byte 1 and bits 0..7 in byte 2.
    // Index 0x123 becomes 'V' 01 23 0A 0D.
    const std::array<std::uint8_t, 5> request{'V', static_cast<std::uint8_t>((index >> 8) & 0x0F),
                                              static_cast<std::uint8_t>(index & 0xFF), 0x0A, 0x0D};
    return readInfoReply(t, request, out);
}

int linkPreModeSequence(Transport& t) {
    const std::array<std::uint8_t, 5> frame{0xFF, 0xFF, 0xFF, 0xFF, 0x0C};
    t.write(frame);
    return kLinkOk;
}

int linkEnterProgramMode(Transport& t) {
    // The 0x02 byte is sent only after DMR5906 has been acknowledged.
    if (!wordAcked(t, "DMR5906") || !writeByte(t, 0x02)) {
        return kLinkFailed;
    }
    // What follows the 0x02 byte is not examined, not even its count.
    std::array<std::uint8_t, 8> ignored{};
    t.readExact(ignored, kReplyLimit);
    return ackAcked(t) ? kLinkOk : kLinkFailed;
}

int linkReadMemory(Transport& t, AddressForm form, std::uint32_t address,
                   std::span<std::uint8_t> out) {
    // The count must fit the header's single length byte.
    if (out.size() > 0xFF) {
        return kLinkFailed;
    }
    // The command letter follows the form: 'R' for long addresses, 'G' for short ones.
    const auto request = memoryHeader(form == AddressForm::Long ? 'R' : 'G', form, address,
                                      static_cast<std::uint8_t>(out.size()));
    if (!writeAll(t, request)) {
        return kLinkFailed;
    }
    // The reply is a five-byte header echo followed by exactly out.size() data bytes.
    Bytes reply(5 + out.size());
    if (t.readExact(reply, kReplyLimit) != reply.size()) {
        return kLinkFailed;
    }
    // Only the address bytes are compared: the command and length bytes of
    // the reply are not examined.
    if (!std::equal(request.begin() + 1, request.begin() + 4, reply.begin() + 1)) {
        return kLinkFailed;
    }
    // The data are copied before the closing handshake, so a failed ACK/ACK returns kLinkFailed
    // with `out` already filled.
    std::copy(reply.begin() + 5, reply.end(), out.begin());
    return ackAcked(t) ? kLinkOk : kLinkFailed;
}

int linkWriteMemory(Transport& t, AddressForm form, std::uint32_t address,
                    std::span<const std::uint8_t> data) {
    if (data.size() > 0xFF) {
        return kLinkFailed;
    }
    // The command letter is 'W' for long addresses and 'S' for short ones.
    const auto header = memoryHeader(form == AddressForm::Long ? 'W' : 'S', form, address,
                                     static_cast<std::uint8_t>(data.size()));
    // Header and data go out as one write.
    Bytes frame(header.begin(), header.end());
    frame.insert(frame.end(), data.begin(), data.end());
    if (!writeAll(t, frame)) {
        return kLinkFailed;
    }
    return replyIs(t, kAck) ? kLinkOk : kLinkFailed;
}

int linkEndCommand(Transport& t) {
    const std::array<std::uint8_t, 5> frame{'E', 0, 0, 0, 0};
    if (!writeAll(t, frame)) {
        return 0;
    }
    std::uint8_t reply = 0;
    // The reply byte's value is not examined. The result is 1 when a byte arrived within
    // kReplyLimit, and 0 on timeout or when the frame could not be written.
    return static_cast<int>(t.readExact(std::span<std::uint8_t>(&reply, 1), kReplyLimit));
}

int linkEnterTestMode(Transport& t) {
    return wordAcked(t, "PCTESTM") ? 1 : 0;
}

int testItemWidth(std::uint8_t item) {
    return item == 1 || item == 0x2A ? 2 : 1;
}

int linkReadTestItem(Transport& t, std::uint8_t item) {
    const int width = testItemWidth(item);
    // The item goes in address byte 3 and its width in the length byte.
    const std::array<std::uint8_t, 5> request{'R', 0, 0, item, static_cast<std::uint8_t>(width)};
    if (!writeAll(t, request)) {
        return kLinkFailed;
    }
    Bytes reply(5 + static_cast<std::size_t>(width));
    if (t.readExact(reply, kReplyLimit) != reply.size()) {
        return kLinkFailed;
    }
    // The reply's header bytes are not examined. Two-byte values are little-endian: data bytes 34
    // 12 give 0x1234 (4660).
    return width == 2 ? reply[5] | (reply[6] << 8) : reply[5];
}

namespace {

int sendTestItem(Transport& t, std::uint8_t command, std::uint8_t item, unsigned value,
                 Millis limit) {
    const int width = testItemWidth(item);
    // The value is cut to the item's width, low byte first. Writing 0x1234 to a one-byte item
    // sends only 0x34.
    Bytes frame{command,
                0,
                0,
                item,
                static_cast<std::uint8_t>(width),
                static_cast<std::uint8_t>(value & 0xFF)};
    if (width == 2) {
        frame.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    return writeAll(t, frame) && replyIs(t, kAck, limit) ? 1 : 0;
}

}  // namespace

int linkWriteTestItem(Transport& t, std::uint8_t item, unsigned value) {
    return sendTestItem(t, 'W', item, value, kReplyLimit);
}

// Storing uses the command 'S' and waits the longer kStoreLimit for its ACK.
int linkStoreTestItem(Transport& t, std::uint8_t item, unsigned value) {
    return sendTestItem(t, 'S', item, value, kStoreLimit);
}

int linkEnterClockMode(Transport& t) {
    return wordAcked(t, "RTCITEM") ? 1 : 0;
}

int linkSetClock(Transport& t, std::span<const std::uint8_t, 7> clock) {
    // The frame is 'T' 0 0 0 7 plus the 7 clock bytes, 12 bytes in a single write.
    Bytes frame{'T', 0, 0, 0, 7};
    frame.insert(frame.end(), clock.begin(), clock.end());
    return writeAll(t, frame) && replyIs(t, kAck) ? 1 : 0;
}

int linkReadModel(Transport& t, Bytes& out) {
    // Input is discarded first so that the ACK read next answers this 'R'.
    t.purge();
    if (!writeByte(t, 'R') || !replyIs(t, kAck)) {
        return 0;
    }
    const std::array<std::uint8_t, 5> request{'M', 0, 0, 0, 1};
    if (!writeAll(t, request)) {
        return 0;
    }
    std::array<std::uint8_t, 3> header{};
    // Only the first header byte is checked; the third gives the length of the model text.
    if (t.readExact(header, kReplyLimit) != header.size() || header[0] != 'M') {
        return 0;
    }
    if (!writeByte(t, kAck)) {
        return 0;
    }
    // The count of the model text is not examined: what does not arrive
    // stays zero.
    Bytes model(header[2], 0);
    t.readExact(model, kReplyLimit);
    out = std::move(model);
    return 1;
}

int linkStartUpgrade(Transport& t) {
    return writeByte(t, 0x31) && replyIs(t, kReady) ? 1 : 0;
}

int linkSendHeaderPacket(Transport& t, const UpgradePacket& packet) {
    // The size is checked before anything is sent, so a packet of the wrong size never reaches the
    // radio.
    if (packet.dataSize() != kUpgradeSmallData || !sendPacket(t, 0x01, packet)) {
        return kLinkFailed;
    }
    std::array<std::uint8_t, 2> reply{};
    // The radio must answer with ACK followed by "C" within kHeaderPacketLimit.
    if (t.readExact(reply, kHeaderPacketLimit) != reply.size() || reply[0] != kAck ||
        reply[1] != kReady) {
        return kLinkFailed;
    }
    return kLinkOk;
}

int linkSendPacket1K(Transport& t, const UpgradePacket& packet) {
    // The size is checked before the start byte 0x02 goes out.
    if (packet.dataSize() != kUpgradeLargeData || !sendPacket(t, 0x02, packet)) {
        return kLinkFailed;
    }
    return replyIs(t, kAck) ? kLinkOk : kLinkFailed;
}

int linkSendPacket128(Transport& t, const UpgradePacket& packet) {
    // 128-byte data packets use the header packet's start byte 0x01. Only the expected final reply
    // differs: a single ACK here.
    if (packet.dataSize() != kUpgradeSmallData || !sendPacket(t, 0x01, packet)) {
        return kLinkFailed;
    }
    return replyIs(t, kAck) ? kLinkOk : kLinkFailed;
}

int linkSendEndOfTransfer(Transport& t) {
    return writeByte(t, 0x04) && replyIs(t, kReady) ? 1 : 0;
}

}  // namespace dmrcps::link
