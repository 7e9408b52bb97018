/*
 * Simulates the radio at the far end of the serial link. It holds sparse sector memory, info
 * items, info records, a short memory, passwords and test items, and answers command frames.
 * receive buffers bytes, and parse cuts them into frames with frameLength. If the exchange count
 * matches the configured fault, parse applies it; otherwise handle dispatches the frame to a
 * handler. Handlers answer through reply, which queues chunks stamped now_ + latency_ for
 * takeOutput to hand out once due. Session flags set by earlier commands (sysinfo_, programEntry_,
 * program_, test_, clockMode_, modelAsked_, the unlock flags, afterAck_) gate later commands;
 * resetSession clears them. loadImage and toImage move a codeplug between image layout and tagged
 * sectors.
 */
#include "link/virtual_radio.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "link/crc16.h"

namespace dmrcps::link {

namespace {

// sectors_ holds one slot per sector, allocated on first write.
constexpr std::size_t kSectorCount = VirtualRadio::kMemorySize / kSectorSize;
constexpr std::array<std::uint16_t, 3> kRecordIndexes{0, 16, 32};
constexpr std::size_t kRecordLength = 16;
constexpr std::size_t kInfoBlockOffset = 0x1010;

// Eight bytes: start little-endian in bytes 0-3 and end in bytes 4-7. With fourByte false only
// three bytes of each are written and the fourth stays zero, so start 0x100000 gives 00 00 10 00.
std::vector<std::uint8_t> areaBytes(std::uint32_t start, std::uint32_t end, bool fourByte) {
    std::vector<std::uint8_t> bytes(8, 0);
    for (int i = 0; i < (fourByte ? 4 : 3); ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(start >> (8 * i));
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(end >> (8 * i));
    }
    return bytes;
}

// A small, portable generator so that a seed gives the same layout on every
// platform (the standard distributions differ between libraries).
std::uint64_t splitmix(std::uint64_t& state) {
    // Each call advances `state`, so callers keep the state between calls to continue one
    // sequence.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Zero-padded or cut to eight bytes, the size of the password a 10-byte 'P' frame carries after
// its two leading bytes.
std::array<std::uint8_t, 8> passwordBytes(const std::string& password) {
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), password.data(), std::min<std::size_t>(password.size(), 8));
    return bytes;
}

// The length the header packet names: "name", zero, decimal length.
std::optional<std::size_t> headerLength(const std::vector<std::uint8_t>& header) {
    // Bytes 'f','w',0,'1','2','x' give 12: digits are read after the first zero until a non-digit.
    // No zero, no digit, or a value above kMemorySize gives nullopt.
    const auto zero = std::find(header.begin(), header.end(), 0);
    if (zero == header.end()) {
        return std::nullopt;
    }
    std::size_t length = 0;
    bool any = false;
    for (auto it = zero + 1; it != header.end() && *it >= '0' && *it <= '9'; ++it) {
        length = length * 10 + static_cast<std::size_t>(*it - '0');
        any = true;
        if (length > VirtualRadio::kMemorySize) {
            return std::nullopt;
        }
    }
    return any ? std::optional<std::size_t>(length) : std::nullopt;
}

}  // namespace

// Defaults: identity, model, the area between the default sectors, a version text as item 1,
// further area items, and zeroed records at each record index.
VirtualRadio::VirtualRadio() : sectors_(kSectorCount) {
    identity_ = {'V', 'R', 'A', 'D', 'I', 'O', '1'};
    model_ = "DM-SIM";
    setArea(kDefaultFirstSector, kDefaultLastSector);
    const std::string version = "SIM V1.00";
    items_[1] = Bytes(version.begin(), version.end());
    // Further memory areas for embedded data: voice, fonts, power-on picture.
    items_[6] = areaBytes(0x100000, 0x17FFFF, false);
    items_[7] = areaBytes(0x180000, 0x1FFFFF, false);
    items_[14] = areaBytes(0x200000, 0x20FFFF, false);
    for (std::uint16_t index : kRecordIndexes) {
        records_[index] = Bytes(kRecordLength, 0);
    }
}

// Shifting by 12 turns a sector number into its start address; OR-ing 0xFFF makes the end the last
// address within the last sector, so sectors 2 to 5 give 0x2000 to 0x5FFF.
void VirtualRadio::setArea(unsigned firstSector, unsigned lastSector) {
    first_ = firstSector;
    last_ = lastSector;
    items_[10] = areaBytes(static_cast<std::uint32_t>(firstSector) << 12,
                           (static_cast<std::uint32_t>(lastSector) << 12) | 0xFFF, true);
}

void VirtualRadio::loadImage(const CodeplugImage& image, const RadioPlacement& placement) {
    const auto& blocks = transferBlocks();
    std::vector<unsigned> sectors;
    // Candidate sectors lie inside both the area and kLastSector, and sector 0 is never used.
    for (unsigned s = std::max(first_, 1u); s <= std::min(last_, kLastSector); ++s) {
        sectors.push_back(s);
    }
    std::vector<unsigned> target(kLastBlock + 1, 0);
    // With a seed, the candidate sectors are shuffled with splitmix, swapping each position with
    // one at or below it. The first blocks.size() sectors then go to the blocks in list order, so
    // one seed always gives the same placement.
    if (placement.shuffleSeed) {
        if (sectors.size() < blocks.size()) {
            throw std::invalid_argument("the radio area has too few sectors for the blocks");
        }
        std::uint64_t state = *placement.shuffleSeed;
        for (std::size_t i = sectors.size() - 1; i > 0; --i) {
            std::swap(sectors[i], sectors[splitmix(state) % (i + 1)]);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            target[static_cast<std::size_t>(blocks[i])] = sectors[i];
        }
    } else {
        // Without a seed, block b goes to sector first_ + b, which needs a nonzero first_ and room
        // for kLastBlock inside the area.
        if (first_ == 0 || first_ + kLastBlock > std::min(last_, kLastSector)) {
            throw std::invalid_argument("the radio area has too few sectors for the blocks");
        }
        for (int b : blocks) {
            target[static_cast<std::size_t>(b)] = first_ + static_cast<unsigned>(b);
        }
    }

    // The whole area is zeroed first, so a sector that gets no block reads zeros rather than the
    // 0xFF of unallocated memory.
    const Bytes zeros(kSectorSize, 0);
    for (unsigned s = first_; s <= last_ && s < kSectorCount; ++s) {
        poke(static_cast<std::uint32_t>(s * kSectorSize), zeros);
    }
    // A block whose tag is in dropTags is not stored, leaving its sector zeroed. The tag is set
    // after the block bytes are written because writing the block also writes the byte at
    // kTagOffset.
    for (int b : blocks) {
        const std::uint8_t tag = *blockTag(b);
        if (std::find(placement.dropTags.begin(), placement.dropTags.end(), tag) !=
            placement.dropTags.end()) {
            continue;
        }
        const auto sector = target[static_cast<std::size_t>(b)];
        poke(static_cast<std::uint32_t>(sector * kSectorSize),
             image.bytes(static_cast<std::size_t>(b) * kSectorSize, kSectorSize));
        setSectorTag(sector, tag);
    }
    // Records and short memory come from their offsets in the image, and the written_ and
    // forgotten_ logs restart empty.
    for (std::uint16_t index : kRecordIndexes) {
        const auto bytes = image.bytes(index, kRecordLength);
        records_[index] = Bytes(bytes.begin(), bytes.end());
    }
    const auto info = image.bytes(kInfoBlockOffset, kShortMemorySize);
    std::copy(info.begin(), info.end(), shortMemory_.begin());
    written_.clear();
    forgotten_.clear();
}

// Inverse of loadImage: records that fit in the first page, then short memory, then each block
// copied from the area sector carrying its tag. Blocks whose tag no sector carries keep the
// image's default bytes.
CodeplugImage VirtualRadio::toImage() const {
    CodeplugImage image;
    for (const auto& [index, bytes] : records_) {
        if (index + kRecordLength <= kPageSize) {
            const std::size_t n = std::min(bytes.size(), kRecordLength);
            std::copy_n(bytes.begin(), n, image.bytes(index, n).begin());
        }
    }
    std::copy(shortMemory_.begin(), shortMemory_.end(),
              image.bytes(kInfoBlockOffset, kShortMemorySize).begin());
    // Without a valid sector range only records and short memory are filled.
    const auto range = sectorRange(static_cast<std::uint32_t>(first_) << 12,
                                   static_cast<std::uint32_t>(last_) << 12);
    if (!range) {
        return image;
    }
    SectorTable table(*range);
    for (unsigned s = range->first; s <= range->last; ++s) {
        table.enter(s, sectorTag(s));
    }
    for (int b : transferBlocks()) {
        if (const auto s = table.find(*blockTag(b))) {
            const auto bytes = peek(static_cast<std::uint32_t>(*s * kSectorSize), kSectorSize);
            std::copy(bytes.begin(), bytes.end(),
                      image.bytes(static_cast<std::size_t>(b) * kSectorSize, kSectorSize).begin());
        }
    }
    return image;
}

// The first access allocates the sector filled with 0xFF. at() throws for a sector number beyond
// the count.
std::uint8_t* VirtualRadio::sectorBytes(unsigned sector) {
    auto& slot = sectors_.at(sector);
    if (!slot) {
        slot = std::make_unique<std::array<std::uint8_t, kSectorSize>>();
        slot->fill(0xFF);
    }
    return slot->data();
}

// Unlike the non-const overload, this never allocates and returns null for an untouched sector.
const std::uint8_t* VirtualRadio::sectorBytes(unsigned sector) const {
    const auto& slot = sectors_.at(sector);
    return slot ? slot->data() : nullptr;
}

// Addresses past memory and untouched sectors read as 0xFF.
std::uint8_t VirtualRadio::peek(std::uint32_t address) const {
    if (address >= kMemorySize) {
        return 0xFF;
    }
    const auto* sector = sectorBytes(address / kSectorSize);
    return sector ? sector[address % kSectorSize] : 0xFF;
}

std::vector<std::uint8_t> VirtualRadio::peek(std::uint32_t address, std::size_t length) const {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = peek(static_cast<std::uint32_t>(address + i));
    }
    return bytes;
}

void VirtualRadio::poke(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    // The size is checked by subtraction so that address plus size cannot overflow.
    if (address > kMemorySize || bytes.size() > kMemorySize - address) {
        throw std::out_of_range("virtual radio memory");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(done);
        // Copies in pieces that stop at sector boundaries: five bytes starting two before a
        // boundary go as 2 then 3.
        const std::size_t inSector = std::min(bytes.size() - done, kSectorSize - at % kSectorSize);
        std::memcpy(sectorBytes(at / kSectorSize) + at % kSectorSize, bytes.data() + done,
                    inSector);
        done += inSector;
    }
}

// The tag is the sector's byte at kTagOffset.
std::uint8_t VirtualRadio::sectorTag(unsigned sector) const {
    return peek(static_cast<std::uint32_t>(sector * kSectorSize + kTagOffset));
}

void VirtualRadio::setSectorTag(unsigned sector, std::uint8_t tag) {
    poke(static_cast<std::uint32_t>(sector * kSectorSize + kTagOffset),
         std::span<const std::uint8_t>(&tag, 1));
}

void VirtualRadio::setInfoItem(std::uint8_t item, std::vector<std::uint8_t> data) {
    items_[item] = std::move(data);
}
void VirtualRadio::removeInfoItem(std::uint8_t item) {
    items_.erase(item);
}
void VirtualRadio::setInfoRecord(std::uint16_t index, std::vector<std::uint8_t> data) {
    records_[index] = std::move(data);
}
void VirtualRadio::removeInfoRecord(std::uint16_t index) {
    records_.erase(index);
}

void VirtualRadio::setReadPassword(std::optional<std::string> password) {
    readPassword_ = std::move(password);
}
void VirtualRadio::setWritePassword(std::optional<std::string> password) {
    writePassword_ = std::move(password);
}

// Items never written read as 0.
unsigned VirtualRadio::testItem(std::uint8_t item) const {
    const auto it = testItems_.find(item);
    return it == testItems_.end() ? 0 : it->second;
}

// Only values sent by a storing test write ('S' in test mode) appear here.
std::optional<unsigned> VirtualRadio::storedTestItem(std::uint8_t item) const {
    const auto it = storedItems_.find(item);
    return it == storedItems_.end() ? std::nullopt : std::optional<unsigned>(it->second);
}

// --- The link side ---

void VirtualRadio::resetSession() {
    // Only session state is cleared; memory, items, passwords and the counters survive.
    afterAck_ = AfterAck::None;
    sysinfo_ = programEntry_ = program_ = test_ = clockMode_ = modelAsked_ = false;
    readUnlocked_ = writeUnlocked_ = false;
    upgrade_ = false;
    bodyExpected_ = 0;
}

// Also clears queues, link loss, armed faults and the exchange and reply counters, so
// fault_.atExchange counts from this connection.
void VirtualRadio::connect() {
    resetSession();
    input_.clear();
    output_.clear();
    dropped_ = false;
    corruptNext_ = false;
    forgetArmed_ = false;
    garbleNext_ = false;
    exchanges_ = 0;
    replies_ = 0;
}

// Unlike connect, this keeps dropped_ and the counters.
void VirtualRadio::disconnect() {
    resetSession();
    input_.clear();
    output_.clear();
}

void VirtualRadio::receive(std::span<const std::uint8_t> bytes, SimClock::time_point now) {
    // After a Disconnect or Cut fault, input is ignored until connect.
    if (dropped_) {
        return;
    }
    input_.push(bytes);
    parse(now, false);
}

// A pause lets frameLength take a lone 'R' as a one-byte frame.
void VirtualRadio::inputPause(SimClock::time_point now) {
    if (!dropped_ && !input_.empty()) {
        parse(now, true);
    }
}

std::optional<SimClock::time_point> VirtualRadio::nextOutputTime() const {
    if (output_.empty()) {
        return std::nullopt;
    }
    return output_.front().ready;
}

// Hands out only chunks whose ready time has passed, oldest first. taken lets a chunk be split
// across calls when `out` is small.
std::size_t VirtualRadio::takeOutput(std::span<std::uint8_t> out, SimClock::time_point now) {
    std::size_t n = 0;
    while (n < out.size() && !output_.empty() && output_.front().ready <= now) {
        Chunk& chunk = output_.front();
        const std::size_t k = std::min(out.size() - n, chunk.bytes.size() - chunk.taken);
        std::copy_n(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(chunk.taken), k,
                    out.begin() + static_cast<std::ptrdiff_t>(n));
        chunk.taken += k;
        n += k;
        if (chunk.taken == chunk.bytes.size()) {
            output_.pop_front();
        }
    }
    return n;
}

void VirtualRadio::reply(Bytes bytes) {
    if (bytes.empty()) {
        return;
    }
    // An armed corruption or garble changes only the next reply; garbling replaces the whole reply
    // with noise of the same length.
    if (corruptNext_) {
        // A memory read's answer repeats the address: spoil that; any other
        // answer gets its first byte spoiled.
        const bool memoryEcho = bytes.size() >= 5 && (bytes[0] == 'R' || bytes[0] == 'G');
        bytes[memoryEcho ? 1 : 0] ^= 0xFF;
        corruptNext_ = false;
    }
    if (garbleNext_) {
        bytes = noise(bytes.size());
        garbleNext_ = false;
    }
    // now_ is the time of the frame being handled, so replies become due one latency after it.
    output_.push_back(Chunk{now_ + latency_, std::move(bytes), 0});
    ++replies_;
}

std::vector<std::uint8_t> VirtualRadio::noise(std::size_t length) {
    Bytes bytes(length);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(splitmix(noise_));
    }
    return bytes;
}

// Returns 0 when more bytes are needed. While an upgrade body is expected, the whole body is one
// frame. An unknown leading byte is marked junk and dropped alone.
std::size_t VirtualRadio::frameLength(std::span<const std::uint8_t> in, bool paused,
                                      bool& junk) const {
    junk = false;
    if (bodyExpected_ > 0) {
        return in.size() >= bodyExpected_ ? bodyExpected_ : 0;
    }
    const std::uint8_t b0 = in[0];
    const std::size_t have = in.size();
    // Five bytes whose last is the length of the data that follows.
    auto withData = [&]() -> std::size_t { return have < 5 ? 0 : 5 + in[4]; };
    if (upgrade_ && (b0 == 0x01 || b0 == 0x02 || b0 == 0x04)) {
        return 1;
    }
    switch (b0) {
        case kAck:
        case 0x02:
        case 0x31:
            return 1;
        case 'P':
            if (have < 2) {
                return 0;
            }
            // 'P' followed by 'R' or 'W' is a password frame, 2 + 8 bytes; any other 'P' is a
            // 7-byte word such as PSEARCH.
            return in[1] == 'R' || in[1] == 'W' ? 10 : 7;
        case 'S':
            if (have < 2) {
                return 0;
            }
            return in[1] == 'Y' ? 7 : withData();
        case 'D':
            return 7;
        case 'V':
        case 'G':
        case 'E':
        case 'M':
        case 0xFF:
            return 5;
        case 'W':
        case 'T':
            return withData();
        case 'R':
            // In program or test mode 'R' always starts a 5-byte header. Otherwise a lone 'R' at a
            // pause is the model query and "RT…" is the 7-byte RTCITEM word.
            if (program_ || test_) {
                return 5;
            }
            if (have < 2) {
                return paused ? 1 : 0;
            }
            return in[1] == 'T' ? 7 : 5;
        default:
            junk = true;
            return 1;
    }
}

void VirtualRadio::parse(SimClock::time_point now, bool paused) {
    now_ = now;
    while (!input_.empty() && !dropped_) {
        bool junk = false;
        const std::size_t length = frameLength(input_.view(), paused, junk);
        // An incomplete frame waits for more input.
        if (length == 0 || length > input_.size()) {
            return;
        }
        const auto view = input_.view().first(length);
        Bytes frame(view.begin(), view.end());
        input_.drop(length);
        if (junk) {
            continue;
        }
        ++exchanges_;
        // The fault fires once, at the frame whose count matches; junk bytes are not counted.
        // Silent and Nak skip handling and cancel an expected upgrade body. Echo, Forget and
        // Garble arm a change and then handle the frame. Cut handles it, then drops the link and
        // discards every queued reply, this answer included.
        if (fault_.atExchange != 0 && fault_.atExchange == exchanges_) {
            switch (fault_.mode) {
                case FaultMode::Silent:
                    bodyExpected_ = 0;
                    continue;
                case FaultMode::Nak:
                    bodyExpected_ = 0;
                    reply({kNak});
                    continue;
                case FaultMode::Disconnect:
                    dropped_ = true;
                    input_.clear();
                    return;
                case FaultMode::Echo:
                    corruptNext_ = true;
                    break;
                case FaultMode::Forget:
                    forgetArmed_ = true;
                    break;
                case FaultMode::Cut:
                    handle(frame, now);
                    dropped_ = true;
                    input_.clear();
                    output_.clear();
                    return;
                case FaultMode::Garble:
                    noise_ = fault_.seed;
                    garbleNext_ = true;
                    break;
                case FaultMode::Flood: {
                    noise_ = fault_.seed;
                    // The noise burst is kFloodBytes to 2 * kFloodBytes long and is queued ahead
                    // of the real answer.
                    Bytes burst = noise(kFloodBytes + splitmix(noise_) % (kFloodBytes + 1));
                    output_.push_back(Chunk{now_ + latency_, std::move(burst), 0});
                    break;
                }
            }
        }
        handle(frame, now);
        // Clearing here confines armed changes to the replies of this frame.
        corruptNext_ = false;
        garbleNext_ = false;
    }
}

void VirtualRadio::handle(const Bytes& frame, SimClock::time_point now) {
    now_ = now;
    // An expected upgrade body is taken whole, before any other reading of the frame.
    if (bodyExpected_ > 0) {
        bodyExpected_ = 0;
        handleUpgradeBody(frame);
        return;
    }
    // Any frame but a lone ACK cancels the pending follow-up, so the follow-up runs only when the
    // ACK comes straight after the answer.
    if (!(frame.size() == 1 && frame[0] == kAck)) {
        afterAck_ = AfterAck::None;
    }
    if (frame.size() == 1) {
        handleSingle(frame[0]);
        return;
    }
    switch (frame[0]) {
        case 'P':
            // Only a password frame is 10 bytes long.
            frame.size() == 10 ? handlePassword(frame) : handleWord(frame);
            return;
        case 'S':
            if (frame[1] == 'Y') {
                handleWord(frame);
            } else if (test_) {
                handleTestWrite(frame, true);
            } else {
                handleShortWrite(frame);
            }
            return;
        case 'D':
            handleWord(frame);
            return;
        case 'R':
            if (frame.size() == 7) {
                handleWord(frame);
            } else if (test_) {
                handleTestRead(frame);
            } else {
                handleMemoryRead(frame);
            }
            return;
        case 'W':
            test_ ? handleTestWrite(frame, false) : handleMemoryWrite(frame);
            return;
        case 'V':
            handleInfo(frame);
            return;
        case 'G':
            handleShortRead(frame);
            return;
        case 'T':
            handleClock(frame);
            return;
        case 'M':
            handleModel(frame);
            return;
        case 'E':
            reply({kAck});
            return;
        case 0xFF:
            // The sequence that precedes program mode: no answer.
            return;
        default:
            return;
    }
}

// An ACK triggers whatever the previous answer armed: a plain ACK, entry to program mode, or the
// model text.
void VirtualRadio::handleSingle(std::uint8_t byte) {
    switch (byte) {
        case kAck: {
            const AfterAck what = afterAck_;
            afterAck_ = AfterAck::None;
            if (what == AfterAck::Ack) {
                reply({kAck});
            } else if (what == AfterAck::EnterProgram) {
                program_ = true;
                reply({kAck});
            } else if (what == AfterAck::ModelText) {
                reply(Bytes(model_.begin(), model_.end()));
            }
            return;
        }
        // In upgrade mode this starts a large packet. After DMR5906 it returns the identity plus a
        // zero byte and arms program mode for the next ACK. Otherwise it is ignored.
        case 0x02:
            if (upgrade_) {
                bodyExpected_ = 2 + kUpgradeLargeData + 2;
                reply({kReady});
            } else if (programEntry_) {
                Bytes eight(identity_.begin(), identity_.end());
                eight.push_back(0);
                reply(std::move(eight));
                afterAck_ = AfterAck::EnterProgram;
            }
            return;
        // frameLength treats 0x01 and 0x04 as junk outside upgrade mode, so these cases are
        // reached only during an upgrade.
        case 0x01:
            bodyExpected_ = 2 + kUpgradeSmallData + 2;
            reply({kReady});
            return;
        case 0x04:
            finishUpgrade();
            reply({kReady});
            return;
        // Starts an upgrade and discards any earlier header and file.
        case 0x31:
            upgrade_ = true;
            headerDone_ = false;
            upgradeComplete_ = false;
            nextBlock_ = 1;
            upgradeFile_.clear();
            upgradeHeader_.clear();
            reply({kReady});
            return;
        // Reached only for the lone 'R' taken at a pause; it permits the 'M' query.
        case 'R':
            modelAsked_ = true;
            reply({kAck});
            return;
        default:
            return;
    }
}

void VirtualRadio::handleWord(const Bytes& frame) {
    const std::string_view word(reinterpret_cast<const char*>(frame.data()), frame.size());
    // Resetting first drops modes and unlocks from any earlier session.
    if (word == "PSEARCH") {
        resetSession();
        Bytes answer{kAck};
        answer.insert(answer.end(), identity_.begin(), identity_.end());
        reply(std::move(answer));
    } else if (word == "PASSSTA") {
        // 0xA5 marks a set password, the write password first.
        reply({'P', static_cast<std::uint8_t>(writePassword_ ? 0xA5 : 0x00),
               static_cast<std::uint8_t>(readPassword_ ? 0xA5 : 0x00)});
    } else if (word == "PASWORD") {
        reply({kAck});
    } else if (word == "SYSINFO") {
        sysinfo_ = true;
        reply({kAck});
    } else if (word == "DMR5906") {
        programEntry_ = true;
        reply({kAck});
    } else if (word == "PCTESTM") {
        test_ = true;
        reply({kAck});
    } else if (word == "RTCITEM") {
        clockMode_ = true;
        reply({kAck});
    } else {
        reply({kNak});
    }
}

// When no password is set, any eight bytes unlock. Each refusal is counted in refusals_.
void VirtualRadio::handlePassword(const Bytes& frame) {
    const bool reading = frame[1] == 'R';
    const auto& expected = reading ? readPassword_ : writePassword_;
    std::array<std::uint8_t, 8> sent{};
    std::copy(frame.begin() + 2, frame.end(), sent.begin());
    if (expected && passwordBytes(*expected) != sent) {
        ++refusals_;
        reply({kNak});
        return;
    }
    (reading ? readUnlocked_ : writeUnlocked_) = true;
    reply({kAck});
}

void VirtualRadio::handleInfo(const Bytes& frame) {
    const Bytes* data = nullptr;
    if (sysinfo_) {
        // Ending in 0x0A 0x0D, bytes 1-2 give a big-endian record index; with bytes 1-3 zero, byte
        // 4 names an item. Both need SYSINFO first, and answers are capped at 255 data bytes.
        if (frame[3] == 0x0A && frame[4] == 0x0D) {
            const auto it = records_.find(static_cast<std::uint16_t>((frame[1] << 8) | frame[2]));
            data = it == records_.end() ? nullptr : &it->second;
        } else if (frame[1] == 0 && frame[2] == 0 && frame[3] == 0) {
            const auto it = items_.find(frame[4]);
            data = it == items_.end() ? nullptr : &it->second;
        }
    }
    if (data == nullptr) {
        reply({kNak});
        return;
    }
    Bytes answer{'V', 0, static_cast<std::uint8_t>(std::min<std::size_t>(data->size(), 0xFF))};
    answer.insert(answer.end(), data->begin(), data->begin() + answer[2]);
    reply(std::move(answer));
    afterAck_ = AfterAck::Ack;
}

void VirtualRadio::handleShortRead(const Bytes& frame) {
    const std::size_t address = (frame[1] << 12) | (frame[2] << 8) | frame[3];
    const std::size_t n = frame[4];
    // The whole requested span must fit in short memory.
    if (!sysinfo_ || address + n > kShortMemorySize) {
        reply({kNak});
        return;
    }
    Bytes answer(frame.begin(), frame.begin() + 5);
    answer.insert(answer.end(), shortMemory_.begin() + static_cast<std::ptrdiff_t>(address),
                  shortMemory_.begin() + static_cast<std::ptrdiff_t>(address + n));
    reply(std::move(answer));
    afterAck_ = AfterAck::Ack;
}

void VirtualRadio::handleShortWrite(const Bytes& frame) {
    const std::size_t address = (frame[1] << 12) | (frame[2] << 8) | frame[3];
    const std::size_t n = frame[4];
    if (!sysinfo_ || address + n > kShortMemorySize) {
        reply({kNak});
        return;
    }
    // frameLength makes the frame 5 + frame[4] bytes, so this copies exactly the checked count.
    std::copy(frame.begin() + 5, frame.end(),
              shortMemory_.begin() + static_cast<std::ptrdiff_t>(address));
    reply({kAck});
}

void VirtualRadio::handleMemoryRead(const Bytes& frame) {
    // The address is 24-bit little-endian. With a read password set and nothing unlocked, only
    // single-byte reads are answered; a write unlock also allows reading.
    const std::uint32_t address = frame[1] | (frame[2] << 8) | (frame[3] << 16);
    const std::size_t n = frame[4];
    const bool guarded = n > 1 && readPassword_ && !readUnlocked_ && !writeUnlocked_;
    if (!program_ || guarded || address + n > kMemorySize) {
        reply({kNak});
        return;
    }
    Bytes answer(frame.begin(), frame.begin() + 5);
    const auto data = peek(address, n);
    answer.insert(answer.end(), data.begin(), data.end());
    reply(std::move(answer));
    afterAck_ = AfterAck::Ack;
}

void VirtualRadio::handleMemoryWrite(const Bytes& frame) {
    const std::uint32_t address = frame[1] | (frame[2] << 8) | (frame[3] << 16);
    const std::size_t n = frame[4];
    const bool guarded = writePassword_ && !writeUnlocked_;
    if (!program_ || guarded || address + n > kMemorySize) {
        reply({kNak});
        return;
    }
    // The armed Forget fault ACKs one write without storing it and logs its address in forgotten_.
    if (forgetArmed_) {
        forgetArmed_ = false;
        forgotten_.push_back(address);
        reply({kAck});
        return;
    }
    poke(address, std::span<const std::uint8_t>(frame).subspan(5));
    written_.push_back(address);
    reply({kAck});
}

void VirtualRadio::handleTestRead(const Bytes& frame) {
    const std::uint8_t item = frame[3];
    const std::size_t width = frame[4];
    Bytes answer(frame.begin(), frame.begin() + 5);
    const unsigned value = testItem(item);
    for (std::size_t i = 0; i < width; ++i) {
        // The value fills the first four bytes little-endian; any further width is zeros.
        answer.push_back(i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
    }
    reply(std::move(answer));
}

void VirtualRadio::handleTestWrite(const Bytes& frame, bool store) {
    const std::uint8_t item = frame[3];
    unsigned value = 0;
    // At most four data bytes form the value, little-endian.
    for (std::size_t i = 5; i < frame.size() && i < 9; ++i) {
        value |= static_cast<unsigned>(frame[i]) << (8 * (i - 5));
    }
    testItems_[item] = value;
    if (store) {
        storedItems_[item] = value;
    }
    reply({kAck});
}

void VirtualRadio::handleClock(const Bytes& frame) {
    // The clock needs RTCITEM first and exactly seven data bytes.
    if (!clockMode_ || frame[4] != 7) {
        reply({kNak});
        return;
    }
    std::array<std::uint8_t, 7> clock{};
    std::copy(frame.begin() + 5, frame.end(), clock.begin());
    clock_ = clock;
    reply({kAck});
}

void VirtualRadio::handleModel(const Bytes& frame) {
    if (!modelAsked_ || frame[1] != 0 || frame[2] != 0 || frame[3] != 0) {
        reply({kNak});
        return;
    }
    // This answer names only the length; the text follows on the next ACK.
    reply({'M', 0, static_cast<std::uint8_t>(std::min<std::size_t>(model_.size(), 0xFF))});
    afterAck_ = AfterAck::ModelText;
}

// Frame: block number, its complement from 0xFF, data, then a big-endian XMODEM CRC. Block 0 of
// small-data size must come first as the header, then blocks 1, 2, … in order. A bad, repeated or
// out-of-order packet gets a NAK and is counted.
void VirtualRadio::handleUpgradeBody(const Bytes& frame) {
    const std::uint8_t block = frame[0];
    const auto data = std::span<const std::uint8_t>(frame).subspan(2, frame.size() - 4);
    const std::uint16_t check =
        static_cast<std::uint16_t>((frame[frame.size() - 2] << 8) | frame[frame.size() - 1]);
    bool ok = frame[1] == static_cast<std::uint8_t>(0xFF - block) && crc16Xmodem(data) == check;
    if (!headerDone_) {
        ok = ok && block == 0 && data.size() == kUpgradeSmallData;
        if (ok) {
            upgradeHeader_.assign(data.begin(), data.end());
            headerDone_ = true;
            reply({kAck, kReady});
            return;
        }
    } else if (ok && block == nextBlock_) {
        upgradeFile_.insert(upgradeFile_.end(), data.begin(), data.end());
        ++nextBlock_;
        reply({kAck});
        return;
    }
    ++packetsRefused_;
    reply({kNak});
}

void VirtualRadio::finishUpgrade() {
    if (!upgrade_) {
        return;
    }
    // The file is cut back to the length the header names when at least that many bytes arrived.
    if (const auto length = headerLength(upgradeHeader_);
        length && *length <= upgradeFile_.size()) {
        upgradeFile_.resize(*length);
    }
    // Without a header the upgrade ends incomplete.
    upgradeComplete_ = headerDone_;
    upgrade_ = false;
}

// Sleeps until 500 µs before the deadline, then yields in a loop until it passes, to land closer
// than sleep_until alone.
void sleepUntilPrecisely(SimClock::time_point deadline) {
    constexpr auto kSpin = std::chrono::microseconds(500);
    if (deadline - SimClock::now() > kSpin) {
        std::this_thread::sleep_until(deadline - kSpin);
    }
    while (SimClock::now() < deadline) {
        std::this_thread::yield();
    }
}

}  // namespace dmrcps::link
