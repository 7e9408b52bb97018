#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/codeplug_image.h"
#include "link/byte_queue.h"
#include "link/exchanges.h"
#include "link/sector_map.h"

namespace dmrcps::link {

using SimClock = std::chrono::steady_clock;

// Faults the virtual radio can inject at one exchange (the N-th request frame
// of a session, counted from 1).
enum class FaultMode {
    Silent,      // the request is lost: no effect, no answer
    Nak,         // the request is refused: no effect, NAK instead of the answer
    Echo,        // the request takes effect but the answer's echo is wrong
    Disconnect,  // the link drops before the request is handled
    Forget,      // the first memory write from this exchange on is acknowledged but
                 // not stored: the memory keeps what it held
    Cut,         // the request takes effect, then the link drops before the answer
    Garble,      // the request takes effect but its answer is random bytes of its length
    Flood,       // a burst of random bytes, unasked, comes before the request's answer
};

struct Fault {
    std::uint64_t atExchange = 0;  // 0: no fault
    FaultMode mode = FaultMode::Silent;
    std::uint64_t seed = 0;  // Garble, Flood: the same seed gives the same bytes
};

// A flood is this many bytes at least and twice as many at most.
inline constexpr std::size_t kFloodBytes = 512;

// How an image's blocks are laid out in the radio's sectors.
struct RadioPlacement {
    // Nothing: block b lies in sector F + b. A seed: the blocks lie in
    // sectors of F..L chosen by a shuffle from that seed.
    std::optional<std::uint64_t> shuffleSeed;
    // Blocks whose tags are listed here are left out: their sectors stay free.
    std::vector<std::uint8_t> dropTags;
};

// A radio in software, a full peer of every exchange the program speaks:
// sector memory with tags, the short-address radio information memory,
// information records and items, read and write passwords, the model text,
// firmware upgrade packets (checked with CRC-16/XMODEM and kept), test items
// and the clock. Faults and a latency per reply can be injected.
//
// The radio parses a raw byte stream into frames, as it would receive them
// over a link without framing. One ambiguity is resolved by a pause in the
// input: a lone "R" outside program and test mode is the model request only
// once the host has stopped sending (it could still become "RTCITEM").
//
// Memory reads of more than one byte are refused while a read password is
// set and none has been accepted in the session (the one-byte sector tags
// stay readable, so a write works on a radio that guards only reading); long
// memory writes are refused while a write password is set and has not been
// accepted.
//
// Not thread-safe: one link drives it at a time.
class VirtualRadio {
public:
    static constexpr unsigned kDefaultFirstSector = 0x40;
    static constexpr unsigned kDefaultLastSector = 0x9F;
    static constexpr std::size_t kShortMemorySize = 0x100;
    static constexpr std::uint32_t kMemorySize = 0x1000000;  // 24-bit addresses

    VirtualRadio();

    // --- Contents ---

    // The programmable memory area reported as information item 10.
    void setArea(unsigned firstSector, unsigned lastSector);
    unsigned firstSector() const { return first_; }
    unsigned lastSector() const { return last_; }

    // Fills the radio from an image: the sectors of the area become free
    // (tag 0), the transferable blocks are placed with their tags, records
    // 0, 16 and 32 take the image's first 48 bytes and the short memory the
    // radio information block (0x1010..0x110F). Throws std::invalid_argument
    // when the area has too few sectors for the placement.
    void loadImage(const CodeplugImage& image, const RadioPlacement& placement = {});
    // What the radio holds, as an image: records and short memory in blocks 0
    // and 1, every block whose tag is found in F..L (lowest sector first);
    // everything else zero.
    CodeplugImage toImage() const;

    // Memory outside any written sector reads as erased (0xFF).
    std::uint8_t peek(std::uint32_t address) const;
    std::vector<std::uint8_t> peek(std::uint32_t address, std::size_t length) const;
    void poke(std::uint32_t address, std::span<const std::uint8_t> bytes);
    std::uint8_t sectorTag(unsigned sector) const;
    void setSectorTag(unsigned sector, std::uint8_t tag);
    // Addresses of every long memory write received, in order.
    const std::vector<std::uint32_t>& writtenAddresses() const { return written_; }
    // Addresses of the memory writes acknowledged but not stored (Forget), in order.
    const std::vector<std::uint32_t>& forgottenAddresses() const { return forgotten_; }

    std::span<const std::uint8_t> shortMemory() const { return shortMemory_; }
    std::span<std::uint8_t> shortMemory() { return shortMemory_; }

    void setInfoItem(std::uint8_t item, std::vector<std::uint8_t> data);
    void removeInfoItem(std::uint8_t item);
    void setInfoRecord(std::uint16_t index, std::vector<std::uint8_t> data);
    void removeInfoRecord(std::uint16_t index);

    void setIdentity(const RadioIdentity& identity) { identity_ = identity; }
    const RadioIdentity& identity() const { return identity_; }
    void setModelText(std::string text) { model_ = std::move(text); }

    // Passwords: nothing means none is set. Only the first 8 characters count.
    void setReadPassword(std::optional<std::string> password);
    void setWritePassword(std::optional<std::string> password);
    int passwordRefusals() const { return refusals_; }
    bool readUnlocked() const { return readUnlocked_; }
    bool writeUnlocked() const { return writeUnlocked_; }

    void setTestItem(std::uint8_t item, unsigned value) { testItems_[item] = value; }
    unsigned testItem(std::uint8_t item) const;
    std::optional<unsigned> storedTestItem(std::uint8_t item) const;

    const std::optional<std::array<std::uint8_t, 7>>& clock() const { return clock_; }

    // The firmware received: the data of every accepted packet, cut to the
    // length named in the header packet once the transfer has ended.
    const std::vector<std::uint8_t>& upgradeFile() const { return upgradeFile_; }
    const std::vector<std::uint8_t>& upgradeHeader() const { return upgradeHeader_; }
    bool upgradeComplete() const { return upgradeComplete_; }
    int upgradePacketsRefused() const { return packetsRefused_; }

    // --- Faults and timing ---

    void setFault(Fault fault) { fault_ = fault; }
    // Every answer becomes available this long after its request arrived.
    void setLatency(std::chrono::microseconds latency) { latency_ = latency; }
    std::chrono::microseconds latency() const { return latency_; }

    // --- The link side ---

    // A new session: modes, unlocks, pending input and output are cleared and
    // exchanges are counted from 1 again. Memory stays.
    void connect();
    void disconnect();
    // Input as it arrives.
    void receive(std::span<const std::uint8_t> bytes, SimClock::time_point now);
    // The host has paused: ambiguous input is taken as complete.
    void inputPause(SimClock::time_point now);
    bool pendingInput() const { return !input_.empty(); }

    bool hasOutput() const { return !output_.empty(); }
    // When the next answer becomes available.
    std::optional<SimClock::time_point> nextOutputTime() const;
    // Moves the bytes available at `now` to `out`; returns how many.
    std::size_t takeOutput(std::span<std::uint8_t> out, SimClock::time_point now);
    // The link dropped (fault): nothing more is received or sent.
    bool dropped() const { return dropped_; }

    // Requests handled and answers sent in the session.
    std::uint64_t exchanges() const { return exchanges_; }
    std::uint64_t replies() const { return replies_; }

private:
    using Bytes = std::vector<std::uint8_t>;
    enum class AfterAck { None, Ack, EnterProgram, ModelText };

    struct Chunk {
        SimClock::time_point ready;
        Bytes bytes;
        std::size_t taken = 0;
    };

    void resetSession();
    void parse(SimClock::time_point now, bool paused);
    std::size_t frameLength(std::span<const std::uint8_t> in, bool paused, bool& junk) const;
    void handle(const Bytes& frame, SimClock::time_point now);
    void handleSingle(std::uint8_t byte);
    void handleWord(const Bytes& frame);
    void handlePassword(const Bytes& frame);
    void handleInfo(const Bytes& frame);
    void handleShortRead(const Bytes& frame);
    void handleShortWrite(const Bytes& frame);
    void handleMemoryRead(const Bytes& frame);
    void handleMemoryWrite(const Bytes& frame);
    void handleTestRead(const Bytes& frame);
    void handleTestWrite(const Bytes& frame, bool store);
    void handleClock(const Bytes& frame);
    void handleModel(const Bytes& frame);
    void handleUpgradeBody(const Bytes& frame);
    void finishUpgrade();
    void reply(Bytes bytes);
    Bytes noise(std::size_t length);

    std::uint8_t* sectorBytes(unsigned sector);              // allocates an erased sector
    const std::uint8_t* sectorBytes(unsigned sector) const;  // null when erased

    // Contents
    unsigned first_ = kDefaultFirstSector;
    unsigned last_ = kDefaultLastSector;
    std::vector<std::unique_ptr<std::array<std::uint8_t, kSectorSize>>> sectors_;
    std::vector<std::uint32_t> written_;
    std::vector<std::uint32_t> forgotten_;
    std::array<std::uint8_t, kShortMemorySize> shortMemory_{};
    std::map<std::uint8_t, Bytes> items_;
    std::map<std::uint16_t, Bytes> records_;
    RadioIdentity identity_{};
    std::string model_;
    std::optional<std::string> readPassword_;
    std::optional<std::string> writePassword_;
    std::map<std::uint8_t, unsigned> testItems_;
    std::map<std::uint8_t, unsigned> storedItems_;
    std::optional<std::array<std::uint8_t, 7>> clock_;
    Bytes upgradeFile_;
    Bytes upgradeHeader_;
    bool upgradeComplete_ = false;
    int packetsRefused_ = 0;
    int refusals_ = 0;

    // Faults and timing
    Fault fault_;
    std::chrono::microseconds latency_{0};

    // Session
    ByteQueue input_;
    std::deque<Chunk> output_;
    SimClock::time_point now_{};
    bool dropped_ = false;
    bool corruptNext_ = false;
    bool forgetArmed_ = false;
    bool garbleNext_ = false;
    std::uint64_t noise_ = 0;  // the random bytes' generator state
    std::uint64_t exchanges_ = 0;
    std::uint64_t replies_ = 0;
    AfterAck afterAck_ = AfterAck::None;
    bool sysinfo_ = false;
    bool programEntry_ = false;
    bool program_ = false;
    bool test_ = false;
    bool clockMode_ = false;
    bool modelAsked_ = false;
    bool readUnlocked_ = false;
    bool writeUnlocked_ = false;
    bool upgrade_ = false;
    bool headerDone_ = false;
    std::uint8_t nextBlock_ = 1;
    std::size_t bodyExpected_ = 0;
};

// Sleeps until `deadline` and not much beyond: the virtual radio's latency
// stands for a device that answers on time, and a plain sleep on a busy
// machine overshoots by a tenth of a millisecond or more. The last stretch is
// spent yielding instead of sleeping.
void sleepUntilPrecisely(SimClock::time_point deadline);

}  // namespace dmrcps::link
